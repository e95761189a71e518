// The current user's security identifier from the account database, and the text of a SID held
// by the system.

#include "util/SecurityIdWindows.h"

#include "platform/Errors.h"
#include "util/AccountWindows.h"
#include "util/Utilities.h"

#include <windows.h>

#include <vector>

std::string SidText(void* ASid) {
    if (ASid == nullptr || !::IsValidSid(ASid))
        throw Exception("Invalid Security ID Exception");
    // The fields, read as the system gives them, in the byte layout that SIDToStr reads.
    const SID_IDENTIFIER_AUTHORITY* authority = ::GetSidIdentifierAuthority(ASid);
    const UCHAR count = *::GetSidSubAuthorityCount(ASid);
    std::vector<uint8_t> bytes = {1, count};
    bytes.insert(bytes.end(), std::begin(authority->Value), std::end(authority->Value));
    for (UCHAR i = 0; i < count; ++i) {
        const DWORD subAuthority = *::GetSidSubAuthority(ASid, i);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(subAuthority >> shift));
    }
    return TUtilities::SIDToStr(bytes);
}

std::string TUtilities::GetSID(std::string& UserName, std::string& DomainName) {
    TAccount account = CurrentAccount();
    std::string text = SidText(account.Sid.data());
    UserName = std::move(account.UserName);
    DomainName = std::move(account.DomainName);
    return text;
}
