// The document and the file on disk: the version it loaded or saved, a change made by another
// program noticed before Save replaces it, the previous file kept as svcConfig.json.bak, and
// links of other users refused.

#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

#ifndef _WIN32
struct stat Info(const std::string& APath) {
    struct stat info {};
    EXPECT_EQ(::lstat(APath.c_str(), &info), 0) << APath;
    return info;
}
#endif

class ConfigFileVersion : public testing::Test {
protected:
    std::string Path() const { return Dir.File("svcConfig.json"); }

    // Saves ADocument and expects the refusal for a file changed on disk.
    void ExpectSaveRefused(const TSyslogServerConfig& ADocument, const char* AReason) const {
        try {
            ADocument.Save();
            ADD_FAILURE() << "saved over the change";
        } catch (const EFileChangedError& error) {
            EXPECT_THAT(error.what(), StartsWith("Cannot write file \"" + Path() + "\": "));
            EXPECT_THAT(error.what(), HasSubstr(AReason));
        }
    }

    TempDir Dir;
};

TEST_F(ConfigFileVersion, AChangeByAnotherProgramIsNoticedAndReplacedOnlyWhenAskedTo) {
    WriteFileBytes(Path(), "{\"logLevel\": 2}");
    TSyslogServerConfig document(Path());
    document.Load();
    EXPECT_FALSE(document.ChangedOnDisk());
    document.SetLogLevel(3);

    WriteFileBytes(Path(), "{\"logLevel\": 5}");
    EXPECT_TRUE(document.ChangedOnDisk());
    ExpectSaveRefused(document, "changed the file");
    EXPECT_EQ(ReadFileBytes(Path()), "{\"logLevel\": 5}");
    EXPECT_FALSE(fs::exists(Path() + ".bak"));

    // Agreed to replace the version seen when asked; a further change since is not replaced.
    const TFileIdentity seen = IdentifyFile(Path());
    WriteFileBytes(Path(), "{\"logLevel\": 6}");
    EXPECT_THROW(document.SaveReplacing(seen), EFileChangedError);
    EXPECT_EQ(ReadFileBytes(Path()), "{\"logLevel\": 6}");
    EXPECT_FALSE(fs::exists(Path() + ".bak"));

    WriteFileBytes(Path(), "{\"logLevel\": 5}");
    document.SaveReplacing(IdentifyFile(Path()));
    EXPECT_THAT(ReadFileBytes(Path()), HasSubstr("\"logLevel\": 3"));
    EXPECT_EQ(ReadFileBytes(Path() + ".bak"), "{\"logLevel\": 5}");
    // What was written is what the document now expects.
    EXPECT_FALSE(document.ChangedOnDisk());
    document.SetLogLevel(1);
    document.Save();
    EXPECT_THAT(ReadFileBytes(Path()), HasSubstr("\"logLevel\": 1"));
}

TEST_F(ConfigFileVersion, ARemovedFileAndAFileCreatedWhereThereWasNoneAreNoticed) {
    WriteFileBytes(Path(), "{}");
    TSyslogServerConfig loaded(Path());
    loaded.Load();
    fs::remove(Path());
    EXPECT_TRUE(loaded.ChangedOnDisk());
    ExpectSaveRefused(loaded, "removed the file");
    EXPECT_FALSE(fs::exists(Path()));

    // No file at Load: remembered as none, so one that appears later is someone else's.
    TSyslogServerConfig fresh(Path());
    EXPECT_THROW(fresh.Load(), EFileError);
    EXPECT_FALSE(fresh.ChangedOnDisk());
    WriteFileBytes(Path(), "{\"logLevel\": 0}");
    EXPECT_TRUE(fresh.ChangedOnDisk());
    ExpectSaveRefused(fresh, "created the file");
    EXPECT_EQ(ReadFileBytes(Path()), "{\"logLevel\": 0}");

    TSyslogServerConfig told(Path());
    told.ExpectNoFile();
    EXPECT_TRUE(told.ChangedOnDisk());
    ExpectSaveRefused(told, "created the file");
}

// A document that never loaded nor saved knows nothing of the file and saves as it always did.
// A reload reads the file once, and only a version the document does not stand for is loaded.
TEST_F(ConfigFileVersion, LoadIfChangedLoadsOnlyAnotherVersion) {
    WriteFileBytes(Path(), "{\"logLevel\": 2}");
    TSyslogServerConfig document(Path());
    document.Load();
    const auto loaded = document.DiskVersion();
    ASSERT_TRUE(loaded.has_value());

    auto same = document.NewVersionOfSameFile();
    same->SetLogLevel(4);
    EXPECT_FALSE(same->LoadIfChanged());
    EXPECT_EQ(same->LogLevel(), 4);
    EXPECT_EQ(same->DiskVersion(), loaded);

    WriteFileBytes(Path(), "{\"logLevel\": 5}");
    auto other = document.NewVersionOfSameFile();
    EXPECT_TRUE(other->LoadIfChanged());
    EXPECT_EQ(other->LogLevel(), 5);
    EXPECT_FALSE(other->ChangedOnDisk());
    EXPECT_NE(other->DiskVersion(), loaded);
    EXPECT_EQ(document.DiskVersion(), loaded);

    // A document that expects no file loads one created since.
    fs::remove(Path());
    TSyslogServerConfig none(Path());
    none.ExpectNoFile();
    EXPECT_THROW(none.LoadIfChanged(), EFileError);
    WriteFileBytes(Path(), "{\"logLevel\": 1}");
    EXPECT_TRUE(none.LoadIfChanged());
    EXPECT_EQ(none.LogLevel(), 1);
}

TEST_F(ConfigFileVersion, ADocumentThatKnowsNoVersionSavesWithoutComparing) {
    WriteFileBytes(Path(), "{\"logLevel\": 5}");
    const TSyslogServerConfig document(Path());
    EXPECT_FALSE(document.ChangedOnDisk());
    document.Save();
    EXPECT_THAT(ReadFileBytes(Path()), HasSubstr("\"logLevel\": 4"));
    EXPECT_FALSE(document.ChangedOnDisk());
}

// Permission bits and owners: the Windows counterpart of the backup is tested in the file layer.
#ifndef _WIN32
TEST_F(ConfigFileVersion, SaveKeepsThePreviousFileAsBackupWithItsBytesModeAndOwner) {
    TSyslogServerConfig document(Path());
    document.Save(); // no file before: nothing to keep
    EXPECT_FALSE(fs::exists(Path() + ".bak"));

    const std::string original = "{\r\n    \"logLevel\": 2\r\n}";
    WriteFileBytes(Path(), original);
    ASSERT_EQ(::chmod(Path().c_str(), 0640), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(Path().c_str(), 54321, 54322), 0);
    }
    const struct stat before = Info(Path());
    document.Load();
    document.SetLogLevel(1);
    document.Save();
    EXPECT_EQ(ReadFileBytes(Path() + ".bak"), original);
    const struct stat backup = Info(Path() + ".bak");
    EXPECT_EQ(backup.st_mode, before.st_mode);
    EXPECT_EQ(backup.st_uid, before.st_uid);
    EXPECT_EQ(backup.st_gid, before.st_gid);
    // The new file keeps them too.
    EXPECT_EQ(Info(Path()).st_mode, before.st_mode);
    EXPECT_EQ(Info(Path()).st_uid, before.st_uid);

    const std::string firstSave = ReadFileBytes(Path());
    document.SetLogLevel(0);
    document.Save();
    EXPECT_EQ(ReadFileBytes(Path() + ".bak"), firstSave);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"svcConfig.json", "svcConfig.json.bak"}));
}
#endif

TEST_F(ConfigFileVersion, SaveIsRefusedWhenTheBackupCannotBeKept) {
    WriteFileBytes(Path(), "{}");
    fs::create_directories(Path() + ".bak/in the way");
    TSyslogServerConfig document(Path());
    document.Load();
    document.SetLogLevel(1);
    try {
        document.Save();
        FAIL() << "saved without the backup";
    } catch (const EFileError& error) {
        EXPECT_THAT(error.what(), StartsWith("Cannot write file \"" + Path() +
                                             "\": its previous version could not be kept"));
    }
    EXPECT_EQ(ReadFileBytes(Path()), "{}");
    EXPECT_FALSE(document.ChangedOnDisk());
}

// A link of another user needs root to make (Windows: see the file layer's tests).
#ifndef _WIN32
TEST_F(ConfigFileVersion, ALinkOfAnotherUserIsNotLoadedNorSavedThrough) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a link that belongs to another user";
    WriteFileBytes(Dir.File("target.json"), "{\"logLevel\": 1}");
    fs::create_symlink(Dir.File("target.json"), Path());
    ASSERT_EQ(::lchown(Path().c_str(), 54321, 54321), 0);
    TSyslogServerConfig document(Path());
    for (const auto& action : {std::function<void()>([&] { document.Load(); }),
                               std::function<void()>([&] { document.Save(); })}) {
        try {
            action();
            ADD_FAILURE() << "followed the link";
        } catch (const EFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr("\"" + Path() + "\""));
            EXPECT_THAT(error.what(), HasSubstr("belongs to another user"));
        }
    }
    EXPECT_EQ(ReadFileBytes(Dir.File("target.json")), "{\"logLevel\": 1}");
    EXPECT_EQ(document.LogLevel(), 4);
}
#endif

// "Café ☃ 日本" in one field and a stray byte in another: the readable text stays readable and
// is saved back as it was.
TEST_F(ConfigFileVersion, AStrayByteCostsOnlyItselfAndTheRestSavesBackUnchanged) {
    const std::string name = "Caf\xC3\xA9 \xE2\x98\x83 \xE6\x97\xA5\xE6\x9C\xAC";
    for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
        WriteFileBytes(Path(), mark + R"({"sinks": [{"sinkType": "fs", "name": ")" + name +
                                   R"(", "directory": ")" + "\xFF" + R"("}]})");
        TSyslogServerConfig document(Path());
        document.Load();
        ASSERT_EQ(document.Sinks().Count(), 1);
        EXPECT_EQ(document.Sinks().SinkConfig(0).Name(), name);
        const auto& sink = dynamic_cast<const TFileSinkConfig&>(document.Sinks().SinkConfig(0));
        EXPECT_EQ(sink.Directory(), "\xC3\xBF"); // ÿ, the byte's Windows-1252 character
        document.Save();
        EXPECT_THAT(ReadFileBytes(Path()), HasSubstr("\"name\": \"" + name + "\""));
    }
}

} // namespace
