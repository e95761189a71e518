// The main window's way back: Previous Version reads the backup that Save keeps of the file it
// replaced, by the same rules and checks as the file itself, and shows it as unsaved changes, so
// that Save makes it current (and keeps the file it replaces as the new backup).

#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "ui/ConfigFileLoad.h"
#include "ui/DiskChangeTexts.h"
#include "ui/ServiceConfigMain.h"
#include "ui/kit/MessageBox.h"
#include "ui_ServiceConfigMain.h"

#include <QDateTime>
#include <memory>

void TfmConfigMain::UpdatePreviousVersionButton() {
    bool backupThere = true;
    try {
        backupThere = FileExistsOrRaise(BackupFilePath(ConfigFile));
    } catch (const EFileError&) {
        // A backup that cannot even be examined stays offered: the command then says why it
        // cannot be read, which a greyed-out button would not.
    }
    ui->btnPreviousVersion->setEnabled(backupThere);
}

void TfmConfigMain::btnPreviousVersionClick() {
    // Read before anything is asked or changed: a backup that cannot be read leaves the window
    // as it was, and the question names the version that will be shown.
    std::unique_ptr<TSyslogServerConfig> previous = SyslogServerConfig->NewVersionOfSameFile();
    const TFileIdentity backup = LoadBackupFile(*previous);
    const QString savedAt =
        WindowTime(QDateTime::fromSecsSinceEpoch(backup.ModifiedSeconds));
    const std::string path = BackupFilePath(ConfigFile);
    if (MessageDlg(this, ShowPreviousVersionQuestion(path, savedAt, Dirty()),
                   TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}) != TMsgDlgBtn::Yes)
        return;
    // One change that Undo takes back; the window's document stays the file's own, so that Save
    // still compares with the version of the file it last read or wrote.
    const TNoticeText notice = PreviousVersionNotice(path, savedAt);
    ReplaceDocument(*previous, notice.Text, notice.ToolTip);
}
