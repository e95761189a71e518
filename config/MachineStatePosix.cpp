// The machine's interfaces from getifaddrs, the held ports from the kernel's socket tables in
// /proc/net (Linux; elsewhere they stay unknown), the privileged-port limit from the kernel's
// setting.

#include "config/MachineState.h"
#include "config/ProcNetTable.h"

#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <iterator>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

namespace {

// The traditional limit, where the kernel does not say otherwise.
constexpr uint16_t kClassicUnprivilegedPort = 1024;

// The whole file as text; nothing when it cannot be opened or a read fails.
std::optional<std::string> ReadSmallFile(const char* APath) {
    std::ifstream file(APath, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Only a read error counts; reaching the end of the file does not.
    if (file.bad())
        return std::nullopt;
    return text;
}

std::optional<std::vector<TIPAddress>> ReadInterfaceAddresses() {
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0)
        return std::nullopt;
    // freeifaddrs runs on every way out of this function, including an exception from push_back.
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(first, &freeifaddrs);
    std::vector<TIPAddress> addresses;
    for (const ifaddrs* entry = first; entry != nullptr; entry = entry->ifa_next) {
        // Entries with no address assigned are skipped.
        if (entry->ifa_addr == nullptr)
            continue;
        TIPAddress address;
        if (entry->ifa_addr->sa_family == AF_INET) {
            sockaddr_in ipv4{};
            // The copy into a typed sockaddr_in avoids reading through a cast pointer. The bytes
            // stay in network order, as TIPAddress expects, and Family keeps its IPv4 default.
            std::memcpy(&ipv4, entry->ifa_addr, sizeof ipv4);
            std::memcpy(address.Bytes.data(), &ipv4.sin_addr, 4);
        } else if (entry->ifa_addr->sa_family == AF_INET6) {
            sockaddr_in6 ipv6{};
            std::memcpy(&ipv6, entry->ifa_addr, sizeof ipv6);
            address.Family = TIPFamily::IPv6;
            std::memcpy(address.Bytes.data(), &ipv6.sin6_addr, 16);
        } else {
            // Other families, such as link-layer entries, carry no IP address.
            continue;
        }
        addresses.push_back(address);
    }
    return addresses;
}

std::optional<std::vector<THeldPort>> ReadHeldPorts() {
    struct TTable {
        const char* Path;
        TTransport Transport;
        bool IPv6;
    };
    static constexpr TTable tables[] = {{"/proc/net/tcp", TTransport::TCP, false},
                                        {"/proc/net/tcp6", TTransport::TCP, true},
                                        {"/proc/net/udp", TTransport::UDP, false},
                                        {"/proc/net/udp6", TTransport::UDP, true}};
    std::vector<THeldPort> ports;
    // A missing IPv6 table only means that IPv6 is off; without the IPv4 tables nothing is known.
    for (const TTable& table : tables) {
        // A missing IPv4 table gives nothing at all, even after other tables were read; a missing
        // IPv6 table is skipped.
        const std::optional<std::string> text = ReadSmallFile(table.Path);
        if (!text) {
            if (!table.IPv6)
                return std::nullopt;
            continue;
        }
        const std::vector<THeldPort> held = ParseProcNetTable(*text, table.Transport, table.IPv6);
        ports.insert(ports.end(), held.begin(), held.end());
    }
    return ports;
}

uint16_t ReadFirstUnprivilegedPort() {
    const std::optional<std::string> text =
        ReadSmallFile("/proc/sys/net/ipv4/ip_unprivileged_port_start");
    // Where the kernel has no such setting, the traditional limit applies.
    if (!text)
        return kClassicUnprivilegedPort;
    try {
        const unsigned long value = std::stoul(*text);
        // Values above 65535 fall back to 1024, as does "-1", which stoul wraps to a huge value. A
        // value of 0 is kept, meaning no port needs a privilege.
        return value <= 65535 ? static_cast<uint16_t>(value) : kClassicUnprivilegedPort;
    } catch (const std::exception&) {
        return kClassicUnprivilegedPort; // not a number: the kernel's usual rule
    }
}

} // namespace

TMachineState ReadMachineState() {
    TMachineState state;
    // Each part is read on its own, so a failure leaves only that part unknown; the port limit
    // falls back instead of staying unknown.
    state.InterfaceAddresses = ReadInterfaceAddresses();
    state.HeldPorts = ReadHeldPorts();
    state.FirstUnprivilegedPort = ReadFirstUnprivilegedPort();
    return state;
}
