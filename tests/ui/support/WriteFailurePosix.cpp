/*
 * Lowers this process's soft RLIMIT_FSIZE to 16 bytes, so any write that takes a file past that
 * size fails. SIGXFSZ is ignored meanwhile, so such a write returns an error and does not end the
 * process. The destructor restores the saved soft limit and handler.
 */
#include "support/WriteFailure.h"

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

namespace {

constexpr rlim_t kFileSizeLimit = 16;

} // namespace

struct WriteFailure::TState {
    rlim_t PreviousSoftLimit = 0;
    void (*PreviousHandler)(int) = nullptr;
};

WriteFailure::WriteFailure(const ConfigFolder&) : FState(std::make_unique<TState>()) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("getrlimit failed");
    FState->PreviousSoftLimit = limit.rlim_cur;
    // The signal is ignored before the limit drops, so no write can be killed between the two
    // steps.
    FState->PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes; the hard limit stays as it was.
    limit.rlim_cur = kFileSizeLimit;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("setrlimit failed");
}

WriteFailure::~WriteFailure() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = FState->PreviousSoftLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, FState->PreviousHandler);
}
