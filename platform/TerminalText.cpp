/*
 * Escapes text for one terminal line by walking it one UTF-8 character at a time. Utf8CharLength
 * decides where each character ends, and a byte that starts none is written as \xNN. CodePoint
 * turns each valid character into its code point, so controls and marks are chosen by value rather
 * than by byte.
 */
#include "platform/TerminalText.h"

#include "platform/TextEncoding.h"

#include <cstdint>

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The code point of the valid UTF-8 character of ALength bytes at the start of AChar.
uint32_t CodePoint(std::string_view AChar) {
    const auto lead = static_cast<unsigned char>(AChar[0]);
    if (AChar.size() == 1)
        return lead;
    // The lead keeps only the bits right of its length marker: 0x7F >> 2 = 0x1F for two bytes,
    // 0x0F for three, 0x07 for four. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    uint32_t point = lead & (0x7Fu >> AChar.size());
    for (size_t i = 1; i < AChar.size(); ++i)
        point = (point << 6) | (static_cast<unsigned char>(AChar[i]) & 0x3Fu);
    return point;
}

bool IsEscapedMark(uint32_t APoint) {
    return (APoint >= 0x80 && APoint <= 0x9F) || APoint == 0x2028 || APoint == 0x2029 ||
           APoint == 0x200E || APoint == 0x200F || (APoint >= 0x202A && APoint <= 0x202E) ||
           (APoint >= 0x2066 && APoint <= 0x2069);
}

void AppendByteEscape(std::string& AOut, unsigned char AByte) {
    // One hex digit from each nibble, so byte 0x1B becomes \x1b.
    AOut += {'\\', 'x', kHex[AByte >> 4], kHex[AByte & 0xF]};
}

} // namespace

std::string EscapeForTerminal(std::string_view AText) {
    std::string escaped;
    escaped.reserve(AText.size());
    size_t pos = 0;
    while (pos < AText.size()) {
        const auto byte = static_cast<unsigned char>(AText[pos]);
        // Length 0 marks an invalid sequence: only its lead byte is escaped, and the walk resumes
        // at the next byte, which may start a valid character.
        const size_t length = Utf8CharLength(AText, pos);
        if (length == 0) {
            AppendByteEscape(escaped, byte);
            ++pos;
            continue;
        }
        const std::string_view character = AText.substr(pos, length);
        pos += length;
        const uint32_t point = CodePoint(character);
        if (point == '\n')
            escaped += "\\n";
        else if (point == '\r')
            escaped += "\\r";
        else if (point == '\t')
            escaped += "\\t";
        else if (point < 0x20 || point == 0x7F)
            AppendByteEscape(escaped, byte);
        else if (IsEscapedMark(point))
            escaped += {'\\', 'u', kHex[(point >> 12) & 0xF], kHex[(point >> 8) & 0xF],
                        kHex[(point >> 4) & 0xF], kHex[point & 0xF]};
        else
            escaped.append(character);
    }
    return escaped;
}
