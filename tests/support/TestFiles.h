#pragma once

// Helpers for tests that work with files: a temporary folder removed with its contents at the
// end of the test, whole-file reading and writing, a folder's names, a file error's message.

#include "platform/Errors.h"

#include "platform/Utf8Path.h"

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
    // The path of a name inside the folder, as UTF-8 text, as the program's functions take it.
    std::string File(const std::string& AName) const;

private:
    std::filesystem::path FPath;
};

// A path given to the file helpers: a filesystem path, or UTF-8 text such as TempDir::File
// gives. Text is never made a path by itself: on Windows that would read it in the ANSI code
// page, and a name such as "Grüße" would name another file.
class TestPath {
public:
    TestPath(const std::filesystem::path& APath) : FPath(APath) {}
    TestPath(const std::string& AUtf8) : FPath(PathFromUtf8(AUtf8)) {}
    TestPath(const char* AUtf8) : FPath(PathFromUtf8(AUtf8)) {}

    const std::filesystem::path& Path() const noexcept { return FPath; }

private:
    std::filesystem::path FPath;
};

std::string ReadFileBytes(const TestPath& APath);
void WriteFileBytes(const TestPath& APath, const std::string& ABytes);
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
