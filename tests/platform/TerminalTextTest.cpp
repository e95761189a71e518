#include "platform/TerminalText.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeForTerminal, EscapesWhatCouldBreakALineOrDriveATerminal) {
    struct Case {
        std::string Text;
        std::string Shown;
    };
    for (const Case& c : {
             Case{"plain text, C:\\logs", "plain text, C:\\logs"},
             Case{"a\nb\rc\td", "a\\nb\\rc\\td"},
             Case{std::string("nul\0x", 5), "nul\\x00x"},
             Case{"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
             // C1 controls: U+009B is a one-character CSI, U+0085 a line end.
             Case{"\xC2\x9B" "2J \xC2\x85 \xC2\x80\xC2\x9F", "\\u009b2J \\u0085 \\u0080\\u009f"},
             // Line and paragraph separators and the marks that reorder text.
             Case{"a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\u2028b\\u2029"},
             Case{"\xE2\x80\x8E\xE2\x80\x8F", "\\u200e\\u200f"},
             Case{"\xE2\x80\xAA\xE2\x80\xAE", "\\u202a\\u202e"},
             Case{"\xE2\x81\xA6\xE2\x81\xA9", "\\u2066\\u2069"},
             // Neighbours of those ranges, other scripts and symbols stay.
             Case{"\xC2\xA0\xC3\x9C\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xF0\x9F\x98\x80",
                  "\xC2\xA0\xC3\x9C\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xF0\x9F\x98\x80"},
             // A byte that starts no valid character is escaped alone; valid ones around it stay.
             Case{"\xC3\x9C\xFF\xC3", "\xC3\x9C\\xff\\xc3"},
             Case{"\xC2\x9B\xE9", "\\u009b\\xe9"},
         })
        EXPECT_EQ(EscapeForTerminal(c.Text), c.Shown) << c.Shown;
}

} // namespace
