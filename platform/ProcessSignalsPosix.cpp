#include "platform/ProcessSignals.h"

#include <csignal>

void IgnoreWriteFailureSignals() noexcept {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Neither can fail for these two signals and a valid action.
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}
