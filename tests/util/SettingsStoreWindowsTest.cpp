// The settings store in the registry. HKEY_CURRENT_USER is redirected into a key of the test's
// own for each test, so the user's real values are never read or touched.

#include "platform/Errors.h"
#include "util/Utilities.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Every value the tests read raw lives under this key, relative to FTestKey, which stands in for
// HKEY_CURRENT_USER.
constexpr wchar_t kFormKey[] = L"Software\\Velmora\\SyslogServer\\ListenerDetail";

struct TRawValue {
    DWORD Type = REG_NONE;
    std::vector<BYTE> Data;
};

class SettingsRegistry : public testing::Test {
protected:
    SettingsRegistry() {
        // A random suffix keeps test processes that run at once from sharing, and then deleting,
        // each other's key.
        FTestKeyPath = L"Software\\KorvexTests\\" + std::to_wstring(std::random_device{}());
        EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, FTestKeyPath.c_str(), 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &FTestKey, nullptr),
                  ERROR_SUCCESS);
        // From here on, HKEY_CURRENT_USER in this process opens FTestKey, so the store under test
        // writes into the test's own key.
        EXPECT_EQ(::RegOverridePredefKey(HKEY_CURRENT_USER, FTestKey), ERROR_SUCCESS);
    }
    // The override is undone first, so that RegDeleteTreeW resolves HKEY_CURRENT_USER to the real
    // hive and removes the test key from there.
    ~SettingsRegistry() override {
        ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        ::RegCloseKey(FTestKey);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, FTestKeyPath.c_str());
    }

    bool KeyExists(const wchar_t* APath) const {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(FTestKey, APath, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }
    // The first call passes no buffer and only learns the size. The second call fills the buffer,
    // then the vector is cut to the byte count actually returned. RRF_NOEXPAND leaves
    // REG_EXPAND_SZ text as stored.
    std::optional<TRawValue> Raw(const wchar_t* AName) const {
        TRawValue raw;
        DWORD size = 0;
        if (::RegGetValueW(FTestKey, kFormKey, AName, RRF_RT_ANY | RRF_NOEXPAND, &raw.Type,
                           nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        raw.Data.resize(size);
        if (::RegGetValueW(FTestKey, kFormKey, AName, RRF_RT_ANY | RRF_NOEXPAND, &raw.Type,
                           raw.Data.data(), &size) != ERROR_SUCCESS)
            return std::nullopt;
        raw.Data.resize(size);
        return raw;
    }
    void Put(const wchar_t* AName, DWORD AType, const void* AData, DWORD ASize) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(FTestKey, kFormKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(::RegSetValueExW(key, AName, 0, AType, static_cast<const BYTE*>(AData), ASize),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
    }
    void PutText(const wchar_t* AName, DWORD AType, std::wstring_view AText) {
        // Only the characters in the view are written, with no terminator added, so callers put
        // the zero into the view themselves when they want one.
        Put(AName, AType, AText.data(), static_cast<DWORD>(AText.size() * sizeof(wchar_t)));
    }

    std::wstring FTestKeyPath;
    HKEY FTestKey = nullptr;
};

std::vector<BYTE> Utf16Data(std::wstring_view AText) {
    std::vector<BYTE> data(reinterpret_cast<const BYTE*>(AText.data()),
                           reinterpret_cast<const BYTE*>(AText.data() + AText.size()));
    data.push_back(0);
    data.push_back(0);
    return data;
}

// Returns the what() of an ERegistryException, or "no error" when ACall returns normally. Any
// other exception propagates and fails the test.
std::string MessageOf(const std::function<void()>& ACall) {
    try {
        ACall();
    } catch (const ERegistryException& e) {
        return e.what();
    }
    return "no error";
}

TEST_F(SettingsRegistry, ReadingAFormNeverWrittenGivesDefaultsAndCreatesNothing) {
    EXPECT_EQ(TUtilities::GetFormKey("ListenerDetail", "NIC"), "");
    EXPECT_EQ(TUtilities::GetIntegerFormKey("ListenerDetail", "UDPPort"), 0);
    // Reading a value that does not exist must not create the vendor's key, let alone the form's
    // key.
    EXPECT_FALSE(KeyExists(L"Software\\Velmora"));
}

TEST_F(SettingsRegistry, TheFirstWriteCreatesTheFormsKeyWithATerminatedText) {
    ASSERT_TRUE(TUtilities::SetFormKey("ListenerDetail", "NIC", "192.168.1.10"));
    EXPECT_TRUE(KeyExists(kFormKey));
    const std::optional<TRawValue> raw = Raw(L"NIC");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->Type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw->Data, Utf16Data(L"192.168.1.10")); // (length + 1) * 2 bytes
    EXPECT_EQ(TUtilities::GetFormKey("ListenerDetail", "NIC"), "192.168.1.10");
}

TEST_F(SettingsRegistry, TextsRoundTripAsUtf16) {
    const std::string texts[] = {"", "514", "C:\\Logs\\Grüße", "\xE6\x97\xA5\xF0\x9F\x98\x80"};
    for (const std::string& text : texts) {
        ASSERT_TRUE(TUtilities::SetFormKey("ListenerDetail", "Dir", text));
        EXPECT_EQ(TUtilities::GetFormKey("ListenerDetail", "Dir"), text);
    }
    // After the loop, the stored value is the last text in the list, so this checks the UTF-8 to
    // UTF-16 conversion at the byte level.
    EXPECT_EQ(Raw(L"Dir")->Data, Utf16Data(L"\x65E5\xD83D\xDE00"));
    ASSERT_TRUE(TUtilities::SetFormKey("ListenerDetail", "Dir", ""));
    EXPECT_EQ(Raw(L"Dir")->Data, Utf16Data(L"")); // one zero character
}

TEST_F(SettingsRegistry, IntegersAreFourByteDwords) {
    for (const int32_t value : {0, 5140, -42, INT32_MIN, INT32_MAX}) {
        ASSERT_TRUE(TUtilities::SetIntegerFormKey("ListenerDetail", "Count", value));
        EXPECT_EQ(TUtilities::GetIntegerFormKey("ListenerDetail", "Count"), value);
    }
    const std::optional<TRawValue> raw = Raw(L"Count");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->Type, static_cast<DWORD>(REG_DWORD));
    // The last value written was INT32_MAX, which is 0x7FFFFFFF, stored as four little-endian
    // bytes.
    EXPECT_EQ(raw->Data, (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0x7F}));
}

TEST_F(SettingsRegistry, ExpandableTextIsReadUnexpandedAndTextEndsAtItsFirstZero) {
    // "%TEMP%\\logs" has 11 characters, so a length of 12 includes its terminating zero. The value
    // is read back with no environment expansion.
    PutText(L"Path", REG_EXPAND_SZ, std::wstring_view(L"%TEMP%\\logs", 12));
    EXPECT_EQ(TUtilities::GetFormKey("ListenerDetail", "Path"), "%TEMP%\\logs");
    // "before", a zero, then "after" make 12 characters, and 13 includes the final zero. Reading
    // must stop at the first zero.
    PutText(L"Cut", REG_SZ, std::wstring_view(L"before\0after", 13));
    EXPECT_EQ(TUtilities::GetFormKey("ListenerDetail", "Cut"), "before");
}

TEST_F(SettingsRegistry, ATextOverAnIntegerReplacesItsKind) {
    ASSERT_TRUE(TUtilities::SetIntegerFormKey("ListenerDetail", "V", 7));
    ASSERT_TRUE(TUtilities::SetFormKey("ListenerDetail", "V", "x"));
    EXPECT_EQ(Raw(L"V")->Type, static_cast<DWORD>(REG_SZ));
    // "x" and its zero are four bytes: read as an integer, the kind is wrong.
    EXPECT_EQ(MessageOf([] { TUtilities::GetIntegerFormKey("ListenerDetail", "V"); }),
              "Invalid data type for 'V'");
    // "xy" and its zero are six bytes, not four, so the expected failure is about the size rather
    // than the kind.
    ASSERT_TRUE(TUtilities::SetFormKey("ListenerDetail", "V", "xy"));
    EXPECT_EQ(MessageOf([] { TUtilities::GetIntegerFormKey("ListenerDetail", "V"); }),
              "Failed to get data for 'V'");
    ASSERT_TRUE(TUtilities::SetIntegerFormKey("ListenerDetail", "V", 9));
    EXPECT_EQ(MessageOf([] { TUtilities::GetFormKey("ListenerDetail", "V"); }),
              "Invalid data type for 'V'");
}

TEST_F(SettingsRegistry, AValueOfAnotherKindIsRefusedUnlessItIsEmpty) {
    const BYTE bytes[] = {1, 2};
    Put(L"Binary", REG_BINARY, bytes, sizeof bytes);
    EXPECT_EQ(MessageOf([] { TUtilities::GetFormKey("ListenerDetail", "Binary"); }),
              "Invalid data type for 'Binary'");
    EXPECT_EQ(MessageOf([] { TUtilities::GetIntegerFormKey("ListenerDetail", "Binary"); }),
              "Invalid data type for 'Binary'");
    // An empty value of a foreign kind reads as empty text rather than raising an error.
    Put(L"Empty", REG_BINARY, nullptr, 0);
    EXPECT_EQ(TUtilities::GetFormKey("ListenerDetail", "Empty"), "");
}

TEST_F(SettingsRegistry, WritingOneValueKeepsTheOthers) {
    ASSERT_TRUE(TUtilities::SetFormKey("ListenerDetail", "UDPPort", "514"));
    ASSERT_TRUE(TUtilities::SetFormKey("ListenerDetail", "TLSPort", "5140"));
    // The form name picks the subkey, so the same value name under another form is stored
    // separately.
    ASSERT_TRUE(TUtilities::SetFormKey("FileConfigEdit", "UDPPort", "other form"));
    EXPECT_EQ(TUtilities::GetFormKey("ListenerDetail", "UDPPort"), "514");
    EXPECT_EQ(TUtilities::GetFormKey("ListenerDetail", "TLSPort"), "5140");
    EXPECT_EQ(TUtilities::GetFormKey("FileConfigEdit", "UDPPort"), "other form");
}

} // namespace
