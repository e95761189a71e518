#include "ui/ServiceConfigMain.h"

#include "config/ConfigFindings.h"
#include "config/ConfigPath.h"
#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/Format.h"
#include "ui/ApplicationIcon.h"
#include "ui/ConfigFileLoad.h"
#include "ui/ConfigFileReloader.h"
#include "ui/ConfigFileWatcher.h"
#include "ui/FindingsPresentation.h"
#include "ui/GridDataSources.h"
#include "ui/MainWindowIcons.h"
#include "ui/kit/ErrorHandling.h"
#include "ui/kit/MessageBox.h"
#include "ui/kit/PlainText.h"
#include "ui/kit/WheelGuard.h"
#include "ui/kit/WindowFont.h"
#include "ui_ServiceConfigMain.h"
#include "util/SaveAccess.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QShowEvent>
#include <exception>

namespace {

constexpr int CLogLevelCount = 6;
constexpr int CSingleMsgQueueItem = 0;
constexpr int COnePerListenerItem = 1;

} // namespace

TfmConfigMain::TfmConfigMain(QWidget* AOwner, const std::string& ADataDir)
    : QWidget(AOwner), ui(std::make_unique<Ui::fmConfigMain>()) {
    // For the application, not the window: popup menus, tooltips and message boxes are windows
    // of their own. Before the controls exist, so that they are created with it.
    QApplication::setFont(WindowFont(QApplication::font()));
    ui->setupUi(this);
    ApplyLook();
    GuardWheelOfValueControls(*this);

    ConfigFile = ConfigFilePath(ADataDir);
    SyslogServerConfig = std::make_unique<TSyslogServerConfig>(ConfigFile);
    // A path that cannot be examined is an error: showing the defaults then would pass off an
    // unreadable configuration as an empty one.
    FFileOnDisk = FileExistsOrRaise(ConfigFile);
    if (FFileOnDisk)
        LoadConfigFile(*SyslogServerConfig);
    else
        SyslogServerConfig->ExpectNoFile();
    FWatcher = new TConfigFileWatcher(QString::fromStdString(ConfigFile), this);
    connect(FWatcher, &TConfigFileWatcher::Changed, this,
            EventHandler(this, &TfmConfigMain::ConfigFileChangedOnDisk));
    FReloader = new TConfigFileReloader(this);
    connect(FReloader, &TConfigFileReloader::Finished, this,
            EventHandler(this, &TfmConfigMain::ConfigFileChecked));

    connect(ui->btnSave, &QPushButton::clicked, this,
            EventHandler(this, &TfmConfigMain::btnSaveClick));
    connect(ui->btnExit, &QPushButton::clicked, this,
            EventHandler(this, &TfmConfigMain::btnExitClick));
    connect(ui->btnPreviousVersion, &QPushButton::clicked, this,
            EventHandler(this, &TfmConfigMain::btnPreviousVersionClick));
    connect(ui->cbLogLevel, &QComboBox::activated, this,
            EventHandler(this, &TfmConfigMain::cbLogLevelChange));
    connect(ui->neQueueManagerThreads, &QLineEdit::textChanged, this,
            EventHandler(this, &TfmConfigMain::neQueueManagerThreadsChange));
    connect(ui->rgMsgQueue, &TRadioGroup::Changing, this,
            EventHandler(this, &TfmConfigMain::rgMsgQueueChanging));
    SetUpPopupMenus();

    ServerConfigToControls();
    LoadGrids();
    ui->pcConfig->setCurrentIndex(0);
    UpdateSaveAccessNotice();
    UpdatePreviousVersionButton();
    // Last: filling the controls above ran their change handlers.
    FDirty = false;
}

TfmConfigMain::~TfmConfigMain() = default;

// What the window definition cannot say: the title-bar buttons, the icons, labels sized to their
// text.
void TfmConfigMain::ApplyLook() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    for (QLabel* label : {ui->RzLabel1, ui->RzLabel2, ui->lbUserName, ui->lbPassword})
        label->adjustSize();
    // Highlighted under the mouse in every style, as the radio items are.
    ui->ckbServer->setAttribute(Qt::WA_Hover);

    ui->pcConfig->setTabIcon(0, ServerConfigIcon());
    ui->pcConfig->setTabIcon(1, ListenersIcon());
    ui->pcConfig->setTabIcon(2, SinksIcon());
    ui->btnSave->setIcon(SaveIcon());
    ui->btnExit->setIcon(ExitIcon());
    setWindowIcon(ApplicationIcon());
}

void TfmConfigMain::ShowNotice(const QString& AText, const QString& AToolTip) {
    ui->lbNotice->setText(AText);
    // The tooltip may quote the file (a load error): shown as written, never as markup.
    ui->lbNotice->setToolTip(PlainToolTip(AToolTip));
    ui->lbNotice->setVisible(!AText.isEmpty());
}

void TfmConfigMain::UpdateSaveAccessNotice() {
    const TSaveAccess access = CheckSaveAccess(ConfigFile);
    if (access.Allowed()) {
        // A notice someone else put up stays.
        if (FAccessNotice.Empty())
            return;
        FAccessNotice = {};
    } else {
        FAccessNotice = {QString::fromStdString(Format("Changes cannot be saved: %s: %s",
                                                       {access.Path, access.Reason})),
                         QString::fromStdString(SaveAccessAdvice(ConfigFile, access.ErrorCode))};
    }
    ShowNotices();
}

void TfmConfigMain::ShowNotices() {
    // Lack of access is the standing condition that decides what the window can do at all; the
    // news about the file is one look away.
    if (FAccessNotice.Empty()) {
        ShowNotice(FFileNotice.Text, FFileNotice.ToolTip);
        return;
    }
    QString toolTip = FAccessNotice.ToolTip;
    if (!FFileNotice.Empty())
        toolTip +=
            QStringLiteral("\n\n") + FFileNotice.Text + QStringLiteral("\n") + FFileNotice.ToolTip;
    ShowNotice(FAccessNotice.Text, toolTip);
}

void TfmConfigMain::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    // Centred on the screen when it first appears; the frame is known by now.
    if (FCentred || AEvent->spontaneous())
        return;
    FCentred = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfmConfigMain::ServerConfigToControls() {
    const int32_t logLevel = SyslogServerConfig->LogLevel();
    const bool listed = logLevel >= 0 && logLevel < CLogLevelCount;
    // A level outside the list (a hand-edited file) is kept as read; the list says which.
    ui->cbLogLevel->setPlaceholderText(listed ? QString() : QString::number(logLevel));
    ui->cbLogLevel->setCurrentIndex(listed ? logLevel : -1);
    ui->neQueueManagerThreads->SetValue(SyslogServerConfig->QueueManagerThreads());
    ui->rgMsgQueue->SetItemIndex(SyslogServerConfig->SingleMsgQueue() ? CSingleMsgQueueItem
                                                                      : COnePerListenerItem);
    ShowSettingsFindings();
}

void TfmConfigMain::ShowSettingsFindings(int AQueueItem) {
    const int level = ui->cbLogLevel->currentIndex();
    const int queueItem = AQueueItem >= 0 ? AQueueItem : ui->rgMsgQueue->ItemIndex();
    ShowFindingsLine(*ui->lbSettingsFindings,
                     CheckSettingValues(*SyslogServerConfig,
                                        level >= 0 ? level : SyslogServerConfig->LogLevel(),
                                        ui->neQueueManagerThreads->Value(),
                                        queueItem != COnePerListenerItem));
}

void TfmConfigMain::SaveConfig(const std::optional<TFileIdentity>& AReplacing) {
    TSyslogServerConfig& document = *SyslogServerConfig;
    // A level outside the list (from a hand-edited file) shows no selection; it is kept as it
    // was read rather than replaced by the list's "no selection".
    if (ui->cbLogLevel->currentIndex() >= 0)
        document.SetLogLevel(ui->cbLogLevel->currentIndex());
    // Saving by access key leaves the focus in the edit, so it has not tidied its text yet.
    ui->neQueueManagerThreads->NormalizeText();
    document.SetQueueManagerThreads(ui->neQueueManagerThreads->Value());
    document.SetSingleMsgQueue(ui->rgMsgQueue->ItemIndex() != COnePerListenerItem);

    document.Listeners().Assign(FListenerSource->List());
    document.Sinks().Assign(FSinkSource->List());

    if (AReplacing)
        document.SaveReplacing(*AReplacing);
    else
        document.Save();
}

void TfmConfigMain::NoteSaved() {
    FFileOnDisk = true;
    FUnknownKeysAccepted = true;
    UpdatePreviousVersionButton();
    // What the notices said about the file on disk is history once the window's version is there.
    const bool hadFileNotice = !FFileNotice.Empty();
    FFileNotice = {};
    if (!FAccessNotice.Empty())
        UpdateSaveAccessNotice();
    else if (hadFileNotice)
        ShowNotices();
}

void TfmConfigMain::btnSaveClick() {
    try {
        if (!SaveWithConsent())
            return;
    } catch (const EFolderFlushError&) {
        // The window's version is in place and will be read; only whether it outlasts a crash
        // of the system is in doubt, which the error says.
        NoteSaved();
        FDirty = false;
        throw;
    } catch (const EFileError& error) {
        // A refusal for lack of access says how to get it; the text above it stays as it was.
        const std::string advice = SaveAccessAdvice(ConfigFile, error.ErrorCode());
        if (advice.empty())
            throw;
        throw EFileError(std::string(error.what()) + "\n" + advice, error.ErrorCode());
    }
    NoteSaved();
    MessageDlg(this, QString::fromStdString(Format("Config saved to %s", {ConfigFile})),
               TMsgDlgType::Information, {TMsgDlgBtn::OK});
    FDirty = false;
}

void TfmConfigMain::btnExitClick() {
    if (FDirty && MessageDlg(this, QStringLiteral("Exit without saving?"), TMsgDlgType::Information,
                             {TMsgDlgBtn::Yes, TMsgDlgBtn::No}) != TMsgDlgBtn::Yes)
        return;
    // The program ends when its one window closes.
    close();
}

void TfmConfigMain::cbLogLevelChange() {
    FDirty = true;
    ShowSettingsFindings();
}

void TfmConfigMain::neQueueManagerThreadsChange() {
    FDirty = true;
    ShowThreadsWarning();
    ShowSettingsFindings();
}

void TfmConfigMain::ShowThreadsWarning() {
    // Only the thread count is asked about here; the grids show the rest.
    constexpr int32_t CAnyCount = 1;
    const TConfigFindings findings =
        CheckDocumentSettings(ui->neQueueManagerThreads->Value(), CAnyCount, CAnyCount);
    ui->lbThreadsWarning->setVisible(!findings.empty());
    ui->lbThreadsWarning->setToolTip(
        findings.empty() ? QString() : PlainToolTip(QString::fromStdString(findings.front().Text)));
}

void TfmConfigMain::rgMsgQueueChanging(int ANewIndex, bool& /*AAllowChange*/) {
    FDirty = true;
    ShowSettingsFindings(ANewIndex);
}

void TfmConfigMain::LoadGrids() {
    // A reload replaces the models; the old ones go once the views no longer show them.
    const std::unique_ptr<TListenerGridDataSource> oldListeners(FListenerSource);
    const std::unique_ptr<TSinkGridDataSource> oldSinks(FSinkSource);
    FListenerSource = new TListenerGridDataSource(SyslogServerConfig->Listeners(), ui->tvListeners);
    ui->tvListeners->setModel(FListenerSource);
    FSinkSource = new TSinkGridDataSource(SyslogServerConfig->Sinks(), ui->tvSinks);
    ui->tvSinks->setModel(FSinkSource);
}
