#pragma once

// Makes every save of the configuration file fail while it exists, by a limit of the system
// that no permission lifts: on Linux a file-size limit far below the file's size
// (RLIMIT_FSIZE, which stops root too; the signal such a write raises is ignored meanwhile, so
// the write reports the error instead); on Windows the file held open by another program that
// lets others read it but not replace it, as an editor or a virus scanner may hold it.

#include <memory>

class ConfigFolder;

class WriteFailure {
public:
    explicit WriteFailure(const ConfigFolder& AFolder);
    ~WriteFailure();
    WriteFailure(const WriteFailure&) = delete;
    WriteFailure& operator=(const WriteFailure&) = delete;

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
