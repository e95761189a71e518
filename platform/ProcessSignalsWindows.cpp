#include "platform/ProcessSignals.h"

// Windows has neither signal: a write beyond a limit or into a closed pipe already fails with
// an error code, so there is nothing to change.
void IgnoreWriteFailureSignals() noexcept {}
