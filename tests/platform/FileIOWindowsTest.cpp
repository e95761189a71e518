// The file layer on Windows: paths with drive letters and "\", and the atomic replace.

#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <set>

namespace {

using testing::HasSubstr;

std::set<std::string> Entries(const std::filesystem::path& AFolder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(AFolder))
        names.insert(entry.path().filename().string());
    return names;
}

struct TDirCase {
    const char* Path;
    const char* Folder;
};

TEST(ExtractFileDir, KeepsTheRootsDelimiterAndDropsAnyOther) {
    const TDirCase cases[] = {
        {"C:\\ProgramData\\Velmora\\svcConfig.json", "C:\\ProgramData\\Velmora"},
        {"C:\\svcConfig.json", "C:\\"},
        {"C:svcConfig.json", "C:"},
        {"\\\\server\\share\\svcConfig.json", "\\\\server\\share\\"},
        {"\\\\server\\share\\a\\svcConfig.json", "\\\\server\\share\\a"},
        {"C:/ProgramData/svcConfig.json", "C:/ProgramData"},
        {"svcConfig.json", ""},
    };
    for (const TDirCase& c : cases)
        EXPECT_EQ(ExtractFileDir(c.Path), c.Folder) << c.Path;
}

class WindowsFiles : public testing::Test {
protected:
    TempDir FDir;
};

TEST_F(WindowsFiles, ForceDirectoriesCreatesEveryMissingFolderOfABackslashPath) {
    const std::string path = FDir.File("a") + "\\b\\c";
    ForceDirectories(path);
    EXPECT_TRUE(DirectoryExists(path));
    EXPECT_FALSE(FileExists(path));
    ForceDirectories(path); // an existing folder is left alone
    WriteFileBytes(FDir.Path() / "file", "x");
    EXPECT_THROW(ForceDirectories(FDir.File("file") + "\\sub"), EFileError);
}

TEST_F(WindowsFiles, AWriteCreatesOrReplacesTheFileAndLeavesNothingElse) {
    const std::string path = FDir.File("svcConfig.json");
    WriteFileAtomically(path, "first");
    EXPECT_EQ(ReadFileContents(path), "first");
    WriteFileAtomically(path, std::string(100000, 'y'));
    EXPECT_EQ(ReadFileContents(path), std::string(100000, 'y'));
    WriteFileAtomically(path, "");
    EXPECT_EQ(ReadFileContents(path), "");
    EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"svcConfig.json"});
}

TEST_F(WindowsFiles, AReadOnlyFileIsRefusedAndKeptByteForByte) {
    const std::string path = FDir.File("svcConfig.json");
    WriteFileBytes(path, "old contents\r\n");
    ASSERT_TRUE(::SetFileAttributesW(std::filesystem::path(path).c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        WriteFileAtomically(path, "new contents");
        ADD_FAILURE() << "the read-only file was replaced";
    } catch (const EFileError& e) {
        EXPECT_THAT(e.what(), HasSubstr(path));
    }
    EXPECT_EQ(ReadFileBytes(path), "old contents\r\n");
    EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"svcConfig.json"});
    ::SetFileAttributesW(std::filesystem::path(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFiles, AFolderIsNeitherReadNorReplaced) {
    ForceDirectories(FDir.File("folder"));
    EXPECT_THROW(ReadFileContents(FDir.File("folder")), EFileError);
    EXPECT_THROW(WriteFileAtomically(FDir.File("folder"), "x"), EFileError);
    EXPECT_TRUE(DirectoryExists(FDir.File("folder")));
    EXPECT_THROW(ReadFileContents(FDir.File("missing")), EFileError);
}

TEST_F(WindowsFiles, AMissingFolderFailsTheWriteNamingThePath) {
    const std::string path = FDir.File("missing") + "\\svcConfig.json";
    try {
        WriteFileAtomically(path, "x");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_THAT(e.what(), HasSubstr(path));
    }
}

} // namespace
