/*
 * Tests that a load records its place. Each failing text is written to a file and loaded, then the
 * element path and line from LoadErrorPlace are compared, along with the raised message. Other
 * tests check that text which is not JSON names no element and that every load, from a file or a
 * stream, replaces the place left by the one before. The last test checks that a loaded file
 * records the line each listener and sink record begins on, with 0 for any index outside the
 * lists.
 */
#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// The document as a whole has no element; whether a line is given for it is the loader's choice.
constexpr size_t kAnyLine = static_cast<size_t>(-1);

// Loads AText from a file and returns the place of the error it raised (or an empty place).
TConfigPlace PlaceOfLoad(const std::string& AText, std::string* AMessage = nullptr) {
    // Each call builds its own folder and document, so no place or record lines carry over from
    // one case to the next.
    const TempDir dir;
    WriteFileBytes(dir.Path() / "svcConfig.json", AText);
    TSyslogServerConfig config(dir.File("svcConfig.json"));
    try {
        config.Load();
    } catch (const Exception& error) {
        // AMessage is optional; when it is null the caller only wants the place.
        if (AMessage != nullptr)
            *AMessage = error.what();
        return config.LoadErrorPlace();
    }
    // A load that succeeds also returns its place, which is then empty, as EveryLoadStartsAfresh
    // expects.
    return config.LoadErrorPlace();
}

TEST(ConfigPlaceTest, AFailedLoadSaysWhereItStopped) {
    struct TCase {
        const char* Text;
        const char* Element;
        size_t Line;
        const char* Message; // the model's text, unchanged
    };
    const TCase cases[] = {
        {"[]", "", kAnyLine, "Invalid class typecast"},
        {"{\n\"listeners\": {}\n}", "listeners", 2, "Invalid class typecast"},
        {"{\"listeners\": [{}, 5]}", "listeners[1]", 1, "Invalid class typecast"},
        {"{\n\"listeners\": [\n{},\n\n  [1]\n]}", "listeners[1]", 5, "Invalid class typecast"},
        {"{\"sinks\": 7}", "sinks", 1, "Invalid class typecast"},
        {"{\"sinks\": [\n{\"sinkType\": \"fs\"},\n{\"sinkType\": \"es\"},\n{\"name\": \"x\"}\n]}",
         "sinks[2]", 4, "No Sink Type"},
        {"{\"sinks\": [\n{\"sinkType\": \"xx\"}]}", "sinks[0]", 2, "Invalid Sink Type xx"},
        // Strings holding brackets, braces and commas do not move the count.
        {"{\"name\": \"[{,\\\"\", \"sinks\": [{\"sinkType\": \"fs\", \"name\": \"],[\"},\n"
         "{\"sinkType\": \"fs\"}, {}]}",
         "sinks[2]", 2, "No Sink Type"},
        // The first member of a name is the one read, and the one named.
        {"{\"listeners\": 1,\n\"listeners\": []}", "listeners", 1, "Invalid class typecast"},
        {"{\"listeners\": [],\n\"listeners\": 1, \"sinks\": [\n5]}", "sinks[0]", 3,
         "Invalid class typecast"},
    };
    for (const TCase& c : cases) {
        std::string message;
        const TConfigPlace place = PlaceOfLoad(c.Text, &message);
        EXPECT_EQ(place.Element, c.Element) << c.Text;
        // kAnyLine skips the line check, so the "[]" case leaves the line up to the loader.
        if (c.Line != kAnyLine) {
            EXPECT_EQ(place.Line, c.Line) << c.Text;
        }
        // The message must match exactly, so any change to the model's wording must be made in
        // these cases too.
        EXPECT_EQ(message, c.Message) << c.Text;
    }
}

TEST(ConfigPlaceTest, TextThatIsNotJsonHasNoElement) {
    std::string message;
    const TConfigPlace place = PlaceOfLoad("{\"listeners\": [}", &message);
    EXPECT_EQ(place.Element, "");
    // Only the line is checked here, not the column, so the test does not depend on how the parser
    // counts columns.
    EXPECT_NE(message.find("invalid JSON at line 1"), std::string::npos) << message;
}

TEST(ConfigPlaceTest, EveryLoadStartsAfresh) {
    const TempDir dir;
    const std::string path = dir.File("svcConfig.json");
    TSyslogServerConfig config(path);
    WriteFileBytes(path, "{\"sinks\": [{}]}");
    // The order matters: a failure sets the place, a success clears it, and a failure sets it
    // again before the file is removed.
    EXPECT_THROW(config.Load(), Exception);
    EXPECT_EQ(config.LoadErrorPlace().Element, "sinks[0]");
    WriteFileBytes(path, "{\"sinks\": []}");
    config.Load();
    EXPECT_EQ(config.LoadErrorPlace().Element, "");
    WriteFileBytes(path, "{\"sinks\": [{}]}");
    EXPECT_THROW(config.Load(), Exception);
    std::filesystem::remove(path);
    // A missing file raises EFileError and also clears the element, so no stale "sinks[0]"
    // remains.
    EXPECT_THROW(config.Load(), EFileError);
    EXPECT_EQ(config.LoadErrorPlace().Element, "");

    std::istringstream stream("{\"listeners\": [[]]}");
    // LoadFromStream records places the same way Load does.
    EXPECT_THROW(config.LoadFromStream(stream), EInvalidCast);
    EXPECT_EQ(config.LoadErrorPlace().Element, "listeners[0]");
}

TEST(ConfigPlaceTest, ALoadedFileTellsWhereEachRecordBegins) {
    const std::string text = ReadFileBytes(TestDataPath("check-findings.json"));
    const TempDir dir;
    WriteFileBytes(dir.Path() / "svcConfig.json", text);
    TSyslogServerConfig loaded(dir.File("svcConfig.json"));
    loaded.Load();
    // These numbers follow the layout of check-findings.json and must change whenever that file's
    // lines move.
    EXPECT_EQ(loaded.ListenerLine(0), 6u);
    EXPECT_EQ(loaded.ListenerLine(1), 12u);
    EXPECT_EQ(loaded.SinkLine(0), 20u);
    EXPECT_EQ(loaded.SinkLine(1), 27u);
    EXPECT_EQ(loaded.ListenerLine(2), 0u);
    EXPECT_EQ(loaded.ListenerLine(-1), 0u);
    EXPECT_EQ(loaded.SinkLine(2), 0u);

    WriteFileBytes(dir.Path() / "svcConfig.json",
                   "{\"listeners\":[{},{}],\"sinks\":[{\"sinkType\":\"fs\"}]}");
    loaded.Load();
    EXPECT_EQ(loaded.ListenerLine(1), 1u);
    EXPECT_EQ(loaded.SinkLine(0), 1u);
}

} // namespace
