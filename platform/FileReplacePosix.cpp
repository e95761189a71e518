// The primitives of the file replacement (FileReplace.h) on POSIX systems: every name is taken
// relative to the open folder descriptor, and "held" is a shared flock that every writer takes
// on each file it works with; a file on which an exclusive flock can be had is held by nobody.

#include "platform/FileReplacePosix.h"

#include "platform/Errors.h"
#include "platform/FileDescriptorPosix.h"
#include "platform/FileReplace.h"
#include "platform/Sha256.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// Whether an open file can be given a name through /proc (or, for root, directly), which an
// unnamed new file (O_TMPFILE) needs.
bool CanLinkOpenFiles() {
    return ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0;
}

// Gives the open file AFd the name AName in AFolder; 0 or the error code.
int LinkOpenFile(int AFd, int AFolder, const std::string& AName) {
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", AFd);
    if (::linkat(AT_FDCWD, procPath, AFolder, AName.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    int error = errno;
    if (error == ENOENT && ::access("/proc/self/fd", X_OK) != 0) {
        if (::linkat(AFd, "", AFolder, AName.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        error = errno;
    }
    return error;
}

// The errors that say a hard link cannot be made here at all, as opposed to a failure.
bool IsNoHardLinkError(int AError) {
    return AError == EPERM || AError == EXDEV || AError == EMLINK || AError == ENOTSUP ||
           AError == EOPNOTSUPP || AError == ENOSYS ||
           (AError == ENOENT && ::access("/proc/self/fd", X_OK) != 0);
}

class TPosixHandle final : public TReplaceHandle {
public:
    TPosixHandle(int AFolder, TUniqueFd AFile, std::string AName, bool ARemoveUnlessKept)
        : FFolder(AFolder), FFile(std::move(AFile)), FName(std::move(AName)),
          FRemove(ARemoveUnlessKept) {}
    ~TPosixHandle() override {
        if (FRemove && !FName.empty())
            ::unlinkat(FFolder, FName.c_str(), 0); // clean-up after a failure: its error is raised
    }

    int Write(std::string_view ABytes) override { return WriteAll(FFile.Get(), ABytes); }
    int Flush() override { return ::fsync(FFile.Get()) == 0 ? 0 : errno; }
    int Identify(TFileIdentity& AIdentity) override {
        struct stat info {};
        if (::fstat(FFile.Get(), &info) != 0)
            return errno;
        AIdentity = IdentityOf(info, {});
        AIdentity.Sha256 = {};
        return 0;
    }
    int ReadAll(std::string& ABytes) override {
        struct stat info {};
        if (::fstat(FFile.Get(), &info) != 0 || ::lseek(FFile.Get(), 0, SEEK_SET) != 0)
            return errno;
        return ::ReadAll(FFile.Get(), static_cast<uint64_t>(info.st_size), MaxReadFileSize,
                         ABytes);
    }
    int Digest(std::array<uint8_t, 32>& ADigest) override {
        TSha256 digest;
        std::string piece(1 << 16, '\0');
        uint64_t offset = 0;
        for (;;) {
            const ssize_t count =
                ::pread(FFile.Get(), piece.data(), piece.size(), static_cast<off_t>(offset));
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (count == 0) {
                ADigest = digest.Final();
                return 0;
            }
            offset += static_cast<uint64_t>(count);
            if (offset > MaxReadFileSize)
                return EFBIG;
            digest.Update(std::string_view(piece.data(), static_cast<size_t>(count)));
        }
    }
    const std::string& Name() const override { return FName; }
    void Keep() noexcept override { FRemove = false; }
    void Release() noexcept override {} // a flock stays with the file whatever its name

    int Fd() const noexcept { return FFile.Get(); }
    void SetName(std::string AName, bool ARemoveUnlessKept) {
        FName = std::move(AName);
        FRemove = ARemoveUnlessKept;
    }

private:
    int FFolder;
    TUniqueFd FFile;
    std::string FName;
    bool FRemove;
};

TPosixHandle& Posix(TReplaceHandle& AHandle) {
    return static_cast<TPosixHandle&>(AHandle);
}

class TPosixFolder final : public TReplaceFolder {
public:
    explicit TPosixFolder(int AFolder) : FFolder(AFolder) {}

    int Examine(const std::string& AName, TNameKind& AKind, bool& AWritable) override {
        struct stat info {};
        AWritable = true;
        if (::fstatat(FFolder, AName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            AKind = TNameKind::Missing;
            return errno == ENOENT ? 0 : errno;
        }
        AKind = S_ISDIR(info.st_mode)   ? TNameKind::Folder
                : S_ISREG(info.st_mode) ? TNameKind::File
                                        : TNameKind::Other;
        if (AKind == TNameKind::File)
            AWritable = ::faccessat(FFolder, AName.c_str(), W_OK, AT_EACCESS) == 0;
        return 0;
    }

    std::vector<std::string> NamesStartingWith(const std::string& APrefix) override {
        std::vector<std::string> names;
        const int listing = ::openat(FFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listing < 0)
            return names;
        const std::unique_ptr<DIR, int (*)(DIR*)> folder(::fdopendir(listing), &::closedir);
        if (!folder) {
            ::close(listing);
            return names;
        }
        while (const dirent* entry = ::readdir(folder.get()))
            if (std::string_view(entry->d_name).starts_with(APrefix))
                names.emplace_back(entry->d_name);
        return names;
    }

    std::unique_ptr<TReplaceHandle> OpenUnheld(const std::string& AName) override {
        // Examined before it is opened: opening a device may do something on its own.
        struct stat info {};
        if (::fstatat(FFolder, AName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            return nullptr;
        TUniqueFd file(::openat(FFolder, AName.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            return nullptr;
        return std::make_unique<TPosixHandle>(FFolder, std::move(file), AName, false);
    }

    std::unique_ptr<TReplaceHandle> OpenCurrent(const std::string& AName, int& AError,
                                                bool& ANotRegular) override {
        AError = 0;
        ANotRegular = false;
        TUniqueFd file(::openat(FFolder, AName.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!file.IsOpen()) {
            if (errno == ELOOP)
                ANotRegular = true; // a link put there since the path was walked
            else if (errno != ENOENT)
                AError = errno;
            return nullptr;
        }
        struct stat info {};
        if (::fstat(file.Get(), &info) != 0) {
            AError = errno;
            return nullptr;
        }
        if (S_ISDIR(info.st_mode)) {
            AError = EISDIR;
            return nullptr;
        }
        if (!S_ISREG(info.st_mode)) {
            ANotRegular = true;
            return nullptr;
        }
        // Held while this write works with it. Another program may hold an exclusive lock on
        // the file (a clean-up this moment, or someone who wants to stop the write): the write
        // goes on without the hold, which only guards its next backup against a clean-up.
        ::flock(file.Get(), LOCK_SH | LOCK_NB);
        return std::make_unique<TPosixHandle>(FFolder, std::move(file), AName, false);
    }

    std::unique_ptr<TReplaceHandle> CreateTemporary(const std::string& AName,
                                                    const TNewFileAttributes& AAttributes,
                                                    int& AError) override {
        AError = 0;
        const auto mode = static_cast<mode_t>(AAttributes.Mode & 07777);
        // A file that takes on another's attributes is readable by its maker alone until it
        // has them: what another user opens in between stays open whatever mode it gets later.
        const mode_t createMode = AAttributes.From != nullptr ? mode_t{0600} : mode;
        std::unique_ptr<TPosixHandle> made;
        // Unnamed until it is complete where the file system allows, so that a write killed
        // halfway leaves nothing behind; else under a temporary name.
        if (CanLinkOpenFiles()) {
            TUniqueFd file(::openat(FFolder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode));
            if (file.IsOpen())
                made = std::make_unique<TPosixHandle>(FFolder, std::move(file), "", false);
            else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                AError = errno;
                return nullptr;
            }
        }
        for (int attempt = 0; !made; ++attempt) {
            const std::string name = TemporaryPrefix(AName) + RandomTemporarySuffix();
            TUniqueFd file(::openat(FFolder, name.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                    createMode));
            if (!file.IsOpen()) {
                if (errno != EEXIST || attempt == 100) {
                    AError = errno;
                    return nullptr;
                }
                continue;
            }
            auto candidate = std::make_unique<TPosixHandle>(FFolder, std::move(file), name, true);
            // A clean-up may have taken the name between its creation and the hold; then the
            // write takes another one.
            if (::flock(candidate->Fd(), LOCK_SH | LOCK_NB) == 0 && IsAt(*candidate, name))
                made = std::move(candidate);
            else
                candidate->Keep();
        }
        if (made->Name().empty() && ::flock(made->Fd(), LOCK_SH) != 0) {
            AError = errno;
            return nullptr;
        }
        if (const int error = AAttributes.From != nullptr
                                  ? CopyAttributes(made->Fd(), Posix(*AAttributes.From).Fd())
                                  : ShareWithFolderGroup(made->Fd(), mode)) {
            AError = error;
            return nullptr;
        }
        return made;
    }

    int NameTemporary(TReplaceHandle& AFile, const std::string& AName) override {
        TPosixHandle& file = Posix(AFile);
        if (!file.Name().empty())
            return 0;
        std::string linked;
        for (int attempt = 0; attempt < 100; ++attempt) {
            linked = TemporaryPrefix(AName) + RandomTemporarySuffix();
            const int error = LinkOpenFile(file.Fd(), FFolder, linked);
            if (error == 0) {
                file.SetName(linked, true);
                return 0;
            }
            if (error != EEXIST)
                return error;
        }
        return EEXIST;
    }

    int LinkUnder(TReplaceHandle& AFile, const std::string&, const std::string& APrefix,
                  std::string& ALinked, bool& ANoHardLinks) override {
        ANoHardLinks = false;
        for (int attempt = 0; attempt < 100; ++attempt) {
            ALinked = APrefix + RandomTemporarySuffix();
            const int error = LinkOpenFile(Posix(AFile).Fd(), FFolder, ALinked);
            if (error != EEXIST) {
                ANoHardLinks = IsNoHardLinkError(error);
                return error;
            }
        }
        return EEXIST;
    }

    int RenameOver(const std::string& AFrom, const std::string& ATo, bool AMayReplace, bool,
                   bool& AExists) override {
        AExists = false;
        const int result =
            AMayReplace ? ::renameat(FFolder, AFrom.c_str(), FFolder, ATo.c_str())
                        : ::renameat2(FFolder, AFrom.c_str(), FFolder, ATo.c_str(), RENAME_NOREPLACE);
        if (result == 0)
            return 0;
        // A file system without RENAME_NOREPLACE: a link fails on an existing name as well.
        if (!AMayReplace && (errno == EINVAL || errno == ENOSYS)) {
            if (::linkat(FFolder, AFrom.c_str(), FFolder, ATo.c_str(), 0) == 0) {
                ::unlinkat(FFolder, AFrom.c_str(), 0);
                return 0;
            }
        }
        AExists = errno == EEXIST;
        return errno;
    }

    int Remove(const std::string& AName) override {
        return ::unlinkat(FFolder, AName.c_str(), 0) == 0 ? 0 : errno;
    }

    bool IsAt(TReplaceHandle& AFile, const std::string& AName) override {
        struct stat placed {};
        struct stat held {};
        return ::fstatat(FFolder, AName.c_str(), &placed, AT_SYMLINK_NOFOLLOW) == 0 &&
               ::fstat(Posix(AFile).Fd(), &held) == 0 && placed.st_dev == held.st_dev &&
               placed.st_ino == held.st_ino;
    }

    // A file system that cannot flush folders says EINVAL; a folder that the user may search and
    // write but not read cannot be opened for a flush at all, and is left as it is.
    int Flush() override {
        int folder = FFolder;
        TUniqueFd readable;
        const int flags = ::fcntl(FFolder, F_GETFL);
        if (flags >= 0 && (flags & O_PATH) != 0) {
            readable = TUniqueFd(::openat(FFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!readable.IsOpen())
                return 0;
            folder = readable.Get();
        }
        if (::fsync(folder) == 0 || errno == EINVAL || errno == ENOTSUP)
            return 0;
        return errno;
    }

    std::string Reason(int AError) const override {
        return std::generic_category().message(AError);
    }
    int IsADirectoryCode() const override { return EISDIR; }
    int AccessDeniedCode() const override { return EACCES; }

private:
    // Gives the new file AFd the owner, group and permission bits of the file AOld, as far as
    // the user may: only root can give a file away, but a member of the old file's group can
    // keep that group.
    static int CopyAttributes(int AFd, int AOld) {
        struct stat old {};
        struct stat made {};
        if (::fstat(AOld, &old) != 0 || ::fstat(AFd, &made) != 0)
            return errno;
        if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
            if (::fchown(AFd, old.st_uid, old.st_gid) != 0) {
                if (errno != EPERM)
                    return errno;
                if (made.st_gid != old.st_gid &&
                    ::fchown(AFd, static_cast<uid_t>(-1), old.st_gid) != 0 && errno != EPERM)
                    return errno;
            }
        }
        // The permission bits only: a set-uid, set-gid or sticky bit belongs to a program that
        // was put at the name (a hard link), never to a configuration.
        return ::fchmod(AFd, old.st_mode & 0777) == 0 ? 0 : errno;
    }

    // In a folder shared by its group (set-group-ID and group-writable), a new file is readable
    // and writable for that group as far as AMode asks, whatever the umask of its maker.
    int ShareWithFolderGroup(int AFd, mode_t AMode) const {
        struct stat folder {};
        if (::fstat(FFolder, &folder) != 0)
            return errno;
        if ((folder.st_mode & S_ISGID) == 0 || (folder.st_mode & S_IWGRP) == 0)
            return 0;
        struct stat made {};
        if (::fstat(AFd, &made) != 0)
            return errno;
        const mode_t wanted = (made.st_mode & 07777) | (AMode & (S_IRGRP | S_IWGRP));
        if (wanted != (made.st_mode & 07777) && ::fchmod(AFd, wanted) != 0)
            return errno;
        return 0;
    }

    int FFolder;
};

} // namespace

TFileIdentity WriteFileAtomicallyAt(int AFolder, const std::string& APath, const std::string& AName,
                                    std::string_view ABytes, const TReplaceOptions& AOptions,
                                    const std::string& ABackupPath) {
    TPosixFolder folder(AFolder);
    return ReplaceFileIn(folder, AName, APath, ABackupPath.empty() ? APath + ".bak" : ABackupPath,
                         ABytes, AOptions);
}

void PutRightAfterKilledReplaceAt(int AFolder, const std::string& AName) noexcept {
    TPosixFolder folder(AFolder);
    PutRightAfterKilledReplace(folder, AName);
}
