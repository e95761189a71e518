// The main window's listener and sink commands: the grids' popup menus and the handlers that
// add, edit and delete entries. Each change is an undo command that changes the grids' own list
// copies through the data sources, which tell the grids what changed; Save carries them into the
// document. The keys and the double-click of a grid run the same commands as its menu; the menus
// also hold Undo and Redo. A command only runs when a list is changed.

#include "config/ServerConfig.h"
#include "platform/Format.h"
#include "ui/FileSinkConfigEdit.h"
#include "ui/GridDataSources.h"
#include "ui/ListenerConfigEdit.h"
#include "ui/ServiceConfigMain.h"
#include "ui/EditCommands.h"
#include "ui/kit/ErrorHandling.h"
#include "ui/kit/MessageBox.h"
#include "ui/kit/ModalDialog.h"
#include "ui/kit/PopupMenu.h"
#include "ui_ServiceConfigMain.h"

#include <QMenu>
#include <QUndoStack>

namespace {

void ShowError(QWidget* AParent, const char* AText) {
    MessageDlg(AParent, QString::fromLatin1(AText), TMsgDlgType::Error, {TMsgDlgBtn::OK});
}

bool Confirmed(QWidget* AParent, const std::string& AText) {
    return MessageDlg(AParent, QString::fromStdString(AText), TMsgDlgType::Confirmation,
                      {TMsgDlgBtn::Yes, TMsgDlgBtn::No}) == TMsgDlgBtn::Yes;
}

// The index of the grid's focused record; -1, after telling the user to select one, when no
// record has the focus.
int32_t SelectedIndex(QWidget* AParent, const TGridTableView& AView, const char* ANothingSelected) {
    const int32_t index = AView.FocusedRecordIndex();
    if (index < 0)
        ShowError(AParent, ANothingSelected);
    return index;
}

// Routes the grid's own keys and double-click to the menu's commands.
void ConnectRowRequests(TGridTableView& AView, QAction& ANew, QAction& AEdit, QAction& ADelete) {
    QObject::connect(&AView, &TGridTableView::NewRequested, &ANew, &QAction::trigger);
    QObject::connect(&AView, &TGridTableView::EditRequested, &AEdit, &QAction::trigger);
    QObject::connect(&AView, &TGridTableView::DeleteRequested, &ADelete, &QAction::trigger);
}

} // namespace

// The window definition holds the menu items; the popup menus themselves are put together
// here, as a window definition has no free-standing popup menus.
void TfmConfigMain::SetUpPopupMenus() {
    ppmListeners = new QMenu(this);
    ppmListeners->setObjectName(QStringLiteral("ppmListeners"));
    ppmListeners->addActions({ui->ppmiNewListener, ui->ppmiEditListener, ui->ppmiDeleteListener});
    ppmListeners->addSeparator();
    ppmListeners->addActions({ui->actUndo, ui->actRedo});

    ppmSinks = new QMenu(this);
    ppmSinks->setObjectName(QStringLiteral("ppmSinks"));
    ppmiNewSink = ppmSinks->addMenu(QStringLiteral("&New"));
    ppmiNewSink->setObjectName(QStringLiteral("ppmiNewSink"));
    ppmiNewSink->addAction(ui->ppmiNewFileSink);
    ppmSinks->addActions({ui->ppmiEditSink, ui->ppmiDeleteSink});
    ppmSinks->addSeparator();
    ppmSinks->addActions({ui->actUndo, ui->actRedo});

    AttachPopupMenu(*ui->tvListeners, *ppmListeners);
    AttachPopupMenu(*ui->tvSinks, *ppmSinks);
    ConnectRowRequests(*ui->tvListeners, *ui->ppmiNewListener, *ui->ppmiEditListener,
                       *ui->ppmiDeleteListener);
    // The sink grid's Insert adds the one kind that has an editor.
    ConnectRowRequests(*ui->tvSinks, *ui->ppmiNewFileSink, *ui->ppmiEditSink, *ui->ppmiDeleteSink);

    connect(ui->ppmiNewListener, &QAction::triggered, this,
            EventHandler(this, &TfmConfigMain::ppmiNewListenerClick));
    connect(ui->ppmiEditListener, &QAction::triggered, this,
            EventHandler(this, &TfmConfigMain::ppmiEditListenerClick));
    connect(ui->ppmiDeleteListener, &QAction::triggered, this,
            EventHandler(this, &TfmConfigMain::ppmiDeleteListenerClick));
    connect(ui->ppmiNewFileSink, &QAction::triggered, this,
            EventHandler(this, &TfmConfigMain::ppmiNewFileSinkClick));
    connect(ui->ppmiEditSink, &QAction::triggered, this,
            EventHandler(this, &TfmConfigMain::ppmiEditSinkClick));
    connect(ui->ppmiDeleteSink, &QAction::triggered, this,
            EventHandler(this, &TfmConfigMain::ppmiDeleteSinkClick));
}

void TfmConfigMain::ppmiNewListenerClick() {
    const auto dialog = std::make_unique<TfmListenerConfigEdit>(nullptr, nullptr);
    dialog->SetListenerList(FListenerSource->List(), -1);
    if (ShowModal(*dialog) != mrOk)
        return;
    Push(std::make_unique<TNewListenerCommand>(Target(), FListenerSource->GetRecordCount(),
                                             dialog->ListenerConfig()));
}

void TfmConfigMain::ppmiEditListenerClick() {
    const int32_t index = SelectedIndex(this, *ui->tvListeners, "You must select a Listener.");
    if (index < 0)
        return;
    const auto dialog = std::make_unique<TfmListenerConfigEdit>(
        nullptr, &FListenerSource->List().ListenerConfig(index));
    dialog->SetListenerList(FListenerSource->List(), index);
    if (ShowModal(*dialog) != mrOk)
        return;
    Push(std::make_unique<TEditListenerCommand>(
        Target(), index, FListenerSource->List().ListenerConfig(index), dialog->ListenerConfig()));
}

void TfmConfigMain::ppmiDeleteListenerClick() {
    const int32_t index = SelectedIndex(this, *ui->tvListeners, "You must select a Listener.");
    if (index < 0)
        return;
    if (!Confirmed(this, Format("Delete listener on %s?",
                                {FListenerSource->List().ListenerConfig(index).NIC()})))
        return;
    Push(std::make_unique<TDeleteListenerCommand>(Target(), index, FListenerSource->List().ListenerConfig(index)));
}

void TfmConfigMain::ppmiNewFileSinkClick() {
    const auto dialog = std::make_unique<TfmFileSinkConfigEdit>(nullptr, nullptr);
    dialog->SetSinkList(FSinkSource->List(), -1);
    if (ShowModal(*dialog) != mrOk)
        return;
    Push(std::make_unique<TNewSinkCommand>(Target(), FSinkSource->GetRecordCount(), dialog->Config()));
}

void TfmConfigMain::ppmiEditSinkClick() {
    const int32_t index = SelectedIndex(this, *ui->tvSinks, "You must select a Sink.");
    if (index < 0)
        return;
    // Only file sinks have an editor; for any other kind the command does nothing at all.
    const auto* fileSink =
        dynamic_cast<const TFileSinkConfig*>(&FSinkSource->List().SinkConfig(index));
    std::unique_ptr<TFileSinkConfig> edited =
        fileSink != nullptr ? EditFileSink(*fileSink, index) : nullptr;
    if (!edited)
        return;
    Push(std::make_unique<TEditSinkCommand>(Target(), index, FSinkSource->List().SinkConfig(index), *edited));
}

std::unique_ptr<TFileSinkConfig> TfmConfigMain::EditFileSink(const TFileSinkConfig& ASink,
                                                             int32_t AIndex) {
    const auto dialog = std::make_unique<TfmFileSinkConfigEdit>(nullptr, &ASink);
    dialog->SetSinkList(FSinkSource->List(), AIndex);
    if (ShowModal(*dialog) != mrOk)
        return nullptr;
    return std::make_unique<TFileSinkConfig>(dialog->Config());
}

void TfmConfigMain::ppmiDeleteSinkClick() {
    const int32_t index = SelectedIndex(this, *ui->tvSinks, "You must select a Sink.");
    if (index < 0)
        return;
    if (!Confirmed(this, Format("Delete sink %s?", {FSinkSource->List().SinkConfig(index).Name()})))
        return;
    Push(std::make_unique<TDeleteSinkCommand>(Target(), index, FSinkSource->List().SinkConfig(index)));
}
