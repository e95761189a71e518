#pragma once

// Reading the configuration file into a document, with errors that say where.

class TSyslogServerConfig;

// Loads ADocument from its file; an error that does not name the file is raised again with the
// file's path and the place in it, the model's own error kept as its nested exception.
void LoadConfigFile(TSyslogServerConfig& ADocument);
