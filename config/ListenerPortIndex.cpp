/*
 * Files every listener's ports in two hash maps, so that a clash check costs the same whatever the
 * list's length. The constructor parses each listener's address and skips those that do not parse.
 * It files each nonzero port under a group keyed by transport, port and the family's unspecified
 * address. A port on a specific address also goes under that exact address. OthersOf joins a
 * group's sets, or the unspecified set with the exact-address set, and then takes the asking
 * listener out of both the count and the names.
 */
#include "config/ListenerPortIndex.h"

#include "config/ServerConfig.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

// TLS shares TCP's transport, so a listener's TCP and TLS ports fall under the same transport. For
// example, ports 514, 0 and 6514 give two uses: UDP 514 and TCP 6514.
std::vector<TPortUse> PortsOf(const TListenerConfig& AListener, int32_t AIndex) {
    std::vector<TPortUse> uses;
    const TPortUse all[] = {{AIndex, "udpPort", "UDP", TTransport::UDP, AListener.UDPPort()},
                            {AIndex, "tcpPort", "TCP", TTransport::TCP, AListener.TCPPort()},
                            {AIndex, "tlsPort", "TLS", TTransport::TCP, AListener.TLSPort()}};
    for (const TPortUse& use : all)
        if (use.Port != 0)
            uses.push_back(use);
    return uses;
}

namespace {

// Used as the address part of a group key, so that IPv4 and IPv6 uses of one port stay in separate
// groups.
TIPAddress Unspecified(TIPFamily AFamily) {
    TIPAddress address;
    address.Family = AFamily;
    return address;
}

} // namespace

void TListenerPortIndex::TUserSet::Add(int32_t AListener, const std::string& ANIC,
                                       const char* AKind) {
    // Listeners are added in list order, so a listener's second use of a port (its TCP and TLS
    // port alike) follows its first.
    if (AListener == LastListener)
        return;
    // Count holds distinct listeners. One name beyond NamedUsers is kept because the asking
    // listener may be among them and is removed later.
    LastListener = AListener;
    ++Count;
    if (First.size() < NamedUsers + 1)
        First.push_back({AListener, ANIC, AKind});
}

// Hashes the 16 address bytes and mixes in the port, transport and family, which take separate
// bits before the multiply. For example, port 514, TCP and IPv6 give 2056 | 2 | 1 = 2059.
size_t TListenerPortIndex::THash::operator()(const TKey& AKey) const noexcept {
    const std::string_view bytes(reinterpret_cast<const char*>(AKey.Address.Bytes.data()),
                                 AKey.Address.Bytes.size());
    return std::hash<std::string_view>()(bytes) ^
           (static_cast<size_t>(AKey.Port) << 2 | static_cast<size_t>(AKey.Transport) << 1 |
            static_cast<size_t>(AKey.Address.Family)) *
               0x9E3779B97F4A7C15ULL;
}

// FCount keeps the list's length, so Holds can answer later without the list.
TListenerPortIndex::TListenerPortIndex(const TListenerConfigList& AListeners, int32_t ASkip)
    : FCount(AListeners.Count()), FSkip(ASkip) {
    for (int32_t i = 0; i < AListeners.Count(); ++i) {
        if (i == ASkip)
            continue;
        const TListenerConfig& listener = AListeners.ListenerConfig(i);
        // A listener whose address does not parse is in no set, so it is never reported as a user.
        const std::optional<TIPAddress> parsed = ParseIPAddress(listener.NIC());
        if (!parsed)
            continue;
        const TIPAddress address = parsed->Unmapped();
        for (const TPortUse& use : PortsOf(listener, i)) {
            // operator[] creates the group on first use. Every use goes into All; an unspecified
            // one also goes into Unspecified, and a specific one into FByAddress under its exact
            // address.
            TPortGroup& group = FGroups[{use.Transport, use.Port, Unspecified(address.Family)}];
            group.All.Add(i, listener.NIC(), use.Kind);
            (address.IsUnspecified() ? group.Unspecified
                                     : FByAddress[{use.Transport, use.Port, address}])
                .Add(i, listener.NIC(), use.Kind);
        }
    }
}

// Listener ASkip and indices outside the list were never added, so they are not subtracted from a
// port's users.
bool TListenerPortIndex::Holds(int32_t AListener) const noexcept {
    return AListener >= 0 && AListener < FCount && AListener != FSkip;
}

TPortUsers TListenerPortIndex::OthersOf(const TPortUse& AUse, const TIPAddress& AAddress) const {
    TPortUsers users;
    const TIPAddress address = AAddress.Unmapped();
    // No group means no listener of this family binds this port for this transport.
    const auto group = FGroups.find({AUse.Transport, AUse.Port, Unspecified(address.Family)});
    if (group == FGroups.end())
        return users;
    // Who overlaps: everyone on the port for the unspecified address; else those on the
    // unspecified address and those on the same address, two sets no listener is in both of.
    std::vector<TPortUsers::TUser> candidates;
    // The unspecified address covers the whole family, so every user of the port overlaps.
    if (address.IsUnspecified()) {
        candidates = group->second.All.First;
        users.Count = group->second.All.Count;
    } else {
        const TUserSet& unspecified = group->second.Unspecified;
        candidates = unspecified.First;
        users.Count = unspecified.Count;
        if (const auto same = FByAddress.find({AUse.Transport, AUse.Port, address});
            same != FByAddress.end()) {
            candidates.insert(candidates.end(), same->second.First.begin(),
                              same->second.First.end());
            users.Count += same->second.Count;
            // Both runs were added in list order, so merging keeps the candidates in listener
            // order and the names are the earliest listeners.
            std::inplace_merge(candidates.begin(),
                               candidates.end() - static_cast<ptrdiff_t>(same->second.First.size()),
                               candidates.end(),
                               [](const TPortUsers::TUser& A, const TPortUsers::TUser& B) {
                                   return A.Listener < B.Listener;
                               });
        }
    }
    // A listener the index holds is among the users of each of its own ports.
    if (Holds(AUse.Listener) && users.Count > 0)
        --users.Count;
    // The asking listener is skipped by index. At most NamedUsers names remain, even when the two
    // merged sets brought more.
    for (TPortUsers::TUser& user : candidates)
        if (user.Listener != AUse.Listener && users.First.size() < NamedUsers)
            users.First.push_back(std::move(user));
    return users;
}
