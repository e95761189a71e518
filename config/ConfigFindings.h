#pragma once

// Checks of a configuration for what would stop the collector from starting or from working
// as meant: listener addresses and ports, sink folders and servers, the document's settings.
// They only warn: every value they report on can still be edited and saved.

#include "config/MachineState.h"
#include "config/ReadChanges.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TListenerConfig;
class TListenerPortIndex;
class TListenerConfigList;
class TBaseSinkConfig;
class TSinkConfigList;
class TSyslogServerConfig;
class JsonObject;

enum class TFindingSeverity {
    Warning, // the collector will most likely fail or lose messages
    Note     // worth knowing, often intended
};

enum class TFindingSubject { Document, Listener, Sink };

// What a finding that names other records names: the text before the names ("UDP port 514 is
// also bound by"), the noun for one of them ("listener"), the names of the first ones in list
// order ("2 on 0.0.0.0") and how many there are in all.
struct TFindingOthers {
    std::string Lead;
    std::string Noun;
    std::vector<std::string> Names;
    size_t Count = 0;

    bool operator==(const TFindingOthers&) const = default;
};

// "<Lead> listener 2 on 0.0.0.0", "<Lead> listeners 2 on 0.0.0.0, 3 on ::1 and 4 on 10.0.0.9",
// "<Lead> listeners 2 on 0.0.0.0 and 5 more": the first ANamed names (at least one, at most
// those kept), and how many others there are when that is not all of them.
std::string OthersText(const TFindingOthers& AOthers, size_t ANamed);

struct TConfigFinding {
    TFindingSubject Subject = TFindingSubject::Document;
    // The listener's or sink's index in its list; -1 for the document.
    int32_t Index = -1;
    // The field as named in the file: "nic", "udpPort", "tcpPort", "tlsPort", "directory",
    // "server", "queueManagerThreads", "listeners", "sinks".
    std::string Field;
    TFindingSeverity Severity = TFindingSeverity::Warning;
    // One sentence for the user, without the place (which the caller shows its own way).
    std::string Text;
    // The line of the file the value was read from, where the finding is about such a value
    // and the record's own line would not do; else 0.
    size_t Line = 0;
    // For a finding about other records (a port other listeners bind): whom it names, so that a
    // short line can name fewer of them; Text is OthersText with all the names kept.
    std::optional<TFindingOthers> Others = std::nullopt;

    bool operator==(const TConfigFinding&) const = default;
};

using TConfigFindings = std::vector<TConfigFinding>;

// The findings of one listener by itself (address, ports against this machine, its TCP and TLS
// port alike), reported at AIndex.
TConfigFindings CheckListener(const TListenerConfig& AListener, int32_t AIndex,
                              const TMachineState& AMachine);
// Each listener's own findings and those between listeners: a port used twice for one protocol
// on overlapping addresses, reported on each listener that binds it, naming the others (the
// first few, and how many more there are).
TConfigFindings CheckListeners(const TListenerConfigList& AListeners,
                               const TMachineState& AMachine);
// The findings CheckListeners would report at AIndex for AListener in a list whose other
// listeners AOthers holds (built without AIndex, or from a list AIndex would be added to): what
// an editor shows as the user types, at a cost that does not grow with the list.
TConfigFindings CheckListenerAmong(const TListenerConfig& AListener, int32_t AIndex,
                                   const TListenerPortIndex& AOthers,
                                   const TMachineState& AMachine);

// One sink by itself: a file sink's folder (examined on this machine's file system), an
// Elasticsearch sink's server.
TConfigFindings CheckSink(const TBaseSinkConfig& ASink, int32_t AIndex);
// Each sink's own findings and two file sinks with one folder, reported on both.
TConfigFindings CheckSinks(const TSinkConfigList& ASinks);

// The document's own settings: no listener, no sink, fewer than one queue-manager thread.
TConfigFindings CheckDocumentSettings(int32_t AQueueManagerThreads, int32_t AListenerCount,
                                      int32_t ASinkCount);

// The values that the file's reading rules changed (AChanges) and that ANow, the record or the
// settings as Save would write them now, still holds: Save would write them so. Warnings at
// ASubject and AIndex, on the line each was read from. A listener's and a sink's own checks
// include those of the record.
TConfigFindings CheckReadChanges(const TReadChanges& AChanges, const JsonObject& ANow,
                                 TFindingSubject ASubject, int32_t AIndex);
// The document's settings as the window holds them: the log level outside the list (0 None to
// 5 Debug), and the settings' values that reading ADocument's file changed.
TConfigFindings CheckSettingValues(const TSyslogServerConfig& ADocument, int32_t ALogLevel,
                                   int32_t AQueueManagerThreads, bool ASingleMsgQueue);

// The values that reading ADocument's file changed and that Save would write as read, given the
// settings as the window holds them (ASettingsNow, SettingsJSONObject) and its lists: each as
// "<path> <file text> to <read text>" ("listeners[0].udpPort 65536 to 0"), in the file's order.
std::vector<std::string> ValuesSaveChanges(const TSyslogServerConfig& ADocument,
                                           const JsonObject& ASettingsNow,
                                           const TListenerConfigList& AListeners,
                                           const TSinkConfigList& ASinks);

// All of the above, the document's first, then listeners', then sinks'.
TConfigFindings CheckConfig(const TSyslogServerConfig& AConfig, const TMachineState& AMachine);

// Whether a text names a server the way a sink's server does: a host name or an IP address,
// optionally with "http://" or "https://" before it, ":port" and a path after it; an IPv6
// address in brackets.
bool IsServerText(const std::string& AText);
