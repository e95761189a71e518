#include "platform/Errors.h"
#include "platform/JsonReader.h"
#include "platform/TextLines.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    EXPECT_EQ(1 + CountLineEnds(place.Text, 0, std::min(place.Offset, place.Text.size())),
              place.Line);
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

// Counting in pieces gives the count of the whole, also where a piece ends between CR and LF.
TEST(CountLineEnds, PiecesAddUp) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += i % 3 == 0 ? "line\r" : i % 3 == 1 ? "line\r\n" : "line\n";
    ASSERT_EQ(CountLineEnds(text, 0, text.size()), 100u);
    for (size_t cut = 0; cut <= text.size(); ++cut)
        EXPECT_EQ(CountLineEnds(text, 0, cut) + CountLineEnds(text, cut, text.size()), 100u) << cut;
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
