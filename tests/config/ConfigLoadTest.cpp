// Loading the file record by record: the document ends as the tree-based FromJSONObject leaves
// it, and the load reports where it stopped, where each record began and which keys it did not
// read.

#include "config/ConfigWriter.h"
#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "platform/JsonReader.h"
#include "platform/JsonValue.h"
#include "platform/JsonWriter.h"
#include "platform/TextEncoding.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

void LoadText(TSyslogServerConfig& ADocument, const std::string& AText) {
    std::istringstream stream(AText);
    ADocument.LoadFromStream(stream);
}

// A document whose every value differs from the defaults, so that "kept" shows.
void FillStart(TSyslogServerConfig& ADocument) {
    ADocument.SetLogLevel(2);
    ADocument.SetQueueManagerThreads(8);
    ADocument.SetSingleMsgQueue(true);
    auto listener = std::make_unique<TListenerConfig>();
    listener->SetNIC("start");
    ADocument.Listeners().Add(std::move(listener));
    auto sink = std::make_unique<TFileSinkConfig>();
    sink->SetName("start");
    ADocument.Sinks().Add(std::move(sink));
}

std::string State(const TSyslogServerConfig& ADocument) {
    return JsonCompactText(*ADocument.ToJSONObject());
}

// The outcome of a load: the error's text ("" for none) and the document's state after it.
struct Outcome {
    std::string Error;
    std::string State;
};

template <typename Load> Outcome LoadOutcome(Load ALoad) {
    TSyslogServerConfig document("unused");
    FillStart(document);
    std::string error;
    try {
        ALoad(document);
    } catch (const std::exception& raised) {
        error = raised.what();
    }
    return {error, State(document)};
}

class SameAsTreeReading : public testing::TestWithParam<std::string> {};

// Whatever the text, valid or not, the streaming load raises the same error and leaves the same
// document as parsing the whole text and applying the tree.
TEST_P(SameAsTreeReading, ErrorAndDocument) {
    const std::string& text = GetParam();
    const Outcome streamed = LoadOutcome([&](TSyslogServerConfig& ADocument) { LoadText(ADocument, text); });
    const Outcome tree = LoadOutcome([&](TSyslogServerConfig& ADocument) {
        ADocument.FromJSONObject(*ParseJson(text));
    });
    EXPECT_EQ(streamed.Error, tree.Error) << text;
    EXPECT_EQ(streamed.State, tree.State) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SameAsTreeReading,
    testing::Values(
        R"({})", R"([])", R"("x")", R"(null)", R"({"logLevel":1)",
        R"({"logLevel":"7","queueManagerThreads":3.0,"singleMsgQueue":"FALSE"})",
        R"({"logLevel":{"a":[1,2]},"queueManagerThreads":[],"singleMsgQueue":null})",
        // the first member of a name counts, for the settings and for the lists
        R"({"logLevel":1,"logLevel":2,"listeners":[{"nic":"a"}],"listeners":[{"nic":"b"}]})",
        R"({"sinks":[{"sinkType":"fs","name":"s"}],"sinks":5,"listeners":[]})",
        // the lists are applied listeners first, whatever the order in the text
        R"({"sinks":[{"sinkType":"fs","name":"kept?"}],"listeners":[{"nic":"a"},7]})",
        R"({"sinks":[{"sinkType":"es"},{"name":"no type"}],"listeners":[{"nic":"a"}]})",
        R"({"listeners":[{"nic":"a"},{"nic":"b"},[]],"sinks":[]})",
        R"({"listeners":{"nic":"a"},"sinks":[{"sinkType":"fs"}]})",
        R"({"listeners":"none","logLevel":3})",
        R"({"logLevel":5,"sinks":[{"sinkType":"xx"}]})",
        R"({"sinks":[{"sinkType":"fs","name":"a"},{"sinkType":"es","name":"b"},{"sinkType":1}]})",
        // an error in the text comes before every error of the document
        R"({"listeners":[5],"sinks":[} )", R"({"listeners":[5]} x)",
        R"({"unknown":{"deep":[[[{"x":1}]]]},"logLevel":6,"other":[1,2,3]})",
        R"({"listeners":[{"nic":"a","extra":{"x":[1]},"udpPort":"9"},{"nic":"b","nic":"c"}]})",
        R"({"listeners":[{"udpPort":70000,"tcpPort":-1,"tlsPort":1.5e3}]})",
        // errors inside strings and numbers name the same line and column
        "{\"listeners\":[{\"nic\":\"ab\\\"\\uDC00\"}]}", "{\"a\\uDFFF\": 1}",
        "{\n  \"logLevel\": 1.,\n}", "{\"logLevel\": \"\\x\"}",
        "{\"logLevel\": -}", std::string("{\"a\": \"\0\"}", 9)));

// Bare CR line ends (old Mac files) count as line ends in the message.
TEST(ConfigLoad, ErrorsInAFileWithCarriageReturnLinesNameTheRealLine) {
    const TempDir dir;
    const std::string path = dir.File("svcConfig.json");
    WriteFileBytes(path, "{\r    \"logLevel\": 1,\r    \"listeners\": [\r        {\"nic\": \"a\"}\r"
                         "        {\"nic\": \"b\"}\r    ]\r}");
    TSyslogServerConfig document(path);
    try {
        document.Load();
        FAIL() << "no error";
    } catch (const EJSONParseError& error) {
        EXPECT_EQ(error.Line(), 5u);
        EXPECT_EQ(error.Column(), 9u);
        EXPECT_EQ(std::string(error.what()),
                  "Config File " + path +
                      ": invalid JSON at line 5, column 9: Missing a comma or ']' after an array "
                      "element.");
    }
    EXPECT_EQ(document.LoadErrorPlace().Line, 5u);
}

const std::string kFourHundredDigits = "1" + std::string(399, '0');

struct LargeNumberCase {
    std::string Members;
    int32_t LogLevel;
    uint16_t UDPPort;
    int32_t FileSizeKb;
};

class LargeNumbers : public testing::TestWithParam<LargeNumberCase> {};

// A number too large for a double is valid JSON: the file loads, and the field that meets one
// reads it as no integer and takes its default.
TEST_P(LargeNumbers, AreReadAsNoIntegerAndTheFileLoads) {
    TSyslogServerConfig document("unused");
    LoadText(document, "{" + GetParam().Members + "}");
    EXPECT_EQ(document.LogLevel(), GetParam().LogLevel);
    ASSERT_EQ(document.Listeners().Count(), 1);
    EXPECT_EQ(document.Listeners().ListenerConfig(0).UDPPort(), GetParam().UDPPort);
    ASSERT_EQ(document.Sinks().Count(), 1);
    EXPECT_EQ(static_cast<const TFileSinkConfig&>(document.Sinks().SinkConfig(0)).FileSizeKb(),
              GetParam().FileSizeKb);
}

INSTANTIATE_TEST_SUITE_P(
    Config, LargeNumbers,
    testing::Values(
        LargeNumberCase{R"("logLevel": 1e400, "listeners": [{"udpPort": 7}],)"
                        R"("sinks": [{"sinkType": "fs", "fileSizeKb": 5}])",
                        4, 7, 5},
        LargeNumberCase{R"("logLevel": 2, "listeners": [{"udpPort": -1E+400}],)"
                        R"("sinks": [{"sinkType": "fs", "fileSizeKb": )" + kFourHundredDigits + "}]",
                        2, 514, 1024},
        LargeNumberCase{R"("big": [1e999, -)" + kFourHundredDigits + R"(.5e-3], "logLevel": 3,)"
                        R"("listeners": [{"udpPort": 1e308}], "sinks": [{"sinkType": "fs"}])",
                        3, 514, 1024}));

// The large number keeps its text where it is stored, and around it the text is still checked.
TEST(ConfigLoad, LargeNumbersKeepTheirTextAndInvalidTextAroundThemIsRefused) {
    TSyslogServerConfig document("unused");
    LoadText(document, R"({"sinks": [{"sinkType": "es", "name": 1e400, "server": )" +
                           kFourHundredDigits + "}]}");
    ASSERT_EQ(document.Sinks().Count(), 1);
    EXPECT_EQ(document.Sinks().SinkConfig(0).Name(), "1e400");
    EXPECT_EQ(static_cast<const TElasticSearchSinkConfig&>(document.Sinks().SinkConfig(0)).Server(),
              kFourHundredDigits);
    for (const std::string text :
         {R"({"logLevel": 1e400e5})", R"({"logLevel": --1e400})", R"({"logLevel": 1e400.5})",
          R"({"logLevel": 01e400})", R"({"logLevel": 1e400)", R"(["1e400", 1e400] x)"}) {
        TSyslogServerConfig other("unused");
        other.SetLogLevel(9);
        EXPECT_THROW(LoadText(other, text), EJSONParseError) << text;
        EXPECT_EQ(other.LogLevel(), 9) << text;
    }
}

struct PlaceCase {
    std::string Text;
    std::string Element;
    size_t Line;
};

class LoadErrorPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(LoadErrorPlaces, NameTheElementAndLine) {
    TSyslogServerConfig document("unused");
    EXPECT_ANY_THROW(LoadText(document, GetParam().Text));
    EXPECT_EQ(document.LoadErrorPlace().Element, GetParam().Element);
    EXPECT_EQ(document.LoadErrorPlace().Line, GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(
    Config, LoadErrorPlaces,
    testing::Values(PlaceCase{"{\n\"logLevel\": 1,\n\"listeners\": [\n}", "", 4},
                    PlaceCase{"\n\n  [1, 2]", "", 3},
                    PlaceCase{"{\r\n\"logLevel\": 1,\r\n\"listeners\":\r\n  {}}", "listeners", 4},
                    PlaceCase{"{\"sinks\": \"none\"}", "sinks", 1},
                    PlaceCase{"{\"listeners\": [\n  {},\n  {},\n  7\n]}", "listeners[2]", 4},
                    PlaceCase{"{\"listeners\": [{}],\r\"sinks\": [\r{\"sinkType\": \"fs\"},\r"
                              "{\"name\": \"no type\"}]}",
                              "sinks[1]", 4},
                    PlaceCase{"{\"sinks\": [\n{\"sinkType\":\n\"xx\"}]}", "sinks[0]", 2}));

TEST(ConfigLoad, ASuccessfulOrMissingLoadResetsThePlace) {
    const TempDir dir;
    TSyslogServerConfig document(dir.File("svcConfig.json"));
    EXPECT_ANY_THROW(LoadText(document, "{\"listeners\": [1]}"));
    EXPECT_EQ(document.LoadErrorPlace().Element, "listeners[0]");
    EXPECT_THROW(document.Load(), EFileError); // the file does not exist
    EXPECT_EQ(document.LoadErrorPlace().Element, "");
    EXPECT_EQ(document.LoadErrorPlace().Line, 0u);
    EXPECT_ANY_THROW(LoadText(document, "{\"listeners\": [1]}"));
    LoadText(document, "{}");
    EXPECT_EQ(document.LoadErrorPlace().Element, "");
    EXPECT_EQ(document.LoadErrorPlace().Line, 0u);
}

TEST(ConfigLoad, RecordsKnowTheLineTheyBeginOn) {
    TSyslogServerConfig document("unused");
    LoadText(document, "{\r\n  \"listeners\": [\r\n    {\"nic\": \"a\"},\r\n\r\n    {\r\n"
                       "      \"nic\": \"b\"}],\r  \"sinks\": [{\"sinkType\": \"fs\"},\n"
                       "  {\"sinkType\": \"es\"}]}");
    EXPECT_EQ(document.ListenerLine(0), 3u);
    EXPECT_EQ(document.ListenerLine(1), 5u);
    EXPECT_EQ(document.SinkLine(0), 7u);
    EXPECT_EQ(document.SinkLine(1), 8u);
    for (const int32_t outside : {-1, 2, 1000}) {
        EXPECT_EQ(document.ListenerLine(outside), 0u);
        EXPECT_EQ(document.SinkLine(outside), 0u);
    }
    // A record added or put in place later has no line; one moved up keeps none either, since
    // the lines are those of the positions as loaded.
    document.Listeners().Add(std::make_unique<TListenerConfig>());
    EXPECT_EQ(document.ListenerLine(2), 0u);
    document.Sinks().SetSinkConfig(0, std::make_unique<TFileSinkConfig>());
    EXPECT_EQ(document.SinkLine(0), 0u);
    EXPECT_EQ(document.SinkLine(1), 8u);
    document.Listeners().Delete(0);
    EXPECT_EQ(document.ListenerLine(0), 0u);
    LoadText(document, "{}");
    EXPECT_EQ(document.SinkLine(1), 0u);
}

TEST(ConfigLoad, UnknownKeysAreListedAsPathsInFileOrder) {
    TSyslogServerConfig document("unused");
    LoadText(document, R"({"bindTimeout": 5, "logLevel": 1, "logLevel": 2,
        "listeners": [{"nic": "a"}, {"nic": "b", "extra": {"x": 1}, "nic": "c"},
                      {"udpPort": 1, "bindTimeout": [1]}],
        "sinks": [{"sinkType": "fs", "extra": null, "port": 1},
                  {"directory": "d", "sinkType": "es", "port": 2}],
        "listeners": [], "last": true})");
    EXPECT_EQ(document.UnknownKeys(),
              (std::vector<std::string>{"bindTimeout", "listeners[1].extra",
                                        "listeners[2].bindTimeout", "sinks[0].extra",
                                        "sinks[0].port", "sinks[1].directory", "last"}));
    EXPECT_EQ(document.UnknownKeyCount(), 7u);
    // A name given twice is no unknown key: only its first member is read.
    EXPECT_EQ(document.DuplicateKeys(),
              (std::vector<std::string>{"logLevel", "listeners[1].nic", "listeners"}));
    EXPECT_EQ(document.DuplicateKeyCount(), 3u);
    LoadText(document, "{\"logLevel\": 1}");
    EXPECT_TRUE(document.UnknownKeys().empty());
    EXPECT_EQ(document.UnknownKeyCount(), 0u);
    EXPECT_EQ(document.DuplicateKeyCount(), 0u);
}

TEST(ConfigLoad, AtMostFiftyUnknownKeysAreKeptButAllAreCounted) {
    std::string text = "{";
    for (int i = 0; i < 70; ++i)
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    text += "\"logLevel\": 1}";
    TSyslogServerConfig document("unused");
    LoadText(document, text);
    ASSERT_EQ(document.UnknownKeys().size(), 50u);
    EXPECT_EQ(document.UnknownKeys().front(), "k0");
    EXPECT_EQ(document.UnknownKeys().back(), "k49");
    EXPECT_EQ(document.UnknownKeyCount(), 70u);
    EXPECT_ANY_THROW(LoadText(document, text + "x"));
    EXPECT_EQ(document.UnknownKeyCount(), 0u);
}

// Every key a record writes is one it reads: what Save writes has no unknown keys.
TEST(ConfigLoad, WhatSaveWritesHasNoUnknownKeys) {
    TSyslogServerConfig document("unused");
    document.Listeners().Add(std::make_unique<TListenerConfig>());
    document.Sinks().Add(std::make_unique<TFileSinkConfig>());
    document.Sinks().Add(std::make_unique<TElasticSearchSinkConfig>());
    std::stringstream stream;
    document.SaveToStream(stream);
    TSyslogServerConfig loaded("unused");
    LoadText(loaded, stream.str());
    EXPECT_EQ(loaded.UnknownKeyCount(), 0u);
    EXPECT_EQ(loaded.Sinks().Count(), 2);
}

// Save writes record by record the bytes of the indented text of the whole tree, also when the
// stream receives them in several pieces.
TEST(ConfigSave, WritesTheIndentedTextOfTheWholeTree) {
    for (const int32_t count : {0, 1, 3000}) {
        TSyslogServerConfig document("unused");
        for (int32_t i = 0; i < count; ++i) {
            auto listener = std::make_unique<TListenerConfig>();
            listener->SetNIC("n\xC3\xBC\t\"" + std::to_string(i));
            document.Listeners().Add(std::move(listener));
            auto sink = std::make_unique<TElasticSearchSinkConfig>();
            sink->SetName("\xE2\x82\xAC/" + std::to_string(i));
            document.Sinks().Add(std::move(sink));
        }
        const std::string tree = JsonIndentedText(*document.ToJSONObject());
        EXPECT_EQ(TConfigWriter::Text(document), tree) << count;
        std::stringstream stream;
        document.SaveToStream(stream);
        EXPECT_EQ(stream.str(), Utf8ToCp1252(tree)) << count;
    }
}

} // namespace
