#pragma once

// Helpers for tests that work with files: a temporary folder removed with its contents at the
// end of the test, whole-file reading and writing, a folder's names, a file error's message.

#include "platform/Errors.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const noexcept { return FPath; }
    // The path of a name inside the folder, as text.
    std::string File(const std::string& AName) const;

private:
    std::filesystem::path FPath;
};

std::string ReadFileBytes(const std::filesystem::path& APath);
void WriteFileBytes(const std::filesystem::path& APath, const std::string& ABytes);
// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& AFolder);
// A fixture file of tests/data.
std::filesystem::path TestDataPath(const std::string& AName);

// The message of the EFileError that AAction raises; a test failure and an empty text when it
// raises none.
template <typename Action> std::string FileErrorOf(Action AAction) {
    try {
        AAction();
    } catch (const EFileError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no EFileError";
    return {};
}
