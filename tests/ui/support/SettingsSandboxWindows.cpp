/*
 * Creates a key under the real current-user hive and maps HKEY_CURRENT_USER onto it for this
 * process with RegOverridePredefKey. Settings code opening HKEY_CURRENT_USER then lands in that
 * empty key. A null Key marks a sandbox that could not be set up. The destructor lifts the
 * override first, so the deletes that follow address the real hive.
 */
#include "support/SettingsSandbox.h"

#include <QUuid>

#include <windows.h>

#include <string>

namespace {

const std::wstring kSandboxes = L"Software\\Velmora\\SyslogServerTests\\";

} // namespace

// HKEY_CURRENT_USER is redirected, for this process, to a new key below the real one.
struct SettingsSandbox::TState {
    // A new UUID for each sandbox keeps the keys of separate tests and runs apart.
    std::wstring Path = kSandboxes + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdWString();
    HKEY Key = nullptr;
    HKEY ReadOnlyKey = nullptr;
};

SettingsSandbox::SettingsSandbox() : FState(std::make_unique<TState>()) {
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, FState->Path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, &FState->Key, nullptr) != ERROR_SUCCESS) {
        FState->Key = nullptr;
        return;
    }
    // If the mapping fails, the key is closed and Key reset, so IsValid reports the sandbox
    // unusable; the created key itself stays in the hive.
    if (::RegOverridePredefKey(HKEY_CURRENT_USER, FState->Key) != ERROR_SUCCESS) {
        ::RegCloseKey(FState->Key);
        FState->Key = nullptr;
    }
}

SettingsSandbox::~SettingsSandbox() {
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    if (FState->ReadOnlyKey != nullptr)
        ::RegCloseKey(FState->ReadOnlyKey);
    if (FState->Key != nullptr) {
        ::RegCloseKey(FState->Key);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, FState->Path.c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, FState->Path.c_str());
    }
}

bool SettingsSandbox::IsValid() const { return FState->Key != nullptr; }

// HKEY_CURRENT_USER becomes a handle that may only read: no key can be created below it.
void SettingsSandbox::BreakStore() const {
    // A second handle to the same key, opened for reading only, replaces the mapping; if opening
    // fails, the store is left writable. The destructor closes this handle.
    if (::RegOpenKeyExW(FState->Key, nullptr, 0, KEY_READ, &FState->ReadOnlyKey) == ERROR_SUCCESS)
        ::RegOverridePredefKey(HKEY_CURRENT_USER, FState->ReadOnlyKey);
}
