/*
 * Forks child processes for tests and reports how they ended. StartInChild and WaitForChild run
 * plain work in a fork and return its exit code. RunIsolated forks a child that takes mount and
 * host-name namespaces of its own, makes every mount private, runs the body and sends its text
 * back through a pipe; the parent reads until end of file, then reaps the child. The helpers
 * called inside the body throw TIsolationRefused when the machine refuses a step, and the child
 * then exits with kNotPermitted, which the parent turns into an empty optional.
 */
#include "support/IsolatedProcess.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The exit status by which RunChild tells RunIsolated that the machine refused a step; any other
// non-zero status comes back as a failure text.
constexpr int kNotPermitted = 77;

// The machine refuses a step of the isolation: the test cannot run here.
class TIsolationRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void RaiseErrno(const std::string& AWhat) {
    throw std::runtime_error(AWhat + ": " + std::strerror(errno));
}

// EINVAL of seteuid: a user ID that the container's user namespace does not map.
[[noreturn]] void RaiseStepErrno(const std::string& AWhat, bool AInvalidIsRefusal = false) {
    // EPERM and EACCES always count as a refusal, EINVAL only when the caller asks, so any other
    // failure stays a real error that fails the test.
    if (errno == EPERM || errno == EACCES || (AInvalidIsRefusal && errno == EINVAL))
        throw TIsolationRefused(AWhat + ": " + std::strerror(errno));
    RaiseErrno(AWhat);
}

// write may take fewer bytes than asked, so it is called again for the rest; a failing or zero
// write ends the loop, and the parent then gets only the text written so far.
void WriteAll(int AHandle, const std::string& AText) {
    size_t done = 0;
    while (done < AText.size()) {
        const ssize_t written = write(AHandle, AText.data() + done, AText.size() - done);
        if (written <= 0)
            return;
        done += static_cast<size_t>(written);
    }
}

[[noreturn]] void RunChild(const std::function<std::string()>& ABody, int AOutput) {
    // After unshare the child's mounts still share propagation with the machine; making "/"
    // recursively private keeps the tmpfs mounts made later from reaching the machine's mount
    // table.
    if (unshare(CLONE_NEWNS | CLONE_NEWUTS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        _exit(kNotPermitted);
    std::string result;
    try {
        result = ABody();
    } catch (const TIsolationRefused&) {
        _exit(kNotPermitted);
    } catch (const std::exception& e) {
        result = std::string("exception: ") + e.what();
    }
    WriteAll(AOutput, result);
    close(AOutput);
    _exit(0); // no exit handlers: they belong to the parent's test program
}

} // namespace

pid_t StartInChild(const std::function<int()>& AWork) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Stays 126 when AWork throws anything, since the catch below swallows every exception.
        int code = 126;
        try {
            code = AWork();
        } catch (...) {
        }
        _exit(code);
    }
    return pid;
}

int WaitForChild(pid_t APid) {
    int status = 0;
    if (APid <= 0)
        return -1;
    // Retries only when a signal interrupted the wait; any other error gives -1.
    while (waitpid(APid, &status, 0) != APid)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunInChild(const std::function<int()>& AWork) {
    return WaitForChild(StartInChild(AWork));
}

std::optional<std::string> RunIsolated(const std::function<std::string()>& ABody) {
    std::array<int, 2> pipeEnds{};
    if (pipe(pipeEnds.data()) != 0)
        RaiseErrno("pipe");
    const pid_t child = fork();
    if (child < 0)
        RaiseErrno("fork");
    if (child == 0) {
        // Each side closes the pipe end it does not use; without the parent's close of the write
        // end, read would never see end of file and would wait forever.
        close(pipeEnds[0]);
        RunChild(ABody, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    std::string result;
    std::array<char, 4096> buffer{};
    ssize_t got = 0;
    // Reads until end of file, retrying a read that a signal interrupted; any other read error
    // ends the loop with the text gathered so far.
    while ((got = read(pipeEnds[0], buffer.data(), buffer.size())) > 0 ||
           (got < 0 && errno == EINTR))
        if (got > 0)
            result.append(buffer.data(), static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    // Reaped only after the pipe is drained, so a child writing more than the pipe holds is not
    // left blocked while the parent waits for it.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            RaiseErrno("waitpid");
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNotPermitted)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child process failed with status " + std::to_string(status);
    return result;
}

void MountEmptyFolder(const std::string& APath) {
    if (mount("tmpfs", APath.c_str(), "tmpfs", 0, "mode=0755") != 0)
        RaiseStepErrno("mount tmpfs on " + APath);
}

void WriteIsolatedFile(const std::string& APath, const std::string& AContents) {
    {
        std::ofstream file(APath, std::ios::binary | std::ios::trunc);
        file << AContents;
        if (!file)
            throw std::runtime_error("cannot write " + APath);
    }
    // The file's mode from ofstream depends on the umask; 0644 lets a user set later by
    // SetIsolatedEffectiveUser read it.
    if (chmod(APath.c_str(), 0644) != 0)
        RaiseErrno("chmod " + APath);
}

void SetIsolatedHostName(const std::string& AName) {
    if (sethostname(AName.data(), AName.size()) != 0)
        RaiseStepErrno("sethostname " + AName);
}

void SetIsolatedEffectiveUser(uid_t AUid) {
    if (seteuid(AUid) != 0)
        RaiseStepErrno("seteuid " + std::to_string(AUid), true);
}

void UseIsolatedNameServices() {
    // The tmpfs hides the machine's whole /etc inside the child's namespace, so only files written
    // afterwards exist there.
    MountEmptyFolder("/etc");
    WriteIsolatedFile("/etc/nsswitch.conf", "passwd: files\ngroup: files\nhosts: files\n");
    // The C library asks a running cache daemon before it reads the files; without its socket
    // folder it reads them.
    struct stat status {};
    if (stat("/var/run/nscd", &status) == 0 && S_ISDIR(status.st_mode))
        MountEmptyFolder("/var/run/nscd");
}
