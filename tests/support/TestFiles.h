#pragma once

// Helpers for tests that work with files: a temporary folder removed with its contents at the
// end of the test, and whole-file reading and writing.

#include "platform/Utf8Path.h"

#include <filesystem>
#include <string>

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
// A fixture file of tests/data.
std::filesystem::path TestDataPath(const std::string& AName);
