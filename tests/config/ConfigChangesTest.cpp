// The review of what a Save would change: one line per change in the administrator's terms, for
// every kind of change the window can make and for what the file's own reading rules change.

#include "config/ConfigChanges.h"
#include "config/ServerConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing::ElementsAreArray;

// A file with two listeners and two sinks, each value written as Save writes it, so that
// reading it changes nothing by itself.
const char* const kFile = R"({
  "logLevel": 4,
  "queueManagerThreads": 2,
  "singleMsgQueue": false,
  "listeners": [
    {"nic": "127.0.0.1", "udpPort": 514, "tcpPort": 514, "tlsPort": 5140},
    {"nic": "0.0.0.0", "udpPort": 514, "tcpPort": 601, "tlsPort": 6514},
    {"nic": "10.0.0.1", "udpPort": 1514, "tcpPort": 1514, "tlsPort": 1515}
  ],
  "sinks": [
    {"sinkType": "fs", "name": "Archive", "directory": "/srv/archive", "fileSizeKb": 1024, "retentionDays": 7},
    {"sinkType": "es", "name": "Search", "server": "search.example", "port": 9200, "indexField": "DATE", "putMapping": false, "fieldsOnly": false}
  ]
})";

// Fills the document from the text through LoadFromStream, so no file is read.
std::unique_ptr<TSyslogServerConfig> Read(const std::string& AText) {
    auto document = std::make_unique<TSyslogServerConfig>("unused");
    std::istringstream stream(AText);
    document->LoadFromStream(stream);
    return document;
}

// Only the interface and the three ports are set; every other field keeps its default.
std::unique_ptr<TListenerConfig> Listener(const char* ANIC, uint16_t AUDP, uint16_t ATCP,
                                          uint16_t ATLS) {
    auto listener = std::make_unique<TListenerConfig>();
    listener->SetNIC(ANIC);
    listener->SetUDPPort(AUDP);
    listener->SetTCPPort(ATCP);
    listener->SetTLSPort(ATLS);
    return listener;
}

// Only the name and folder are set. The SinkAdded case shows that the other fields are reviewed
// with their defaults, file size 1024 KB and retention 7 days.
std::unique_ptr<TFileSinkConfig> FileSink(const char* AName, const char* AFolder) {
    auto sink = std::make_unique<TFileSinkConfig>();
    sink->SetName(AName);
    sink->SetDirectory(AFolder);
    return sink;
}

// The generator at the end of the suite turns Name into the test's name, so each Name must be
// unique and hold only letters, digits and underscores.
struct ChangeCase {
    const char* Name;
    std::function<void(TSyslogServerConfig&)> Change;
    std::vector<std::string> Lines;
};

class ReviewLines : public testing::TestWithParam<ChangeCase> {};

// Two separate readings of the same text: one stands for the file on disk, and only the other is
// changed. Since kFile is in Save's layout, the Nothing case must give no lines at all.
TEST_P(ReviewLines, NameEachChangeOnce) {
    const std::unique_ptr<TSyslogServerConfig> onDisk = Read(kFile);
    const std::unique_ptr<TSyslogServerConfig> toSave = Read(kFile);
    GetParam().Change(*toSave);
    // The disk document is passed by pointer because it may be absent: the last test passes
    // nullptr for a new file.
    EXPECT_THAT(DescribeChanges(onDisk.get(), *toSave), ElementsAreArray(GetParam().Lines));
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ReviewLines,
    testing::Values(
        ChangeCase{"Nothing", [](TSyslogServerConfig&) {}, {}},
        ChangeCase{"LogLevel",
                   [](TSyslogServerConfig& A) { A.SetLogLevel(5); },
                   {"Log level Info \u2192 Debug"}},
        ChangeCase{"LogLevelOutsideTheList",
                   [](TSyslogServerConfig& A) { A.SetLogLevel(9); },
                   {"Log level Info \u2192 9"}},
        ChangeCase{"Threads",
                   [](TSyslogServerConfig& A) { A.SetQueueManagerThreads(8); },
                   {"Queue manager threads 2 \u2192 8"}},
        ChangeCase{"MessageQueue",
                   [](TSyslogServerConfig& A) { A.SetSingleMsgQueue(true); },
                   {"Message queue One Per Listener \u2192 Single Msg Queue"}},
        ChangeCase{"ListenerPort",
                   [](TSyslogServerConfig& A) { A.Listeners().Item(1).SetTCPPort(1601); },
                   {"Listener 2 (0.0.0.0): TCP port 601 \u2192 1601"}},
        ChangeCase{"ListenerInterfaceAndPort",
                   [](TSyslogServerConfig& A) {
                       A.Listeners().Item(2).SetNIC("10.0.0.2");
                       A.Listeners().Item(2).SetUDPPort(2514);
                   },
                   {"Listener 3 (10.0.0.1): interface 10.0.0.1 \u2192 10.0.0.2",
                    "Listener 3 (10.0.0.1): UDP port 1514 \u2192 2514"}},
        ChangeCase{"ListenerAdded",
                   [](TSyslogServerConfig& A) { A.Listeners().Add(Listener("::", 514, 514, 5140)); },
                   {"Listener 4 (::) added: UDP port 514, TCP port 514, TLS port 5140"}},
        // The records after a deleted one are the same records, not edits.
        ChangeCase{"ListenerDeleted",
                   [](TSyslogServerConfig& A) { A.Listeners().Delete(0); },
                   {"Listener 1 (127.0.0.1) deleted"}},
        ChangeCase{"ListenerInsertedInTheMiddle",
                   [](TSyslogServerConfig& A) {
                       // Inserting at 1 moves the old second and third listeners down, yet only
                       // the new one is reported: the expectation requires records to be matched,
                       // not compared by position.
                       A.Listeners().Insert(1, Listener("192.168.0.1", 514, 514, 5140));
                   },
                   {"Listener 2 (192.168.0.1) added: UDP port 514, TCP port 514, TLS port 5140"}},
        ChangeCase{"ListenerDeletedAndAnotherEdited",
                   [](TSyslogServerConfig& A) {
                       A.Listeners().Delete(0);
                       // After Delete(0) the old third listener sits at Item(1), and its line
                       // names it by its new place, Listener 2.
                       A.Listeners().Item(1).SetTLSPort(6515);
                   },
                   {"Listener 1 (127.0.0.1) deleted",
                    "Listener 2 (10.0.0.1): TLS port 1515 \u2192 6515"}},
        ChangeCase{"SinkDeleted",
                   [](TSyslogServerConfig& A) { A.Sinks().Delete(0); },
                   {"Sink 'Archive' deleted"}},
        ChangeCase{"SinkAdded",
                   [](TSyslogServerConfig& A) { A.Sinks().Add(FileSink("Local", "/var/log/k")); },
                   {"Sink 'Local' added: type File, folder /var/log/k, file size (KB) 1024, "
                    "retention (days) 7"}},
        ChangeCase{"SinkEdited",
                   [](TSyslogServerConfig& A) {
                       // Sinks() hands out the base type, and the cast holds because the first
                       // sink of kFile is a file sink ("fs"). Both lines name the sink by its name
                       // on disk, Archive.
                       auto& sink = static_cast<TFileSinkConfig&>(A.Sinks().Item(0));
                       sink.SetName("Old logs");
                       sink.SetRetentionDays(30);
                   },
                   {"Sink 'Archive': name Archive \u2192 Old logs",
                    "Sink 'Archive': retention (days) 7 \u2192 30"}},
        // A sink of another kind in the place of one is not an edit of it.
        ChangeCase{"SinkReplacedByAnotherKind",
                   [](TSyslogServerConfig& A) {
                       // A file sink of the same name replaces the Elasticsearch sink at index 1,
                       // and the review shows it as a deletion plus an addition.
                       A.Sinks().SetItem(1, FileSink("Search", "/srv/search"));
                   },
                   {"Sink 'Search' deleted",
                    "Sink 'Search' added: type File, folder /srv/search, file size (KB) 1024, "
                    "retention (days) 7"}}),
    [](const testing::TestParamInfo<ChangeCase>& AInfo) { return AInfo.param.Name; });

// The disk file holds values that the reading rules change (a log level given as a string, a UDP
// port above 65535), keys the editor does not know, and one listener too many.
TEST(ReviewLines, ListWhatTheFileRulesChangeAndTheKeysDropped) {
    const std::unique_ptr<TSyslogServerConfig> onDisk = Read(R"({
  "logLevel": "5",
  "queueManagerThreads": 1,
  "bindTimeout": 30,
  "listeners": [
    {"nic": "0.0.0.0", "udpPort": 70000, "tcpPort": 514, "tlsPort": 5140, "backlog": 5},
    {"nic": "0.0.0.0", "udpPort": 1514, "tcpPort": 1514, "tlsPort": 1515}
  ],
  "sinks": []
})");
    const std::unique_ptr<TSyslogServerConfig> toSave = Read(kFile);
    // Log level and thread count are set to what the disk file reads as, so they give no change
    // lines of their own.
    toSave->SetLogLevel(5);
    toSave->SetQueueManagerThreads(1);
    toSave->Listeners().Clear();
    // 4464 is 70000 − 65536, what a 16-bit port keeps of 70000. With it, this listener differs
    // from the disk one only by what the reading rule did.
    toSave->Listeners().Add(Listener("0.0.0.0", 4464, 514, 5140));
    toSave->Sinks().Clear();

    // The expected order is record deletions first, then the values that the rules change, then
    // the dropped keys.
    EXPECT_THAT(DescribeChanges(onDisk.get(), *toSave),
                ElementsAreArray(std::vector<std::string>{
                    "Listener 2 (0.0.0.0) deleted",
                    "Log level \"5\" in the file is written as 5",
                    "Listener 1 (0.0.0.0): UDP port 70000 in the file is written as 4464",
                    "Key 'bindTimeout' is not known to this editor: dropped",
                    "Key 'listeners[0].backlog' is not known to this editor: dropped",
                }));
}

// Each of the 60 listeners has a port that the rules change, and both readings are the same, so
// only those rule lines appear: 50 of them and one summary for the other 10.
TEST(ReviewLines, OfTheRulesStopAfterFiftyAndSayHowManyMore) {
    std::string file = R"({"logLevel": 4, "queueManagerThreads": 1, "singleMsgQueue": false, "listeners": [)";
    for (int i = 0; i < 60; ++i)
        file += std::string(i > 0 ? "," : "") + R"({"nic": "0.0.0.0", "udpPort": 70000, "tcpPort": 514, "tlsPort": 0})";
    file += R"(], "sinks": []})";
    const std::unique_ptr<TSyslogServerConfig> onDisk = Read(file);
    const std::unique_ptr<TSyslogServerConfig> toSave = Read(file);

    const std::vector<std::string> lines = DescribeChanges(onDisk.get(), *toSave);
    // 50 listed lines plus the summary line.
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines.front(), "Listener 1 (0.0.0.0): UDP port 70000 in the file is written as 4464");
    EXPECT_EQ(lines.back(), "and 10 more values that the file's rules change");
}

// With no document on disk the review opens with one line of the settings, then one added line for
// every record that is left.
TEST(ReviewLines, OfANewFileListTheSettingsAndEveryRecord) {
    const std::unique_ptr<TSyslogServerConfig> toSave = Read(kFile);
    // Deleting index 2 before index 1 keeps each index pointing at the intended listener, which
    // leaves only the first.
    toSave->Listeners().Delete(2);
    toSave->Listeners().Delete(1);
    toSave->Sinks().Delete(1);
    EXPECT_THAT(DescribeChanges(nullptr, *toSave),
                ElementsAreArray(std::vector<std::string>{
                    "New file: Log level Info, Queue manager threads 2, Message queue One Per "
                    "Listener",
                    "Listener 1 (127.0.0.1) added: UDP port 514, TCP port 514, TLS port 5140",
                    "Sink 'Archive' added: type File, folder /srv/archive, file size (KB) 1024, "
                    "retention (days) 7",
                }));
}

} // namespace
