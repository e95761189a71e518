// Whole-file reading and writing with the Windows API. Paths are UTF-8 and may use "\" or "/".

#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/Format.h"
#include "platform/Win32Api.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <random>

namespace {

constexpr char kIsADirectory[] = "Is a directory";
constexpr char kNotARegularFile[] = "not a regular file";

bool IsDelimiter(char AChar) {
    return AChar == '\\' || AChar == '/';
}

[[noreturn]] void RaiseFileError(std::string_view AWhat, const std::string& APath,
                                 const std::string& AReason) {
    throw EFileError(Format("Cannot %s \"%s\": %s", {AWhat, APath, AReason}));
}

[[noreturn]] void RaiseFileError(std::string_view AWhat, const std::string& APath,
                                 DWORD AErrorCode) {
    RaiseFileError(AWhat, APath, SystemErrorText(AErrorCode));
}

// A file handle that is closed when it goes out of scope.
class TFileHandle {
public:
    explicit TFileHandle(HANDLE AHandle) noexcept : FHandle(AHandle) {}
    ~TFileHandle() {
        if (IsOpen())
            ::CloseHandle(FHandle);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    HANDLE Get() const noexcept { return FHandle; }
    bool IsOpen() const noexcept { return FHandle != INVALID_HANDLE_VALUE; }
    // Closes now and returns 0 or the error code, which a write needs to know about.
    DWORD Close() noexcept {
        const BOOL closed = ::CloseHandle(FHandle);
        FHandle = INVALID_HANDLE_VALUE;
        return closed ? 0 : ::GetLastError();
    }

private:
    HANDLE FHandle;
};

// Deletes a file when it goes out of scope unless Keep() was called.
class TFileRemover {
public:
    explicit TFileRemover(std::wstring APath) : FPath(std::move(APath)) {}
    ~TFileRemover() {
        if (!FPath.empty())
            ::DeleteFileW(FPath.c_str()); // clean-up of a failed write; its error is the one raised
    }
    TFileRemover(const TFileRemover&) = delete;
    TFileRemover& operator=(const TFileRemover&) = delete;
    void Keep() noexcept { FPath.clear(); }

private:
    std::wstring FPath;
};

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

std::string RandomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix += kChars[generator() % (sizeof kChars - 1)];
    return suffix;
}

// The file a write of APath replaces: APath itself, or the final target when APath is a link.
std::wstring ResolveWriteTarget(const std::wstring& APath) {
    const DWORD attributes = ::GetFileAttributesW(APath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return APath;
    const TFileHandle link(::CreateFileW(APath.c_str(), 0,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link.IsOpen())
        return APath; // a dangling link is replaced by the file itself
    std::wstring target(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(link.Get(), target.data(),
                                                         static_cast<DWORD>(target.size()), 0);
        if (length == 0)
            return APath;
        if (length < target.size()) {
            target.resize(length);
            return target;
        }
        target.resize(length);
    }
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
    if (DirectoryExists(APath))
        RaiseFileError("read file", APath, kIsADirectory);
    const TFileHandle file(::CreateFileW(ToWide(APath).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        RaiseFileError("read file", APath, ::GetLastError());
    // A console, a pipe or a device in the file's place is refused, not waited on.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK)
        RaiseFileError("read file", APath, kNotARegularFile);
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size))
        RaiseFileError("read file", APath, ::GetLastError());
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 65536); // the file grew since its size was taken
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, 1u << 30));
        DWORD count = 0;
        if (!::ReadFile(file.Get(), bytes.data() + filled, wanted, &count, nullptr))
            RaiseFileError("read file", APath, ::GetLastError());
        if (count == 0)
            break;
        filled += count;
    }
    bytes.resize(filled);
    return bytes;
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

void WriteFileAtomically(const std::string& APath, std::string_view ABytes) {
    const std::wstring target = ResolveWriteTarget(ToWide(APath));
    const size_t delimiter = target.find_last_of(L"\\/:");
    const std::wstring folder = delimiter == std::wstring::npos ? L"" : target.substr(0, delimiter + 1);
    const std::wstring name = target.substr(folder.size());
    if (name.empty())
        RaiseFileError("write file", APath, kIsADirectory);

    WIN32_FILE_ATTRIBUTE_DATA old{};
    const bool replacing = ::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &old) != 0;
    if (replacing && (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        RaiseFileError("write file", APath, kIsADirectory);
    if (replacing) {
        // A device ("NUL", "COM1") is not ours to replace with a regular file.
        const TFileHandle existing(::CreateFileW(target.c_str(), 0,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE |
                                                     FILE_SHARE_DELETE,
                                                 nullptr, OPEN_EXISTING, 0, nullptr));
        if (existing.IsOpen() && ::GetFileType(existing.Get()) != FILE_TYPE_DISK)
            RaiseFileError("write file", APath, kNotARegularFile);
    }

    // A new file beside the target, on the same volume, so that the replace is atomic.
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = folder + L"." + name + L".tmp-" + ToWide(RandomSuffix());
        handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = ::GetLastError();
        if (handle == INVALID_HANDLE_VALUE &&
            ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100))
            RaiseFileError("write file", APath, error);
    }
    TFileHandle file(handle);
    TFileRemover remover(temporary);

    while (!ABytes.empty()) {
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(ABytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file.Get(), ABytes.data(), wanted, &written, nullptr))
            RaiseFileError("write file", APath, ::GetLastError());
        ABytes.remove_prefix(written);
    }
    if (!::FlushFileBuffers(file.Get()))
        RaiseFileError("write file", APath, ::GetLastError());
    if (const DWORD error = file.Close())
        RaiseFileError("write file", APath, error);

    if (replacing) {
        // The old file goes to a backup name first and comes back should the new one fail to
        // take its place: without a backup, ReplaceFileW may end with neither file at the name.
        const std::wstring backup = folder + L"." + name + L".old-" + ToWide(RandomSuffix());
        if (::ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(),
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            remover.Keep();
            // The new file is in place; a backup that cannot be deleted is only a stray copy.
            ::DeleteFileW(backup.c_str());
            return;
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            // The old file is at the backup name: it goes back, and the new one is removed.
            ::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
            RaiseFileError("write file", APath, error);
        }
        if (error != ERROR_FILE_NOT_FOUND)
            RaiseFileError("write file", APath, error);
        // The old file went away meanwhile: the new one simply takes its name.
    }
    if (!::MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        RaiseFileError("write file", APath, ::GetLastError());
    remover.Keep();
}
