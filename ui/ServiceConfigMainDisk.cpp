// The main window and the file on disk: the questions Save asks before it replaces another
// program's change (with what Save would change in it) or drops settings the editor does not
// know, and the reload of a file changed while the window holds nothing unsaved, which Undo
// takes back like any other change.

#include "config/ConfigFindings.h"
#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/Format.h"
#include "platform/JsonValue.h"
#include "ui/ConfigFileLoad.h"
#include "ui/ConfigFileReloader.h"
#include "ui/ConfigFileWatcher.h"
#include "ui/DiskChangeTexts.h"
#include "ui/GridDataSources.h"
#include "ui/ReviewChangesDialog.h"
#include "ui/ServiceConfigMain.h"
#include "ui/kit/MessageBox.h"
#include "ui_ServiceConfigMain.h"

#include <QApplication>
#include <QDateTime>
#include <QTime>
#include <QUndoStack>
#include <exception>
#include <memory>
#include <optional>

namespace {

QString TimeNow() {
    return WindowTime(QDateTime::currentDateTime());
}

} // namespace

bool TfmConfigMain::SaveWithConsent() {
    // Whose version wins comes first: after a No nothing else matters. A Yes agrees to replace
    // the version there when asked, and only that one.
    std::optional<TFileIdentity> agreed;
    bool changed = false;
    try {
        changed = SyslogServerConfig->ChangedOnDisk();
    } catch (const EFileError& error) {
        // What is there now cannot be compared with the version the window read, so it is not
        // replaced: the refusal is the save's, the reason the read's.
        throw EFileError(Format("Cannot replace \"%s\": what is there now cannot be compared "
                                "with the version the window read. %s",
                                {ConfigFile, error.what()}),
                         error.ErrorCode());
    }
    if (changed) {
        agreed = AskReplaceChangedFile();
        if (!agreed)
            return false;
    }
    if (!AskDropUnknownKeys())
        return false;
    for (;;) {
        try {
            SaveConfig(agreed);
            return true;
        } catch (const EFileChangedError&) {
            // Changed again after the window last looked (while a question was open, or in the
            // moment before the write); nothing was written.
            agreed = AskReplaceChangedFile();
            if (!agreed)
                return false;
        }
    }
}

TDiskChange TfmConfigMain::CurrentDiskChange() const {
    const bool fileNow = FileExists(ConfigFile);
    if (FFileOnDisk && !fileNow)
        return TDiskChange::Removed;
    if (!FFileOnDisk && fileNow)
        return TDiskChange::Created;
    return TDiskChange::Changed;
}

std::optional<TFileIdentity> TfmConfigMain::AskReplaceChangedFile() {
    // No file can be written over a folder: nothing to ask, and "removed" would be untrue.
    if (DirectoryExists(ConfigFile))
        throw EFileError(Format("Cannot save \"%s\": another program put a folder at its name "
                                "after it was opened; move the folder away, then save again",
                                {ConfigFile}));
    // Taken before the question: what the user is asked about is the file as it is now.
    const TFileIdentity now = IdentifyFile(ConfigFile);
    // What Yes would do to the other program's version, so that the answer is an informed one.
    constexpr size_t CMaxLinesInQuestion = 12;
    const QString question =
        ReplaceChangedFileQuestion(ConfigFile, CurrentDiskChange()) +
        QStringLiteral("\n\nSave would change in the file as it is now:\n") +
        ChangeLinesText(ChangesToSave(), CMaxLinesInQuestion);
    if (MessageDlg(this, question, TMsgDlgType::Information, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}) !=
        TMsgDlgBtn::Yes)
        return std::nullopt;
    return now;
}

bool TfmConfigMain::AskDropUnknownKeys() {
    if (FUnknownKeysAccepted)
        return true;
    const TSyslogServerConfig& document = *SyslogServerConfig;
    TSaveLosses losses{document.UnknownKeys(), document.UnknownKeyCount(),
                       document.DuplicateKeys(), document.DuplicateKeyCount(), {}};
    // The values as the window holds them: one the user changed since is theirs.
    const int level = ui->cbLogLevel->currentIndex();
    ui->neQueueManagerThreads->NormalizeText();
    losses.ChangedValues = ValuesSaveChanges(
        document,
        *TSyslogServerConfig::SettingsJSONObject(level >= 0 ? level : document.LogLevel(),
                                                 ui->neQueueManagerThreads->Value(),
                                                 ui->rgMsgQueue->ItemIndex() != 1), // 1: One Per Listener
        FListenerSource->List(), FSinkSource->List());
    if (losses.Empty())
        return true;
    FUnknownKeysAccepted = MessageDlg(this, DropUnknownKeysQuestion(losses),
                                      TMsgDlgType::Information,
                                      {TMsgDlgBtn::Yes, TMsgDlgBtn::No}) == TMsgDlgBtn::Yes;
    return FUnknownKeysAccepted;
}

void TfmConfigMain::ShowFileNotice(const TNoticeText& ANotice) {
    FFileNotice = ANotice;
    ShowNotices();
}

void TfmConfigMain::ConfigFileChangedOnDisk() {
    // The folder changed: a backup may have come or gone.
    UpdatePreviousVersionButton();
    // An editor dialog or a question is open over the window: the lists it works on, or the
    // answer it waits for, must not change under it. A check still running: one at a time, so
    // that a file rewritten again and again is read once per settle period at most.
    if (QApplication::activeModalWidget() != nullptr || FReloader->Busy()) {
        FWatcher->CheckAgainLater();
        return;
    }
    // With unsaved changes only whether it changed matters: the window keeps its own.
    FReloader->Check(*SyslogServerConfig, !Dirty());
}

void TfmConfigMain::ConfigFileChecked() {
    using TOutcome = TConfigFileReloader::TOutcome;
    TConfigFileReloader::TResult result = FReloader->TakeResult();
    // The window saved or read the file, or opened a dialog, while the check ran: what it found
    // may no longer apply; the next check sees the file as it is then.
    if (QApplication::activeModalWidget() != nullptr ||
        result.Base != SyslogServerConfig->DiskVersion()) {
        FWatcher->CheckAgainLater();
        return;
    }
    if (result.Outcome == TOutcome::Unchanged)
        return;
    if (result.Outcome == TOutcome::Failed) {
        ShowFileNotice(NotReloadedNotice(ConfigFile, TimeNow(), result.Error));
        return;
    }
    if (Dirty()) {
        ShowFileNotice(ChangedWhileEditingNotice(ConfigFile, TimeNow()));
        return;
    }
    if (result.Outcome == TOutcome::Removed) {
        // Kept rather than replaced by the defaults: the window's copy may be the only one.
        ShowFileNotice(RemovedNotice(ConfigFile, TimeNow()));
        return;
    }
    if (result.Outcome == TOutcome::Changed) {
        // Checked while the window held unsaved changes, which it no longer does: read it.
        FWatcher->CheckAgainLater();
        return;
    }

    // Read into a document of its own, so that a file caught half-written by an editor left
    // the window and its document as they were.
    SyslogServerConfig = std::move(result.Document);
    FFileOnDisk = true;
    FUnknownKeysAccepted = false;
    const TNoticeText notice = ReloadedNotice(ConfigFile, TimeNow());
    ReplaceDocument(*SyslogServerConfig, notice.Text, notice.ToolTip);
    // The window shows the file as it is on disk: the clean state. Undo takes the reload back,
    // and the window then holds what it showed before as unsaved changes.
    FUndoStack->setClean();
    // The new file may belong to someone else now.
    UpdateSaveAccessNotice();
}
