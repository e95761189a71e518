#pragma once

// What the last Load of a document found out about the file besides the settings: where it
// stopped, where each record began, the keys it did not read, and the keys it met twice.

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

    // At most this many unknown keys are kept, however many the file has.
    static constexpr size_t kMaxUnknownKeys = 50;

    TConfigPlace ErrorPlace;
    std::vector<RecordLine> ListenerLines;
    std::vector<RecordLine> SinkLines;
    std::vector<std::string> UnknownKeys;
    size_t UnknownKeyCount = 0;
    // Keys named twice in one object: only the first is read. At most kMaxUnknownKeys kept.
    std::vector<std::string> DuplicateKeys;
    size_t DuplicateKeyCount = 0;
};
