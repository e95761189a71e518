// The version resource our build embeds in each program, read back.

#include "support/TestFiles.h"
#include "platform/Win32Api.h"
#include "util/Utilities.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <filesystem>

namespace {

using TVersion = std::array<int32_t, 4>;

std::pair<bool, TVersion> VersionOf(const std::string& AFileName) {
    TVersion v = {-7, -7, -7, -7}; // the out-values must be set on every path
    const bool found = TUtilities::GetVersionInfo(AFileName, v[0], v[1], v[2], v[3]);
    return {found, v};
}

std::string OwnProgram() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return FromWide(path);
}

// The build embeds 1.02.3.010 in this test program (tests/CMakeLists.txt): the leading zeros must
// not turn a part into an octal number.
TEST(GetVersionInfo, ReadsTheVersionResourceOfOurProgram) {
    EXPECT_EQ(VersionOf(OwnProgram()), std::make_pair(true, TVersion{1, 2, 3, 10}));
}

TEST(GetVersionInfo, IsFalseWithZerosForFilesWithoutAVersion) {
    TempDir dir;
    WriteFileBytes(dir.File("text.txt"), "not an executable\r\n");
    WriteFileBytes(dir.File("empty"), "");
    WriteFileBytes(dir.File("mz-only"), "MZ");
    for (const std::string& file : {dir.File("text.txt"), dir.File("empty"), dir.File("mz-only"),
                                    dir.File("missing"), dir.Path().string(), std::string()})
        EXPECT_EQ(VersionOf(file), std::make_pair(false, TVersion{0, 0, 0, 0})) << file;
}

} // namespace
