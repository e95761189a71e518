// The primitives of the file replacement (FileReplace.h) on Windows. Names are built from the
// held folder's final path. "Held" is an open handle: a file that can be opened without sharing
// is held by nobody. A new file takes the access-control list its folder passes on, or that of
// the file it stands in for; the replace of an existing file with its attributes is ReplaceFileW,
// the others MoveFileExW, written through. A folder is not flushed on its own, which Windows
// offers no call for that an unprivileged user may make.

#include "platform/FileReplaceWindows.h"

#include "platform/Errors.h"
#include "platform/FileReplace.h"
#include "platform/Format.h"
#include "platform/Sha256.h"
#include "platform/Win32Api.h"

#include <aclapi.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The name the old file takes while ReplaceFileW puts the new one in its place: ".<name>.old-"
// and eight letters or digits. Never a temporary's name, so that no clean-up deletes it: when
// the replace fails half-way, it may hold the only copy of the old file.
std::wstring PreviousVersionName(const std::wstring& AName) {
    return L"." + AName + L".old-" + RandomSuffix();
}

// The errors that say a hard link cannot be made here at all, as opposed to a failure.
bool IsNoHardLinkError(DWORD AError) {
    return AError == ERROR_NOT_SUPPORTED || AError == ERROR_INVALID_FUNCTION ||
           AError == ERROR_TOO_MANY_LINKS || AError == ERROR_NOT_SAME_DEVICE ||
           AError == ERROR_CALL_NOT_IMPLEMENTED;
}

int LastError() {
    return static_cast<int>(::GetLastError());
}

class TWindowsHandle final : public TReplaceHandle {
public:
    TWindowsHandle(std::wstring AFolder, TFileHandle AFile, std::string AName, bool ARemove)
        : FFolder(std::move(AFolder)), FFile(std::move(AFile)), FName(std::move(AName)),
          FRemove(ARemove) {
        // Taken while the file has the name it was opened by: Wine no longer tells the volume
        // of a handle whose name was changed.
        if (const std::optional<TEntryInfo> info = InfoOf(FFile.Get()))
            FInfo = *info;
    }
    ~TWindowsHandle() override {
        FFile.Close();
        if (FRemove && !FName.empty())
            ::DeleteFileW((FFolder + ToWide(FName)).c_str()); // clean-up; its error is raised
    }

    int Write(std::string_view ABytes) override {
        while (!ABytes.empty()) {
            const DWORD wanted = static_cast<DWORD>(std::min<size_t>(ABytes.size(), 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(FFile.Get(), ABytes.data(), wanted, &written, nullptr))
                return LastError();
            ABytes.remove_prefix(written);
        }
        return 0;
    }
    int Flush() override { return ::FlushFileBuffers(FFile.Get()) ? 0 : LastError(); }
    int Identify(TFileIdentity& AIdentity) override {
        if (FFile.IsOpen()) {
            const std::optional<TEntryInfo> info = InfoOf(FFile.Get());
            if (!info)
                return LastError();
            FInfo = *info;
        }
        AIdentity = IdentityOf(FInfo, {});
        AIdentity.Sha256 = {};
        return 0;
    }
    int ReadAll(std::string& ABytes) override {
        LARGE_INTEGER start{};
        if (!::SetFilePointerEx(FFile.Get(), start, nullptr, FILE_BEGIN))
            return LastError();
        try {
            ABytes = ::ReadAll(FFile.Get(), FInfo.Size(), kWrite, FName);
        } catch (const EFileError& error) {
            return error.ErrorCode();
        }
        return 0;
    }
    int Digest(std::array<uint8_t, 32>& ADigest) override {
        LARGE_INTEGER start{};
        if (!::SetFilePointerEx(FFile.Get(), start, nullptr, FILE_BEGIN))
            return LastError();
        TSha256 digest;
        std::string piece(1 << 16, '\0');
        uint64_t total = 0;
        for (;;) {
            DWORD count = 0;
            if (!::ReadFile(FFile.Get(), piece.data(), static_cast<DWORD>(piece.size()), &count,
                            nullptr))
                return LastError();
            if (count == 0) {
                ADigest = digest.Final();
                return 0;
            }
            total += count;
            if (total > MaxReadFileSize)
                return ERROR_FILE_TOO_LARGE;
            digest.Update(std::string_view(piece.data(), count));
        }
    }
    const std::string& Name() const override { return FName; }
    void Keep() noexcept override { FRemove = false; }
    void Release() noexcept override { FFile.Close(); }

    HANDLE Get() const noexcept { return FFile.Get(); }
    const TEntryInfo& Info() const noexcept { return FInfo; }

private:
    std::wstring FFolder;
    TFileHandle FFile;
    std::string FName;
    bool FRemove;
    TEntryInfo FInfo;
};

TWindowsHandle& Windows(TReplaceHandle& AHandle) {
    return static_cast<TWindowsHandle&>(AHandle);
}

bool SameFile(const TEntryInfo& AOne, const TEntryInfo& AOther) {
    return AOne.Info.nFileIndexHigh == AOther.Info.nFileIndexHigh &&
           AOne.Info.nFileIndexLow == AOther.Info.nFileIndexLow &&
           AOne.Info.dwVolumeSerialNumber == AOther.Info.dwVolumeSerialNumber;
}

// Gives AFile the access-control list of the file AFrom.
DWORD CopyAccessList(HANDLE AFrom, HANDLE AFile) {
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = ::GetSecurityInfo(AFrom, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, &list, nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        return error;
    const std::unique_ptr<void, TLocalFree> owned(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) != 0
                                         ? PROTECTED_DACL_SECURITY_INFORMATION
                                         : UNPROTECTED_DACL_SECURITY_INFORMATION);
    return ::SetSecurityInfo(AFile, SE_FILE_OBJECT, what, nullptr, nullptr, list, nullptr);
}

// Hidden, system, archive and the like of the file AFrom, as ReplaceFileW promises but not
// every implementation of it keeps.
DWORD CopyFileAttributes(const TEntryInfo& AFrom, HANDLE AFile) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = AFrom.Info.dwFileAttributes &
                           (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(AFile, FileBasicInfo, &basic, sizeof basic)
               ? 0
               : ::GetLastError();
}

class TWindowsFolder final : public TReplaceFolder {
public:
    explicit TWindowsFolder(std::wstring APath) : FPath(std::move(APath)) {}

    int Examine(const std::string& AName, TNameKind& AKind, bool& AWritable) override {
        AWritable = true;
        AKind = TNameKind::Missing;
        const TFileHandle entry = OpenEntry(Path(AName), FILE_READ_ATTRIBUTES, kShareAll);
        if (!entry.IsOpen()) {
            const DWORD error = ::GetLastError();
            return error == ERROR_FILE_NOT_FOUND ? 0 : static_cast<int>(error);
        }
        const std::optional<TEntryInfo> info = InfoOf(entry.Get());
        if (!info)
            return LastError();
        // A device ("NUL", "COM1") or a link is not ours to replace with a regular file.
        AKind = info->IsFolder()                                                   ? TNameKind::Folder
                : info->IsReparsePoint() || ::GetFileType(entry.Get()) != FILE_TYPE_DISK ? TNameKind::Other
                                                                                   : TNameKind::File;
        AWritable = (info->Info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
        return 0;
    }

    std::vector<std::string> NamesStartingWith(const std::string& APrefix) override {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW(Path(APrefix + "*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            std::string name = FromWide(found.cFileName);
            if (name.starts_with(APrefix))
                names.push_back(std::move(name));
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
        return names;
    }

    std::unique_ptr<TReplaceHandle> OpenUnheld(const std::string& AName) override {
        // Without sharing: refused while any other handle of the file is open.
        TFileHandle file = OpenEntry(Path(AName), GENERIC_READ, 0);
        if (!file.IsOpen())
            return nullptr;
        const std::optional<TEntryInfo> info = InfoOf(file.Get());
        if (!info || info->IsFolder() || info->IsReparsePoint() ||
            ::GetFileType(file.Get()) != FILE_TYPE_DISK)
            return nullptr;
        return std::make_unique<TWindowsHandle>(FPath, std::move(file), AName, false);
    }

    std::unique_ptr<TReplaceHandle> OpenCurrent(const std::string& AName, int& AError,
                                                bool& ANotRegular) override {
        AError = 0;
        ANotRegular = false;
        TFileHandle file = OpenEntry(Path(AName), GENERIC_READ, kShareAll);
        if (!file.IsOpen()) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_NOT_FOUND)
                AError = static_cast<int>(error);
            return nullptr;
        }
        const std::optional<TEntryInfo> info = InfoOf(file.Get());
        if (!info) {
            AError = LastError();
            return nullptr;
        }
        if (info->IsFolder()) {
            AError = ERROR_DIRECTORY;
            return nullptr;
        }
        if (info->IsReparsePoint() || ::GetFileType(file.Get()) != FILE_TYPE_DISK) {
            ANotRegular = true; // a link put there since the target was found
            return nullptr;
        }
        return std::make_unique<TWindowsHandle>(FPath, std::move(file), AName, false);
    }

    std::unique_ptr<TReplaceHandle> CreateTemporary(const std::string& AName,
                                                    const TNewFileAttributes& AAttributes,
                                                    int& AError) override {
        AError = 0;
        std::unique_ptr<TWindowsHandle> made;
        for (int attempt = 0; !made; ++attempt) {
            const std::string name = TemporaryPrefix(AName) + RandomTemporarySuffix();
            // Shared for reading and for the renames of this write; no one else may write it.
            TFileHandle file(::CreateFileW(Path(name).c_str(),
                                           GENERIC_READ | GENERIC_WRITE | WRITE_DAC,
                                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file.IsOpen()) {
                made = std::make_unique<TWindowsHandle>(FPath, std::move(file), name, true);
                break;
            }
            const DWORD error = ::GetLastError();
            if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100) {
                AError = static_cast<int>(error);
                return nullptr;
            }
        }
        if (AAttributes.From != nullptr) {
            const TWindowsHandle& from = Windows(*AAttributes.From);
            DWORD error = CopyAccessList(from.Get(), made->Get());
            if (error == 0)
                error = CopyFileAttributes(from.Info(), made->Get());
            if (error != 0) {
                AError = static_cast<int>(error);
                return nullptr;
            }
        }
        return made;
    }

    int NameTemporary(TReplaceHandle&, const std::string&) override {
        return 0; // made under its temporary name
    }

    int LinkUnder(TReplaceHandle&, const std::string& AName, const std::string& APrefix,
                  std::string& ALinked, bool& ANoHardLinks) override {
        ANoHardLinks = false;
        DWORD error = ERROR_FILE_EXISTS;
        for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
            ALinked = APrefix + RandomTemporarySuffix();
            // By name: the caller checks that the link is the file it holds.
            error = ::CreateHardLinkW(Path(ALinked).c_str(), Path(AName).c_str(), nullptr)
                        ? 0
                        : ::GetLastError();
            if (error == ERROR_ALREADY_EXISTS)
                error = ERROR_FILE_EXISTS;
        }
        ANoHardLinks = IsNoHardLinkError(error);
        return static_cast<int>(error);
    }

    int RenameOver(const std::string& AFrom, const std::string& ATo, bool AMayReplace,
                   bool AKeepAttributes, bool& AExists) override {
        AExists = false;
        const std::wstring from = Path(AFrom);
        const std::wstring to = Path(ATo);
        if (AKeepAttributes) {
            // ReplaceFileW gives the new file the old one's attributes and access-control list.
            // The old file goes to a name of its own first and comes back should the new one
            // fail to take its place: without that, ReplaceFileW may end with neither file at
            // the name.
            const std::wstring previous = FPath + PreviousVersionName(ToWide(ATo));
            if (::ReplaceFileW(to.c_str(), from.c_str(), previous.c_str(),
                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
                // A previous version that cannot be deleted is only a stray copy of the old
                // file, left for the user rather than risk deleting the wrong one.
                ::DeleteFileW(previous.c_str());
                return 0;
            }
            const DWORD error = ::GetLastError();
            if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
                // The old file is at the previous version's name: it goes back. Where it cannot,
                // the user must learn where it is.
                if (!::MoveFileExW(previous.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
                    const DWORD moveError = ::GetLastError();
                    throw EFileError(
                        Format("Cannot write file \"%s\": %s; the previous version could not be "
                               "put back (%s) and is now \"%s\"",
                               {FromWide(to), SystemErrorText(error), SystemErrorText(moveError),
                                FromWide(previous)}),
                        static_cast<int>(error));
                }
                return static_cast<int>(error);
            }
            if (error != ERROR_FILE_NOT_FOUND)
                return static_cast<int>(error);
            // Gone meanwhile: the new file simply takes its name.
        }
        if (::MoveFileExW(from.c_str(), to.c_str(),
                          (AMayReplace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD error = ::GetLastError();
        AExists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
        return static_cast<int>(error);
    }

    int Remove(const std::string& AName) override {
        return ::DeleteFileW(Path(AName).c_str()) ? 0 : LastError();
    }

    bool IsAt(TReplaceHandle& AFile, const std::string& AName) override {
        const TFileHandle entry = OpenEntry(Path(AName), FILE_READ_ATTRIBUTES, kShareAll);
        const std::optional<TEntryInfo> info = entry.IsOpen() ? InfoOf(entry.Get()) : std::nullopt;
        return info && SameFile(*info, Windows(AFile).Info());
    }

    int Flush() override { return 0; } // the renames were written through

    std::string Reason(int AError) const override {
        // As on Linux, where the text is the system's own.
        if (AError == ERROR_DIRECTORY)
            return kIsADirectory;
        return SystemErrorText(static_cast<DWORD>(AError));
    }
    int IsADirectoryCode() const override { return ERROR_DIRECTORY; }
    int AccessDeniedCode() const override { return ERROR_ACCESS_DENIED; }

private:
    std::wstring Path(const std::string& AName) const { return FPath + ToWide(AName); }

    std::wstring FPath;
};

} // namespace

TFileIdentity WriteFileAtomicallyIn(const TWriteFolder& AFolder, const std::wstring& AName,
                                    const std::string& APath, const std::string& ABackupPath,
                                    std::string_view ABytes, const TReplaceOptions& AOptions) {
    TWindowsFolder folder(AFolder.Path);
    return ReplaceFileIn(folder, FromWide(AName), APath, ABackupPath, ABytes, AOptions);
}

void PutRightAfterKilledReplaceIn(const TWriteFolder& AFolder, const std::wstring& AName) noexcept {
    try {
        TWindowsFolder folder(AFolder.Path);
        PutRightAfterKilledReplace(folder, FromWide(AName));
    } catch (...) {
        // Housekeeping only, as PutRightAfterKilledReplace says.
    }
}
