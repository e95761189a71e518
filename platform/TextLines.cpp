#include "platform/TextLines.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101u;
constexpr uint64_t kLow7Bits = 0x7F7F7F7F7F7F7F7Fu;
constexpr uint64_t kHighBits = 0x8080808080808080u;

// The high bit of each byte of AWord that equals AByte, exactly (no carries between bytes).
uint64_t BytesEqualTo(uint64_t AWord, unsigned char AByte) noexcept {
    const uint64_t diff = AWord ^ (kEveryByte * AByte);
    return ~(((diff & kLow7Bits) + kLow7Bits) | diff) & kHighBits;
}

} // namespace

// Eight bytes at a time, compared with the eight one further on: most of a file is indentation.
size_t CountLineEnds(std::string_view AText, size_t ABegin, size_t AEnd) noexcept {
    if (ABegin >= AEnd)
        return 0;
    const char* bytes = AText.data();
    // Below pairedEnd the byte after i is in the text.
    const size_t pairedEnd = AEnd < AText.size() ? AEnd : AText.size() - 1;
    size_t count = 0;
    size_t i = ABegin;
    for (; i + 8 <= pairedEnd; i += 8) {
        uint64_t word = 0;
        uint64_t next = 0;
        std::memcpy(&word, bytes + i, 8);
        std::memcpy(&next, bytes + i + 1, 8);
        const uint64_t lineFeeds = BytesEqualTo(word, '\n');
        const uint64_t lonelyReturns = BytesEqualTo(word, '\r') & ~BytesEqualTo(next, '\n');
        // One bit per byte at most: the sum of the bytes of the shifted masks, by multiplication.
        count += static_cast<size_t>((((lineFeeds >> 7) + (lonelyReturns >> 7)) * kEveryByte) >> 56);
    }
    for (; i < pairedEnd; ++i)
        count += static_cast<size_t>(bytes[i] == '\n' || (bytes[i] == '\r' && bytes[i + 1] != '\n'));
    for (; i < AEnd; ++i) // the text's last byte
        count += static_cast<size_t>(bytes[i] == '\n' || bytes[i] == '\r');
    return count;
}

TextPosition TextPositionAt(std::string_view AText, size_t AOffset) noexcept {
    if (AOffset > AText.size())
        AOffset = AText.size();
    const size_t line = 1 + CountLineEnds(AText, 0, AOffset);
    // Back to the last line end: an LF, or a CR that no LF follows (the CR of a pair whose LF
    // stands at AOffset has not ended its line yet).
    size_t lineStart = AOffset;
    while (lineStart > 0 && AText[lineStart - 1] != '\n' &&
           (AText[lineStart - 1] != '\r' || (lineStart < AText.size() && AText[lineStart] == '\n')))
        --lineStart;
    size_t column = 1;
    for (size_t i = lineStart; i < AOffset; ++i)
        if ((static_cast<unsigned char>(AText[i]) & 0xC0) != 0x80) // not a continuation byte
            ++column;
    return {line, column};
}
