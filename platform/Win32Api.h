#pragma once

// Text at the calls of the Windows API: the program's UTF-8 to the API's UTF-16 and back, and the
// system's text for an error code. Windows builds only.

#include <string>
#include <string_view>

// Invalid UTF-8 sequences and lone surrogates become U+FFFD, as in TextEncoding.h.
std::wstring ToWide(std::string_view AText);
std::string FromWide(std::wstring_view AText);

// The system's message for an error code (FormatMessageW), without its closing line break and
// full stop, so that it fits into a sentence; "Unknown error <code>" for a code without one.
std::string SystemErrorText(unsigned long AErrorCode);
