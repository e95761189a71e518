// The machine's interfaces from GetAdaptersAddresses and the held ports from the IP helper's
// extended TCP and UDP tables. Windows has no privileged ports.

#include "config/MachineState.h"

// The socket headers must come before the IP helper's, which include windows.h.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
// clang-format on

#include <cstring>
#include <vector>

namespace {

// Calls AQuery(buffer, size) until the buffer is large enough; nothing when it fails otherwise.
template <typename Query> std::optional<std::vector<unsigned char>> QueryTable(Query AQuery) {
    // Starts at 16 KiB. On an overflow the query writes the size it needs into size, so the next
    // attempt allocates that much; five attempts bound a table that keeps outgrowing each new
    // size.
    ULONG size = 16 * 1024;
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::vector<unsigned char> buffer(size);
        const ULONG result = AQuery(buffer.data(), &size);
        if (result == NO_ERROR)
            return buffer;
        if (result == ERROR_NO_DATA) // nothing to list: known to be empty
            return std::vector<unsigned char>();
        // Any other error gives up at once; only a too-small buffer is worth another attempt.
        if (result != ERROR_BUFFER_OVERFLOW && result != ERROR_INSUFFICIENT_BUFFER)
            return std::nullopt;
    }
    return std::nullopt; // the table kept growing between calls
}

// The DWORD's bytes as stored in memory are already in network order, so copying them gives the
// address's bytes unchanged; Family keeps TIPAddress's default.
TIPAddress IPv4FromNetworkOrder(DWORD AAddress) {
    TIPAddress address;
    std::memcpy(address.Bytes.data(), &AAddress, 4);
    return address;
}

TIPAddress IPv6FromBytes(const UCHAR (&ABytes)[16]) {
    TIPAddress address;
    address.Family = TIPFamily::IPv6;
    std::memcpy(address.Bytes.data(), ABytes, 16);
    return address;
}

// Only the low 16 bits hold the port, in network order. Port 80 is stored as the bytes 00 50,
// which a little-endian machine reads as 0x5000, and ntohs turns that back into 0x0050, which is
// 80.
uint16_t PortFromNetworkOrder(DWORD APort) {
    return ntohs(static_cast<u_short>(APort & 0xFFFF));
}

std::optional<std::vector<TIPAddress>> ReadInterfaceAddresses() {
    // AF_UNSPEC lists IPv4 and IPv6 together; anycast, multicast and DNS server entries are
    // skipped, leaving each adapter's unicast addresses.
    const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    const auto buffer = QueryTable([flags](unsigned char* AData, ULONG* ASize) {
        return GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
                                    reinterpret_cast<IP_ADAPTER_ADDRESSES*>(AData), ASize);
    });
    if (!buffer)
        return std::nullopt;
    std::vector<TIPAddress> addresses;
    // An empty buffer is the ERROR_NO_DATA case, with no adapters at all. Otherwise the adapters
    // are chained through Next inside the same buffer.
    for (auto* adapter = buffer->empty()
                             ? nullptr
                             : reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer->data());
         adapter != nullptr; adapter = adapter->Next) {
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress;
             unicast != nullptr; unicast = unicast->Next) {
            const sockaddr* socketAddress = unicast->Address.lpSockaddr;
            if (socketAddress == nullptr)
                continue;
            if (socketAddress->sa_family == AF_INET) {
                sockaddr_in ipv4{};
                // Copies into a sockaddr_in instead of casting the generic pointer, then takes
                // s_addr, which is in network order.
                std::memcpy(&ipv4, socketAddress, sizeof ipv4);
                addresses.push_back(IPv4FromNetworkOrder(ipv4.sin_addr.s_addr));
            } else if (socketAddress->sa_family == AF_INET6) {
                sockaddr_in6 ipv6{};
                std::memcpy(&ipv6, socketAddress, sizeof ipv6);
                TIPAddress address;
                address.Family = TIPFamily::IPv6;
                std::memcpy(address.Bytes.data(), &ipv6.sin6_addr, 16);
                addresses.push_back(address);
            }
        }
    }
    return addresses;
}

// Appends one held port per row of one extended table to APorts. Returns false only when the table
// cannot be read, and true for an empty table; each row gives its dwLocalPort and the address
// AAddress picks.
template <typename Table, typename Row>
bool AddRows(std::vector<THeldPort>& APorts, ULONG AFamily, TTransport ATransport,
             DWORD (*AQuery)(PVOID, PDWORD, BOOL, ULONG, int, ULONG), int AClass,
             TIPAddress (*AAddress)(const Row&)) {
    const auto buffer = QueryTable([&](unsigned char* AData, ULONG* ASize) {
        // Bridges QueryTable's ULONG size and the IP helper's DWORD size; FALSE asks for an
        // unsorted table, and the last argument is the reserved 0.
        DWORD size = *ASize;
        const DWORD result = AQuery(AData, &size, FALSE, AFamily, AClass, 0);
        *ASize = size;
        return static_cast<ULONG>(result);
    });
    if (!buffer)
        return false;
    if (buffer->empty())
        return true;
    const auto* table = reinterpret_cast<const Table*>(buffer->data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i)
        APorts.push_back({ATransport, AAddress(table->table[i]),
                          PortFromNetworkOrder(table->table[i].dwLocalPort)});
    return true;
}

// Gives GetExtendedTcpTable the same signature as UdpTable, so AddRows can take either as one
// plain function pointer with the table class passed as an int.
DWORD TcpTable(PVOID AData, PDWORD ASize, BOOL AOrder, ULONG AFamily, int AClass, ULONG AReserved) {
    return GetExtendedTcpTable(AData, ASize, AOrder, AFamily, static_cast<TCP_TABLE_CLASS>(AClass),
                               AReserved);
}

DWORD UdpTable(PVOID AData, PDWORD ASize, BOOL AOrder, ULONG AFamily, int AClass, ULONG AReserved) {
    return GetExtendedUdpTable(AData, ASize, AOrder, AFamily, static_cast<UDP_TABLE_CLASS>(AClass),
                               AReserved);
}

// The TCP tables use the LISTENER class, so only listening sockets count, while the UDP tables
// list every bound socket. The IPv4 pair decides success: if either fails the result is nothing,
// and with && the UDP table is not read once TCP fails.
std::optional<std::vector<THeldPort>> ReadHeldPorts() {
    std::vector<THeldPort> ports;
    const bool ipv4 = AddRows<MIB_TCPTABLE_OWNER_PID, MIB_TCPROW_OWNER_PID>(
                          ports, AF_INET, TTransport::TCP, &TcpTable, TCP_TABLE_OWNER_PID_LISTENER,
                          [](const MIB_TCPROW_OWNER_PID& ARow) {
                              // A lambda without captures converts to the function pointer AddRows
                              // expects.
                              return IPv4FromNetworkOrder(ARow.dwLocalAddr);
                          }) &&
                      AddRows<MIB_UDPTABLE_OWNER_PID, MIB_UDPROW_OWNER_PID>(
                          ports, AF_INET, TTransport::UDP, &UdpTable, UDP_TABLE_OWNER_PID,
                          [](const MIB_UDPROW_OWNER_PID& ARow) {
                              return IPv4FromNetworkOrder(ARow.dwLocalAddr);
                          });
    if (!ipv4)
        return std::nullopt;
    // Without IPv6 on the machine its tables cannot be read; the IPv4 ones still count.
    AddRows<MIB_TCP6TABLE_OWNER_PID, MIB_TCP6ROW_OWNER_PID>(
        ports, AF_INET6, TTransport::TCP, &TcpTable, TCP_TABLE_OWNER_PID_LISTENER,
        [](const MIB_TCP6ROW_OWNER_PID& ARow) { return IPv6FromBytes(ARow.ucLocalAddr); });
    AddRows<MIB_UDP6TABLE_OWNER_PID, MIB_UDP6ROW_OWNER_PID>(
        ports, AF_INET6, TTransport::UDP, &UdpTable, UDP_TABLE_OWNER_PID,
        [](const MIB_UDP6ROW_OWNER_PID& ARow) { return IPv6FromBytes(ARow.ucLocalAddr); });
    return ports;
}

} // namespace

// Each reading succeeds or fails on its own, so interfaces can be known while ports are not. A
// first unprivileged port of 0 makes every port unprivileged, since Windows has no privileged
// ports.
TMachineState ReadMachineState() {
    TMachineState state;
    state.InterfaceAddresses = ReadInterfaceAddresses();
    state.HeldPorts = ReadHeldPorts();
    state.FirstUnprivilegedPort = 0;
    return state;
}
