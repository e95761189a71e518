#pragma once

// Writes a document in the file's indented layout record by record: each record's JSON object
// is built, written and freed in turn, so no tree of the whole document is ever built. The
// bytes are those of JsonIndentedText(*ADocument.ToJSONObject()).

#include "config/ServerConfig.h"

#include <iosfwd>
#include <string>

class TConfigWriter {
public:
    TConfigWriter() = delete;

    // The whole text, in a string allocated once at its final size (the size is counted in a
    // first pass), so that the memory a Save needs stays near the size of the file.
    static std::string Text(const TSyslogServerConfig& ADocument);
    // Writes the text to AStream in Windows-1252, in pieces of whole records.
    static void WriteCp1252(const TSyslogServerConfig& ADocument, std::ostream& AStream);
};
