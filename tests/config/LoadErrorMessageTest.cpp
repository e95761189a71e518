/*
 * Tests how a load failure becomes text. LoadErrorMessage puts the file and the place in the
 * configuration before the model's message, and LoadErrorReason strips the file back off for the
 * window's short line.
 */
#include "config/LoadErrorMessage.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

TEST(LoadErrorMessageTest, SaysWhereThenTheModelsText) {
    struct TCase {
        TConfigPlace Place;
        const char* Message;
        const char* Expected;
    };
    // The place's path and line appear only when set. A line of 0 drops the line part, an empty
    // path drops the place, and a message that already names the file comes back unchanged.
    const TCase cases[] = {
        {{"sinks[2]", 12},
         "No Sink Type",
         "Config File /etc/c.json: sinks[2] (line 12): No Sink Type"},
        {{"listeners", 0},
         "Invalid class typecast",
         "Config File /etc/c.json: listeners: Invalid class typecast"},
        {{"", 0}, "Invalid class typecast", "Config File /etc/c.json: Invalid class typecast"},
        {{"", 0},
         "Config File /etc/c.json: invalid JSON at line 1, column 2: x",
         "Config File /etc/c.json: invalid JSON at line 1, column 2: x"},
        {{"", 0},
         "Cannot read /etc/c.json: Permission denied",
         "Cannot read /etc/c.json: Permission denied"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LoadErrorMessage("/etc/c.json", c.Place, c.Message), c.Expected);
}

// The window's short line says why without the path, which its tooltip names.
TEST(LoadErrorMessageTest, ReasonLeavesOutTheFile) {
    // Only a prefix naming exactly this file, quoted or not and followed by a colon and a space,
    // is removed, and only when text follows it. Otherwise the whole message is the reason.
    const std::pair<const char*, const char*> cases[] = {
        {"Config File /etc/c.json: invalid JSON at line 1, column 2: Missing a comma",
         "invalid JSON at line 1, column 2: Missing a comma"},
        {"Config File /etc/c.json: sinks[2] (line 12): No Sink Type",
         "sinks[2] (line 12): No Sink Type"},
        {"Cannot read file \"/etc/c.json\": not a regular file", "not a regular file"},
        {"Cannot access /etc/c.json: Permission denied", "Permission denied"},
        // Another path, or a path that only begins with the file's: the whole message.
        {"Cannot access /etc/c.json.bak: Permission denied",
         "Cannot access /etc/c.json.bak: Permission denied"},
        {"Cannot access /etc: Permission denied", "Cannot access /etc: Permission denied"},
        {"Stream read error", "Stream read error"},
        {"Config File /etc/c.json: ", "Config File /etc/c.json: "},
    };
    for (const auto& [message, reason] : cases)
        EXPECT_EQ(LoadErrorReason("/etc/c.json", message), reason) << message;
}

} // namespace
