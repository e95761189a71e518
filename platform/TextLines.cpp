#include "platform/TextLines.h"

namespace {

// Line ends that start in [ABegin, AEnd): every LF, and every CR not directly followed by an LF
// (the LF of a CR LF pair is the one that counts). Written without branches on the bytes so
// that the compiler can process several bytes at once.
size_t CountLineEnds(std::string_view AText, size_t ABegin, size_t AEnd) noexcept {
    if (ABegin >= AEnd)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(AText.data());
    size_t count = 0;
    size_t i = ABegin;
    // Below pairedEnd the byte after i is in the text.
    const size_t pairedEnd = AEnd < AText.size() ? AEnd : AText.size() - 1;
    for (; i < pairedEnd; ++i) {
        const unsigned char c = bytes[i];
        count += static_cast<size_t>(c == '\n') +
                 static_cast<size_t>((c == '\r') & (bytes[i + 1] != '\n'));
    }
    for (; i < AEnd; ++i) // the text's last byte
        count += static_cast<size_t>(bytes[i] == '\n' || bytes[i] == '\r');
    return count;
}

} // namespace

TextPosition TextPositionAt(std::string_view AText, size_t AOffset) noexcept {
    if (AOffset > AText.size())
        AOffset = AText.size();
    TextLineCounter lines(AText);
    const size_t line = lines.LineAt(AOffset);
    size_t lineStart = AOffset;
    while (lineStart > 0 && AText[lineStart - 1] != '\n' && AText[lineStart - 1] != '\r')
        --lineStart;
    size_t column = 1;
    for (size_t i = lineStart; i < AOffset; ++i)
        if ((static_cast<unsigned char>(AText[i]) & 0xC0) != 0x80) // not a continuation byte
            ++column;
    return {line, column};
}

size_t TextLineCounter::LineAt(size_t AOffset) noexcept {
    if (AOffset > FText.size())
        AOffset = FText.size();
    if (AOffset < FOffset) {
        FOffset = 0;
        FLine = 1;
    }
    FLine += CountLineEnds(FText, FOffset, AOffset);
    FOffset = AOffset;
    return FLine;
}
