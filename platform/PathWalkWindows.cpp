// Finding a file by its path on Windows, on the terms described at the top of FileIOWindows.cpp:
// a reparse point at the file's own name is followed only when it is trusted, and the folder of
// a write is held open while the write goes on.

#include "platform/PathWalkWindows.h"

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Win32Api.h"

// No such file, nor a folder on the way. An unreachable share or a malformed name is no
// missing file: taken for one, an unreadable configuration would pass for an empty one.
bool IsNoSuchPathError(DWORD AError) {
    return AError == ERROR_FILE_NOT_FOUND || AError == ERROR_PATH_NOT_FOUND ||
           AError == ERROR_DIRECTORY;
}

namespace {

// Refuses the reparse point AHandle at APath unless its owner is trusted (the user,
// Administrators, SYSTEM) and it has no other name: a link hard-linked to its name was put there
// by someone, not made there by its owner. The texts are those of Linux.
void RaiseIfUntrustedLink(HANDLE AHandle, const TEntryInfo& AInfo, std::string_view AWhat,
                          const std::string& APath) {
    if (AInfo.Info.nNumberOfLinks > 1)
        RaiseFileError(AWhat, APath,
                       Format("the symbolic link \"%s\" has more than one name (a hard link was "
                              "made to it), so who put it there is not known and it is not "
                              "followed; remove the link or have it made again by its folder's "
                              "administrator",
                              {APath}),
                       0);
    if (!IsOwnedBy(AHandle, TOwners::UserOrAdministrators))
        RaiseFileError(AWhat, APath,
                       Format("the symbolic link \"%s\" belongs to another user, so it is not "
                              "followed; remove the link or have it made again by its folder's "
                              "administrator",
                              {APath}),
                       0);
}

} // namespace

// Opens the file at APath for AAccess, following a reparse point there only when its owner is
// trusted. Raises for what cannot be examined; a missing folder on the way means no file.
TOpenedEntry OpenFile(const std::string& APath, DWORD AAccess, std::string_view AWhat) {
    const std::wstring path = ToWide(APath);
    TOpenedEntry result;
    TFileHandle entry = OpenEntry(path, AAccess, kShareAll);
    if (!entry.IsOpen()) {
        const DWORD error = ::GetLastError();
        if (IsNoSuchPathError(error))
            return result;
        RaiseFileError(AWhat, APath, error);
    }
    std::optional<TEntryInfo> info = InfoOf(entry.Get());
    if (!info)
        RaiseFileError(AWhat, APath, ::GetLastError());

    TFileHandle pinned;
    if (info->IsReparsePoint()) {
        // Held so that nobody can retarget, rename or replace the link until it is followed.
        entry.Close();
        pinned = OpenEntry(path, GENERIC_READ, FILE_SHARE_READ);
        if (!pinned.IsOpen())
            RaiseFileError(AWhat, APath, ::GetLastError());
        info = InfoOf(pinned.Get());
        if (!info)
            RaiseFileError(AWhat, APath, ::GetLastError());
        if (info->IsReparsePoint()) {
            RaiseIfUntrustedLink(pinned.Get(), *info, AWhat, APath);
            entry = TFileHandle(::CreateFileW(path.c_str(), AAccess, kShareAll, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            if (!entry.IsOpen()) {
                const DWORD error = ::GetLastError();
                if (IsNoSuchPathError(error))
                    return result; // a link to nothing
                RaiseFileError(AWhat, APath, error);
            }
            info = InfoOf(entry.Get());
            if (!info)
                RaiseFileError(AWhat, APath, ::GetLastError());
        } else {
            entry = std::move(pinned); // replaced by a file meanwhile: that file is the one
        }
    }
    if (info->IsFolder()) {
        result.Kind = TEntryKind::Folder;
        return result;
    }
    // A console, a pipe or a device in the file's place is refused, not waited on.
    if (info->IsReparsePoint() || ::GetFileType(entry.Get()) != FILE_TYPE_DISK)
        RaiseNotRegular(AWhat, APath);
    result.Kind = TEntryKind::File;
    result.File = std::move(entry);
    result.Info = *info;
    return result;
}

std::optional<DWORD> AttributesOf(const std::string& APath) {
    const DWORD attributes = ::GetFileAttributesW(ToWide(APath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    return attributes;
}

// The end of a path's root ("C:\", "\\server\share\", "\"), where a folder walk starts.
size_t RootLength(const std::string& APath) {
    if (APath.size() >= 2 && APath[1] == ':')
        return APath.size() >= 3 && IsDelimiter(APath[2]) ? 3 : 2;
    if (APath.size() >= 2 && IsDelimiter(APath[0]) && IsDelimiter(APath[1])) {
        // \\server\share\ : the server and the share are no folders to create.
        size_t end = 2;
        for (int part = 0; part < 2 && end != std::string::npos; ++part) {
            end = APath.find_first_of("\\/", end);
            if (end != std::string::npos)
                ++end;
        }
        return end == std::string::npos ? APath.size() : end;
    }
    return !APath.empty() && IsDelimiter(APath[0]) ? 1 : 0;
}

TWriteFolder OpenWriteFolder(const std::wstring& AFolder, const std::string& APath) {
    TWriteFolder folder;
    folder.Handle = TFileHandle(::CreateFileW(AFolder.empty() ? L"." : AFolder.c_str(),
                                              FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.Handle.IsOpen())
        RaiseFileError(kWrite, APath, ::GetLastError());
    const std::optional<TEntryInfo> info = InfoOf(folder.Handle.Get());
    if (!info)
        RaiseFileError(kWrite, APath, ::GetLastError());
    if (!info->IsFolder())
        RaiseFileError(kWrite, APath, ERROR_DIRECTORY);
    std::optional<std::wstring> path = FinalPathOf(folder.Handle.Get());
    if (!path)
        RaiseFileError(kWrite, APath, ::GetLastError());
    if (path->empty() || !IsDelimiter(path->back()))
        *path += L'\\';
    folder.Path = std::move(*path);
    return folder;
}

// Splits a path into its folder (with its delimiter) and its last name.
std::pair<std::wstring, std::wstring> SplitPath(const std::wstring& APath) {
    const size_t delimiter = APath.find_last_of(L"\\/:");
    const std::wstring folder =
        delimiter == std::wstring::npos ? std::wstring() : APath.substr(0, delimiter + 1);
    return {folder, APath.substr(folder.size())};
}

// Where a write of APath goes: APath itself, or the target of a trusted link at its name. A
// link to nothing is replaced by the file itself.
std::wstring WriteTarget(const std::string& APath) {
    const std::wstring path = ToWide(APath);
    TFileHandle entry = OpenEntry(path, FILE_READ_ATTRIBUTES, kShareAll);
    if (!entry.IsOpen())
        return path; // missing, or an error that the write itself reports
    const std::optional<TEntryInfo> probe = InfoOf(entry.Get());
    entry.Close();
    if (!probe || !probe->IsReparsePoint())
        return path;
    const TFileHandle pinned = OpenEntry(path, GENERIC_READ, FILE_SHARE_READ);
    if (!pinned.IsOpen())
        RaiseFileError(kWrite, APath, ::GetLastError());
    const std::optional<TEntryInfo> info = InfoOf(pinned.Get());
    if (!info)
        RaiseFileError(kWrite, APath, ::GetLastError());
    if (!info->IsReparsePoint())
        return path;
    RaiseIfUntrustedLink(pinned.Get(), *info, kWrite, APath);
    const TFileHandle target(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!target.IsOpen())
        return path;
    std::optional<std::wstring> final = FinalPathOf(target.Get());
    if (!final)
        RaiseFileError(kWrite, APath, ::GetLastError());
    return *final;
}
