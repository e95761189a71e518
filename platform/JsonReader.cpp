#include "platform/JsonReader.h"

#include "platform/JsonReaderCore.h"

#include <rapidjson/memorystream.h>

std::unique_ptr<JsonValue> ParseJson(std::string_view AText) {
    // A MemoryStream knows where the text ends, so that a character cut short at the end is
    // never read past; the text need not end in a NUL.
    rapidjson::MemoryStream stream(AText.data(), AText.size());
    JsonReading::TreeBuilder builder;
    const JsonReading::NumberOriginals none;
    JsonReading::ParseEvents<JsonReading::kUncheckedTextFlags>(AText, stream, builder, none, false);
    return builder.TakeValue();
}
