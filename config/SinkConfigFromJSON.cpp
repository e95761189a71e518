/*
 * Builds a sink configuration from a JSON object by matching "sinkType" against the literals "fs"
 * and "es", then letting the chosen class read the whole object.
 */
#include "config/SinkConfigFromJSON.h"

#include "config/JsonFields.h"
#include "platform/Format.h"

std::unique_ptr<TBaseSinkConfig> SinkConfigFromJSONObject(const JsonValue& AValue) {
    const JsonObject& object = AsObjectOrRaise(AValue);
    const JsonValue* sinkType = object.Find("sinkType");
    if (sinkType == nullptr)
        throw Exception("No Sink Type");
    const std::string kind = sinkType->PlainText();
    std::unique_ptr<TBaseSinkConfig> record;
    if (kind == "fs")
        record = std::make_unique<TFileSinkConfig>();
    else if (kind == "es")
        record = std::make_unique<TElasticSearchSinkConfig>();
    else
        throw Exception(Format("Invalid Sink Type %s", {kind}));
    record->FromJSONObject(object);
    return record;
}
