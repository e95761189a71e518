/*
 * Converts between UTF-8, UTF-16 and Windows-1252 around one strict decoder, DecodeUtf8. The
 * validity check, the character-length query and the conversions to Windows-1252 and UTF-16 all go
 * through it, while AppendUtf8 is the encoder every conversion into UTF-8 uses. Windows-1252 bytes
 * 80 to 9F map through one 32-entry table in both directions, and every other byte is its own code
 * point. DecodeTextFile picks a route by the byte-order mark, and for UTF-8 that validates it
 * returns its own argument without building a new string.
 */
#include "platform/TextEncoding.h"

#include "platform/Errors.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 80 to 9F; the undefined ones keep their own code.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The range of ACode selects 1 to 4 bytes. Example: U+20AC gives 0xE0 | 2, 0x80 | 2 and 0x80 |
// 0x2C, that is E2 82 AC.
void AppendUtf8(std::string& AOut, char32_t ACode) {
    if (ACode < 0x80) {
        AOut += static_cast<char>(ACode);
    } else if (ACode < 0x800) {
        AOut += static_cast<char>(0xC0 | (ACode >> 6));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    } else if (ACode < 0x10000) {
        AOut += static_cast<char>(0xE0 | (ACode >> 12));
        AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    } else {
        AOut += static_cast<char>(0xF0 | (ACode >> 18));
        AOut += static_cast<char>(0x80 | ((ACode >> 12) & 0x3F));
        AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    }
}

void AppendCp1252(std::string& AOut, unsigned char AByte) {
    // Example: byte 0x80 becomes kCp1252High[0], U+20AC, while 0xE9 is outside 80 to 9F and stays
    // U+00E9.
    AppendUtf8(AOut, AByte >= 0x80 && AByte <= 0x9F ? char32_t{kCp1252High[AByte - 0x80]}
                                                    : char32_t{AByte});
}

// Decodes one UTF-8 character at APos and advances APos; an invalid sequence yields
// kReplacement and advances by one byte. Overlong forms and surrogates are invalid.
char32_t DecodeUtf8(std::string_view AText, size_t& APos, bool& AValid) noexcept {
    const auto lead = static_cast<unsigned char>(AText[APos]);
    AValid = true;
    if (lead < 0x80) {
        ++APos;
        return lead;
    }
    size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // C0 and C1 could only start overlong two-byte forms, and F5 to FF start nothing. These leads
    // keep length 0, as does a lone continuation byte 80 to BF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    }
    // A sequence cut short by the end of the text is invalid; only one byte is consumed, so the
    // bytes after it are examined on their own.
    if (length == 0 || APos + length > AText.size()) {
        AValid = false;
        ++APos;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(AText[APos + k]);
        // Each continuation byte must have the form 10xxxxxx; a different byte rejects the whole
        // sequence at its lead.
        if ((next & 0xC0) != 0x80) {
            AValid = false;
            ++APos;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800. The upper
    // bound rejects F4 90 80 80 (0x110000), and the surrogate range rejects ED A0 80 (0xD800) and
    // what follows it.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        AValid = false;
        ++APos;
        return kReplacement;
    }
    APos += length;
    return code;
}

template <typename ReadUnit> std::string Utf16UnitsToUtf8(size_t ACount, ReadUnit AReadUnit) {
    std::string out;
    out.reserve(ACount);
    for (size_t i = 0; i < ACount; ++i) {
        const char16_t unit = AReadUnit(i);
        // A high surrogate pairs only with a low one directly after it, and ++i skips the low unit
        // just used. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < ACount) {
            const char16_t low = AReadUnit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A high surrogate without a following low one, or a low surrogate on its own, becomes
        // U+FFFD.
        AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : char32_t(unit));
    }
    return out;
}

} // namespace

bool IsValidUtf8(std::string_view AText) noexcept {
    size_t pos = 0;
    bool valid = true;
    const size_t n = AText.size();
    while (pos < n) {
        // Most text is ASCII: check eight bytes at a time while none has its high bit set.
        while (pos + 8 <= n) {
            uint64_t block = 0;
            // memcpy reads the eight bytes without assuming the text is aligned for a uint64_t.
            std::memcpy(&block, AText.data() + pos, 8);
            if ((block & 0x8080808080808080u) != 0)
                break;
            pos += 8;
        }
        if (pos == n)
            break;
        DecodeUtf8(AText, pos, valid);
        if (!valid)
            return false;
    }
    return true;
}

size_t Utf8CharLength(std::string_view AText, size_t APos) noexcept {
    if (APos >= AText.size())
        return 0;
    size_t pos = APos;
    bool valid = true;
    DecodeUtf8(AText, pos, valid);
    // A valid character advanced pos by 1 to 4 bytes. An invalid one advanced it by one byte but
    // is reported as 0.
    return valid ? pos - APos : 0;
}

std::string DecodeTextFile(std::string ABytes) {
    const std::string_view bytes = ABytes;
    using namespace std::string_view_literals;
    // The UTF-32 marks are tested first because FF FE 00 00 also begins with the UTF-16
    // little-endian mark FF FE.
    if (bytes.starts_with("\xFF\xFE\0\0"sv) || bytes.starts_with("\0\0\xFE\xFF"sv))
        throw EConvertError("The text is UTF-32, which is not supported: save the file as UTF-8");
    if (bytes.starts_with("\xFF\xFE"))
        return Utf16LEBytesToUtf8(bytes.substr(2));
    if (bytes.starts_with("\xFE\xFF"))
        return Utf16BEBytesToUtf8(bytes.substr(2));
    const size_t mark = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // The common case, valid UTF-8, hands the bytes on without a copy.
    if (IsValidUtf8(bytes.substr(mark))) {
        // ABytes is a by-value parameter, so the erase and return move its buffer out; bytes,
        // which views it, is not used after this.
        ABytes.erase(0, mark);
        return ABytes;
    }
    return Utf8OrCp1252ToUtf8(bytes.substr(mark));
}

std::string Utf8OrCp1252ToUtf8(std::string_view ABytes) {
    std::string out;
    // Room to grow: a Windows-1252 byte of 80 or above becomes two or three UTF-8 bytes.
    out.reserve(ABytes.size() + ABytes.size() / 8);
    size_t pos = 0;
    while (pos < ABytes.size()) {
        // Valid characters are copied whole and stray bytes are converted one at a time, so a
        // single bad byte never discards its neighbours.
        const size_t length = Utf8CharLength(ABytes, pos);
        if (length != 0) {
            out.append(ABytes.substr(pos, length));
            pos += length;
        } else {
            AppendCp1252(out, static_cast<unsigned char>(ABytes[pos]));
            ++pos;
        }
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view ABytes) {
    std::string out;
    out.reserve(ABytes.size());
    for (const char c : ABytes)
        AppendCp1252(out, static_cast<unsigned char>(c));
    return out;
}

std::string Utf8ToCp1252(std::string_view AText) {
    std::string out;
    out.reserve(AText.size());
    size_t pos = 0;
    bool valid = true;
    while (pos < AText.size()) {
        const char32_t code = DecodeUtf8(AText, pos, valid);
        if (!valid) {
            out += '?';
        } else if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out += static_cast<char>(code);
        } else {
            char mapped = '?';
            for (size_t k = 0; k < kCp1252High.size(); ++k)
                if (kCp1252High[k] == code)
                    mapped = static_cast<char>(0x80 + k);
            out += mapped;
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view AText) {
    std::u16string out;
    out.reserve(AText.size());
    size_t pos = 0;
    bool valid = true;
    while (pos < AText.size()) {
        // An invalid sequence decodes to U+FFFD and is written as one unit; valid is not
        // consulted.
        const char32_t code = DecodeUtf8(AText, pos, valid);
        if (code >= 0x10000) {
            // Example: U+1F600 − 0x10000 = 0xF600, which gives D800 + 0x3D = D83D and DC00 + 0x200
            // = DE00.
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view AText) {
    return Utf16UnitsToUtf8(AText.size(), [&](size_t i) { return AText[i]; });
}

std::string Utf16LEBytesToUtf8(std::string_view ABytes) {
    // Little-endian order: the first byte of each pair is the low half of the unit.
    std::string out = Utf16UnitsToUtf8(ABytes.size() / 2, [&](size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(ABytes[2 * i]) |
                                     (static_cast<unsigned char>(ABytes[2 * i + 1]) << 8));
    });
    // An odd final byte cannot form a unit; it is read as nothing but one U+FFFD.
    if (ABytes.size() % 2 != 0)
        AppendUtf8(out, kReplacement);
    return out;
}

std::string Utf16BEBytesToUtf8(std::string_view ABytes) {
    std::string out = Utf16UnitsToUtf8(ABytes.size() / 2, [&](size_t i) {
        return static_cast<char16_t>((static_cast<unsigned char>(ABytes[2 * i]) << 8) |
                                     static_cast<unsigned char>(ABytes[2 * i + 1]));
    });
    if (ABytes.size() % 2 != 0)
        AppendUtf8(out, kReplacement);
    return out;
}
