#pragma once

// Text from a configuration file as it may stand inside one line written to a terminal or a log.

#include <string>
#include <string_view>

// AText with every character that could start a line of its own or drive a terminal written as
// an escape: the C0 controls (\n, \r and \t by their letters, the rest as \xNN), DEL (\x7f), the
// C1 controls U+0080 to U+009F (\u0080; U+009B alone is a control sequence on many terminals),
// and the line, paragraph and direction marks U+2028, U+2029, U+200E, U+200F, U+202A to U+202E
// and U+2066 to U+2069 (\u202e), which break a line or reorder what a reader sees. A byte that
// starts no valid UTF-8 character is written as \xNN. Everything else stays as it is, names in
// other scripts and the backslash included, so that a Windows path reads as it was typed.
std::string EscapeForTerminal(std::string_view AText);
