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

// The line ends that begin in [ABegin, AEnd) of AText: each LF, and each CR not followed by an LF.
size_t CountLineEnds(std::string_view AText, size_t ABegin, size_t AEnd) noexcept;
