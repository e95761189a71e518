#pragma once

// Values that the file's reading rules turned into others when the file was read: a port keeps
// the low 16 bits of its number (65536 is read as 0), a number that is not a whole 32-bit number
// takes the default (1E+2, 514.0, "514"), a flag reads anything but its one word as the other
// value. The document keeps what it read, and Save writes that, so the user is told.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class JsonObject;

struct TReadChange {
    std::string Field;    // the key as named in the file: "udpPort", "logLevel"
    std::string FileText; // the value as the file writes it (JSON text)
    std::string ReadText; // the value read, as Save writes it (JSON text)
    size_t Line = 0;      // the line of the value, or of its record; 0 when unknown

    bool operator==(const TReadChange&) const = default;
};

// Shared and never changed once read, so that every copy of a record (the grids', the editors')
// carries them at the cost of a pointer; null when the reading changed nothing.
using TReadChanges = std::shared_ptr<const std::vector<TReadChange>>;

// The members of AFile (the first of each name) whose value AWritten, the same record as read
// and written back, holds as another value: of another kind, another number, another text.
// ALine: the line given to each change.
TReadChanges FindReadChanges(const JsonObject& AFile, const JsonObject& AWritten, size_t ALine);
