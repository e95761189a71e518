#include "config/ProcNetTable.h"

#include <charconv>
#include <cstring>

namespace {

// The state column's value for a listening TCP socket (TCP_LISTEN in the kernel's numbering).
constexpr unsigned kTcpListen = 0x0A;

std::vector<std::string_view> Fields(std::string_view ALine) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < ALine.size()) {
        while (i < ALine.size() && (ALine[i] == ' ' || ALine[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < ALine.size() && ALine[i] != ' ' && ALine[i] != '\t')
            ++i;
        if (i > start)
            fields.push_back(ALine.substr(start, i - start));
    }
    return fields;
}

bool ParseHex(std::string_view AText, uint32_t& AValue) {
    const auto [end, error] =
        std::from_chars(AText.data(), AText.data() + AText.size(), AValue, 16);
    return error == std::errc() && end == AText.data() + AText.size();
}

// The kernel prints the address as 32-bit words in the machine's own byte order, so the bytes
// of each word as stored in memory are the address's bytes in network order.
bool ParseAddress(std::string_view AText, bool AIPv6, TIPAddress& AAddress) {
    const size_t words = AIPv6 ? 4 : 1;
    if (AText.size() != words * 8)
        return false;
    AAddress = {};
    AAddress.Family = AIPv6 ? TIPFamily::IPv6 : TIPFamily::IPv4;
    for (size_t i = 0; i < words; ++i) {
        uint32_t word = 0;
        if (!ParseHex(AText.substr(i * 8, 8), word))
            return false;
        std::memcpy(AAddress.Bytes.data() + i * 4, &word, sizeof word);
    }
    return true;
}

} // namespace

std::vector<THeldPort> ParseProcNetTable(std::string_view AText, TTransport ATransport,
                                         bool AIPv6) {
    std::vector<THeldPort> ports;
    size_t start = 0;
    while (start < AText.size()) {
        size_t end = AText.find('\n', start);
        if (end == std::string_view::npos)
            end = AText.size();
        const std::vector<std::string_view> fields = Fields(AText.substr(start, end - start));
        start = end + 1;
        // "sl local_address rem_address st ...": the heading has "local_address" where a socket
        // has "address:port".
        if (fields.size() < 4)
            continue;
        const std::string_view local = fields[1];
        const size_t colon = local.find(':');
        uint32_t port = 0;
        uint32_t state = 0;
        THeldPort held;
        if (colon == std::string_view::npos ||
            !ParseAddress(local.substr(0, colon), AIPv6, held.Address) ||
            !ParseHex(local.substr(colon + 1), port) || port > 0xFFFF ||
            !ParseHex(fields[3], state))
            continue;
        if (ATransport == TTransport::TCP && state != kTcpListen)
            continue;
        held.Transport = ATransport;
        held.Port = static_cast<uint16_t>(port);
        ports.push_back(held);
    }
    return ports;
}
