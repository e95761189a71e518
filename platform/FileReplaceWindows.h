#pragma once

// The replacement of a file (WriteFileAtomically in FileIO.h) in a folder held open by the
// caller, on Windows. Windows builds only.

#include "platform/FileIO.h"
#include "platform/PathWalkWindows.h"

#include <string>
#include <string_view>

// Replaces AName in AFolder with ABytes; APath and ABackupPath name the file and its backup in
// messages.
TFileIdentity WriteFileAtomicallyIn(const TWriteFolder& AFolder, const std::wstring& AName,
                                    const std::string& APath, const std::string& ABackupPath,
                                    std::string_view ABytes, const TReplaceOptions& AOptions);

// What a killed write of AName in AFolder left, put right (see PutRightAfterKilledReplace).
void PutRightAfterKilledReplaceIn(const TWriteFolder& AFolder, const std::wstring& AName) noexcept;
