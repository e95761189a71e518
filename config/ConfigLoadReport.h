#pragma once

// What the last Load of a document found out about the file besides the settings: where it
// stopped, where each record began, the keys it did not read and, when asked, the values its
// reading rules read otherwise than they are written.

#include "config/ConfigPlace.h"

#include <cstddef>
#include <string>
#include <vector>

struct TConfigLoadReport {
    // A record of a list and the line on which it began in the file.
    struct RecordLine {
        const void* Record;
        size_t Line;
    };

    // A value that Save writes otherwise than the file holds it: a port of 70000 read as 4464, a
    // number written as text, a key missing from the file that Save adds with its default.
    struct RewrittenValue {
        std::string List; // "listeners" or "sinks"; empty for the document's own settings
        size_t Index = 0; // of the record in its list
        std::string Key;
        std::string FileText; // the value's JSON text in the file; empty when the key is absent
        std::string SavedText; // the JSON text Save writes for it
    };

    // At most this many unknown keys, or rewritten values, are kept, however many the file has.
    static constexpr size_t kMaxUnknownKeys = 50;
    static constexpr size_t kMaxRewrittenValues = 50;

    TConfigPlace ErrorPlace;
    std::vector<RecordLine> ListenerLines;
    std::vector<RecordLine> SinkLines;
    std::vector<std::string> UnknownKeys;
    size_t UnknownKeyCount = 0;
    std::vector<RewrittenValue> RewrittenValues;
    size_t RewrittenValueCount = 0;
};
