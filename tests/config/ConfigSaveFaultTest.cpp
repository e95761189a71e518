// Saves run in a child process under a preloaded library (tests/support/FileFaultShim.cpp) that
// gives the answers of file systems the test machine does not have: a folder that cannot be
// flushed, none that can make unnamed files. And what the new file's mode is the moment it is
// created, which no later look at the folder can tell.

#include "support/TestFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// Runs the save child on APath with AEnvironment added to the test's own and the fault library
// preloaded, under the umask AUmask; what it wrote to its standard output.
std::string RunSave(const std::string& APath, const std::vector<std::string>& AEnvironment,
                    mode_t AUmask = 022) {
    const TempDir dir;
    const std::string out = dir.File("out");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> environment{"LD_PRELOAD=" KORVEX_FAULT_SHIM,
                                         // Under the sanitizers: the library comes before theirs.
                                         "ASAN_OPTIONS=verify_asan_link_order=0"};
    environment.insert(environment.end(), AEnvironment.begin(), AEnvironment.end());
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (!std::string_view(*variable).starts_with("LD_PRELOAD=") &&
            !std::string_view(*variable).starts_with("ASAN_OPTIONS="))
            environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = KORVEX_SAVE_CHILD;
    std::string path = APath;
    std::string level = "7";
    char* argv[] = {program.data(), path.data(), level.data(), nullptr};

    const mode_t previous = ::umask(AUmask); // the child's; this program has no other threads
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    ::umask(previous);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the save child did not end normally: " + ReadFileBytes(out));
    return ReadFileBytes(out);
}

struct FlushCase {
    const char* Name;
    int Error;
    bool Reported;
};

class FolderFlush : public testing::TestWithParam<FlushCase> {};

// A flush that fails is reported, but the file is written and the document knows it wrote it;
// a file system that cannot flush folders at all is no error.
TEST_P(FolderFlush, FailsAsTheFileSystemSays) {
    const FlushCase& c = GetParam();
    const TempDir dir;
    const std::string path = dir.File("svcConfig.json");
    WriteFileBytes(path, "{\"logLevel\": 2}");

    const std::string output =
        RunSave(path, {"KORVEX_FAULT_FOLDER_FSYNC=" + std::to_string(c.Error)});
    const std::string result =
        c.Reported ? "error: Cannot write file \"" + path +
                         "\": the new content is in place, but its folder could not be flushed "
                         "to disk (" +
                         std::generic_category().message(c.Error) +
                         "), so it may be lost if the system stops now"
                   : std::string("saved");
    EXPECT_EQ(output, result + "\nchanged on disk: no\n");
    EXPECT_THAT(ReadFileBytes(path), HasSubstr("\"logLevel\": 7,"));
    EXPECT_EQ(ReadFileBytes(path + ".bak"), "{\"logLevel\": 2}");
    EXPECT_EQ(FolderNames(dir.Path()),
              (std::vector<std::string>{"svcConfig.json", "svcConfig.json.bak"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderFlush,
                         testing::Values(FlushCase{"InputOutputError", EIO, true},
                                         FlushCase{"NotSupportedByTheFileSystem", EINVAL, false},
                                         FlushCase{"NotSupported", ENOTSUP, false}),
                         [](const testing::TestParamInfo<FlushCase>& AInfo) {
                             return AInfo.param.Name;
                         });

// Another user who may write the folder puts a file of their own under the temporary name just
// before it is renamed over the file: the save must not report success for a file it did not
// write.
TEST(TemporaryName, SwappedBeforeTheRenameIsReported) {
    const TempDir dir;
    const std::string path = dir.File("svcConfig.json");
    for (const char* creation : {"KORVEX_FAULT_NO_TMPFILE=1", "KORVEX_FAULT_NONE=1"}) {
        WriteFileBytes(path, "{\"logLevel\": 2}");
        const std::string output = RunSave(path, {"KORVEX_FAULT_SWAP_BEFORE_RENAME=1", creation});
        EXPECT_THAT(output, testing::StartsWith("error: Cannot write file \"" + path +
                                                "\": another user put a file of their own in "
                                                "its place while it was written"))
            << creation;
    }
}

struct CreationCase {
    const char* Name;
    bool Unnamed;
};

class NewFileMode : public testing::TestWithParam<CreationCase> {};

// The new file takes the old one's mode only after it is created; until then no one else may
// open it, whatever the umask lets a new file have: a descriptor opened in that moment would
// keep its access after the mode is narrowed.
TEST_P(NewFileMode, IsTheOwnersAloneUntilItHasTheOldFilesMode) {
    const CreationCase& c = GetParam();
    const TempDir dir;
    const std::string path = dir.File("svcConfig.json");
    const std::string log = dir.File("created");
    WriteFileBytes(path, "{\"logLevel\": 2}");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);

    std::vector<std::string> environment{"KORVEX_FAULT_CREATE_LOG=" + log};
    if (!c.Unnamed)
        environment.emplace_back("KORVEX_FAULT_NO_TMPFILE=1");
    ASSERT_EQ(RunSave(path, environment, 002), "saved\nchanged on disk: no\n");

    std::istringstream created(ReadFileBytes(log));
    int count = 0;
    for (std::string line; std::getline(created, line); ++count) {
        const unsigned mode = std::stoul(line, nullptr, 8);
        EXPECT_EQ(mode & 077, 0u) << line;
        if (!c.Unnamed) {
            EXPECT_THAT(line, HasSubstr(" .svcConfig.json.tmp-"));
        }
    }
    EXPECT_GT(count, 0);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_THAT(ReadFileBytes(path), HasSubstr("\"logLevel\": 7,"));
}

INSTANTIATE_TEST_SUITE_P(Cases, NewFileMode,
                         testing::Values(CreationCase{"Unnamed", true},
                                         CreationCase{"UnderATemporaryName", false}),
                         [](const testing::TestParamInfo<CreationCase>& AInfo) {
                             return AInfo.param.Name;
                         });

} // namespace
