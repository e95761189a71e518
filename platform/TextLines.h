#pragma once

// Lines and columns of places in a text, for messages. A line ends at a line feed, at a carriage
// return followed by a line feed (one line end) and at a carriage return alone, so that files
// written with any of the three conventions name their real lines.

#include <cstddef>
#include <string_view>

struct TextPosition {
    size_t Line;   // from 1
    size_t Column; // from 1, in characters (UTF-8 sequences count once)
};

TextPosition TextPositionAt(std::string_view AText, size_t AOffset) noexcept;

// The line of each of a series of offsets that never decrease, in one pass over the text.
class TextLineCounter {
public:
    explicit TextLineCounter(std::string_view AText) noexcept : FText(AText) {}
    // An offset before the previous one is counted again from the start.
    size_t LineAt(size_t AOffset) noexcept;

private:
    std::string_view FText;
    size_t FOffset = 0;
    size_t FLine = 1;
};
