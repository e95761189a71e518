/*
 * Implements the JSON value tree: a grammar check for number text, a shortest-form rendering of
 * numbers, kind-checked casts and text forms of values, and the building, look-up and flat
 * destruction of objects and arrays. Object and array destructors pass themselves to
 * JsonTreeDismantler, which moves nested non-empty containers onto a heap work list so that
 * freeing never descends more than one level per destructor. PlainText renders scalars here, while
 * JsonText sends strings and containers to the writer. Constructors and Add reject null children
 * with EArgumentException.
 */
#include "platform/JsonValue.h"

#include "platform/Errors.h"
#include "platform/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <vector>

namespace {

bool IsDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumberText(std::string_view AText) noexcept {
    size_t i = 0;
    const size_t n = AText.size();
    // Advances the shared index past a run of digits and reports whether it consumed at least one.
    auto digits = [&] {
        const size_t start = i;
        while (i < n && IsDigit(AText[i]))
            ++i;
        return i > start;
    };
    // A zero is taken alone, so "01" stops after the 0 and then fails the final i == n check.
    if (i < n && AText[i] == '-')
        ++i;
    if (i < n && AText[i] == '0')
        ++i;
    else if (!digits())
        return false;
    // A point must be followed by a digit: "1." fails here.
    if (i < n && AText[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    // An exponent needs digits after its optional sign, so "1e" and "1e+" fail.
    if (i < n && (AText[i] == 'e' || AText[i] == 'E')) {
        ++i;
        if (i < n && (AText[i] == '+' || AText[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    // Empty text fails at the integer part; trailing text such as "12x" fails here.
    return i == n;
}

// The shortest decimal form of a number's value. A value beyond the range of a double keeps
// the text it was written with; that text is never a 32-bit integer either.
std::string NumberPlainText(const std::string& AText) {
    // Integers of up to 15 digits are exact in a double and JSON allows no leading zeros, so
    // their text is already the shortest form; this is the common case and needs no conversion.
    const size_t sign = !AText.empty() && AText[0] == '-' ? 1 : 0;
    // The size test keeps a lone "-" out of this shortcut; for example "-42" (sign 1, two digits)
    // is returned unchanged.
    if (AText.size() - sign <= 15 && AText.size() > sign) {
        bool integer = true;
        for (size_t i = sign; i < AText.size() && integer; ++i)
            integer = IsDigit(AText[i]);
        if (integer)
            return AText;
    }
    double value = 0;
    // Parses the whole text as a double; "1e400" is out of range, sets ec, and keeps its own text.
    const auto [end, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), value);
    if (ec != std::errc() || end != AText.data() + AText.size() || !std::isfinite(value))
        return AText;
    char buffer[400]; // a fixed-point double needs at most 309 digits and a sign
    // Whole values are printed in fixed notation so that "5.14e2" gives "514" and "1e20" gives all
    // twenty zeros instead of an exponent; other values use the shortest round-trip form, so
    // "0.10" gives "0.1".
    const bool integral = value == std::trunc(value);
    const auto result =
        integral ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                 : std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        return AText;
    return std::string(buffer, result.ptr);
}

} // namespace

// Frees trees without recursion: a container's destructor moves its non-empty container
// children, and theirs in turn, to a work list before it frees them, so that no destructor
// reaches more than one level down.
class JsonTreeDismantler {
public:
    static void Dismantle(JsonValue& ARoot) noexcept {
        std::vector<std::unique_ptr<JsonValue>> pending; // allocates only when there is work
        TakeChildren(ARoot, pending);
        while (!pending.empty()) {
            // When next leaves scope its own destructor runs Dismantle again, but its container
            // children were already moved out and are null, so that call finds no work.
            const std::unique_ptr<JsonValue> next = std::move(pending.back());
            pending.pop_back();
            TakeChildren(*next, pending);
        }
    }

private:
    static void TakeOne(std::unique_ptr<JsonValue>& AChild,
                        std::vector<std::unique_ptr<JsonValue>>& APending) noexcept {
        const JsonObject* object = AChild ? AChild->AsObject() : nullptr;
        const JsonArray* array = AChild ? AChild->AsArray() : nullptr;
        // Scalars and empty containers stay in place and are freed by their vector's ordinary
        // destruction, which goes no deeper.
        if ((object == nullptr || object->Count() == 0) && (array == nullptr || array->Count() == 0))
            return;
        try {
            APending.push_back(std::move(AChild)); // leaves AChild untouched when it throws
        } catch (const std::bad_alloc&) {
            AChild.reset(); // no memory for the work list: free this branch recursively
        }
    }

    static void TakeChildren(JsonValue& AValue,
                             std::vector<std::unique_ptr<JsonValue>>& APending) noexcept {
        // The casts follow the kind checks, and the friend declarations give access to the child
        // vectors.
        if (AValue.Kind() == JsonKind::Object)
            for (JsonMember& member : static_cast<JsonObject&>(AValue).FMembers)
                TakeOne(member.Value, APending);
        else if (AValue.Kind() == JsonKind::Array)
            for (std::unique_ptr<JsonValue>& item : static_cast<JsonArray&>(AValue).FItems)
                TakeOne(item, APending);
    }
};

const JsonObject* JsonValue::AsObject() const noexcept {
    return FKind == JsonKind::Object ? static_cast<const JsonObject*>(this) : nullptr;
}

const JsonArray* JsonValue::AsArray() const noexcept {
    return FKind == JsonKind::Array ? static_cast<const JsonArray*>(this) : nullptr;
}

// Objects and arrays fall through to the empty result at the end.
std::string JsonValue::PlainText() const {
    switch (FKind) {
    case JsonKind::Null:
        return "null";
    case JsonKind::Boolean:
        return static_cast<const JsonBoolean*>(this)->Value() ? "true" : "false";
    case JsonKind::Number:
        return NumberPlainText(static_cast<const JsonNumber*>(this)->Text());
    case JsonKind::String:
        return static_cast<const JsonString*>(this)->Value();
    case JsonKind::Object:
    case JsonKind::Array:
        break;
    }
    return {};
}

// A number keeps its written text here, so "5.14e2" stays as written, whereas PlainText gives
// "514".
std::string JsonValue::JsonText() const {
    switch (FKind) {
    case JsonKind::Number:
        return static_cast<const JsonNumber*>(this)->Text();
    case JsonKind::String:
        return JsonQuotedString(static_cast<const JsonString*>(this)->Value());
    case JsonKind::Null:
    case JsonKind::Boolean:
        return PlainText();
    case JsonKind::Object:
    case JsonKind::Array:
        break;
    }
    // Reached only for objects and arrays, which are written in compact form.
    return JsonCompactText(*this);
}

// The text of std::to_string, such as "-7", already fits the number grammar.
JsonNumber::JsonNumber(int64_t AValue)
    : JsonValue(JsonKind::Number), FText(std::to_string(AValue)) {}

// Stores the text unchecked; the caller vouches for the grammar.
JsonNumber::JsonNumber(ValidText, std::string_view AText)
    : JsonValue(JsonKind::Number), FText(AText) {}

std::unique_ptr<JsonNumber> JsonNumber::FromText(std::string_view ANumberText) {
    if (!IsJsonNumberText(ANumberText))
        throw EConvertError("'" + std::string(ANumberText) + "' is not a valid JSON number");
    return std::make_unique<JsonNumber>(Valid, ANumberText);
}

JsonObject::JsonObject() noexcept : JsonValue(JsonKind::Object) {}

JsonObject::JsonObject(std::vector<JsonMember> AMembers)
    : JsonValue(JsonKind::Object), FMembers(std::move(AMembers)) {
    // Checked after the move, so every member the object keeps has a value.
    for (const JsonMember& member : FMembers)
        if (!member.Value)
            throw EArgumentException("A JSON member needs a value");
}

JsonObject::~JsonObject() {
    JsonTreeDismantler::Dismantle(*this);
}

void JsonObject::Add(std::string AName, std::unique_ptr<JsonValue> AValue) {
    if (!AValue)
        throw EArgumentException("A JSON member needs a value");
    FMembers.push_back(JsonMember{std::move(AName), std::move(AValue)});
}

void JsonObject::AddString(std::string AName, std::string AValue) {
    Add(std::move(AName), std::make_unique<JsonString>(std::move(AValue)));
}

void JsonObject::AddNumber(std::string AName, int64_t AValue) {
    Add(std::move(AName), std::make_unique<JsonNumber>(AValue));
}

void JsonObject::AddBoolean(std::string AName, bool AValue) {
    Add(std::move(AName), std::make_unique<JsonBoolean>(AValue));
}

// A linear scan; with repeated names the earliest added member wins.
const JsonValue* JsonObject::Find(std::string_view AName) const noexcept {
    for (const JsonMember& member : FMembers)
        if (member.Name == AName)
            return member.Value.get();
    return nullptr;
}

JsonArray::JsonArray() noexcept : JsonValue(JsonKind::Array) {}

JsonArray::JsonArray(std::vector<std::unique_ptr<JsonValue>> AItems)
    : JsonValue(JsonKind::Array), FItems(std::move(AItems)) {
    for (const std::unique_ptr<JsonValue>& item : FItems)
        if (!item)
            throw EArgumentException("A JSON array element needs a value");
}

JsonArray::~JsonArray() {
    JsonTreeDismantler::Dismantle(*this);
}

void JsonArray::Add(std::unique_ptr<JsonValue> AValue) {
    if (!AValue)
        throw EArgumentException("A JSON array element needs a value");
    FItems.push_back(std::move(AValue));
}

const JsonValue& JsonArray::Item(size_t AIndex) const {
    // Checks the index before dereferencing, since the vector holds owning pointers.
    if (AIndex >= FItems.size())
        throw EArgumentOutOfRangeException();
    return *FItems[AIndex];
}
