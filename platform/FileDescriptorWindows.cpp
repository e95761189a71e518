// Handles of files and folders on Windows, what they tell about their file, and reading one
// whole: the pieces every file operation of the program builds on (see FileIOWindows.cpp).

#include "platform/FileDescriptorWindows.h"

#include "platform/Errors.h"
#include "platform/FileReplace.h"
#include "platform/Format.h"
#include "platform/Sha256.h"
#include "platform/Win32Api.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <memory>
#include <vector>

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

// Opens the entry at APath itself: a reparse point there is opened, not followed; a folder is
// opened too (backup semantics), so that the caller can tell it from a file.
TFileHandle OpenEntry(const std::wstring& APath, DWORD AAccess, DWORD AShare) {
    return TFileHandle(::CreateFileW(APath.c_str(), AAccess, AShare, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                     nullptr));
}

namespace {


} // namespace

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

std::optional<TEntryInfo> InfoOf(HANDLE AHandle) {
    TEntryInfo info;
    if (!::GetFileInformationByHandle(AHandle, &info.Info))
        return std::nullopt;
    return info;
}

namespace {

// A FILETIME (100 ns steps since 1601) as seconds and nanoseconds since 1970.
void SetModified(TFileIdentity& AIdentity, const FILETIME& ATime) {
    constexpr int64_t kStepsPerSecond = 10000000;
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
    const int64_t steps =
        static_cast<int64_t>((uint64_t{ATime.dwHighDateTime} << 32) | ATime.dwLowDateTime);
    AIdentity.ModifiedSeconds = steps / kStepsPerSecond - kSecondsFrom1601To1970;
    AIdentity.ModifiedNanoseconds = (steps % kStepsPerSecond) * 100;
}

} // namespace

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
