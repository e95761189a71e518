// The machine as the Windows API describes it: its names, the reverse look-up's refusals and the
// machine's identifier in the registry.

#include "platform/Errors.h"
#include "platform/Win32Api.h"
#include "util/Utilities.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <string>

namespace {

TEST(HostInfo, NamesOfTheMachineAndUserAreThoseOfTheSystem) {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(::GetComputerNameW(name, &size));
    EXPECT_EQ(TUtilities::GetLocalMachineName(), FromWide(name));
    EXPECT_FALSE(TUtilities::GetLoggedInUserName().empty());
    EXPECT_FALSE(TUtilities::GetFQDN().empty());
}

TEST(HostInfo, AReverseLookUpOfTextThatIsNoAddressIsRefused) {
    EXPECT_THROW(TUtilities::GetFullyQualifiedDomainName("no address"), EArgumentException);
    EXPECT_THROW(TUtilities::GetFullyQualifiedDomainName("1.2.3.4.5"), EArgumentException);
}

// Windows (and Wine, at the prefix's first start) writes one when it is set up.
TEST(MachineGUID, IsTheCryptographyKeysMachineGuid) {
    wchar_t value[64] = {};
    DWORD size = sizeof value;
    ASSERT_EQ(::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography",
                             L"MachineGuid", RRF_RT_REG_SZ, nullptr, value, &size),
              ERROR_SUCCESS);
    const std::string guid = TUtilities::GetMachineGUID();
    EXPECT_EQ(guid, FromWide(value));
    ASSERT_EQ(guid.size(), 36u) << guid;
    for (size_t i = 0; i < guid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(guid[i], '-') << guid;
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(guid[i]))) << guid;
    }
}

} // namespace
