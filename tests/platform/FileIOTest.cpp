#include "platform/FileIO.h"

#include "platform/Errors.h"
#include "platform/FileDescriptorPosix.h"
#include "support/IsolatedProcess.h"
#include "support/TestFiles.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

class FileIO : public testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(Dir.File("file"), "content");
        fs::create_directory(Dir.File("folder"));
        fs::create_symlink(Dir.File("file"), Dir.File("linkToFile"));
        fs::create_symlink(Dir.File("folder"), Dir.File("linkToFolder"));
        fs::create_symlink(Dir.File("missing"), Dir.File("danglingLink"));
    }
    TempDir Dir;
};

TEST_F(FileIO, ExistenceFollowsLinksAndTellsFilesFromFolders) {
    struct Case {
        const char* Name;
        bool File;
        bool Folder;
    };
    for (const Case& c :
         {Case{"file", true, false}, Case{"folder", false, true}, Case{"linkToFile", true, false},
          Case{"linkToFolder", false, true}, Case{"danglingLink", false, false},
          Case{"missing", false, false}, Case{"file/below", false, false}}) {
        EXPECT_EQ(FileExists(Dir.File(c.Name)), c.File) << c.Name;
        EXPECT_EQ(DirectoryExists(Dir.File(c.Name)), c.Folder) << c.Name;
    }
}

TEST(ExtractFileDir, FolderPartOfAPath) {
    EXPECT_EQ(ExtractFileDir("/var/lib/x/svcConfig.json"), "/var/lib/x");
    EXPECT_EQ(ExtractFileDir("/svcConfig.json"), "/");
    EXPECT_EQ(ExtractFileDir("svcConfig.json"), "");
    EXPECT_EQ(ExtractFileDir("a/b/"), "a/b");
}

TEST_F(FileIO, ReadsWholeFilesAndNamesPathAndReasonOnFailure) {
    EXPECT_EQ(ReadFileContents(Dir.File("linkToFile")), "content");
    WriteFileBytes(Dir.File("empty"), "");
    EXPECT_EQ(ReadFileContents(Dir.File("empty")), "");
    const std::string big(300000, 'x');
    WriteFileBytes(Dir.File("big"), big);
    EXPECT_EQ(ReadFileContents(Dir.File("big")), big);

    EXPECT_EQ(FileErrorOf([&] { ReadFileContents(Dir.File("missing")); }),
              "Cannot read file \"" + Dir.File("missing") + "\": No such file or directory");
    EXPECT_EQ(FileErrorOf([&] { ReadFileContents(Dir.File("folder")); }),
              "Cannot read file \"" + Dir.File("folder") + "\": Is a directory");
    ASSERT_EQ(mkfifo(Dir.File("pipe").c_str(), 0600), 0);
    EXPECT_EQ(FileErrorOf([&] { ReadFileContents(Dir.File("pipe")); }),
              "Cannot read file \"" + Dir.File("pipe") + "\": not a regular file");
}

TEST_F(FileIO, ForceDirectoriesCreatesEveryMissingParent) {
    const std::string deep = Dir.File("a/b//c/d");
    ForceDirectories(deep);
    EXPECT_TRUE(DirectoryExists(deep));
    ForceDirectories(deep); // existing: nothing to do
    ForceDirectories(Dir.File("linkToFolder/e"));
    EXPECT_TRUE(DirectoryExists(Dir.File("folder/e")));
}

TEST_F(FileIO, ForceDirectoriesRefusesAFileWhereAFolderMustBe) {
    const std::string wanted = Dir.File("file/sub/folder");
    EXPECT_EQ(FileErrorOf([&] { ForceDirectories(wanted); }),
              "Cannot create folder \"" + wanted + "\": Not a directory");
    EXPECT_EQ(FileErrorOf([&] { ForceDirectories(Dir.File("file")); }),
              "Cannot create folder \"" + Dir.File("file") + "\": Not a directory");
    EXPECT_EQ(ReadFileBytes(Dir.File("file")), "content");
}

TEST_F(FileIO, AtomicWriteCreatesAndReplacesLeavingNoTemporaryFile) {
    const std::string path = Dir.File("folder/new.json");
    WriteFileAtomically(path, "first");
    EXPECT_EQ(ReadFileBytes(path), "first");
    WriteFileAtomically(path, std::string("sec\0nd", 6));
    EXPECT_EQ(ReadFileBytes(path), std::string("sec\0nd", 6));
    WriteFileAtomically(path, "");
    EXPECT_EQ(ReadFileBytes(path), "");
    EXPECT_EQ(FolderNames(Dir.File("folder")), std::vector<std::string>{"new.json"});
}

TEST_F(FileIO, AtomicWriteKeepsPermissionBits) {
    ASSERT_EQ(chmod(Dir.File("file").c_str(), 0640), 0);
    WriteFileAtomically(Dir.File("file"), "new");
    struct stat info {};
    ASSERT_EQ(stat(Dir.File("file").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A file at the name with set-uid, set-gid or sticky bits (a program hard-linked there) passes
// on its permission bits only, to the new file and to a backup that has to be a copy.
TEST_F(FileIO, AtomicWriteNeverKeepsTheSpecialModeBits) {
    TReplaceOptions withBackup;
    withBackup.KeepBackup = true;
    for (const mode_t special : {mode_t{04755}, mode_t{02755}, mode_t{01755}, mode_t{07750}}) {
        ASSERT_EQ(chmod(Dir.File("file").c_str(), special), 0);
        struct stat info {};
        ASSERT_EQ(stat(Dir.File("file").c_str(), &info), 0);
        if ((info.st_mode & 07777) != special)
            continue; // a bit this user may not set (set-gid outside the user's groups)
        WriteFileAtomically(Dir.File("file"), "new", withBackup);
        ASSERT_EQ(stat(Dir.File("file").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, special & 0777) << std::oct << special;
    }
}

TEST_F(FileIO, AtomicWriteThroughALinkReplacesItsTarget) {
    WriteFileAtomically(Dir.File("linkToFile"), "via link");
    EXPECT_TRUE(fs::is_symlink(Dir.File("linkToFile")));
    EXPECT_EQ(ReadFileBytes(Dir.File("file")), "via link");
}

TEST_F(FileIO, AtomicWriteRefusesAFolderInThePlaceOfTheFile) {
    WriteFileBytes(Dir.File("folder/keep"), "kept");
    EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(Dir.File("folder"), "x"); }),
              "Cannot write file \"" + Dir.File("folder") + "\": Is a directory");
    EXPECT_EQ(FolderNames(Dir.File("folder")), std::vector<std::string>{"keep"});
    EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(Dir.File("missing/x"), "x"); }),
              "Cannot write file \"" + Dir.File("missing/x") + "\": No such file or directory");
}

// A named pipe or another special file where the file belongs is refused, not replaced by a
// regular file: a write to it would block or vanish, and replacing it would break whoever
// made it.
TEST_F(FileIO, AtomicWriteRefusesASpecialFileInThePlaceOfTheFile) {
    ASSERT_EQ(mkfifo(Dir.File("folder/pipe").c_str(), 0600), 0);
    EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(Dir.File("folder/pipe"), "x"); }),
              "Cannot write file \"" + Dir.File("folder/pipe") + "\": not a regular file");
    struct stat info {};
    ASSERT_EQ(lstat(Dir.File("folder/pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(FolderNames(Dir.File("folder")), std::vector<std::string>{"pipe"});
}

// A file that its owner made read-only is not replaced behind its permission bits, although
// the folder would allow the rename. Root may write any file, so as root the write runs in a
// child that takes on another user's identity.
TEST_F(FileIO, AtomicWriteRefusesAFileItsUserMayNotWrite) {
    constexpr uid_t kNobody = 65534;
    const std::string folder = Dir.File("folder");
    const std::string path = Dir.File("folder/readonly.json");
    WriteFileBytes(path, "protected");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chmod(Dir.Path().c_str(), 0755), 0);
        ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    const int result = RunInChild([&] {
        if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            return 10;
        try {
            WriteFileAtomically(path, "replaced");
        } catch (const EFileError& error) {
            return std::string(error.what()) ==
                           "Cannot write file \"" + path + "\": Permission denied"
                       ? 0
                       : 11;
        } catch (...) {
            return 12;
        }
        return 13; // replaced in spite of the permission bits
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), "protected");
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"readonly.json"});
}

// The check the window makes before it loads: false only where there is certainly no file.
TEST_F(FileIO, FileExistsOrRaiseTellsNoFileFromAPathThatCannotBeExamined) {
    struct Case {
        const char* Name;
        bool Exists;
    };
    for (const Case& c :
         {Case{"file", true}, Case{"linkToFile", true}, Case{"folder", false},
          Case{"linkToFolder", false}, Case{"danglingLink", false}, Case{"missing", false},
          Case{"missing/below", false}, Case{"file/below", false}})
        EXPECT_EQ(FileExistsOrRaise(Dir.File(c.Name)), c.Exists) << c.Name;
    fs::create_symlink(Dir.File("loop"), Dir.File("loop"));
    try {
        FileExistsOrRaise(Dir.File("loop"));
        ADD_FAILURE() << "a loop of links taken for no file";
    } catch (const EFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot access " + Dir.File("loop") + ": Too many levels of symbolic links");
        EXPECT_EQ(error.ErrorCode(), ELOOP);
    }
}

TEST_F(FileIO, ErrorsCarryTheOSErrorCode) {
    for (const auto& [action, code] : std::vector<std::pair<std::function<void()>, int>>{
             {[&] { ReadFileContents(Dir.File("missing")); }, ENOENT},
             {[&] { ReadFileContents(Dir.File("folder")); }, EISDIR},
             {[&] { WriteFileAtomically(Dir.File("missing/x"), "x"); }, ENOENT},
             {[&] { WriteFileAtomically(Dir.File("folder"), "x"); }, EISDIR},
             {[&] { ForceDirectories(Dir.File("file/sub")); }, ENOTDIR}}) {
        try {
            action();
            ADD_FAILURE() << "no error";
        } catch (const EFileError& error) {
            EXPECT_EQ(error.ErrorCode(), code) << error.what();
        }
    }
}

// A file too large to be a configuration is refused before a byte of it is read (the file
// here is sparse, so it costs no disk space).
TEST_F(FileIO, AFileAbove256MiBIsRefusedBeforeItIsRead) {
    for (const uint64_t size : {MaxReadFileSize, MaxReadFileSize + 1}) {
        const std::string path = Dir.File("huge");
        const TUniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(file.IsOpen());
        ASSERT_EQ(::ftruncate(file.Get(), static_cast<off_t>(size)), 0);
        if (size == MaxReadFileSize) {
            EXPECT_EQ(ReadFileContents(path).size(), size); // the largest allowed still reads
            continue;
        }
        for (const auto& read : std::vector<std::function<void()>>{
                 [&] { ReadFileContents(path); }, [&] { ReadFileIfExists(path); }}) {
            try {
                read();
                ADD_FAILURE() << "read in spite of its size";
            } catch (const EFileError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "Cannot read file \"" + path +
                              "\": it holds 268435457 bytes, more than the 268435456 (256 MiB) "
                              "that a configuration file may hold");
                EXPECT_EQ(error.ErrorCode(), EFBIG);
            }
        }
    }
}

// The size fstat gave may be out of date by the time the file is read: all of the file is read
// whether it grew or shrank since.
TEST_F(FileIO, ReadAllReadsTheWholeFileWhateverItsSizeWasAtFirst) {
    const std::string content(100000, 'c');
    WriteFileBytes(Dir.File("changing"), content);
    for (const uint64_t sizeAtFirst : {uint64_t{0}, uint64_t{1}, uint64_t{99999}, uint64_t{100000},
                                       uint64_t{100001}, uint64_t{300000}}) {
        const TUniqueFd file(::open(Dir.File("changing").c_str(), O_RDONLY | O_CLOEXEC));
        std::string read;
        EXPECT_EQ(ReadAll(file.Get(), sizeAtFirst, MaxReadFileSize, read), 0);
        EXPECT_EQ(read, content) << sizeAtFirst;
    }
    const TUniqueFd file(::open(Dir.File("changing").c_str(), O_RDONLY | O_CLOEXEC));
    std::string read;
    EXPECT_EQ(ReadAll(file.Get(), 10, 50000, read), EFBIG); // grew beyond the limit
}

// Temporary files that killed writes of the same file left behind are removed by the next write
// and the next read at once; one that a live write holds (its flock) stays, and nothing else is
// touched.
TEST_F(FileIO, TemporaryFilesNoLiveProcessHoldsAreRemovedByTheNextWriteOrRead) {
    const std::string folder = Dir.File("folder");
    const auto leaveBehind = [&] {
        WriteFileBytes(folder + "/.new.json.tmp-abcd1234", "left by a killed write");
        if (::geteuid() == 0) { // another user's killed write
            WriteFileBytes(folder + "/.new.json.tmp-others12", "another user's");
            ASSERT_EQ(::chown((folder + "/.new.json.tmp-others12").c_str(), 54321, 54321), 0);
        }
    };
    WriteFileBytes(folder + "/.new.json.tmp-held1234", "a write going on");
    const TUniqueFd held(::open((folder + "/.new.json.tmp-held1234").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(held.Get(), LOCK_SH), 0);
    WriteFileBytes(folder + "/.new.json.tmp-short", "another pattern");
    WriteFileBytes(folder + "/.other.json.tmp-abcd1234", "another file's");
    fs::create_directory(folder + "/.new.json.tmp-folder12");
    fs::create_symlink(Dir.File("file"), folder + "/.new.json.tmp-link1234");
    const std::vector<std::string> expected = {".new.json.tmp-folder12", ".new.json.tmp-held1234",
                                               ".new.json.tmp-link1234", ".new.json.tmp-short",
                                               ".other.json.tmp-abcd1234", "new.json"};
    leaveBehind();
    WriteFileAtomically(folder + "/new.json", "first");
    EXPECT_EQ(FolderNames(folder), expected);
    leaveBehind();
    ASSERT_TRUE(ReadFileIfExists(folder + "/new.json").has_value());
    EXPECT_EQ(FolderNames(folder), expected);
    EXPECT_EQ(ReadFileBytes(Dir.File("file")), "content");
}

// In a folder shared by a group (set-group-ID, group-writable) a new file is writable for the
// group whatever the saving user's umask; an existing file keeps its mode, group and owner.
TEST_F(FileIO, ANewFileInAGroupsSharedFolderIsWritableForTheGroup) {
    const mode_t oldUmask = ::umask(022);
    const std::string shared = Dir.File("shared");
    fs::create_directory(shared);
    const gid_t group = ::geteuid() == 0 ? 54321 : ::getegid();
    ASSERT_EQ(::chown(shared.c_str(), ::geteuid(), group), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);

    WriteFileAtomically(shared + "/new.json", "{}");
    struct stat info {};
    ASSERT_EQ(::lstat((shared + "/new.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(info.st_gid, group);
    // Not in a private folder, and not beyond what was asked.
    WriteFileAtomically(Dir.File("folder/private.json"), "{}");
    ASSERT_EQ(::lstat(Dir.File("folder/private.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    TReplaceOptions privateFile;
    privateFile.NewFileMode = 0600;
    WriteFileAtomically(shared + "/private.json", "{}", privateFile);
    ASSERT_EQ(::lstat((shared + "/private.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((shared + "/new.json").c_str(), 54322, 54323), 0);
        ASSERT_EQ(::chmod((shared + "/new.json").c_str(), 0640), 0);
        WriteFileAtomically(shared + "/new.json", "{\"a\": 1}");
        ASSERT_EQ(::lstat((shared + "/new.json").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(info.st_uid, 54322u);
        EXPECT_EQ(info.st_gid, 54323u);
    }
    ::umask(oldUmask);
}

} // namespace
