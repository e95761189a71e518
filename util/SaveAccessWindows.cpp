// Windows grants access by the access-control lists of the file and its folder, asked here with
// AccessCheck for the user's own token, and refuses a read-only file whatever its list says.
// Before that, a folder on the way or the file that a user other than an administrator owns or
// may change refuses the save (PathTrustWindows.h), whoever runs the program: the error code is
// then ERROR_INVALID_OWNER. Error codes are those of the Windows API (GetLastError), as in the
// EFileError of a failed save.

#include "util/SaveAccess.h"

#include "platform/PathTrustWindows.h"
#include "platform/Win32Api.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace {

TSaveAccess Refusal(const std::string& APath, unsigned long AErrorCode) {
    return {static_cast<int>(AErrorCode), APath, SystemErrorText(AErrorCode)};
}

// A handle closed when it goes out of scope.
class TOwnedHandle {
public:
    explicit TOwnedHandle(HANDLE AHandle) noexcept : FHandle(AHandle) {}
    ~TOwnedHandle() {
        if (FHandle != nullptr)
            ::CloseHandle(FHandle);
    }
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;
    HANDLE Get() const noexcept { return FHandle; }

private:
    HANDLE FHandle;
};

// 0 when the user may have AAccess to APath by its access-control list, else the error code.
// A list that cannot be read says nothing either way: the save itself will tell.
DWORD AccessError(const std::string& APath, DWORD AAccess) {
    const std::wstring path = ToWide(APath);
    const SECURITY_INFORMATION what =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    ::GetFileSecurityW(path.c_str(), what, nullptr, 0, &size);
    if (size == 0)
        return ::GetLastError() == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : 0;
    std::vector<unsigned char> descriptor(size);
    if (!::GetFileSecurityW(path.c_str(), what, descriptor.data(), size, &size))
        return 0;

    HANDLE process = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process))
        return 0;
    const TOwnedHandle processToken(process);
    HANDLE impersonation = nullptr;
    if (!::DuplicateToken(process, SecurityImpersonation, &impersonation))
        return 0;
    const TOwnedHandle token(impersonation);

    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                            FILE_ALL_ACCESS};
    DWORD wanted = AAccess;
    ::MapGenericMask(&wanted, &mapping);
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    if (!::AccessCheck(descriptor.data(), token.Get(), wanted, &mapping, &privileges,
                       &privilegesSize, &granted, &allowed))
        return 0;
    return allowed ? 0 : ERROR_ACCESS_DENIED;
}

std::string FolderOf(const std::string& APath) {
    const size_t delimiter = APath.find_last_of("\\/");
    if (delimiter == std::string::npos)
        return ".";
    if (delimiter == 0 || (delimiter == 2 && APath[1] == ':'))
        return APath.substr(0, delimiter + 1); // "\" or "C:\"
    return APath.substr(0, delimiter);
}

} // namespace

TSaveAccess CheckSaveAccess(const std::string& AFilePath) {
    if (const std::optional<TUntrustedEntry> untrusted = FindUntrustedEntry(AFilePath))
        return {static_cast<int>(ERROR_INVALID_OWNER), untrusted->Path, untrusted->Reason};
    const DWORD attributes = ::GetFileAttributesW(ToWide(AFilePath).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return Refusal(AFilePath, ERROR_DIRECTORY);
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
            return Refusal(AFilePath, ERROR_ACCESS_DENIED);
        if (const DWORD error = AccessError(AFilePath, FILE_WRITE_DATA))
            return Refusal(AFilePath, error);
        // The new file is made in the folder and takes the old one's name there.
        const std::string folder = FolderOf(AFilePath);
        if (const DWORD error = AccessError(folder, FILE_ADD_FILE))
            return Refusal(folder, error);
        return {};
    }
    const DWORD missing = ::GetLastError();
    if (missing != ERROR_FILE_NOT_FOUND && missing != ERROR_PATH_NOT_FOUND)
        return Refusal(AFilePath, missing);

    // Save creates the missing folders in the nearest one that exists.
    std::string folder = FolderOf(AFilePath);
    for (;;) {
        const DWORD folderAttributes = ::GetFileAttributesW(ToWide(folder).c_str());
        if (folderAttributes != INVALID_FILE_ATTRIBUTES) {
            if ((folderAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                return Refusal(folder, ERROR_DIRECTORY);
            if (const DWORD error = AccessError(folder, FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY))
                return Refusal(folder, error);
            return {};
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return Refusal(folder, error);
        const std::string parent = FolderOf(folder);
        if (parent == folder)
            return {};
        folder = parent;
    }
}

std::string SaveAccessAdvice(const std::string& AFilePath, int AErrorCode) {
    if (AErrorCode == ERROR_INVALID_OWNER) {
        const std::optional<TUntrustedEntry> untrusted = FindUntrustedEntry(AFilePath);
        return untrusted ? UntrustedEntryAdvice(*untrusted) : std::string();
    }
    if (AErrorCode == ERROR_WRITE_PROTECT)
        return "The drive it is on is write-protected: ask an administrator to make it writable.";
    if (AErrorCode != ERROR_ACCESS_DENIED && AErrorCode != ERROR_PRIVILEGE_NOT_HELD)
        return {};
    // Save refuses a file marked read-only whoever runs it, administrators included: the
    // attribute is what must go first (Wine even shows it in the file's access-control list).
    const DWORD attributes = ::GetFileAttributesW(ToWide(AFilePath).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return "The file is marked read-only: to save, clear its read-only attribute (in its "
               "Properties, or with attrib -r).";
    return "The configuration of a service is changed by administrators: to save, start the "
           "program with \"Run as administrator\" (in its shortcut's menu), or sign in as an "
           "administrator.";
}
