// Links that another user planted on the way to a file: reading and writing never follow them,
// whoever's file they lead to. The cases need a second user, so they run as root (as CI does):
// the links are given to a user ID that no account has.

#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

uid_t UnusedUserId() {
    uid_t uid = 54321;
    while (::getpwuid(uid) != nullptr)
        ++uid;
    return uid;
}

struct stat LinkInfo(const std::string& APath) {
    struct stat info {};
    EXPECT_EQ(::lstat(APath.c_str(), &info), 0) << APath;
    return info;
}

// A root-only file to aim links at, and a folder to plant them in.
class FileLinkRule : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to make links that belong to another user";
        fs::create_directory(Dir.File("protected"));
        WriteFileBytes(Dir.File("protected/secret"), "root only");
        ASSERT_EQ(::chmod(Dir.File("protected/secret").c_str(), 0600), 0);
        fs::create_directory(Dir.File("svc"));
    }

    // A link at APath to ATarget that belongs to AOwner.
    static void Link(const std::string& ATarget, const std::string& APath, uid_t AOwner) {
        fs::create_symlink(ATarget, APath);
        ASSERT_EQ(::lchown(APath.c_str(), AOwner, AOwner), 0);
    }

    void ExpectSecretUntouched() const {
        EXPECT_EQ(ReadFileBytes(Dir.File("protected/secret")), "root only");
        const struct stat info = LinkInfo(Dir.File("protected/secret"));
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_uid, 0u);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir.File("protected")))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"secret"}); // nothing written beside it
    }

    TempDir Dir;
    const uid_t Other = UnusedUserId();
};

TEST_F(FileLinkRule, ALinkOfAnotherUserAtTheFilesNameIsNeitherReadNorWritten) {
    const std::string path = Dir.File("svc/svcConfig.json");
    Link(Dir.File("protected/secret"), path, Other);

    const std::string written = FileErrorOf([&] { WriteFileAtomically(path, "{}"); });
    EXPECT_THAT(written, StartsWith("Cannot write file \"" + path + "\": "));
    EXPECT_THAT(written, HasSubstr("\"" + path + "\" belongs to another user"));
    const std::string read = FileErrorOf([&] { ReadFileContents(path); });
    EXPECT_THAT(read, StartsWith("Cannot read file \"" + path + "\": "));
    EXPECT_THAT(read, HasSubstr("belongs to another user"));
    EXPECT_THAT(FileErrorOf([&] { ReadFileIfExists(path); }), HasSubstr("another user"));
    EXPECT_THAT(FileErrorOf([&] { FileExistsOrRaise(path); }),
                StartsWith("Cannot access " + path + ": "));

    ExpectSecretUntouched();
    EXPECT_TRUE(S_ISLNK(LinkInfo(path).st_mode)); // the link itself stays as it was
    EXPECT_EQ(LinkInfo(path).st_uid, Other);
}

TEST_F(FileLinkRule, ADanglingLinkOfAnotherUserIsRefusedAndCreatesNothing) {
    const std::string path = Dir.File("svc/svcConfig.json");
    Link(Dir.File("protected/new"), path, Other);
    EXPECT_THAT(FileErrorOf([&] { WriteFileAtomically(path, "{}"); }),
                HasSubstr("belongs to another user"));
    EXPECT_FALSE(fs::exists(Dir.File("protected/new")));
    EXPECT_TRUE(S_ISLNK(LinkInfo(path).st_mode));
    ExpectSecretUntouched();
}

// An administrator's link keeps working: it is the saving user's or root's.
TEST_F(FileLinkRule, ALinkOfRootOrOfTheUserIsFollowed) {
    const std::string path = Dir.File("svc/svcConfig.json");
    Link(Dir.File("protected/secret"), path, 0);
    EXPECT_EQ(ReadFileContents(path), "root only");
    WriteFileAtomically(path, "replaced");
    EXPECT_EQ(ReadFileBytes(Dir.File("protected/secret")), "replaced");
    EXPECT_EQ(LinkInfo(Dir.File("protected/secret")).st_mode & 07777, 0600u);
    EXPECT_TRUE(S_ISLNK(LinkInfo(path).st_mode));

    // A dangling one names the file to create.
    const std::string dangling = Dir.File("svc/other.json");
    Link(Dir.File("protected/created"), dangling, 0);
    WriteFileAtomically(dangling, "created");
    EXPECT_EQ(ReadFileBytes(Dir.File("protected/created")), "created");
    EXPECT_TRUE(S_ISLNK(LinkInfo(dangling).st_mode));
}

// A link of root with a second name was hard-linked there by someone (fs.protected_hardlinks=0
// lets any user do it), not made there by root: refused like another user's, at the file's name
// and on the way through a folder others may write.
TEST_F(FileLinkRule, AHardLinkedLinkOfRootIsRefused) {
    fs::create_directory(Dir.File("elsewhere"));
    Link(Dir.File("protected/secret"), Dir.File("elsewhere/rootlink"), 0);
    Link(Dir.File("protected"), Dir.File("elsewhere/rootfolderlink"), 0);
    const std::string path = Dir.File("svc/svcConfig.json");
    ASSERT_EQ(::link(Dir.File("elsewhere/rootlink").c_str(), path.c_str()), 0);
    ASSERT_EQ(::chmod(Dir.File("svc").c_str(), 0775), 0);
    ASSERT_EQ(::link(Dir.File("elsewhere/rootfolderlink").c_str(), Dir.File("svc/to").c_str()), 0);
    ASSERT_EQ(LinkInfo(path).st_nlink, 2u);

    for (const std::string& refused : {path, Dir.File("svc/to/secret")}) {
        const std::string linkName = refused == path ? path : Dir.File("svc/to");
        const std::string written = FileErrorOf([&] { WriteFileAtomically(refused, "{}"); });
        EXPECT_THAT(written, StartsWith("Cannot write file \"" + refused + "\": "));
        EXPECT_THAT(written, HasSubstr("\"" + linkName + "\" has more than one name"));
        TReplaceOptions withBackup;
        withBackup.KeepBackup = true;
        EXPECT_THAT(FileErrorOf([&] { WriteFileAtomically(refused, "{}", withBackup); }),
                    HasSubstr("more than one name"));
        EXPECT_THAT(FileErrorOf([&] { ReadFileContents(refused); }),
                    HasSubstr("more than one name"));
        EXPECT_THAT(FileErrorOf([&] { ReadFileIfExists(refused); }),
                    HasSubstr("more than one name"));
    }
    ExpectSecretUntouched();
    EXPECT_TRUE(S_ISLNK(LinkInfo(path).st_mode));
    EXPECT_FALSE(fs::exists(Dir.File("protected/secret.bak")));
}

// A link in a folder on the way: refused where others may write the folder (even one of the
// user's own that others may write), followed where only root or the user may.
struct FolderCase {
    const char* Name;
    uid_t FolderOwner; // 0, or Other when ~0
    mode_t FolderMode;
    bool LinkOfOther;
    bool Followed;
};

class FolderOnTheWay : public FileLinkRule, public testing::WithParamInterface<FolderCase> {};

TEST_P(FolderOnTheWay, LinkInItIsFollowedOnlyWhereOthersCannotHavePlantedIt) {
    const FolderCase& c = GetParam();
    const std::string folder = Dir.File("way");
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), c.FolderOwner == 0 ? 0 : Other, 0), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.FolderMode), 0);
    Link(Dir.File("protected"), folder + "/to", c.LinkOfOther ? Other : 0);
    const std::string path = folder + "/to/secret";

    if (c.Followed) {
        EXPECT_EQ(ReadFileContents(path), "root only");
        WriteFileAtomically(path, "through the folder");
        EXPECT_EQ(ReadFileBytes(Dir.File("protected/secret")), "through the folder");
    } else {
        const std::string error = FileErrorOf([&] { WriteFileAtomically(path, "x"); });
        EXPECT_THAT(error, StartsWith("Cannot write file \"" + path + "\": "));
        EXPECT_THAT(error, HasSubstr("\"" + folder + "/to\" belongs to another user"));
        EXPECT_THAT(FileErrorOf([&] { ReadFileContents(path); }), HasSubstr("another user"));
        EXPECT_THAT(FileErrorOf([&] { ForceDirectories(folder + "/to/below"); }),
                    StartsWith("Cannot create folder \"" + folder + "/to/below\": "));
        EXPECT_FALSE(fs::exists(Dir.File("protected/below")));
        ExpectSecretUntouched();
    }
}

constexpr uid_t kOther = ~uid_t{0};

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderOnTheWay,
    testing::Values(FolderCase{"RootsPrivateFolder", 0, 0755, true, true},
                    FolderCase{"GroupWritableFolder", 0, 0775, true, false},
                    FolderCase{"WritableForAll", 0, 0757, true, false},
                    FolderCase{"StickyFolderForAll", 0, 01777, true, false},
                    FolderCase{"SharedFolderRootsLink", 0, 01777, false, true},
                    FolderCase{"AnotherUsersFolder", kOther, 0755, true, false},
                    FolderCase{"AnotherUsersFolderRootsLink", kOther, 0755, false, true}),
    [](const testing::TestParamInfo<FolderCase>& AInfo) { return AInfo.param.Name; });

} // namespace
