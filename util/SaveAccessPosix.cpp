#include "platform/FileIO.h"
#include "platform/Format.h"
#include "platform/PathWalkPosix.h"
#include "util/SaveAccess.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

TSaveAccess Refusal(const std::string& APath, int AErrorCode) {
    return {AErrorCode, APath, std::generic_category().message(AErrorCode)};
}

// 0 when the effective user may create, rename and remove entries in the folder APath.
int FolderWriteError(const std::string& APath) {
    return ::faccessat(AT_FDCWD, APath.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

std::string GroupName(gid_t AGid) {
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    while (::getgrgid_r(AGid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1U << 20))
        buffer.resize(buffer.size() * 2);
    return found != nullptr ? std::string(found->gr_name) : std::to_string(AGid);
}

// Whether the running process has AGid among its groups: what the kernel checks on a write.
bool ProcessHasGroup(gid_t AGid) {
    if (::getegid() == AGid)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int filled = ::getgroups(count, groups.data());
    for (int i = 0; i < filled; ++i)
        if (groups[static_cast<size_t>(i)] == AGid)
            return true;
    return false;
}

// Whether the account database lists the real user in AGid; a user added since logging in
// is listed there but not yet in ProcessHasGroup.
bool AccountHasGroup(gid_t AGid, std::string& AUserName) {
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr)
        return false;
    AUserName = found->pw_name;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<size_t>(i)] == AGid)
            return true;
    return false;
}

} // namespace

TSaveAccess CheckSaveAccess(const std::string& AFilePath) {
    // The file is found as Save finds it, so that a link Save would not follow is refused here
    // too, and one it follows is judged at its target.
    const TWalkResult walk = WalkToEntry(AFilePath, TMissingFolders::Fail);
    if (!walk.RefusedLink.empty())
        return {ELOOP, AFilePath, WalkFailureReason(walk)};
    if (walk.Succeeded()) {
        const TFolderEntry& entry = walk.Entry;
        const std::string folder = entry.ThroughLink ? entry.FolderPath : ExtractFileDir(AFilePath);
        struct stat info {};
        if (::fstatat(entry.Folder.Get(), entry.Name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (::faccessat(entry.Folder.Get(), entry.Name.c_str(), W_OK, AT_EACCESS) != 0)
                return Refusal(AFilePath, errno);
        } else if (errno != ENOENT) {
            return Refusal(AFilePath, errno);
        }
        if (::faccessat(entry.Folder.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
            return Refusal(folder.empty() ? "." : folder, errno);
        return {};
    }
    if (walk.Error != ENOENT && walk.Error != ENOTDIR)
        return Refusal(AFilePath, walk.Error);

    // A folder on the way is missing: Save creates it in the nearest one that exists.
    struct stat info {};
    std::string folder = ExtractFileDir(AFilePath);
    while (!folder.empty()) {
        if (::stat(folder.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return Refusal(folder, ENOTDIR);
            if (const int error = FolderWriteError(folder))
                return Refusal(folder, error);
            return {};
        }
        if (errno != ENOENT)
            return Refusal(folder, errno);
        const std::string parent = ExtractFileDir(folder);
        if (parent == folder)
            break;
        folder = parent;
    }
    return {};
}

std::string SaveAccessAdvice(const std::string& AFilePath, int AErrorCode) {
    if (AErrorCode == EROFS)
        return "The file system it is on is mounted read-only: ask an administrator to make it "
               "writable.";
    // Root passes every permission check; what stops root is no matter of group or set-up.
    if ((AErrorCode != EACCES && AErrorCode != EPERM) || ::geteuid() == 0)
        return {};

    // A folder shared by a group: set-group-ID, group-writable, not root's group.
    struct stat folder {};
    const std::string folderPath = ExtractFileDir(AFilePath);
    const bool shared = ::stat(folderPath.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
                        folder.st_gid != 0 && (folder.st_mode & S_IWGRP) != 0 &&
                        (folder.st_mode & S_ISGID) != 0;
    if (!shared)
        return Format("To save, ask an administrator to install the package %s or to run its "
                      "set-up again (sudo dpkg-reconfigure %s).",
                      {CSetUpPackage, CSetUpPackage});

    const std::string group = GroupName(folder.st_gid);
    std::string user;
    if (ProcessHasGroup(folder.st_gid)) {
        // A file made before the folder was shared (by root, as root:root) keeps its group:
        // write access for that group would not reach the folder's members.
        struct stat file {};
        if (::stat(AFilePath.c_str(), &file) == 0 && file.st_gid != folder.st_gid)
            return Format("To save, ask an administrator to give the file to the group \"%s\" "
                          "with write access (sudo chgrp %s %s && sudo chmod g+w %s).",
                          {group, group, AFilePath, AFilePath});
        return Format("To save, ask an administrator to give the group \"%s\" write access to "
                      "the file (sudo chmod g+w %s).",
                      {group, AFilePath});
    }
    if (AccountHasGroup(folder.st_gid, user))
        return Format("You were added to the group \"%s\" after you logged in: log out and log "
                      "in again, then save.",
                      {group});
    return Format("To save, ask an administrator to add you to the group \"%s\" (sudo adduser %s "
                  "%s), then log out and log in again.",
                  {group, user.empty() ? std::string("<user>") : user, group});
}
