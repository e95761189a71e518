/*
 * Implements the file helpers of the tests. TempDir makes a private folder of random name under
 * the system's temporary folder and removes it with its contents when destroyed. Reading and
 * writing take a TestPath, so UTF-8 text is turned into a path by PathFromUtf8 before any file is
 * opened.
 */
#include "support/TestFiles.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

TempDir::TempDir() {
    // A new folder of a random name that no one else can enter, as mkdtemp makes it.
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // create_directory returns false without an error when the name exists, so only that case
    // tries another name; any other error throws at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        // random() yields an unsigned 32-bit value; %08x writes it as eight hex digits, e.g.
        // 0xbeef gives "korvex-test-0000beef".
        std::snprintf(name, sizeof name, "korvex-test-%08x", random());
        std::error_code error;
        if (std::filesystem::create_directory(base / name, error)) {
            FPath = base / name;
            // owner_all replaces the permissions made under the umask, leaving only 0700.
            std::filesystem::permissions(FPath, std::filesystem::perms::owner_all);
            return;
        }
        if (error)
            throw std::runtime_error("cannot create a temporary folder: " + error.message());
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored; // a test must not fail in its clean-up
    std::filesystem::remove_all(FPath, ignored);
}

std::string TempDir::File(const std::string& AName) const {
    return PathToUtf8(FPath / PathFromUtf8(AName));
}

std::string ReadFileBytes(const TestPath& APath) {
    std::ifstream in(APath.Path(), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + PathToUtf8(APath.Path()));
    // Binary mode and stream-buffer iterators keep every byte, zero bytes and line ends included.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const TestPath& APath, const std::string& ABytes) {
    std::ofstream out(APath.Path(), std::ios::binary | std::ios::trunc);
    out.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
    // One check after writing covers both a file that could not be opened and a write that failed.
    if (!out)
        throw std::runtime_error("cannot write " + PathToUtf8(APath.Path()));
}

std::filesystem::path TestDataPath(const std::string& AName) {
    return std::filesystem::path(KORVEX_TEST_DATA_DIR) / AName;
}

std::vector<std::string> FolderNames(const std::filesystem::path& AFolder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(AFolder))
        names.push_back(entry.path().filename().string());
    // Sorted because directory_iterator yields names in no set order.
    std::sort(names.begin(), names.end());
    return names;
}
