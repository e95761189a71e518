#pragma once

// Reads the configuration file again after it changed on disk, on a thread of its own, so that
// a large file, or one another program rewrites again and again, never holds up the window.
// One check at a time, each reading the file once: the window asks again for a change it is
// told of while one runs (TConfigFileWatcher::CheckAgainLater), so the file is read at most
// once per settle period of the watcher, however often it is rewritten.

#include "platform/FileIO.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class TSyslogServerConfig;

class TConfigFileReloader final : public QObject {
    Q_OBJECT

public:
    enum class TOutcome {
        Unchanged, // the file is still the version the document stands for
        Changed,   // another version, not read into a document (not asked to)
        Removed,   // no file where the document stands for one
        Loaded,    // another version, read into Document
        Failed     // the file could not be examined or read: Error says why
    };
    struct TResult {
        TOutcome Outcome = TOutcome::Unchanged;
        // The version of the file the check compared with: the document's when it was asked.
        std::optional<TFileIdentity> Base;
        // Loaded: a new version of the document's file, as read.
        std::unique_ptr<TSyslogServerConfig> Document;
        // Failed: the error's message.
        std::string Error;
    };

    explicit TConfigFileReloader(QObject* AParent);
    // Waits for a check that is still running.
    ~TConfigFileReloader() override;

    // Starts comparing the file with the version ADocument stands for and, when ALoad, reading
    // another version into a new document; Finished follows. Only while no check runs (Busy).
    void Check(const TSyslogServerConfig& ADocument, bool ALoad);
    bool Busy() const noexcept { return FThread.joinable(); }
    // After Finished: the check's result, handed over once.
    TResult TakeResult();

    // For tests: AObserver is called on the checking thread as each check begins, before it
    // reads anything (to count the reads, or to hold one up). Set while no check runs. Returns
    // the observer set before.
    using TReadObserver = std::function<void()>;
    static TReadObserver SetReadObserver(TReadObserver AObserver);

signals:
    void Finished();

private:
    void Done(std::shared_ptr<TResult> AResult);

    std::thread FThread;
    TResult FResult;
};
