#pragma once

// The replacement of a file as a whole (WriteFileAtomically in FileIO.h): its steps and its
// messages, once for every system, over the small set of primitives below that each system
// gives (FileReplacePosix.cpp, FileReplaceWindows.cpp).
//
// Names used beside the file "<name>", in its folder:
//   ".<name>.tmp-XXXXXXXX"  a new file being written. Held by its writer (POSIX: an exclusive
//                           flock; Windows: the writer's open handle, which no one else may open
//                           without sharing) until the write ends; one that no live process
//                           holds is left by a killed write and is removed by the next write or
//                           read of the file.
//   ".<name>.bak-XXXXXXXX"  the next backup: the replaced file (a hard link, or a complete copy),
//                           held as a temporary is. It becomes "<name>.bak" only after the new
//                           file is in place; one that no live process holds is put right by the
//                           next write or read (see PutRightAfterKilledReplace).

#include "platform/FileIO.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t TemporarySuffixLength = 8;

template <typename Char>
std::basic_string<Char> NamePrefix(const std::basic_string<Char>& AName, std::string_view AKind) {
    std::basic_string<Char> prefix(1, Char('.'));
    prefix += AName;
    for (const char c : AKind)
        prefix += Char(c);
    return prefix;
}
// ".<name>.tmp-" and ".<name>.bak-": the names above without their suffix.
template <typename Char>
std::basic_string<Char> TemporaryPrefix(const std::basic_string<Char>& AName) {
    return NamePrefix(AName, ".tmp-");
}
template <typename Char>
std::basic_string<Char> PendingBackupPrefix(const std::basic_string<Char>& AName) {
    return NamePrefix(AName, ".bak-");
}

// A new random suffix of lower-case letters and digits.
std::string RandomTemporarySuffix();

// Whether ACandidate is APrefix followed by a suffix of TemporarySuffixLength characters.
bool HasSuffixAfter(std::string_view ACandidate, std::string_view APrefix);

// The steps after which a write may be cut short (killed), for tests: each is reported to the
// hook, which a test sets to end its process there.
enum class TReplaceStep {
    TemporaryWritten, // the new file is complete under its temporary name
    BackupPrepared,   // the next backup is complete under its own name
    Replaced,         // the new file is at the file's name
    BackupKept,       // the backup is "<name>.bak"
};
using TReplaceStepHook = void (*)(TReplaceStep);
void SetReplaceStepHook(TReplaceStepHook AHook) noexcept;

// What stands at a name, examined without following a link.
enum class TNameKind { Missing, Folder, Other, File };

// An open file of a replacement: the new file, the file it replaces, the copy of a backup. An
// object that was created as a temporary removes its name when it ends unless Keep() was called.
// Every call returns 0 or the system's error code.
class TReplaceHandle {
public:
    virtual ~TReplaceHandle() = default;
    virtual int Write(std::string_view ABytes) = 0;
    // All of it on disk.
    virtual int Flush() = 0;
    // Which file it is, its size and time; the digest is left to the caller.
    virtual int Identify(TFileIdentity& AIdentity) = 0;
    // All of its bytes, from its start; EFBIG beyond MaxReadFileSize.
    virtual int ReadAll(std::string& ABytes) = 0;
    // The SHA-256 of its bytes, read in pieces.
    virtual int Digest(std::array<uint8_t, 32>& ADigest) = 0;
    // The name it has in the folder now ("" for an unnamed new file).
    virtual const std::string& Name() const = 0;
    // The name stays when the object ends.
    virtual void Keep() noexcept = 0;
    // Lets go of the open file before its name is changed, where the system renames no file
    // that is open elsewhere without sharing (Windows); a no-op where the hold outlives renames.
    virtual void Release() noexcept = 0;
};

// Which attributes a new file gets.
struct TNewFileAttributes {
    uint32_t Mode = 0666;        // POSIX: permission bits asked for a file that is new
    TReplaceHandle* From = nullptr; // the file whose attributes it takes on, if any
};

// The folder of the file, open for the whole replacement.
class TReplaceFolder {
public:
    virtual ~TReplaceFolder() = default;
    // What stands at AName; for a file also whether the user may write it. 0 or the error code.
    virtual int Examine(const std::string& AName, TNameKind& AKind, bool& AWritable) = 0;
    // The names in the folder that begin with APrefix (best effort: none when it cannot be read).
    virtual std::vector<std::string> NamesStartingWith(const std::string& APrefix) = 0;
    // The regular file AName, opened and held as its writer holds it, when no live process
    // holds it; nothing when one does, or it is no regular file, or it cannot be opened.
    virtual std::unique_ptr<TReplaceHandle> OpenUnheld(const std::string& AName) = 0;
    // The file at AName, open and held; nothing (and 0) when there is none. EISDIR-like codes
    // and a non-regular file are the system's errors; ANotRegular says the latter.
    virtual std::unique_ptr<TReplaceHandle> OpenCurrent(const std::string& AName, int& AError,
                                                        bool& ANotRegular) = 0;
    // A new file for AName, held from the start, with the attributes asked; a name of the form
    // ".<name>.tmp-XXXXXXXX" at the latest after Name(), see NameTemporary.
    virtual std::unique_ptr<TReplaceHandle> CreateTemporary(const std::string& AName,
                                                            const TNewFileAttributes& AAttributes,
                                                            int& AError) = 0;
    // Gives an unnamed new file its temporary name; a named one keeps its own.
    virtual int NameTemporary(TReplaceHandle& AFile, const std::string& AName) = 0;
    // Gives the open file AFile (at AName) a second name APrefix + suffix; 0 and the name, the
    // error code, or ANoHardLinks when this file system cannot link it at all.
    virtual int LinkUnder(TReplaceHandle& AFile, const std::string& AName,
                          const std::string& APrefix, std::string& ALinked,
                          bool& ANoHardLinks) = 0;
    // Renames AFrom over ATo. AMayReplace false: an existing ATo is EEXIST-like
    // (AExists is set). AKeepAttributes: ATo's attributes pass to the new file where the system
    // does that itself (Windows' ReplaceFileW).
    virtual int RenameOver(const std::string& AFrom, const std::string& ATo, bool AMayReplace,
                           bool AKeepAttributes, bool& AExists) = 0;
    virtual int Remove(const std::string& AName) = 0;
    // Whether the file at AName is still the one AFile is (no other file took its place).
    virtual bool IsAt(TReplaceHandle& AFile, const std::string& AName) = 0;
    // The folder's names on disk. 0, or the error (a system that cannot flush folders is none).
    virtual int Flush() = 0;
    // The reason a system error code gives, for messages.
    virtual std::string Reason(int AError) const = 0;
    // The codes for "Is a directory", "Permission denied" and "File exists" on this system.
    virtual int IsADirectoryCode() const = 0;
    virtual int AccessDeniedCode() const = 0;
};

// Replaces AName in AFolder with ABytes as WriteFileAtomically describes. APath is the file's
// path for messages, ABackupPath the backup's. Returns the identity of the file written.
TFileIdentity ReplaceFileIn(TReplaceFolder& AFolder, const std::string& AName,
                            const std::string& APath, const std::string& ABackupPath,
                            std::string_view ABytes, const TReplaceOptions& AOptions);

// What a killed replacement of AName left: removes its temporaries that no live process holds,
// and settles a next backup that none holds: where the replacement was complete (the file at the
// name is no longer the one it holds) it becomes "<name>.bak", else it is removed. Best effort
// and silent: a reader may lack the right to change the folder, and what is left costs space,
// never a version of the file.
void PutRightAfterKilledReplace(TReplaceFolder& AFolder, const std::string& AName) noexcept;

// Whether the file now at the name is still AExpected. ANow is its identity without its bytes'
// hash (ignored when AExists is false); ADigest hashes its bytes, only called when everything but
// the bytes agrees.
bool IsExpectedVersion(bool AExists, TFileIdentity ANow, const TFileIdentity& AExpected,
                       const std::function<std::array<uint8_t, 32>()>& ADigest);
