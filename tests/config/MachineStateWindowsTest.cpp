// What the configuration checks learn about the machine from the IP helper: the interfaces'
// addresses and the ports that sockets hold, here sockets of the test itself.

#include "config/MachineState.h"

#include <gtest/gtest.h>

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on

#include <algorithm>

namespace {

// Keeps Winsock started for the test's lifetime. Cleanup runs only after a successful start, and
// copying is deleted so it runs once.
class TWinsock {
public:
    TWinsock() { Started = ::WSAStartup(MAKEWORD(2, 2), &Data) == 0; }
    ~TWinsock() {
        if (Started)
            ::WSACleanup();
    }
    TWinsock(const TWinsock&) = delete;
    TWinsock& operator=(const TWinsock&) = delete;
    bool Started = false;
    WSADATA Data{};
};

// Owns one IPv4 socket and closes it on destruction unless creation failed. Copies are deleted so
// the handle is closed once.
class TSocket {
public:
    TSocket(int AType, int AProtocol) : Handle(::socket(AF_INET, AType, AProtocol)) {}
    ~TSocket() {
        if (Handle != INVALID_SOCKET)
            ::closesocket(Handle);
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;

    // Binds to a free port of the loopback address; 0 when that fails.
    uint16_t BindLoopback() {
        // The zeroed address leaves the port at 0, so the system chooses a free one, which
        // getsockname then reads back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(Handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return 0;
        int size = sizeof address;
        if (::getsockname(Handle, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return 0;
        return ntohs(address.sin_port);
    }
    SOCKET Handle;
};

bool Holds(const TMachineState& AState, TTransport ATransport, uint16_t APort) {
    const TIPAddress loopback{TIPFamily::IPv4, {127, 0, 0, 1}};
    return std::any_of(AState.HeldPorts->begin(), AState.HeldPorts->end(), [&](const THeldPort& AHeld) {
        return AHeld.Transport == ATransport && AHeld.Port == APort &&
               AHeld.Address.Family == TIPFamily::IPv4 && AHeld.Address.Bytes == loopback.Bytes;
    });
}

TEST(MachineStateWindows, TheTestsOwnSocketsAndTheLoopbackAddressAreSeen) {
    const TWinsock winsock;
    // Without Winsock started, socket creation fails, so the test stops here.
    ASSERT_TRUE(winsock.Started);
    TSocket tcp(SOCK_STREAM, IPPROTO_TCP);
    TSocket udp(SOCK_DGRAM, IPPROTO_UDP);
    const uint16_t tcpPort = tcp.BindLoopback();
    const uint16_t udpPort = udp.BindLoopback();
    ASSERT_NE(tcpPort, 0);
    ASSERT_NE(udpPort, 0);
    // The sockets stay open and the TCP one listens while the state is read, so both ports are
    // held at that moment.
    ASSERT_EQ(::listen(tcp.Handle, 1), 0);

    const TMachineState state = ReadMachineState();
    EXPECT_EQ(state.FirstUnprivilegedPort, 0); // no privileged ports on Windows
    ASSERT_TRUE(state.InterfaceAddresses.has_value());
    EXPECT_FALSE(state.InterfaceAddresses->empty());
    ASSERT_TRUE(state.HeldPorts.has_value());
    EXPECT_TRUE(Holds(state, TTransport::TCP, tcpPort)) << tcpPort;
    EXPECT_TRUE(Holds(state, TTransport::UDP, udpPort)) << udpPort;
}

} // namespace
