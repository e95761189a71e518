#include "ui/ConfigFileLoad.h"

#include "config/LoadErrorMessage.h"
#include "config/ServerConfig.h"
#include "platform/Errors.h"

#include <exception>
#include <string>

void LoadConfigFile(TSyslogServerConfig& ADocument) {
    try {
        ADocument.Load();
    } catch (const Exception& error) {
        const std::string message =
            LoadErrorMessage(ConfigFile, ADocument.LoadErrorPlace(), error.what());
        if (message == error.what())
            throw;
        std::throw_with_nested(Exception(message));
    }
}
