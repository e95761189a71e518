/*
 * Converts between UTF-8 strings and std::filesystem paths. The choice is made at compile time by
 * the path's native character type: wchar_t paths go through TextEncoding's UTF-16 conversions,
 * and byte paths are copied unchanged.
 */
#include "platform/Utf8Path.h"

#include "platform/TextEncoding.h"

#include <type_traits>

namespace {

// Windows paths are UTF-16 (wchar_t), POSIX paths are bytes.
constexpr bool WidePaths = std::is_same_v<std::filesystem::path::value_type, wchar_t>;

} // namespace

std::filesystem::path PathFromUtf8(std::string_view AText) {
    if constexpr (WidePaths) {
        const std::u16string wide = Utf8ToUtf16(AText);
        // Each char16_t unit is copied into a wchar_t as it is, so this branch relies on wchar_t
        // holding UTF-16 units.
        return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
    } else {
        return std::filesystem::path(std::string(AText));
    }
}

std::string PathToUtf8(const std::filesystem::path& APath) {
    if constexpr (WidePaths) {
        const auto& wide = APath.native();
        return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
    } else {
        return APath.string();
    }
}
