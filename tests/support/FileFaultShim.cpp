// Loaded with LD_PRELOAD into a child process by tests, to give a save the answers of a file
// system that the test machine's own does not give. Each fault is switched on by a variable of
// the child's environment; without them every call goes to the C library unchanged.
//
// KORVEX_FAULT_FOLDER_FSYNC=<errno>  fsync of a folder fails with that error code.
// KORVEX_FAULT_NO_TMPFILE=1          an unnamed new file (O_TMPFILE) is not supported.
// KORVEX_FAULT_SWAP_BEFORE_RENAME=1  before a temporary file (".<name>.tmp-...") is renamed
//                                    over its file, another file takes the temporary's name,
//                                    as another user who may write the folder could do.
// KORVEX_FAULT_CREATE_LOG=<path>     each file created is logged there, one line per file: its
//                                    permission bits in octal right after creation, a space and
//                                    the name it was created under ("" for an unnamed file).

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using OpenAtFunction = int (*)(int, const char*, int, ...);

OpenAtFunction Next(const char* AName) {
    return reinterpret_cast<OpenAtFunction>(::dlsym(RTLD_NEXT, AName));
}

bool IsUnnamedFile(int AFlags) {
    return (AFlags & O_TMPFILE) == O_TMPFILE;
}

void LogCreated(int AFd, const char* AName, int AFlags) {
    const char* log = std::getenv("KORVEX_FAULT_CREATE_LOG");
    struct stat info {};
    if (log == nullptr || ::fstat(AFd, &info) != 0)
        return;
    // Opened by the C library's open, which this library leaves alone.
    const int out = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out < 0)
        return;
    char line[4200];
    const int length = std::snprintf(line, sizeof line, "%o %s\n", info.st_mode & 07777,
                                     IsUnnamedFile(AFlags) ? "" : AName);
    if (length > 0 && ::write(out, line, static_cast<size_t>(length)) < 0)
        std::perror("KORVEX_FAULT_CREATE_LOG");
    ::close(out);
}

int OpenAt(const char* ASymbol, int AFolder, const char* AName, int AFlags, mode_t AMode) {
    if (IsUnnamedFile(AFlags) && std::getenv("KORVEX_FAULT_NO_TMPFILE") != nullptr) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = Next(ASymbol)(AFolder, AName, AFlags, AMode);
    if (fd >= 0 && ((AFlags & O_CREAT) != 0 || IsUnnamedFile(AFlags))) {
        const int saved = errno;
        LogCreated(fd, AName, AFlags);
        errno = saved;
    }
    return fd;
}

mode_t ModeArgument(int AFlags, va_list AArguments) {
    return (AFlags & O_CREAT) != 0 || IsUnnamedFile(AFlags) ? va_arg(AArguments, mode_t) : 0;
}

} // namespace

extern "C" {

int openat(int AFolder, const char* AName, int AFlags, ...) {
    va_list arguments;
    va_start(arguments, AFlags);
    const mode_t mode = ModeArgument(AFlags, arguments);
    va_end(arguments);
    return OpenAt("openat", AFolder, AName, AFlags, mode);
}

int openat64(int AFolder, const char* AName, int AFlags, ...) {
    va_list arguments;
    va_start(arguments, AFlags);
    const mode_t mode = ModeArgument(AFlags, arguments);
    va_end(arguments);
    return OpenAt("openat64", AFolder, AName, AFlags, mode);
}

int fsync(int AFd) {
    using FsyncFunction = int (*)(int);
    static const auto next = reinterpret_cast<FsyncFunction>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat info {};
    if (const char* error = std::getenv("KORVEX_FAULT_FOLDER_FSYNC");
        error != nullptr && ::fstat(AFd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = std::atoi(error);
        return -1;
    }
    return next(AFd);
}

int renameat(int AFromFolder, const char* AFrom, int AToFolder, const char* ATo) {
    using RenameAtFunction = int (*)(int, const char*, int, const char*);
    static const auto next = reinterpret_cast<RenameAtFunction>(::dlsym(RTLD_NEXT, "renameat"));
    if (std::getenv("KORVEX_FAULT_SWAP_BEFORE_RENAME") != nullptr &&
        std::strstr(AFrom, ".tmp-") != nullptr && std::strstr(ATo, ".bak") == nullptr &&
        ::unlinkat(AFromFolder, AFrom, 0) == 0) {
        const int fd = Next("openat")(AFromFolder, AFrom, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return -1;
        ::close(fd);
    }
    return next(AFromFolder, AFrom, AToFolder, ATo);
}

} // extern "C"
