#include "config/ConfigPath.h"

std::string ConfigFilePath(const std::string& ADataDir) {
    return ADataDir + "/Velmora/SyslogServer/Svc/svcConfig.json";
}
