/*
 * Turns a Windows error code into an EOSError, with the system's text in the message and the code
 * kept alongside.
 */
#include "util/OSErrorWindows.h"

#include "platform/Format.h"
#include "platform/Win32Api.h"

#include <windows.h>

EOSError OSError(unsigned long AErrorCode) {
    return EOSError(Format("System Error. Code: %d. %s", {AErrorCode, SystemErrorText(AErrorCode)}),
                    static_cast<int>(AErrorCode));
}

EOSError LastOSError() {
    return OSError(::GetLastError());
}
