// File sizes and times from the Windows API: two-second steps of the FAT packing, milliseconds of
// the directory search.

#include "support/TestFiles.h"
#include "util/Utilities.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

namespace {

// Each test gets a fresh TempDir, so names such as timed.txt and large never meet a leftover file.
class FileTimes : public testing::Test {
protected:
    // A file whose times are set to known UTC values.
    std::string FileWithTimes(const SYSTEMTIME& ACreated, const SYSTEMTIME& AWritten) {
        const std::string path = FDir.File("timed.txt");
        WriteFileBytes(path, "12345");
        const HANDLE file = ::CreateFileW(std::filesystem::path(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                          0, nullptr, OPEN_EXISTING, 0, nullptr);
        // EXPECT and not ASSERT, since gtest's ASSERT macros only work in functions returning
        // void, and this one returns the path.
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        FILETIME created{};
        FILETIME written{};
        // The SYSTEMTIME is taken as UTC without conversion; SetFileTime then sets the creation
        // and last write times and leaves the last access time alone.
        EXPECT_TRUE(::SystemTimeToFileTime(&ACreated, &created));
        EXPECT_TRUE(::SystemTimeToFileTime(&AWritten, &written));
        EXPECT_TRUE(::SetFileTime(file, &created, nullptr, &written));
        ::CloseHandle(file);
        return path;
    }

    TempDir FDir;
};

// Wine keeps no creation time of its own and reports the last write time in its place.
bool RunsUnderWine() {
    // An ntdll that exports wine_get_version is taken to be Wine's.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The local time, by the offset from UTC in force now, of a UTC time.
SYSTEMTIME LocalNow(const SYSTEMTIME& AUtc) {
    FILETIME utc{};
    FILETIME local{};
    SYSTEMTIME result{};
    ::SystemTimeToFileTime(&AUtc, &utc);
    ::FileTimeToLocalFileTime(&utc, &local);
    ::FileTimeToSystemTime(&local, &result);
    return result;
}

// Date, hour and minute come from ATime; the second and milliseconds are passed in so a test can
// round them.
TDateTime Encoded(const SYSTEMTIME& ATime, int ASecond, int AMilliseconds) {
    return EncodeDateTime(ATime.wYear, ATime.wMonth, ATime.wDay, ATime.wHour, ATime.wMinute,
                          ASecond, AMilliseconds);
}

TEST_F(FileTimes, CreationAndWriteTimesComeInTwoSecondSteps) {
    // Fields in SYSTEMTIME order (year, month, day of week, day, hour, minute, second,
    // milliseconds): 2020-01-02 03:04:05.250 UTC; the day of week is ignored.
    const SYSTEMTIME created = {2020, 1, 0, 2, 3, 4, 5, 250};
    const SYSTEMTIME written = {2021, 6, 0, 15, 10, 20, 31, 789};
    const std::string path = FileWithTimes(created, written);

    const SYSTEMTIME writtenLocal = LocalNow(written);
    EXPECT_EQ(TUtilities::GetFileLastWriteTime(path),
              Encoded(writtenLocal, writtenLocal.wSecond / 2 * 2, 0));
    const SYSTEMTIME createdLocal = LocalNow(created);
    const TDateTime creation = TUtilities::GetFileCreationTime(path);
    if (RunsUnderWine() && creation == TUtilities::GetFileLastWriteTime(path))
        SUCCEED() << "Wine reports the write time as the creation time";
    else
        EXPECT_EQ(creation, Encoded(createdLocal, createdLocal.wSecond / 2 * 2, 0));
}

TEST_F(FileTimes, TheModificationDateKeepsItsMilliseconds) {
    const SYSTEMTIME written = {2021, 6, 0, 15, 10, 20, 31, 789};
    const std::string path = FileWithTimes(written, written);
    SYSTEMTIME local{};
    // This conversion uses the zone's rules for that date, unlike LocalNow.
    ASSERT_TRUE(::SystemTimeToTzSpecificLocalTime(nullptr, &written, &local));
    // Here second 31 and the 789 ms both come back unrounded.
    EXPECT_EQ(TUtilities::GetFileModDate(path), Encoded(local, local.wSecond, 789));
    // Found by a wildcard as well; no match is not available.
    EXPECT_EQ(TUtilities::GetFileModDate(FDir.File("tim?d.*")), Encoded(local, local.wSecond, 789));
    EXPECT_EQ(TUtilities::GetFileModDate(FDir.File("none*")), -1.0);
}

TEST_F(FileTimes, MissingFilesHaveNoTimesAndNoSize) {
    EXPECT_EQ(TUtilities::GetFileCreationTime(FDir.File("missing")), -1.0);
    EXPECT_EQ(TUtilities::GetFileLastWriteTime(FDir.File("missing")), -1.0);
    EXPECT_EQ(TUtilities::GetFileSize(FDir.File("missing")), -1);
}

TEST_F(FileTimes, SizesAreSixtyFourBit) {
    WriteFileBytes(FDir.Path() / "empty", "");
    EXPECT_EQ(TUtilities::GetFileSize(FDir.File("empty")), 0);
    EXPECT_EQ(TUtilities::GetFileSize(FDir.Path().string()), 0);
    const std::string large = FDir.File("large");
    const HANDLE file = ::CreateFileW(std::filesystem::path(large).c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    // 5 * 2^30 + 3 = 5368709123 bytes; cut to 32 bits it would read 1073741827, so only a 64-bit
    // size passes.
    size.QuadPart = (int64_t{5} << 30) + 3;
    // Moving the pointer past the end and setting the end there grows the file without writing any
    // data.
    const bool grown = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    if (!grown)
        GTEST_SKIP() << "the file system does not hold a 5 GiB file here";
    EXPECT_EQ(TUtilities::GetFileSize(large), size.QuadPart);
}

} // namespace
