#include "platform/JsonReader.h"

#include "platform/JsonReaderCore.h"

#include <string>

std::unique_ptr<JsonValue> ParseJson(std::string_view AText) {
    // A copy that ends in a NUL, where the reader stops: record-sized values are small.
    const std::string text(AText);
    rapidjson::StringStream stream(text.c_str());
    JsonReading::TreeBuilder builder;
    JsonReading::ParseEvents<JsonReading::kUncheckedTextFlags>(text, stream, builder, false);
    return builder.TakeValue();
}
