// The current user's SID where the account database has none: the Unix user mapped into the SID
// space. The cases with other users run in an isolated child process.

#include "platform/Errors.h"
#include "support/IsolatedProcess.h"
#include "util/Utilities.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

TEST(GetSID, MapsTheEffectiveUserIntoTheUnixUserAuthority) {
    const passwd* entry = getpwuid(geteuid());
    std::string userName = "before";
    std::string domainName = "before";
    if (entry == nullptr) { // a container may run the tests as a user without an account entry
        EXPECT_THROW(TUtilities::GetSID(userName, domainName), EOSError);
        return;
    }
    EXPECT_EQ(TUtilities::GetSID(userName, domainName), "S-1-22-1-" + std::to_string(geteuid()));
    EXPECT_EQ(userName, entry->pw_name);
    EXPECT_EQ(domainName, TUtilities::GetLocalMachineName());
}

constexpr uid_t kTestUid = 4242;

std::string SidOfIsolatedUser(const std::string& APasswd) {
    UseIsolatedNameServices();
    WriteIsolatedFile("/etc/passwd", APasswd);
    SetIsolatedEffectiveUser(kTestUid);
    std::string userName = "unchanged";
    std::string domainName = "unchanged";
    try {
        const std::string sid = TUtilities::GetSID(userName, domainName);
        return sid + " " + userName + " " + domainName;
    } catch (const EOSError& e) {
        return "EOSError " + std::to_string(e.ErrorCode()) + " " + userName + " " + domainName;
    }
}

TEST(GetSID, ReturnsNamesOfAnyLengthWhole) {
    const std::string longName(100, 'u');
    const auto result = RunIsolated([&] {
        SetIsolatedHostName("korvexhost");
        return SidOfIsolatedUser("root:x:0:0:root:/root:/bin/sh\n" + longName +
                                 ":x:4242:4242::/home/u:/bin/sh\n");
    });
    if (!result)
        GTEST_SKIP() << kNoNamespaces;
    EXPECT_EQ(*result, "S-1-22-1-4242 " + longName + " korvexhost");
}

TEST(GetSID, RaisesForAUserWithoutAnAccountEntry) {
    const auto result =
        RunIsolated([] { return SidOfIsolatedUser("root:x:0:0::/root:/bin/sh\n"); });
    if (!result)
        GTEST_SKIP() << kNoNamespaces;
    EXPECT_EQ(*result, "EOSError 2 unchanged unchanged");
}

} // namespace
