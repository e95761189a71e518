// Sizes and times of files, from the file system's attribute data and directory searches.

#include "platform/Win32Api.h"
#include "util/Utilities.h"

#include <windows.h>

#include <memory>
#include <optional>

namespace {

constexpr TDateTime kNotAvailable = -1.0;

std::optional<WIN32_FILE_ATTRIBUTE_DATA> AttributeDataOf(const std::string& AFileName) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (AFileName.empty() || AFileName.find('\0') != std::string::npos ||
        !::GetFileAttributesExW(ToWide(AFileName).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return data;
}

// A file time in local time with the two-second resolution of the FAT file system, converted
// with the offset from UTC in force now. Times the FAT fields cannot hold (before 1980, after
// 2107) are not available.
TDateTime PackedLocalTime(const FILETIME& AUtc) {
    FILETIME local{};
    WORD date = 0;
    WORD time = 0;
    if (!::FileTimeToLocalFileTime(&AUtc, &local) || !::FileTimeToDosDateTime(&local, &date, &time))
        return kNotAvailable;
    return TryEncodeDateTime(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, time >> 11,
                             (time >> 5) & 0x3F, 2 * (time & 0x1F), 0)
        .value_or(kNotAvailable);
}

// A file time in local time by the time-zone rule in force at that date, to the millisecond; 0.0
// when it cannot be converted.
TDateTime ExactLocalTime(const FILETIME& AUtc) {
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!::FileTimeToSystemTime(&AUtc, &utc) ||
        !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return 0.0;
    return TryEncodeDateTime(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                             local.wSecond, local.wMilliseconds)
        .value_or(0.0);
}

} // namespace

int64_t TUtilities::GetFileSize(const std::string& AFileName) {
    const std::optional<WIN32_FILE_ATTRIBUTE_DATA> data = AttributeDataOf(AFileName);
    if (!data)
        return -1;
    return static_cast<int64_t>((uint64_t{data->nFileSizeHigh} << 32) | data->nFileSizeLow);
}

TDateTime TUtilities::GetFileCreationTime(const std::string& AFileName) {
    const std::optional<WIN32_FILE_ATTRIBUTE_DATA> data = AttributeDataOf(AFileName);
    return data ? PackedLocalTime(data->ftCreationTime) : kNotAvailable;
}

TDateTime TUtilities::GetFileLastWriteTime(const std::string& AFileName) {
    const std::optional<WIN32_FILE_ATTRIBUTE_DATA> data = AttributeDataOf(AFileName);
    return data ? PackedLocalTime(data->ftLastWriteTime) : kNotAvailable;
}

TDateTime TUtilities::GetFileModDate(const std::string& AFileName) {
    struct TSearchClose {
        void operator()(HANDLE ASearch) const noexcept { ::FindClose(ASearch); }
    };
    if (AFileName.empty() || AFileName.find('\0') != std::string::npos)
        return kNotAvailable;
    // The first entry matching the name, which may hold wildcards; no match is -1.0, the "not
    // available" of the other file functions.
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(ToWide(AFileName).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return kNotAvailable;
    const std::unique_ptr<void, TSearchClose> owned(search);
    return ExactLocalTime(found.ftLastWriteTime);
}
