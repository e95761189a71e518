// The special folders on Windows, compared with the shell's newer known-folder interface.

#include "platform/Win32Api.h"
#include "util/Utilities.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <filesystem>
#include <functional>

namespace {

// The shell allocates the path, and it is freed with CoTaskMemFree whether or not the call
// succeeded; a failure gives an empty text, which no real folder matches.
std::string KnownFolder(const KNOWNFOLDERID& AFolder) {
    wchar_t* path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(AFolder, 0, nullptr, &path);
    std::string text = SUCCEEDED(result) ? FromWide(path) : std::string();
    ::CoTaskMemFree(path);
    return text;
}

// Name labels each failure message; Function is the utility under test and Folder the shell's
// matching identifier.
struct TFolderCase {
    const char* Name;
    std::function<std::string()> Function;
    const KNOWNFOLDERID* Folder;
};

TEST(SpecialFolders, AreTheShellsFoldersWithoutATrailingDelimiter) {
    const TFolderCase cases[] = {
        {"MyDocumentsDir", TUtilities::MyDocumentsDir, &FOLDERID_Documents},
        {"AppDataDir", TUtilities::AppDataDir, &FOLDERID_RoamingAppData},
        {"AppDataDirNonRoaming", TUtilities::AppDataDirNonRoaming, &FOLDERID_LocalAppData},
        {"CommonAppDataDir", TUtilities::CommonAppDataDir, &FOLDERID_ProgramData},
    };
    for (const TFolderCase& c : cases) {
        const std::string path = c.Function();
        EXPECT_FALSE(path.empty()) << c.Name;
        EXPECT_NE(path.back(), '\\') << c.Name;
        EXPECT_EQ(path, KnownFolder(*c.Folder)) << c.Name;
        // The path goes through ToWide, so a folder whose name has non-ASCII characters is still
        // found.
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(ToWide(path)))) << c.Name;
        EXPECT_EQ(c.Function(), path) << c.Name << ": a second call";
    }
}

TEST(SpecialFolders, TheMachineWideFolderIsProgramDataOnTheSystemDrive) {
    wchar_t drive[MAX_PATH] = {};
    // GetEnvironmentVariableW returns 0 when SystemDrive is unset; with a drive of C: the expected
    // text is C:\ProgramData.
    ASSERT_GT(::GetEnvironmentVariableW(L"SystemDrive", drive, MAX_PATH), 0u);
    EXPECT_EQ(TUtilities::CommonAppDataDir(),
              FromWide(drive) + "\\ProgramData");
}

} // namespace
