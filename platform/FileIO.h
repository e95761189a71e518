#pragma once

// Whole-file reading and writing. Failures raise EFileError, whose message names the path and
// the operating system's reason and whose ErrorCode() is the OS error code.
//
// Reading and writing find the file without being led astray by others: every step of the
// path is taken relative to an open descriptor of the folder reached so far, so that nothing
// another user does to the path meanwhile changes which file is read or written. A symbolic
// link at the file's own name is followed only when it belongs to the user of the program or
// to root (the rule the kernel applies in shared folders); a link in a folder on the way is
// followed on the same terms when the folder is one that others may write to (its group or
// everyone may write it, or its owner is neither the user nor root). Any other link is refused
// with an EFileError that names the path and says that the link belongs to another user. A link
// with more than one name (a hard link to it) is refused whoever owns it: it was linked to its
// name by someone, not made there by its owner.

#include "platform/Errors.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A file larger than this is no configuration file; reading refuses it before reading.
inline constexpr uint64_t MaxReadFileSize = uint64_t{256} << 20;

// One version of a file as it was read or written: which file it is (device and inode), its
// size, its modification time and the SHA-256 of its bytes; or that there was no file. Two
// identities are equal only when all of that is equal, so a file rewritten with the same bytes
// (a new inode or a new time) counts as another version.
struct TFileIdentity {
    bool Exists = false; // false: there was no file, and every other field is 0
    uint64_t Device = 0;
    uint64_t Inode = 0;
    uint64_t Size = 0;
    int64_t ModifiedSeconds = 0;     // since 1970-01-01 00:00 UTC
    int64_t ModifiedNanoseconds = 0; // 0 to 999999999
    std::array<uint8_t, 32> Sha256{};

    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};

// A file's bytes together with the identity of the version they were read from.
struct TFileContents {
    std::string Bytes;
    TFileIdentity Identity;
};

// Whether APath names an existing file, links followed; a folder does not count.
bool FileExists(const std::string& APath);
// Whether APath names an existing folder, links followed.
bool DirectoryExists(const std::string& APath);
// Whether APath names an existing file, found as reading finds it (a folder does not count,
// nor a missing folder on the way). A path that cannot be examined (a folder on the way that
// may not be searched, a loop of links, a link of another user) raises EFileError
// "Cannot access <path>: <reason>": taking it for a missing file would pass off an unreadable
// configuration as an empty one.
bool FileExistsOrRaise(const std::string& APath);

// Where WriteFileAtomically with KeepBackup keeps the backup of APath: "<APath>.bak", or, when
// APath's own name is a link that writing follows, "<name>.bak" beside the link's target, named
// by the target's folder. Reading the backup (the editor's previous version, the checker's
// restore) takes its path from here, so that it reads the backup that writing made. A path
// that cannot be examined (a link of another user, a folder on the way that may not be
// searched) raises EFileError naming the path and the reason.
std::string BackupFilePath(const std::string& APath);

// The folder part of a path: everything before its last separator ("" when there is none).
std::string ExtractFileDir(const std::string& APath);

// All bytes of a regular file of at most MaxReadFileSize bytes, read once into a buffer of the
// file's size.
std::string ReadFileContents(const std::string& APath);
// The same, with the identity of what was read; nothing when there is no file: nothing of that
// name, a folder on the way missing, or a folder in the file's place.
std::optional<TFileContents> ReadFileIfExists(const std::string& APath);
// ReadFileIfExists also removes what a killed write of the file left beside it (see
// WriteFileAtomically): temporary files that no live process holds, and it settles a backup.
// The identity of the file APath as it is now (a folder in its place counts as no file). Reads
// the file to hash it.
TFileIdentity IdentifyFile(const std::string& APath);

// Creates the folder APath together with every missing parent folder; an existing folder is
// left alone.
void ForceDirectories(const std::string& APath);

// What WriteFileAtomically does besides replacing the file.
struct TReplaceOptions {
    // The permission bits asked for a file that does not exist yet, before the umask. In a
    // folder shared by its group (set-group-ID and group-writable), the group's read and write
    // bits asked here are given whatever the umask says, so that every member can save after
    // any other; the file takes the folder's group from the system.
    uint32_t NewFileMode = 0666;
    // A replaced file keeps its permission bits and its group, and its owner where the user may
    // give it away (root). Otherwise a replaced file is made as a new one.
    bool KeepAttributes = true;
    // When set, the file must still be this version (or still be missing) just before it is
    // replaced; if it is not, EFileChangedError is raised and nothing is written. The file is
    // examined in the same open folder as the replacement, after the new content is on disk.
    std::optional<TFileIdentity> Expected;
    // Keeps the replaced file as "<name>.bak" beside it, replacing an earlier one: a hard link
    // to the old file where the file system permits one, else a copy written as safely as the
    // file itself, with its permission bits and owner. A backup that cannot be made raises and
    // stops the write with the old file intact. "<name>.bak" changes only after the new file is
    // in place: the backup is made first under a name of its own (".<name>.bak-XXXXXXXX") and
    // renamed to "<name>.bak" after the file's rename. A write killed between the two renames
    // leaves it there, and the next write or read of the file (ReadFileIfExists) puts it right:
    // it becomes "<name>.bak" where the file was replaced and is removed where it was not, so
    // "<name>.bak" is always the version before the file's.
    bool KeepBackup = false;
};

// The file was put in place, but its folder could not be flushed to disk: the rename may not
// last if the system stops now. Written() is the identity of the file that is in place.
class EFolderFlushError : public EFileError {
public:
    EFolderFlushError(const std::string& AMessage, int AErrorCode, const TFileIdentity& AWritten)
        : EFileError(AMessage, AErrorCode), FWritten(AWritten) {}
    const TFileIdentity& Written() const noexcept { return FWritten; }

private:
    TFileIdentity FWritten;
};

// Replaces the file APath (or creates it) with ABytes so that, whatever happens, the file holds
// either all of its old content or all of the new one: the bytes go to a new file in the same
// folder (unnamed until it is complete where the file system allows, else
// ".<name>.tmp-XXXXXXXX"), held by this process while it lives (POSIX: a shared flock; Windows:
// its open handle), which is flushed to disk and then renamed over the old one, and the folder is
// flushed too. A temporary file of the same file that no live process holds was left by a killed
// write: the next write or read removes it at once (a file system that cannot
// flush folders is no error). On any error the new file is removed and the old one is left
// untouched, except that a folder that cannot be flushed raises EFolderFlushError with the new
// file in place. A file that the user may not write, and anything but a regular file, is refused.
// The folder must exist. Returns the identity of the file written.
TFileIdentity WriteFileAtomically(const std::string& APath, std::string_view ABytes,
                                  const TReplaceOptions& AOptions = {});
