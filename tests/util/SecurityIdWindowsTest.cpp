// Security identifiers of the Windows API: the system's SIDs and the current user's.

#include "platform/Errors.h"
#include "util/SecurityIdWindows.h"
#include "util/Utilities.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <vector>

namespace {

// Builds the system's own binary SID for the well-known type in a buffer of the largest SID size
// and passes it to SidText. A failed call returns a marker string, so the EXPECT_EQ shows which
// step failed instead of comparing garbage.
std::string WellKnownSidText(WELL_KNOWN_SID_TYPE AType) {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!::CreateWellKnownSid(AType, nullptr, sid.data(), &size))
        return "CreateWellKnownSid failed";
    return SidText(sid.data());
}

// The SID of the process's own token, written by the system itself.
std::string TokenUserSid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return "OpenProcessToken failed";
    // GetTokenInformation writes a TOKEN_USER whose Sid points into this same buffer, so the
    // buffer must stay alive until the conversion below is done.
    std::vector<BYTE> buffer(1024);
    DWORD size = 0;
    const BOOL read = ::GetTokenInformation(token, TokenUser, buffer.data(),
                                            static_cast<DWORD>(buffer.size()), &size);
    ::CloseHandle(token);
    if (!read)
        return "GetTokenInformation failed";
    char* text = nullptr;
    if (!::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return "ConvertSidToStringSid failed";
    std::string result(text);
    ::LocalFree(text);
    return result;
}

// Each expected string is the system's standard text for that identifier, so SidText must agree
// with the platform's own form.
TEST(SidText, WritesTheSystemsWellKnownSids) {
    EXPECT_EQ(WellKnownSidText(WinLocalSystemSid), "S-1-5-18");
    EXPECT_EQ(WellKnownSidText(WinBuiltinAdministratorsSid), "S-1-5-32-544");
    EXPECT_EQ(WellKnownSidText(WinWorldSid), "S-1-1-0");
}

TEST(SidText, RefusesAnInvalidSid) {
    // These are LocalSystem's bytes (S-1-5-18) with revision 2 instead of 1, so only the revision
    // makes the SID invalid.
    BYTE invalid[12] = {2, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
    EXPECT_THROW(SidText(invalid), Exception);
}

// Both outputs start as "unchanged" so the test shows GetSID overwrites them. The SID is compared
// with ConvertSidToStringSidA's text for the token's user, which is an independent path to the
// same answer.
TEST(GetSID, IsTheSidOfTheProcesssUserWithItsNameAndDomain) {
    std::string userName = "unchanged";
    std::string domainName = "unchanged";
    const std::string sid = TUtilities::GetSID(userName, domainName);
    EXPECT_EQ(sid, TokenUserSid());
    EXPECT_EQ(userName, TUtilities::GetLoggedInUserName());
    EXPECT_EQ(domainName, TUtilities::GetLoggedInDomain());
    EXPECT_FALSE(domainName.empty());
}

} // namespace
