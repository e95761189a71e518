#pragma once

// POSIX file descriptors: one owner for each, writing a whole buffer through one, and reading a
// whole regular file through one. Every file operation of the program goes through these.

#include "platform/FileIO.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct stat;

class TUniqueFd {
public:
    TUniqueFd() noexcept = default;
    explicit TUniqueFd(int AFd) noexcept : FFd(AFd) {}
    TUniqueFd(TUniqueFd&& AOther) noexcept : FFd(AOther.FFd) { AOther.FFd = -1; }
    TUniqueFd& operator=(TUniqueFd&& AOther) noexcept;
    TUniqueFd(const TUniqueFd&) = delete;
    TUniqueFd& operator=(const TUniqueFd&) = delete;
    ~TUniqueFd();

    int Get() const noexcept { return FFd; }
    bool IsOpen() const noexcept { return FFd >= 0; }
    // Close now and report whether the close succeeded (a late write error shows here).
    bool Close() noexcept;

private:
    int FFd = -1;
};

// Writes all of ABytes, going on after short writes and interruptions. Returns 0, or the error
// code of the write that failed.
int WriteAll(int AFd, std::string_view ABytes) noexcept;

// Reads the regular file AFd from its current position to its end into AOut. ASize is the size
// that fstat gave: the buffer is made that large once, and a file that grew or shrank since is
// still read whole. Returns 0, the error code of the read that failed, or EFBIG (AOut then
// unspecified) as soon as the file turns out to hold more than AMaxSize bytes.
int ReadAll(int AFd, uint64_t ASize, uint64_t AMaxSize, std::string& AOut);

// The identity of the file that AInfo describes (fstat of an open file) with ABytes as its
// content.
TFileIdentity IdentityOf(const struct stat& AInfo, std::string_view ABytes);

// How reading a file ended.
enum class TReadOutcome {
    Read,        // the whole content is in the result
    Missing,     // no entry of that name
    Refused,     // the entry is no regular file, is a symbolic link, is larger than allowed, is
                 // not readable to us, or reading it failed
    Unavailable, // the system lacks the resources to open it now (descriptors, memory)
};

struct TReadResult {
    TReadOutcome Outcome = TReadOutcome::Missing;
    std::string Content;
};

enum class TLastLink {
    Refuse, // a symbolic link as the last component is refused
    Follow,
};

// Reads the regular file AName inside the folder ADirFd (AT_FDCWD: AName is a path) when it
// holds at most AMaxSize bytes. Opening never blocks (a named pipe is refused, not waited on).
TReadResult ReadSmallFile(int ADirFd, const std::string& AName, std::size_t AMaxSize,
                          TLastLink ALastLink);
