#include "platform/AtomicWritePosix.h"

#include "platform/Errors.h"
#include "platform/FileDescriptorPosix.h"
#include "platform/FileReplaceShared.h"
#include "platform/Format.h"
#include "platform/PathWalkPosix.h"
#include "platform/Sha256.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kWhat[] = "write file";

bool IsTemporaryOf(std::string_view ACandidate, const std::string& AName) {
    const std::string prefix = TemporaryPrefix(AName);
    return ACandidate.size() == prefix.size() + TemporarySuffixLength &&
           ACandidate.starts_with(prefix);
}

// A name in a folder that is removed when it goes out of scope unless Keep() was called.
class TEntryRemover {
public:
    explicit TEntryRemover(int AFolder) noexcept : FFolder(AFolder) {}
    ~TEntryRemover() {
        if (!FName.empty())
            ::unlinkat(FFolder, FName.c_str(), 0); // clean-up after a failure: its error is raised
    }
    TEntryRemover(const TEntryRemover&) = delete;
    TEntryRemover& operator=(const TEntryRemover&) = delete;
    void Set(std::string AName) { FName = std::move(AName); }
    void Keep() noexcept { FName.clear(); }

private:
    int FFolder;
    std::string FName;
};

// Removes what killed writes of AName left behind. Only best effort, and silent: a folder that
// cannot be listed keeps its left-overs, which cost space but never the file's content, and
// the write that is asked for must not fail for them.
void RemoveStaleTemporaries(int AFolder, const std::string& AName, std::chrono::seconds AAge) {
    const int listing = ::openat(AFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::fdopendir(listing), &::closedir);
    if (!folder) {
        ::close(listing);
        return;
    }
    const uid_t user = ::geteuid();
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder.get())) {
        if (!IsTemporaryOf(entry->d_name, AName))
            continue;
        struct stat info {};
        // The change time, which linking and writing both set: a temporary name that another
        // write of the same user is using right now is never that old.
        if (::fstatat(AFolder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == user && now - info.st_ctime >= AAge.count())
            stale.emplace_back(entry->d_name);
    }
    for (const std::string& name : stale)
        ::unlinkat(AFolder, name.c_str(), 0);
}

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

// Links AFd under a new temporary name of AName; 0 and the name, or the error code.
int LinkUnderTemporaryName(int AFd, int AFolder, const std::string& AName, std::string& ALinked) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        ALinked = TemporaryPrefix(AName) + RandomTemporarySuffix();
        const int error = LinkOpenFile(AFd, AFolder, ALinked);
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

// The errors that say a hard link cannot be made here at all, as opposed to a failure.
bool IsNoHardLinkError(int AError) {
    return AError == EPERM || AError == EXDEV || AError == EMLINK || AError == ENOTSUP ||
           AError == EOPNOTSUPP || AError == ENOSYS ||
           (AError == ENOENT && ::access("/proc/self/fd", X_OK) != 0);
}

[[noreturn]] void RaiseNotRegular(const std::string& APath) {
    throw EFileError(Format("Cannot write file \"%s\": not a regular file", {APath}));
}

// Gives the new file AFd the owner, group and permission bits of the file AOld describes, as
// far as the user may: only root can give a file away, but a member of the old file's group
// can keep that group.
void CopyAttributes(int AFd, const std::string& APath, const struct stat& AOld) {
    struct stat made {};
    if (::fstat(AFd, &made) != 0)
        RaiseFileError(kWhat, APath, errno);
    if (made.st_uid != AOld.st_uid || made.st_gid != AOld.st_gid) {
        if (::fchown(AFd, AOld.st_uid, AOld.st_gid) != 0) {
            if (errno != EPERM)
                RaiseFileError(kWhat, APath, errno);
            if (made.st_gid != AOld.st_gid &&
                ::fchown(AFd, static_cast<uid_t>(-1), AOld.st_gid) != 0 && errno != EPERM)
                RaiseFileError(kWhat, APath, errno);
        }
    }
    // The permission bits only: a set-uid, set-gid or sticky bit belongs to a program that was
    // put at the name (a hard link), never to a configuration.
    if (::fchmod(AFd, AOld.st_mode & 0777) != 0)
        RaiseFileError(kWhat, APath, errno);
}

// In a folder shared by its group (set-group-ID and group-writable), a new file is readable and
// writable for that group as far as AMode asks, whatever the umask of the user who made it.
void ShareWithFolderGroup(int AFd, int AFolder, const std::string& APath, mode_t AMode) {
    struct stat folder {};
    if (::fstat(AFolder, &folder) != 0)
        RaiseFileError(kWhat, APath, errno);
    if ((folder.st_mode & S_ISGID) == 0 || (folder.st_mode & S_IWGRP) == 0)
        return;
    struct stat made {};
    if (::fstat(AFd, &made) != 0)
        RaiseFileError(kWhat, APath, errno);
    const mode_t wanted = (made.st_mode & 07777) | (AMode & (S_IRGRP | S_IWGRP));
    if (wanted != (made.st_mode & 07777) && ::fchmod(AFd, wanted) != 0)
        RaiseFileError(kWhat, APath, errno);
}

// The folder flushed to disk, so that the renames in it last. A file system that cannot flush
// folders says EINVAL; a folder that the user may search and write but not read cannot be
// opened for a flush at all, and is left as it is. The error carries AWritten, the identity of
// the file that is in place all the same.
void FlushFolder(int AFolder, const std::string& APath, const TFileIdentity& AWritten) {
    int folder = AFolder;
    TUniqueFd readable;
    const int flags = ::fcntl(AFolder, F_GETFL);
    if (flags >= 0 && (flags & O_PATH) != 0) {
        readable = TUniqueFd(::openat(AFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!readable.IsOpen())
            return;
        folder = readable.Get();
    }
    if (::fsync(folder) == 0 || errno == EINVAL || errno == ENOTSUP)
        return;
    const int error = errno;
    throw EFolderFlushError(Format("Cannot write file \"%s\": the new content is in place, but its "
                                   "folder could not be flushed to disk (%s), so it may be lost if "
                                   "the system stops now",
                                   {APath, std::generic_category().message(error)}),
                            error, AWritten);
}

// The file now at the name, opened where it is examined and kept: for the comparison with the
// version expected and for the backup.
struct TCurrentFile {
    TUniqueFd File;
    struct stat Info {};
    bool BytesRead = false;
    std::string Bytes;

    bool Exists() const noexcept { return File.IsOpen(); }

    const std::string& ReadBytes(const std::string& APath) {
        if (!BytesRead) {
            const int error =
                ReadAll(File.Get(), static_cast<uint64_t>(Info.st_size), MaxReadFileSize, Bytes);
            if (error != 0)
                RaiseFileError(kWhat, APath, error);
            BytesRead = true;
        }
        return Bytes;
    }

    // The digest of the file's bytes, read in pieces from its start, so that the comparison with
    // the version expected never holds the old file and the new one in memory at once.
    std::array<uint8_t, 32> Digest(const std::string& APath) const {
        if (BytesRead)
            return Sha256(Bytes);
        TSha256 digest;
        std::string piece(1 << 16, '\0');
        uint64_t offset = 0;
        for (;;) {
            const ssize_t count =
                ::pread(File.Get(), piece.data(), piece.size(), static_cast<off_t>(offset));
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                RaiseFileError(kWhat, APath, errno);
            }
            if (count == 0)
                return digest.Final();
            offset += static_cast<uint64_t>(count);
            if (offset > MaxReadFileSize)
                RaiseFileError(kWhat, APath, EFBIG);
            digest.Update(std::string_view(piece.data(), static_cast<size_t>(count)));
        }
    }
};

TCurrentFile OpenCurrentFile(int AFolder, const std::string& APath, const std::string& AName) {
    TCurrentFile current;
    current.File = TUniqueFd(::openat(AFolder, AName.c_str(),
                                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!current.File.IsOpen()) {
        if (errno == ENOENT)
            return current;
        if (errno == ELOOP)
            RaiseNotRegular(APath); // a link put there since the path was walked
        RaiseFileError(kWhat, APath, errno);
    }
    if (::fstat(current.File.Get(), &current.Info) != 0)
        RaiseFileError(kWhat, APath, errno);
    if (!S_ISREG(current.Info.st_mode))
        RaiseNotRegular(APath);
    return current;
}

TFileIdentity Replace(int AFolder, const std::string& APath, const std::string& ABackupPath,
                      const std::string& AName, std::string_view ABytes,
                      const TReplaceOptions& AOptions, const struct stat* AAttributesFrom);

// Keeps ACurrent as "<name>.bak": a hard link under a temporary name renamed over the old
// backup, or, where no hard link can be made, a copy written as the file itself is.
void KeepBackup(int AFolder, const std::string& APath, const std::string& ABackupPath,
                const std::string& AName, TCurrentFile& ACurrent, const TReplaceOptions& AOptions) {
    const std::string backupName = AName + ".bak";
    const std::string& backupPath = ABackupPath;
    try {
        std::string linked;
        const int error = LinkUnderTemporaryName(ACurrent.File.Get(), AFolder, AName, linked);
        if (error == 0) {
            TEntryRemover remover(AFolder);
            remover.Set(linked);
            if (::renameat(AFolder, linked.c_str(), AFolder, backupName.c_str()) != 0)
                RaiseFileError(kWhat, backupPath, errno);
            remover.Keep();
            return;
        }
        if (!IsNoHardLinkError(error))
            RaiseFileError(kWhat, backupPath, error);
        TReplaceOptions copy;
        copy.StaleTemporaryAge = AOptions.StaleTemporaryAge;
        Replace(AFolder, backupPath, backupPath + ".bak", backupName, ACurrent.ReadBytes(APath),
                copy, &ACurrent.Info);
    } catch (const EFileError& error) {
        throw EFileError(Format("Cannot write file \"%s\": its previous version could not be kept "
                                "as \"%s\" (%s); the file was left unchanged",
                                {APath, backupPath, error.what()}),
                         error.ErrorCode());
    }
}

TFileIdentity Replace(int AFolder, const std::string& APath, const std::string& ABackupPath,
                      const std::string& AName, std::string_view ABytes,
                      const TReplaceOptions& AOptions, const struct stat* AAttributesFrom) {
    if (AName.empty() || AName == "." || AName == "..")
        RaiseFileError(kWhat, APath, EISDIR);

    // What stands at the name now, without following a link put there.
    struct stat old {};
    bool replacing = true;
    if (::fstatat(AFolder, AName.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            RaiseFileError(kWhat, APath, errno);
        replacing = false;
    }
    if (replacing) {
        if (S_ISDIR(old.st_mode))
            RaiseFileError(kWhat, APath, EISDIR);
        // A named pipe, socket or device is not ours to replace with a regular file, nor is a
        // link: its owner and mode are not what the new file may take on.
        if (!S_ISREG(old.st_mode))
            RaiseNotRegular(APath);
        // The rename needs only the folder's permission; a file that its owner made read-only
        // must stay as it is, as it would if it were overwritten in place.
        if (::faccessat(AFolder, AName.c_str(), W_OK, AT_EACCESS) != 0)
            RaiseFileError(kWhat, APath, errno);
    }
    const struct stat* attributes = AAttributesFrom != nullptr             ? AAttributesFrom
                                    : replacing && AOptions.KeepAttributes ? &old
                                                                           : nullptr;

    RemoveStaleTemporaries(AFolder, AName, AOptions.StaleTemporaryAge);

    // The new file: unnamed until it is complete where the file system allows, so that a write
    // killed halfway leaves nothing behind; else under a temporary name.
    const auto mode = static_cast<mode_t>(AOptions.NewFileMode & 07777);
    // A file that takes on the old file's attributes is made readable by its maker alone until
    // it has them: what another user opens in between stays open whatever mode it gets later.
    const mode_t createMode = attributes != nullptr ? mode_t{0600} : mode;
    TEntryRemover remover(AFolder);
    std::string temporary;
    TUniqueFd file;
    if (CanLinkOpenFiles()) {
        file = TUniqueFd(::openat(AFolder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode));
        if (!file.IsOpen() && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            RaiseFileError(kWhat, APath, errno);
    }
    const bool unnamed = file.IsOpen();
    for (int attempt = 0; !file.IsOpen(); ++attempt) {
        temporary = TemporaryPrefix(AName) + RandomTemporarySuffix();
        file =
            TUniqueFd(::openat(AFolder, temporary.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode));
        if (!file.IsOpen() && (errno != EEXIST || attempt == 100))
            RaiseFileError(kWhat, APath, errno);
    }
    if (!unnamed)
        remover.Set(temporary);

    if (attributes != nullptr)
        CopyAttributes(file.Get(), APath, *attributes);
    else
        ShareWithFolderGroup(file.Get(), AFolder, APath, mode);
    if (const int error = WriteAll(file.Get(), ABytes))
        RaiseFileError(kWhat, APath, error);
    if (::fsync(file.Get()) != 0)
        RaiseFileError(kWhat, APath, errno);
    struct stat written {};
    if (::fstat(file.Get(), &written) != 0)
        RaiseFileError(kWhat, APath, errno);
    if (unnamed) {
        if (const int error = LinkUnderTemporaryName(file.Get(), AFolder, AName, temporary))
            RaiseFileError(kWhat, APath, error);
        remover.Set(temporary);
    }
    // Held until the name is checked after the rename: while it is open, no other file can
    // take over its inode number and pass for it.
    const TUniqueFd held(::fcntl(file.Get(), F_DUPFD_CLOEXEC, 0));
    if (!held.IsOpen() || !file.Close())
        RaiseFileError(kWhat, APath, errno);

    // Just before the rename, the file itself: still the version expected? Examined through
    // the same folder descriptor as the rename, so it is the file that is about to be replaced.
    if (AOptions.Expected || AOptions.KeepBackup) {
        TCurrentFile current = OpenCurrentFile(AFolder, APath, AName);
        if (AOptions.Expected &&
            !IsExpectedVersion(current.Exists(),
                               current.Exists() ? IdentityOf(current.Info, {}) : TFileIdentity{},
                               *AOptions.Expected,
                               [&] { return current.Digest(APath); }))
            RaiseChanged(APath, AOptions.Expected->Exists, current.Exists());
        if (AOptions.KeepBackup && current.Exists())
            KeepBackup(AFolder, APath, ABackupPath, AName, current, AOptions);
    }

    if (::renameat(AFolder, temporary.c_str(), AFolder, AName.c_str()) != 0)
        RaiseFileError(kWhat, APath, errno);
    remover.Keep();
    // Whoever may write the folder may swap the temporary name for a file of their own between
    // its link and the rename; then that file is what now stands at the name.
    struct stat placed {};
    if (::fstatat(AFolder, AName.c_str(), &placed, AT_SYMLINK_NOFOLLOW) != 0)
        RaiseFileError(kWhat, APath, errno);
    if (placed.st_dev != written.st_dev || placed.st_ino != written.st_ino)
        throw EFileError(Format("Cannot write file \"%s\": another user put a file of their own in "
                                "its place while it was written; check its content and owner, "
                                "then save again",
                                {APath}));
    const TFileIdentity identity = IdentityOf(written, ABytes);
    FlushFolder(AFolder, APath, identity);
    return identity;
}

} // namespace

TFileIdentity WriteFileAtomicallyAt(int AFolder, const std::string& APath, const std::string& AName,
                                    std::string_view ABytes, const TReplaceOptions& AOptions,
                                    const std::string& ABackupPath) {
    return Replace(AFolder, APath, ABackupPath.empty() ? APath + ".bak" : ABackupPath, AName,
                   ABytes, AOptions, nullptr);
}
