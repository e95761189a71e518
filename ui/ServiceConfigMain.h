#pragma once

// The main window: the server settings on the first tab, the listener and sink grids on the
// other two, Save and Exit. It builds the path of the configuration file, creates the process's
// one configuration document, loads the file when there is one, and holds the whole edit until
// Save writes it back. Save asks first when another program changed the file since, or when it
// would drop settings the editor does not know; while the window holds no unsaved changes, a
// change on disk is read into it (ServiceConfigMainDisk.cpp).

#include "platform/FileIO.h"
#include "ui/NoticeText.h"
#include "ui/kit/MainWindow.h"
#include "util/Utilities.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class fmConfigMain;
}

class QMenu;
class TFileSinkConfig;
class TListenerGridDataSource;
class TSinkGridDataSource;
class TConfigFileReloader;
class TConfigFileWatcher;
enum class TDiskChange;

class TfmConfigMain : public QWidget {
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

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void btnSaveClick();
    void btnExitClick();
    // Brings back the backup Save kept as unsaved changes (ServiceConfigMainBackup.cpp).
    void btnPreviousVersionClick();
    // Previous Version is enabled while there is a backup to bring back.
    void UpdatePreviousVersionButton();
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
    // True while the window holds changes that have not been saved.
    bool FDirty = false;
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
