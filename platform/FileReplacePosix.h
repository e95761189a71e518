#pragma once

// The replacement of a file (WriteFileAtomically in FileIO.h) for callers that hold the file's
// folder open: the configuration file and the settings store.

#include "platform/FileIO.h"

#include <string>
#include <string_view>

// Replaces the file AName in the open folder AFolder with ABytes, as WriteFileAtomically
// describes. APath is the file's path for messages, ABackupPath the backup's (empty: APath
// with ".bak"; it differs where APath is a link and the file lies elsewhere). Returns the
// identity of the file written.
TFileIdentity WriteFileAtomicallyAt(int AFolder, const std::string& APath, const std::string& AName,
                                    std::string_view ABytes, const TReplaceOptions& AOptions,
                                    const std::string& ABackupPath = {});

// What a killed write of AName in AFolder left, put right (see PutRightAfterKilledReplace).
void PutRightAfterKilledReplaceAt(int AFolder, const std::string& AName) noexcept;
