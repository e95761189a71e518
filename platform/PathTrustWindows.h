#pragma once

// Windows: whether the folders on the way to a machine-wide file, and the file, are in the hands
// of administrators alone. Below C:\ProgramData every user may create folders and owns what she
// creates, so a folder made there before the first save would let her change later what the
// service (running as SYSTEM) reads. This is Windows' counterpart of the link rule on Linux.
//
// The check is made before the file is read or written, and it stays true for as long as the
// program works there: an entry that only administrators own and may change cannot be changed
// by anybody else in the meantime. Windows builds only.

#include <optional>
#include <string>

struct TUntrustedEntry {
    // The folder or file, its owner's account name, and what makes it untrusted, as a clause
    // that fits after the path ("belongs to PC\mallory, who is not an administrator").
    std::string Path;
    std::string Owner;
    std::string Reason;
};

// The first entry from the drive's root down to AFilePath that somebody other than SYSTEM,
// Administrators, TrustedInstaller or the administrator running the program owns or may
// change: for the file and its own folder any right to write; for the folders above it the
// right to delete, rename or replace what is in them, or to change their owner or access list;
// a link (reparse point) whose owner is not trusted. Entries that do not exist yet are not
// judged: a save creates them with CreateProtectedFolder. An entry whose security cannot be read
// is judged by the error, which is returned as the reason.
std::optional<TUntrustedEntry> FindUntrustedEntry(const std::string& AFilePath);
// The same for the folders on the way to the folder AFolder, which is judged as a file's folder.
std::optional<TUntrustedEntry> FindUntrustedFolder(const std::string& AFolder);

// The sentence for a message about AEntry, and what an administrator does about it.
std::string UntrustedEntryText(const TUntrustedEntry& AEntry);
std::string UntrustedEntryAdvice(const TUntrustedEntry& AEntry);

// Creates the folder AFolder with an explicit, protected access list (nothing inherited from
// its parent): SYSTEM and Administrators full control, Users read and execute. Returns 0, or
// the error code of CreateDirectoryW (ERROR_ALREADY_EXISTS when something is there).
unsigned long CreateProtectedFolder(const std::wstring& AFolder);
