#pragma once

// Finding a file by its path on Windows (see FileIOWindows.cpp for the rules), and the folder
// of a write, held so that it stays where it is. Windows builds only.

#include "platform/FileDescriptorWindows.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// No such file, nor a folder on the way.
bool IsNoSuchPathError(DWORD AError);

// What stands at a name, found as the rules say.
enum class TEntryKind { Missing, Folder, File };

struct TOpenedEntry {
    TEntryKind Kind = TEntryKind::Missing;
    TFileHandle File; // for a file: open with the access asked
    TEntryInfo Info;
};

// Opens the file at APath for AAccess, following a reparse point there only when its owner is
// trusted and it has one name. Raises for what cannot be examined; a missing folder on the way
// means no file.
TOpenedEntry OpenFile(const std::string& APath, DWORD AAccess, std::string_view AWhat);

std::optional<DWORD> AttributesOf(const std::string& APath);

// The end of a path's root ("C:\", "\\server\share\", "\"), where a folder walk starts.
size_t RootLength(const std::string& APath);

// The folder of a write, held without FILE_SHARE_DELETE so that it stays where it is, and its
// final path, with a delimiter at its end.
struct TWriteFolder {
    TFileHandle Handle;
    std::wstring Path;
};
TWriteFolder OpenWriteFolder(const std::wstring& AFolder, const std::string& APath);

// Splits a path into its folder (with its delimiter) and its last name.
std::pair<std::wstring, std::wstring> SplitPath(const std::wstring& APath);

// Where a write of APath goes: APath itself, or the target of a trusted link at its name. A
// link to nothing is replaced by the file itself.
std::wstring WriteTarget(const std::string& APath);
