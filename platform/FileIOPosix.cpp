/*
 * Whole-file reading, existence checks, backup naming, folder creation and atomic writing on
 * POSIX. Most calls first walk the path with WalkToEntry, which yields the entry's folder held
 * open as a descriptor plus the entry's name. The calls then act on that name relative to the held
 * folder (openat, fstatat), so the folders on the way cannot be swapped between the walk and the
 * access. ReadEntry sorts an entry into missing, folder or file, caps its size and records the
 * file's identity. Writing hands the held folder and the computed backup path to
 * WriteFileAtomicallyAt.
 */
#include "platform/FileReplacePosix.h"
#include "platform/Errors.h"
#include "platform/FileDescriptorPosix.h"
#include "platform/FileIO.h"
#include "platform/Format.h"
#include "platform/PathWalkPosix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr char kRead[] = "read file";

// Missing is the default, so a ReadEntry that returns early without setting a kind reports
// absence.
enum class TEntryKind { Missing, Folder, File };

struct TReadEntry {
    TEntryKind Kind = TEntryKind::Missing;
    TFileContents Contents;
};

// The error carries EFBIG as its code, the same code ReadAll returns when the limit is crossed
// mid-read.
[[noreturn]] void RaiseTooLarge(const std::string& APath, uint64_t ASize) {
    throw EFileError(Format("Cannot read file \"%s\": it holds %u bytes, more than the %u "
                            "(256 MiB) that a configuration file may hold",
                            {APath, ASize, MaxReadFileSize}),
                     EFBIG);
}

// Reads the entry AName of the folder that a walk reached.
TReadEntry ReadEntry(const TFolderEntry& AEntry, const std::string& APath) {
    // Left as Missing, so an openat failing with ENOENT, where the name vanished after the walk,
    // returns no file instead of raising.
    TReadEntry result;
    // Not blocking on open, so that a named pipe in the file's place is refused, not waited on.
    const TUniqueFd file(::openat(AEntry.Folder.Get(), AEntry.Name.c_str(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen()) {
        if (errno == ENOENT)
            return result;
        RaiseFileError(kRead, APath, errno);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        RaiseFileError(kRead, APath, errno);
    if (S_ISDIR(info.st_mode)) {
        result.Kind = TEntryKind::Folder;
        return result;
    }
    if (!S_ISREG(info.st_mode))
        throw EFileError(Format("Cannot read file \"%s\": not a regular file", {APath}));
    // Checked before reading so an oversized file is refused without allocating; ReadAll gets the
    // limit too, to catch growth during the read.
    const auto size = static_cast<uint64_t>(info.st_size);
    if (size > MaxReadFileSize)
        RaiseTooLarge(APath, size);
    if (const int error = ReadAll(file.Get(), size, MaxReadFileSize, result.Contents.Bytes)) {
        // When the second fstat fails, MaxReadFileSize + 1 is reported, so the message still names
        // a size above the limit.
        if (error == EFBIG) // it grew while it was read
            RaiseTooLarge(APath, ::fstat(file.Get(), &info) == 0
                                     ? static_cast<uint64_t>(info.st_size)
                                     : MaxReadFileSize + 1);
        RaiseFileError(kRead, APath, error);
    }
    // Taken after the read, so that a change made while it was read shows as another version.
    if (::fstat(file.Get(), &info) != 0)
        RaiseFileError(kRead, APath, errno);
    result.Kind = TEntryKind::File;
    result.Contents.Identity = IdentityOf(info, result.Contents.Bytes);
    return result;
}

// A walk stopped by a refused link is not absence: it must raise, not read as "no file".
bool IsNoSuchPath(const TWalkResult& AWalk) {
    return AWalk.RefusedLink.empty() && (AWalk.Error == ENOENT || AWalk.Error == ENOTDIR);
}

// The file at APath when there is one; a path that cannot be walked raises, except that a
// missing folder on the way means no file.
std::optional<TFileContents> ReadIfExists(const std::string& APath) {
    const TWalkResult walk = WalkToEntry(APath, TMissingFolders::Fail);
    if (IsNoSuchPath(walk))
        return std::nullopt;
    if (!walk.Succeeded())
        RaiseWalkFailure(kRead, APath, walk);
    TReadEntry entry = ReadEntry(walk.Entry, APath);
    if (entry.Kind != TEntryKind::File)
        return std::nullopt;
    return std::move(entry.Contents);
}

// The backup's path for a walk to APath that succeeded (see BackupFilePath).
std::string BackupPathOf(const TWalkResult& AWalk, const std::string& APath) {
    // Through a link the backup is made beside the link's target, and named so.
    return AWalk.Entry.ThroughLink ? JoinForMessage(AWalk.Entry.FolderPath, AWalk.Entry.Name + ".bak")
                                   : APath + ".bak";
}

} // namespace

bool FileExists(const std::string& APath) {
    struct stat info {};
    // Plain stat follows links and turns every error into false, unlike FileExistsOrRaise.
    return ::stat(APath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& APath) {
    struct stat info {};
    return ::stat(APath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExistsOrRaise(const std::string& APath) {
    const TWalkResult walk = WalkToEntry(APath, TMissingFolders::Fail);
    if (IsNoSuchPath(walk))
        return false;
    if (!walk.Succeeded())
        throw EFileError(Format("Cannot access %s: %s", {APath, WalkFailureReason(walk)}),
                         WalkFailureCode(walk));
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW: a link at the name is examined itself and, not being a folder, counts
    // as a file.
    if (::fstatat(walk.Entry.Folder.Get(), walk.Entry.Name.c_str(), &info, AT_SYMLINK_NOFOLLOW) !=
        0) {
        if (errno == ENOENT)
            return false;
        const int error = errno;
        throw EFileError(
            Format("Cannot access %s: %s", {APath, std::generic_category().message(error)}), error);
    }
    return !S_ISDIR(info.st_mode);
}

std::string BackupFilePath(const std::string& APath) {
    const TWalkResult walk = WalkToEntry(APath, TMissingFolders::Fail);
    // With nothing at the path, the backup is simply named beside it.
    if (IsNoSuchPath(walk))
        return APath + ".bak";
    if (!walk.Succeeded())
        throw EFileError(Format("Cannot access %s: %s", {APath, WalkFailureReason(walk)}),
                         WalkFailureCode(walk));
    return BackupPathOf(walk, APath);
}

std::string ExtractFileDir(const std::string& APath) {
    // For example, "a/b.txt" gives "a", "/x" gives "/" and "x" gives an empty string.
    const size_t slash = APath.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : APath.substr(0, slash);
}

std::string ReadFileContents(const std::string& APath) {
    const TWalkResult walk = WalkToEntry(APath, TMissingFolders::Fail);
    // Unlike ReadFileIfExists, a missing folder on the way raises here, since every walk failure,
    // ENOENT included, is reported.
    if (!walk.Succeeded())
        RaiseWalkFailure(kRead, APath, walk);
    TReadEntry entry = ReadEntry(walk.Entry, APath);
    if (entry.Kind == TEntryKind::Missing)
        RaiseFileError(kRead, APath, ENOENT);
    if (entry.Kind == TEntryKind::Folder)
        RaiseFileError(kRead, APath, EISDIR);
    return std::move(entry.Contents.Bytes);
}

std::optional<TFileContents> ReadFileIfExists(const std::string& APath) {
    const TWalkResult walk = WalkToEntry(APath, TMissingFolders::Fail);
    if (IsNoSuchPath(walk))
        return std::nullopt;
    if (!walk.Succeeded())
        RaiseWalkFailure(kRead, APath, walk);
    // What a killed write left in this folder for this name is put right first, through the same
    // held folder, so the read sees the settled file.
    PutRightAfterKilledReplaceAt(walk.Entry.Folder.Get(), walk.Entry.Name);
    TReadEntry entry = ReadEntry(walk.Entry, APath);
    if (entry.Kind != TEntryKind::File)
        return std::nullopt;
    return std::move(entry.Contents);
}

TFileIdentity IdentifyFile(const std::string& APath) {
    std::optional<TFileContents> contents = ReadIfExists(APath);
    // A missing file and a folder both yield a default TFileIdentity.
    return contents ? contents->Identity : TFileIdentity{};
}

void ForceDirectories(const std::string& APath) {
    if (APath.empty())
        return;
    // With a separator at the end, every part of the path is a folder to walk into.
    const TWalkResult walk = WalkToEntry(APath + "/", TMissingFolders::Create);
    if (!walk.Succeeded())
        RaiseWalkFailure("create folder", APath, walk);
}

TFileIdentity WriteFileAtomically(const std::string& APath, std::string_view ABytes,
                                  const TReplaceOptions& AOptions) {
    // Missing folders fail here rather than being created, so a caller that needs them must call
    // ForceDirectories first.
    const TWalkResult walk = WalkToEntry(APath, TMissingFolders::Fail);
    if (!walk.Succeeded())
        RaiseWalkFailure("write file", APath, walk);
    return WriteFileAtomicallyAt(walk.Entry.Folder.Get(), APath, walk.Entry.Name, ABytes, AOptions,
                                 BackupPathOf(walk, APath));
}
