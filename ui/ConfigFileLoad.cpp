#include "ui/ConfigFileLoad.h"

#include "config/LoadErrorMessage.h"
#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"

#include <exception>
#include <string>

namespace {

// Runs ALoad on ADocument; an error that does not name APath is raised again with the path and
// the place in the file.
template <typename TLoad>
auto LoadNamingPlace(TSyslogServerConfig& ADocument, const std::string& APath, TLoad ALoad) {
    try {
        return ALoad();
    } catch (const Exception& error) {
        const std::string message =
            LoadErrorMessage(APath, ADocument.LoadErrorPlace(), error.what());
        if (message == error.what())
            throw;
        std::throw_with_nested(Exception(message));
    }
}

} // namespace

void LoadConfigFile(TSyslogServerConfig& ADocument) {
    LoadNamingPlace(ADocument, ConfigFile, [&] { ADocument.Load(); });
}

bool LoadConfigFileIfChanged(TSyslogServerConfig& ADocument) {
    return LoadNamingPlace(ADocument, ConfigFile, [&] { return ADocument.LoadIfChanged(); });
}

TFileIdentity LoadBackupFile(TSyslogServerConfig& ADocument) {
    return LoadNamingPlace(ADocument, BackupFilePath(ConfigFile),
                           [&] { return ADocument.LoadBackup(); });
}
