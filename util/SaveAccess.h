#pragma once

// Whether the user running the program may save a file, asked before anything is written, and
// what gives a user who may not the access that a save needs.

#include <string>

// The package that sets up the shared folder of the configuration file and its group.
inline constexpr char CSetUpPackage[] = "korvex-syslog-config";

struct TSaveAccess {
    // 0 when a save may go ahead; else the OS error code of the refusal: errno on Linux (EACCES,
    // EPERM, EROFS), GetLastError on Windows (ERROR_ACCESS_DENIED), as an EFileError carries it.
    int ErrorCode = 0;
    // The file or folder that refuses, and the operating system's reason ("Permission denied").
    std::string Path;
    std::string Reason;

    bool Allowed() const noexcept { return ErrorCode == 0; }
};

// Asks, as the user's effective identity, for what a save of AFilePath needs: write access to
// the file when it exists and to the folder where the new file is made and renamed into place;
// when the file's folders are still missing, to the nearest folder that exists (where Save
// creates them). Only a forecast for the user: the save itself checks again when it writes.
TSaveAccess CheckSaveAccess(const std::string& AFilePath);

// One sentence on what gives the user the access that a save of AFilePath lacked when it failed
// with AErrorCode, from what the machine shows: the group the shared folder belongs to, whether
// the user is in it, whether the running session knows that yet. Empty for an error that no
// access cures.
std::string SaveAccessAdvice(const std::string& AFilePath, int AErrorCode);
