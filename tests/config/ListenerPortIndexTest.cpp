#include "config/ListenerPortIndex.h"

#include "config/ServerConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using TRow = std::tuple<const char*, uint16_t, uint16_t, uint16_t>; // nic, udp, tcp, tls

TListenerConfigList List(const std::vector<TRow>& ARows) {
    TListenerConfigList list;
    for (const auto& [nic, udp, tcp, tls] : ARows) {
        auto listener = std::make_unique<TListenerConfig>();
        listener->SetNIC(nic);
        listener->SetUDPPort(udp);
        listener->SetTCPPort(tcp);
        listener->SetTLSPort(tls);
        list.Add(std::move(listener));
    }
    return list;
}

// "listener kind" of the users named, 1-based as the window counts, and the count.
std::pair<std::vector<std::string>, size_t> Users(const TPortUsers& AUsers) {
    std::vector<std::string> named;
    for (const TPortUsers::TUser& user : AUsers.First)
        named.push_back(std::to_string(user.Listener + 1) + " " + user.NIC + " " + user.Kind);
    return {named, AUsers.Count};
}

TPortUse Use(int32_t AListener, TTransport ATransport, uint16_t APort, const char* AKind) {
    return {AListener, "", AKind, ATransport, APort};
}

TIPAddress Address(const char* AText) {
    return *ParseIPAddress(AText);
}

} // namespace

// Who a port clashes with, asked for a listener the index does not hold (one an editor adds).
TEST(ListenerPortIndexTest, OverlappingAddressesOfOneProtocol) {
    const TListenerConfigList list = List({
        {"0.0.0.0", 514, 601, 6514},
        {"10.0.0.9", 514, 6514, 0},
        {"10.0.0.8", 514, 0, 601},
        {"::", 514, 0, 0},
        {"2001:db8::9", 514, 0, 0},
        {"::ffff:10.0.0.9", 515, 0, 0},
        {"not an address", 514, 601, 6514},
    });
    const TListenerPortIndex index(list);
    const int32_t added = list.Count();
    struct TCase {
        const char* Address;
        TPortUse Use;
        std::vector<std::string> Named;
    };
    const TCase cases[] = {
        // The unspecified address overlaps every address of its family, and each of them it.
        {"0.0.0.0",
         Use(added, TTransport::UDP, 514, "UDP"),
         {"1 0.0.0.0 UDP", "2 10.0.0.9 UDP", "3 10.0.0.8 UDP"}},
        {"10.0.0.9", Use(added, TTransport::UDP, 514, "UDP"), {"1 0.0.0.0 UDP", "2 10.0.0.9 UDP"}},
        {"10.0.0.7", Use(added, TTransport::UDP, 514, "UDP"), {"1 0.0.0.0 UDP"}},
        {"2001:db8::9", Use(added, TTransport::UDP, 514, "UDP"), {"4 :: UDP", "5 2001:db8::9 UDP"}},
        // An IPv4-mapped address is the IPv4 address, asked or held.
        {"::ffff:10.0.0.9",
         Use(added, TTransport::UDP, 514, "UDP"),
         {"1 0.0.0.0 UDP", "2 10.0.0.9 UDP"}},
        {"10.0.0.9", Use(added, TTransport::UDP, 515, "UDP"), {"6 ::ffff:10.0.0.9 UDP"}},
        // TLS is TCP; UDP and TCP on one number do not clash.
        {"10.0.0.8", Use(added, TTransport::TCP, 601, "TCP"), {"1 0.0.0.0 TCP", "3 10.0.0.8 TLS"}},
        {"10.0.0.9", Use(added, TTransport::TCP, 6514, "TLS"), {"1 0.0.0.0 TLS", "2 10.0.0.9 TCP"}},
        {"10.0.0.9", Use(added, TTransport::TCP, 514, "TCP"), {}},
        {"127.0.0.1", Use(added, TTransport::UDP, 516, "UDP"), {}},
    };
    for (const TCase& c : cases) {
        const auto [named, count] = Users(index.OthersOf(c.Use, Address(c.Address)));
        EXPECT_THAT(named, ElementsAreArray(c.Named)) << c.Address << " " << c.Use.Port;
        EXPECT_EQ(count, c.Named.size()) << c.Address << " " << c.Use.Port;
    }
}

// A listener the index holds is not its own clash; one left out (the record an editor changes)
// is not in it at all.
TEST(ListenerPortIndexTest, TheListenerAskingIsNotAnOther) {
    const TListenerConfigList list = List({
        {"10.0.0.9", 514, 601, 601}, // its TCP and TLS port alike: one listener
        {"0.0.0.0", 514, 601, 0},
        {"10.0.0.9", 514, 0, 0},
    });
    const TListenerPortIndex all(list);
    EXPECT_EQ(Users(all.OthersOf(Use(0, TTransport::UDP, 514, "UDP"), Address("10.0.0.9"))),
              std::pair(std::vector<std::string>{"2 0.0.0.0 UDP", "3 10.0.0.9 UDP"}, size_t{2}));
    EXPECT_EQ(Users(all.OthersOf(Use(0, TTransport::TCP, 601, "TLS"), Address("10.0.0.9"))),
              std::pair(std::vector<std::string>{"2 0.0.0.0 TCP"}, size_t{1}));
    EXPECT_EQ(Users(all.OthersOf(Use(1, TTransport::TCP, 601, "TCP"), Address("0.0.0.0"))),
              std::pair(std::vector<std::string>{"1 10.0.0.9 TCP"}, size_t{1}));

    const TListenerPortIndex withoutFirst(list, 0);
    EXPECT_EQ(
        Users(withoutFirst.OthersOf(Use(0, TTransport::UDP, 514, "UDP"), Address("10.0.0.9"))),
        std::pair(std::vector<std::string>{"2 0.0.0.0 UDP", "3 10.0.0.9 UDP"}, size_t{2}));
    EXPECT_THAT(
        Users(withoutFirst.OthersOf(Use(1, TTransport::TCP, 601, "TCP"), Address("0.0.0.0"))).first,
        IsEmpty());
}

// Many listeners on one port: the first ones are named and all are counted, for each of them
// and for one being added.
TEST(ListenerPortIndexTest, ManyUsersAreCountedAndTheFirstNamed) {
    const TListenerConfigList list = List(std::vector<TRow>(12, {"0.0.0.0", 514, 0, 0}));
    const TListenerPortIndex index(list);
    EXPECT_EQ(Users(index.OthersOf(Use(12, TTransport::UDP, 514, "UDP"), Address("10.0.1.5"))),
              std::pair(std::vector<std::string>{"1 0.0.0.0 UDP", "2 0.0.0.0 UDP", "3 0.0.0.0 UDP",
                                                 "4 0.0.0.0 UDP", "5 0.0.0.0 UDP"},
                        size_t{12}));
    const std::pair<int32_t, std::vector<int32_t>> asked[] = {
        {0, {2, 3, 4, 5, 6}}, {3, {1, 2, 3, 5, 6}}, {11, {1, 2, 3, 4, 5}}};
    for (const auto& [asking, expected] : asked) {
        std::vector<std::string> named;
        for (const int32_t other : expected)
            named.push_back(std::to_string(other) + " 0.0.0.0 UDP");
        EXPECT_EQ(
            Users(index.OthersOf(Use(asking, TTransport::UDP, 514, "UDP"), Address("0.0.0.0"))),
            std::pair(named, size_t{11}))
            << asking;
    }
}
