/*
 * Converts sink configurations to and from JSON. Each concrete sink writes its own SinkType under
 * "sinkType" followed by its fields, and reads those fields back. The base class adds text
 * round-trips and a factory that picks the concrete class from "sinkType" before passing it the
 * whole object. Each class also supplies display captions, a detail line and its known keys, and
 * can copy itself behind a base pointer.
 */
#include "config/JsonFields.h"
#include "config/ServerConfig.h"
#include "platform/Format.h"
#include "platform/JsonWriter.h"

// --- TBaseSinkConfig ---------------------------------------------------------------------------

std::string TBaseSinkConfig::AsJSONString() const {
    // Goes through the subclass's ToJSONObject, so the text holds the same keys as the object
    // form.
    return JsonCompactText(*ToJSONObject());
}

void TBaseSinkConfig::SetAsJSONString(const std::string& AValue) {
    // Parsing comes first and FromJSONObject runs only on its result, so every field change goes
    // through the subclass reader.
    FromJSONObject(*ParseJsonOfKind(AValue, JsonKind::Object));
}

std::unique_ptr<TBaseSinkConfig> TBaseSinkConfig::CreateFromJSONObject(const JsonValue& AValue) {
    const JsonObject& object = AsObjectOrRaise(AValue);
    const JsonValue* sinkType = object.Find("sinkType");
    if (sinkType == nullptr)
        throw Exception("No Sink Type");
    const std::string kind = sinkType->PlainText();
    std::unique_ptr<TBaseSinkConfig> record;
    // The type is compared with each class's SinkType, so the names ToJSONObject writes are the
    // ones accepted here. Any other value, or a missing key, raises before a record is made.
    if (kind == TFileSinkConfig::SinkType)
        record = std::make_unique<TFileSinkConfig>();
    else if (kind == TElasticSearchSinkConfig::SinkType)
        record = std::make_unique<TElasticSearchSinkConfig>();
    else
        throw Exception(Format("Invalid Sink Type %s", {kind}));
    // The reader gets the whole object, "sinkType" included; the concrete class already fixes the
    // type, so it reads only its own fields.
    record->FromJSONObject(object);
    return record;
}

// --- TFileSinkConfig ---------------------------------------------------------------------------

std::unique_ptr<JsonObject> TFileSinkConfig::ToJSONObject() const {
    auto object = std::make_unique<JsonObject>();
    // Five entries, one per key written below and listed in KnownKeys; adding a field means
    // changing all three.
    object->Reserve(5);
    object->AddString("sinkType", SinkType);
    object->AddString("name", FName);
    object->AddString("directory", FDirectory);
    object->AddNumber("fileSizeKb", FFileSizeKb);
    object->AddNumber("retentionDays", FRetentionDays);
    return object;
}

void TFileSinkConfig::FromJSONObject(const JsonValue& AValue) {
    const JsonObject& object = AsObjectOrRaise(AValue);
    ReadTextField(object, "name", FName);
    ReadTextField(object, "directory", FDirectory);
    ReadIntegerField(object, "fileSizeKb", DefaultFileSizeKb, FFileSizeKb);
    ReadIntegerField(object, "retentionDays", DefaultRetentionDays, FRetentionDays);
}

std::unique_ptr<TBaseSinkConfig> TFileSinkConfig::Clone() const {
    // Copies every field through the copy constructor and returns the base type, so a sink can be
    // duplicated without knowing its kind.
    return std::make_unique<TFileSinkConfig>(*this);
}

std::string TFileSinkConfig::TypeCaption() const {
    return "File";
}

std::string TFileSinkConfig::DetailText() const {
    return FDirectory;
}

std::string TFileSinkConfig::KindText() const {
    return "file sink";
}

const std::vector<std::string_view>& TFileSinkConfig::KnownKeys() const {
    // Built once on first call; the returned reference stays valid for the rest of the program.
    static const std::vector<std::string_view> keys = {"sinkType", "name", "directory",
                                                       "fileSizeKb", "retentionDays"};
    return keys;
}

// --- TElasticSearchSinkConfig ------------------------------------------------------------------

std::unique_ptr<JsonObject> TElasticSearchSinkConfig::ToJSONObject() const {
    auto object = std::make_unique<JsonObject>();
    object->Reserve(7);
    object->AddString("sinkType", SinkType);
    object->AddString("name", FName);
    object->AddString("server", FServer);
    object->AddNumber("port", FPort);
    object->AddString("indexField", FIndexField);
    object->AddBoolean("putMapping", FPutMapping);
    object->AddBoolean("fieldsOnly", FFieldsOnly);
    return object;
}

void TElasticSearchSinkConfig::FromJSONObject(const JsonValue& AValue) {
    const JsonObject& object = AsObjectOrRaise(AValue);
    ReadTextField(object, "name", FName);
    ReadTextField(object, "server", FServer);
    ReadPortField(object, "port", DefaultPort, FPort);
    ReadTextField(object, "indexField", FIndexField);
    ReadTrueFlagField(object, "putMapping", FPutMapping);
    ReadTrueFlagField(object, "fieldsOnly", FFieldsOnly);
}

std::unique_ptr<TBaseSinkConfig> TElasticSearchSinkConfig::Clone() const {
    return std::make_unique<TElasticSearchSinkConfig>(*this);
}

std::string TElasticSearchSinkConfig::TypeCaption() const {
    return "Elastic";
}

std::string TElasticSearchSinkConfig::DetailText() const {
    // Server and port joined by a colon, e.g. server "localhost" and port 9200 give
    // "localhost:9200".
    return Format("%s:%d", {FServer, FPort});
}

std::string TElasticSearchSinkConfig::KindText() const {
    return "Elasticsearch sink";
}

const std::vector<std::string_view>& TElasticSearchSinkConfig::KnownKeys() const {
    // The same seven keys, in the same order, that ToJSONObject writes.
    static const std::vector<std::string_view> keys = {
        "sinkType", "name", "server", "port", "indexField", "putMapping", "fieldsOnly"};
    return keys;
}
