#pragma once

// Operating-system errors of the Windows API: the EOSError that reports a failed call.

#include "platform/Errors.h"

// EOSError "System Error. Code: <code>. <system text>" carrying the error code.
EOSError OSError(unsigned long AErrorCode);
// The same for the calling thread's last error (GetLastError).
EOSError LastOSError();
