/*
 * Tests that TSyslogServerConfig writes its JSON file byte for byte like the golden files in the
 * test data, and reads back documents in several text encodings. Each test gets a fresh temporary
 * folder from the ConfigFileTest fixture. The tests build a document, call Save or Load, and then
 * compare file bytes, parsed fields or error text. The error tests also check that a failed Load
 * leaves the document's values alone and a failed Save leaves the disk as it was. The
 * parameterized suite feeds the same one-sink document in each encoding and expects the same
 * decoded name.
 */
#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/Win32Api.h"

#include <windows.h>
#else
#include "support/IsolatedProcess.h"

#include <sys/resource.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

const std::string kUmlautName = "\xC3\x9C" "berwachung \xE2\x9C\x93"; // Überwachung ✓

// The document of the file format's example: one listener, one file sink, one Elasticsearch sink.
void FillExample(TSyslogServerConfig& ADocument) {
    // The example fills every section the golden file shows, so a field added to the saved output
    // changes both golden comparisons.
    ADocument.SetSingleMsgQueue(true);
    ADocument.Listeners().Add(std::make_unique<TListenerConfig>());
    auto files = std::make_unique<TFileSinkConfig>();
    files->SetName("Local files");
    files->SetDirectory("C:\\Logs\\Syslog");
    ADocument.Sinks().Add(std::move(files));
    auto search = std::make_unique<TElasticSearchSinkConfig>();
    search->SetName("Search");
    ADocument.Sinks().Add(std::move(search));
}

class ConfigFileTest : public testing::Test {
protected:
    // The default path nests three folders below the temporary folder, so Save must create them
    // before the file can be written.
    std::string Path(const std::string& AName = "Velmora/SyslogServer/Svc/svcConfig.json") const {
        return Dir.File(AName);
    }
    // TempDir gives each test its own folder.
    TempDir Dir;
};

TEST_F(ConfigFileTest, NewDocumentSavesTheNineLines) {
    const TSyslogServerConfig document(Path());
    // A document that was never loaded or filled still saves a complete file, which must equal the
    // svcConfig-new.json golden file.
    document.Save();
    EXPECT_EQ(ReadFileBytes(Path()), ReadFileBytes(TestDataPath("svcConfig-new.json")));
}

TEST_F(ConfigFileTest, ExampleDocumentSavesTheExampleFile) {
    TSyslogServerConfig document(Path());
    FillExample(document);
    document.Save();
    EXPECT_EQ(ReadFileBytes(Path()), ReadFileBytes(TestDataPath("svcConfig-full.json")));
}

TEST_F(ConfigFileTest, ExampleFileLoadsAndSavesBackByteForByte) {
    const std::string golden = ReadFileBytes(TestDataPath("svcConfig-full.json"));
    fs::create_directories(fs::path(Path()).parent_path());
    WriteFileBytes(Path(), golden);
    TSyslogServerConfig document(Path());
    document.Load();
    EXPECT_TRUE(document.SingleMsgQueue());
    ASSERT_EQ(document.Listeners().Count(), 1);
    ASSERT_EQ(document.Sinks().Count(), 2);
    // The dynamic_cast throws std::bad_cast if the first sink did not load back as a file sink,
    // which fails the test there.
    const auto& files = dynamic_cast<const TFileSinkConfig&>(document.Sinks().SinkConfig(0));
    EXPECT_EQ(files.Directory(), "C:\\Logs\\Syslog");
    EXPECT_EQ(document.Sinks().SinkConfig(1).Name(), "Search");
    // Saving twice checks that a save neither adds nor drops bytes, so the result stays stable on
    // repeated saves.
    document.Save();
    EXPECT_EQ(ReadFileBytes(Path()), golden);
    document.Save();
    EXPECT_EQ(ReadFileBytes(Path()), golden);
}

TEST_F(ConfigFileTest, SaveCreatesEveryMissingFolder) {
    const std::string path = Path("a/b/c/d/svcConfig.json");
    TSyslogServerConfig(path).Save();
    EXPECT_TRUE(fs::is_regular_file(path));
    // The deepest folder must hold only the config file and no leftover helper files.
    EXPECT_EQ(FolderNames(Dir.File("a/b/c/d")), std::vector<std::string>{"svcConfig.json"});
}

TEST_F(ConfigFileTest, NonAsciiTextRoundTrips) {
    {
        TSyslogServerConfig document(Path());
        auto sink = std::make_unique<TFileSinkConfig>();
        sink->SetName(kUmlautName);
        sink->SetDirectory("/var/log/" + kUmlautName);
        document.Sinks().Add(std::move(sink));
        document.Save();
    }
    const std::string bytes = ReadFileBytes(Path());
    EXPECT_EQ(bytes.substr(0, 3), "{\r\n"); // no byte-order mark
    EXPECT_THAT(bytes, HasSubstr("\"name\": \"" + kUmlautName + "\""));
    EXPECT_THAT(bytes, HasSubstr("\"directory\": \"\\/var\\/log\\/" + kUmlautName + "\""));
    TSyslogServerConfig loaded(Path());
    loaded.Load();
    const auto& sink = dynamic_cast<const TFileSinkConfig&>(loaded.Sinks().SinkConfig(0));
    EXPECT_EQ(sink.Name(), kUmlautName);
    EXPECT_EQ(sink.Directory(), "/var/log/" + kUmlautName);
}

struct EncodedFile {
    const char* Label;
    std::string Bytes;
    std::string Name;
};

// Each parameter writes its own bytes to svcConfig.json directly in the temporary folder, using
// the fixture's folder and path helper.
class ConfigFileEncodings : public ConfigFileTest,
                            public testing::WithParamInterface<EncodedFile> {};

TEST_P(ConfigFileEncodings, LoadDecodesTheFile) {
    WriteFileBytes(Path("svcConfig.json"), GetParam().Bytes);
    TSyslogServerConfig document(Path("svcConfig.json"));
    document.Load();
    ASSERT_EQ(document.Sinks().Count(), 1);
    EXPECT_EQ(document.Sinks().SinkConfig(0).Name(), GetParam().Name);
}

std::string SinkFile(const std::string& AName) {
    // Builds a minimal document with one sink of type "fs" whose name is spliced in unescaped, so
    // a caller can pass raw bytes or JSON escapes.
    return R"({"sinks":[{"sinkType":"fs","name":")" + AName + R"("}]})";
}

// Returns AAscii as a leading mark, followed by the same JSON as SinkFile with AName in the
// middle. Each UTF-16 code unit becomes two bytes in the order ABigEndian picks, so '{' (0x007B)
// becomes 7B 00 in little-endian order and 00 7B in big-endian order.
std::string Utf16(const std::string& AAscii, bool ABigEndian, const std::u16string& AName) {
    std::u16string units;
    const std::string before = R"({"sinks":[{"sinkType":"fs","name":")";
    const std::string after = R"("}]})";
    for (const char c : before)
        units += static_cast<char16_t>(c);
    units += AName;
    for (const char c : after)
        units += static_cast<char16_t>(c);
    std::string bytes = AAscii;
    for (const char16_t unit : units) {
        // Shifting right by 8 keeps the high byte. Masking with 0xFF keeps the low byte.
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += ABigEndian ? high : low;
        bytes += ABigEndian ? low : high;
    }
    return bytes;
}

const std::u16string kUmlautUtf16 = u"\u00DCberwachung \u2713";

INSTANTIATE_TEST_SUITE_P(
    Config, ConfigFileEncodings,
    testing::Values(EncodedFile{"Utf8", SinkFile(kUmlautName), kUmlautName},
                    EncodedFile{"Utf8Mark", "\xEF\xBB\xBF" + SinkFile(kUmlautName), kUmlautName},
                    EncodedFile{"Utf16LE", Utf16("\xFF\xFE", false, kUmlautUtf16), kUmlautName},
                    EncodedFile{"Utf16BE", Utf16("\xFE\xFF", true, kUmlautUtf16), kUmlautName},
                    EncodedFile{"Windows1252",
                                SinkFile("\xDC"
                                         "berwachung \x80"),
                                "\xC3\x9C"
                                "berwachung \xE2\x82\xAC"},
                    EncodedFile{"Escaped", SinkFile("\\u00DCberwachung \\u2713"), kUmlautName}),
    [](const auto& AInfo) { return std::string(AInfo.param.Label); });

// UTF-32 text read as UTF-16 or as bytes seems to hold only NUL characters: the file is refused
// for its encoding, not called empty.
TEST_F(ConfigFileTest, AUtf32FileIsRefusedForItsEncoding) {
    // The strings are built with an explicit length of 4, because a C string would stop at the
    // first NUL.
    std::string littleEndian("\xFF\xFE\0\0", 4);
    std::string bigEndian("\0\0\xFE\xFF", 4);
    for (const char c : SinkFile("x")) {
        // Every ASCII character is padded to four bytes, with the NULs after it for little-endian
        // order and before it for big-endian order.
        littleEndian += std::string{c, '\0', '\0', '\0'};
        bigEndian += std::string{'\0', '\0', '\0', c};
    }
    const std::string path = Path("svcConfig.json");
    for (const std::string& bytes : {littleEndian, bigEndian}) {
        WriteFileBytes(path, bytes);
        TSyslogServerConfig document(path);
        EXPECT_EQ(FileErrorOf([&] { document.Load(); }),
                  "Config File " + path +
                      ": The text is UTF-32, which is not supported: save the file as UTF-8");
    }
}

TEST_F(ConfigFileTest, LoadOfAMissingFileRaisesAndChangesNothing) {
    TSyslogServerConfig document(Path());
    // This marker value shows afterwards whether a failed Load touched the document.
    document.SetLogLevel(1);
    // Neither path names a readable config file: the first was never written, and the second is
    // the temporary folder itself.
    for (const std::string& path : {Path(), Dir.Path().string()}) {
        ConfigFile = path;
        try {
            document.Load();
            FAIL() << "no error for " << path;
        } catch (const EFileError& error) {
            EXPECT_EQ(std::string(error.what()), "Config File " + path + " does not exist");
        }
    }
    EXPECT_EQ(document.LogLevel(), 1);
}

TEST_F(ConfigFileTest, TextThatIsNotJsonNamesFileLineAndColumnAndChangesNothing) {
    WriteFileBytes(Path("svcConfig.json"), "{\r\n    \"logLevel\": 1,\r\n    \"listeners\": [\r\n"
                                           "        {\"nic\": \"a\"}\r\n"
                                           "        {\"nic\": \"b\"}\r\n"
                                           "    ]\r\n}");
    TSyslogServerConfig document(Path("svcConfig.json"));
    // A log level and a listener are set before Load, so the checks after the catch show that the
    // failed parse left both as they were.
    document.SetLogLevel(3);
    document.Listeners().Add(std::make_unique<TListenerConfig>());
    try {
        document.Load();
        FAIL() << "no error";
    } catch (const EJSONParseError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Config File " + Path("svcConfig.json") +
                      ": invalid JSON at line 5, column 9: Missing a comma or ']' after an array "
                      "element.");
        EXPECT_EQ(error.Line(), 5u);
        EXPECT_EQ(error.Column(), 9u);
    }
    EXPECT_EQ(document.LogLevel(), 3);
    EXPECT_EQ(document.Listeners().Count(), 1);
}

TEST_F(ConfigFileTest, SaveRefusesAFileWhereAFolderMustBe) {
    // A plain file named Velmora blocks the first folder of the default path, so creating the
    // folders fails.
    WriteFileBytes(Dir.File("Velmora"), "a file, not a folder");
    const TSyslogServerConfig document(Path());
    try {
        document.Save();
        FAIL() << "no error";
    } catch (const EFileError& error) {
#ifdef _WIN32
        // Windows reports ERROR_DIRECTORY through its own message text, while POSIX gives the
        // strerror text for ENOTDIR.
        const std::string notAFolder = SystemErrorText(ERROR_DIRECTORY);
#else
        const std::string notAFolder = "Not a directory";
#endif
        EXPECT_EQ(std::string(error.what()), "Cannot create folder \"" +
                                                 Dir.File("Velmora/SyslogServer/Svc") +
                                                 "\": " + notAFolder);
    }
    EXPECT_EQ(ReadFileBytes(Dir.File("Velmora")), "a file, not a folder");
    // Only the blocking file remains, so the failed save left no partial folder or temporary file
    // behind.
    EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"Velmora"});
}

TEST_F(ConfigFileTest, SaveRefusesAFolderInThePlaceOfTheFile) {
    // Creating every folder of Path(), including the last part, leaves a folder exactly where the
    // file should go.
    fs::create_directories(Path());
    const TSyslogServerConfig document(Path());
    try {
        document.Save();
        FAIL() << "no error";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot write file \"" + Path() + "\": Is a directory");
    }
    // The folder must still be empty, so nothing was written into it.
    EXPECT_TRUE(fs::is_empty(Path()));
    EXPECT_EQ(FolderNames(fs::path(Path()).parent_path()),
              std::vector<std::string>{"svcConfig.json"});
}

#ifndef _WIN32
// A write cut short, as by a full disk, shown with a file-size limit that root cannot lift
// inside the child: the save fails with the OS reason, the old file keeps every byte, and no
// partial file is left behind. POSIX only: it needs fork and setrlimit.
TEST_F(ConfigFileTest, WriteCutShortLeavesTheOldFileIntact) {
    const std::string path = Path("svcConfig.json");
    const std::string old = ReadFileBytes(TestDataPath("svcConfig-full.json"));
    WriteFileBytes(path, old);

    // The limit and the signal setting apply only inside the child process, so the test runner
    // keeps its own limits. The distinct codes 10 to 13 show which step went wrong.
    const int result = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of killing us
        // The 4096-byte limit lets the small old file exist but cuts off the much larger new text
        // partway through.
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        TSyslogServerConfig document(path);
        for (int i = 0; i < 200; ++i)
            document.Listeners().Add(std::make_unique<TListenerConfig>()); // ~25 KB of text
        try {
            document.Save();
        } catch (const EFileError& error) {
            return std::string(error.what()) == "Cannot write file \"" + path + "\": File too large"
                       ? 0
                       : 11;
        } catch (...) {
            return 12;
        }
        return 13; // saved in spite of the limit
    });
    EXPECT_EQ(result, 0) << "-1: the child ended by a signal";
    // The old bytes are intact, so the save did not write over the original file in place.
    EXPECT_EQ(ReadFileBytes(path), old);
    // Only the original file is listed, so no partly written file survives the failure.
    EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"svcConfig.json"});
}
#endif

} // namespace
