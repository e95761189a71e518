#pragma once

// Checks of a configuration for what would stop the collector from starting or from working
// as meant: listener addresses and ports, sink folders and servers, the document's settings.
// They only warn: every value they report on can still be edited and saved.

#include "config/MachineState.h"
#include "config/ReadChanges.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TListenerConfig;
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

    bool operator==(const TConfigFinding&) const = default;
};

using TConfigFindings = std::vector<TConfigFinding>;

// The findings of one listener by itself (address, ports against this machine, its TCP and TLS
// port alike), reported at AIndex.
TConfigFindings CheckListener(const TListenerConfig& AListener, int32_t AIndex,
                              const TMachineState& AMachine);
// Each listener's own findings and those between listeners: a port used twice for one protocol
// on overlapping addresses, reported on both, each naming the other.
TConfigFindings CheckListeners(const TListenerConfigList& AListeners,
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
