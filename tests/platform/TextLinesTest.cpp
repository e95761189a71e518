#include "platform/Errors.h"
#include "platform/JsonReader.h"
#include "platform/TextLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PlaceCase {
    std::string Text;
    size_t Offset;
    size_t Line;
    size_t Column;
};

class TextPositions : public testing::TestWithParam<PlaceCase> {};

TEST_P(TextPositions, CountEveryKindOfLineEnd) {
    const PlaceCase& place = GetParam();
    const TextPosition position = TextPositionAt(place.Text, place.Offset);
    EXPECT_EQ(position.Line, place.Line);
    EXPECT_EQ(position.Column, place.Column);
    TextLineCounter lines(place.Text);
    EXPECT_EQ(lines.LineAt(place.Offset), place.Line);
}

INSTANTIATE_TEST_SUITE_P(
    Text, TextPositions,
    testing::Values(PlaceCase{"", 0, 1, 1}, PlaceCase{"ab", 1, 1, 2},
                    PlaceCase{"a\nb\nc", 4, 3, 1}, PlaceCase{"a\r\nb\r\nc", 6, 3, 1},
                    PlaceCase{"a\rb\rc", 4, 3, 1}, PlaceCase{"a\r\rb", 3, 3, 1},
                    PlaceCase{"a\n\rb\r\n\nc", 7, 5, 1},
                    PlaceCase{"a\r\nb", 2, 1, 3}, // the LF of a pair ends the first line
                    PlaceCase{"a\r", 2, 2, 1}, PlaceCase{"\xC3\xBC\xE2\x82\xAC" "x", 5, 1, 3},
                    PlaceCase{"ab", 9, 1, 3}, // an offset past the end stands at the end
                    // long runs, through the eight-byte steps, with pairs across their edges
                    PlaceCase{std::string(7, ' ') + "\r\n" + std::string(14, ' ') + "\r" +
                                  std::string(7, ' ') + "\r\r\n\n" + std::string(30, 'x'),
                              57, 6, 23}));

TEST(TextLineCounter, OffsetsInOrderAndBack) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += i % 3 == 0 ? "line\r" : i % 3 == 1 ? "line\r\n" : "line\n";
    TextLineCounter lines(text);
    size_t offset = 0;
    for (size_t line = 1; line <= 100; ++line) {
        EXPECT_EQ(lines.LineAt(offset), line);
        offset = text.find("line", offset + 1);
        if (offset == std::string::npos)
            break;
    }
    EXPECT_EQ(lines.LineAt(0), 1u);
    EXPECT_EQ(lines.LineAt(text.size()), 101u);
}

// A file whose lines end in a lone CR names the real line of an error.
TEST(ParseJson, ErrorsInCarriageReturnLinesNameTheirLine) {
    try {
        ParseJson("{\r\"a\": 1,\r\"b\" 2\r}");
        FAIL() << "no error";
    } catch (const EJSONParseError& error) {
        EXPECT_EQ(error.Line(), 3u);
        EXPECT_EQ(error.Column(), 5u);
    }
}

} // namespace
