#pragma once

// A sink of the kind its "sinkType" names, read from its JSON object.

#include "config/ServerConfig.h"

#include <memory>

// "fs" gives a file sink, "es" an Elasticsearch sink; a value that is not an object raises
// EInvalidCast, an object without "sinkType" raises "No Sink Type", another type "Invalid Sink
// Type <type>".
std::unique_ptr<TBaseSinkConfig> SinkConfigFromJSONObject(const JsonValue& AValue);
