/*
 * Checks a configuration's records and settings and turns each problem into a finding with a
 * subject, an index, a field, a severity and one sentence. Listener checks use two indexes built
 * once per list: the ports other programs hold on this machine (THeldIndex) and the ports the
 * listeners bind (TListenerPortIndex). A listener's own findings come first, then one per port
 * that another listener also binds. Sink checks examine each file sink's folder on disk, then pair
 * file sinks whose folders give one key. Values the file's reading rules changed are reported
 * while the current record still holds them, both as findings and as the texts ValuesSaveChanges
 * lists.
 */
#include "config/ConfigFindings.h"

#include "config/ListenerPortIndex.h"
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

namespace {

// Leaves Line at 0 and Others empty; callers that need them set them on the result.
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

// Both sides go through Unmapped before comparing, so the listener's address and each interface
// address are compared in the same form.
bool IsAssigned(const TIPAddress& AAddress, const std::vector<TIPAddress>& AAssigned) {
    const TIPAddress address = AAddress.Unmapped();
    return std::any_of(AAssigned.begin(), AAssigned.end(), [&address](const TIPAddress& AOther) {
        return AOther.Unmapped() == address;
    });
}

// Orders by subject, then by index. The sort is stable, so a record's findings keep the order they
// were added in. In CheckSinks this puts a sink's folder-sharing finding right after that sink's
// own findings.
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
    // When the machine's held ports are unknown, the map stays empty and Known is false. Callers
    // test Known first, so "not held" is never reported from an empty map.
    explicit THeldIndex(const TMachineState& AMachine) : FKnown(AMachine.HeldPorts.has_value()) {
        if (FKnown)
            for (const THeldPort& port : *AMachine.HeldPorts)
                FPorts.emplace(std::pair(port.Transport, port.Port), port.Address);
    }

    bool Known() const noexcept { return FKnown; }
    bool IsHeld(const TPortUse& AUse, const TIPAddress& AAddress) const {
        // Several programs can hold one protocol and port on different addresses. All entries
        // under the key are tried, and a match is any held address that overlaps the listener's.
        const auto [first, last] = FPorts.equal_range(std::pair(AUse.Transport, AUse.Port));
        return std::any_of(first, last, [&AAddress](const auto& AEntry) {
            return AddressesOverlap(AEntry.second, AAddress);
        });
    }

private:
    bool FKnown;
    std::multimap<std::pair<TTransport, uint16_t>, TIPAddress> FPorts;
};

// The finding on a port that other listeners bind too.
TConfigFinding ClashFinding(const TPortUse& AUse, const TPortUsers& AOthers) {
    // Count comes from the index, so it can exceed the names kept in First. OthersText then adds
    // "and N more".
    TFindingOthers others{PortText(AUse) + " is also bound by", "listener", {}, AOthers.Count};
    for (const TPortUsers::TUser& user : AOthers.First) {
        std::string name = std::to_string(user.Listener + 1) + " on " + user.NIC;
        // The other listener binds this port number for a different kind of its own, so the name
        // says which kind.
        if (std::string_view(user.Kind) != AUse.Kind)
            name += " (its " + std::string(user.Kind) + " port)";
        others.Names.push_back(std::move(name));
    }
    TConfigFinding finding =
        ListenerWarning(AUse.Listener, AUse.Field, OthersText(others, others.Names.size()));
    finding.Others = std::move(others);
    return finding;
}

TConfigFindings CheckOneListener(const TListenerConfig& AListener, int32_t AIndex,
                                 const TMachineState& AMachine, const THeldIndex& AHeld);
TConfigFindings CheckOneListenerAmong(const TListenerConfig& AListener, int32_t AIndex,
                                      const TListenerPortIndex& AOthers,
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
        // A path with a NUL skips canonical, which would examine the folder named by the text
        // before the NUL. canonical also fails on a path that does not exist, which falls through
        // to the text form below.
        key = std::filesystem::canonical(path, error);
        if (!error)
            return key;
    }
    key = path.lexically_normal();
    // lexically_normal keeps a trailing separator as an empty file name. For example,
    // "/var/log/../log/" becomes "/var/log/" and then "/var/log". The root "/" is left whole.
    if (!key.has_filename() && key.has_parent_path() && key != key.root_path())
        key = key.parent_path();
    return key;
}

std::string SinkName(const TBaseSinkConfig& ASink) {
    // An unnamed sink adds nothing, so a message reads "sink 3" instead of "sink 3 ()".
    return ASink.Name().empty() ? std::string() : " (" + Quoted(ASink.Name()) + ")";
}

// --- Server names -------------------------------------------------------------------------------

bool StartsWithNoCase(std::string_view AText, std::string_view APrefix) {
    // Checking the size first keeps std::equal within AText. Characters go through unsigned char
    // because std::tolower is undefined for negative values other than EOF.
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
    // One trailing dot is allowed, so "example.com." is checked as "example.com". A second one
    // leaves an empty label, which fails below.
    if (!AName.empty() && AName.back() == '.')
        AName.remove_suffix(1);
    if (AName.empty() || AName.size() > 253)
        return false;
    std::string_view lastLabel;
    size_t start = 0;
    // The test uses <= so the last label, which ends at the text's end, is checked too. After it,
    // start becomes size + 1 and the loop stops.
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
    // At most five digits keeps std::stoi from overflowing. The range check then rejects "0" and
    // "65536", and accepts "00080" as 80.
    if (AText.empty() || AText.size() > 5 || !std::all_of(AText.begin(), AText.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return false;
    const int port = std::stoi(std::string(AText));
    return port >= 1 && port <= 65535;
}

} // namespace

std::string OthersText(const TFindingOthers& AOthers, size_t ANamed) {
    // At least one and at most the kept names are written. The noun's plural follows Count, not
    // the number named.
    const size_t named = std::min(std::max<size_t>(ANamed, 1), AOthers.Names.size());
    std::string text = AOthers.Lead + " " + AOthers.Noun + (AOthers.Count == 1 ? " " : "s ");
    for (size_t i = 0; i < named; ++i) {
        // " and " goes before the last name only when every other is named. With three names,
        // Count 5 and ANamed 2, the text is "Lead listeners A, B and 3 more"; with Count 3 and
        // ANamed 3 it is "A, B and C".
        if (i > 0)
            text += i + 1 == named && named == AOthers.Count ? " and " : ", ";
        text += AOthers.Names[i];
    }
    if (named < AOthers.Count)
        text += " and " + std::to_string(AOthers.Count - named) + " more";
    return text;
}

bool IsServerText(const std::string& AText) {
    std::string_view text = AText;
    // The scheme is matched without regard to case, and at most one is removed.
    for (std::string_view scheme : {"http://", "https://"})
        if (StartsWithNoCase(text, scheme)) {
            text.remove_prefix(scheme.size());
            break;
        }
    // Everything from the first '/' is a path and is not checked.
    text = text.substr(0, std::min(text.find('/'), text.size()));
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos)
            return false;
        const auto address = ParseIPAddress(text.substr(1, close - 1));
        if (!address || address->Family != TIPFamily::IPv6)
            return false;
        const std::string_view rest = text.substr(close + 1);
        // After the closing bracket, only nothing or ":port" may follow.
        return rest.empty() || (rest.front() == ':' && IsPortText(rest.substr(1)));
    }
    // An unbracketed IPv6 address fails here: its first colon is taken as the port's start. For
    // example, "fe80::1" leaves ":1" as the port text.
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
    // Builds the held-port index for this one call; CheckListeners builds it once for the whole
    // list instead.
    return CheckOneListener(AListener, AIndex, AMachine, THeldIndex(AMachine));
}

namespace {

TConfigFindings CheckOneListener(const TListenerConfig& AListener, int32_t AIndex,
                                 const TMachineState& AMachine, const THeldIndex& AHeld) {
    TConfigFindings findings;
    // The read-change findings come first and start the list; the address and port findings
    // follow.
    if (AListener.ReadChanges())
        findings = CheckReadChanges(AListener.ReadChanges(), *AListener.ToJSONObject(),
                                    TFindingSubject::Listener, AIndex);
    const std::string& nic = AListener.NIC();
    const std::optional<TIPAddress> address = ParseIPAddress(nic);
    // The three address findings exclude one another. The interface test applies only to a
    // specific address (not unspecified, not loopback), and only when the machine's interface
    // addresses are known.
    if (nic.empty())
        findings.push_back(ListenerWarning(AIndex, "nic", "No interface address is given"));
    else if (!address)
        findings.push_back(
            ListenerWarning(AIndex, "nic", Quoted(nic) + " is not an IPv4 or IPv6 address"));
    else if (!address->IsUnspecified() && !address->IsLoopback() && AMachine.InterfaceAddresses &&
             !IsAssigned(*address, *AMachine.InterfaceAddresses))
        findings.push_back(ListenerWarning(
            AIndex, "nic", nic + " is not the address of any interface of this machine"));

    // A TCP port of 0 is excluded, so two zero ports do not report a clash.
    if (AListener.TCPPort() != 0 && AListener.TCPPort() == AListener.TLSPort())
        findings.push_back(ListenerWarning(AIndex, "tlsPort",
                                           "The TCP port and the TLS port are both " +
                                               std::to_string(AListener.TLSPort()) +
                                               ": the collector cannot bind the second"));

    for (const TPortUse& use : PortsOf(AListener, AIndex)) {
        // Reported as a note only: binding a privileged port is often intended.
        if (use.Port < AMachine.FirstUnprivilegedPort)
            findings.push_back(Finding(
                TFindingSubject::Listener, AIndex, use.Field, TFindingSeverity::Note,
                PortText(use) + " is below " + std::to_string(AMachine.FirstUnprivilegedPort) +
                    ": the collector needs the privilege to bind it (root or "
                    "CAP_NET_BIND_SERVICE)"));
        // Needs a parsed address to compare with the held addresses; an unparseable NIC has
        // already been warned about above.
        if (address && AHeld.Known() && AHeld.IsHeld(use, *address))
            findings.push_back(ListenerWarning(
                AIndex, use.Field,
                PortText(use) + " on " + nic +
                    " is held by a program on this machine right now (the collector itself, "
                    "if it is running)"));
    }
    return findings;
}

// A listener's own findings, then those of its ports that other listeners bind, port by port.
TConfigFindings CheckOneListenerAmong(const TListenerConfig& AListener, int32_t AIndex,
                                      const TListenerPortIndex& AOthers,
                                      const TMachineState& AMachine, const THeldIndex& AHeld) {
    TConfigFindings findings = CheckOneListener(AListener, AIndex, AMachine, AHeld);
    const std::optional<TIPAddress> address = ParseIPAddress(AListener.NIC());
    // Without an address, overlap between listeners cannot be judged. The listener keeps only its
    // own findings, which include the address warning.
    if (!address)
        return findings;
    for (const TPortUse& use : PortsOf(AListener, AIndex))
        if (const TPortUsers others = AOthers.OthersOf(use, *address); others.Count > 0)
            findings.push_back(ClashFinding(use, others));
    return findings;
}

} // namespace

TConfigFindings CheckListeners(const TListenerConfigList& AListeners,
                               const TMachineState& AMachine) {
    TConfigFindings findings;
    const THeldIndex held(AMachine);
    // One pass to index the ports, one to look each listener's up: linear in the list's length.
    const TListenerPortIndex ports(AListeners);
    // Listeners are visited in index order, so the combined list is already by place and needs no
    // sort.
    for (int32_t i = 0; i < AListeners.Count(); ++i) {
        TConfigFindings own =
            CheckOneListenerAmong(AListeners.ListenerConfig(i), i, ports, AMachine, held);
        findings.insert(findings.end(), std::make_move_iterator(own.begin()),
                        std::make_move_iterator(own.end()));
    }
    return findings;
}

TConfigFindings CheckListenerAmong(const TListenerConfig& AListener, int32_t AIndex,
                                   const TListenerPortIndex& AOthers,
                                   const TMachineState& AMachine) {
    // Builds the held-port index afresh on each call, since it depends only on AMachine.
    return CheckOneListenerAmong(AListener, AIndex, AOthers, AMachine, THeldIndex(AMachine));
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
        // The cases are tested in order and at most one is reported. The NUL test comes before
        // status because the system call would read the path only up to the NUL.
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
    // The read-change findings follow the folder or server finding for the same sink.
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
    // One entry per keyed sink, in index order, for the second pass.
    std::vector<std::pair<int32_t, std::filesystem::path>> keys;
    for (int32_t i = 0; i < ASinks.Count(); ++i) {
        const TBaseSinkConfig& sink = ASinks.SinkConfig(i);
        TConfigFindings own = CheckSink(sink, i);
        findings.insert(findings.end(), own.begin(), own.end());
        const auto* fileSink = dynamic_cast<const TFileSinkConfig*>(&sink);
        // Relative folders are skipped: they already have their own warning, and their key would
        // depend on the working folder.
        if (fileSink == nullptr || !PathFromUtf8(fileSink->Directory()).is_absolute())
            continue;
        std::filesystem::path key = FolderKey(fileSink->Directory());
        std::vector<int32_t>& first = folders[key];
        // Two indexes are enough: each sink can name one of them that is not itself.
        if (first.size() < 2)
            first.push_back(i);
        keys.emplace_back(i, std::move(key));
    }
    for (const auto& [index, key] : keys) {
        const std::vector<int32_t>& first = folders.at(key);
        if (first.size() < 2)
            continue;
        // For example, if sinks 0, 2 and 5 share a folder, first is {0, 2}. Sink 0 names sink 3,
        // while sinks 2 and 5 each name sink 1.
        const int32_t other = first[0] != index ? first[0] : first[1];
        // This cast cannot fail: only file sinks were given keys.
        const auto& ownSink = dynamic_cast<const TFileSinkConfig&>(ASinks.SinkConfig(index));
        findings.push_back(
            Finding(TFindingSubject::Sink, index, "directory", TFindingSeverity::Warning,
                    "The folder " + ownSink.Directory() + " is also used by sink " +
                        std::to_string(other + 1) + SinkName(ASinks.SinkConfig(other))));
    }
    // The folder findings were added after every sink's own findings, so sorting moves each one
    // next to its sink.
    SortByPlace(findings);
    return findings;
}

TConfigFindings CheckDocumentSettings(int32_t AQueueManagerThreads, int32_t AListenerCount,
                                      int32_t ASinkCount) {
    TConfigFindings findings;
    auto warn = [&findings](const char* AField, std::string AText) {
        // Document findings carry index -1, and SortByPlace puts them before listeners and sinks.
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
    // An empty AChanges means nothing was changed on reading, so nothing is held.
    if (!AChanges)
        return held;
    for (const TReadChange& change : *AChanges) {
        const JsonValue* now = ANow.Find(change.Field);
        // A field that is now missing, or whose JSON text differs from the read text, was edited
        // since reading and is dropped.
        if (now != nullptr && now->JsonText() == change.ReadText)
            held.push_back(&change);
    }
    return held;
}

void AddChangeTexts(std::vector<std::string>& ATexts, const std::string& APrefix,
                    const TReadChanges& AChanges, const JsonObject& ANow) {
    // Gives, for example, "listeners[0].udpPort 65536 to 0" with the prefix "listeners[0].".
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
    // The settings' changes are listed first, then each listener's and each sink's in list order.
    // Records without read changes add nothing.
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
        // Points the finding at the line the value came from, not the record's own line.
        finding.Line = change.Line;
        findings.push_back(std::move(finding));
    }
    return findings;
}

TConfigFindings CheckSettingValues(const TSyslogServerConfig& ADocument, int32_t ALogLevel,
                                   int32_t AQueueManagerThreads, bool ASingleMsgQueue) {
    // The settings object is built from the window's values, not from ADocument's, so an edit made
    // in the window drops its read-change finding.
    TConfigFindings findings = CheckReadChanges(
        ADocument.ReadChanges(),
        *TSyslogServerConfig::SettingsJSONObject(ALogLevel, AQueueManagerThreads, ASingleMsgQueue),
        TFindingSubject::Document, -1);
    // Levels run 0 (None) to 5 (Debug). A value outside that range is kept by Save and only warned
    // about.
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
    // The document's findings come first (counts and thread number, then setting values), then the
    // listeners', then the sinks'. This follows the order SortByPlace uses.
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
