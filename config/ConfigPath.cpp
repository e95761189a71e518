#include "config/ConfigPath.h"

#include <filesystem>
#include <initializer_list>

std::string ConfigFilePath(const std::string& ADataDir) {
    // Joined with the system's own delimiter, so that Windows shows "\" throughout.
    const auto delimiter = static_cast<char>(std::filesystem::path::preferred_separator);
    std::string path = ADataDir;
    for (const char* part : {"Velmora", "SyslogServer", "Svc", "svcConfig.json"})
        path.append(1, delimiter).append(part);
    return path;
}
