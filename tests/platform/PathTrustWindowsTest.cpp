// Who may change the folders on the way to the service's file on Windows. The folders are made
// by the test, so they belong to the administrator running it; their access lists are then
// widened as another program might have left them. Wine keeps a file's access list as the Unix
// mode of the file, so a list it cannot hold (rights to add but not to remove) is skipped
// there; a folder of another account comes from a folder the build gives to another Unix user.

#include "platform/FileIO.h"
#include "platform/PathTrustWindows.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The access list SDDL gives APath, as a program might leave it; false when the system did not
// keep what the case needs: Everyone holds AHeld and none of AWithheld when read back.
bool SetAccessList(const fs::path& APath, const wchar_t* ASddl, ACCESS_MASK AHeld,
                   ACCESS_MASK AWithheld) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(ASddl, SDDL_REVISION_1,
                                                                &descriptor, nullptr))
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    ::GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted);
    std::wstring path = APath.wstring();
    const DWORD set = ::SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
                                              DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                                              nullptr);
    ::LocalFree(descriptor);
    if (set != ERROR_SUCCESS)
        return false;
    PACL kept = nullptr;
    PSECURITY_DESCRIPTOR keptDescriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &kept, nullptr, &keptDescriptor) != ERROR_SUCCESS)
        return false;
    BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof everyone;
    ::CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size);
    ACCESS_MASK granted = 0;
    for (DWORD i = 0; kept != nullptr && i < kept->AceCount; ++i) {
        void* ace = nullptr;
        if (::GetAce(kept, i, &ace) &&
            static_cast<ACE_HEADER*>(ace)->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
            if (::EqualSid(&allowed->SidStart, everyone))
                granted |= allowed->Mask;
        }
    }
    ::LocalFree(keptDescriptor);
    // A system that gives more (Wine gives all or nothing) does not show the case.
    return (granted & AHeld) == AHeld && (granted & AWithheld) == 0;
}

struct TTree {
    TempDir Dir;
    fs::path Above = Dir.Path() / "Velmora";
    fs::path Folder = Above / "Svc";
    fs::path File = Folder / "svcConfig.json";
    TTree() {
        fs::create_directories(Folder);
        WriteFileBytes(File, "{}");
    }
    std::string FilePath() const { return Dir.File("Velmora\\Svc\\svcConfig.json"); }
};

TEST(PathTrustWindows, WhatTheAdministratorMadeIsTrustedAndMissingEntriesAreNotJudged) {
    const TTree tree;
    EXPECT_EQ(FindUntrustedEntry(tree.FilePath()), std::nullopt);
    EXPECT_EQ(FindUntrustedEntry(tree.Dir.File("Velmora\\New\\Svc\\svcConfig.json")),
              std::nullopt);
}

// Everyone's rights on the file, its folder or a folder above it.
constexpr wchar_t kEveryoneFull[] = L"D:(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;WD)";
constexpr wchar_t kEveryoneAddsSubfolders[] = L"D:(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200ad;;;WD)";
constexpr ACCESS_MASK kChanges = FILE_ADD_FILE | FILE_DELETE_CHILD;
constexpr ACCESS_MASK kAdds = FILE_ADD_SUBDIRECTORY;
constexpr ACCESS_MASK kTakesOver = DELETE | FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER;

struct TWidenedCase {
    const char* Name;
    int Level; // 0 the file, 1 its folder, 2 the folder above
    const wchar_t* Sddl;
    ACCESS_MASK Held;
    ACCESS_MASK Withheld;
    bool Untrusted;
};

class PathTrustWidened : public testing::TestWithParam<TWidenedCase> {};

TEST_P(PathTrustWidened, AnEntryOthersMayChangeIsNamed) {
    const TWidenedCase& c = GetParam();
    const TTree tree;
    const fs::path entries[] = {tree.File, tree.Folder, tree.Above};
    const fs::path& entry = entries[c.Level];
    if (!SetAccessList(entry, c.Sddl, c.Held, c.Withheld))
        GTEST_SKIP() << "this system does not keep that access list";
    const std::optional<TUntrustedEntry> found = FindUntrustedEntry(tree.FilePath());
    if (!c.Untrusted) {
        EXPECT_EQ(found, std::nullopt);
        return;
    }
    ASSERT_NE(found, std::nullopt);
    EXPECT_EQ(fs::path(found->Path), entry);
    EXPECT_THAT(found->Reason, HasSubstr("Everyone"));
    EXPECT_THAT(found->Reason, HasSubstr("who is not an administrator"));
    EXPECT_THAT(UntrustedEntryText(*found), HasSubstr(found->Path));
    EXPECT_THAT(UntrustedEntryAdvice(*found), HasSubstr("icacls"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathTrustWidened,
    testing::Values(
        TWidenedCase{"FileEveryoneMayChange", 0, kEveryoneFull, FILE_WRITE_DATA, 0, true},
        TWidenedCase{"FolderEveryoneMayChange", 1, kEveryoneFull, kChanges, 0, true},
        TWidenedCase{"FolderAboveEveryoneMayChange", 2, kEveryoneFull, kChanges, 0, true},
        // Adding is what C:\ProgramData allows everybody: harmless above, not in the folder.
        TWidenedCase{"FolderEveryoneMayAddTo", 1, kEveryoneAddsSubfolders, kAdds, kTakesOver,
                     true},
        TWidenedCase{"FolderAboveEveryoneMayAddTo", 2, kEveryoneAddsSubfolders, kAdds,
                     kTakesOver, false}),
    [](const testing::TestParamInfo<TWidenedCase>& AInfo) { return AInfo.param.Name; });

// The file layer refuses to write into, or create folders below, a folder others may change,
// and leaves what is there as it was.
TEST(PathTrustWindows, WritesBelowAFolderOthersMayChangeAreRefused) {
    const TTree tree;
    if (!SetAccessList(tree.Folder, kEveryoneFull, kChanges, 0))
        GTEST_SKIP() << "this system does not keep that access list";
    try {
        WriteFileAtomically(tree.FilePath(), "{\"new\": true}", {});
        ADD_FAILURE() << "the write went ahead";
    } catch (const EFileError& error) {
        EXPECT_EQ(error.ErrorCode(), static_cast<int>(ERROR_INVALID_OWNER));
        EXPECT_THAT(error.what(), HasSubstr("Everyone"));
    }
    EXPECT_EQ(ReadFileBytes(tree.File), "{}");
    const std::string below = tree.Dir.File("Velmora\\Svc\\New\\Deeper");
    EXPECT_THROW(ForceDirectories(below), EFileError);
    EXPECT_FALSE(fs::exists(tree.Folder / "New"));
}

// KORVEX_FOREIGN_FOLDER names a folder that another account owns (the build gives one to
// another Unix user where it runs as root; on Windows, any folder another user made).
TEST(PathTrustWindows, AFolderOfAnotherAccountIsNamedWithItsOwner) {
    const char* foreign = std::getenv("KORVEX_FOREIGN_FOLDER");
    if (foreign == nullptr || *foreign == '\0')
        GTEST_SKIP() << "no folder of another account given";
    const std::string file = std::string(foreign) + "\\Svc\\svcConfig.json";
    const std::string folder = foreign;
    const std::string parent = folder.substr(0, folder.find_last_of('\\'));
    if (FindUntrustedEntry(parent + "\\svcConfig.json"))
        GTEST_SKIP() << "a folder above " << foreign << " is not trusted itself";
    const std::optional<TUntrustedEntry> found = FindUntrustedEntry(file);
    ASSERT_NE(found, std::nullopt);
    EXPECT_EQ(found->Path, foreign);
    EXPECT_FALSE(found->Owner.empty());
    EXPECT_THAT(found->Reason, HasSubstr("belongs to " + found->Owner));
}

TEST(PathTrustWindows, AProtectedFolderLetsNobodyButAdministratorsChangeIt) {
    const TempDir dir;
    const fs::path folder = dir.Path() / "Protected";
    ASSERT_EQ(CreateProtectedFolder(folder.wstring()), 0ul);
    EXPECT_EQ(CreateProtectedFolder(folder.wstring()), static_cast<unsigned long>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(FindUntrustedEntry(dir.File("Protected\\svcConfig.json")), std::nullopt);
    // Where the system keeps access lists as given (not Wine), nothing is inherited.
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(::GetNamedSecurityInfoW(folder.wstring().c_str(), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                                      &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    ::LocalFree(descriptor);
    ASSERT_NE(acl, nullptr);
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* ace = nullptr;
        ASSERT_TRUE(::GetAce(acl, i, &ace));
        EXPECT_EQ(static_cast<ACE_HEADER*>(ace)->AceFlags & INHERITED_ACE, 0) << i;
    }
}

} // namespace
