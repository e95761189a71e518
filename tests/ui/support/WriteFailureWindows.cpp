#include "support/WriteFailure.h"

#include "support/ConfigFolder.h"

#include <stdexcept>

#include <windows.h>

struct WriteFailure::TState {
    HANDLE File = INVALID_HANDLE_VALUE;
};

WriteFailure::WriteFailure(const ConfigFolder& AFolder) : FState(std::make_unique<TState>()) {
    // Others may read it, so the window can still see what is there; nobody may replace it.
    FState->File = ::CreateFileW(AFolder.ConfigPath().toStdWString().c_str(), GENERIC_READ,
                                 FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (FState->File == INVALID_HANDLE_VALUE)
        throw std::runtime_error("the configuration file could not be held open");
}

WriteFailure::~WriteFailure() { ::CloseHandle(FState->File); }
