#pragma once

// Interface addresses as the collector binds them: IPv4 dotted quads and IPv6 text, read
// strictly (what inet_pton accepts), for comparing and classifying listener addresses.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

enum class TIPFamily { IPv4, IPv6 };

struct TIPAddress {
    TIPFamily Family = TIPFamily::IPv4;
    // Network byte order; an IPv4 address uses the first four bytes, the rest stay zero.
    std::array<uint8_t, 16> Bytes{};

    static TIPAddress IPv4(uint8_t A, uint8_t B, uint8_t C, uint8_t D) noexcept;

    bool operator==(const TIPAddress&) const = default;
    // 0.0.0.0 or ::, the address that stands for every address of its family; ::ffff:0.0.0.0
    // counts as 0.0.0.0.
    bool IsUnspecified() const noexcept;
    // 127.0.0.0/8 (also IPv4-mapped) or ::1.
    bool IsLoopback() const noexcept;
    // An IPv4-mapped IPv6 address (::ffff:a.b.c.d) as the IPv4 address it stands for; any other
    // address unchanged.
    TIPAddress Unmapped() const noexcept;
};

// "10.0.0.9" (four decimal parts 0 to 255, no leading zeros), "::1", "fe80::1%eth0" (the zone
// after "%" is accepted and not kept), "::ffff:10.0.0.9"; nothing for any other text.
std::optional<TIPAddress> ParseIPAddress(std::string_view AText);

// Whether a socket bound to one address keeps another from binding the same port: equal
// addresses, or the unspecified address of the same family on either side. IPv4-mapped IPv6
// addresses count as IPv4. "::" is taken to cover IPv6 only, as for a socket that is IPv6-only.
bool AddressesOverlap(const TIPAddress& A, const TIPAddress& B) noexcept;
