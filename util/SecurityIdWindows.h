#pragma once

// Security identifiers as the Windows API holds them.

#include <string>

// The "S-" text of a binary SID held by the system (a PSID), read through the system's field
// access, by the rules of TUtilities::SIDToStr. Raises Exception "Invalid Security ID Exception"
// for an invalid one.
std::string SidText(void* ASid);
