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
#include "ui/kit/UndoKeys.h"
#include "ui/kit/WheelGuard.h"
#include "ui/kit/WindowFont.h"
#include "ui_ServiceConfigMain.h"
#include "util/SaveAccess.h"

#include <QApplication>
#include <QFont>
#include <QKeySequence>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QUndoStack>
#include <exception>
#include <utility>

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
    SetUpUndo();
    SetUpPopupMenus();

    // Filling the controls runs their change handlers, which must record nothing.
    FApplying = true;
    ServerConfigToControls();
    FApplying = false;
    LoadGrids();
    ui->pcConfig->setCurrentIndex(0);
    UpdateSaveAccessNotice();
    UpdatePreviousVersionButton();
}

TfmConfigMain::~TfmConfigMain() {
    // The controls go before the window's QObject part: the application's focus changes that
    // their destruction causes must no longer reach a handler that looks at them.
    disconnect(qApp, nullptr, this, nullptr);
}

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
    ShowLogLevel(SyslogServerConfig->LogLevel());
    ui->neQueueManagerThreads->SetValue(SyslogServerConfig->QueueManagerThreads());
    FThreadsText = ui->neQueueManagerThreads->text();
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

void TfmConfigMain::EditToDocument(TSyslogServerConfig& ADocument) {
    // A level outside the list (from a hand-edited file) shows no selection; it is kept as it
    // was read rather than replaced by the list's "no selection".
    ADocument.SetLogLevel(FLogLevel);
    ADocument.SetQueueManagerThreads(ui->neQueueManagerThreads->Value());
    ADocument.SetSingleMsgQueue(ui->rgMsgQueue->ItemIndex() != COnePerListenerItem);
    ADocument.Listeners().Assign(FListenerSource->List());
    ADocument.Sinks().Assign(FSinkSource->List());
}

void TfmConfigMain::SaveConfig(const std::optional<TFileIdentity>& AReplacing) {
    TSyslogServerConfig& document = *SyslogServerConfig;
    // Saving by access key leaves the focus in the edit, so it has not tidied its text yet; the
    // tidied text is a change of its own, recorded before the save.
    ui->neQueueManagerThreads->NormalizeText();
    EditToDocument(document);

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
        FUndoStack->setClean();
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
    // The history stays: Undo after a Save goes back past it, and the title marks that.
    FUndoStack->setClean();
}

void TfmConfigMain::btnExitClick() {
    if (Dirty() && MessageDlg(this, QStringLiteral("Exit without saving?"), TMsgDlgType::Information,
                             {TMsgDlgBtn::Yes, TMsgDlgBtn::No}) != TMsgDlgBtn::Yes)
        return;
    // The program ends when its one window closes.
    close();
}

void TfmConfigMain::cbLogLevelChange() {
    const int32_t level = ui->cbLogLevel->currentIndex();
    if (FApplying || level < 0 || level == FLogLevel)
        return;
    Push(std::make_unique<TLogLevelCommand>(Target(), FLogLevel, level));
}

void TfmConfigMain::neQueueManagerThreadsChange() {
    ShowThreadsWarning();
    ShowSettingsFindings();
    const QString text = ui->neQueueManagerThreads->text();
    if (FApplying || text == FThreadsText)
        return;
    Push(std::make_unique<TQueueManagerThreadsCommand>(Target(), FThreadsText, text, FThreadsVisit));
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
    if (FApplying)
        return;
    Push(std::make_unique<TMsgQueueCommand>(Target(), ui->rgMsgQueue->ItemIndex() != COnePerListenerItem,
                                          ANewIndex != COnePerListenerItem));
    ShowSettingsFindings(ANewIndex);
}

void TfmConfigMain::LoadGrids() {
    // Once, for the window's life: a reload assigns new lists to these sources, which the undo
    // commands reach through the window.
    FListenerSource = new TListenerGridDataSource(SyslogServerConfig->Listeners(), ui->tvListeners);
    ui->tvListeners->setModel(FListenerSource);
    FSinkSource = new TSinkGridDataSource(SyslogServerConfig->Sinks(), ui->tvSinks);
    ui->tvSinks->setModel(FSinkSource);
}

// --- undo ---------------------------------------------------------------------------------------

void TfmConfigMain::SetUpUndo() {
    FUndoStack = new QUndoStack(this);
    // The window's shortcuts, whichever control has the focus; the grids' menus show them too.
    ui->actUndo->setShortcuts(QKeySequence::Undo);
    ui->actRedo->setShortcuts(QKeySequence::Redo);
    addActions({ui->actUndo, ui->actRedo, ui->actReview});
    PassUndoKeysToWindowWhenEditsHaveNone(*this);
    // Through the window's error handling: a command that fails (out of memory) says so.
    connect(ui->actUndo, &QAction::triggered, this,
            EventHandler(this, &TfmConfigMain::actUndoClick));
    connect(ui->actRedo, &QAction::triggered, this,
            EventHandler(this, &TfmConfigMain::actRedoClick));
    connect(FUndoStack, &QUndoStack::canUndoChanged, ui->actUndo, &QAction::setEnabled);
    connect(FUndoStack, &QUndoStack::canRedoChanged, ui->actRedo, &QAction::setEnabled);
    // The menu items stay short; what they would take back or do again shows on hover.
    connect(FUndoStack, &QUndoStack::undoTextChanged, ui->actUndo, &QAction::setToolTip);
    connect(FUndoStack, &QUndoStack::redoTextChanged, ui->actRedo, &QAction::setToolTip);
    connect(FUndoStack, &QUndoStack::cleanChanged, this,
            [this](bool AClean) { setWindowModified(!AClean); });

    connect(ui->actReview, &QAction::triggered, this,
            EventHandler(this, &TfmConfigMain::actReviewClick));
    connect(ui->btnReview, &QPushButton::clicked, ui->actReview, &QAction::trigger);
    // Typing in the threads edit is one change per visit of the edit.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ANow) {
        if (ANow == ui->neQueueManagerThreads)
            ++FThreadsVisit;
    });
}

void TfmConfigMain::actUndoClick() {
    FUndoStack->undo();
}

void TfmConfigMain::actRedoClick() {
    FUndoStack->redo();
}

void TfmConfigMain::Push(std::unique_ptr<QUndoCommand> ACommand) {
    // The stack takes the command once its first redo has run without an error.
    FUndoStack->push(ACommand.get());
    ACommand.release();
}

bool TfmConfigMain::Dirty() const {
    return !FUndoStack->isClean();
}

TListenerGridDataSource& TfmConfigMain::ListenerSource() {
    return *FListenerSource;
}

TSinkGridDataSource& TfmConfigMain::SinkSource() {
    return *FSinkSource;
}

void TfmConfigMain::ShowListener(int32_t AIndex) {
    ui->pcConfig->setCurrentWidget(ui->tsListeners);
    ui->tvListeners->SetFocusedRecordIndex(AIndex);
    ui->tvListeners->setFocus();
}

void TfmConfigMain::ShowSink(int32_t AIndex) {
    ui->pcConfig->setCurrentWidget(ui->tsSinks);
    ui->tvSinks->SetFocusedRecordIndex(AIndex);
    ui->tvSinks->setFocus();
}

// The settings' controls are shown but not focused: the focus leaving the threads edit tidies
// its text, which would be a change of its own and cut off what Redo could do again.
void TfmConfigMain::ShowLogLevel(int32_t AValue) {
    FLogLevel = AValue;
    const QSignalBlocker blocker(ui->cbLogLevel);
    const bool listed = AValue >= 0 && AValue < CLogLevelCount;
    // A level outside the list (a hand-edited file) is kept as read; the list says which.
    ui->cbLogLevel->setPlaceholderText(listed ? QString() : QString::number(AValue));
    ui->cbLogLevel->setCurrentIndex(listed ? AValue : -1);
    ui->pcConfig->setCurrentWidget(ui->tsServerConfig);
    ShowSettingsFindings();
}

void TfmConfigMain::ShowQueueManagerThreads(const QString& AText) {
    FThreadsText = AText;
    // Unchanged while the user types it: setting it would move the cursor to the end.
    if (ui->neQueueManagerThreads->text() != AText) {
        const bool applying = std::exchange(FApplying, true);
        ui->neQueueManagerThreads->setText(AText);
        FApplying = applying;
    }
    ui->pcConfig->setCurrentWidget(ui->tsServerConfig);
}

void TfmConfigMain::ShowSingleMsgQueue(bool AValue) {
    ui->rgMsgQueue->SetItemIndex(AValue ? CSingleMsgQueueItem : COnePerListenerItem);
    ui->pcConfig->setCurrentWidget(ui->tsServerConfig);
    ShowSettingsFindings();
}

// The tab shown stays: everything changed, so no one place is the one to show.
void TfmConfigMain::ShowContent(const TEditContent& AContent) {
    const int tab = ui->pcConfig->currentIndex();
    const bool applying = std::exchange(FApplying, true);
    ShowLogLevel(AContent.LogLevel);
    ShowQueueManagerThreads(AContent.QueueManagerThreads);
    ShowSingleMsgQueue(AContent.SingleMsgQueue);
    FApplying = applying;
    ui->pcConfig->setCurrentIndex(tab);
    FListenerSource->AssignList(*AContent.Listeners);
    FSinkSource->AssignList(*AContent.Sinks);
}

TEditContent TfmConfigMain::CurrentContent() const {
    return {FLogLevel, ui->neQueueManagerThreads->text(),
            ui->rgMsgQueue->ItemIndex() != COnePerListenerItem,
            std::make_shared<const TListenerConfigList>(FListenerSource->List()),
            std::make_shared<const TSinkConfigList>(FSinkSource->List())};
}

TEditContent TfmConfigMain::ContentOf(const TSyslogServerConfig& ADocument) {
    return {ADocument.LogLevel(), QString::number(ADocument.QueueManagerThreads()),
            ADocument.SingleMsgQueue(),
            std::make_shared<const TListenerConfigList>(ADocument.Listeners()),
            std::make_shared<const TSinkConfigList>(ADocument.Sinks())};
}

namespace {

bool SameContent(const TEditContent& A, const TEditContent& B) {
    return A.LogLevel == B.LogLevel && A.QueueManagerThreads == B.QueueManagerThreads &&
           A.SingleMsgQueue == B.SingleMsgQueue &&
           A.Listeners->AsJSONArrayString() == B.Listeners->AsJSONArrayString() &&
           A.Sinks->AsJSONArrayString() == B.Sinks->AsJSONArrayString();
}

} // namespace

void TfmConfigMain::ReplaceDocument(const TSyslogServerConfig& ADocument, const QString& AStatus,
                                    const QString& AStatusToolTip) {
    TEditContent before = CurrentContent();
    TEditContent after = ContentOf(ADocument);
    // Nothing for Undo to take back when the window shows that already.
    if (!SameContent(before, after))
        Push(std::make_unique<TReplaceDocumentCommand>(Target(), std::move(before),
                                                       std::move(after), AStatus));
    ShowFileNotice({AStatus, AStatusToolTip});
}

