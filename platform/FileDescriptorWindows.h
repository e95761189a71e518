#pragma once

// Handles of files and folders on Windows: one owner for each, what they tell about their file,
// reading one whole, and the errors of file operations. Windows builds only.

#include "platform/FileIO.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

inline constexpr char kRead[] = "read file";
inline constexpr char kWrite[] = "write file";
inline constexpr char kIsADirectory[] = "Is a directory";
inline constexpr char kNotARegularFile[] = "not a regular file";
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsDelimiter(wchar_t AChar);

// The security identifier of the user that runs the program; empty when it cannot be read.
std::vector<unsigned char> CurrentUserSid();

// Raise the EFileError "Cannot <AWhat> "<APath>": <reason>".
[[noreturn]] void RaiseFileError(std::string_view AWhat, const std::string& APath,
                                 const std::string& AReason, DWORD AErrorCode);
[[noreturn]] void RaiseFileError(std::string_view AWhat, const std::string& APath,
                                 DWORD AErrorCode);
[[noreturn]] void RaiseIsADirectory(std::string_view AWhat, const std::string& APath);
[[noreturn]] void RaiseNotRegular(std::string_view AWhat, const std::string& APath);
[[noreturn]] void RaiseTooLarge(const std::string& APath, uint64_t ASize);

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

// Opens the entry at APath itself: a reparse point there is opened, not followed; a folder is
// opened too (backup semantics), so that the caller can tell it from a file.
TFileHandle OpenEntry(const std::wstring& APath, DWORD AAccess, DWORD AShare);

// The owner of the open object, compared: the user, or (for links) also Administrators and
// SYSTEM. Whatever cannot be read counts as somebody else.
enum class TOwners { UserOnly, UserOrAdministrators };
bool IsOwnedBy(HANDLE AHandle, TOwners AOwners);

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

std::optional<TEntryInfo> InfoOf(HANDLE AHandle);
TFileIdentity IdentityOf(const TEntryInfo& AInfo, std::string_view ABytes);

// Reads the open file from its position to its end; more than MaxReadFileSize bytes raise.
std::string ReadAll(HANDLE AFile, uint64_t ASize, std::string_view AWhat, const std::string& APath);

// A new random suffix of temporary names, as UTF-16.
std::wstring RandomSuffix();
// The final path of an open file or folder, through no link ("\\?\C:\..." where there is no
// plain form).
std::optional<std::wstring> FinalPathOf(HANDLE AHandle);
