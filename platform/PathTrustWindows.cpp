#include "platform/PathTrustWindows.h"

#include "platform/FileDescriptorWindows.h"
#include "platform/Format.h"
#include "platform/Win32Api.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <vector>

namespace {

// SDDL of the folders a save creates: protected (P), SYSTEM and Administrators full control,
// Users read and execute, each for the folder, its subfolders and its files (OICI).
constexpr wchar_t kProtectedFolderSddl[] =
    L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
constexpr wchar_t kTrustedInstallerSid[] =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// Rights that let their holder replace what a folder holds or take the folder over.
constexpr ACCESS_MASK kTakeOverRights =
    DELETE | WRITE_DAC | WRITE_OWNER | FILE_DELETE_CHILD | GENERIC_ALL;
// And, for the file and its own folder, rights to write into them at all.
constexpr ACCESS_MASK kWriteRights =
    kTakeOverRights | FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_WRITE;

// The administrator running the program, elevated: what she owns is as safe as what the
// Administrators group owns (the counterpart of Linux's "the saving user or root").
bool IsElevatedAdministrator() {
    BYTE buffer[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof buffer;
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, buffer, &size))
        return false;
    BOOL member = FALSE;
    return ::CheckTokenMembership(nullptr, buffer, &member) && member;
}

bool IsTrusted(PSID ASid) {
    if (ASid == nullptr)
        return false;
    if (::IsWellKnownSid(ASid, WinLocalSystemSid) ||
        ::IsWellKnownSid(ASid, WinBuiltinAdministratorsSid))
        return true;
    PSID installer = nullptr;
    if (::ConvertStringSidToSidW(kTrustedInstallerSid, &installer)) {
        const std::unique_ptr<void, TLocalFree> owned(installer);
        if (::EqualSid(ASid, installer))
            return true;
    }
    static const std::vector<unsigned char> user = CurrentUserSid();
    static const bool elevated = IsElevatedAdministrator();
    return elevated && !user.empty() && ::EqualSid(ASid, const_cast<unsigned char*>(user.data()));
}

std::string AccountName(PSID ASid) {
    if (ASid == nullptr)
        return "nobody";
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use{};
    if (::LookupAccountSidW(nullptr, ASid, name, &nameSize, domain, &domainSize, &use)) {
        const std::string account = FromWide(name);
        return domainSize > 0 ? FromWide(domain) + "\\" + account : account;
    }
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(ASid, &text))
        return "an unknown account";
    const std::unique_ptr<void, TLocalFree> owned(text);
    return FromWide(text);
}

// The first account other than the trusted ones that the access list lets have one of ARights;
// a missing list lets everybody have everything.
std::optional<std::string> UntrustedHolder(const ACL* AAcl, ACCESS_MASK ARights) {
    if (AAcl == nullptr)
        return std::string("Everyone");
    for (DWORD i = 0; i < AAcl->AceCount; ++i) {
        void* entry = nullptr;
        if (!::GetAce(const_cast<ACL*>(AAcl), i, &entry))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // Entries only inherited by what is created below do not apply to the entry itself;
        // denials only take rights away.
        if ((header->AceFlags & INHERIT_ONLY_ACE) != 0)
            continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE &&
            header->AceType != ACCESS_ALLOWED_CALLBACK_ACE_TYPE)
            continue;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if ((allowed->Mask & ARights) != 0 && !IsTrusted(sid))
            return AccountName(sid);
    }
    return std::nullopt;
}

enum class TEntryRole { Above, Folder, File };

// Judges one existing entry; AExists is set false when there is nothing at APath.
std::optional<TUntrustedEntry> Judge(const std::wstring& APath, const std::string& AShown,
                                     TEntryRole ARole, bool& AExists) {
    AExists = true;
    const TFileHandle entry(::CreateFileW(APath.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr));
    if (!entry.IsOpen()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            AExists = false;
            return std::nullopt;
        }
        return TUntrustedEntry{AShown, {}, "cannot be checked: " + SystemErrorText(error)};
    }
    PSID owner = nullptr;
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = ::GetSecurityInfo(entry.Get(), SE_FILE_OBJECT,
                                          OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                          &owner, nullptr, &acl, nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        return TUntrustedEntry{AShown, {}, "cannot be checked: " + SystemErrorText(error)};
    const std::unique_ptr<void, TLocalFree> owned(descriptor);
    const std::string ownerName = AccountName(owner);

    BY_HANDLE_FILE_INFORMATION info{};
    const bool isLink = ::GetFileInformationByHandle(entry.Get(), &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!IsTrusted(owner))
        return TUntrustedEntry{
            AShown, ownerName,
            Format(isLink ? "is a link that belongs to %s, who is not an administrator"
                          : "belongs to %s, who is not an administrator",
                   {ownerName})};
    const ACCESS_MASK rights = ARole == TEntryRole::Above ? kTakeOverRights : kWriteRights;
    if (const std::optional<std::string> holder = UntrustedHolder(acl, rights))
        return TUntrustedEntry{
            AShown, ownerName,
            Format("lets %s, who is not an administrator, change it", {*holder})};
    return std::nullopt;
}

// The lengths of the path's prefixes that name an entry: "C:\", "C:\ProgramData", ...
std::vector<size_t> EntryEnds(const std::wstring& APath) {
    std::vector<size_t> ends;
    size_t start = 0;
    if (APath.size() >= 3 && APath[1] == L':' && (APath[2] == L'\\' || APath[2] == L'/')) {
        ends.push_back(3);
        start = 3;
    } else if (APath.rfind(L"\\\\", 0) == 0) {
        // \\server\share\: the share is the root.
        size_t separators = 0;
        for (start = 2; start < APath.size() && separators < 2; ++start)
            if (APath[start] == L'\\' || APath[start] == L'/')
                ++separators;
        ends.push_back(start);
    }
    for (size_t i = start; i <= APath.size(); ++i)
        if (i == APath.size() || APath[i] == L'\\' || APath[i] == L'/')
            if (i > start && !(i > 0 && (APath[i - 1] == L'\\' || APath[i - 1] == L'/')))
                ends.push_back(i);
    return ends;
}

} // namespace

namespace {

// AFileLast: the path's last entry is the file; else it is the file's folder.
std::optional<TUntrustedEntry> FindUntrusted(const std::string& APath, bool AFileLast) {
    const std::wstring path = ToWide(APath);
    const std::vector<size_t> ends = EntryEnds(path);
    for (size_t i = 0; i < ends.size(); ++i) {
        const size_t fromEnd = ends.size() - i + (AFileLast ? 0 : 1);
        const TEntryRole role = fromEnd == 1   ? TEntryRole::File
                                : fromEnd == 2 ? TEntryRole::Folder
                                               : TEntryRole::Above;
        bool exists = true;
        std::optional<TUntrustedEntry> found =
            Judge(path.substr(0, ends[i]), FromWide(path.substr(0, ends[i])), role, exists);
        if (found)
            return found;
        if (!exists)
            return std::nullopt; // the rest is created by the save
    }
    return std::nullopt;
}

} // namespace

std::optional<TUntrustedEntry> FindUntrustedEntry(const std::string& AFilePath) {
    return FindUntrusted(AFilePath, true);
}

std::optional<TUntrustedEntry> FindUntrustedFolder(const std::string& AFolder) {
    return FindUntrusted(AFolder, false);
}

std::string UntrustedEntryText(const TUntrustedEntry& AEntry) {
    return Format("\"%s\" %s", {AEntry.Path, AEntry.Reason});
}

std::string UntrustedEntryAdvice(const TUntrustedEntry& AEntry) {
    return Format("Anybody who may change it could change what the service reads. Ask an "
                  "administrator to check it and to give it to the Administrators group with "
                  "write access for administrators and SYSTEM alone (icacls \"%s\" /setowner "
                  "Administrators /inheritance:r /grant:r Administrators:(OI)(CI)F "
                  "SYSTEM:(OI)(CI)F Users:(OI)(CI)RX), or to remove it so that the next save "
                  "creates it so.",
                  {AEntry.Path});
}

unsigned long CreateProtectedFolder(const std::wstring& AFolder) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            kProtectedFolderSddl, SDDL_REVISION_1, &descriptor, nullptr))
        return ::GetLastError();
    const std::unique_ptr<void, TLocalFree> owned(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    if (!::CreateDirectoryW(AFolder.c_str(), &attributes))
        return ::GetLastError();
    return 0;
}
