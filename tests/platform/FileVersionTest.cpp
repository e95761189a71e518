// The version of a file that was read, compared at the last moment before the file is
// replaced, and the previous file kept as "<name>.bak".

#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/FileReplace.h"
#include "support/IsolatedProcess.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

struct stat Info(const std::string& APath) {
    struct stat info {};
    EXPECT_EQ(::lstat(APath.c_str(), &info), 0) << APath;
    return info;
}

// Sets the modification time of APath back to AInfo's, as a tool that keeps times would.
void RestoreModificationTime(const std::string& APath, const struct stat& AInfo) {
    const timespec times[2] = {AInfo.st_atim, AInfo.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, APath.c_str(), times, 0), 0);
}

class FileVersion : public testing::Test {
protected:
    std::string Path() const { return Dir.File("svcConfig.json"); }
    TempDir Dir;
};

TEST_F(FileVersion, ReadingAndWritingGiveTheSameIdentityOfOneVersion) {
    EXPECT_FALSE(ReadFileIfExists(Path()).has_value());
    EXPECT_EQ(IdentifyFile(Path()), TFileIdentity{});
    EXPECT_FALSE(IdentifyFile(Path()).Exists);

    const TFileIdentity written = WriteFileAtomically(Path(), "first");
    const std::optional<TFileContents> read = ReadFileIfExists(Path());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Bytes, "first");
    EXPECT_EQ(read->Identity, written);
    EXPECT_TRUE(written.Exists);
    EXPECT_EQ(written.Size, 5u);
    EXPECT_EQ(written.Inode, Info(Path()).st_ino);
    EXPECT_EQ(IdentifyFile(Path()), written);
    // A folder in the file's place is no file.
    fs::create_directory(Dir.File("folder"));
    EXPECT_FALSE(ReadFileIfExists(Dir.File("folder")).has_value());
    EXPECT_FALSE(ReadFileIfExists(Dir.File("missing/below")).has_value());
}

// What another program may do between the read and the write; each makes the write refuse.
struct ChangeCase {
    const char* Name;
    bool FileAtFirst;
    std::function<void(const std::string&)> Change;
    const char* Reason;
};

class ChangeBehindTheReader : public FileVersion, public testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeBehindTheReader, IsNoticedAndNothingIsWritten) {
    const ChangeCase& c = GetParam();
    if (c.FileAtFirst)
        WriteFileBytes(Path(), "as read");
    const TFileIdentity read = IdentifyFile(Path());
    c.Change(Path());
    const std::optional<std::string> after =
        fs::exists(Path()) ? std::optional(ReadFileBytes(Path())) : std::nullopt;
    const std::vector<std::string> names = FolderNames(Dir.Path());

    TReplaceOptions options;
    options.Expected = read;
    options.KeepBackup = true;
    try {
        WriteFileAtomically(Path(), "the window's", options);
        FAIL() << "replaced in spite of the change";
    } catch (const EFileChangedError& error) {
        EXPECT_THAT(error.what(),
                    StartsWith("Cannot write file \"" + Path() + "\": another program "));
        EXPECT_THAT(error.what(), HasSubstr(c.Reason));
    }
    EXPECT_EQ(fs::exists(Path()) ? std::optional(ReadFileBytes(Path())) : std::nullopt, after);
    EXPECT_EQ(FolderNames(Dir.Path()), names); // no temporary file, no backup

    // Told to, it replaces whatever is there now.
    options.Expected.reset();
    WriteFileAtomically(Path(), "the window's", options);
    EXPECT_EQ(ReadFileBytes(Path()), "the window's");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeBehindTheReader,
    testing::Values(ChangeCase{"Rewritten", true,
                               [](const std::string& APath) { WriteFileBytes(APath, "rewritten"); },
                               "changed the file"},
                    // Same size and time as before: only the bytes tell.
                    ChangeCase{"RewrittenKeepingSizeAndTime", true,
                               [](const std::string& APath) {
                                   const struct stat before = Info(APath);
                                   WriteFileBytes(APath, "AS READ");
                                   RestoreModificationTime(APath, before);
                               },
                               "changed the file"},
                    // The same bytes as a new file, as an editor that saves by renaming does.
                    ChangeCase{"ReplacedBySameBytes", true,
                               [](const std::string& APath) {
                                   WriteFileBytes(APath + ".new", "as read");
                                   fs::rename(APath + ".new", APath);
                               },
                               "changed the file"},
                    ChangeCase{"Removed", true, [](const std::string& APath) { fs::remove(APath); },
                               "removed the file"},
                    ChangeCase{"CreatedWhereThereWasNone", false,
                               [](const std::string& APath) { WriteFileBytes(APath, "created"); },
                               "created the file"}),
    [](const testing::TestParamInfo<ChangeCase>& AInfo) { return AInfo.param.Name; });

TEST_F(FileVersion, AnUnchangedFileIsReplacedAndTheNewVersionIsTheOneToExpectNext) {
    TReplaceOptions options;
    options.Expected = TFileIdentity{}; // none yet
    options.Expected = WriteFileAtomically(Path(), "first", options);
    options.Expected = WriteFileAtomically(Path(), "second", options);
    EXPECT_EQ(ReadFileBytes(Path()), "second");
    EXPECT_EQ(IdentifyFile(Path()), *options.Expected);
}

TEST_F(FileVersion, TheReplacedFileIsKeptAsBackupWithItsBytesModeAndOwner) {
    TReplaceOptions options;
    options.KeepBackup = true;
    WriteFileAtomically(Path(), "first", options);
    EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"svcConfig.json"});

    ASSERT_EQ(::chmod(Path().c_str(), 0640), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(Path().c_str(), 54321, 54322), 0);
    }
    const struct stat first = Info(Path());
    WriteFileAtomically(Path(), "second", options);
    EXPECT_EQ(ReadFileBytes(Path()), "second");
    EXPECT_EQ(ReadFileBytes(Path() + ".bak"), "first");
    const struct stat backup = Info(Path() + ".bak");
    EXPECT_EQ(backup.st_ino, first.st_ino); // the old file itself, not a copy
    EXPECT_EQ(backup.st_mode, first.st_mode);
    EXPECT_EQ(backup.st_uid, first.st_uid);
    EXPECT_EQ(backup.st_gid, first.st_gid);

    // One generation: the next write replaces the backup.
    WriteFileAtomically(Path(), "third", options);
    EXPECT_EQ(ReadFileBytes(Path() + ".bak"), "second");
    EXPECT_EQ(FolderNames(Dir.Path()),
              (std::vector<std::string>{"svcConfig.json", "svcConfig.json.bak"}));
}

// The message names the backup where it is made: beside the file, or, through a link at the
// file's name, beside the link's target.
TEST_F(FileVersion, ABackupThatCannotBeKeptStopsTheWriteWithTheOldFileIntact) {
    fs::create_directory(Dir.File("plain"));
    fs::create_directory(Dir.File("real"));
    fs::create_symlink("real/svcConfig.json", Dir.File("link.json"));
    TReplaceOptions options;
    options.KeepBackup = true;
    for (const auto& [path, file] :
         {std::pair{Dir.File("plain/svcConfig.json"), Dir.File("plain/svcConfig.json")},
          std::pair{Dir.File("link.json"), Dir.File("real/svcConfig.json")}}) {
        WriteFileBytes(file, "old");
        fs::create_directory(file + ".bak");
        WriteFileBytes(file + ".bak/in the way", "");
        try {
            WriteFileAtomically(path, "new", options);
            ADD_FAILURE() << "written without its backup: " << path;
        } catch (const EFileError& error) {
            EXPECT_THAT(error.what(),
                        StartsWith("Cannot write file \"" + path +
                                   "\": its previous version could not be kept as \"" + file +
                                   ".bak\""));
            EXPECT_NE(error.ErrorCode(), 0);
        }
        EXPECT_EQ(ReadFileBytes(file), "old");
        EXPECT_EQ(FolderNames(fs::path(file).parent_path()),
                  (std::vector<std::string>{"svcConfig.json", "svcConfig.json.bak"}));

        fs::remove_all(file + ".bak");
        WriteFileAtomically(path, "new", options);
        EXPECT_EQ(ReadFileBytes(file + ".bak"), "old");
    }
    EXPECT_FALSE(fs::exists(Dir.File("link.json.bak")));
}

// Without /proc an unprivileged user cannot name an unnamed new file (on older kernels not
// even by its descriptor): the new file is then written under a temporary name, and the write
// is as whole and leaves as little behind.
TEST_F(FileVersion, WithoutProcTheWriteAndItsBackupStillWork) {
    constexpr uid_t kUser = 54321;
    const std::string folder = Dir.File("svc");
    const std::string path = folder + "/svcConfig.json";
    const std::optional<std::string> result = RunIsolated([&] {
        if (::chmod(Dir.Path().c_str(), 0755) != 0 || ::mkdir(folder.c_str(), 0755) != 0 ||
            ::chown(folder.c_str(), kUser, kUser) != 0)
            return std::string("set-up failed");
        MountEmptyFolder("/proc");
        SetIsolatedEffectiveUser(kUser);
        TReplaceOptions options;
        options.KeepBackup = true;
        WriteFileAtomically(path, "first", options);
        struct stat first {};
        if (::chmod(path.c_str(), 0604) != 0 || ::lstat(path.c_str(), &first) != 0)
            return std::string("chmod failed");
        WriteFileAtomically(path, "second", options);
        return std::to_string(first.st_ino);
    });
    if (!result)
        GTEST_SKIP() << kNoNamespaces;
    ASSERT_EQ(result->find_first_not_of("0123456789"), std::string::npos) << *result;
    EXPECT_EQ(ReadFileBytes(path), "second");
    EXPECT_EQ(ReadFileBytes(path + ".bak"), "first");
    EXPECT_EQ(Info(path + ".bak").st_mode & 07777, 0604u);
    EXPECT_EQ(Info(path + ".bak").st_uid, kUser);
    EXPECT_EQ(FolderNames(folder),
              (std::vector<std::string>{"svcConfig.json", "svcConfig.json.bak"}));
}

// Where the old file cannot get another hard link (here: it has as many as the file system
// allows), the backup is a copy with the old file's bytes, mode and owner.
TEST_F(FileVersion, WhereNoHardLinkCanBeMadeTheBackupIsACopy) {
    WriteFileBytes(Path(), "old");
    ASSERT_EQ(::chmod(Path().c_str(), 0640), 0);
    fs::create_directory(Dir.File("links"));
    bool full = false;
    for (int i = 0; i < 70000 && !full; ++i)
        if (::link(Path().c_str(), Dir.File("links/" + std::to_string(i)).c_str()) != 0) {
            ASSERT_EQ(errno, EMLINK);
            full = true;
        }
    if (!full)
        GTEST_SKIP() << "this file system takes more hard links of one file than tried";
    const struct stat old = Info(Path());

    TReplaceOptions options;
    options.KeepBackup = true;
    WriteFileAtomically(Path(), "new", options);
    EXPECT_EQ(ReadFileBytes(Path()), "new");
    EXPECT_EQ(ReadFileBytes(Path() + ".bak"), "old");
    const struct stat backup = Info(Path() + ".bak");
    EXPECT_NE(backup.st_ino, old.st_ino);
    EXPECT_EQ(backup.st_mode, old.st_mode);
    EXPECT_EQ(backup.st_uid, old.st_uid);
    EXPECT_EQ(backup.st_gid, old.st_gid);
    EXPECT_EQ(FolderNames(Dir.Path()),
              (std::vector<std::string>{"links", "svcConfig.json", "svcConfig.json.bak"}));
}

} // namespace

namespace {

// A write killed after each of its steps (the process ends there, as under SIGKILL): the file is
// whole, old or new, and once the next read or write of it has run, "<name>.bak" is the version
// before the file's and nothing else is left beside them.
struct KillCase {
    const char* Name;
    TReplaceStep Step;
    bool NextIsWrite;
};

class KilledWrite : public testing::TestWithParam<KillCase> {
protected:
    TempDir Dir;
};

TEST_P(KilledWrite, LeavesTheBackupTheVersionBeforeTheFilesOnceTheNextReadOrWriteRan) {
    static TReplaceStep killAt;
    killAt = GetParam().Step;
    const std::string path = Dir.File("svcConfig.json");
    TReplaceOptions options;
    options.KeepBackup = true;
    WriteFileAtomically(path, "first", options);
    WriteFileAtomically(path, "second", options);
    const int status = RunInChild([&] {
        SetReplaceStepHook([](TReplaceStep AStep) {
            if (AStep == killAt)
                ::_exit(9);
        });
        WriteFileAtomically(path, "third", options);
        return 0;
    });
    ASSERT_EQ(status, 9) << "the write did not reach its step";
    const std::string file = ReadFileBytes(path);
    ASSERT_TRUE(file == "second" || file == "third") << file;

    if (GetParam().NextIsWrite) {
        WriteFileAtomically(path, "fourth", options);
        EXPECT_EQ(ReadFileBytes(path + ".bak"), file);
    } else {
        ASSERT_EQ(ReadFileIfExists(path)->Bytes, file);
        EXPECT_EQ(ReadFileBytes(path + ".bak"), file == "third" ? "second" : "first");
    }
    EXPECT_EQ(FolderNames(Dir.Path()),
              (std::vector<std::string>{"svcConfig.json", "svcConfig.json.bak"}));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, KilledWrite,
    testing::Values(KillCase{"TemporaryWrittenThenRead", TReplaceStep::TemporaryWritten, false},
                    KillCase{"BackupPreparedThenRead", TReplaceStep::BackupPrepared, false},
                    KillCase{"ReplacedThenRead", TReplaceStep::Replaced, false},
                    KillCase{"BackupKeptThenRead", TReplaceStep::BackupKept, false},
                    KillCase{"TemporaryWrittenThenWrite", TReplaceStep::TemporaryWritten, true},
                    KillCase{"BackupPreparedThenWrite", TReplaceStep::BackupPrepared, true},
                    KillCase{"ReplacedThenWrite", TReplaceStep::Replaced, true}),
    [](const testing::TestParamInfo<KillCase>& AInfo) { return AInfo.param.Name; });

} // namespace
