#pragma once

// What a Save would change in the configuration file, in the administrator's terms rather than as
// a text difference: one line per changed setting, per changed field of a listener or sink, per
// record added or deleted, per value the file's reading rules change, and per key the editor
// drops.

#include "config/ServerConfig.h"

#include <string>
#include <vector>

// The changes from AOnDisk, the document read from the file as it is now (with the values its
// rules read as others, which Save writes as read), to AToSave, the
// document Save would write. A null AOnDisk stands for no file: Save creates it. Records are
// matched by their content, so deleting one listener reads as that deletion and not as an edit
// of every listener after it. Empty when Save would write the same settings and records.
std::vector<std::string> DescribeChanges(const TSyslogServerConfig* AOnDisk,
                                         const TSyslogServerConfig& AToSave);
