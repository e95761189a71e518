// The main window and the file on disk: the questions Save asks before it replaces another
// program's change or drops settings the editor does not know, and the reload of a file changed
// while the window holds nothing unsaved.

#include "config/ConfigFindings.h"
#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/JsonValue.h"
#include "ui/ConfigFileLoad.h"
#include "ui/ConfigFileReloader.h"
#include "ui/ConfigFileWatcher.h"
#include "ui/DiskChangeTexts.h"
#include "ui/GridDataSources.h"
#include "ui/ServiceConfigMain.h"
#include "ui/kit/MessageBox.h"
#include "ui_ServiceConfigMain.h"

#include <QApplication>
#include <QDateTime>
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
    if (SyslogServerConfig->ChangedOnDisk()) {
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
    // Taken before the question: what the user is asked about is the file as it is now.
    const TFileIdentity now = IdentifyFile(ConfigFile);
    if (MessageDlg(this, ReplaceChangedFileQuestion(ConfigFile, CurrentDiskChange()),
                   TMsgDlgType::Information, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}) != TMsgDlgBtn::Yes)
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
    FReloader->Check(*SyslogServerConfig, !FDirty);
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
    if (FDirty) {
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
    ServerConfigToControls();
    LoadGrids();
    // Filling the controls ran their change handlers.
    FDirty = false;
    FFileNotice = ReloadedNotice(ConfigFile, TimeNow());
    // The new file may belong to someone else now.
    UpdateSaveAccessNotice();
    ShowNotices();
}
