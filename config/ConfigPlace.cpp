// Where the elements of a loaded file begin and where a failed load stopped, for messages that
// name the place in the file.

#include "config/ConfigPlace.h"

#include "config/JsonFields.h"
#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "platform/JsonWriter.h"

#include <string_view>

namespace {

constexpr std::string_view kListenersKey = "listeners";
constexpr std::string_view kSinksKey = "sinks";

// The lines of the top-level "listeners" and "sinks" members (the first of each name, the one
// the document reads) and of the elements of their arrays.
struct TElementLines {
    size_t ListenersKey = 0;
    size_t SinksKey = 0;
    std::vector<size_t> Listeners;
    std::vector<size_t> Sinks;
};

bool IsJsonSpace(char AChar) noexcept {
    return AChar == ' ' || AChar == '\t' || AChar == '\r' || AChar == '\n';
}

// Scans text that the parser has accepted, so only strings and brackets need care: a string
// may hold any bracket, and raw line breaks occur only between tokens.
TElementLines FindElementLines(std::string_view AText) {
    TElementLines lines;
    std::vector<char> open;                 // the enclosing containers, '{' or '['
    std::vector<size_t>* tracked = nullptr; // the array whose elements are being counted
    // The list of the member whose name was read last, when it is the first of that name (the
    // one the document reads); later members of the same name are not read.
    std::vector<size_t>* firstOfName = nullptr;
    bool keyNext = false;     // in the top-level object, the next string is a member's name
    bool elementNext = false; // in the tracked array, the next token begins an element
    bool seenListeners = false;
    bool seenSinks = false;
    size_t line = 1;

    for (size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c == '\n')
            ++line;
        if (IsJsonSpace(c))
            continue;
        if (elementNext && c != ']') {
            tracked->push_back(line);
            elementNext = false;
        }
        switch (c) {
        case '"': {
            const size_t start = i + 1;
            for (++i; i < AText.size() && AText[i] != '"'; ++i)
                if (AText[i] == '\\')
                    ++i;
            if (open.size() == 1 && keyNext) {
                const std::string_view key = AText.substr(start, i - start);
                keyNext = false;
                firstOfName = nullptr;
                if (key == kListenersKey && !seenListeners) {
                    lines.ListenersKey = line;
                    firstOfName = &lines.Listeners;
                }
                if (key == kSinksKey && !seenSinks) {
                    lines.SinksKey = line;
                    firstOfName = &lines.Sinks;
                }
                seenListeners = seenListeners || key == kListenersKey;
                seenSinks = seenSinks || key == kSinksKey;
            }
            break;
        }
        case '{':
            open.push_back(c);
            keyNext = open.size() == 1;
            break;
        case '[':
            open.push_back(c);
            if (open.size() == 2 && firstOfName != nullptr) {
                tracked = firstOfName;
                elementNext = true;
            }
            break;
        case '}':
        case ']':
            if (open.size() == 2)
                tracked = nullptr;
            elementNext = false; // an empty array has no element
            if (!open.empty())
                open.pop_back();
            break;
        case ',':
            if (open.size() == 1)
                keyNext = true;
            else if (open.size() == 2 && tracked != nullptr)
                elementNext = true;
            break;
        default:
            break;
        }
    }
    return lines;
}

size_t LineAt(const std::vector<size_t>& ALines, size_t AIndex) noexcept {
    return AIndex < ALines.size() ? ALines[AIndex] : 0;
}

std::string ElementName(std::string_view AList, size_t AIndex) {
    return std::string(AList) + "[" + std::to_string(AIndex) + "]";
}

// Where reading a parsed document stopped: each element is read again on its own, in the
// document's order, by the same code, and the first that raises is the place.
TConfigPlace FindLoadErrorPlace(const std::string& AText, const TElementLines& ALines) {
    const std::unique_ptr<JsonValue> root = ParseJsonOfKind(AText, JsonKind::Object);
    const JsonObject& object = *root->AsObject();

    if (const JsonValue* listeners = object.Find(kListenersKey)) {
        if (!listeners->IsArray())
            return {std::string(kListenersKey), ALines.ListenersKey};
        const auto& items = listeners->AsArray()->Items();
        for (size_t i = 0; i < items.size(); ++i) {
            try {
                TListenerConfigList list;
                list.SetAsJSONArrayString("[" + JsonCompactText(*items[i]) + "]");
            } catch (const Exception&) {
                return {ElementName(kListenersKey, i), LineAt(ALines.Listeners, i)};
            }
        }
    }
    if (const JsonValue* sinks = object.Find(kSinksKey)) {
        if (!sinks->IsArray())
            return {std::string(kSinksKey), ALines.SinksKey};
        const auto& items = sinks->AsArray()->Items();
        for (size_t i = 0; i < items.size(); ++i) {
            try {
                TSinkConfigList list;
                list.SetAsJSONArrayString("[" + JsonCompactText(*items[i]) + "]");
            } catch (const Exception&) {
                return {ElementName(kSinksKey, i), LineAt(ALines.Sinks, i)};
            }
        }
    }
    return {};
}

} // namespace

void TSyslogServerConfig::FromJSONStringNotingPlaces(const std::string& AText) {
    FLoadErrorPlace = {};
    FListenerLines.clear();
    FSinkLines.clear();
    try {
        FromJSONString(AText);
    } catch (const EJSONParseError&) {
        throw;
    } catch (...) {
        // The place only adds to the message; the error raised is always the original one.
        try {
            FLoadErrorPlace = FindLoadErrorPlace(AText, FindElementLines(AText));
        } catch (...) {
            FLoadErrorPlace = {};
        }
        throw;
    }
    TElementLines lines = FindElementLines(AText);
    FListenerLines = std::move(lines.Listeners);
    FSinkLines = std::move(lines.Sinks);
}

const TConfigPlace& TSyslogServerConfig::LoadErrorPlace() const noexcept {
    return FLoadErrorPlace;
}

size_t TSyslogServerConfig::ListenerLine(int32_t AIndex) const noexcept {
    return AIndex < 0 ? 0 : LineAt(FListenerLines, static_cast<size_t>(AIndex));
}

size_t TSyslogServerConfig::SinkLine(int32_t AIndex) const noexcept {
    return AIndex < 0 ? 0 : LineAt(FSinkLines, static_cast<size_t>(AIndex));
}
