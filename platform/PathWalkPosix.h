#pragma once

// Finding the folder of a file by its path, one step at a time relative to an open descriptor
// of the folder reached so far, following symbolic links only on the terms described in
// FileIO.h. What the caller then does with the file it does relative to that folder, so nothing
// done to the path by others in between changes which file it is.

#include "platform/FileDescriptorPosix.h"

#include <string>
#include <string_view>

enum class TMissingFolders {
    Fail,   // a missing folder on the way is an error (ENOENT)
    Create, // a missing folder on the way is created (mode 0777 before the umask)
};

// Where a walk ended: the folder that holds the entry, and the entry's name in it. The name is
// never a link to follow: a link of the user or of root there has been followed, and the walk
// goes on at its target. The entry may not exist.
struct TFolderEntry {
    TUniqueFd Folder; // open for reading where permitted, else only for use as a starting point
    std::string Name; // "." when the path ends with a separator
    // The folder's path for messages, as the walk reached it ("" for the working folder).
    std::string FolderPath;
    // Whether the path's own last name was a link that was followed: then the entry lies
    // beside the link's target, not beside the path the caller gave.
    bool ThroughLink = false;
};

struct TWalkResult {
    int Error = 0;           // the error code of the step that failed (ENOENT, ENOTDIR, ...)
    std::string RefusedLink; // set when the walk stopped at a link it does not follow
    bool RefusedHardLink = false; // it was refused for having more than one name
    TFolderEntry Entry;      // valid when Error is 0 and RefusedLink empty

    bool Succeeded() const noexcept { return Error == 0 && RefusedLink.empty(); }
};

TWalkResult WalkToEntry(const std::string& APath, TMissingFolders AMissing);

// AName in the folder AFolder, as a path for messages ("" is the working folder).
std::string JoinForMessage(const std::string& AFolder, std::string_view AName);

// Why a walk did not succeed, for a message: the OS reason, or that a link belongs to another
// user.
std::string WalkFailureReason(const TWalkResult& AResult);
// The error code an EFileError for it carries (0 for a refused link: no call of the system
// failed, and it is no lack of permission that joining a group would mend).
int WalkFailureCode(const TWalkResult& AResult) noexcept;
// Raises the EFileError "Cannot <AWhat> "<APath>": <reason>" of a walk that did not succeed.
[[noreturn]] void RaiseWalkFailure(std::string_view AWhat, const std::string& APath,
                                   const TWalkResult& AResult);
// Raises the EFileError "Cannot <AWhat> "<APath>": <OS reason>".
[[noreturn]] void RaiseFileError(std::string_view AWhat, const std::string& APath, int AErrorCode);
