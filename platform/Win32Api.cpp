/*
 * Bridges the program's UTF-8 strings to the Windows API's wide strings through TextEncoding's
 * UTF-16 conversions, and fetches the system's message text for an error code.
 */
#include "platform/Win32Api.h"

#include "platform/Format.h"
#include "platform/TextEncoding.h"

#include <windows.h>

#include <memory>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Windows API's UTF-16 units");

std::wstring ToWide(std::string_view AText) {
    const std::u16string text = Utf8ToUtf16(AText);
    return std::wstring(text.begin(), text.end());
}

std::string FromWide(std::wstring_view AText) {
    return Utf16ToUtf8(std::u16string(AText.begin(), AText.end()));
}

std::string SystemErrorText(unsigned long AErrorCode) {
    struct TLocalFree {
        void operator()(wchar_t* AText) const noexcept { ::LocalFree(AText); }
    };
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function allocates the text itself and stores its
    // address in buffer, hence the cast of &buffer.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, AErrorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // Ownership is taken before the check, so LocalFree runs on both returns.
    const std::unique_ptr<wchar_t, TLocalFree> owned(buffer);
    if (length == 0 || buffer == nullptr)
        return Format("Unknown error %u", {AErrorCode});
    std::wstring_view text(buffer, length);
    // Strips trailing spaces, controls and full stops, so "Access is denied.\r\n" becomes "Access
    // is denied".
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.'))
        text.remove_suffix(1);
    return FromWide(text);
}
