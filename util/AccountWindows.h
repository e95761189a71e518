#pragma once

// The current user's account as the account database gives it, shared by the user and
// security-identifier functions.

#include <cstdint>
#include <string>
#include <vector>

struct TAccount {
    std::string UserName;
    std::string DomainName;
    std::vector<uint8_t> Sid; // the binary SID as the system returned it
};

// The user this thread runs as, looked up on this computer (GetUserNameW, GetComputerNameW,
// LookupAccountNameW). Raises EOSError when a look-up fails.
TAccount CurrentAccount();
