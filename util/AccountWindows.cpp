#include "util/AccountWindows.h"

#include "platform/Win32Api.h"
#include "util/OSErrorWindows.h"

#include <windows.h>

namespace {

// Names of up to 80 characters, as the account functions of the program have always read them;
// a longer name fails its call with ERROR_INSUFFICIENT_BUFFER, which is raised.
constexpr DWORD kNameBuffer = 81;

} // namespace

TAccount CurrentAccount() {
    wchar_t user[kNameBuffer] = {};
    DWORD userSize = kNameBuffer;
    if (!::GetUserNameW(user, &userSize))
        throw LastOSError();
    wchar_t computer[kNameBuffer] = {};
    DWORD computerSize = kNameBuffer;
    if (!::GetComputerNameW(computer, &computerSize))
        throw LastOSError();

    // The first call asks for the sizes only.
    DWORD sidSize = 0;
    DWORD domainSize = 8;
    SID_NAME_USE use{};
    if (::LookupAccountNameW(computer, user, nullptr, &sidSize, nullptr, &domainSize, &use) ||
        ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        throw LastOSError();
    std::vector<uint8_t> sid(sidSize);
    std::wstring domain(domainSize, L'\0');
    if (!::LookupAccountNameW(computer, user, sid.data(), &sidSize, domain.data(), &domainSize,
                              &use))
        throw LastOSError();
    domain.resize(domainSize); // the characters without the terminating zero

    TAccount account;
    account.UserName = FromWide(user);
    account.DomainName = FromWide(domain);
    account.Sid = std::move(sid);
    return account;
}
