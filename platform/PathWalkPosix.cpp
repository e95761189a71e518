#include "platform/PathWalkPosix.h"

#include "platform/Errors.h"
#include "platform/Format.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// As the kernel: more links than this in one path is taken for a loop.
constexpr int kMaxLinks = 40;

// Appends the components of APath to the front of APending, in order; a trailing separator
// becomes a final "." so that the path names a folder.
void PushComponents(std::deque<std::string>& APending, std::string_view APath) {
    std::deque<std::string> components;
    size_t start = 0;
    while (start <= APath.size()) {
        const size_t end = std::min(APath.find('/', start), APath.size());
        const std::string_view part = APath.substr(start, end - start);
        if (!part.empty() && part != ".")
            components.emplace_back(part);
        start = end + 1;
    }
    if (APath.ends_with('/') || APath.ends_with("/.") || APath == ".")
        components.emplace_back(".");
    APending.insert(APending.begin(), components.begin(), components.end());
}

// A folder opened for reading where its permissions allow (the flush of a folder and the
// listing of its names need that), else only as a place to start from.
TUniqueFd OpenFolderAt(int AFolder, const char* AName) {
    int fd = -1;
    do
        fd = ::openat(AFolder, AName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(AFolder, AName, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return TUniqueFd(fd);
}

// Whether users other than AUser may put entries into the folder AInfo describes: its group
// or everyone may write it, or its owner is someone else than AUser and root (an owner can
// always give itself write permission). Also for a folder of AUser's own: that it lets others
// write was a choice to share it, not to trust what they put there.
bool OthersMayWrite(const struct stat& AInfo, uid_t AUser) {
    if ((AInfo.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return true;
    return AInfo.st_uid != AUser && AInfo.st_uid != 0;
}

std::string ParentForMessage(const std::string& AFolder) {
    const size_t slash = AFolder.find_last_of('/');
    if (slash == std::string::npos)
        return JoinForMessage(AFolder, "..");
    return slash == 0 ? std::string("/") : AFolder.substr(0, slash);
}

} // namespace

std::string JoinForMessage(const std::string& AFolder, std::string_view AName) {
    std::string joined = AFolder;
    if (!joined.empty() && !joined.ends_with('/'))
        joined += '/';
    joined.append(AName);
    return joined;
}

TWalkResult WalkToEntry(const std::string& APath, TMissingFolders AMissing) {
    TWalkResult result;
    if (APath.empty()) {
        result.Error = ENOENT;
        return result;
    }
    const uid_t user = ::geteuid();
    std::deque<std::string> pending;
    PushComponents(pending, APath);
    TUniqueFd folder = OpenFolderAt(AT_FDCWD, APath.front() == '/' ? "/" : ".");
    std::string folderPath = APath.front() == '/' ? "/" : "";
    int links = 0;
    bool throughLink = false;

    while (folder.IsOpen()) {
        if (pending.empty())
            pending.emplace_back("."); // the path "/", or a link to "/"
        const std::string name = std::move(pending.front());
        pending.pop_front();
        const bool last = pending.empty();
        if (name == ".") {
            if (!last)
                continue; // from a link's target that ends with a separator
            result.Entry = {std::move(folder), name, folderPath, throughLink};
            return result;
        }
        if (name == "..") {
            TUniqueFd parent = OpenFolderAt(folder.Get(), "..");
            if (!parent.IsOpen())
                break;
            folder = std::move(parent);
            folderPath = ParentForMessage(folderPath);
            if (last)
                pending.emplace_back(".");
            continue;
        }

        // The entry as it is, without following it: a link is read through this descriptor, so
        // the owner checked is the owner of the very link whose target is followed.
        TUniqueFd entry(::openat(folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.IsOpen() && errno == ENOENT && !last && AMissing == TMissingFolders::Create) {
            if (::mkdirat(folder.Get(), name.c_str(), 0777) != 0 && errno != EEXIST)
                break;
            entry =
                TUniqueFd(::openat(folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!entry.IsOpen()) {
            if (errno == ENOENT && last) {
                result.Entry = {std::move(folder), name, folderPath, throughLink}; // none yet
                return result;
            }
            break;
        }
        struct stat info {};
        if (::fstat(entry.Get(), &info) != 0)
            break;

        if (S_ISLNK(info.st_mode)) {
            const std::string linkPath = JoinForMessage(folderPath, name);
            // A link with more than one name was linked to this name by someone, not made
            // here by its owner: whoever it belongs to says nothing about who put it here.
            const bool hardLinked = info.st_nlink > 1;
            bool trusted = !hardLinked && (info.st_uid == user || info.st_uid == 0);
            if (!trusted && !last) {
                struct stat folderInfo {};
                if (::fstat(folder.Get(), &folderInfo) != 0)
                    break;
                trusted = !OthersMayWrite(folderInfo, user);
            }
            if (!trusted) {
                result.RefusedLink = linkPath;
                result.RefusedHardLink = hardLinked;
                return result;
            }
            if (++links > kMaxLinks) {
                errno = ELOOP;
                break;
            }
            char target[PATH_MAX];
            const ssize_t length = ::readlinkat(entry.Get(), "", target, sizeof target);
            if (length < 0)
                break;
            if (length == 0 || static_cast<size_t>(length) == sizeof target) {
                errno = length == 0 ? ENOENT : ENAMETOOLONG;
                break;
            }
            throughLink = throughLink || last;
            const std::string_view targetPath(target, static_cast<size_t>(length));
            PushComponents(pending, targetPath);
            if (targetPath.front() == '/') {
                folder = OpenFolderAt(AT_FDCWD, "/");
                folderPath.assign(1, '/'); // not = "/": a false -Wrestrict of GCC 12
            }
            continue;
        }
        if (last) {
            result.Entry = {std::move(folder), name, folderPath, throughLink};
            return result;
        }
        if (!S_ISDIR(info.st_mode)) {
            errno = ENOTDIR;
            break;
        }
        // Opened through the descriptor already held, so it is the folder just examined.
        TUniqueFd next = OpenFolderAt(entry.Get(), ".");
        if (!next.IsOpen())
            break;
        folder = std::move(next);
        folderPath = JoinForMessage(folderPath, name);
    }
    result.Error = errno != 0 ? errno : EIO;
    return result;
}

std::string WalkFailureReason(const TWalkResult& AResult) {
    if (!AResult.RefusedLink.empty() && AResult.RefusedHardLink)
        return Format("the symbolic link \"%s\" has more than one name (a hard link was made to "
                      "it), so who put it there is not known and it is not followed; remove the "
                      "link or have it made again by its folder's administrator",
                      {AResult.RefusedLink});
    if (!AResult.RefusedLink.empty())
        return Format("the symbolic link \"%s\" belongs to another user, so it is not followed; "
                      "remove the link or have it made again by its folder's administrator",
                      {AResult.RefusedLink});
    return std::generic_category().message(AResult.Error);
}

int WalkFailureCode(const TWalkResult& AResult) noexcept {
    return AResult.RefusedLink.empty() ? AResult.Error : 0;
}

void RaiseWalkFailure(std::string_view AWhat, const std::string& APath,
                      const TWalkResult& AResult) {
    throw EFileError(Format("Cannot %s \"%s\": %s", {AWhat, APath, WalkFailureReason(AResult)}),
                     WalkFailureCode(AResult));
}

void RaiseFileError(std::string_view AWhat, const std::string& APath, int AErrorCode) {
    throw EFileError(
        Format("Cannot %s \"%s\": %s", {AWhat, APath, std::generic_category().message(AErrorCode)}),
        AErrorCode);
}
