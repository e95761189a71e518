#pragma once

// Reading one registry value into the settings store's value, shared by the settings store and
// the machine identifier (which follow the same text-reading rules).

#include "util/SettingsStore.h"

#include <windows.h>

#include <optional>
#include <string>

namespace SettingsStore {

// The value AValueName of the key AKeyPath below ARoot, opened for reading (KEY_READ) without
// creating it; nothing when the key cannot be opened or holds no such value.
std::optional<TValue> ReadRegistryValue(HKEY ARoot, const std::string& AKeyPath,
                                        const std::string& AValueName);

} // namespace SettingsStore
