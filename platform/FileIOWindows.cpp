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
// The renames are written through (MOVEFILE_WRITE_THROUGH) where the call allows; a folder is
// not flushed on its own, which Windows offers no call for that an unprivileged user may make.

#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/FileReplaceShared.h"
#include "platform/Format.h"
#include "platform/Sha256.h"
#include "platform/Win32Api.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr char kRead[] = "read file";
constexpr char kWrite[] = "write file";
constexpr char kIsADirectory[] = "Is a directory";
constexpr char kNotARegularFile[] = "not a regular file";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsDelimiter(wchar_t AChar) {
    return AChar == L'\\' || AChar == L'/';
}

[[noreturn]] void RaiseFileError(std::string_view AWhat, const std::string& APath,
                                 const std::string& AReason, DWORD AErrorCode) {
    throw EFileError(Format("Cannot %s \"%s\": %s", {AWhat, APath, AReason}),
                     static_cast<int>(AErrorCode));
}

[[noreturn]] void RaiseFileError(std::string_view AWhat, const std::string& APath,
                                 DWORD AErrorCode) {
    RaiseFileError(AWhat, APath, SystemErrorText(AErrorCode), AErrorCode);
}

[[noreturn]] void RaiseIsADirectory(std::string_view AWhat, const std::string& APath) {
    RaiseFileError(AWhat, APath, kIsADirectory, ERROR_DIRECTORY);
}

[[noreturn]] void RaiseNotRegular(std::string_view AWhat, const std::string& APath) {
    RaiseFileError(AWhat, APath, kNotARegularFile, ERROR_INVALID_FUNCTION);
}

[[noreturn]] void RaiseTooLarge(const std::string& APath, uint64_t ASize) {
    throw EFileError(Format("Cannot read file \"%s\": it holds %u bytes, more than the %u "
                            "(256 MiB) that a configuration file may hold",
                            {APath, ASize, MaxReadFileSize}),
                     ERROR_FILE_TOO_LARGE);
}


// A handle that is closed when it goes out of scope.
class TFileHandle {
public:
    TFileHandle() noexcept = default;
    explicit TFileHandle(HANDLE AHandle) noexcept : FHandle(AHandle) {}
    TFileHandle(TFileHandle&& AOther) noexcept : FHandle(AOther.FHandle) {
        AOther.FHandle = INVALID_HANDLE_VALUE;
    }
    TFileHandle& operator=(TFileHandle&& AOther) noexcept {
        if (this != &AOther) {
            Close();
            FHandle = AOther.FHandle;
            AOther.FHandle = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    ~TFileHandle() { Close(); }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    HANDLE Get() const noexcept { return FHandle; }
    bool IsOpen() const noexcept { return FHandle != INVALID_HANDLE_VALUE; }
    // Closes now and returns 0 or the error code, which a write needs to know about.
    DWORD Close() noexcept {
        if (!IsOpen())
            return 0;
        const BOOL closed = ::CloseHandle(FHandle);
        FHandle = INVALID_HANDLE_VALUE;
        return closed ? 0 : ::GetLastError();
    }

private:
    HANDLE FHandle = INVALID_HANDLE_VALUE;
};

struct TLocalFree {
    void operator()(void* AMemory) const noexcept { ::LocalFree(AMemory); }
};

// Deletes a file when it goes out of scope unless Keep() was called.
class TFileRemover {
public:
    TFileRemover() = default;
    ~TFileRemover() {
        if (!FPath.empty())
            ::DeleteFileW(FPath.c_str()); // clean-up of a failed write; its error is the one raised
    }
    TFileRemover(const TFileRemover&) = delete;
    TFileRemover& operator=(const TFileRemover&) = delete;
    void Set(std::wstring APath) { FPath = std::move(APath); }
    void Keep() noexcept { FPath.clear(); }

private:
    std::wstring FPath;
};

// No such file, nor a folder on the way. An unreachable share or a malformed name is no
// missing file: taken for one, an unreadable configuration would pass for an empty one.
bool IsNoSuchPathError(DWORD AError) {
    return AError == ERROR_FILE_NOT_FOUND || AError == ERROR_PATH_NOT_FOUND ||
           AError == ERROR_DIRECTORY;
}

// Opens the entry at APath itself: a reparse point there is opened, not followed; a folder is
// opened too (backup semantics), so that the caller can tell it from a file.
TFileHandle OpenEntry(const std::wstring& APath, DWORD AAccess, DWORD AShare) {
    return TFileHandle(::CreateFileW(APath.c_str(), AAccess, AShare, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                     nullptr));
}

// The security identifier of the user that runs the program.
std::vector<unsigned char> CurrentUserSid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const TFileHandle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return {};
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    std::vector<unsigned char> copy(::GetLengthSid(sid));
    if (!::CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid))
        return {};
    return copy;
}

// The owner of the open object, compared: the user, or (for links) also Administrators and
// SYSTEM. Whatever cannot be read counts as somebody else.
enum class TOwners { UserOnly, UserOrAdministrators };

bool IsOwnedBy(HANDLE AHandle, TOwners AOwners) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(AHandle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, TLocalFree> owned(descriptor);
    if (owner == nullptr || !::IsValidSid(owner))
        return false;
    std::vector<unsigned char> user = CurrentUserSid();
    if (!user.empty() && ::EqualSid(owner, user.data()))
        return true;
    return AOwners == TOwners::UserOrAdministrators &&
           (::IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
            ::IsWellKnownSid(owner, WinLocalSystemSid));
}

struct TEntryInfo {
    BY_HANDLE_FILE_INFORMATION Info{};
    bool IsFolder() const noexcept { return (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool IsReparsePoint() const noexcept {
        return (Info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }
    uint64_t Size() const noexcept {
        return (uint64_t{Info.nFileSizeHigh} << 32) | Info.nFileSizeLow;
    }
};

std::optional<TEntryInfo> InfoOf(HANDLE AHandle) {
    TEntryInfo info;
    if (!::GetFileInformationByHandle(AHandle, &info.Info))
        return std::nullopt;
    return info;
}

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

// A FILETIME (100 ns steps since 1601) as seconds and nanoseconds since 1970.
void SetModified(TFileIdentity& AIdentity, const FILETIME& ATime) {
    constexpr int64_t kStepsPerSecond = 10000000;
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
    const int64_t steps =
        static_cast<int64_t>((uint64_t{ATime.dwHighDateTime} << 32) | ATime.dwLowDateTime);
    AIdentity.ModifiedSeconds = steps / kStepsPerSecond - kSecondsFrom1601To1970;
    AIdentity.ModifiedNanoseconds = (steps % kStepsPerSecond) * 100;
}

TFileIdentity IdentityOf(const TEntryInfo& AInfo, std::string_view ABytes) {
    TFileIdentity identity;
    identity.Exists = true;
    identity.Device = AInfo.Info.dwVolumeSerialNumber;
    identity.Inode = (uint64_t{AInfo.Info.nFileIndexHigh} << 32) | AInfo.Info.nFileIndexLow;
    identity.Size = AInfo.Size();
    SetModified(identity, AInfo.Info.ftLastWriteTime);
    identity.Sha256 = Sha256(ABytes);
    return identity;
}

// Reads the open file from its start to its end; more than MaxReadFileSize bytes raise.
std::string ReadAll(HANDLE AFile, uint64_t ASize, std::string_view AWhat, const std::string& APath) {
    std::string bytes(static_cast<size_t>(ASize), '\0');
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > MaxReadFileSize)
                RaiseTooLarge(APath, bytes.size());
            bytes.resize(bytes.size() + 65536); // the file grew since its size was taken
        }
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, 1u << 30));
        DWORD count = 0;
        if (!::ReadFile(AFile, bytes.data() + filled, wanted, &count, nullptr))
            RaiseFileError(AWhat, APath, ::GetLastError());
        if (count == 0)
            break;
        filled += count;
    }
    if (filled > MaxReadFileSize)
        RaiseTooLarge(APath, filled);
    bytes.resize(filled);
    return bytes;
}

// What stands at a name, found as the rules at the top of this file say.
enum class TEntryKind { Missing, Folder, File };

struct TOpenedEntry {
    TEntryKind Kind = TEntryKind::Missing;
    TFileHandle File; // for a file: open with the access asked
    TEntryInfo Info;
};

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

std::wstring RandomSuffix() {
    const std::string suffix = RandomTemporarySuffix(); // letters and digits only
    return std::wstring(suffix.begin(), suffix.end());
}

// The final path of an open file or folder, through no link ("\\?\C:\...").
std::optional<std::wstring> FinalPathOf(HANDLE AHandle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(AHandle, path.data(),
                                                         static_cast<DWORD>(path.size()), 0);
        if (length == 0)
            return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            // The plain form where there is one: the same file, and Wine tells the volume of
            // a file opened by the long form otherwise.
            if (path.starts_with(L"\\\\?\\UNC\\"))
                path = L"\\" + path.substr(7);
            else if (path.starts_with(L"\\\\?\\") && path.size() >= 6 && path[5] == L':')
                path.erase(0, 4);
            return path;
        }
        path.resize(length);
    }
}

// The name the old file takes while the new one replaces it: ".<name>.old-" and eight letters
// or digits. Never a temporary's name, so that the clean-up of stale temporaries never deletes
// it: when the replace fails half-way, it may hold the only copy of the old file.
std::wstring PreviousVersionName(const std::wstring& AName) {
    return L"." + AName + L".old-" + RandomSuffix();
}

uint64_t Steps(const FILETIME& ATime) {
    return (uint64_t{ATime.dwHighDateTime} << 32) | ATime.dwLowDateTime;
}

uint64_t Steps(const LARGE_INTEGER& ATime) {
    return static_cast<uint64_t>(ATime.QuadPart);
}

// Removes what killed writes of AName left behind. Only best effort, and silent: left-overs
// cost space but never the file's content, and the write asked for must not fail for them.
void RemoveStaleTemporaries(const std::wstring& AFolder, const std::wstring& AName,
                            std::chrono::seconds AAge) {
    const std::wstring prefix = TemporaryPrefix(AName);
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((AFolder + prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    struct TFindClose {
        void operator()(HANDLE AHandle) const noexcept { ::FindClose(AHandle); }
    };
    const std::unique_ptr<void, TFindClose> owned(search);
    FILETIME nowTime{};
    ::GetSystemTimeAsFileTime(&nowTime);
    const uint64_t now = Steps(nowTime);
    const uint64_t age = static_cast<uint64_t>(AAge.count()) * 10000000;
    std::vector<std::wstring> stale;
    do {
        const std::wstring name = found.cFileName;
        if (name.size() != prefix.size() + TemporarySuffixLength || !name.starts_with(prefix) ||
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
            continue;
        const TFileHandle file =
            OpenEntry(AFolder + name, FILE_READ_ATTRIBUTES | READ_CONTROL, kShareAll);
        FILE_BASIC_INFO basic{};
        if (!file.IsOpen() ||
            !::GetFileInformationByHandleEx(file.Get(), FileBasicInfo, &basic, sizeof basic))
            continue;
        // The change time, which linking and writing both set: a temporary name that another
        // write of the same user is using right now is never that old.
        const uint64_t changed = std::max(Steps(basic.ChangeTime), Steps(basic.LastWriteTime));
        if (changed + age <= now && IsOwnedBy(file.Get(), TOwners::UserOnly))
            stale.push_back(name);
    } while (::FindNextFileW(search, &found));
    for (const std::wstring& name : stale)
        ::DeleteFileW((AFolder + name).c_str());
}

// The folder of a write, held so that it stays where it is, and the names in it.
struct TWriteFolder {
    TFileHandle Handle;
    std::wstring Path; // final path, with a delimiter at its end
};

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

// The file now at the name, open where it is examined: for the comparison with the version
// expected and for the backup.
struct TCurrentFile {
    TFileHandle File;
    TEntryInfo Info;
    bool BytesRead = false;
    std::string Bytes;

    bool Exists() const noexcept { return File.IsOpen(); }

    const std::string& ReadBytes(const std::string& APath) {
        if (!BytesRead) {
            LARGE_INTEGER start{};
            if (!::SetFilePointerEx(File.Get(), start, nullptr, FILE_BEGIN))
                RaiseFileError(kWrite, APath, ::GetLastError());
            Bytes = ReadAll(File.Get(), Info.Size(), kWrite, APath);
            BytesRead = true;
        }
        return Bytes;
    }

    // The digest of the file's bytes, read in pieces from its start, so that the comparison with
    // the version expected never holds the old file and the new one in memory at once.
    std::array<uint8_t, 32> Digest(const std::string& APath) const {
        if (BytesRead)
            return Sha256(Bytes);
        LARGE_INTEGER start{};
        if (!::SetFilePointerEx(File.Get(), start, nullptr, FILE_BEGIN))
            RaiseFileError(kWrite, APath, ::GetLastError());
        TSha256 digest;
        std::string piece(1 << 16, '\0');
        uint64_t total = 0;
        for (;;) {
            DWORD count = 0;
            if (!::ReadFile(File.Get(), piece.data(), static_cast<DWORD>(piece.size()), &count,
                            nullptr))
                RaiseFileError(kWrite, APath, ::GetLastError());
            if (count == 0)
                return digest.Final();
            total += count;
            if (total > MaxReadFileSize)
                RaiseTooLarge(APath, total);
            digest.Update(std::string_view(piece.data(), count));
        }
    }
};

TCurrentFile OpenCurrentFile(const std::wstring& AFile, const std::string& APath) {
    TCurrentFile current;
    current.File = OpenEntry(AFile, GENERIC_READ, kShareAll);
    if (!current.File.IsOpen()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return current;
        RaiseFileError(kWrite, APath, error);
    }
    const std::optional<TEntryInfo> info = InfoOf(current.File.Get());
    if (!info)
        RaiseFileError(kWrite, APath, ::GetLastError());
    if (info->IsFolder())
        RaiseIsADirectory(kWrite, APath);
    if (info->IsReparsePoint() || ::GetFileType(current.File.Get()) != FILE_TYPE_DISK)
        RaiseNotRegular(kWrite, APath); // a link put there since the target was found
    current.Info = *info;
    return current;
}

// A new file beside the one it will replace, under a new temporary name.
TFileHandle CreateTemporary(const std::wstring& AFolder, const std::wstring& AName,
                            const std::string& APath, std::wstring& ATemporary) {
    for (int attempt = 0;; ++attempt) {
        ATemporary = AFolder + TemporaryPrefix(AName) + RandomSuffix();
        TFileHandle file(::CreateFileW(ATemporary.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.IsOpen())
            return file;
        const DWORD error = ::GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100)
            RaiseFileError(kWrite, APath, error);
    }
}

void WriteAll(HANDLE AFile, std::string_view ABytes, const std::string& APath) {
    while (!ABytes.empty()) {
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(ABytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(AFile, ABytes.data(), wanted, &written, nullptr))
            RaiseFileError(kWrite, APath, ::GetLastError());
        ABytes.remove_prefix(written);
    }
}

// Gives the copy AFile the access-control list of the file it stands in for.
void CopyAccessList(HANDLE AFrom, HANDLE AFile, const std::string& APath) {
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = ::GetSecurityInfo(AFrom, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, &list, nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        RaiseFileError(kWrite, APath, error);
    const std::unique_ptr<void, TLocalFree> owned(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) != 0
                                         ? PROTECTED_DACL_SECURITY_INFORMATION
                                         : UNPROTECTED_DACL_SECURITY_INFORMATION);
    error = ::SetSecurityInfo(AFile, SE_FILE_OBJECT, what, nullptr, nullptr, list, nullptr);
    if (error != ERROR_SUCCESS)
        RaiseFileError(kWrite, APath, error);
}

// The errors that say a hard link cannot be made here at all, as opposed to a failure.
bool IsNoHardLinkError(DWORD AError) {
    return AError == ERROR_NOT_SUPPORTED || AError == ERROR_INVALID_FUNCTION ||
           AError == ERROR_TOO_MANY_LINKS || AError == ERROR_NOT_SAME_DEVICE ||
           AError == ERROR_CALL_NOT_IMPLEMENTED;
}

TFileIdentity Replace(const TWriteFolder& AFolder, const std::wstring& AName,
                      const std::string& APath, std::string_view ABytes,
                      const TReplaceOptions& AOptions, HANDLE AAccessListFrom);

// Keeps ACurrent as "<name>.bak": a hard link under a temporary name moved over the old backup,
// or, where no hard link can be made, a copy written as the file itself is.
void KeepBackup(const TWriteFolder& AFolder, const std::wstring& AName, const std::string& APath,
                TCurrentFile& ACurrent, const TReplaceOptions& AOptions) {
    const std::wstring backup = AFolder.Path + AName + L".bak";
    const std::string backupPath = APath + ".bak";
    try {
        std::wstring linked;
        DWORD error = ERROR_FILE_EXISTS;
        for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
            linked = AFolder.Path + TemporaryPrefix(AName) + RandomSuffix();
            error = ::CreateHardLinkW(linked.c_str(), (AFolder.Path + AName).c_str(), nullptr)
                        ? 0
                        : ::GetLastError();
            if (error == ERROR_ALREADY_EXISTS)
                error = ERROR_FILE_EXISTS;
        }
        if (error == 0) {
            TFileRemover remover;
            remover.Set(linked);
            // The link was made by name: it must be the file just examined, not one put there
            // since.
            const TFileHandle link = OpenEntry(linked, FILE_READ_ATTRIBUTES, kShareAll);
            const std::optional<TEntryInfo> info =
                link.IsOpen() ? InfoOf(link.Get()) : std::nullopt;
            if (!info || info->Info.nFileIndexHigh != ACurrent.Info.Info.nFileIndexHigh ||
                info->Info.nFileIndexLow != ACurrent.Info.Info.nFileIndexLow ||
                info->Info.dwVolumeSerialNumber != ACurrent.Info.Info.dwVolumeSerialNumber)
                RaiseChanged(APath, true, true);
            if (!::MoveFileExW(linked.c_str(), backup.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                RaiseFileError(kWrite, backupPath, ::GetLastError());
            remover.Keep();
            return;
        }
        if (!IsNoHardLinkError(error))
            RaiseFileError(kWrite, backupPath, error);
        TReplaceOptions copy;
        copy.StaleTemporaryAge = AOptions.StaleTemporaryAge;
        copy.KeepAttributes = false;
        Replace(AFolder, AName + L".bak", backupPath, ACurrent.ReadBytes(APath), copy,
                ACurrent.File.Get());
    } catch (const EFileChangedError&) {
        throw;
    } catch (const EFileError& error) {
        throw EFileError(Format("Cannot write file \"%s\": its previous version could not be kept "
                                "as \"%s\" (%s); the file was left unchanged",
                                {APath, backupPath, error.what()}),
                         error.ErrorCode());
    }
}

TFileIdentity Replace(const TWriteFolder& AFolder, const std::wstring& AName,
                      const std::string& APath, std::string_view ABytes,
                      const TReplaceOptions& AOptions, HANDLE AAccessListFrom) {
    if (AName.empty() || AName == L"." || AName == L"..")
        RaiseIsADirectory(kWrite, APath);
    const std::wstring target = AFolder.Path + AName;

    // What stands at the name now, without following a link put there.
    bool replacing = false;
    DWORD oldAttributes = 0;
    {
        const TFileHandle old = OpenEntry(target, FILE_READ_ATTRIBUTES, kShareAll);
        if (old.IsOpen()) {
            const std::optional<TEntryInfo> info = InfoOf(old.Get());
            if (!info)
                RaiseFileError(kWrite, APath, ::GetLastError());
            if (info->IsFolder())
                RaiseIsADirectory(kWrite, APath);
            // A device ("NUL", "COM1") or a link is not ours to replace with a regular file.
            if (info->IsReparsePoint() || ::GetFileType(old.Get()) != FILE_TYPE_DISK)
                RaiseNotRegular(kWrite, APath);
            // A file that its owner made read-only must stay as it is, as it would if it were
            // overwritten in place.
            if ((info->Info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
                RaiseFileError(kWrite, APath, ERROR_ACCESS_DENIED);
            replacing = true;
            oldAttributes = info->Info.dwFileAttributes;
        } else if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
            RaiseFileError(kWrite, APath, error);
        }
    }

    RemoveStaleTemporaries(AFolder.Path, AName, AOptions.StaleTemporaryAge);

    std::wstring temporary;
    TFileHandle file = CreateTemporary(AFolder.Path, AName, APath, temporary);
    TFileRemover remover;
    remover.Set(temporary);
    if (AAccessListFrom != nullptr)
        CopyAccessList(AAccessListFrom, file.Get(), APath);
    if (replacing && AOptions.KeepAttributes) {
        // Hidden, system, archive and the like, as ReplaceFileW promises but not every
        // implementation of it keeps.
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = oldAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                FILE_ATTRIBUTE_ARCHIVE |
                                                FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (basic.FileAttributes == 0)
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (!::SetFileInformationByHandle(file.Get(), FileBasicInfo, &basic, sizeof basic))
            RaiseFileError(kWrite, APath, ::GetLastError());
    }
    WriteAll(file.Get(), ABytes, APath);
    if (!::FlushFileBuffers(file.Get()))
        RaiseFileError(kWrite, APath, ::GetLastError());
    if (const DWORD error = file.Close())
        RaiseFileError(kWrite, APath, error);
    // What was written, taken while the new file has its temporary name (a rename changes none
    // of it): Wine no longer tells the volume of a handle whose name was changed.
    std::optional<TEntryInfo> written;
    {
        const TFileHandle handle = OpenEntry(temporary, FILE_READ_ATTRIBUTES, kShareAll);
        if (handle.IsOpen())
            written = InfoOf(handle.Get());
        if (!written)
            RaiseFileError(kWrite, APath, ::GetLastError());
    }

    // Just before the replace, the file itself: still the version expected?
    bool fileNow = replacing;
    if (AOptions.Expected || AOptions.KeepBackup) {
        TCurrentFile current = OpenCurrentFile(target, APath);
        if (AOptions.Expected &&
            !IsExpectedVersion(current.Exists(),
                               current.Exists() ? IdentityOf(current.Info, {}) : TFileIdentity{},
                               *AOptions.Expected,
                               [&] { return current.Digest(APath); }))
            RaiseChanged(APath, AOptions.Expected->Exists, current.Exists());
        if (AOptions.KeepBackup && current.Exists())
            KeepBackup(AFolder, AName, APath, current, AOptions);
        fileNow = current.Exists();
    }

    if (fileNow && AOptions.KeepAttributes) {
        // ReplaceFileW gives the new file the old one's attributes and access-control list. The
        // old file goes to a name of its own first and comes back should the new one fail to
        // take its place: without that, ReplaceFileW may end with neither file at the name.
        const std::wstring previous = AFolder.Path + PreviousVersionName(AName);
        if (::ReplaceFileW(target.c_str(), temporary.c_str(), previous.c_str(),
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            remover.Keep();
            // The new file is in place; a previous version that cannot be deleted is only a
            // stray copy of the old file, left for the user rather than risk deleting the wrong
            // one.
            ::DeleteFileW(previous.c_str());
        } else {
            const DWORD error = ::GetLastError();
            if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
                // The old file is at the previous version's name: it goes back, the new one is
                // removed. Where it cannot go back, the user must learn where it is.
                if (!::MoveFileExW(previous.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
                    const DWORD moveError = ::GetLastError();
                    throw EFileError(
                        Format("Cannot write file \"%s\": %s; the previous version could not be "
                               "put back (%s) and is now \"%s\"",
                               {APath, SystemErrorText(error), SystemErrorText(moveError),
                                FromWide(previous)}),
                        static_cast<int>(error));
                }
                RaiseFileError(kWrite, APath, error);
            }
            if (error != ERROR_FILE_NOT_FOUND)
                RaiseFileError(kWrite, APath, error);
            if (AOptions.Expected)
                RaiseChanged(APath, AOptions.Expected->Exists, false);
            fileNow = false; // gone meanwhile: the new file simply takes its name
        }
    }
    if (!fileNow || !AOptions.KeepAttributes) {
        // Where no file was expected, one that appeared since is not overwritten.
        const bool mayReplace = !AOptions.Expected || AOptions.Expected->Exists || fileNow;
        if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                           (mayReplace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = ::GetLastError();
            if (!mayReplace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS))
                RaiseChanged(APath, false, true);
            RaiseFileError(kWrite, APath, error);
        }
        remover.Keep();
    }
    return IdentityOf(*written, ABytes);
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
    TReadEntry entry = ReadEntry(APath);
    if (entry.Kind != TEntryKind::File)
        return std::nullopt;
    return std::move(entry.Contents);
}

TFileIdentity IdentifyFile(const std::string& APath) {
    std::optional<TFileContents> contents = ReadFileIfExists(APath);
    return contents ? contents->Identity : TFileIdentity{};
}

void ForceDirectories(const std::string& APath) {
    if (APath.empty() || DirectoryExists(APath))
        return;
    // Walk down from the root, creating each missing folder in turn.
    size_t end = APath.find_first_not_of("\\/", RootLength(APath));
    while (end != std::string::npos) {
        end = APath.find_first_of("\\/", end);
        const std::string prefix = APath.substr(0, end);
        if (!::CreateDirectoryW(ToWide(prefix).c_str(), nullptr)) {
            const DWORD error = ::GetLastError();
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
    const auto [folder, name] = SplitPath(WriteTarget(APath));
    if (name.empty())
        RaiseIsADirectory(kWrite, APath);
    const TWriteFolder opened = OpenWriteFolder(folder, APath);
    return Replace(opened, name, APath, ABytes, AOptions, nullptr);
}
