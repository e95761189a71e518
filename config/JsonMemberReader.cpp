#include "config/JsonMemberReader.h"

#include "platform/JsonReaderCore.h"
#include "platform/TextLines.h"

#include <algorithm>
#include <rapidjson/stream.h>

namespace {

using JsonReading::TreeBuilder;
using Take = JsonMemberHandler::Take;

// Numbers that the reader would refuse as too large for a double, replaced in the text by a
// stand-in of the same length; the originals by offset, in the order of the text.
using NumberOriginals = std::vector<std::pair<size_t, std::string>>;

// The line of each of a series of offsets that never decrease, in one pass over the text.
class LineCounter {
public:
    explicit LineCounter(std::string_view AText) noexcept : FText(AText) {}
    size_t LineAt(size_t AOffset) noexcept {
        FLine += CountLineEnds(FText, FOffset, AOffset);
        FOffset = AOffset;
        return FLine;
    }

private:
    std::string_view FText;
    size_t FOffset = 0;
    size_t FLine = 1;
};

// Routes the reader's events: to a tree builder while a taken value is read, nowhere while a
// value is skipped, and to the handler when a taken value is complete.
class MemberRouter {
public:
    MemberRouter(JsonMemberHandler& AHandler, std::string_view AText,
                 const rapidjson::StringStream& AStream, const NumberOriginals& AOriginals)
        : FHandler(AHandler), FLines(AText), FStream(AStream), FOriginals(AOriginals) {}

    void Null() { Scalar([&] { FBuilder.Null(); }); }
    void Bool(bool AValue) { Scalar([&] { FBuilder.Bool(AValue); }); }
    void Number(std::string_view AText, size_t AOffset) {
        Scalar([&] { FBuilder.Number(OriginalNumber(AText, AOffset)); });
    }
    void String(std::string_view AText) { Scalar([&] { FBuilder.String(AText); }); }

    void Key(std::string_view AName) {
        if (FSkipDepth > 0)
            return;
        if (FBuilder.Building())
            FBuilder.Key(AName);
        else // a member of the top-level object
            FTake = FHandler.Member(AName);
    }

    void StartObject(size_t AOffset) { StartContainer(true, AOffset); }
    void StartArray(size_t AOffset) { StartContainer(false, AOffset); }
    void EndObject() { EndContainer(true); }
    void EndArray() { EndContainer(false); }

private:
    enum class Where { BeforeTop, InTop, InElements, AfterTop };

    // How the value that begins now is read.
    enum class Plan { Skip, Build, Top, Elements };

    Plan PlanValue(bool AIsObject, bool AIsArray, size_t ALine) {
        switch (FWhere) {
        case Where::BeforeTop:
            if (AIsObject)
                return Plan::Top;
            FHandler.NotAnObject(ALine);
            FWhere = Where::AfterTop;
            return Plan::Skip;
        case Where::InTop:
            if (FTake == Take::Value)
                return Plan::Build;
            if (FTake == Take::Elements) {
                if (AIsArray)
                    return Plan::Elements;
                FHandler.NotAnArray(ALine);
            }
            return Plan::Skip;
        case Where::InElements:
            return FTakeElements ? Plan::Build : Plan::Skip;
        case Where::AfterTop:
            break;
        }
        return Plan::Skip;
    }

    template <typename Add> void Scalar(Add AAdd) {
        if (FSkipDepth > 0)
            return;
        if (FBuilder.Building()) {
            AAdd();
            return;
        }
        FValueLine = FLines.LineAt(FStream.Tell()); // a scalar is on one line
        if (PlanValue(false, false, FValueLine) == Plan::Build) {
            AAdd();
            Deliver();
        }
    }

    void StartContainer(bool AIsObject, size_t AOffset) {
        if (FSkipDepth > 0) {
            ++FSkipDepth;
            return;
        }
        if (FBuilder.Building()) {
            AIsObject ? FBuilder.StartObject() : FBuilder.StartArray();
            return;
        }
        // Lines are counted only where a value is taken or refused.
        const bool counts = FWhere == Where::BeforeTop ||
                            (FWhere == Where::InTop && FTake != Take::Skip) ||
                            (FWhere == Where::InElements && FTakeElements);
        FValueLine = counts ? FLines.LineAt(AOffset) : 0;
        switch (PlanValue(AIsObject, !AIsObject, FValueLine)) {
        case Plan::Skip:
            FSkipDepth = 1;
            break;
        case Plan::Build:
            AIsObject ? FBuilder.StartObject() : FBuilder.StartArray();
            break;
        case Plan::Top:
            FWhere = Where::InTop;
            break;
        case Plan::Elements:
            FWhere = Where::InElements;
            FTakeElements = true;
            break;
        }
    }

    void EndContainer(bool AIsObject) {
        if (FSkipDepth > 0) {
            --FSkipDepth;
            return;
        }
        if (FBuilder.Building()) {
            AIsObject ? FBuilder.EndObject() : FBuilder.EndArray();
            if (!FBuilder.Building())
                Deliver();
            return;
        }
        // The end of the elements' array or of the top-level object.
        FWhere = FWhere == Where::InElements ? Where::InTop : Where::AfterTop;
    }

    std::string_view OriginalNumber(std::string_view AText, size_t AOffset) const {
        const auto found = std::lower_bound(
            FOriginals.begin(), FOriginals.end(), AOffset,
            [](const auto& AEntry, size_t AAt) { return AEntry.first < AAt; });
        return found != FOriginals.end() && found->first == AOffset ? found->second : AText;
    }

    void Deliver() {
        if (FWhere == Where::InElements)
            FTakeElements = FHandler.Element(FBuilder.TakeValue(), FValueLine);
        else
            FHandler.Value(FBuilder.TakeValue(), FValueLine);
    }

    JsonMemberHandler& FHandler;
    LineCounter FLines;
    const rapidjson::StringStream& FStream;
    const NumberOriginals& FOriginals;
    TreeBuilder FBuilder;
    Where FWhere = Where::BeforeTop;
    Take FTake = Take::Skip;
    bool FTakeElements = false;
    size_t FSkipDepth = 0; // open containers of the value being skipped
    size_t FValueLine = 0;
};

bool IsDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// Characters that may touch a number in a text the reader could take it from.
bool IsNumberNeighbour(char c) noexcept {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == '+' || c == '-' || c == '_';
}

struct NumberShape {
    size_t Length = 0; // 0: no number starts here
    size_t IntegerDigits = 0;
    size_t PositiveExponentDigits = 0; // significant digits of a positive exponent
};

// The longest JSON number at the start of AText:
// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
NumberShape LeadingNumber(std::string_view AText) noexcept {
    NumberShape shape;
    size_t i = 0;
    const size_t n = AText.size();
    if (i < n && AText[i] == '-')
        ++i;
    if (i < n && AText[i] == '0') {
        ++i;
        shape.IntegerDigits = 1;
    } else {
        const size_t start = i;
        while (i < n && IsDigit(AText[i]))
            ++i;
        if (i == start)
            return shape;
        shape.IntegerDigits = i - start;
    }
    if (i + 1 < n && AText[i] == '.' && IsDigit(AText[i + 1])) {
        i += 2;
        while (i < n && IsDigit(AText[i]))
            ++i;
    }
    if (i < n && (AText[i] == 'e' || AText[i] == 'E')) {
        size_t j = i + 1;
        const bool negative = j < n && AText[j] == '-';
        if (j < n && (AText[j] == '+' || AText[j] == '-'))
            ++j;
        if (j < n && IsDigit(AText[j])) {
            while (j < n && AText[j] == '0')
                ++j;
            const size_t significant = j;
            while (j < n && IsDigit(AText[j]))
                ++j;
            if (!negative)
                shape.PositiveExponentDigits = j - significant;
            i = j;
        }
    }
    shape.Length = i;
    return shape;
}

// Replaces each number in AText that might be too large for a double (a hundred or more digits
// before the point, or a positive exponent of a hundred or more) by "0.000...", of the same
// length, and returns the originals. Only whole numbers outside strings are replaced, so valid
// JSON keeps its structure and offsets, and the reader finds the same errors in the same places,
// except for the refusal of the large numbers themselves.
NumberOriginals ReplaceLargeNumbers(std::string& AText) {
    NumberOriginals originals;
    const size_t n = AText.size();
    size_t i = 0;
    while (i < n) {
        const char c = AText[i];
        if (c == '"') { // a string: skip to its end
            for (++i; i < n && AText[i] != '"'; ++i)
                if (AText[i] == '\\')
                    ++i;
            ++i;
            continue;
        }
        if (c != '-' && !IsDigit(c)) {
            ++i;
            continue;
        }
        const NumberShape shape = LeadingNumber(std::string_view(AText).substr(i));
        const size_t end = i + shape.Length;
        // A digit count of 100 stays far below the largest double (about 1.8e308); the reader
        // refuses only beyond it.
        const bool large = shape.IntegerDigits >= 100 || shape.PositiveExponentDigits >= 3;
        const bool alone = (i == 0 || !IsNumberNeighbour(AText[i - 1])) &&
                           (end == n || !IsNumberNeighbour(AText[end]));
        if (shape.Length > 0 && large && alone) {
            originals.emplace_back(i, AText.substr(i, shape.Length));
            AText.replace(i, shape.Length, shape.Length, '0');
            AText[i + 1] = '.'; // every large number has three characters or more
        }
        i = shape.Length > 0 ? end : i + 1;
    }
    return originals;
}

} // namespace

void ReadJsonMembers(std::string& AText, JsonMemberHandler& AHandler) {
    NumberOriginals originals;
    for (bool first = true;; first = false) {
        // A StringStream reads up to the NUL that ends every std::string, which lets the reader
        // use its SIMD paths; a NUL inside the text ends the reading early, which ParseEvents
        // refuses.
        rapidjson::StringStream stream(AText.c_str());
        MemberRouter router(AHandler, AText, stream, originals);
        if (JsonReading::ParseEvents<JsonReading::kTrustedTextFlags>(AText, stream, router, first))
            return;
        originals = ReplaceLargeNumbers(AText);
        AHandler.Restart();
    }
}
