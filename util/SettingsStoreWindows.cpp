// The per-user settings store on Windows: the registry, one key per form below
// HKEY_CURRENT_USER\Software\Velmora\SyslogServer. Every call opens its key, does its one read or
// write and closes it again; nothing is cached.

#include "platform/Win32Api.h"
#include "util/RegistryWindows.h"
#include "util/SettingsStore.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace SettingsStore {

namespace {

constexpr char kStoreKey[] = "Software\\Velmora\\SyslogServer\\";

// A registry key that is closed when it goes out of scope.
class TRegistryKey {
public:
    TRegistryKey() noexcept = default;
    ~TRegistryKey() {
        if (FKey != nullptr)
            ::RegCloseKey(FKey);
    }
    TRegistryKey(const TRegistryKey&) = delete;
    TRegistryKey& operator=(const TRegistryKey&) = delete;

    HKEY Get() const noexcept { return FKey; }
    HKEY* Out() noexcept { return &FKey; }

private:
    HKEY FKey = nullptr;
};

// The raw data of a value: its registry type and bytes; nothing when it does not exist or cannot
// be read (the existence test of the registry class counts any failure as missing).
struct TRawValue {
    DWORD Type = REG_NONE;
    std::vector<BYTE> Data;
};

std::optional<TRawValue> QueryRawValue(HKEY AKey, const std::wstring& AName) {
    TRawValue raw;
    DWORD size = 0;
    if (::RegQueryValueExW(AKey, AName.c_str(), nullptr, &raw.Type, nullptr, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The value may grow between the calls: ask again with the size the registry reports.
    for (;;) {
        raw.Data.resize(size);
        const LSTATUS status = ::RegQueryValueExW(AKey, AName.c_str(), nullptr, &raw.Type,
                                                  raw.Data.data(), &size);
        if (status == ERROR_SUCCESS) {
            raw.Data.resize(size);
            return raw;
        }
        if (status != ERROR_MORE_DATA)
            return std::nullopt;
    }
}

// Text data as stored: UTF-16 up to its first zero character (an odd last byte is no character).
std::string TextOfData(const std::vector<BYTE>& AData) {
    std::wstring text(AData.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), AData.data(), text.size() * sizeof(wchar_t));
    text.resize(std::wcslen(text.c_str()));
    return FromWide(text);
}

TValue ValueOfRaw(const TRawValue& ARaw) {
    TValue value;
    switch (ARaw.Type) {
    case REG_SZ:
        value.Kind = TValueKind::Text;
        value.Text = TextOfData(ARaw.Data);
        break;
    case REG_EXPAND_SZ:
        value.Kind = TValueKind::ExpandableText;
        value.Text = TextOfData(ARaw.Data);
        break;
    case REG_DWORD: {
        // Four bytes are read; shorter data fills the low bytes.
        uint32_t bits = 0;
        std::memcpy(&bits, ARaw.Data.data(), std::min<size_t>(ARaw.Data.size(), sizeof bits));
        value.Kind = TValueKind::Integer;
        value.Integer = static_cast<int32_t>(bits);
        break;
    }
    default:
        value.Kind = TValueKind::Other;
        break;
    }
    value.DataSize = ARaw.Data.size();
    return value;
}

} // namespace

std::optional<TValue> ReadRegistryValue(HKEY ARoot, const std::string& AKeyPath,
                                        const std::string& AValueName) {
    TRegistryKey key;
    if (::RegOpenKeyExW(ARoot, ToWide(AKeyPath).c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS)
        return std::nullopt;
    const std::optional<TRawValue> raw = QueryRawValue(key.Get(), ToWide(AValueName));
    if (!raw)
        return std::nullopt;
    return ValueOfRaw(*raw);
}

std::optional<TValue> ReadValue(const std::string& AFormName, const std::string& AValueName) {
    return ReadRegistryValue(HKEY_CURRENT_USER, kStoreKey + AFormName, AValueName);
}

bool WriteValue(const std::string& AFormName, const std::string& AValueName, const TValue& AValue) {
    if (AValue.Kind == TValueKind::Other)
        RaiseSetDataFailed(AValueName);
    TRegistryKey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, ToWide(kStoreKey + AFormName).c_str(), 0, nullptr,
                          REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.Out(),
                          nullptr) != ERROR_SUCCESS)
        return false;

    const std::wstring name = ToWide(AValueName);
    LSTATUS status = ERROR_SUCCESS;
    if (AValue.Kind == TValueKind::Integer) {
        const auto bits = static_cast<DWORD>(AValue.Integer);
        status = ::RegSetValueExW(key.Get(), name.c_str(), 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&bits), sizeof bits);
    } else {
        // The text and one terminating zero character.
        const std::wstring text = ToWide(AValue.Text);
        if (text.size() >= MAXDWORD / sizeof(wchar_t))
            RaiseSetDataFailed(AValueName); // more than a value's size can say
        status = ::RegSetValueExW(
            key.Get(), name.c_str(), 0,
            AValue.Kind == TValueKind::ExpandableText ? REG_EXPAND_SZ : REG_SZ,
            reinterpret_cast<const BYTE*>(text.c_str()),
            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    if (status != ERROR_SUCCESS)
        RaiseSetDataFailed(AValueName);
    return true;
}

} // namespace SettingsStore
