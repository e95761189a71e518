#include "config/LoadErrorMessage.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadErrorMessageTest, SaysWhereThenTheModelsText) {
    struct TCase {
        TConfigPlace Place;
        const char* Message;
        const char* Expected;
    };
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

} // namespace
