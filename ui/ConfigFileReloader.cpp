/*
 * Runs one check of the configuration file on a worker thread and hands the result back on this
 * object's own thread. Check records the document's disk version, makes a separate document for
 * the same file and moves both into the thread. The thread runs CheckFile and then queues Done,
 * which joins the thread, stores the result and emits Finished; TakeResult then moves the result
 * out. A joinable FThread marks a running check, and assigning a new thread to it while it is
 * still joinable would end the program, so Check waits until Done has run.
 */
#include "ui/ConfigFileReloader.h"

#include "config/ServerConfig.h"
#include "ui/ConfigFileLoad.h"

#include <QMetaObject>
#include <exception>
#include <utility>

namespace {

// A function-local static shared by every reloader. Each Check copies it when it starts, so a
// later SetReadObserver does not change a check that is already running.
TConfigFileReloader::TReadObserver& ReadObserver() {
    static TConfigFileReloader::TReadObserver observer;
    return observer;
}

// The check itself, on the checking thread: AVersion is a new document that stands for the
// same file as the window's, which the thread alone uses.
void CheckFile(TSyslogServerConfig& AVersion, bool ALoad, TConfigFileReloader::TResult& AResult) {
    using TOutcome = TConfigFileReloader::TOutcome;
    try {
        // A missing file counts as Removed only when ChangedOnDisk reports a difference from the
        // version the document stands for. Otherwise the document already stood for no file, and
        // nothing changed.
        if (!FileExistsOrRaise(ConfigFile))
            AResult.Outcome = AVersion.ChangedOnDisk() ? TOutcome::Removed : TOutcome::Unchanged;
        else if (!ALoad)
            AResult.Outcome = AVersion.ChangedOnDisk() ? TOutcome::Changed : TOutcome::Unchanged;
        else
            AResult.Outcome =
                LoadConfigFileIfChanged(AVersion) ? TOutcome::Loaded : TOutcome::Unchanged;
    } catch (const std::exception& error) {
        // Any std::exception lands here, including the one LoadConfigFileIfChanged rethrows with
        // the path and place, so its message is what Error carries.
        AResult.Outcome = TOutcome::Failed;
        AResult.Error = error.what();
    }
}

} // namespace

TConfigFileReloader::TConfigFileReloader(QObject* AParent) : QObject(AParent) {}

TConfigFileReloader::~TConfigFileReloader() {
    // The result it posts is dropped with this object.
    if (FThread.joinable())
        FThread.join();
}

TConfigFileReloader::TReadObserver TConfigFileReloader::SetReadObserver(TReadObserver AObserver) {
    return std::exchange(ReadObserver(), std::move(AObserver));
}

void TConfigFileReloader::Check(const TSyslogServerConfig& ADocument, bool ALoad) {
    // Shared between the thread and the queued call, so the result lives until Done has run,
    // whichever of the two finishes last.
    auto result = std::make_shared<TResult>();
    result->Base = ADocument.DiskVersion();
    // Made here: the checking thread never touches the window's document.
    std::unique_ptr<TSyslogServerConfig> version = ADocument.NewVersionOfSameFile();
    FThread = std::thread(
        [this, result, version = std::move(version), ALoad, observer = ReadObserver()]() mutable {
            if (observer)
                observer();
            CheckFile(*version, ALoad, *result);
            // The new document is handed over only when it was read. In every other outcome it is
            // destroyed together with the lambda.
            if (result->Outcome == TOutcome::Loaded)
                result->Document = std::move(version);
            QMetaObject::invokeMethod(
                this, [this, result] { Done(result); }, Qt::QueuedConnection);
        });
}

void TConfigFileReloader::Done(std::shared_ptr<TResult> AResult) {
    // Done is queued as the thread's last act, so this join returns at once. Busy is false again
    // before Finished is emitted.
    FThread.join();
    FResult = std::move(*AResult);
    emit Finished();
}

TConfigFileReloader::TResult TConfigFileReloader::TakeResult() {
    return std::move(FResult);
}
