/*
 * Converts a listener's settings to and from JSON, and builds a listener or a list of listeners
 * from JSON text. Writing gives an object with the address text and three numeric ports. Reading
 * needs an object. A key that is absent leaves its field as it was, while a port that is present
 * but not a plain integer takes that port's default. Each factory first creates a default record
 * and then reads into it, so any field the JSON lacks keeps its constructor value.
 */
#include "config/JsonFields.h"
#include "config/ServerConfig.h"
#include "platform/JsonWriter.h"

// --- TListenerConfig ---------------------------------------------------------------------------

std::string TListenerConfig::AsJSONString() const {
    return JsonCompactText(*ToJSONObject());
}

void TListenerConfig::SetAsJSONString(const std::string& AValue) {
    // The text must parse to an object; any other top-level kind raises EInvalidCast through
    // ParseJsonOfKind.
    FromJSONObject(*ParseJsonOfKind(AValue, JsonKind::Object));
}

std::unique_ptr<JsonObject> TListenerConfig::ToJSONObject() const {
    auto object = std::make_unique<JsonObject>();
    // One slot for each of the four members added below.
    object->Reserve(4);
    object->AddString("nic", FNIC);
    object->AddNumber("udpPort", FUDPPort);
    object->AddNumber("tcpPort", FTCPPort);
    object->AddNumber("tlsPort", FTLSPort);
    return object;
}

const std::vector<std::string_view>& TListenerConfig::KnownKeys() {
    // The same four keys that ToJSONObject writes and FromJSONObject reads.
    static const std::vector<std::string_view> keys = {"nic", "udpPort", "tcpPort", "tlsPort"};
    return keys;
}

void TListenerConfig::FromJSONObject(const JsonValue& AValue) {
    // A value that is not an object raises EInvalidCast before any field is read.
    const JsonObject& object = AsObjectOrRaise(AValue);
    ReadTextField(object, "nic", FNIC);
    ReadListenerPortField(object, "udpPort", DefaultUDPPort, FUDPPort);
    ReadListenerPortField(object, "tcpPort", DefaultTCPPort, FTCPPort);
    ReadListenerPortField(object, "tlsPort", DefaultTLSPort, FTLSPort);
}

std::unique_ptr<TListenerConfig>
TListenerConfig::GetFromJSONString(const std::string& AJSONString) {
    auto record = std::make_unique<TListenerConfig>();
    record->SetAsJSONString(AJSONString);
    return record;
}

// Takes a value that is already parsed; if it raises, the new record is dropped and nothing is
// returned.
std::unique_ptr<TListenerConfig> TListenerConfig::CreateFromJSONObject(const JsonValue& AValue) {
    auto record = std::make_unique<TListenerConfig>();
    record->FromJSONObject(AsObjectOrRaise(AValue));
    return record;
}

// --- TListenerConfigList -----------------------------------------------------------------------

TListenerConfigList::TListenerConfigList(const TListenerConfigList* AListenerConfigList)
    : TListenerConfigList(AListenerConfigList != nullptr ? *AListenerConfigList
                                                         : TListenerConfigList()) {}

// Fills a new empty list from the array text; anything SetAsJSONArrayString raises passes to the
// caller, and the list is freed.
std::unique_ptr<TListenerConfigList>
TListenerConfigList::GetFromJSONArrayString(const std::string& AJSONString) {
    auto list = std::make_unique<TListenerConfigList>();
    list->SetAsJSONArrayString(AJSONString);
    return list;
}
