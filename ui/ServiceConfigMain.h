#pragma once

// The main window: the server settings on the first tab, the listener and sink grids on the
// other two, Save and Exit. It builds the path of the configuration file, creates the process's
// one configuration document, loads the file when there is one, and holds the whole edit until
// Save writes it back. Save asks first when another program changed the file since, or when it
// would drop settings the editor does not know; while the window holds no unsaved changes, a
// change on disk is read into it (ServiceConfigMainDisk.cpp). Every change is an undo command on
// the window's undo stack; the stack's clean state is the file last loaded or saved, and the
// title's mark shows when the window is away from it. The review lists what Save would change in
// the file as it is on disk now (ServiceConfigMainReview.cpp).

#include "platform/FileIO.h"
#include "ui/EditCommands.h"
#include "ui/NoticeText.h"
#include "ui/kit/MainWindow.h"
#include "util/Utilities.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class fmConfigMain;
}

class QMenu;
class QUndoCommand;
class QUndoStack;
class TFileSinkConfig;
class TListenerGridDataSource;
class TSinkGridDataSource;
class TConfigFileReloader;
class TConfigFileWatcher;
enum class TDiskChange;

class TfmConfigMain : public QWidget, private TEditTarget {
    Q_OBJECT

public:
    // ADataDir is the machine-wide application-data folder the configuration file lies under;
    // tests pass a temporary folder. Raises the error of a configuration file that cannot be read.
    explicit TfmConfigMain(QWidget* AOwner = nullptr,
                           const std::string& ADataDir = TUtilities::CommonAppDataDir());
    ~TfmConfigMain() override;

    // Shows AText as the one-line notice in the bottom strip, left of Save and Exit, with
    // AToolTip (the whole story) on hover; an empty text hides the notice.
    void ShowNotice(const QString& AText, const QString& AToolTip = {});

    // Puts ADocument's settings, listeners and sinks in the window in place of what it shows, as
    // one change that Undo takes back, and shows AStatus (AStatusToolTip on hover) in the bottom
    // strip. The window then holds unsaved changes unless the result is what was last loaded or
    // saved. ADocument is only read: the window keeps the document of the file on disk, so that
    // Save still compares with what it last read or wrote there. Reading the file again after
    // another program changed it, and putting back a previous version, both come this way.
    void ReplaceDocument(const TSyslogServerConfig& ADocument, const QString& AStatus,
                         const QString& AStatusToolTip = {});

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void btnSaveClick();
    void btnExitClick();
    // Brings back the backup Save kept as unsaved changes (ServiceConfigMainBackup.cpp).
    void btnPreviousVersionClick();
    // Previous Version is enabled while there is a backup to bring back.
    void UpdatePreviousVersionButton();
    void actReviewClick();
    void actUndoClick();
    void actRedoClick();
    void cbLogLevelChange();
    void neQueueManagerThreadsChange();
    void rgMsgQueueChanging(int ANewIndex, bool& AAllowChange);
    // The commands of the grids' popup menus (ServiceConfigMainCommands.cpp).
    void ppmiNewListenerClick();
    void ppmiEditListenerClick();
    void ppmiDeleteListenerClick();
    void ppmiNewFileSinkClick();
    void ppmiEditSinkClick();
    void ppmiDeleteSinkClick();

    // Whether the window holds changes that have not been saved: away from the clean state.
    bool Dirty() const;
    void SetUpUndo();
    // The window as the undo commands see it.
    TEditTarget& Target() { return *this; }
    // Does ACommand and puts it on the undo stack; a command that fails is not put there.
    void Push(std::unique_ptr<QUndoCommand> ACommand);
    // TEditTarget: what the undo commands change and show.
    TListenerGridDataSource& ListenerSource() override;
    TSinkGridDataSource& SinkSource() override;
    void ShowListener(int32_t AIndex) override;
    void ShowSink(int32_t AIndex) override;
    void ShowLogLevel(int32_t AValue) override;
    void ShowQueueManagerThreads(const QString& AText) override;
    void ShowSingleMsgQueue(bool AValue) override;
    void ShowContent(const TEditContent& AContent) override;
    TEditContent CurrentContent() const;
    static TEditContent ContentOf(const TSyslogServerConfig& ADocument);
    // Copies the window's edit into ADocument: settings and both lists.
    void EditToDocument(TSyslogServerConfig& ADocument);
    // What Save would change in the file as it is on disk now, one line per change; a file that
    // cannot be read is one line that says so.
    std::vector<std::string> ChangesToSave();

    void ServerConfigToControls();
    // The warning beside the threads edit, shown while the count it holds is below 1.
    void ShowThreadsWarning();
    // The line below the settings: a log level outside the list, and the values the file's
    // rules changed when it was read that the controls still hold. AQueueItem: the radio item
    // about to be selected, else the one selected.
    void ShowSettingsFindings(int AQueueItem = -1);
    // The notice that changes cannot be saved, shown while the user may not write the file or
    // its folder.
    void UpdateSaveAccessNotice();
    // Shows the notices the window keeps: the one on save access holds the strip while there is
    // one, with the one about the file on disk added to its tooltip; else the latter shows.
    void ShowNotices();
    // Copies the controls into the document and saves it; AReplacing: the version of another
    // program that the user agreed to replace, compared instead of the one the document read or
    // wrote.
    void SaveConfig(const std::optional<TFileIdentity>& AReplacing);
    // After the window's version was put in place: what the window knows of the file.
    void NoteSaved();

    // The save flow's questions (ServiceConfigMainDisk.cpp). False when the user said No and
    // nothing was written.
    bool SaveWithConsent();
    // The version on disk that the user agreed to replace; nothing after a No.
    std::optional<TFileIdentity> AskReplaceChangedFile();
    bool AskDropUnknownKeys();
    TDiskChange CurrentDiskChange() const;
    // The watcher's report: the file on disk may have changed; the check runs off the window's
    // thread, and ConfigFileChecked acts on what it found.
    void ConfigFileChangedOnDisk();
    void ConfigFileChecked();
    void ShowFileNotice(const TNoticeText& ANotice);

    void LoadGrids();

    void ApplyLook();
    void SetUpPopupMenus();
    // Runs the file sink editor on ASink, the sink grid's record AIndex; the edited copy, owned
    // by the caller, after OK, else null.
    std::unique_ptr<TFileSinkConfig> EditFileSink(const TFileSinkConfig& ASink, int32_t AIndex);

    // The window the editor dialogs open over, from the start of construction to the end.
    const TRegisteredMainWindow FRegistration{*this};
    const std::unique_ptr<Ui::fmConfigMain> ui;
    // The window's changes; a child of the window. Clean at the version last loaded or saved.
    QUndoStack* FUndoStack = nullptr;
    // True while the program itself puts values in the controls: their change handlers then
    // record no command.
    bool FApplying = false;
    // The log level Save writes; the list shows no selection for a level outside it.
    int32_t FLogLevel = 0;
    // The text of the threads edit as the last command left it, and the count of visits of the
    // edit: typing in one visit is one command.
    QString FThreadsText;
    int FThreadsVisit = 0;
    bool FCentred = false;
    // The notice of UpdateSaveAccessNotice, empty while saving is allowed.
    TNoticeText FAccessNotice;
    // The last notice about the file on disk; cleared by a Save.
    TNoticeText FFileNotice;
    // True while the document stands for a file that exists (it was read or saved).
    bool FFileOnDisk = false;
    // True once the user agreed that Save drops the settings the document read but does not
    // know, or a Save dropped them; asked once per document.
    bool FUnknownKeysAccepted = false;
    // Children of the window.
    TConfigFileWatcher* FWatcher = nullptr;
    TConfigFileReloader* FReloader = nullptr;
    // The grids' popup menus, children of the window.
    QMenu* ppmListeners = nullptr;
    QMenu* ppmSinks = nullptr;
    QMenu* ppmiNewSink = nullptr; // the "New" submenu of ppmSinks
    // The grids' data sources, children of their views; the grid commands change their lists.
    TListenerGridDataSource* FListenerSource = nullptr;
    TSinkGridDataSource* FSinkSource = nullptr;
};
