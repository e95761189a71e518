#pragma once

// The message a user sees when the configuration file does not load: where, then why.

#include "config/ConfigPlace.h"

#include <string>

// "Config File <path>: sinks[2] (line 12): No Sink Type": the file's path, the element and its
// line where known, then the model's own text. A message that already names the file (text that
// is not JSON, a file that cannot be read) comes back unchanged.
std::string LoadErrorMessage(const std::string& AFile, const TConfigPlace& APlace,
                             const std::string& AMessage);

// Why a file did not load, without naming it again: the text after the first place AMessage
// names AFile ("Cannot read file \"<path>\": not a regular file" gives "not a regular file",
// "Config File <path>: invalid JSON at line 3, ..." gives "invalid JSON at line 3, ..."); the
// whole message when it does not name AFile.
std::string LoadErrorReason(const std::string& AFile, const std::string& AMessage);
