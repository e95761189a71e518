/*
 * Gives the owning list its JSON forms. ToJSONArray asks each record for its ToJSONObject in list
 * order, and FromJSONArray clears the list and builds one record per element with
 * TRecord::CreateFromJSONObject. The string forms wrap these in compact text and in a parse that
 * requires an array.
 */
#include "config/OwningList.h"

#include "config/JsonFields.h"
#include "config/ServerConfig.h"
#include "platform/JsonWriter.h"

template <typename TRecord> std::unique_ptr<JsonArray> TOwningList<TRecord>::ToJSONArray() const {
    std::vector<std::unique_ptr<JsonValue>> items;
    items.reserve(FList.size());
    for (const auto& record : FList)
        items.push_back(record->ToJSONObject());
    return std::make_unique<JsonArray>(std::move(items));
}

template <typename TRecord> void TOwningList<TRecord>::FromJSONArray(const JsonValue& AValue) {
    const JsonArray& array = AsArrayOrRaise(AValue);
    Clear();
    FList.reserve(array.Count());
    for (const auto& item : array.Items())
        FList.push_back(TRecord::CreateFromJSONObject(*item));
}

template <typename TRecord> std::string TOwningList<TRecord>::AsJSONArrayString() const {
    return JsonCompactText(*ToJSONArray());
}

template <typename TRecord>
void TOwningList<TRecord>::SetAsJSONArrayString(const std::string& AValue) {
    FromJSONArray(*ParseJsonOfKind(AValue, JsonKind::Array));
}

// Explicit instantiations: only these two record types get the members defined here.
template class TOwningList<TListenerConfig>;
template class TOwningList<TBaseSinkConfig>;
