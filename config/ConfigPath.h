#pragma once

// Where the configuration file lies, for the editor and the command-line check alike.

#include <string>

// The file below a machine-wide application-data folder (TUtilities::CommonAppDataDir() on a
// running machine, a temporary folder in tests).
std::string ConfigFilePath(const std::string& ADataDir);
