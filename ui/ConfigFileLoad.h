#pragma once

// Reading the configuration file, or the backup Save keeps of it, into a document, with errors
// that say where.

#include "platform/FileIO.h"

class TSyslogServerConfig;

// Loads ADocument from its file; an error that does not name the file is raised again with the
// file's path and the place in it, the model's own error kept as its nested exception.
void LoadConfigFile(TSyslogServerConfig& ADocument);
// The same for TSyslogServerConfig::LoadIfChanged: true when the file was read into ADocument.
bool LoadConfigFileIfChanged(TSyslogServerConfig& ADocument);
// The same for the backup of the file (TSyslogServerConfig::LoadBackup); returns the identity of
// the backup read.
TFileIdentity LoadBackupFile(TSyslogServerConfig& ADocument);
