#pragma once

// The two written forms of a JSON value.
//
// Compact: no white space between tokens. Inside strings a quotation mark, backslash, slash,
// backspace, form feed, line feed, carriage return and tab are written as \" \\ \/ \b \f \n \r
// \t; every other character below 32 or above 127 as \u and four upper-case hexadecimal digits
// of its UTF-16 code unit; all other characters unchanged.
//
// Indented (the layout of the configuration file): every member or element on a line of its
// own, indented by four spaces per level, "key": value with one space after the colon, a comma
// directly after every member or element but the last, an empty container as its opening
// bracket, a line break, the indentation and its closing bracket. Lines end in CR LF; there is
// no line break after the last bracket. Strings use the same eight two-character escapes and
// keep every other character as it is, except the other control characters below 32, which
// JSON does not allow raw and which are written as \u00XX so that the file reads back.
//
// Both forms write text that is not valid UTF-8 with U+FFFD in place of each invalid byte, so
// their output is always valid UTF-8. Numbers are written as their text. Neither writer
// recurses, so a tree of any depth can be written.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class JsonValue;

std::string JsonCompactText(const JsonValue& AValue);
std::string JsonIndentedText(const JsonValue& AValue);

// Counts the bytes a writer would append, for a caller that makes room for a text first.
struct JsonTextSize {
    size_t Bytes = 0;
    void append(const char*, size_t ACount) noexcept { Bytes += ACount; }
    void append(std::string_view AText) noexcept { Bytes += AText.size(); }
    void append(size_t ACount, char) noexcept { Bytes += ACount; }
    JsonTextSize& operator+=(char) noexcept {
        ++Bytes;
        return *this;
    }
};

// Writes the indented form piece by piece, for a text too large to be held as one tree: the
// same bytes as JsonIndentedText of the tree the calls describe. Name() comes before each
// member's value; Value() writes a whole value as a member or element; End() closes the
// innermost container. Out is std::string (the text is appended) or JsonTextSize.
template <typename Out> class JsonIndentedWriter {
public:
    explicit JsonIndentedWriter(Out& AOut) noexcept : FOut(AOut) {}

    void BeginObject();
    void BeginArray();
    void Name(std::string_view AName);
    void Value(const JsonValue& AValue);
    void End();

private:
    struct Open {
        bool IsObject;
        size_t Children;
    };
    void Begin(bool AIsObject);
    void BeforeChild();

    Out& FOut;
    std::vector<Open> FOpen;
    bool FNamed = false;
};

// A string as a compact JSON string, in quotation marks.
std::string JsonQuotedString(std::string_view AText);
