// What the window is told before a save on Windows: the refusals the access-control list and
// the read-only attribute give, in the error codes of a failed save.

#include "support/TestFiles.h"
#include "util/SaveAccess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

TEST(SaveAccessWindows, AWritableFileOrAMissingOneInTheUsersFolderMayBeSaved) {
    const TempDir dir;
    EXPECT_TRUE(CheckSaveAccess(dir.File("svcConfig.json")).Allowed());
    EXPECT_TRUE(CheckSaveAccess(dir.File("a") + "\\b\\svcConfig.json").Allowed());
    WriteFileBytes(dir.Path() / "svcConfig.json", "{}");
    EXPECT_TRUE(CheckSaveAccess(dir.File("svcConfig.json")).Allowed());
}

TEST(SaveAccessWindows, AReadOnlyFileIsRefusedWithTheCodeOfAFailedSaveAndAdvice) {
    const TempDir dir;
    const std::string path = dir.File("svcConfig.json");
    WriteFileBytes(path, "{}");
    ASSERT_TRUE(::SetFileAttributesW(fs::path(path).c_str(), FILE_ATTRIBUTE_READONLY));
    const TSaveAccess access = CheckSaveAccess(path);
    // No administrator saves over the attribute: the advice is to clear it.
    const std::string advice = SaveAccessAdvice(path, access.ErrorCode);
    ::SetFileAttributesW(fs::path(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(access.Allowed());
    EXPECT_EQ(access.ErrorCode, ERROR_ACCESS_DENIED);
    EXPECT_EQ(access.Path, path);
    EXPECT_FALSE(access.Reason.empty());
    EXPECT_THAT(advice, HasSubstr("clear its read-only attribute"));
    EXPECT_THAT(advice, Not(HasSubstr("administrator")));
    // Without the attribute, a refusal is one of access.
    EXPECT_THAT(SaveAccessAdvice(path, ERROR_ACCESS_DENIED), HasSubstr("administrator"));
    EXPECT_THAT(SaveAccessAdvice(path, ERROR_ACCESS_DENIED), Not(HasSubstr("read-only")));
}

TEST(SaveAccessWindows, AdviceOnlyForErrorsThatAccessCures) {
    EXPECT_FALSE(SaveAccessAdvice("C:\\x\\svcConfig.json", ERROR_ACCESS_DENIED).empty());
    EXPECT_FALSE(SaveAccessAdvice("C:\\x\\svcConfig.json", ERROR_WRITE_PROTECT).empty());
    for (const long code : {ERROR_DISK_FULL, ERROR_FILE_NOT_FOUND, ERROR_INVALID_FUNCTION, 13L})
        EXPECT_EQ(SaveAccessAdvice("C:\\x\\svcConfig.json", static_cast<int>(code)), "") << code;
}

} // namespace
