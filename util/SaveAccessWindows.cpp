#include "util/SaveAccess.h"


#include <cerrno>
#include <filesystem>
#include <system_error>

// Windows grants access by the file's access-control list, which only the write itself asks
// reliably; this forecasts the one refusal it can see without writing, a read-only file or
// folder, and leaves the rest to the save's own error.
namespace {

TSaveAccess Refusal(const std::string& APath, int AErrorCode) {
    return {AErrorCode, APath, std::generic_category().message(AErrorCode)};
}

bool ReadOnly(const std::filesystem::path& APath) {
    std::error_code error;
    const auto status = std::filesystem::status(APath, error);
    return !error && (status.permissions() & std::filesystem::perms::owner_write) ==
                         std::filesystem::perms::none;
}

} // namespace

TSaveAccess CheckSaveAccess(const std::string& AFilePath) {
    const std::filesystem::path file = std::filesystem::u8path(AFilePath);
    std::error_code error;
    if (std::filesystem::exists(file, error))
        return ReadOnly(file) ? Refusal(AFilePath, EACCES) : TSaveAccess{};
    return {};
}

std::string SaveAccessAdvice(const std::string& /*AFilePath*/, int AErrorCode) {
    if (AErrorCode != EACCES && AErrorCode != EPERM)
        return {};
    return "To save, ask an administrator to give you write access to the file and its folder, "
           "or run the program as an administrator.";
}
