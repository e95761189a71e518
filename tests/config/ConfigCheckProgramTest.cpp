// Runs korvex-config-check as a child process on fixture files and reads what it writes.

#include "config/ServerConfig.h"
#include "support/TestFiles.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <pwd.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using ::testing::HasSubstr;
namespace fs = std::filesystem;

extern char** environ;

namespace {

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

TRun RunCheck(const std::vector<std::string>& AArguments, const std::string& AFolder = {}) {
    const TempDir dir;
    const std::string out = dir.File("out");
    const std::string err = dir.File("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!AFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, AFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> arguments{KORVEX_CHECK_PROGRAM};
    arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, KORVEX_CHECK_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + std::string(KORVEX_CHECK_PROGRAM));
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        throw std::runtime_error("the check did not end normally");
    return {WEXITSTATUS(status), ReadFileBytes(out), ReadFileBytes(err)};
}

std::string Fixture(const std::string& AName) {
    return TestDataPath(AName).string();
}

// Below which port the kernel asks for a privilege, as the program reads it.
int FirstUnprivilegedPort() {
    std::ifstream file("/proc/sys/net/ipv4/ip_unprivileged_port_start");
    int port = 1024;
    file >> port;
    return file ? port : 1024;
}

TEST(ConfigCheckProgramTest, TextThatIsNotJsonGivesLineAndColumn) {
    const std::string file = Fixture("check-not-json.json");
    const TRun run = RunCheck({file});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_THAT(run.Err, ::testing::StartsWith(file + ":4:5: error: Config File " + file +
                                               ": invalid JSON at line 4, column 5: "));
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
}

// Depends on the loader giving the lines of elements.
TEST(ConfigCheckProgramTest, AnElementThatDoesNotLoadIsNamedWithItsLine) {
    struct TCase {
        const char* Fixture;
        const char* Expected;
    };
    const TCase cases[] = {
        {"check-listeners-object.json", ":5: error: listeners: Invalid class typecast\n"},
        {"check-no-sink-type.json", ":12: error: sinks[2]: No Sink Type\n"},
    };
    for (const TCase& c : cases) {
        const std::string file = Fixture(c.Fixture);
        const TRun run = RunCheck({"--strict", file});
        EXPECT_EQ(run.Status, 1) << c.Fixture;
        EXPECT_EQ(run.Err, file + c.Expected);
        EXPECT_EQ(run.Out, "");
    }
}

TEST(ConfigCheckProgramTest, AMissingFileFailsWithTheLoadersMessage) {
    const TempDir dir;
    const std::string file = dir.File("missing.json");
    const TRun run = RunCheck({file});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, file + ": error: Config File " + file + " does not exist\n");
}

// Depends on the loader giving the lines of elements.
TEST(ConfigCheckProgramTest, EachFindingWithItsPlaceThenASummary) {
    const std::string file = Fixture("check-findings.json");
    const std::string expected =
        file +
        ": warning: The queue-manager thread count is 0: the collector needs at least "
        "one thread\n" +
        file +
        ":6: warning: listener 1 (0.0.0.0:40514/udp): UDP port 40514 is also bound by "
        "listener 2 on 192.0.2.7\n" +
        file +
        ":12: warning: listener 2 (192.0.2.7): 192.0.2.7 is not the address of any "
        "interface of this machine\n" +
        file +
        ":12: warning: listener 2 (192.0.2.7:41515/tls): The TCP port and the TLS port "
        "are both 41515: the collector cannot bind the second\n" +
        file +
        ":12: warning: listener 2 (192.0.2.7:40514/udp): UDP port 40514 is also bound by "
        "listener 1 on 0.0.0.0\n" +
        file +
        ":20: warning: sink 1 (file sink \"Local files\"): The folder \"logs\" is a "
        "relative path: the collector would look for it from its own working folder\n" +
        file +
        ":27: warning: sink 2 (Elasticsearch sink \"Search\"): \"search server\" is not a "
        "host name or address\n" +
        file + ": 2 listeners, 2 sinks, 7 warnings, 0 notes\n";
    const TRun run = RunCheck({file});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, expected);
    EXPECT_EQ(run.Out, "");

    const TRun strict = RunCheck({"--strict", file});
    EXPECT_EQ(strict.Status, 1);
    EXPECT_EQ(strict.Err, expected);
}

TEST(ConfigCheckProgramTest, StrictPassesAFileWithNotesOnly) {
    const TempDir dir;
    const std::string file = dir.File("svcConfig.json");
    WriteFileBytes(file, "{\"listeners\": [{\"nic\": \"127.0.0.1\", \"udpPort\": 1, \"tcpPort\": "
                         "41514, \"tlsPort\": 46514}],\n \"sinks\": [{\"sinkType\": \"fs\", "
                         "\"directory\": \"" +
                             dir.Path().string() + "\"}]}");
    const TRun run = RunCheck({"--strict", file});
    EXPECT_EQ(run.Status, 0) << run.Err;
    const bool privileged = FirstUnprivilegedPort() > 1;
    EXPECT_EQ(run.Err,
              (privileged ? file + ":1: note: listener 1 (127.0.0.1:1/udp): UDP port 1 is below " +
                                std::to_string(FirstUnprivilegedPort()) +
                                ": the collector needs the privilege to bind it (root or "
                                "CAP_NET_BIND_SERVICE)\n"
                          : std::string()) +
                  file + ": 1 listener, 1 sink, 0 warnings, " +
                  (privileged ? "1 note" : "0 notes") + "\n");
}

TEST(ConfigCheckProgramTest, AFolderGivenAsTheFileIsSaidToBeAFolder) {
    const TempDir dir;
    const std::string folder = dir.Path().string();
    const TRun run = RunCheck({folder});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, folder + ": error: " + folder + " is a folder, not a configuration file\n");
    EXPECT_EQ(run.Out, "");
}

// A NIC, a sink name or a folder is the file's text: a line break in it must not start a line
// of its own that reads as a diagnostic, nor an escape sequence reach the terminal.
TEST(ConfigCheckProgramTest, TextsOfTheFileAreShownEscapedOnTheirLine) {
    const TempDir dir;
    const std::string file = dir.File("svcConfig.json");
    WriteFileBytes(file, R"({"listeners": [
 {"nic": "a\nb:1: error: fake", "udpPort": 41514, "tcpPort": 0, "tlsPort": 0},
 {"nic": "::1", "udpPort": 41600, "tcpPort": 0, "tlsPort": 0},
 {"nic": "::1", "udpPort": 41600, "tcpPort": 0, "tlsPort": 0},
 {"nic": "host:514", "udpPort": 0, "tcpPort": 0, "tlsPort": 0}],
 "sinks": [{"sinkType": "fs", "name": "\u001b[31mred\u007f", "directory": "logs\tx\\y"}]})");
    const TRun run = RunCheck({file});
    EXPECT_EQ(run.Status, 0);
    const std::string expected[] = {
        // Not an address: shown as it is, without brackets, whatever colons it holds.
        ":2: warning: listener 1 (a\\nb:1: error: fake): \"a\\nb:1: error: fake\" is not an "
        "IPv4 or IPv6 address\n",
        ":5: warning: listener 4 (host:514): \"host:514\" is not an IPv4 or IPv6 address\n",
        // An IPv6 address is bracketed, to keep it apart from the port.
        ":3: warning: listener 2 ([::1]:41600/udp): UDP port 41600 is also bound by listener 3 "
        "on ::1\n",
        ":6: warning: sink 1 (file sink \"\\x1b[31mred\\x7f\"): The folder \"logs\\tx\\y\" is a "
        "relative path",
    };
    for (const std::string& line : expected)
        EXPECT_THAT(run.Err, HasSubstr(file + line));
    // Every line is one diagnostic of this file: nothing was split off.
    std::istringstream lines(run.Err);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_THAT(line, ::testing::StartsWith(file + ":")) << line;
    EXPECT_EQ(count, 6) << run.Err;
    EXPECT_EQ(run.Err.find('\x1b'), std::string::npos);
}

// C1 controls (U+009B is a one-character CSI on many terminals), line separators and the marks
// that reorder text are escaped as well as the C0 controls.
TEST(ConfigCheckProgramTest, ControlsBeyondAsciiAreShownEscaped) {
    const TempDir dir;
    const std::string file = dir.File("svcConfig.json");
    WriteFileBytes(file, R"({"sinks": [{"sinkType": "fs", "name": "\u009b2J\u0085\u2028\u202e!",
 "directory": "logs"}]})");
    const TRun run = RunCheck({file});
    EXPECT_EQ(run.Status, 0);
    EXPECT_THAT(run.Err, HasSubstr(file + ":1: warning: sink 1 (file sink "
                                          "\"\\u009b2J\\u0085\\u2028\\u202e!\"): "));
    for (const char* raw : {"\xC2\x9B", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xAE"})
        EXPECT_EQ(run.Err.find(raw), std::string::npos) << run.Err;
}

TEST(ConfigCheckProgramTest, APortHeldNowIsReported) {
    if (!std::filesystem::exists("/proc/net/udp"))
        GTEST_SKIP() << "this machine shows no socket tables";
    const int held = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(held, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));

    const TempDir dir;
    const std::string file = dir.File("svcConfig.json");
    WriteFileBytes(file, "{\"listeners\": [{\"nic\": \"127.0.0.1\", \"udpPort\": " + port +
                             ", \"tcpPort\": 0, \"tlsPort\": 0}], \"sinks\": [{\"sinkType\": "
                             "\"es\"}]}");
    const TRun run = RunCheck({file});
    close(held);
    EXPECT_EQ(run.Status, 0);
    EXPECT_THAT(run.Err,
                HasSubstr(file + ":1: warning: listener 1 (127.0.0.1:" + port + "/udp): UDP port " +
                          port + " on 127.0.0.1 is held by a program on this machine"));
}

TEST(ConfigCheckProgramTest, PrintWritesTheBytesOfASave) {
    const std::string fixture = Fixture("check-print.json");
    const TempDir dir;
    const std::string saved = dir.File("saved.json");
    {
        TSyslogServerConfig config(fixture);
        config.Load();
        ConfigFile = saved;
        config.Save();
    }
    const std::string expected = ReadFileBytes(saved);
    ASSERT_NE(expected, ReadFileBytes(fixture)); // the fixture is not in the saved layout

    const TRun run = RunCheck({"--print", fixture});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, expected);
    EXPECT_THAT(run.Err, HasSubstr(fixture + ": 1 listener, 1 sink,"));

    // A file that does not load prints nothing.
    const TRun broken = RunCheck({"--print", Fixture("check-not-json.json")});
    EXPECT_EQ(broken.Status, 1);
    EXPECT_EQ(broken.Out, "");
}

// Starts the check as a shell does, with SIGPIPE and SIGXFSZ at their default dispositions
// (whatever this test's process does with them), standard output AOut and the file-size limit
// ALimit; its standard error is read through a pipe, which no file-size limit applies to.
// Returns the wait status and what it wrote to standard error.
std::pair<int, std::string> RunCheckWithDefaultSignals(const std::vector<std::string>& AArguments,
                                                       int AOut, rlim_t ALimit) {
    std::vector<std::string> arguments{KORVEX_CHECK_PROGRAM};
    arguments.insert(arguments.end(), AArguments.begin(), AArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int err[2];
    if (::pipe(err) != 0)
        throw std::runtime_error("no pipe");
    const rlimit limit{ALimit, ALimit};
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec.
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGXFSZ, SIG_DFL);
        ::dup2(AOut, STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::close(err[0]);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(127);
        ::execv(KORVEX_CHECK_PROGRAM, argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(err[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    ::close(err[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        throw std::runtime_error("the check could not be run");
    return {status, text};
}

// Its man page promises status 1 when standard output cannot be written, also where the system
// would end the program with a signal for it.
TEST(ConfigCheckProgramTest, AnOutputThatCannotBeWrittenIsReportedNotASignal) {
    const std::string fixture = Fixture("check-print.json");
    const TempDir dir;
    {
        // A pipe that nobody reads any more, as "--print FILE | head" leaves it.
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        ::close(out[0]);
        const auto [status, err] = RunCheckWithDefaultSignals({"--print", fixture}, out[1],
                                                              RLIM_INFINITY);
        ::close(out[1]);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_THAT(err, HasSubstr("korvex-config-check: error: cannot write to standard "
                                   "output: Broken pipe\n"));
    }
    {
        // A file beyond the file-size limit.
        const std::string file = dir.File("printed.json");
        const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(out, 0);
        const auto [status, err] = RunCheckWithDefaultSignals({"--print", fixture}, out, 16);
        ::close(out);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_THAT(err, HasSubstr("korvex-config-check: error: cannot write to standard "
                                   "output: File too large\n"));
    }
}

TEST(ConfigCheckProgramTest, WrongArgumentsGiveTheUsageAndStatus2) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"-s"}, {"a.json", "b.json"}, {"--strict", "--print", "a", "b"}, {"--help=x"},
        {"--force", "a.json"}, {"--restore", "--print", "a.json"},
    };
    for (const auto& arguments : cases) {
        const TRun run = RunCheck(arguments);
        EXPECT_EQ(run.Status, 2) << arguments[0];
        EXPECT_THAT(run.Err, HasSubstr("Usage: korvex-config-check [--strict] [--print] [FILE]"));
        EXPECT_EQ(run.Out, "");
    }
}

TEST(ConfigCheckProgramTest, HelpAndVersion) {
    const TRun help = RunCheck({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_THAT(help.Out, HasSubstr("Usage: korvex-config-check [--strict] [--print] [FILE]"));
    EXPECT_THAT(help.Out, HasSubstr("/Velmora/SyslogServer/Svc/svcConfig.json"));
    EXPECT_EQ(help.Err, "");

    const TRun version = RunCheck({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_TRUE(
        std::regex_match(version.Out, std::regex("korvex-config-check [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.Out;
}

TEST(ConfigCheckProgramTest, AFileNamedLikeAnOptionAfterTheEndOfOptions) {
    const TempDir dir;
    WriteFileBytes(dir.Path() / "--strict", ReadFileBytes(TestDataPath("check-findings.json")));
    const TRun run = RunCheck({"--", "--strict"}, dir.Path().string());
    EXPECT_EQ(run.Status, 0);
    EXPECT_THAT(run.Err, HasSubstr("\n--strict: 2 listeners, 2 sinks, 7 warnings"));
}


// --- --restore ----------------------------------------------------------------------------------

// A file and the backup Save keeps of it, with texts that are not in the saved layout: a restore
// must put back the very bytes, not a Save of what they load into.
class RestoreTest : public testing::Test {
protected:
    static constexpr char kCurrent[] =
        R"({"listeners":[{"nic":"0.0.0.0","udpPort":40514}],"sinks":[{"sinkType":"es"}]})";
    static constexpr char kPrevious[] =
        "{ \"logLevel\": 2, \"listeners\": [{\"nic\": \"0.0.0.0\", \"udpPort\": 40515}],\n"
        "  \"sinks\": [{\"sinkType\": \"es\", \"server\": \"http://search:9200\"}] }\n";

    void SetUp() override {
        WriteFileBytes(File, kCurrent);
        ASSERT_EQ(::chmod(File.c_str(), 0640), 0);
        WriteFileBytes(Backup, kPrevious);
    }

    // The file and its backup are what they were, and nothing was left beside them.
    void ExpectUnchanged(const std::string& ABackup = kPrevious) const {
        EXPECT_EQ(ReadFileBytes(File), kCurrent);
        EXPECT_EQ(ReadFileBytes(Backup), ABackup);
        EXPECT_EQ(FolderNames(Dir.Path()),
                  (std::vector<std::string>{"svcConfig.json", "svcConfig.json.bak"}));
    }

    TempDir Dir;
    const std::string File = Dir.File("svcConfig.json");
    const std::string Backup = Dir.File("svcConfig.json.bak");
};

TEST_F(RestoreTest, PutsTheBackupBackAndASecondRestoreUndoesIt) {
    const TRun run = RunCheck({"--restore", File});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadFileBytes(File), kPrevious);
    EXPECT_EQ(ReadFileBytes(Backup), kCurrent);
    struct stat info {};
    ASSERT_EQ(::stat(File.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u); // the replaced file's mode, as Save keeps it
    EXPECT_EQ(FolderNames(Dir.Path()),
              (std::vector<std::string>{"svcConfig.json", "svcConfig.json.bak"}));
    // The backup is checked as the file is: its findings name it, with its lines.
    EXPECT_THAT(run.Err, HasSubstr(Backup + ": 1 listener, 1 sink, "));
    EXPECT_THAT(run.Err, HasSubstr(File + ": restored from " + Backup));
    EXPECT_EQ(run.Out, "");

    const TRun undo = RunCheck({"--restore", File});
    EXPECT_EQ(undo.Status, 0) << undo.Err;
    EXPECT_EQ(ReadFileBytes(File), kCurrent);
    EXPECT_EQ(ReadFileBytes(Backup), kPrevious);
}

TEST_F(RestoreTest, ABackupThatDoesNotLoadIsRefusedUnlessForced) {
    struct TCase {
        const char* Backup;
        std::vector<std::string> Options;
        const char* Reported; // what the check of the backup says
    };
    const TCase cases[] = {
        {"{\"listeners\": [}", {}, ":1:16: error: Config File "},
        {"{\"sinks\": [{\"name\": \"x\"}]}", {}, ":1: error: sinks[0]: No Sink Type"},
        // With --strict a warning refuses it too.
        {"{\"listeners\": [], \"sinks\": [{\"sinkType\": \"es\"}]}", {"--strict"},
         ": warning: There is no listener"},
    };
    for (const TCase& c : cases) {
        WriteFileBytes(Backup, c.Backup);
        std::vector<std::string> arguments{"--restore"};
        arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
        arguments.push_back(File);
        const TRun refused = RunCheck(arguments);
        EXPECT_EQ(refused.Status, 1) << c.Backup;
        EXPECT_THAT(refused.Err, HasSubstr(Backup + c.Reported));
        EXPECT_THAT(refused.Err, HasSubstr(File + ": error: not restored from " + Backup));
        EXPECT_THAT(refused.Err, HasSubstr("--force"));
        ExpectUnchanged(c.Backup);

        arguments.insert(arguments.begin() + 1, "--force");
        const TRun forced = RunCheck(arguments);
        EXPECT_EQ(forced.Status, 0) << c.Backup << forced.Err;
        EXPECT_EQ(ReadFileBytes(File), c.Backup);
        EXPECT_EQ(ReadFileBytes(Backup), kCurrent);
        WriteFileBytes(File, kCurrent);
    }
}

// Save through a link of the user's replaces the link's target and keeps the backup beside it:
// that is the backup to put back, not a file of that name beside the link.
TEST_F(RestoreTest, ThroughALinkTheBackupBesideItsTargetIsPutBack) {
    const TempDir elsewhere;
    const std::string target = elsewhere.File("real.json");
    fs::rename(File, target);
    fs::rename(Backup, target + ".bak");
    fs::create_symlink(target, File);
    WriteFileBytes(Backup, "{\"logLevel\": 1}"); // beside the link: not Save's backup

    const TRun run = RunCheck({"--restore", File});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr(File + ": restored from " + target + ".bak"));
    EXPECT_TRUE(fs::is_symlink(File));
    EXPECT_EQ(ReadFileBytes(target), kPrevious);
    EXPECT_EQ(ReadFileBytes(target + ".bak"), kCurrent);
    EXPECT_EQ(ReadFileBytes(Backup), "{\"logLevel\": 1}");
}

// The backup is read as the file is: never through another user's link, never anything but a
// regular file. The refusal names the backup and why, and leaves the file alone.
TEST_F(RestoreTest, ABackupThatMayNotBeReadIsRefusedEvenWhenForced) {
    struct TCase {
        const char* Name;
        std::function<void()> Plant;
        const char* Reason;
    };
    const TempDir protectedDir;
    const std::string secret = protectedDir.File("secret");
    WriteFileBytes(secret, "{\"logLevel\": 0}");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    uid_t other = 54321;
    while (::getpwuid(other) != nullptr)
        ++other;
    std::vector<TCase> cases = {
        {"missing", [] {}, "Backup File "},
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(Backup.c_str(), 0666), 0); },
         "not a regular file"},
    };
    // Only root can give a link to another user.
    if (::geteuid() == 0)
        cases.push_back({"another user's link",
                         [&] {
                             fs::create_symlink(secret, Backup);
                             ASSERT_EQ(::lchown(Backup.c_str(), other, other), 0);
                         },
                         "belongs to another user"});
    for (const TCase& c : cases) {
        fs::remove(Backup);
        c.Plant();
        for (const bool force : {false, true}) {
            const TRun run = force ? RunCheck({"--restore", "--force", File})
                                   : RunCheck({"--restore", File});
            EXPECT_EQ(run.Status, 1) << c.Name;
            EXPECT_THAT(run.Err, ::testing::StartsWith(Backup + ": error: ")) << c.Name;
            EXPECT_THAT(run.Err, HasSubstr(c.Reason)) << c.Name;
            EXPECT_EQ(ReadFileBytes(File), kCurrent) << c.Name;
        }
    }
    EXPECT_EQ(ReadFileBytes(secret), "{\"logLevel\": 0}");
}

} // namespace
