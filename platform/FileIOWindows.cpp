// Whole-file reading and writing with the Windows API. Paths are UTF-8 and may use "\" or "/".
//
// Windows has no descriptor-relative calls in its documented API; the same guarantee comes from
// share modes instead. The folder of a file that is written is held open without
// FILE_SHARE_DELETE, so that neither it nor a folder above it can be renamed or removed until
// the write is over, and every name the write uses is built from the folder's final path
// (GetFinalPathNameByHandleW), which goes through no link. A reparse point (symbolic link or
// junction) at the file's own name is followed only when its owner is the user, the
// Administrators group (what an elevated administrator's files belong to) or SYSTEM, the
// counterpart of the Linux rule "the user or root"; while it is examined and followed it is held
// open without FILE_SHARE_WRITE or FILE_SHARE_DELETE, so that it cannot be swapped for another
// in between. Reparse points of folders on the way are followed as the system follows them:
// making a symbolic link needs a privilege on Windows, and a junction replaces a folder, which
// the held folder rules out during the write.
//
// Of TReplaceOptions: Windows has no permission bits, so NewFileMode is not used and a new file
// takes the access-control list its folder passes on; KeepAttributes keeps the replaced file's
// attributes and its access-control list (ReplaceFileW), else the new file is moved over it as a
// new one (MoveFileExW). A backup that has to be a copy gets the old file's access-control list.
//
// Where the parts live: handles and what they tell (FileDescriptorWindows.cpp); the path walk,
// the trust of a reparse point and the folder held during a write (PathWalkWindows.cpp); the
// replace's primitives (FileReplaceWindows.cpp) under the sequence every system shares
// (FileReplace.cpp); folder creation (ForceDirectories, below).
//
// Before anything is created or written, the folders on the way and the file must be in the
// hands of administrators alone (PathTrustWindows.h): the counterpart of the link rule for a
// machine-wide file under C:\ProgramData, where every user may create folders. The folders a
// write creates get a protected access list of their own.

#include "platform/Errors.h"
#include "platform/FileDescriptorWindows.h"
#include "platform/FileIO.h"
#include "platform/FileReplaceWindows.h"
#include "platform/Format.h"
#include "platform/PathTrustWindows.h"
#include "platform/PathWalkWindows.h"
#include "platform/Win32Api.h"

#include <windows.h>

#include <optional>

namespace {

struct TReadEntry {
    TEntryKind Kind = TEntryKind::Missing;
    TFileContents Contents;
};

TReadEntry ReadEntry(const std::string& APath) {
    TOpenedEntry entry = OpenFile(APath, GENERIC_READ, kRead);
    TReadEntry result;
    result.Kind = entry.Kind;
    if (entry.Kind != TEntryKind::File)
        return result;
    if (entry.Info.Size() > MaxReadFileSize)
        RaiseTooLarge(APath, entry.Info.Size());
    result.Contents.Bytes = ReadAll(entry.File.Get(), entry.Info.Size(), kRead, APath);
    // Taken after the read, so that a change made while it was read shows as another version.
    const std::optional<TEntryInfo> after = InfoOf(entry.File.Get());
    if (!after)
        RaiseFileError(kRead, APath, ::GetLastError());
    result.Contents.Identity = IdentityOf(*after, result.Contents.Bytes);
    return result;
}

// The backup's path for a write of APath that goes to ATarget (see BackupFilePath).
std::string BackupPathOf(const std::string& APath, const std::wstring& ATarget) {
    return (ATarget == ToWide(APath) ? APath : FromWide(ATarget)) + ".bak";
}

} // namespace

bool FileExists(const std::string& APath) {
    const std::optional<DWORD> attributes = AttributesOf(APath);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& APath) {
    const std::optional<DWORD> attributes = AttributesOf(APath);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExistsOrRaise(const std::string& APath) {
    try {
        return OpenFile(APath, FILE_READ_ATTRIBUTES, "access").Kind == TEntryKind::File;
    } catch (const EFileError& error) {
        // "Cannot access <path>: <reason>", as on Linux.
        const std::string prefix = "Cannot access \"" + APath + "\": ";
        const std::string text = error.what();
        throw EFileError("Cannot access " + APath + ": " +
                             (text.starts_with(prefix) ? text.substr(prefix.size()) : text),
                         error.ErrorCode());
    }
}

std::string BackupFilePath(const std::string& APath) {
    return BackupPathOf(APath, WriteTarget(APath));
}

std::string ExtractFileDir(const std::string& APath) {
    const size_t delimiter = APath.find_last_of("\\/:");
    if (delimiter == std::string::npos)
        return {};
    // A root keeps its delimiter ("C:\x" gives "C:\"), any other folder loses it.
    const size_t root = RootLength(APath);
    if (delimiter < root)
        return APath.substr(0, root);
    return APath.substr(0, delimiter);
}

std::string ReadFileContents(const std::string& APath) {
    TReadEntry entry = ReadEntry(APath);
    if (entry.Kind == TEntryKind::Missing)
        RaiseFileError(kRead, APath, ERROR_FILE_NOT_FOUND);
    if (entry.Kind == TEntryKind::Folder)
        RaiseIsADirectory(kRead, APath);
    return std::move(entry.Contents.Bytes);
}

std::optional<TFileContents> ReadFileIfExists(const std::string& APath) {
    // What a killed write left, put right first; a path that cannot be examined is reported by
    // the read itself.
    try {
        const auto [folder, name] = SplitPath(WriteTarget(APath));
        if (!name.empty())
            PutRightAfterKilledReplaceIn(OpenWriteFolder(folder, APath), name);
    } catch (const EFileError&) {
    }
    TReadEntry entry = ReadEntry(APath);
    if (entry.Kind != TEntryKind::File)
        return std::nullopt;
    return std::move(entry.Contents);
}

TFileIdentity IdentifyFile(const std::string& APath) {
    const TReadEntry entry = ReadEntry(APath);
    return entry.Kind == TEntryKind::File ? entry.Contents.Identity : TFileIdentity{};
}

namespace {

// Refuses to write below a folder, or a file, that somebody other than an administrator owns or
// may change.
void RaiseIfUntrusted(std::string_view AWhat, const std::string& APath,
                      const std::optional<TUntrustedEntry>& AUntrusted) {
    if (AUntrusted)
        RaiseFileError(AWhat, APath, UntrustedEntryText(*AUntrusted), ERROR_INVALID_OWNER);
}

} // namespace

void ForceDirectories(const std::string& APath) {
    if (APath.empty())
        return;
    // Judged as the folder of a file in it: what is created must not be in others' hands.
    RaiseIfUntrusted("create folder", APath, FindUntrustedFolder(APath));
    if (DirectoryExists(APath))
        return;
    // Walk down from the root, creating each missing folder in turn.
    size_t end = APath.find_first_not_of("\\/", RootLength(APath));
    while (end != std::string::npos) {
        end = APath.find_first_of("\\/", end);
        const std::string prefix = APath.substr(0, end);
        if (const DWORD error = CreateProtectedFolder(ToWide(prefix)); error != 0) {
            // An existing folder is fine; an existing file where a folder must be is reported.
            if (!DirectoryExists(prefix))
                RaiseFileError("create folder", APath,
                               error == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : error);
        }
        if (end != std::string::npos)
            end = APath.find_first_not_of("\\/", end);
    }
}

TFileIdentity WriteFileAtomically(const std::string& APath, std::string_view ABytes,
                                  const TReplaceOptions& AOptions) {
    RaiseIfUntrusted(kWrite, APath, FindUntrustedEntry(APath));
    const std::wstring target = WriteTarget(APath);
    const auto [folder, name] = SplitPath(target);
    if (name.empty())
        RaiseIsADirectory(kWrite, APath);
    const TWriteFolder opened = OpenWriteFolder(folder, APath);
    return WriteFileAtomicallyIn(opened, name, APath, BackupPathOf(APath, target), ABytes,
                                 AOptions);
}
