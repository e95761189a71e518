/*
 * Tests the configuration checks by building listeners and sinks in memory, running them against a
 * made-up machine state, and comparing the findings with expected tables. Most comparisons go
 * through Brief, which reduces each finding to "index field W|N" while keeping the order of the
 * findings, so each table also fixes the order. Other tests pin down the exact texts, the way
 * clashes name the other records, and the file line of values that were read as something else.
 * The last tests load real files from a temporary folder, so those paths go through Load before
 * any check runs.
 */
#include "config/ConfigFindings.h"

#include "config/ListenerPortIndex.h"
#include "config/ServerConfig.h"
#include "platform/Utf8Path.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <system_error>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// A machine with two addresses of its own, SSH listening on every IPv4 address and a resolver
// bound to loopback.
TMachineState Machine() {
    // Every listener test builds its machine state here, so a change to these values shifts the
    // expected findings of every table below.
    TMachineState machine;
    machine.InterfaceAddresses =
        std::vector<TIPAddress>{TIPAddress::IPv4(10, 0, 0, 9), *ParseIPAddress("2001:db8::9")};
    machine.HeldPorts = std::vector<THeldPort>{
        {TTransport::TCP, TIPAddress::IPv4(0, 0, 0, 0), 22},
        {TTransport::UDP, TIPAddress::IPv4(127, 0, 0, 53), 5353},
        {TTransport::TCP, *ParseIPAddress("::"), 8443},
    };
    // Ports below this value give a notice (N), not a warning. The tables put the boundary exactly
    // here: 1023 gives a notice and 1024 gives none.
    machine.FirstUnprivilegedPort = 1024;
    return machine;
}

// Returns the listener as a unique_ptr because the lists' Add and SetItem take it that way, and
// CheckListener is handed the object it points to.
std::unique_ptr<TListenerConfig> Listener(const std::string& ANIC, uint16_t AUDP, uint16_t ATCP,
                                          uint16_t ATLS) {
    auto listener = std::make_unique<TListenerConfig>();
    listener->SetNIC(ANIC);
    listener->SetUDPPort(AUDP);
    listener->SetTCPPort(ATCP);
    listener->SetTLSPort(ATLS);
    return listener;
}

std::unique_ptr<TFileSinkConfig> FileSink(const std::string& AName, const std::string& AFolder) {
    auto sink = std::make_unique<TFileSinkConfig>();
    sink->SetName(AName);
    sink->SetDirectory(AFolder);
    return sink;
}

// "index field W|N" per finding, for comparing with a table.
std::vector<std::string> Brief(const TConfigFindings& AFindings) {
    // Keeps the findings in their order, so ElementsAreArray checks the order as well. For
    // example, a warning on field nic of record 0 becomes "0 nic W". Any severity other than
    // Warning is written as N.
    std::vector<std::string> brief;
    for (const TConfigFinding& finding : AFindings)
        brief.push_back(std::to_string(finding.Index) + " " + finding.Field + " " +
                        (finding.Severity == TFindingSeverity::Warning ? "W" : "N"));
    return brief;
}

TEST(ConfigFindingsTest, ListenerByItself) {
    struct TCase {
        const char* NIC;
        uint16_t UDP, TCP, TLS;
        std::vector<std::string> Expected;
    };
    const TCase cases[] = {
        {"10.0.0.9", 1514, 1514, 6514, {}},
        {"0.0.0.0", 1514, 1514, 6514, {}},
        {"::", 1514, 1514, 6514, {}},
        {"::ffff:0.0.0.0", 1514, 1514, 6514, {}}, // 0.0.0.0, written as IPv6
        {"127.0.0.1", 1514, 1514, 6514, {}},
        {"::1", 1514, 1514, 6514, {}},
        {"2001:db8::9", 1514, 1514, 6514, {}},
        {"", 1514, 1514, 6514, {"0 nic W"}},
        {"my-host", 1514, 1514, 6514, {"0 nic W"}},
        {"10.0.0.10", 1514, 1514, 6514, {"0 nic W"}}, // not on this machine
        {"2001:db8::10", 1514, 1514, 6514, {"0 nic W"}},
        {"10.0.0.9", 514, 1514, 6514, {"0 udpPort N"}}, // privileged
        {"10.0.0.9", 1514, 514, 1023, {"0 tcpPort N", "0 tlsPort N"}},
        {"10.0.0.9", 1514, 1024, 6514, {}},
        {"10.0.0.9", 0, 0, 0, {}}, // 0: not listening on that protocol
        {"10.0.0.9", 1514, 6514, 6514, {"0 tlsPort W"}},
        {"10.0.0.9", 1514, 22, 6514, {"0 tcpPort N", "0 tcpPort W"}}, // held by SSH on 0.0.0.0
        {"10.0.0.9", 22, 1514, 6514, {"0 udpPort N"}},                // SSH holds TCP only
        {"127.0.0.53", 5353, 1514, 6514, {"0 udpPort W"}},
        {"0.0.0.0", 5353, 1514, 6514, {"0 udpPort W"}}, // every address covers loopback's
        {"127.0.0.1", 5353, 1514, 6514, {}},
        {"2001:db8::9", 1514, 1514, 8443, {"0 tlsPort W"}}, // held on ::
        {"10.0.0.9", 1514, 1514, 8443, {}},                 // :: does not cover IPv4
        {"my-host", 1514, 22, 6514, {"0 nic W", "0 tcpPort N"}},
    };
    const TMachineState machine = Machine();
    for (const TCase& c : cases) {
        const auto listener = Listener(c.NIC, c.UDP, c.TCP, c.TLS);
        // The NIC and ports are streamed with the failure so that the failing row can be found in
        // the table.
        EXPECT_THAT(Brief(CheckListener(*listener, 0, machine)), ElementsAreArray(c.Expected))
            << c.NIC << " " << c.UDP << "/" << c.TCP << "/" << c.TLS;
    }
}

// The lambda passes index 3, so the tests can see that the index given to CheckListener is carried
// into every finding.
TEST(ConfigFindingsTest, ListenerTextsNameTheValue) {
    const TMachineState machine = Machine();
    const auto texts = [&machine](const std::string& ANIC, uint16_t ATCP) {
        return CheckListener(*Listener(ANIC, 1514, ATCP, 6514), 3, machine);
    };
    EXPECT_THAT(texts("10.0.0.10", 1514).at(0).Text,
                HasSubstr("10.0.0.10 is not the address of any interface of this machine"));
    EXPECT_THAT(texts("my host", 1514).at(0).Text,
                HasSubstr("\"my host\" is not an IPv4 or IPv6 address"));
    EXPECT_THAT(texts("10.0.0.9", 80).at(0).Text,
                HasSubstr("TCP port 80 is below 1024: the collector needs the privilege"));
    EXPECT_THAT(texts("0.0.0.0", 22).at(1).Text,
                HasSubstr("TCP port 22 on 0.0.0.0 is held by a program on this machine"));
    EXPECT_EQ(texts("10.0.0.10", 1514).at(0).Index, 3);
    EXPECT_EQ(texts("10.0.0.10", 1514).at(0).Subject, TFindingSubject::Listener);
}

TEST(ConfigFindingsTest, WhatTheMachineDoesNotTellIsNotReported) {
    TMachineState unknown; // no addresses, no ports, no privileged ports
    const auto listener = Listener("10.0.0.10", 514, 22, 6514);
    EXPECT_THAT(CheckListener(*listener, 0, unknown), IsEmpty());
}

TEST(ConfigFindingsTest, PortsUsedTwiceOnOverlappingAddresses) {
    struct TCase {
        std::vector<std::tuple<const char*, uint16_t, uint16_t, uint16_t>> Listeners;
        std::vector<std::string> Expected;
    };
    const TCase cases[] = {
        {{{"10.0.0.9", 1514, 1514, 6514}, {"127.0.0.1", 1514, 1514, 6514}}, {}},
        {{{"0.0.0.0", 1514, 2514, 6514}, {"10.0.0.9", 1514, 3514, 7514}},
         {"0 udpPort W", "1 udpPort W"}},
        {{{"10.0.0.9", 1514, 2514, 6514}, {"10.0.0.9", 3514, 2514, 7514}},
         {"0 tcpPort W", "1 tcpPort W"}},
        // TLS is TCP too.
        {{{"10.0.0.9", 1514, 2514, 6514}, {"10.0.0.9", 3514, 6514, 7514}},
         {"0 tlsPort W", "1 tcpPort W"}},
        // UDP and TCP on one port do not clash.
        {{{"10.0.0.9", 1514, 2514, 6514}, {"10.0.0.9", 2514, 1514, 7514}}, {}},
        // Different families do not overlap, not even with the unspecified address.
        {{{"::", 1514, 2514, 6514}, {"10.0.0.9", 1514, 2514, 6514}}, {}},
        {{{"::", 1514, 2514, 6514}, {"2001:db8::9", 1514, 3514, 7514}},
         {"0 udpPort W", "1 udpPort W"}},
        // An invalid address is reported once, never as a clash.
        {{{"nowhere", 1514, 2514, 6514}, {"10.0.0.9", 1514, 2514, 6514}}, {"0 nic W"}},
        // Three on one port: a clash on each.
        {{{"0.0.0.0", 1514, 0, 0}, {"10.0.0.9", 1514, 0, 0}, {"127.0.0.1", 1514, 0, 0}},
         {"0 udpPort W", "1 udpPort W", "2 udpPort W"}},
        {{}, {}},
    };
    const TMachineState machine = Machine();
    for (const TCase& c : cases) {
        // A new list for each case, so the records of one case never reach the next.
        TListenerConfigList list;
        for (const auto& [nic, udp, tcp, tls] : c.Listeners)
            list.Add(Listener(nic, udp, tcp, tls));
        // Only the first listener's NIC is streamed. The empty case, which has no listeners,
        // prints nothing.
        EXPECT_THAT(Brief(CheckListeners(list, machine)), ElementsAreArray(c.Expected))
            << "first: " << (c.Listeners.empty() ? "" : std::get<0>(c.Listeners[0]));
    }
}

// The texts number listeners from 1, so record index 1 is "listener 2". When a TLS port meets the
// other record's TCP port, the text names the other side's field in parentheses, as in "(its TCP
// port)".
TEST(ConfigFindingsTest, AClashNamesTheOtherListener) {
    TListenerConfigList list;
    list.Add(Listener("0.0.0.0", 1514, 2514, 6514));
    list.Add(Listener("10.0.0.9", 1514, 6514, 7514));
    const TConfigFindings findings = CheckListeners(list, Machine());
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[0].Text, "UDP port 1514 is also bound by listener 2 on 10.0.0.9");
    EXPECT_EQ(findings[1].Text,
              "TLS port 6514 is also bound by listener 2 on 10.0.0.9 (its TCP port)");
    EXPECT_EQ(findings[2].Text, "UDP port 1514 is also bound by listener 1 on 0.0.0.0");
    EXPECT_EQ(findings[3].Text,
              "TCP port 6514 is also bound by listener 1 on 0.0.0.0 (its TLS port)");
}

TEST(ConfigFindingsTest, EachClashNamesEveryOverlappingListener) {
    TListenerConfigList list;
    list.Add(Listener("10.0.0.9", 1514, 0, 0));
    list.Add(Listener("10.0.0.8", 1514, 0, 0));
    list.Add(Listener("0.0.0.0", 1514, 0, 0));
    list.Add(Listener("10.0.0.8", 1514, 0, 0));
    list.Add(Listener("0.0.0.0", 2514, 1514, 1514));
    const TConfigFindings findings = CheckListeners(list, Machine());
    std::vector<std::string> texts;
    for (const TConfigFinding& finding : findings)
        if (finding.Field == "udpPort")
            texts.push_back(std::to_string(finding.Index + 1) + ": " + finding.Text);
    EXPECT_THAT(
        texts,
        ElementsAre("1: UDP port 1514 is also bound by listener 3 on 0.0.0.0",
                    "2: UDP port 1514 is also bound by listeners 3 on 0.0.0.0 and 4 on 10.0.0.8",
                    "3: UDP port 1514 is also bound by listeners 1 on 10.0.0.9, 2 on 10.0.0.8 and "
                    "4 on 10.0.0.8",
                    "4: UDP port 1514 is also bound by listeners 2 on 10.0.0.8 and 3 on 0.0.0.0"));
}

// Past the first few, the others are counted: the names stay short on a list of any length.
TEST(ConfigFindingsTest, AClashWithManyNamesTheFirstAndCountsTheRest) {
    TListenerConfigList list;
    for (int i = 0; i < 9; ++i)
        list.Add(Listener(i % 2 == 0 ? "0.0.0.0" : "10.0.0." + std::to_string(i), 1514, 0, 0));
    // The empty machine state leaves only the clashes, exactly one per listener, which gives nine
    // findings.
    const TConfigFindings findings = CheckListeners(list, TMachineState()); // clashes only
    ASSERT_EQ(findings.size(), 9u);
    EXPECT_EQ(findings[0].Text, "UDP port 1514 is also bound by listeners 2 on 10.0.0.1, 3 on "
                                "0.0.0.0, 4 on 10.0.0.3, 5 on 0.0.0.0, 6 on 10.0.0.5 and 3 more");
    // 10.0.0.1 overlaps the unspecified address only.
    EXPECT_EQ(findings[1].Text, "UDP port 1514 is also bound by listeners 1 on 0.0.0.0, 3 on "
                                "0.0.0.0, 5 on 0.0.0.0, 7 on 0.0.0.0 and 9 on 0.0.0.0");
    ASSERT_TRUE(findings[0].Others.has_value());
    // Count covers every other listener, named or not: the default text names 5, and 5 + 3 = 8.
    EXPECT_EQ(findings[0].Others->Count, 8u);
    // A shorter line names fewer.
    EXPECT_EQ(OthersText(*findings[0].Others, 2),
              "UDP port 1514 is also bound by listeners 2 on 10.0.0.1, 3 on 0.0.0.0 and 6 more");
    EXPECT_EQ(OthersText(*findings[0].Others, 1),
              "UDP port 1514 is also bound by listeners 2 on 10.0.0.1 and 7 more");
}

// What an editor shows for the values being typed is what the whole list's check would report
// for them in the record's place, for an edited record and for a new one.
TEST(ConfigFindingsTest, OneListenerAmongTheOthersIsCheckedAsInTheList) {
    // Record 2's "nowhere" is not an address, and record 3's UDP 80 is privileged. This gives the
    // cases below an invalid neighbour and a notice to reproduce.
    TListenerConfigList list;
    list.Add(Listener("0.0.0.0", 1514, 2514, 6514));
    list.Add(Listener("10.0.0.9", 1514, 6514, 7514));
    list.Add(Listener("nowhere", 1514, 2514, 6514));
    list.Add(Listener("10.0.0.9", 80, 2514, 0));
    const TMachineState machine = Machine();
    struct TCase {
        int32_t Index; // -1: added at the end
        std::tuple<const char*, uint16_t, uint16_t, uint16_t> Values;
    };
    const TCase cases[] = {
        {1, {"10.0.0.9", 1514, 6514, 7514}}, {1, {"10.0.0.9", 3514, 2514, 5514}},
        {0, {"::", 1514, 8443, 6514}},       {-1, {"0.0.0.0", 80, 2514, 2514}},
        {-1, {"nowhere", 1514, 0, 0}},       {3, {"0.0.0.0", 1514, 22, 7514}},
    };
    for (const TCase& c : cases) {
        const auto& [nic, udp, tcp, tls] = c.Values;
        // The expected findings come from checking a copy of the list with the record replaced or
        // appended. The check under test is given only the unchanged list, plus c.Index, which
        // stays −1 for a new record.
        TListenerConfigList changed(list);
        // A new record takes the place after the last one, which is Count(), or 4 here, in both
        // the copied list and the reported index.
        const int32_t index = c.Index >= 0 ? c.Index : list.Count();
        if (c.Index >= 0)
            changed.SetItem(index, Listener(nic, udp, tcp, tls));
        else
            changed.Add(Listener(nic, udp, tcp, tls));
        TConfigFindings expected;
        for (const TConfigFinding& finding : CheckListeners(changed, machine))
            if (finding.Index == index)
                expected.push_back(finding);
        // Every case was chosen to give at least one finding, so the comparison can never pass on
        // two empty results.
        EXPECT_FALSE(expected.empty()) << index << " " << nic;
        EXPECT_EQ(CheckListenerAmong(*Listener(nic, udp, tcp, tls), index,
                                     TListenerPortIndex(list, c.Index), machine),
                  expected)
            << index << " " << nic;
    }
}

TEST(ConfigFindingsTest, FileSinkFolders) {
    const TempDir dir;
    // The folder is taken as UTF-8 text, the form in which the sink holds it, so the non-ASCII
    // case below tests the conversion back to a system path.
    const std::string folder = PathToUtf8(dir.Path());
    WriteFileBytes(dir.Path() / "file", "x");
    // A name outside ASCII, which Windows would look up as another name if the UTF-8 text were
    // read in the ANSI code page.
    std::filesystem::create_directory(dir.Path() / u8"Grüße");
    struct TCase {
        std::string Folder;
        std::vector<std::string> Expected;
        const char* Text;
    };
    const TCase cases[] = {
        {folder, {}, ""},
        {folder + "/", {}, ""},
        {folder + "/Grüße", {}, ""},
        {folder + "/Grüße/missing", {"0 directory W"}, "/Grüße/missing does not exist"},
        {"", {"0 directory W"}, "No folder is given"},
        {"logs", {"0 directory W"}, "\"logs\" is a relative path"},
        {"./logs", {"0 directory W"}, "relative path"},
        {folder + "/missing", {"0 directory W"}, "/missing does not exist"},
        {folder + "/file", {"0 directory W"}, "/file is not a folder"},
        {folder + "/file/below", {"0 directory W"}, "does not exist"},
        // The system would read the path up to the NUL only, and find the folder there.
        {folder + std::string("\0/x", 3), {"0 directory W"}, "holds a NUL character"},
        {folder + std::string("/\0", 2), {"0 directory W"}, "holds a NUL character"},
    };
    for (const TCase& c : cases) {
        const auto sink = FileSink("files", c.Folder);
        // Only the first finding's text is checked. Each failing case here is expected to give
        // exactly one finding.
        const TConfigFindings findings = CheckSink(*sink, 0);
        EXPECT_THAT(Brief(findings), ElementsAreArray(c.Expected)) << c.Folder;
        if (!findings.empty()) {
            EXPECT_THAT(findings[0].Text, HasSubstr(c.Text)) << c.Folder;
        }
    }
}

TEST(ConfigFindingsTest, FileSinksSharingAFolder) {
    const TempDir dir;
    const std::string folder = PathToUtf8(dir.Path());
    std::filesystem::create_directory(dir.Path() / "a");
    // Windows lets only privileged users make links (and mingw's library makes none): there the
    // case of the link is left out.
    std::error_code linkError;
    // The error_code overload is used so that a failed link does not throw. Only off Windows is a
    // failure fatal.
    std::filesystem::create_directory_symlink(dir.Path() / "a", dir.Path() / "link", linkError);
#ifndef _WIN32
    ASSERT_FALSE(linkError) << linkError.message();
#endif
    struct TCase {
        std::vector<std::string> Folders;
        std::vector<std::string> Expected;
    };
    std::vector<TCase> cases = {
        {{folder + "/a", folder}, {}},
        {{folder + "/a", folder + "/a"}, {"0 directory W", "1 directory W"}},
        {{folder + "/a", folder + "/./a/"}, {"0 directory W", "1 directory W"}},
        {{folder + "/a", folder + "/link"}, {"0 directory W", "1 directory W"}},
        // Missing folders are compared by their text.
        {{folder + "/x", folder + "/x/"},
         {"0 directory W", "0 directory W", "1 directory W", "1 directory W"}},
        // Relative paths are reported as such, never as shared.
        {{"logs", "logs"}, {"0 directory W", "1 directory W"}},
        // A path with a NUL is no other name of the folder before it.
        {{folder + "/a", folder + "/a" + std::string("\0/x", 3)}, {"1 directory W"}},
    };
    // When no link could be made, the case that needs it is dropped, so the remaining tables still
    // run.
    if (linkError)
        std::erase_if(cases, [&](const TCase& c) { return c.Folders[1] == folder + "/link"; });
    for (const TCase& c : cases) {
        TSinkConfigList sinks;
        for (const std::string& path : c.Folders)
            sinks.Add(FileSink("files", path));
        EXPECT_THAT(Brief(CheckSinks(sinks)), ElementsAreArray(c.Expected)) << c.Folders[1];
    }

    // The Elasticsearch sink in the middle has no folder, but it keeps its place: the third sink
    // is "sink 3". A sink with an empty name is named by its number only, and a named one has its
    // name added in quotes.
    TSinkConfigList sinks;
    sinks.Add(FileSink("first", folder + "/a"));
    sinks.Add(std::make_unique<TElasticSearchSinkConfig>());
    sinks.Add(FileSink("", folder + "/a"));
    const TConfigFindings findings = CheckSinks(sinks);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].Text, "The folder " + folder + "/a is also used by sink 3");
    EXPECT_EQ(findings[1].Index, 2);
    EXPECT_EQ(findings[1].Text, "The folder " + folder + "/a is also used by sink 1 (\"first\")");
}

// Valid servers include a bare host, a name with a trailing dot, a port, an http or https scheme
// in any case, a path, and a bracketed IPv6 address. Invalid ones include a port of 0, a port
// above 65535, a port that is not a number, IPv4 in brackets, and an unclosed bracket.
TEST(ConfigFindingsTest, ElasticsearchServers) {
    struct TCase {
        const char* Server;
        bool Valid;
    };
    const TCase cases[] = {
        {"127.0.0.1", true},
        {"search", true},
        {"search.example.org", true},
        {"search.example.org.", true},
        {"search-1.example.org:9200", true},
        {"http://search:9200", true},
        {"HTTPS://search", true},
        {"https://search:9200/logs", true},
        {"[2001:db8::1]:9200", true},
        {"http://[::1]", true},
        {"", false},
        {" ", false},
        {"search server", false},
        {"search_1", false},
        {"-search", false},
        {"search-", false},
        {"search..org", false},
        {"search:", false},
        {"search:0", false},
        {"search:65536", false},
        {"search:92a0", false},
        {"10.0.0.256", false},
        {"1.2.3", false},
        {"ftp://search", false},
        {"[10.0.0.1]:9200", false},
        {"[::1", false},
        {"2001:db8::1", false}, // without brackets the port cannot be told apart
    };
    for (const TCase& c : cases) {
        auto sink = std::make_unique<TElasticSearchSinkConfig>();
        sink->SetServer(c.Server);
        // Index 1 is passed in, so every expected warning reads "1 server W".
        EXPECT_THAT(Brief(CheckSink(*sink, 1)),
                    ElementsAreArray(c.Valid ? std::vector<std::string>{}
                                             : std::vector<std::string>{"1 server W"}))
            << '"' << c.Server << '"';
    }
    auto empty = std::make_unique<TElasticSearchSinkConfig>();
    empty->SetServer("");
    EXPECT_EQ(CheckSink(*empty, 0).at(0).Text, "No server is given");
}

// Document findings carry index −1. The three checks are independent, and for 0, 0, 0 they come in
// the order threads, listeners, sinks. A negative thread count warns just as 0 does.
TEST(ConfigFindingsTest, DocumentSettings) {
    struct TCase {
        int32_t Threads, Listeners, Sinks;
        std::vector<std::string> Expected;
    };
    const TCase cases[] = {
        {1, 1, 1, {}},
        {8, 3, 2, {}},
        {0, 1, 1, {"-1 queueManagerThreads W"}},
        {-4, 1, 1, {"-1 queueManagerThreads W"}},
        {1, 0, 1, {"-1 listeners W"}},
        {1, 1, 0, {"-1 sinks W"}},
        {0, 0, 0, {"-1 queueManagerThreads W", "-1 listeners W", "-1 sinks W"}},
    };
    for (const TCase& c : cases)
        EXPECT_THAT(Brief(CheckDocumentSettings(c.Threads, c.Listeners, c.Sinks)),
                    ElementsAreArray(c.Expected))
            << c.Threads << " " << c.Listeners << " " << c.Sinks;
    EXPECT_EQ(CheckDocumentSettings(0, 1, 1).at(0).Text,
              "The queue-manager thread count is 0: the collector needs at least one thread");
}

// CheckConfig puts document findings first, then listeners, then sinks. Listener 0 gives nothing,
// since its UDP and TCP 1514 do not clash. Listener 1's invalid address is reported once, not as a
// clash, and the relative "logs" warns on sink 0.
TEST(ConfigFindingsTest, TheWholeDocumentInOrder) {
    const TempDir dir;
    TSyslogServerConfig config(dir.File("svcConfig.json"));
    config.SetQueueManagerThreads(0);
    config.Listeners().Add(Listener("10.0.0.9", 1514, 1514, 6514));
    config.Listeners().Add(Listener("nowhere", 1514, 1514, 6514));
    config.Sinks().Add(FileSink("files", "logs"));
    EXPECT_THAT(Brief(CheckConfig(config, Machine())),
                ElementsAre("-1 queueManagerThreads W", "1 nic W", "0 directory W"));
    EXPECT_EQ(CheckConfig(config, Machine())[2].Subject, TFindingSubject::Sink);
}

// Values the file's rules read as others are warnings on their record, or on the document, with
// the line they were read from; values read as written are not.
TEST(ConfigFindingsTest, ValuesReadAsOthersAreReportedWithTheirLine) {
    // Values read as something else are kept as a table. Port values wrap within 16 bits: 65536 is
    // read as 0, −1 as 65535, and 70000 as 70000 − 65536 = 4464.
    struct Case {
        const char* Key;
        bool InListener; // else a setting
        const char* FileText;
        const char* ReadText; // nullptr: read as written
    };
    const Case cases[] = {
        {"udpPort", true, "65536", "0"},
        {"udpPort", true, "-1", "65535"},
        {"tcpPort", true, "70000", "4464"},
        {"udpPort", true, "1E+2", "514"},
        {"udpPort", true, "514.0", "514"},
        {"udpPort", true, "\"514\"", "514"},
        {"udpPort", true, "514", nullptr},
        {"nic", true, "\"\\u0031.2.3.4\"", nullptr},
        {"logLevel", false, "2147483648", "4"},
        {"logLevel", false, "\"2\"", "2"},
        {"logLevel", false, "5", nullptr},
        {"queueManagerThreads", false, "1.5", "1"},
        {"singleMsgQueue", false, "\"no\"", "true"},
        {"singleMsgQueue", false, "false", nullptr},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.File("svcConfig.json");
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            if (c.InListener)
                file << "{\"listeners\": [\n  {\"nic\": \"10.0.0.9\",\n   \"" << c.Key
                     << "\": " << c.FileText << "}],\n \"sinks\": []}";
            else
                file << "{\"listeners\": [],\n \"sinks\": [],\n \"" << c.Key
                     << "\": " << c.FileText << "}";
        }
        TSyslogServerConfig config(path);
        config.Load();
        TConfigFindings changed;
        // CheckConfig also reports other things, such as the empty sinks list, so only the "read
        // as" warnings are kept.
        for (const TConfigFinding& finding : CheckConfig(config, Machine()))
            if (finding.Text.find(" in the file, read as ") != std::string::npos)
                changed.push_back(finding);
        SCOPED_TRACE(std::string(c.Key) + " " + c.FileText);
        if (c.ReadText == nullptr) {
            EXPECT_THAT(changed, IsEmpty());
            continue;
        }
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0].Subject,
                  c.InListener ? TFindingSubject::Listener : TFindingSubject::Document);
        EXPECT_EQ(changed[0].Field, c.Key);
        EXPECT_EQ(changed[0].Severity, TFindingSeverity::Warning);
        EXPECT_EQ(changed[0].Text, std::string(c.Key) + " is " + c.FileText +
                                       " in the file, read as " + c.ReadText + ": Save writes " +
                                       c.ReadText);
        EXPECT_EQ(changed[0].Line, c.InListener ? 2u : 3u);
    }
}

// A value the user changed since is the user's: no longer reported.
TEST(ConfigFindingsTest, ValueReadAsAnotherIsNotReportedOnceChanged) {
    const TempDir dir;
    const std::string path = dir.File("svcConfig.json");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // Load reads it.
    std::ofstream(path) << R"({"logLevel": 99999999999, "listeners": [{"nic": "10.0.0.9", "udpPort": 65536}]})";
    TSyslogServerConfig config(path);
    config.Load();
    // Given 4, the check still reports the logLevel read from 99999999999. Given 3, as after an
    // edit, it reports nothing. The warning holds only while the value passed in is the one that
    // was read.
    EXPECT_EQ(CheckSettingValues(config, 4, 1, false).size(), 1u);
    EXPECT_THAT(CheckSettingValues(config, 3, 1, false), IsEmpty());
    // A copy, so changing the UDP port leaves the loaded document as it was.
    TListenerConfigList copies(config.Listeners());
    const auto udpFindings = [&copies] {
        TConfigFindings found;
        for (const TConfigFinding& finding : CheckListeners(copies, Machine()))
            if (finding.Field == "udpPort")
                found.push_back(finding);
        return found;
    };
    EXPECT_EQ(udpFindings().size(), 1u);
    // Once the 65536 that was read as 0 is replaced by 1514, its warning is gone.
    copies.ListenerConfig(0).SetUDPPort(1514);
    EXPECT_THAT(udpFindings(), IsEmpty());
}

// A level outside None to Debug is kept and named.
TEST(ConfigFindingsTest, LogLevelOutsideTheListIsAWarning) {
    const TempDir dir;
    // No file is loaded here: the check is given the level directly, so the path need not exist.
    TSyslogServerConfig config(dir.File("svcConfig.json"));
    // 0 and 5 are the ends of the accepted range, and they give nothing. −1, 6 and 9 each give one
    // warning on logLevel.
    for (const int32_t level : {0, 5})
        EXPECT_THAT(CheckSettingValues(config, level, 1, false), IsEmpty()) << level;
    for (const int32_t level : {-1, 6, 9}) {
        const TConfigFindings findings = CheckSettingValues(config, level, 1, false);
        ASSERT_EQ(findings.size(), 1u) << level;
        EXPECT_EQ(findings[0].Field, "logLevel");
        EXPECT_THAT(findings[0].Text, HasSubstr("log level " + std::to_string(level) + " is none"));
    }
}

} // namespace
