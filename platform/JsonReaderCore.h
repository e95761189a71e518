#pragma once

// What the two JSON readers (ParseJson and ReadJsonMembers) share: RapidJSON's SAX reader with
// the checks it lacks, and the tree builder. Only they include this header: it needs RapidJSON.

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/JsonReader.h"
#include "platform/JsonValue.h"
#include "platform/TextEncoding.h"
#include "platform/TextLines.h"

#include <memory>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace JsonReading {

// Iterative: no recursion on nesting. Numbers as strings: the exact text as written.
inline constexpr unsigned kTrustedTextFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
// For text whose encoding nobody has checked: strings must be valid UTF-8.
inline constexpr unsigned kUncheckedTextFlags =
    kTrustedTextFlags | rapidjson::kParseValidateEncodingFlag;

[[noreturn]] inline void RaiseParseError(std::string_view AText, size_t AOffset,
                                         const std::string& AReason) {
    const TextPosition position = TextPositionAt(AText, AOffset);
    throw EJSONParseError(Format("Invalid JSON at line %u, column %u: %s",
                                 {position.Line, position.Column, AReason}),
                          position.Line, position.Column, AReason);
}

// Builds trees from reader events, one after another.
class TreeBuilder {
public:
    bool Building() const noexcept { return !FOpen.empty(); }
    std::unique_ptr<JsonValue> TakeValue() noexcept { return std::move(FRoot); }

    void Null() { Put(std::make_unique<JsonNull>()); }
    void Bool(bool AValue) { Put(std::make_unique<JsonBoolean>(AValue)); }
    // The reader has checked the number's syntax already.
    void Number(std::string_view AText, size_t = 0) {
        Put(std::make_unique<JsonNumber>(JsonNumber::Valid, AText));
    }
    void String(std::string_view AText) { Put(std::make_unique<JsonString>(std::string(AText))); }
    void Key(std::string_view AText) { FMembers.push_back(JsonMember{std::string(AText), nullptr}); }
    // The offset of the bracket is for handlers that need it.
    void StartObject(size_t = 0) { FOpen.push_back({true, FMembers.size()}); }
    void StartArray(size_t = 0) { FOpen.push_back({false, FItems.size()}); }
    // Finished values wait on two scratch stacks (members, elements) until their container
    // closes and then move into it in one piece, so each container's storage is allocated
    // once and at its final size.
    void EndObject() {
        const size_t start = FOpen.back().Start;
        std::vector<JsonMember> members(std::make_move_iterator(FMembers.begin() + start),
                                        std::make_move_iterator(FMembers.end()));
        FMembers.resize(start);
        FOpen.pop_back();
        Put(std::make_unique<JsonObject>(std::move(members)));
    }
    void EndArray() {
        const size_t start = FOpen.back().Start;
        std::vector<std::unique_ptr<JsonValue>> items(
            std::make_move_iterator(FItems.begin() + start), std::make_move_iterator(FItems.end()));
        FItems.resize(start);
        FOpen.pop_back();
        Put(std::make_unique<JsonArray>(std::move(items)));
    }

private:
    struct OpenContainer {
        bool IsObject;
        size_t Start; // first scratch entry that belongs to this container
    };

    void Put(std::unique_ptr<JsonValue> AValue) {
        if (FOpen.empty())
            FRoot = std::move(AValue);
        else if (FOpen.back().IsObject)
            FMembers.back().Value = std::move(AValue); // the reader sends the key first
        else
            FItems.push_back(std::move(AValue));
    }

    std::vector<OpenContainer> FOpen;
    std::vector<JsonMember> FMembers;
    std::vector<std::unique_ptr<JsonValue>> FItems;
    std::unique_ptr<JsonValue> FRoot;
};

// RapidJSON's handler: refuses what the reader lets through (nesting beyond kMaxJsonDepth, an
// escaped lone low surrogate) and passes the events on to ASink, which has the methods of
// TreeBuilder, and is told where each container and number begins.
// The reader takes the text through a StringStream, which stands at a string's or number's first
// character while the handler is told of it (the reader moves a copy and updates it after).
template <typename Sink>
class CheckedEvents : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CheckedEvents<Sink>> {
public:
    CheckedEvents(Sink& ASink, const rapidjson::StringStream& AStream)
        : FSink(ASink), FStream(AStream) {}

    bool Null() {
        FSink.Null();
        return true;
    }
    bool Bool(bool AValue) {
        FSink.Bool(AValue);
        return true;
    }
    bool RawNumber(const char* AText, rapidjson::SizeType ALength, bool) {
        FSink.Number(std::string_view(AText, ALength), FStream.Tell());
        return true;
    }
    bool String(const char* AText, rapidjson::SizeType ALength, bool) {
        if (!IsWholeText(AText, ALength))
            return RefuseString();
        FSink.String(std::string_view(AText, ALength));
        return true;
    }
    bool Key(const char* AText, rapidjson::SizeType ALength, bool) {
        if (!IsWholeText(AText, ALength))
            return RefuseString();
        FSink.Key(std::string_view(AText, ALength));
        return true;
    }
    bool StartObject() {
        if (!Deeper())
            return false;
        FSink.StartObject(FStream.Tell()); // the reader reports a bracket before taking it
        return true;
    }
    bool StartArray() {
        if (!Deeper())
            return false;
        FSink.StartArray(FStream.Tell());
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        --FDepth;
        FSink.EndObject();
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        --FDepth;
        FSink.EndArray();
        return true;
    }

    // Why and where the handler stopped the reader; an empty reason when it did not.
    const std::string& RefusedReason() const noexcept { return FRefusedReason; }
    size_t RefusedOffset() const noexcept { return FRefusedOffset; }

private:
    bool Deeper() {
        if (FDepth == kMaxJsonDepth) {
            FRefusedReason = Format("Nesting deeper than %u levels.", {kMaxJsonDepth});
            FRefusedOffset = FStream.Tell();
            return false;
        }
        ++FDepth;
        return true;
    }

    // The reader lets an escaped low surrogate without its high one (\uDC00) through as the
    // three bytes of a surrogate, which no UTF-8 text may hold. Only such an escape yields the
    // byte ED followed by A0 to BF, so text without ED needs no closer look.
    static bool IsWholeText(const char* AText, size_t ALength) noexcept {
        const std::string_view text(AText, ALength);
        return text.find('\xED') == std::string_view::npos || IsValidUtf8(text);
    }

    // Refuses the string just read, as the reader refuses a high surrogate without its low one,
    // naming the string's first character, behind its opening quotation mark.
    bool RefuseString() {
        FRefusedReason =
            rapidjson::GetParseError_En(rapidjson::kParseErrorStringUnicodeSurrogateInvalid);
        FRefusedOffset = FStream.Tell() + 1;
        return false;
    }

    Sink& FSink;
    const rapidjson::StringStream& FStream;
    size_t FDepth = 0;
    std::string FRefusedReason;
    size_t FRefusedOffset = 0;
};

// Runs the reader over AText through AStream (which reads AText, a std::string's text, up to its
// terminating NUL) and raises EJSONParseError for text that is not one valid JSON value, except
// for a number too large for a double when AAcceptLargeNumbers: then it returns false.
template <unsigned Flags, typename Sink>
bool ParseEvents(std::string_view AText, rapidjson::StringStream& AStream, Sink& ASink,
                 bool AAcceptLargeNumbers) {
    CheckedEvents<Sink> events(ASink, AStream);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<Flags>(AStream, events);
    if (!events.RefusedReason().empty())
        RaiseParseError(AText, events.RefusedOffset(), events.RefusedReason());
    if (result.IsError()) {
        if (AAcceptLargeNumbers && result.Code() == rapidjson::kParseErrorNumberTooBig)
            return false;
        RaiseParseError(AText, result.Offset(), rapidjson::GetParseError_En(result.Code()));
    }
    // The reader takes a NUL character for the end of the text; what follows one is no JSON.
    if (AStream.Tell() != AText.size())
        RaiseParseError(AText, AStream.Tell(),
                        rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular));
    return true;
}

} // namespace JsonReading
