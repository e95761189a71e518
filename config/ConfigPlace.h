#pragma once
#include <cstddef>
#include <string>
// A place in the configuration file, for messages: the element ("listeners", "sinks[2]",
// "listeners[0]"; empty for the document as a whole) and its 1-based line (0 when unknown).
struct TConfigPlace {
    std::string Element;
    size_t Line = 0;
};
