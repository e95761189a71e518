#include "config/ConfigFindings.h"

#include "config/ServerConfig.h"
#include "platform/JsonValue.h"
#include "platform/Utf8Path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>

namespace {

// One port of a listener as the collector binds it.
struct TPortUse {
    int32_t Listener;
    const char* Field; // "udpPort", "tcpPort", "tlsPort"
    const char* Kind;  // "UDP", "TCP", "TLS"
    TTransport Transport;
    uint16_t Port;
};

// The ports a listener binds; 0 stands for a protocol it does not listen on.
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

TConfigFinding Finding(TFindingSubject ASubject, int32_t AIndex, std::string AField,
                       TFindingSeverity ASeverity, std::string AText) {
    return {ASubject, AIndex, std::move(AField), ASeverity, std::move(AText)};
}

TConfigFinding ListenerWarning(int32_t AIndex, std::string AField, std::string AText) {
    return Finding(TFindingSubject::Listener, AIndex, std::move(AField), TFindingSeverity::Warning,
                   std::move(AText));
}

std::string Quoted(const std::string& AText) {
    return "\"" + AText + "\"";
}

std::string PortText(const TPortUse& AUse) {
    return std::string(AUse.Kind) + " port " + std::to_string(AUse.Port);
}

bool IsAssigned(const TIPAddress& AAddress, const std::vector<TIPAddress>& AAssigned) {
    const TIPAddress address = AAddress.Unmapped();
    return std::any_of(AAssigned.begin(), AAssigned.end(), [&address](const TIPAddress& AOther) {
        return AOther.Unmapped() == address;
    });
}

void SortByPlace(TConfigFindings& AFindings) {
    std::stable_sort(AFindings.begin(), AFindings.end(),
                     [](const TConfigFinding& A, const TConfigFinding& B) {
                         if (A.Subject != B.Subject)
                             return A.Subject < B.Subject;
                         return A.Index < B.Index;
                     });
}

// The held ports by protocol and port, so that each listener's look-up is quick.
class THeldIndex {
public:
    explicit THeldIndex(const TMachineState& AMachine) : FKnown(AMachine.HeldPorts.has_value()) {
        if (FKnown)
            for (const THeldPort& port : *AMachine.HeldPorts)
                FPorts.emplace(std::pair(port.Transport, port.Port), port.Address);
    }

    bool Known() const noexcept { return FKnown; }
    bool IsHeld(const TPortUse& AUse, const TIPAddress& AAddress) const {
        const auto [first, last] = FPorts.equal_range(std::pair(AUse.Transport, AUse.Port));
        return std::any_of(first, last, [&AAddress](const auto& AEntry) {
            return AddressesOverlap(AEntry.second, AAddress);
        });
    }

private:
    bool FKnown;
    std::multimap<std::pair<TTransport, uint16_t>, TIPAddress> FPorts;
};

// A port use of a listener with a valid address (IPv4-mapped addresses as IPv4).
struct TBound {
    TPortUse Use;
    TIPAddress Address;
};

using TPortKey = std::tuple<TTransport, uint16_t, TIPFamily>;

TPortKey PortKey(const TBound& ABound) {
    return {ABound.Use.Transport, ABound.Use.Port, ABound.Address.Family};
}

// The first uses of one port, overall, on the unspecified address and per address. Three are
// kept: one listener has at most two uses of a port (TCP and TLS), so among three there is one
// of another listener whenever there is one at all.
struct TPortGroup {
    std::vector<size_t> All;
    std::vector<size_t> Unspecified;
    std::map<std::array<uint8_t, 16>, std::vector<size_t>> ByAddress;
};

constexpr size_t kKeptUses = 3;

void KeepFirst(std::vector<size_t>& AUses, size_t AUse) {
    if (AUses.size() < kKeptUses)
        AUses.push_back(AUse);
}

std::optional<size_t> FirstOfOtherListener(const std::vector<TBound>& ABound,
                                           const std::vector<size_t>& AUses, int32_t AListener) {
    for (size_t use : AUses)
        if (ABound[use].Use.Listener != AListener)
            return use;
    return std::nullopt;
}

TConfigFindings CheckOneListener(const TListenerConfig& AListener, int32_t AIndex,
                                 const TMachineState& AMachine, const THeldIndex& AHeld);

// --- Sink folders -------------------------------------------------------------------------------

// Whether a path holds a NUL character. No folder has such a name, but every call of the system
// reads the path only up to it, and would examine another folder ("/var/log" for
// "/var/log\0/x").
bool HoldsNul(const std::string& APath) {
    return APath.find('\0') != std::string::npos;
}

// A folder's path for comparing: the path with links resolved where it exists, else its text
// without "." and ".." steps and without a trailing separator.
std::filesystem::path FolderKey(const std::string& ADirectory) {
    std::error_code error;
    const std::filesystem::path path = PathFromUtf8(ADirectory);
    std::filesystem::path key;
    if (!HoldsNul(ADirectory)) {
        key = std::filesystem::canonical(path, error);
        if (!error)
            return key;
    }
    key = path.lexically_normal();
    if (!key.has_filename() && key.has_parent_path() && key != key.root_path())
        key = key.parent_path();
    return key;
}

std::string SinkName(const TBaseSinkConfig& ASink) {
    return ASink.Name().empty() ? std::string() : " (" + Quoted(ASink.Name()) + ")";
}

// --- Server names -------------------------------------------------------------------------------

bool StartsWithNoCase(std::string_view AText, std::string_view APrefix) {
    return AText.size() >= APrefix.size() &&
           std::equal(APrefix.begin(), APrefix.end(), AText.begin(), [](char A, char B) {
               return std::tolower(static_cast<unsigned char>(A)) ==
                      std::tolower(static_cast<unsigned char>(B));
           });
}

// RFC 1123 host names: labels of letters, digits and hyphens, 1 to 63 characters, no hyphen at
// either end, 253 characters at most, a final dot allowed; a last label of digits only would be
// taken for an address.
bool IsHostName(std::string_view AName) {
    if (!AName.empty() && AName.back() == '.')
        AName.remove_suffix(1);
    if (AName.empty() || AName.size() > 253)
        return false;
    std::string_view lastLabel;
    size_t start = 0;
    while (start <= AName.size()) {
        const size_t end = std::min(AName.find('.', start), AName.size());
        const std::string_view label = AName.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-')
                return false;
        lastLabel = label;
        start = end + 1;
    }
    return !std::all_of(lastLabel.begin(), lastLabel.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool IsPortText(std::string_view AText) {
    if (AText.empty() || AText.size() > 5 || !std::all_of(AText.begin(), AText.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return false;
    const int port = std::stoi(std::string(AText));
    return port >= 1 && port <= 65535;
}

} // namespace

bool IsServerText(const std::string& AText) {
    std::string_view text = AText;
    for (std::string_view scheme : {"http://", "https://"})
        if (StartsWithNoCase(text, scheme)) {
            text.remove_prefix(scheme.size());
            break;
        }
    text = text.substr(0, std::min(text.find('/'), text.size()));
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos)
            return false;
        const auto address = ParseIPAddress(text.substr(1, close - 1));
        if (!address || address->Family != TIPFamily::IPv6)
            return false;
        const std::string_view rest = text.substr(close + 1);
        return rest.empty() || (rest.front() == ':' && IsPortText(rest.substr(1)));
    }
    const size_t colon = text.find(':');
    const std::string_view host = text.substr(0, std::min(colon, text.size()));
    if (colon != std::string_view::npos && !IsPortText(text.substr(colon + 1)))
        return false;
    if (host.find_first_not_of("0123456789.") == std::string_view::npos)
        return ParseIPAddress(host).has_value();
    return IsHostName(host);
}

TConfigFindings CheckListener(const TListenerConfig& AListener, int32_t AIndex,
                              const TMachineState& AMachine) {
    return CheckOneListener(AListener, AIndex, AMachine, THeldIndex(AMachine));
}

namespace {

TConfigFindings CheckOneListener(const TListenerConfig& AListener, int32_t AIndex,
                                 const TMachineState& AMachine, const THeldIndex& AHeld) {
    TConfigFindings findings;
    if (AListener.ReadChanges())
        findings = CheckReadChanges(AListener.ReadChanges(), *AListener.ToJSONObject(),
                                    TFindingSubject::Listener, AIndex);
    const std::string& nic = AListener.NIC();
    const std::optional<TIPAddress> address = ParseIPAddress(nic);
    if (nic.empty())
        findings.push_back(ListenerWarning(AIndex, "nic", "No interface address is given"));
    else if (!address)
        findings.push_back(
            ListenerWarning(AIndex, "nic", Quoted(nic) + " is not an IPv4 or IPv6 address"));
    else if (!address->IsUnspecified() && !address->IsLoopback() && AMachine.InterfaceAddresses &&
             !IsAssigned(*address, *AMachine.InterfaceAddresses))
        findings.push_back(ListenerWarning(
            AIndex, "nic", nic + " is not the address of any interface of this machine"));

    if (AListener.TCPPort() != 0 && AListener.TCPPort() == AListener.TLSPort())
        findings.push_back(ListenerWarning(AIndex, "tlsPort",
                                           "The TCP port and the TLS port are both " +
                                               std::to_string(AListener.TLSPort()) +
                                               ": the collector cannot bind the second"));

    for (const TPortUse& use : PortsOf(AListener, AIndex)) {
        if (use.Port < AMachine.FirstUnprivilegedPort)
            findings.push_back(Finding(
                TFindingSubject::Listener, AIndex, use.Field, TFindingSeverity::Note,
                PortText(use) + " is below " + std::to_string(AMachine.FirstUnprivilegedPort) +
                    ": the collector needs the privilege to bind it (root or "
                    "CAP_NET_BIND_SERVICE)"));
        if (address && AHeld.Known() && AHeld.IsHeld(use, *address))
            findings.push_back(ListenerWarning(
                AIndex, use.Field,
                PortText(use) + " on " + nic +
                    " is held by a program on this machine right now (the collector itself, "
                    "if it is running)"));
    }
    return findings;
}

} // namespace

TConfigFindings CheckListeners(const TListenerConfigList& AListeners,
                               const TMachineState& AMachine) {
    TConfigFindings findings;
    const THeldIndex held(AMachine);
    std::vector<TBound> bound;
    for (int32_t i = 0; i < AListeners.Count(); ++i) {
        const TListenerConfig& listener = AListeners.ListenerConfig(i);
        TConfigFindings own = CheckOneListener(listener, i, AMachine, held);
        findings.insert(findings.end(), own.begin(), own.end());
        if (const auto address = ParseIPAddress(listener.NIC()))
            for (const TPortUse& use : PortsOf(listener, i))
                bound.push_back({use, address->Unmapped()});
    }

    // Each port use names the first other listener that binds the same port for the same
    // protocol on an overlapping address; grouping keeps this linear in the number of listeners.
    std::map<TPortKey, TPortGroup> groups;
    for (size_t i = 0; i < bound.size(); ++i) {
        TPortGroup& group = groups[PortKey(bound[i])];
        KeepFirst(group.All, i);
        KeepFirst(bound[i].Address.IsUnspecified() ? group.Unspecified
                                                   : group.ByAddress[bound[i].Address.Bytes],
                  i);
    }
    for (size_t i = 0; i < bound.size(); ++i) {
        const TBound& own = bound[i];
        const TPortGroup& group = groups.at(PortKey(own));
        std::optional<size_t> other;
        if (own.Address.IsUnspecified()) {
            other = FirstOfOtherListener(bound, group.All, own.Use.Listener);
        } else {
            other = FirstOfOtherListener(bound, group.Unspecified, own.Use.Listener);
            const auto same = FirstOfOtherListener(bound, group.ByAddress.at(own.Address.Bytes),
                                                   own.Use.Listener);
            if (same && (!other || *same < *other))
                other = same;
        }
        if (!other)
            continue;
        const TPortUse& otherUse = bound[*other].Use;
        std::string text = PortText(own.Use) + " is also bound by listener " +
                           std::to_string(otherUse.Listener + 1) + " on " +
                           AListeners.ListenerConfig(otherUse.Listener).NIC();
        if (std::string_view(otherUse.Kind) != own.Use.Kind)
            text += " (its " + std::string(otherUse.Kind) + " port)";
        findings.push_back(ListenerWarning(own.Use.Listener, own.Use.Field, std::move(text)));
    }
    SortByPlace(findings);
    return findings;
}

TConfigFindings CheckSink(const TBaseSinkConfig& ASink, int32_t AIndex) {
    TConfigFindings findings;
    auto warn = [&](const char* AField, std::string AText) {
        findings.push_back(Finding(TFindingSubject::Sink, AIndex, AField, TFindingSeverity::Warning,
                                   std::move(AText)));
    };
    if (const auto* fileSink = dynamic_cast<const TFileSinkConfig*>(&ASink)) {
        const std::string& directory = fileSink->Directory();
        const std::filesystem::path path = PathFromUtf8(directory);
        std::error_code error;
        if (directory.empty()) {
            warn("directory", "No folder is given");
        } else if (!path.is_absolute()) {
            warn("directory", "The folder " + Quoted(directory) +
                                  " is a relative path: the collector would look for it from "
                                  "its own working folder");
        } else if (HoldsNul(directory)) {
            warn("directory", "The folder " + Quoted(directory) +
                                  " holds a NUL character, which no folder's name can hold");
        } else if (const auto status = std::filesystem::status(path, error);
                   error && error != std::errc::no_such_file_or_directory &&
                   error != std::errc::not_a_directory) {
            findings.push_back(
                Finding(TFindingSubject::Sink, AIndex, "directory", TFindingSeverity::Note,
                        "The folder " + directory + " cannot be examined: " + error.message()));
        } else if (!std::filesystem::exists(status)) {
            warn("directory", "The folder " + directory + " does not exist");
        } else if (!std::filesystem::is_directory(status)) {
            warn("directory", directory + " is not a folder");
        }
    } else if (const auto* elasticSink = dynamic_cast<const TElasticSearchSinkConfig*>(&ASink)) {
        const std::string& server = elasticSink->Server();
        if (server.empty())
            warn("server", "No server is given");
        else if (!IsServerText(server))
            warn("server", Quoted(server) + " is not a host name or address");
    }
    if (ASink.ReadChanges()) {
        TConfigFindings changes = CheckReadChanges(ASink.ReadChanges(), *ASink.ToJSONObject(),
                                                   TFindingSubject::Sink, AIndex);
        findings.insert(findings.end(), changes.begin(), changes.end());
    }
    return findings;
}

TConfigFindings CheckSinks(const TSinkConfigList& ASinks) {
    TConfigFindings findings;
    // The first two file sinks of each folder, so that every sink finds another one at once.
    std::map<std::filesystem::path, std::vector<int32_t>> folders;
    std::vector<std::pair<int32_t, std::filesystem::path>> keys;
    for (int32_t i = 0; i < ASinks.Count(); ++i) {
        const TBaseSinkConfig& sink = ASinks.SinkConfig(i);
        TConfigFindings own = CheckSink(sink, i);
        findings.insert(findings.end(), own.begin(), own.end());
        const auto* fileSink = dynamic_cast<const TFileSinkConfig*>(&sink);
        if (fileSink == nullptr || !PathFromUtf8(fileSink->Directory()).is_absolute())
            continue;
        std::filesystem::path key = FolderKey(fileSink->Directory());
        std::vector<int32_t>& first = folders[key];
        if (first.size() < 2)
            first.push_back(i);
        keys.emplace_back(i, std::move(key));
    }
    for (const auto& [index, key] : keys) {
        const std::vector<int32_t>& first = folders.at(key);
        if (first.size() < 2)
            continue;
        const int32_t other = first[0] != index ? first[0] : first[1];
        const auto& ownSink = dynamic_cast<const TFileSinkConfig&>(ASinks.SinkConfig(index));
        findings.push_back(
            Finding(TFindingSubject::Sink, index, "directory", TFindingSeverity::Warning,
                    "The folder " + ownSink.Directory() + " is also used by sink " +
                        std::to_string(other + 1) + SinkName(ASinks.SinkConfig(other))));
    }
    SortByPlace(findings);
    return findings;
}

TConfigFindings CheckDocumentSettings(int32_t AQueueManagerThreads, int32_t AListenerCount,
                                      int32_t ASinkCount) {
    TConfigFindings findings;
    auto warn = [&findings](const char* AField, std::string AText) {
        findings.push_back(Finding(TFindingSubject::Document, -1, AField, TFindingSeverity::Warning,
                                   std::move(AText)));
    };
    if (AQueueManagerThreads < 1)
        warn("queueManagerThreads", "The queue-manager thread count is " +
                                        std::to_string(AQueueManagerThreads) +
                                        ": the collector needs at least one thread");
    if (AListenerCount == 0)
        warn("listeners", "There is no listener: the collector would receive nothing");
    if (ASinkCount == 0)
        warn("sinks", "There is no sink: the collector would keep nothing it receives");
    return findings;
}

namespace {

// The changes whose value ANow still holds; one changed since by the user is theirs.
std::vector<const TReadChange*> StillHeld(const TReadChanges& AChanges, const JsonObject& ANow) {
    std::vector<const TReadChange*> held;
    if (!AChanges)
        return held;
    for (const TReadChange& change : *AChanges) {
        const JsonValue* now = ANow.Find(change.Field);
        if (now != nullptr && now->JsonText() == change.ReadText)
            held.push_back(&change);
    }
    return held;
}

void AddChangeTexts(std::vector<std::string>& ATexts, const std::string& APrefix,
                    const TReadChanges& AChanges, const JsonObject& ANow) {
    for (const TReadChange* change : StillHeld(AChanges, ANow))
        ATexts.push_back(APrefix + change->Field + " " + change->FileText + " to " +
                         change->ReadText);
}

} // namespace

std::vector<std::string> ValuesSaveChanges(const TSyslogServerConfig& ADocument,
                                           const JsonObject& ASettingsNow,
                                           const TListenerConfigList& AListeners,
                                           const TSinkConfigList& ASinks) {
    std::vector<std::string> texts;
    AddChangeTexts(texts, "", ADocument.ReadChanges(), ASettingsNow);
    for (int32_t i = 0; i < AListeners.Count(); ++i)
        if (const TListenerConfig& listener = AListeners.ListenerConfig(i); listener.ReadChanges())
            AddChangeTexts(texts, "listeners[" + std::to_string(i) + "].", listener.ReadChanges(),
                           *listener.ToJSONObject());
    for (int32_t i = 0; i < ASinks.Count(); ++i)
        if (const TBaseSinkConfig& sink = ASinks.SinkConfig(i); sink.ReadChanges())
            AddChangeTexts(texts, "sinks[" + std::to_string(i) + "].", sink.ReadChanges(),
                           *sink.ToJSONObject());
    return texts;
}

TConfigFindings CheckReadChanges(const TReadChanges& AChanges, const JsonObject& ANow,
                                 TFindingSubject ASubject, int32_t AIndex) {
    TConfigFindings findings;
    for (const TReadChange* held : StillHeld(AChanges, ANow)) {
        const TReadChange& change = *held;
        TConfigFinding finding =
            Finding(ASubject, AIndex, change.Field, TFindingSeverity::Warning,
                    change.Field + " is " + change.FileText + " in the file, read as " +
                        change.ReadText + ": Save writes " + change.ReadText);
        finding.Line = change.Line;
        findings.push_back(std::move(finding));
    }
    return findings;
}

TConfigFindings CheckSettingValues(const TSyslogServerConfig& ADocument, int32_t ALogLevel,
                                   int32_t AQueueManagerThreads, bool ASingleMsgQueue) {
    TConfigFindings findings = CheckReadChanges(
        ADocument.ReadChanges(),
        *TSyslogServerConfig::SettingsJSONObject(ALogLevel, AQueueManagerThreads, ASingleMsgQueue),
        TFindingSubject::Document, -1);
    constexpr int32_t CLastLevel = 5; // Debug
    if (ALogLevel < 0 || ALogLevel > CLastLevel)
        findings.push_back(Finding(TFindingSubject::Document, -1, "logLevel",
                                   TFindingSeverity::Warning,
                                   "The log level " + std::to_string(ALogLevel) +
                                       " is none of None to Debug (0 to 5): Save keeps it "
                                       "unless a level is picked"));
    return findings;
}

TConfigFindings CheckConfig(const TSyslogServerConfig& AConfig, const TMachineState& AMachine) {
    TConfigFindings findings = CheckDocumentSettings(
        AConfig.QueueManagerThreads(), AConfig.Listeners().Count(), AConfig.Sinks().Count());
    TConfigFindings values = CheckSettingValues(AConfig, AConfig.LogLevel(),
                                                AConfig.QueueManagerThreads(),
                                                AConfig.SingleMsgQueue());
    findings.insert(findings.end(), values.begin(), values.end());
    for (TConfigFindings part :
         {CheckListeners(AConfig.Listeners(), AMachine), CheckSinks(AConfig.Sinks())})
        findings.insert(findings.end(), part.begin(), part.end());
    return findings;
}
