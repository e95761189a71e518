// The save-access forecast finds the file as Save does: a link that Save refuses to follow is
// "cannot save" here too, and one it follows is judged at its target.

#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "support/TestFiles.h"
#include "util/SaveAccess.h"

#include <cerrno>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

constexpr uid_t kOtherUser = 54321;

TEST(SaveAccessPosix, ALinkOfAnotherUserIsRefusedAsSaveRefusesIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    const TempDir dir;
    const std::string target = dir.File("root-only");
    const std::string path = dir.File("svcConfig.json");
    WriteFileBytes(target, "{}");
    fs::create_symlink(target, path);

    // The user's own link is followed, as Save follows it.
    EXPECT_TRUE(CheckSaveAccess(path).Allowed());

    ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0);
    const TSaveAccess access = CheckSaveAccess(path);
    EXPECT_FALSE(access.Allowed());
    EXPECT_EQ(access.Path, path);
    EXPECT_THAT(access.Reason, HasSubstr("belongs to another user"));
    EXPECT_EQ(SaveAccessAdvice(path, access.ErrorCode), "");
    EXPECT_THROW(WriteFileAtomically(path, "x"), EFileError);
    EXPECT_EQ(ReadFileBytes(target), "{}");

    // Dangling, it is refused all the same.
    fs::remove(target);
    EXPECT_FALSE(CheckSaveAccess(path).Allowed());
}

TEST(SaveAccessPosix, MissingFoldersAreJudgedAtTheNearestOneThatExists) {
    const TempDir dir;
    EXPECT_TRUE(CheckSaveAccess(dir.File("svcConfig.json")).Allowed());
    EXPECT_TRUE(CheckSaveAccess(dir.File("a/b/svcConfig.json")).Allowed());
    WriteFileBytes(dir.File("file"), "");
    const TSaveAccess access = CheckSaveAccess(dir.File("file/b/svcConfig.json"));
    EXPECT_FALSE(access.Allowed());
    EXPECT_EQ(access.ErrorCode, ENOTDIR);
}

} // namespace
