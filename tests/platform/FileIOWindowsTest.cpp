// The file layer on Windows: paths with drive letters and "\", the atomic replace, the version
// of a file compared before it is replaced, the backup, and links of other users.

#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/Utf8Path.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace {

using testing::HasSubstr;
using testing::StartsWith;
namespace fs = std::filesystem;

// Collects the names of the folder's direct entries, converted through PathToUtf8 so that
// non-ASCII names compare equal to UTF-8 literals. A set makes the check independent of listing
// order, so comparing it with an expected set proves that no temporary or backup file was left
// beside the file.
std::set<std::string> Entries(const std::filesystem::path& AFolder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(AFolder))
        names.insert(PathToUtf8(entry.path().filename()));
    return names;
}

// One case: a path given to ExtractFileDir and the folder it must return.
struct TDirCase {
    const char* Path;
    const char* Folder;
};

// Traced cases: "C:\\svcConfig.json" keeps "C:\\" because the backslash belongs to the root. The
// share root "\\\\server\\share\\" keeps its trailing backslash, while one folder deeper it is
// dropped. The drive-relative "C:svcConfig.json" gives "C:", forward slashes count as delimiters,
// and a bare name gives "".
TEST(ExtractFileDir, KeepsTheRootsDelimiterAndDropsAnyOther) {
    const TDirCase cases[] = {
        {"C:\\ProgramData\\Velmora\\svcConfig.json", "C:\\ProgramData\\Velmora"},
        {"C:\\svcConfig.json", "C:\\"},
        {"C:svcConfig.json", "C:"},
        {"\\\\server\\share\\svcConfig.json", "\\\\server\\share\\"},
        {"\\\\server\\share\\a\\svcConfig.json", "\\\\server\\share\\a"},
        {"C:/ProgramData/svcConfig.json", "C:/ProgramData"},
        {"svcConfig.json", ""},
    };
    // The streamed path names the failing case in the test output.
    for (const TDirCase& c : cases)
        EXPECT_EQ(ExtractFileDir(c.Path), c.Folder) << c.Path;
}

// Each test gets its own TempDir. As used here, FDir.File(name) gives a UTF-8 path string inside
// it and FDir.Path() gives the folder as an fs::path.
class WindowsFiles : public testing::Test {
protected:
    TempDir FDir;
};

TEST_F(WindowsFiles, ForceDirectoriesCreatesEveryMissingFolderOfABackslashPath) {
    // Three levels, a, b and c, are missing at once, joined with backslashes only.
    const std::string path = FDir.File("a") + "\\b\\c";
    ForceDirectories(path);
    EXPECT_TRUE(DirectoryExists(path));
    EXPECT_FALSE(FileExists(path));
    // A second call on a complete path must not throw.
    ForceDirectories(path); // an existing folder is left alone
    WriteFileBytes(FDir.Path() / "file", "x");
    // A regular file where a folder must go makes ForceDirectories raise instead of silently
    // stopping.
    EXPECT_THROW(ForceDirectories(FDir.File("file") + "\\sub"), EFileError);
}

// Three writes cover creating the file, replacing it with a larger one (100000 bytes) and
// replacing it with an empty one. The final listing shows that no temporary file survives any of
// them.
TEST_F(WindowsFiles, AWriteCreatesOrReplacesTheFileAndLeavesNothingElse) {
    const std::string path = FDir.File("svcConfig.json");
    WriteFileAtomically(path, "first");
    EXPECT_EQ(ReadFileContents(path), "first");
    WriteFileAtomically(path, std::string(100000, 'y'));
    EXPECT_EQ(ReadFileContents(path), std::string(100000, 'y'));
    WriteFileAtomically(path, "");
    EXPECT_EQ(ReadFileContents(path), "");
    EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"svcConfig.json"});
}

TEST_F(WindowsFiles, NamesOutsideAsciiAreTheNamesOnDisk) {
    // The program's paths are UTF-8; read in the ANSI code page they would name other files.
    // Greek letters are in no Western code page, so a conversion through one would lose them.
    const std::string folder = FDir.File("Grüße");
    const std::string path = folder + "\\svcConfig-Ωμέγα.json";
    ForceDirectories(folder);
    TReplaceOptions options;
    options.KeepBackup = true;
    WriteFileAtomically(path, "first", options);
    WriteFileAtomically(path, "second", options);
    EXPECT_TRUE(FileExistsOrRaise(path));
    EXPECT_EQ(ReadFileContents(path), "second");
    EXPECT_EQ(ReadFileBytes(path + ".bak"), "first");
    // The parent holds only the non-ASCII folder, so no mangled second name was created beside it.
    EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"Grüße"});
    // A u8 literal makes fs::path decode the name as UTF-8 rather than through the code page.
    EXPECT_EQ(Entries(FDir.Path() / u8"Grüße"),
              (std::set<std::string>{"svcConfig-Ωμέγα.json", "svcConfig-Ωμέγα.json.bak"}));
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_FALSE(FileExists(folder + "\\missing-ä.json"));
}

// The old bytes end in "\r\n" so the byte-for-byte comparison would also catch a line-ending
// conversion during a failed replace.
TEST_F(WindowsFiles, AReadOnlyFileIsRefusedAndKeptByteForByte) {
    const std::string path = FDir.File("svcConfig.json");
    WriteFileBytes(path, "old contents\r\n");
    // The read-only attribute makes the replace fail. Windows also refuses to delete such a file,
    // which is why the attribute is cleared again at the end.
    ASSERT_TRUE(::SetFileAttributesW(std::filesystem::path(path).c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        WriteFileAtomically(path, "new contents");
        ADD_FAILURE() << "the read-only file was replaced";
    } catch (const EFileError& e) {
        EXPECT_THAT(e.what(), HasSubstr(path));
    }
    // The refusal must leave the file untouched and leave no temporary file behind.
    EXPECT_EQ(ReadFileBytes(path), "old contents\r\n");
    EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"svcConfig.json"});
    ::SetFileAttributesW(std::filesystem::path(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A folder at the file's path must make both the read and the write raise, and the folder must
// survive the failed write. A missing file also raises in ReadFileContents, unlike
// ReadFileIfExists.
TEST_F(WindowsFiles, AFolderIsNeitherReadNorReplaced) {
    ForceDirectories(FDir.File("folder"));
    EXPECT_THROW(ReadFileContents(FDir.File("folder")), EFileError);
    EXPECT_THROW(WriteFileAtomically(FDir.File("folder"), "x"), EFileError);
    EXPECT_TRUE(DirectoryExists(FDir.File("folder")));
    EXPECT_THROW(ReadFileContents(FDir.File("missing")), EFileError);
}

TEST_F(WindowsFiles, AMissingFolderFailsTheWriteNamingThePath) {
    const std::string path = FDir.File("missing") + "\\svcConfig.json";
    try {
        WriteFileAtomically(path, "x");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_THAT(e.what(), HasSubstr(path));
    }
}

// ErrorCode carries the Win32 code behind the failure: ERROR_FILE_NOT_FOUND for a missing file,
// and ERROR_ACCESS_DENIED for a replace of a read-only file.
TEST_F(WindowsFiles, ErrorsCarryTheSystemsErrorCode) {
    try {
        ReadFileContents(FDir.File("missing"));
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.ErrorCode(), ERROR_FILE_NOT_FOUND);
    }
    const std::string path = FDir.File("svcConfig.json");
    WriteFileBytes(path, "old");
    ASSERT_TRUE(::SetFileAttributesW(fs::path(path).c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        WriteFileAtomically(path, "new");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.ErrorCode(), ERROR_ACCESS_DENIED);
    }
    ::SetFileAttributesW(fs::path(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The file is made one byte over MaxReadFileSize by moving its end, not by writing data.
// ReadFileIfExists must refuse it from its size alone and report ERROR_FILE_TOO_LARGE.
TEST_F(WindowsFiles, AFileAboveTheLimitIsRefusedBeforeItIsRead) {
    const std::string path = FDir.File("huge.json");
    {
        // Sparse where the file system allows: the size is what counts.
        const HANDLE file = ::CreateFileW(fs::path(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size{};
        size.QuadPart = static_cast<LONGLONG>(MaxReadFileSize + 1);
        // The handle is closed before the ASSERT, so a failed size does not leak it when the
        // assertion returns from the test.
        const bool sized = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
        ::CloseHandle(file);
        ASSERT_TRUE(sized);
    }
    try {
        ReadFileIfExists(path);
        ADD_FAILURE() << "read in spite of its size";
    } catch (const EFileError& e) {
        // The count in the message is MaxReadFileSize + 1, so this literal ties the test to the
        // limit's value: 268435457 means a limit of 268435456.
        EXPECT_THAT(e.what(), StartsWith("Cannot read file \"" + path + "\": it holds 268435457 bytes"));
        EXPECT_EQ(e.ErrorCode(), ERROR_FILE_TOO_LARGE);
    }
}

// Reads the volume serial, file index, attributes and times of a file or folder.
// FILE_BACKUP_SEMANTICS lets it open folders. Full sharing lets it work while the code under test
// holds the file open. EXPECT is used instead of ASSERT because ASSERT cannot return from a
// non-void function; on failure the zeroed info is returned.
BY_HANDLE_FILE_INFORMATION InfoOf(const std::string& APath) {
    BY_HANDLE_FILE_INFORMATION info{};
    const HANDLE file = ::CreateFileW(fs::path(APath).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << APath;
    EXPECT_TRUE(::GetFileInformationByHandle(file, &info)) << APath;
    ::CloseHandle(file);
    return info;
}

uint64_t FileIndex(const BY_HANDLE_FILE_INFORMATION& AInfo) {
    // Joins the two 32-bit halves into one 64-bit index; for example, high 1 and low 2 give
    // 4294967298.
    return (uint64_t{AInfo.nFileIndexHigh} << 32) | AInfo.nFileIndexLow;
}

// Sets the write time of APath back to ATime, as a tool that keeps times would.
void SetWriteTime(const std::string& APath, const FILETIME& ATime) {
    // FILE_WRITE_ATTRIBUTES is enough for SetFileTime. Passing null for the creation and access
    // times leaves them as they are.
    const HANDLE file = ::CreateFileW(fs::path(APath).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &ATime));
    ::CloseHandle(file);
}

// Fixes one file name so that every test of the version checks works on the same path.
class WindowsFileVersion : public WindowsFiles {
protected:
    std::string Path() const { return FDir.File("svcConfig.json"); }
};

TEST_F(WindowsFileVersion, ReadingAndWritingGiveTheSameIdentityOfOneVersion) {
    // A missing file reads as nullopt, identifies as the default TFileIdentity and does not exist,
    // without raising.
    EXPECT_FALSE(ReadFileIfExists(Path()).has_value());
    EXPECT_EQ(IdentifyFile(Path()), TFileIdentity{});
    EXPECT_FALSE(FileExistsOrRaise(Path()));

    const TFileIdentity written = WriteFileAtomically(Path(), "first");
    const std::optional<TFileContents> read = ReadFileIfExists(Path());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Bytes, "first");
    // The identity returned by the write must equal the one seen by a later read, so that it can
    // serve as Expected for the next write.
    EXPECT_EQ(read->Identity, written);
    EXPECT_TRUE(written.Exists);
    EXPECT_EQ(written.Size, 5u);
    const BY_HANDLE_FILE_INFORMATION info = InfoOf(Path());
    // Inode and Device are compared with the Windows file index and volume serial, taken through
    // InfoOf.
    EXPECT_EQ(written.Inode, FileIndex(info));
    EXPECT_EQ(written.Device, info.dwVolumeSerialNumber);
    EXPECT_EQ(IdentifyFile(Path()), written);
    EXPECT_TRUE(FileExistsOrRaise(Path()));
    // Written again with the same bytes, it is another version.
    EXPECT_NE(WriteFileAtomically(Path(), "first"), written);

    // A folder in the file's place, or a missing folder on the way, is no file.
    ForceDirectories(FDir.File("folder"));
    // A folder at the path, or a missing folder on the way, counts as "no file" rather than as an
    // error.
    EXPECT_FALSE(ReadFileIfExists(FDir.File("folder")).has_value());
    EXPECT_FALSE(FileExistsOrRaise(FDir.File("folder")));
    EXPECT_FALSE(ReadFileIfExists(FDir.File("missing") + "\\below").has_value());
    EXPECT_FALSE(FileExistsOrRaise(FDir.File("missing") + "\\below"));
    // A name that cannot be a file's is no missing file: it is reported.
    EXPECT_THROW(FileExistsOrRaise(FDir.File("svc*Config.json")), EFileError);
}

// Gives the listing as an ordered vector so that two snapshots compare and print element by
// element.
std::vector<std::string> SortedEntries(const fs::path& AFolder) {
    const std::set<std::string> names = Entries(AFolder);
    return {names.begin(), names.end()};
}

// What another program may do between the read and the write; each makes the write refuse.
struct TChangeCase {
    // Becomes the test-name suffix through the name generator of INSTANTIATE_TEST_SUITE_P.
    const char* Name;
    // Whether the file exists when its identity is taken; false lets the test cover a file created
    // behind the reader.
    bool FileAtFirst;
    std::function<void(const std::string&)> Change;
    // Text the EFileChangedError message must contain for this change.
    const char* Reason;
};

class WindowsChangeBehindTheReader : public WindowsFileVersion,
                                     public testing::WithParamInterface<TChangeCase> {};

// Order of steps: create the file if the case needs it, take its identity, let the other program
// change it, snapshot its bytes and the listing, then write with Expected set. The write must
// raise and change nothing. Finally, Expected is cleared and the write must go through.
TEST_P(WindowsChangeBehindTheReader, IsNoticedAndNothingIsWritten) {
    const TChangeCase& c = GetParam();
    if (c.FileAtFirst)
        WriteFileBytes(Path(), "as read");
    const TFileIdentity read = IdentifyFile(Path());
    c.Change(Path());
    // nullopt stands for a file that the change removed, so "removed" compares correctly with the
    // state after the failed write.
    const std::optional<std::string> after =
        fs::exists(Path()) ? std::optional(ReadFileBytes(Path())) : std::nullopt;
    const std::vector<std::string> names = SortedEntries(FDir.Path());

    TReplaceOptions options;
    options.Expected = read;
    options.KeepBackup = true;
    try {
        WriteFileAtomically(Path(), "the window's", options);
        // FAIL returns from the test, so the later checks do not run against a replaced file.
        FAIL() << "replaced in spite of the change";
    } catch (const EFileChangedError& error) {
        EXPECT_THAT(error.what(), StartsWith("Cannot write file \"" + Path() + "\": another program "));
        EXPECT_THAT(error.what(), HasSubstr(c.Reason));
    }
    EXPECT_EQ(fs::exists(Path()) ? std::optional(ReadFileBytes(Path())) : std::nullopt, after);
    EXPECT_EQ(SortedEntries(FDir.Path()), names); // no temporary file, no backup

    // Told to, it replaces whatever is there now.
    options.Expected.reset();
    // Expected is cleared but KeepBackup stays on, so the forced write keeps a backup.
    WriteFileAtomically(Path(), "the window's", options);
    EXPECT_EQ(ReadFileBytes(Path()), "the window's");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsChangeBehindTheReader,
    testing::Values(
        TChangeCase{"Rewritten", true,
                    [](const std::string& APath) { WriteFileBytes(APath, "rewritten"); },
                    "changed the file"},
        // Same size and time as before: only the bytes tell.
        TChangeCase{"RewrittenKeepingSizeAndTime", true,
                    [](const std::string& APath) {
                        // "AS READ" has the same 7 bytes as "as read", and the old write time is
                        // restored, so only a check beyond size and time can notice the change.
                        const FILETIME before = InfoOf(APath).ftLastWriteTime;
                        WriteFileBytes(APath, "AS READ");
                        SetWriteTime(APath, before);
                    },
                    "changed the file"},
        // The same bytes as a new file, as an editor that saves by renaming does.
        TChangeCase{"ReplacedBySameBytes", true,
                    [](const std::string& APath) {
                        // The rename puts a new file with identical bytes at the name; the
                        // identity must still differ.
                        WriteFileBytes(APath + ".new", "as read");
                        ASSERT_TRUE(::MoveFileExW(fs::path(APath + ".new").c_str(),
                                                  fs::path(APath).c_str(),
                                                  MOVEFILE_REPLACE_EXISTING));
                    },
                    "changed the file"},
        TChangeCase{"Removed", true, [](const std::string& APath) { fs::remove(APath); },
                    "removed the file"},
        TChangeCase{"CreatedWhereThereWasNone", false,
                    [](const std::string& APath) { WriteFileBytes(APath, "created"); },
                    "created the file"}),
    [](const testing::TestParamInfo<TChangeCase>& AInfo) { return AInfo.param.Name; });

// Chains writes: each returned identity becomes the Expected of the next write, so consecutive
// writes by one owner pass the check.
TEST_F(WindowsFileVersion, AnUnchangedFileIsReplacedAndTheNewVersionIsTheOneToExpectNext) {
    TReplaceOptions options;
    // The default identity equals that of a missing file, so it expects that no file exists yet.
    options.Expected = TFileIdentity{}; // none yet
    options.Expected = WriteFileAtomically(Path(), "first", options);
    options.Expected = WriteFileAtomically(Path(), "second", options);
    EXPECT_EQ(ReadFileBytes(Path()), "second");
    EXPECT_EQ(IdentifyFile(Path()), *options.Expected);
    EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"svcConfig.json"});
}

TEST_F(WindowsFileVersion, TheReplacedFileIsKeptAsBackupByAHardLink) {
    TReplaceOptions options;
    options.KeepBackup = true;
    WriteFileAtomically(Path(), "first", options);
    EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"svcConfig.json"});

    // Setting only HIDDEN gives the old file an attribute set that the new file can visibly
    // inherit.
    ASSERT_TRUE(::SetFileAttributesW(fs::path(Path()).c_str(), FILE_ATTRIBUTE_HIDDEN));
    const BY_HANDLE_FILE_INFORMATION first = InfoOf(Path());
    WriteFileAtomically(Path(), "second", options);
    EXPECT_EQ(ReadFileBytes(Path()), "second");
    EXPECT_EQ(ReadFileBytes(Path() + ".bak"), "first");
    const BY_HANDLE_FILE_INFORMATION backup = InfoOf(Path() + ".bak");
    // Equal file indexes show that the backup is a second name for the old file.
    EXPECT_EQ(FileIndex(backup), FileIndex(first)); // the old file itself, not a copy
    EXPECT_EQ(backup.dwFileAttributes, first.dwFileAttributes);
    // The new file took over the old one's attributes.
    EXPECT_NE(InfoOf(Path()).dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u);

    // One generation: the next write replaces the backup.
    WriteFileAtomically(Path(), "third", options);
    // After the third write, the backup holds "second", not "first".
    EXPECT_EQ(ReadFileBytes(Path() + ".bak"), "second");
    EXPECT_EQ(Entries(FDir.Path()),
              (std::set<std::string>{"svcConfig.json", "svcConfig.json.bak"}));
}

// A non-empty folder named like the backup blocks the backup. The write must then raise with a
// nonzero code before touching the file.
TEST_F(WindowsFileVersion, ABackupThatCannotBeKeptStopsTheWriteWithTheOldFileIntact) {
    WriteFileBytes(Path(), "old");
    ForceDirectories(Path() + ".bak");
    // The file inside makes the folder non-empty.
    WriteFileBytes(Path() + ".bak\\in the way", "");
    TReplaceOptions options;
    options.KeepBackup = true;
    try {
        WriteFileAtomically(Path(), "new", options);
        FAIL() << "written without its backup";
    } catch (const EFileError& error) {
        EXPECT_THAT(error.what(), StartsWith("Cannot write file \"" + Path() +
                                             "\": its previous version could not be kept as \"" +
                                             Path() + ".bak\""));
        EXPECT_NE(error.ErrorCode(), 0);
    }
    EXPECT_EQ(ReadFileBytes(Path()), "old");
    // The listing is unchanged: no temporary file and no stray backup.
    EXPECT_EQ(Entries(FDir.Path()),
              (std::set<std::string>{"svcConfig.json", "svcConfig.json.bak"}));
}

// A temporary that no live process holds open is a killed write's, removed by the next write
// or read at once; one that is open (a write going on) stays, and so does what is no temporary.
TEST_F(WindowsFileVersion, TemporaryFilesNoProcessHoldsAreRemovedByTheNextWriteOrRead) {
    // A temporary name that matches the pattern and has no open handle, so the next write or read
    // must delete it.
    const std::string stale = FDir.File(".svcConfig.json.tmp-abcd1234");
    const std::string held = FDir.File(".svcConfig.json.tmp-held1234");
    // One character longer than the temporary pattern, so it must be left alone.
    const std::string otherName = FDir.File(".svcConfig.json.tmp-abcd12345");
    // Where a failed replace could not put the old file back: it may be the only copy.
    const std::string previous = FDir.File(".svcConfig.json.old-abcd1234");
    WriteFileBytes(held, "a write going on");
    // The open handle stands for a write still going on; this temporary must survive both
    // clean-ups.
    const HANDLE holder = ::CreateFileW(fs::path(held).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    WriteFileBytes(otherName, "not ours");
    WriteFileBytes(previous, "the old file");
    const std::set<std::string> expected = {".svcConfig.json.old-abcd1234",
                                            ".svcConfig.json.tmp-abcd12345",
                                            ".svcConfig.json.tmp-held1234", "svcConfig.json"};
    WriteFileBytes(stale, "half");
    WriteFileAtomically(Path(), "first");
    // The second write is a replace, so clean-up runs on a replace as well as on a first write.
    WriteFileAtomically(Path(), "second"); // a replace, with the old file renamed first
    EXPECT_EQ(Entries(FDir.Path()), expected);
    // The stale temporary is recreated to show that a read alone removes it too.
    WriteFileBytes(stale, "half");
    ASSERT_TRUE(ReadFileIfExists(Path()).has_value());
    EXPECT_EQ(Entries(FDir.Path()), expected);
    EXPECT_EQ(ReadFileBytes(previous), "the old file");
    ::CloseHandle(holder);
}

// A symbolic link at the file's name, or nothing when this system does not let the user make
// one.
bool MakeLink(const std::string& ALink, const char* ATarget) {
    // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE lets a user without the privilege create links
    // where the system allows it. The relative target resolves against the link's folder. A zero
    // result means the link was not created.
    return ::CreateSymbolicLinkW(fs::path(ALink).c_str(), fs::path(ATarget).c_str(),
                                 SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
}

// Gives the link itself another owner; only where the user may (an administrator may).
bool GiveLinkTo(const std::string& ALink, WELL_KNOWN_SID_TYPE AOwner) {
    // SECURITY_MAX_SID_SIZE fits any SID; CreateWellKnownSid reads the buffer size from size and
    // writes back the size it used.
    unsigned char sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    if (!::CreateWellKnownSid(AOwner, nullptr, sid, &size))
        return false;
    // FILE_FLAG_OPEN_REPARSE_POINT opens the link itself, so the owner is set on the link and not
    // on its target.
    const HANDLE link = ::CreateFileW(fs::path(ALink).c_str(), WRITE_OWNER | READ_CONTROL, 0,
                                      nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                      nullptr);
    if (link == INVALID_HANDLE_VALUE)
        return false;
    // SetSecurityInfo returns its error code directly instead of setting the last error.
    const DWORD error = ::SetSecurityInfo(link, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, sid,
                                          nullptr, nullptr, nullptr);
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The owner is read back and compared, so true is returned only if the link really has the new
    // owner.
    const bool given = error == ERROR_SUCCESS &&
                       ::GetSecurityInfo(link, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                         nullptr, nullptr, nullptr, &descriptor) == ERROR_SUCCESS &&
                       ::EqualSid(owner, sid);
    ::LocalFree(descriptor);
    ::CloseHandle(link);
    return given;
}

TEST_F(WindowsFileVersion, ALinkOfTheUserIsFollowedAndALinkOfAnotherUserIsRefused) {
    const std::string target = FDir.File("protected.json");
    WriteFileBytes(target, "{\"protected\": true}");
    if (!MakeLink(Path(), "protected.json"))
        GTEST_SKIP() << "no symbolic links here";
    // Without the reparse-point attribute, the file is no link the code could check, so the test
    // cannot apply.
    if ((::GetFileAttributesW(fs::path(Path()).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        GTEST_SKIP() << "links are not reparse points here";
    // The user's own link: read and replaced at its target (where this system can follow the
    // links it makes: Wine 8 cannot).
    if (fs::exists(fs::path(Path()))) {
        // The user's own link is treated as the file it points to.
        EXPECT_TRUE(FileExistsOrRaise(Path()));
        EXPECT_EQ(ReadFileContents(Path()), "{\"protected\": true}");
        WriteFileAtomically(Path(), "{\"written\": 1}");
        EXPECT_EQ(ReadFileBytes(target), "{\"written\": 1}");
        // The replace went to the target: the name is still a reparse point.
        EXPECT_NE(::GetFileAttributesW(fs::path(Path()).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT,
                  0u);
    }

    // WinWorldSid is a group SID, not the user's, so the link then belongs to someone other than
    // the saving user.
    if (!GiveLinkTo(Path(), WinWorldSid))
        GTEST_SKIP() << "the link cannot be given to another owner here";
    const std::string before = ReadFileBytes(target);
    const std::string reason = "the symbolic link \"" + Path() + "\" belongs to another user";
    // Writing, reading and checking existence must each refuse the link and name both the path and
    // the reason.
    for (const std::function<void()>& action :
         {std::function<void()>([&] { WriteFileAtomically(Path(), "{\"sink\": 1}"); }),
          std::function<void()>([&] { ReadFileIfExists(Path()); }),
          std::function<void()>([&] { FileExistsOrRaise(Path()); })}) {
        try {
            action();
            ADD_FAILURE() << "the link was followed";
        } catch (const EFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(Path()));
            EXPECT_THAT(error.what(), HasSubstr(reason));
        }
    }
    // Neither the target nor the folder changed: no write through the link, and no temporary file
    // or backup was left.
    EXPECT_EQ(ReadFileBytes(target), before);
    EXPECT_EQ(Entries(FDir.Path()), (std::set<std::string>{"protected.json", "svcConfig.json"}));
}

} // namespace
