#pragma once

// The ports a list's listeners bind, by protocol, port and address, so that the listeners one
// port clashes with are found without going through the list: an editor checks the values being
// typed against a list of any length at the same cost per key press.

#include "config/IPAddress.h"
#include "config/MachineState.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TListenerConfig;
class TListenerConfigList;

// One port of a listener as the collector binds it.
struct TPortUse {
    int32_t Listener;
    const char* Field; // "udpPort", "tcpPort", "tlsPort"
    const char* Kind;  // "UDP", "TCP", "TLS"
    TTransport Transport;
    uint16_t Port;
};

// The ports a listener binds, reported at AIndex; 0 stands for a protocol it does not listen on.
std::vector<TPortUse> PortsOf(const TListenerConfig& AListener, int32_t AIndex);

// Listeners that bind one port: the first ones in list order and how many there are in all.
struct TPortUsers {
    struct TUser {
        int32_t Listener;
        std::string NIC;
        const char* Kind; // of its port that clashes: "UDP", "TCP", "TLS"
    };
    std::vector<TUser> First; // at most TListenerPortIndex::NamedUsers
    size_t Count = 0;
};

class TListenerPortIndex {
public:
    // How many users of a port a look-up names.
    static constexpr size_t NamedUsers = 5;

    TListenerPortIndex() = default;
    // The ports of AListeners' listeners with a valid address, but those of listener ASkip (the
    // one an editor puts new values in place of; -1 for none). A copy of what it needs is kept.
    explicit TListenerPortIndex(const TListenerConfigList& AListeners, int32_t ASkip = -1);

    // The listeners other than AUse.Listener that bind AUse's port for its protocol on an address
    // overlapping AAddress (IPv4-mapped addresses count as IPv4). AUse and AAddress are a port
    // and the address of the listener the index holds at AUse.Listener, or of one it does not
    // hold (the skipped one, or one after the list's end). Constant time on average, whatever the
    // list's length.
    TPortUsers OthersOf(const TPortUse& AUse, const TIPAddress& AAddress) const;

private:
    // The first distinct listeners of a set of port uses, one more than are named (the one
    // looking may be among them), and how many distinct listeners the set has.
    struct TUserSet {
        std::vector<TPortUsers::TUser> First;
        size_t Count = 0;
        int32_t LastListener = -1;
        void Add(int32_t AListener, const std::string& ANIC, const char* AKind);
    };
    // The uses of one port for one protocol and address family: all of them, those on the
    // unspecified address.
    struct TPortGroup {
        TUserSet All;
        TUserSet Unspecified;
    };
    struct TKey {
        TTransport Transport;
        uint16_t Port;
        TIPAddress Address; // the unspecified address of the family for a group
        bool operator==(const TKey&) const = default;
    };
    struct THash {
        size_t operator()(const TKey& AKey) const noexcept;
    };

    bool Holds(int32_t AListener) const noexcept;

    std::unordered_map<TKey, TPortGroup, THash> FGroups;
    std::unordered_map<TKey, TUserSet, THash> FByAddress;
    int32_t FCount = 0;
    int32_t FSkip = -1;
};
