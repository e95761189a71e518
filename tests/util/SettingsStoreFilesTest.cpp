// The settings store's files: modes, other running programs, replacement as a whole, damaged
// files and links that lead out of the store folder.

#include "SettingsStoreFixture.h"

#include <csignal>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/file.h>
#include <thread>

namespace {

// lstat reports a link itself rather than its target. Masking with 07777 keeps the permission,
// setuid, setgid and sticky bits and drops the file-type bits.
mode_t Mode(const std::filesystem::path& APath) {
    struct stat info {};
    EXPECT_EQ(::lstat(APath.c_str(), &info), 0) << APath;
    return info.st_mode & 07777;
}

// The fixture sets umask 022, which alone would give 0755 folders and 0644 files. Getting 0700 and
// 0600 shows the store sets its modes itself. The second write checks that the replacing file is
// again 0600.
TEST_F(SettingsStoreTest, FoldersAreCreatedPrivateAndFilesUserOnly) {
    ASSERT_TRUE(TUtilities::SetFormKey("ListenerDetail", "NIC", "10.0.0.1"));
    EXPECT_EQ(Mode(FTemp.Path() / "config"), 0700u);
    EXPECT_EQ(Mode(FTemp.Path() / "config" / "Velmora"), 0700u);
    EXPECT_EQ(Mode(StoreFolder()), 0700u);
    EXPECT_EQ(Mode(FormFile("ListenerDetail")), 0600u);
    EXPECT_EQ(Mode(StoreFolder() / ".lock"), 0600u);
    ASSERT_TRUE(TUtilities::SetIntegerFormKey("ListenerDetail", "Other", 1));
    EXPECT_EQ(Mode(FormFile("ListenerDetail")), 0600u);
}

// Only folders the store creates are made private. A parent that already exists at 0755 must keep
// that mode, while the store's own folder is still 0700.
TEST_F(SettingsStoreTest, AnExistingApplicationDataFolderKeepsItsMode) {
    std::filesystem::create_directories(FTemp.Path() / "config");
    std::filesystem::permissions(FTemp.Path() / "config", std::filesystem::perms(0755));
    ASSERT_TRUE(TUtilities::SetFormKey("F", "V", "x"));
    EXPECT_EQ(Mode(FTemp.Path() / "config"), 0755u);
    EXPECT_EQ(Mode(StoreFolder()), 0700u);
}

// The child is a separate process with its own state. It returns 1 if it cannot read the parent's
// value and 2 if a write fails, so the exit code tells which step broke.
TEST_F(SettingsStoreTest, TwoRunningProgramsSeeEachOthersValues) {
    ASSERT_TRUE(TUtilities::SetFormKey("Shared", "V", "from the first"));
    EXPECT_EQ(TUtilities::GetFormKey("Shared", "V"), "from the first");
    const int child = RunInChild([] {
        if (TUtilities::GetFormKey("Shared", "V") != "from the first")
            return 1;
        if (!TUtilities::SetFormKey("Shared", "V", "from the second") ||
            !TUtilities::SetIntegerFormKey("Shared", "N", -5))
            return 2;
        return 0;
    });
    ASSERT_EQ(child, 0);
    // Read anew, although this program read the form a moment ago.
    EXPECT_EQ(TUtilities::GetFormKey("Shared", "V"), "from the second");
    EXPECT_EQ(TUtilities::GetIntegerFormKey("Shared", "N"), -5);
}

// Each writer stores 40 keys such as "a7" holding 7, 80 in all. If a write rebuilt the file from a
// stale read, it would drop the other writer's keys, and the final loop would find them missing.
TEST_F(SettingsStoreTest, ProgramsWritingTheSameFormAtOnceKeepAllValues) {
    constexpr int Writes = 40;
    ASSERT_TRUE(TUtilities::SetFormKey("Busy", "start", "x")); // the store exists for both
    std::vector<pid_t> writers;
    for (const char who : {'a', 'b'})
        writers.push_back(StartInChild([who] {
            // Paced a little, as people press OK: a writer that never pauses would keep the
            // lock to itself, and the other would rightly give up after its wait limit.
            for (int i = 0; i < Writes; ++i) {
                if (!TUtilities::SetIntegerFormKey("Busy", who + std::to_string(i), i))
                    return 1;
                ::usleep(2000);
            }
            return 0;
        }));
    for (const pid_t pid : writers)
        EXPECT_EQ(WaitForChild(pid), 0);
    for (const char who : {'a', 'b'})
        for (int i = 0; i < Writes; ++i)
            EXPECT_EQ(TUtilities::GetIntegerFormKey("Busy", who + std::to_string(i)), i)
                << who << i;
}

// The hard link keeps the old inode. Its content stays the same only if the write puts a new file
// in the form file's place instead of rewriting the old one. StoreEntries then shows that no
// temporary file is left over.
TEST_F(SettingsStoreTest, AWriteReplacesTheFileWholeAndNeverChangesItInPlace) {
    ASSERT_TRUE(TUtilities::SetFormKey("Whole", "V", "old"));
    const std::string oldContent = ReadFileBytes(FormFile("Whole"));
    // A second name for the old file: an in-place write would show through it.
    ASSERT_EQ(::link(FormFile("Whole").c_str(), (FTemp.Path() / "old").c_str()), 0);
    ASSERT_TRUE(TUtilities::SetFormKey("Whole", "V", "new"));
    EXPECT_EQ(ReadFileBytes(FTemp.Path() / "old"), oldContent);
    EXPECT_EQ(TUtilities::GetFormKey("Whole", "V"), "new");
    EXPECT_EQ(StoreEntries(), (std::set<std::string>{".lock", "Whole.form"}));
}

// The values are hundreds of kilobytes so that a write takes long enough to be killed partway. The
// fixed seed makes the 1000 to 20999 microsecond waits the same on every run.
TEST_F(SettingsStoreTest, AWriterKilledMidWriteLeavesTheOldOrTheNewValue) {
    const std::string first(300000, 'A');
    const std::string second(200000, 'B');
    ASSERT_TRUE(TUtilities::SetFormKey("Crash", "V", first));
    std::mt19937 random(12345);
    for (int round = 0; round < 12; ++round) {
        const pid_t pid = StartInChild([&] {
            // The child alternates the two values without pause, so at almost any moment a write
            // is under way when SIGKILL arrives.
            for (int i = 0;; ++i)
                TUtilities::SetFormKey("Crash", "V", i % 2 == 0 ? second : first);
            return 0;
        });
        ASSERT_GT(pid, 0);
        ::usleep(1000 + random() % 20000);
        ::kill(pid, SIGKILL);
        // The test expects WaitForChild to report -1 for a child ended by the signal rather than
        // by returning.
        EXPECT_EQ(WaitForChild(pid), -1);
        const std::string value = TUtilities::GetFormKey("Crash", "V");
        EXPECT_TRUE(value == first || value == second)
            << "round " << round << ": size " << value.size();
    }
    // A file left half-written by a killed writer is cleared away by the next write.
    ASSERT_TRUE(TUtilities::SetFormKey("Crash", "V", "done"));
    // After the kill rounds and one clean write, only the lock and the form file remain. A killed
    // writer's leftovers are neither kept nor set aside as damage.
    EXPECT_EQ(StoreEntries(), (std::set<std::string>{".lock", "Crash.form"}));
    EXPECT_TRUE(SetAside("Crash").empty());
}

// Holds the store's lock as another writer would, until Release.
class HeldStoreLock {
public:
    // The lock file is opened, or created at 0600, and locked with flock without waiting. The
    // EXPECT fails if the lock is already taken.
    explicit HeldStoreLock(const std::filesystem::path& AStoreFolder)
        : FFd(::open((AStoreFolder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_EQ(::flock(FFd, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldStoreLock() { Release(); }
    HeldStoreLock(const HeldStoreLock&) = delete;
    HeldStoreLock& operator=(const HeldStoreLock&) = delete;
    // Closing the descriptor drops the flock. Setting FFd to -1 makes the destructor's second call
    // do nothing after an explicit Release.
    void Release() {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd;
};

// The other thread frees the lock after 300 ms. SetFormKey must therefore wait at least that long
// and still finish within its own limit for the write to succeed.
TEST_F(SettingsStoreTest, AWriterWaitsForAnotherWritersLock) {
    ASSERT_TRUE(TUtilities::SetFormKey("Waiting", "V", "old"));
    HeldStoreLock lock(StoreFolder());
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lock.Release();
    });
    EXPECT_TRUE(TUtilities::SetFormKey("Waiting", "V", "new"));
    releaser.join();
    EXPECT_EQ(TUtilities::GetFormKey("Waiting", "V"), "new");
}

// The lock is held for the whole test, so SetFormKey has to return false once its wait limit runs
// out. The old value must survive untouched.
TEST_F(SettingsStoreTest, AWriterGivesUpOnALockThatIsNeverReleased) {
    ASSERT_TRUE(TUtilities::SetFormKey("Stuck", "V", "old"));
    const HeldStoreLock lock(StoreFolder());
    EXPECT_FALSE(TUtilities::SetFormKey("Stuck", "V", "new"));
    // Readers take no lock.
    EXPECT_EQ(TUtilities::GetFormKey("Stuck", "V"), "old");
}

// A damaged or unreadable form file: readers give the defaults and change nothing; a writer sets
// it aside unchanged and starts a fresh file. ADamage receives the form file's path and a
// temporary folder outside the store.
struct DamageCase {
    const char* Name;
    // The first argument is the form file's path and the second is a temporary folder outside the
    // store.
    std::function<void(const std::filesystem::path&, const std::filesystem::path&)> Damage;
};

class DamagedForm : public SettingsStoreTest, public testing::WithParamInterface<DamageCase> {};

// What a form-file entry is, for comparing it before and after it is set aside.
std::string Describe(const std::filesystem::path& APath) {
    // symlink_status describes a link as a link, not as its target, so a set-aside link compares
    // as the same link.
    const auto status = std::filesystem::symlink_status(APath);
    if (std::filesystem::is_symlink(status))
        return "link to " + std::filesystem::read_symlink(APath).string();
    if (std::filesystem::is_directory(status))
        return "folder";
    if (std::filesystem::is_fifo(status))
        return "pipe";
    return "file: " + ReadFileBytes(APath);
}

// Sequence: damage the file and record what it looks like. Readers must then give "" and 0 and
// leave the folder as it was. One write creates a fresh file without the old values, and exactly
// one set-aside entry must hold the damaged original.
TEST_P(DamagedForm, IsMissingForReadersAndSetAsideByWriters) {
    ASSERT_TRUE(TUtilities::SetFormKey("Damaged", "V", "original"));
    ASSERT_TRUE(TUtilities::SetIntegerFormKey("Damaged", "N", 7));
    TempDir outside;
    GetParam().Damage(FormFile("Damaged"), outside.Path());
    const std::string damaged = Describe(FormFile("Damaged"));
    // Recording the outside folder's contents here lets the last loop detect any write that went
    // through a link into it.
    std::map<std::filesystem::path, std::string> outsideFiles;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outside.Path()))
        outsideFiles[entry.path()] = ReadFileBytes(entry.path());
    const std::set<std::string> entries = StoreEntries();

    EXPECT_EQ(TUtilities::GetFormKey("Damaged", "V"), "");
    EXPECT_EQ(TUtilities::GetIntegerFormKey("Damaged", "N"), 0);
    EXPECT_EQ(StoreEntries(), entries);

    ASSERT_TRUE(TUtilities::SetFormKey("Damaged", "Fresh", "value"));
    EXPECT_EQ(TUtilities::GetFormKey("Damaged", "Fresh"), "value");
    // Even where the damaged file still held V, the fresh file must not carry it over.
    EXPECT_EQ(TUtilities::GetFormKey("Damaged", "V"), "");
    const std::vector<std::filesystem::path> setAside = SetAside("Damaged");
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(Describe(setAside.front()), damaged);
    for (const auto& [path, content] : outsideFiles)
        EXPECT_EQ(ReadFileBytes(path), content) << "written through a link";
}

// A well-formed file for the form "Damaged" with V set to "outside". A reader that followed the
// link would return "outside" instead of "".
const std::string ValidFileOfDamaged =
    "Korvex settings 1\nform \"Damaged\"\ntext \"V\" \"outside\"\nend\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedForm,
    testing::Values(DamageCase{"Garbage",
                               [](const auto& AFile, const auto&) {
                                   // The length argument keeps the embedded zero byte, which a
                                   // plain C string would cut off.
                                   WriteFileBytes(AFile, std::string("\x00\x9f garbage \xff", 12));
                               }},
                    DamageCase{"Truncated",
                               [](const auto& AFile, const auto&) {
                                   const std::string content = ReadFileBytes(AFile);
                                   // Cuts the last four bytes off the valid file the store wrote,
                                   // so its ending is incomplete.
                                   WriteFileBytes(AFile, content.substr(0, content.size() - 4));
                               }},
                    DamageCase{"Empty",
                               [](const auto& AFile, const auto&) { WriteFileBytes(AFile, ""); }},
                    DamageCase{"OfAnotherForm",
                               [](const auto& AFile, const auto&) {
                                   // Well formed, but it names another form, so its values must
                                   // not count as this form's.
                                   WriteFileBytes(AFile, "Korvex settings 1\nform \"Other\"\n"
                                                         "text \"V\" \"not mine\"\nend\n");
                               }},
                    DamageCase{"TooLarge",
                               [](const auto& AFile, const auto&) {
                                   // The value alone is MaxFormFileSize bytes, so the whole file
                                   // exceeds the limit even though its syntax is valid.
                                   WriteFileBytes(
                                       AFile, "Korvex settings 1\nform \"Damaged\"\ntext \"V\" \"" +
                                                  std::string(SettingsStore::MaxFormFileSize, 'x') +
                                                  "\"\nend\n");
                               }},
                    DamageCase{"Folder",
                               [](const auto& AFile, const auto&) {
                                   std::filesystem::remove(AFile);
                                   std::filesystem::create_directory(AFile);
                               }},
                    DamageCase{"NamedPipe",
                               [](const auto& AFile, const auto&) {
                                   std::filesystem::remove(AFile);
                                   // A pipe in the file's place: opening it for reading would
                                   // block until a writer appears, so it must not be read as a
                                   // form.
                                   ASSERT_EQ(::mkfifo(AFile.c_str(), 0600), 0);
                               }},
                    DamageCase{"LinkOutOfTheStore",
                               [](const auto& AFile, const auto& AOutside) {
                                   // Even a well-formed file is not read or written through a link.
                                   WriteFileBytes(AOutside / "target.form", ValidFileOfDamaged);
                                   std::filesystem::remove(AFile);
                                   // The link replaces the form file and points at a valid file
                                   // outside the store.
                                   std::filesystem::create_symlink(AOutside / "target.form", AFile);
                               }}),
    [](const testing::TestParamInfo<DamageCase>& AInfo) { return AInfo.param.Name; });

// Three damaged versions are set aside in turn. All three must survive, so each needs a distinct
// name; reusing one name would overwrite the earlier ones.
TEST_F(SettingsStoreTest, EachDamagedFileIsSetAsideUnderItsOwnName) {
    for (const char* content : {"first damage", "second damage", "third damage"}) {
        ASSERT_TRUE(TUtilities::SetFormKey("Twice", "V", "x"));
        WriteFileBytes(FormFile("Twice"), content);
        ASSERT_TRUE(TUtilities::SetFormKey("Twice", "V", "y"));
    }
    std::set<std::string> kept;
    for (const auto& path : SetAside("Twice"))
        kept.insert(ReadFileBytes(path));
    EXPECT_EQ(kept, (std::set<std::string>{"first damage", "second damage", "third damage"}));
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsMissingForReadersAndSetAsideByWriters) {
    ASSERT_TRUE(TUtilities::SetFormKey("Locked", "V", "original"));
    const std::string original = ReadFileBytes(FormFile("Locked"));
    // With no permissions the file cannot be opened. Root ignores this, which is why the work
    // below runs through RunUnprivileged.
    std::filesystem::permissions(FormFile("Locked"), std::filesystem::perms::none);
    // The child returns 1 if the read did not give the default, 2 if the write failed, and 3 if
    // the fresh value cannot be read back.
    const int result = RunUnprivileged(FTemp.Path(), [] {
        if (TUtilities::GetFormKey("Locked", "V") != "")
            return 1;
        if (!TUtilities::SetFormKey("Locked", "V", "fresh"))
            return 2;
        return TUtilities::GetFormKey("Locked", "V") == "fresh" ? 0 : 3;
    });
    ASSERT_EQ(result, 0);
    const std::vector<std::filesystem::path> setAside = SetAside("Locked");
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(ReadFileBytes(setAside.front()), original);
}

TEST_F(SettingsStoreTest, LinksPlantedForTheStoresOwnFilesAreNotFollowed) {
    ASSERT_TRUE(TUtilities::SetFormKey("F", "V", "x"));
    TempDir outside;
    const std::filesystem::path target = outside.Path() / "target";
    WriteFileBytes(target, "outside");

    // A link where the new file is written is removed, not written through.
    std::filesystem::create_symlink(target, StoreFolder() / "F.form.new");
    ASSERT_TRUE(TUtilities::SetFormKey("F", "V", "y"));
    EXPECT_EQ(TUtilities::GetFormKey("F", "V"), "y");
    EXPECT_EQ(ReadFileBytes(target), "outside");

    // A link in place of the lock file: the store cannot be locked, so nothing is written.
    std::filesystem::remove(StoreFolder() / ".lock");
    std::filesystem::create_symlink(target, StoreFolder() / ".lock");
    // With a link in place of the lock file, the write must fail rather than lock or write through
    // the link. The stored value stays "y".
    EXPECT_FALSE(TUtilities::SetFormKey("F", "V", "z"));
    EXPECT_EQ(TUtilities::GetFormKey("F", "V"), "y");
    EXPECT_EQ(ReadFileBytes(target), "outside");
}

} // namespace
