/*
 * Parses IP address text into TIPAddress bytes and classifies the result. Text containing a colon
 * is read as IPv6, which allows "::" compression, a dotted-quad tail and a zone suffix that is
 * dropped; any other text must be a strict dotted quad. Unmapped turns an IPv4-mapped IPv6 address
 * into its IPv4 form, and IsUnspecified, IsLoopback and AddressesOverlap all compare addresses in
 * that form.
 */
#include "config/IPAddress.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

bool IsDigit(char AChar) noexcept {
    return AChar >= '0' && AChar <= '9';
}

int HexDigit(char AChar) noexcept {
    if (IsDigit(AChar))
        return AChar - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(AChar)));
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

std::optional<std::array<uint8_t, 4>> ParseDottedQuad(std::string_view AText) {
    std::array<uint8_t, 4> bytes{};
    size_t part = 0;
    size_t i = 0;
    while (true) {
        const size_t start = i;
        unsigned value = 0;
        // Stops after four digits, so a long run such as "12345" is rejected by the digit count
        // before the value can overflow.
        while (i < AText.size() && IsDigit(AText[i]) && i - start < 4)
            value = value * 10 + static_cast<unsigned>(AText[i++] - '0');
        const size_t digits = i - start;
        if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && AText[start] == '0'))
            return std::nullopt;
        bytes[part++] = static_cast<uint8_t>(value);
        if (part == 4)
            return i == AText.size() ? std::optional(bytes) : std::nullopt;
        if (i >= AText.size() || AText[i] != '.')
            return std::nullopt;
        ++i;
    }
}

// The 16-bit groups of one side of "::"; an IPv4 tail counts as two groups when allowed.
std::optional<std::vector<uint16_t>> ParseGroups(std::string_view AText, bool AAllowIPv4Tail) {
    std::vector<uint16_t> groups;
    // One side of "::" may be empty, as the part before it in "::1".
    if (AText.empty())
        return groups;
    size_t i = 0;
    while (true) {
        const size_t end = std::min(AText.find(':', i), AText.size());
        const std::string_view group = AText.substr(i, end - i);
        if (end == AText.size() && AAllowIPv4Tail && group.find('.') != std::string_view::npos) {
            const auto quad = ParseDottedQuad(group);
            if (!quad)
                return std::nullopt;
            groups.push_back(static_cast<uint16_t>((*quad)[0] << 8 | (*quad)[1]));
            groups.push_back(static_cast<uint16_t>((*quad)[2] << 8 | (*quad)[3]));
            return groups;
        }
        // An empty group rejects a stray colon, such as the trailing one in "1::2:".
        if (group.empty() || group.size() > 4)
            return std::nullopt;
        unsigned value = 0;
        for (char c : group) {
            const int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        groups.push_back(static_cast<uint16_t>(value));
        if (end == AText.size())
            return groups;
        i = end + 1;
    }
}

std::optional<TIPAddress> ParseIPv6(std::string_view AText) {
    // "fe80::1%eth0" parses as fe80::1, while a bare "%" with nothing after it is rejected.
    const size_t zone = AText.find('%');
    if (zone != std::string_view::npos) {
        if (zone + 1 == AText.size())
            return std::nullopt;
        AText = AText.substr(0, zone);
    }
    const size_t gap = AText.find("::");
    std::vector<uint16_t> groups;
    if (gap == std::string_view::npos) {
        auto all = ParseGroups(AText, true);
        if (!all || all->size() != 8)
            return std::nullopt;
        groups = std::move(*all);
    } else {
        const std::string_view tail = AText.substr(gap + 2);
        if (tail.find("::") != std::string_view::npos)
            return std::nullopt;
        auto before = ParseGroups(AText.substr(0, gap), false);
        auto after = ParseGroups(tail, true);
        // At most seven explicit groups leave the gap at least one zero group. "2001:db8::1" has
        // two groups before the gap and one after, so five zero groups fill it, giving eight.
        if (!before || !after || before->size() + after->size() > 7)
            return std::nullopt;
        groups = std::move(*before);
        groups.resize(8 - after->size(), 0);
        groups.insert(groups.end(), after->begin(), after->end());
    }
    TIPAddress address;
    address.Family = TIPFamily::IPv6;
    for (size_t i = 0; i < 8; ++i) {
        // Each group is stored high byte first, so 0x2001 becomes bytes 0x20 and 0x01.
        address.Bytes[2 * i] = static_cast<uint8_t>(groups[i] >> 8);
        address.Bytes[2 * i + 1] = static_cast<uint8_t>(groups[i] & 0xFF);
    }
    return address;
}

} // namespace

TIPAddress TIPAddress::IPv4(uint8_t A, uint8_t B, uint8_t C, uint8_t D) noexcept {
    TIPAddress address;
    address.Bytes[0] = A;
    address.Bytes[1] = B;
    address.Bytes[2] = C;
    address.Bytes[3] = D;
    return address;
}

bool TIPAddress::IsUnspecified() const noexcept {
    // The address is unmapped first, so an IPv4-mapped address is judged by its IPv4 bytes.
    const TIPAddress address = Unmapped();
    return std::all_of(address.Bytes.begin(), address.Bytes.end(),
                       [](uint8_t AByte) { return AByte == 0; });
}

bool TIPAddress::IsLoopback() const noexcept {
    const TIPAddress address = Unmapped();
    if (address.Family == TIPFamily::IPv4)
        return address.Bytes[0] == 127;
    return std::all_of(address.Bytes.begin(), address.Bytes.end() - 1,
                       [](uint8_t AByte) { return AByte == 0; }) &&
           address.Bytes[15] == 1;
}

TIPAddress TIPAddress::Unmapped() const noexcept {
    // Only the ::ffff:a.b.c.d form is converted, meaning ten zero bytes followed by two 0xFF
    // bytes. Every other address is returned unchanged.
    if (Family != TIPFamily::IPv6 ||
        !std::all_of(Bytes.begin(), Bytes.begin() + 10, [](uint8_t AByte) { return AByte == 0; }) ||
        Bytes[10] != 0xFF || Bytes[11] != 0xFF)
        return *this;
    return IPv4(Bytes[12], Bytes[13], Bytes[14], Bytes[15]);
}

std::optional<TIPAddress> ParseIPAddress(std::string_view AText) {
    // Any colon sends the text to the IPv6 parser, even one that also contains dots.
    if (AText.find(':') != std::string_view::npos)
        return ParseIPv6(AText);
    const auto quad = ParseDottedQuad(AText);
    if (!quad)
        return std::nullopt;
    return TIPAddress::IPv4((*quad)[0], (*quad)[1], (*quad)[2], (*quad)[3]);
}

bool AddressesOverlap(const TIPAddress& A, const TIPAddress& B) noexcept {
    const TIPAddress a = A.Unmapped();
    const TIPAddress b = B.Unmapped();
    if (a.Family != b.Family)
        return false;
    return a == b || a.IsUnspecified() || b.IsUnspecified();
}
