// The listener and sink commands of the main window, driven as a user drives them: the grids'
// popup menus opened with the mouse or the keyboard, the editor dialogs worked with key presses,
// the message boxes answered. Whether the window counts as changed is seen through Exit, which
// asks only then.

#include "platform/Errors.h"
#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/DialogKeys.h"
#include "support/DialogScript.h"
#include "support/FolderChooserAnswer.h"
#include "support/MainWindowDriver.h"
#include "support/MessageBoxRecorder.h"
#include "support/SettingsSandbox.h"
#include "ui/BaseModalForm.h"
#include "ui/kit/GridTableView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString CListeners = QStringLiteral("tvListeners");
const QString CSinks = QStringLiteral("tvSinks");

// How a popup menu is opened.
enum class Opening { RightClick, MenuKey, ShiftF10 };

// The values typed into a listener dialog; an empty text leaves that field as it is.
struct ListenerInput {
    QString NIC;
    QString UDP;
    QString TCP;
    QString TLS;
};

struct FileSinkInput {
    QString Name;
    QString Folder; // chosen with the folder button
    QString Size;
    QString Retention;
};

// Only a null text skips the field, which is what {} in the input structs gives. A missing edit
// fails the test through QVERIFY2, which returns from this helper only, so the calling step goes
// on to its next field.
void TypeIfGiven(QDialog& ADialog, const char* AEdit, const QString& AText) {
    if (AText.isNull())
        return;
    auto* edit = ADialog.findChild<QLineEdit*>(QString::fromLatin1(AEdit));
    QVERIFY2(edit != nullptr, AEdit);
    TypeOver(edit, AText);
}

// A dialog step: types the listener's values and confirms with Enter.
DialogScript::TStep EnterListener(ListenerInput AInput) {
    // AInput is captured by value because the step runs later, when the dialog opens, after the
    // caller's temporary ListenerInput is gone.
    return [AInput](QDialog& ADialog) {
        // The class name is checked first, so a step that meets the wrong dialog fails at once
        // instead of typing into another form's fields.
        QCOMPARE(QString::fromLatin1(ADialog.metaObject()->className()),
                 QStringLiteral("TfmListenerConfigEdit"));
        TypeIfGiven(ADialog, "ebIPAddress", AInput.NIC);
        TypeIfGiven(ADialog, "neUDPPort", AInput.UDP);
        TypeIfGiven(ADialog, "neTCPPort", AInput.TCP);
        TypeIfGiven(ADialog, "neTLSPort", AInput.TLS);
        // Enter goes to whatever widget holds focus after the typing, not to a named button, so OK
        // is reached through the dialog's own handling of Return, as a user's key press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
}

DialogScript::TStep EnterFileSink(FileSinkInput AInput) {
    return [AInput](QDialog& ADialog) {
        QCOMPARE(QString::fromLatin1(ADialog.metaObject()->className()),
                 QStringLiteral("TfmFileSinkConfigEdit"));
        TypeIfGiven(ADialog, "ebName", AInput.Name);
        // The folder is never typed into ebDirectory. F4 there opens the chooser while a
        // FolderChooserAnswer holding the path is alive; that object ends with this block, so it
        // covers only this one F4.
        if (!AInput.Folder.isNull()) {
            const FolderChooserAnswer answer(AInput.Folder);
            auto* directory = ADialog.findChild<QLineEdit*>(QStringLiteral("ebDirectory"));
            directory->setFocus();
            QTest::keyClick(directory, Qt::Key_F4);
        }
        TypeIfGiven(ADialog, "neFileSize", AInput.Size);
        TypeIfGiven(ADialog, "neFileRetention", AInput.Retention);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
}

// A dialog step that records what the dialog shows, field by field, then cancels it with AKey
// (Escape), the Cancel button (Qt::Key_unknown) or the close box (0).
DialogScript::TStep ReadThenCancel(QStringList& AShown, int AHow = Qt::Key_Escape) {
    // AShown is captured by reference so the test can read what was recorded after the dialog has
    // closed. The list must therefore outlive the step, which is why tests declare it before
    // queueing the step.
    return [&AShown, AHow](QDialog& ADialog) {
        // Only edits with an object name are recorded, each as "name=text", for example
        // "neTLSPort=5140". Unnamed line edits are left out.
        for (QLineEdit* edit : ADialog.findChildren<QLineEdit*>())
            if (!edit->objectName().isEmpty())
                AShown.append(edit->objectName() + QLatin1Char('=') + edit->text());
        // AHow picks the way out. Qt::Key_Escape sends Escape to the focused widget,
        // Qt::Key_unknown clicks btnCancel, and any other value (the tests pass 0) calls close()
        // on the dialog.
        if (AHow == Qt::Key_Escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (AHow == Qt::Key_unknown)
            QTest::mouseClick(ADialog.findChild<QWidget*>(QStringLiteral("btnCancel")),
                              Qt::LeftButton);
        else
            ADialog.close();
    };
}

// A dialog step that types each text over its edit, records the dialog's findings line (the
// whole texts of its tooltip; empty while it is hidden), then confirms with Enter.
DialogScript::TStep TypeReadFindingsThenOk(QList<std::pair<const char*, QString>> ATyped,
                                           QString& ALine) {
    // ATyped is copied into the step, while ALine is captured by reference and written when the
    // dialog runs.
    return [ATyped, &ALine](QDialog& ADialog) {
        for (const auto& [edit, text] : ATyped)
            TypeIfGiven(ADialog, edit, text);
        const auto* line = ADialog.findChild<QLabel*>(QStringLiteral("lbFindings"));
        // The tooltip is read rather than the label text, so the whole findings come through. A
        // hidden label leaves ALine null, so a later contains check fails when the dialog found
        // nothing.
        ALine = line->isVisible() ? line->toolTip() : QString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
}

// Counts top-level widgets that are TfmBaseModalForm. cleanup and the failure test expect 0, so an
// editor left open after its step, or after an exception thrown inside it, makes the test fail.
int OpenEditorDialogs() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<TfmBaseModalForm*>(widget) != nullptr)
            ++count;
    return count;
}

} // namespace

// Each private slot is a Qt Test function. init and cleanup run around every one, so each test
// starts with a new settings sandbox and an empty config folder. A test opens the window itself
// through Open, which lets it write a config first for the window to read.
class ListenerSinkCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void popupMenusHoldTheCommands();
    void popupMenusOpenByMouseAndKeyboard_data();
    void popupMenusOpenByMouseAndKeyboard();
    void newListenerIsAddedAsTheLastRow();
    void newListenerCancelledAddsNothing_data();
    void newListenerCancelledAddsNothing();
    void editListenerChangesItsRowOnlyOnOk();
    void editOrDeleteWithNoRowSelected_data();
    void editOrDeleteWithNoRowSelected();
    void deleteListenerAsksWithItsAddress();
    void newFileSinkFromTheSubmenuWithTheKeyboard();
    void editFileSinkShowsItAndReplacesItsRow();
    void editOnAnElasticsearchSinkDoesNothing();
    void deleteSinkOfEitherKindAsksWithItsName();
    void duplicatesAreAccepted();
    void editorsShowClashesWithTheOtherRows();
    void rowKeysRunTheMenuCommands();
    void newRowIsFocusedAndShownInALongList();
    void failureInADialogChangesNothingAndReleasesIt();
    void wholeScenarioFromAnEmptyFolder();

private:
    // Dereferences FWindow, so this and every helper built on it work only after Open in the same
    // test function.
    MainWindowDriver& Window() { return *FWindow; }
    TGridTableView& View(const QString& AName) { return Window().Child<TGridTableView>(AName); }
    // Menus and views are found as children of the main window by object name, so a popup menu can
    // be read before it is ever shown, as popupMenusHoldTheCommands does.
    QMenu& Menu(const QString& AName) { return Window().Child<QMenu>(AName); }
    void Open(const ConfigFolder& AFolder);
    void ShowTabOf(const QString& AViewName);
    void FocusRow(const QString& AViewName, int ARow);
    // Opens the view's popup menu; with ARow >= 0 a right click lands on that row.
    QMenu& OpenMenu(const QString& AViewName, Opening AHow = Opening::RightClick, int ARow = -1);
    // Runs the menu item AActionName (a path such as "ppmiNewSink/ppmiNewFileSink" for the
    // submenu) with mouse clicks, the menu opened by a right click on ARow.
    void Run(const QString& AViewName, const QString& AActionPath, int ARow = -1);
    // True when Exit asks "Exit without saving?" (answered No, so the window stays).
    bool WindowIsChanged();

    // init creates the sandbox and then the folder, and Open creates the window; cleanup releases
    // them in the reverse order.
    std::unique_ptr<SettingsSandbox> FSandbox;
    std::unique_ptr<ConfigFolder> FFolder;
    std::unique_ptr<MainWindowDriver> FWindow;
};

void ListenerSinkCommandsTest::init() {
    FSandbox = std::make_unique<SettingsSandbox>();
    QVERIFY(FSandbox->IsValid());
    FFolder = std::make_unique<ConfigFolder>();
}

void ListenerSinkCommandsTest::cleanup() {
    // The window goes first, while the folder and settings it was opened on still exist. Once all
    // three are gone, no editor dialog may be left open.
    FWindow.reset();
    FFolder.reset();
    FSandbox.reset();
    QCOMPARE(OpenEditorDialogs(), 0);
}

void ListenerSinkCommandsTest::Open(const ConfigFolder& AFolder) {
    // The window is created on the folder as it stands at this call, so a config must be written
    // before Open for the window to show it.
    FWindow = std::make_unique<MainWindowDriver>(AFolder);
    QVERIFY(QTest::qWaitForWindowActive(&FWindow->Window()));
}

void ListenerSinkCommandsTest::ShowTabOf(const QString& AViewName) {
    auto& pages = Window().Child<QTabWidget>(QStringLiteral("pcConfig"));
    // The listener grid sits on tab 1 and the sink grid on tab 2. Any view name other than
    // CListeners selects tab 2.
    const int page = AViewName == CListeners ? 1 : 2;
    // The tab is clicked only when it is not already current, at the centre of its tab rectangle,
    // so the switch happens the way a user's click makes it.
    if (pages.currentIndex() != page)
        QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {},
                          pages.tabBar()->tabRect(page).center());
    QCOMPARE(pages.currentIndex(), page);
}

void ListenerSinkCommandsTest::FocusRow(const QString& AViewName, int ARow) {
    ShowTabOf(AViewName);
    TGridTableView& view = View(AViewName);
    // The click lands on the centre of the row's first cell. The check that follows makes sure the
    // click focused that record; ARow 1 must give index 1.
    const QRect row = view.visualRect(view.model()->index(ARow, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(view.FocusedRecordIndex(), ARow);
}

QMenu& ListenerSinkCommandsTest::OpenMenu(const QString& AViewName, Opening AHow, int ARow) {
    ShowTabOf(AViewName);
    TGridTableView& view = View(AViewName);
    QMenu& menu =
        Menu(AViewName == CListeners ? QStringLiteral("ppmListeners") : QStringLiteral("ppmSinks"));
    switch (AHow) {
    case Opening::RightClick: {
        // As the platform delivers it: the press, then its request for the context menu.
        const QPoint where =
            ARow >= 0 ? view.visualRect(view.model()->index(ARow, 0)).center()
                      : QPoint(view.viewport()->width() - 5, view.viewport()->height() - 5);
        // With a negative ARow, the point is 5 pixels in from the viewport's bottom-right corner.
        // The no-row tests use it on an empty grid, where it hits no row.
        QTest::mousePress(view.viewport(), Qt::RightButton, {}, where);
        // The QTest mouse calls send only press and release, so the context-menu request is sent
        // by hand between them. It uses the same point, mapped to global coordinates for where the
        // menu appears.
        QContextMenuEvent request(QContextMenuEvent::Mouse, where,
                                  view.viewport()->mapToGlobal(where));
        QApplication::sendEvent(view.viewport(), &request);
        QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, where);
        break;
    }
    // Both keyboard ways give focus to the grid first, because the key event is sent to the view
    // and the menu is expected for the focused grid.
    case Opening::MenuKey:
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Menu);
        break;
    case Opening::ShiftF10:
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_F10, Qt::ShiftModifier);
        break;
    }
    // The menu is returned as soon as the events are sent. Callers wait for it, with
    // qWaitForWindowExposed or QTRY_COMPARE on activePopupWidget, because it may appear only
    // later.
    return menu;
}

void ListenerSinkCommandsTest::Run(const QString& AViewName, const QString& AActionPath, int ARow) {
    QMenu* menu = &OpenMenu(AViewName, Opening::RightClick, ARow);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QStringList path = AActionPath.split(QLatin1Char('/'));
    // The path is walked one level at a time. An item matches by its own object name or, for a
    // submenu entry, by its submenu's name. So "ppmiNewSink/ppmiNewFileSink" clicks New, whose
    // menu is ppmiNewSink, and then File Sink in the submenu. If several items match, the last one
    // is clicked.
    for (int step = 0; step < path.size(); ++step) {
        QAction* action = nullptr;
        for (QAction* candidate : menu->actions())
            if (candidate->objectName() == path.at(step) ||
                (candidate->menu() != nullptr && candidate->menu()->objectName() == path.at(step)))
                action = candidate;
        QVERIFY2(action != nullptr, qPrintable(path.at(step)));
        // A disabled or hidden item fails the test here, so its click is never silently ignored.
        QVERIFY(action->isEnabled() && action->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        if (action->menu() != nullptr) {
            menu = action->menu();
            // The next path step looks in the submenu, so it must be visible before its items'
            // geometry is used.
            QTRY_VERIFY(menu->isVisible());
        }
    }
    // Waits until no popup is left, so the next step of the test does not start while a menu still
    // holds the input.
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
}

bool ListenerSinkCommandsTest::WindowIsChanged() {
    // The recorder is set up so that Exit's question is answered No. Exactly that one text counts
    // as changed. No box at all means Exit closed the window, and the branch below shows it again;
    // any other text also counts as unchanged.
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    Window().Click(QStringLiteral("btnExit"));
    const bool asked = boxes.Texts() == QStringList{QStringLiteral("Exit without saving?")};
    if (!asked) {
        // Exit closed it: open it again for the rest of the test.
        Window().Window().show();
        // A window that fails to come back only logs a warning, so the caller's check on the
        // returned value still decides the test.
        if (!QTest::qWaitForWindowActive(&Window().Window()))
            qWarning("The main window did not become active again");
    }
    return asked;
}

void ListenerSinkCommandsTest::popupMenusHoldTheCommands() {
    Open(*FFolder);
    // Each action becomes "name:text", with the ampersands removed, plus "(off)" when it is
    // disabled or hidden. For example, Undo gives "actUndo:Undo(off)", and the separator gives
    // ":".
    auto captions = [](const QMenu& AMenu) {
        QStringList texts;
        for (const QAction* action : AMenu.actions())
            texts.append(
                action->objectName() + QLatin1Char(':') +
                QString(action->text()).remove(QLatin1Char('&')) +
                (action->isEnabled() && action->isVisible() ? QString() : QStringLiteral("(off)")));
        return texts;
    };
    QCOMPARE(
        captions(Menu(QStringLiteral("ppmListeners"))),
        (QStringList{QStringLiteral("ppmiNewListener:New"), QStringLiteral("ppmiEditListener:Edit"),
                     QStringLiteral("ppmiDeleteListener:Delete"), QStringLiteral(":"),
                     QStringLiteral("actUndo:Undo(off)"), QStringLiteral("actRedo:Redo(off)")}));
    QMenu& sinks = Menu(QStringLiteral("ppmSinks"));
    // ppmSinks is expected to hold six actions. The first is compared on its own because its name
    // is on the submenu it opens, not on the action; the other five are compared through
    // captions(sinks).mid(1).
    QCOMPARE(sinks.actions().size(), 6);
    QMenu* newSink = sinks.actions().at(0)->menu();
    QVERIFY(newSink != nullptr);
    QCOMPARE(newSink->objectName(), QStringLiteral("ppmiNewSink"));
    // A submenu's title carries the same ampersand as an action text, so the ampersand is removed
    // before the compare.
    QCOMPARE(QString(newSink->title()).remove(QLatin1Char('&')), QStringLiteral("New"));
    QCOMPARE(captions(*newSink), QStringList{QStringLiteral("ppmiNewFileSink:File Sink")});
    QCOMPARE(captions(sinks).mid(1),
             (QStringList{QStringLiteral("ppmiEditSink:Edit"), QStringLiteral("ppmiDeleteSink:Delete"),
                          QStringLiteral(":"), QStringLiteral("actUndo:Undo(off)"),
                          QStringLiteral("actRedo:Redo(off)")}));
}

void ListenerSinkCommandsTest::popupMenusOpenByMouseAndKeyboard_data() {
    QTest::addColumn<QString>("view");
    // Opening is stored as an int and cast back in the test, so the data column needs no
    // registered enum type.
    QTest::addColumn<int>("how");
    for (const QString& view : {CListeners, CSinks}) {
        // Row names are built from the view's object name, for example "tvListeners Shift+F10", so
        // a failure names both the grid and the way the menu was opened.
        QTest::addRow("%s right click", qPrintable(view)) << view << int(Opening::RightClick);
        QTest::addRow("%s menu key", qPrintable(view)) << view << int(Opening::MenuKey);
        QTest::addRow("%s Shift+F10", qPrintable(view)) << view << int(Opening::ShiftF10);
    }
}

void ListenerSinkCommandsTest::popupMenusOpenByMouseAndKeyboard() {
    QFETCH(QString, view);
    QFETCH(int, how);
    Open(*FFolder);
    QMenu& menu = OpenMenu(view, static_cast<Opening>(how));
    QTRY_COMPARE(QApplication::activePopupWidget(), &menu);
    QTest::keyClick(&menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu.isVisible());
    // Opening a menu and leaving it with Escape must not count as a change.
    QVERIFY(!WindowIsChanged());
}

void ListenerSinkCommandsTest::newListenerIsAddedAsTheLastRow() {
    FFolder->WriteConfig(FixtureBytes(QStringLiteral("mainwindow-every-kind.json")));
    Open(*FFolder);
    const QStringList before = Window().GridRows(CListeners);
    QVERIFY(!before.isEmpty());

    DialogScript dialogs;
    // The address is typed with spaces around it, while the expected row holds 10.0.0.5. The
    // surrounding spaces must therefore not reach the grid.
    dialogs.Then(EnterListener({QStringLiteral(" 10.0.0.5 "), QStringLiteral("1514"),
                                QStringLiteral("1601"), QStringLiteral("6514")}));
    // From the keyboard: the menu key, then the access key of "New".
    QMenu& menu = OpenMenu(CListeners, Opening::MenuKey);
    QTRY_COMPARE(QApplication::activePopupWidget(), &menu);
    // N is the access key of "New" in the open menu, so the command runs without a mouse click.
    QTest::keyClick(&menu, Qt::Key_N);
    QTRY_COMPARE(dialogs.Shown(), QStringList{QStringLiteral("TfmListenerConfigEdit")});

    // The grid's rows read "nic|udp|tcp|tls", and the new listener is expected after every row
    // from the fixture.
    QCOMPARE(Window().GridRows(CListeners),
             before + QStringList{QStringLiteral("10.0.0.5|1514|1601|6514")});
    // The file on disk is still byte for byte the fixture: New changes only what the window holds
    // until Save.
    QCOMPARE(FFolder->ReadConfig(), FixtureBytes(QStringLiteral("mainwindow-every-kind.json")));
    QVERIFY(WindowIsChanged());
}

void ListenerSinkCommandsTest::newListenerCancelledAddsNothing_data() {
    QTest::addColumn<int>("how");
    // The three values are the three ways ReadThenCancel leaves a dialog: Escape, the Cancel
    // button, and close().
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Cancel") << int(Qt::Key_unknown);
    QTest::newRow("close box") << 0;
}

void ListenerSinkCommandsTest::newListenerCancelledAddsNothing() {
    QFETCH(int, how);
    Open(*FFolder);
    QStringList shown;
    DialogScript dialogs;
    dialogs.Then(ReadThenCancel(shown, how));
    Run(CListeners, QStringLiteral("ppmiNewListener"));
    QCOMPARE(dialogs.Shown().size(), 1);
    QVERIFY(shown.contains(QStringLiteral("neTLSPort=5140"))); // a new listener's defaults
    // The folder is empty, so no listener existed before, and none may exist after the cancel.
    QVERIFY(Window().GridRows(CListeners).isEmpty());
    QVERIFY(!WindowIsChanged());
}

void ListenerSinkCommandsTest::editListenerChangesItsRowOnlyOnOk() {
    FFolder->WriteConfig(FixtureBytes(QStringLiteral("mainwindow-every-kind.json")));
    Open(*FFolder);
    const QStringList before = Window().GridRows(CListeners);
    // At least two rows are needed, so that the edited row 1 is not the first row and its
    // neighbour shows that only the clicked row changes.
    QVERIFY(before.size() >= 2);

    QStringList shown;
    DialogScript dialogs;
    dialogs.Then(ReadThenCancel(shown));
    Run(CListeners, QStringLiteral("ppmiEditListener"), 1);
    QCOMPARE(Window().GridRows(CListeners), before);
    QVERIFY(!WindowIsChanged());
    // The dialog showed the record of the row clicked.
    const QStringList cells = before.at(1).split(QLatin1Char('|'));
    QVERIFY(shown.contains(QStringLiteral("ebIPAddress=") + cells.at(0)));
    QVERIFY(shown.contains(QStringLiteral("neTLSPort=") + cells.at(3)));

    // Only the address and the TCP port are typed. The UDP and TLS ports keep the row's old cells
    // 1 and 3, as the expected row below is built.
    dialogs.Then(EnterListener({QStringLiteral("10.9.9.9"), {}, QStringLiteral("7000"), {}}));
    Run(CListeners, QStringLiteral("ppmiEditListener"), 1);
    QStringList after = before;
    after[1] =
        QStringList{QStringLiteral("10.9.9.9"), cells.at(1), QStringLiteral("7000"), cells.at(3)}
            .join(QLatin1Char('|'));
    QCOMPARE(Window().GridRows(CListeners), after);
    // After OK, the focus stays on the edited row, index 1.
    QCOMPARE(View(CListeners).FocusedRecordIndex(), 1);
    QVERIFY(WindowIsChanged());
}

void ListenerSinkCommandsTest::editOrDeleteWithNoRowSelected_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    // Edit and Delete on the same grid give the same message. Only the grid decides "Listener" or
    // "Sink".
    QTest::newRow("edit listener") << CListeners << "ppmiEditListener"
                                   << "You must select a Listener.";
    QTest::newRow("delete listener") << CListeners << "ppmiDeleteListener"
                                     << "You must select a Listener.";
    QTest::newRow("edit sink") << CSinks << "ppmiEditSink"
                               << "You must select a Sink.";
    QTest::newRow("delete sink") << CSinks << "ppmiDeleteSink"
                                 << "You must select a Sink.";
}

void ListenerSinkCommandsTest::editOrDeleteWithNoRowSelected() {
    QFETCH(QString, view);
    QFETCH(QString, action);
    QFETCH(QString, message);
    Open(*FFolder);
    DialogScript dialogs;
    MessageBoxRecorder boxes;
    Run(view, action);
    QCOMPARE(boxes.Texts(), QStringList{message});
    QCOMPARE(boxes.Shown().at(0).Type, TMsgDlgType::Error);
    QCOMPARE(boxes.Shown().at(0).Buttons, QList<TMsgDlgBtn>{TMsgDlgBtn::OK});
    // The error box must come instead of an editor: no dialog step was taken.
    QVERIFY(dialogs.Shown().isEmpty());
    QVERIFY(!WindowIsChanged());
}

void ListenerSinkCommandsTest::deleteListenerAsksWithItsAddress() {
    Open(*FFolder);
    DialogScript dialogs;
    for (const char* nic : {"10.0.0.4", "10.0.0.5", "10.0.0.6"})
        dialogs.Then(EnterListener({QString::fromLatin1(nic), {}, {}, QStringLiteral("6514")}));
    for (int i = 0; i < 3; ++i)
        Run(CListeners, QStringLiteral("ppmiNewListener"));
    const QStringList three = Window().GridRows(CListeners);
    QCOMPARE(three.size(), 3);
    {
        // The save runs inside a block so its confirmation box goes to a recorder that ends there.
        // After the save the window is unchanged, so the checks that follow see only what Delete
        // does.
        MessageBoxRecorder saved;
        Window().Click(QStringLiteral("btnSave"));
    }
    QVERIFY(!WindowIsChanged());

    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    // Row 1 holds the second listener added, so the question names 10.0.0.5.
    Run(CListeners, QStringLiteral("ppmiDeleteListener"), 1);
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Delete listener on 10.0.0.5?")});
    QCOMPARE(boxes.Shown().at(0).Type, TMsgDlgType::Confirmation);
    QCOMPARE(boxes.Shown().at(0).Buttons, (QList<TMsgDlgBtn>{TMsgDlgBtn::Yes, TMsgDlgBtn::No}));
    // With the answer No, all three rows stay and nothing counts as changed.
    QCOMPARE(Window().GridRows(CListeners), three);
    QVERIFY(!WindowIsChanged());

    boxes.QueueAnswer(TMsgDlgBtn::Yes);
    Run(CListeners, QStringLiteral("ppmiDeleteListener"), 1);
    QCOMPARE(Window().GridRows(CListeners), (QStringList{three.at(0), three.at(2)}));
    QVERIFY(WindowIsChanged());
}

void ListenerSinkCommandsTest::newFileSinkFromTheSubmenuWithTheKeyboard() {
    Open(*FFolder);
    DialogScript dialogs;
    dialogs.Then(EnterFileSink({QStringLiteral("main"), QStringLiteral("/var/log/korvex"),
                                QStringLiteral("2048"), QStringLiteral("30")}));
    // Shift+F10 opens the menu, N opens the New submenu, and F picks File Sink: the whole command
    // runs from the keyboard.
    QMenu& menu = OpenMenu(CSinks, Opening::ShiftF10);
    QTRY_COMPARE(QApplication::activePopupWidget(), &menu);
    QTest::keyClick(&menu, Qt::Key_N); // opens "New"
    QMenu& newSink = Menu(QStringLiteral("ppmiNewSink"));
    QTRY_COMPARE(QApplication::activePopupWidget(), &newSink);
    QTest::keyClick(&newSink, Qt::Key_F);
    QTRY_COMPARE(dialogs.Shown(), QStringList{QStringLiteral("TfmFileSinkConfigEdit")});
    // A sink row reads "name|kind|folder"; the size and retention typed in the dialog do not
    // appear in the grid.
    QCOMPARE(Window().GridRows(CSinks), QStringList{QStringLiteral("main|File|/var/log/korvex")});
    QVERIFY(WindowIsChanged());
}

void ListenerSinkCommandsTest::editFileSinkShowsItAndReplacesItsRow() {
    FFolder->WriteConfig(FixtureBytes(QStringLiteral("mainwindow-every-kind.json")));
    Open(*FFolder);
    const QStringList before = Window().GridRows(CSinks);
    // The pattern picks the first row whose second cell is exactly File. indexOf gives -1 when
    // there is none, which the next check catches.
    const int fileRow = before.indexOf(QRegularExpression(QStringLiteral("^[^|]*\\|File\\|.*$")));
    QVERIFY(fileRow >= 0);
    const QStringList cells = before.at(fileRow).split(QLatin1Char('|'));

    QStringList shown;
    DialogScript dialogs;
    dialogs.Then(ReadThenCancel(shown));
    Run(CSinks, QStringLiteral("ppmiEditSink"), fileRow);
    QVERIFY(shown.contains(QStringLiteral("ebName=") + cells.at(0)));
    // ebDirectory shows cell 2 of the row, the folder.
    QVERIFY(shown.contains(QStringLiteral("ebDirectory=") + cells.at(2)));
    QCOMPARE(Window().GridRows(CSinks), before);
    QVERIFY(!WindowIsChanged());

    dialogs.Then(EnterFileSink(
        {QStringLiteral("renamed"), QStringLiteral("/srv/moved"), {}, QStringLiteral("60")}));
    Run(CSinks, QStringLiteral("ppmiEditSink"), fileRow);
    QStringList after = before;
    after[fileRow] = QStringLiteral("renamed|File|/srv/moved");
    QCOMPARE(Window().GridRows(CSinks), after);
    QVERIFY(WindowIsChanged());
}

void ListenerSinkCommandsTest::editOnAnElasticsearchSinkDoesNothing() {
    FFolder->WriteConfig(FixtureBytes(QStringLiteral("mainwindow-every-kind.json")));
    Open(*FFolder);
    const QStringList before = Window().GridRows(CSinks);
    const int elasticRow =
        before.indexOf(QRegularExpression(QStringLiteral("^[^|]*\\|Elastic\\|.*$")));
    QVERIFY(elasticRow >= 0);
    DialogScript dialogs;
    MessageBoxRecorder boxes;
    // Edit on an Elastic row opens no editor and shows no box, and the rows must stay as they
    // were.
    Run(CSinks, QStringLiteral("ppmiEditSink"), elasticRow);
    QVERIFY(dialogs.Shown().isEmpty());
    QVERIFY(boxes.Shown().isEmpty());
    QCOMPARE(Window().GridRows(CSinks), before);
    QVERIFY(!WindowIsChanged());
}

void ListenerSinkCommandsTest::deleteSinkOfEitherKindAsksWithItsName() {
    FFolder->WriteConfig(FixtureBytes(QStringLiteral("mainwindow-every-kind.json")));
    Open(*FFolder);
    QStringList rows = Window().GridRows(CSinks);
    // Elastic is deleted first, then File. Each search runs on rows after the previous removeAt,
    // so the index matches the grid as it is after the first delete.
    for (const QString& kind : {QStringLiteral("Elastic"), QStringLiteral("File")}) {
        const int row =
            rows.indexOf(QRegularExpression(QStringLiteral("^[^|]*\\|%1\\|.*$").arg(kind)));
        QVERIFY(row >= 0);
        // Section 0 of the row is the sink's name, which the question must quote.
        const QString name = rows.at(row).section(QLatin1Char('|'), 0, 0);
        // A new recorder is made in each pass, answering Yes, so Texts() holds only this pass's
        // question.
        MessageBoxRecorder boxes(TMsgDlgBtn::Yes);
        Run(CSinks, QStringLiteral("ppmiDeleteSink"), row);
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Delete sink %1?").arg(name)});
        rows.removeAt(row);
        QCOMPARE(Window().GridRows(CSinks), rows);
    }
    QVERIFY(WindowIsChanged());
}

void ListenerSinkCommandsTest::duplicatesAreAccepted() {
    Open(*FFolder);
    DialogScript dialogs;
    dialogs.Then(EnterListener({QStringLiteral("10.0.0.5"), {}, {}, {}}))
        .Then(EnterListener({{}, {}, {}, {}}))
        .Then(EnterFileSink({QStringLiteral("same"), QStringLiteral("/srv/a"), {}, {}}))
        .Then(EnterFileSink({QStringLiteral("same"), {}, {}, {}}));
    Run(CListeners, QStringLiteral("ppmiNewListener"));
    Run(CListeners, QStringLiteral("ppmiNewListener"));
    Run(CSinks, QStringLiteral("ppmiNewSink/ppmiNewFileSink"));
    Run(CSinks, QStringLiteral("ppmiNewSink/ppmiNewFileSink"));
    // No step is left, so each of the four commands opened its dialog.
    QCOMPARE(dialogs.StepsLeft(), 0);
    // Ports 514, 514 and 5140 are what the listener dialog holds when no port is typed.
    QCOMPARE(Window().GridRows(CListeners), (QStringList{QStringLiteral("10.0.0.5|514|514|5140"),
                                                         QStringLiteral("10.0.0.5|514|514|5140")}));
    QCOMPARE(Window().GridRows(CSinks),
             (QStringList{QStringLiteral("same|File|/srv/a"), QStringLiteral("same|File|/srv/a")}));
}

// The editors see the grid's other rows: a port or a folder another row uses is shown while the
// dialog is open, and OK still adds or replaces the row.
void ListenerSinkCommandsTest::editorsShowClashesWithTheOtherRows() {
    // The temporary folder exists on disk, and both sinks a and b point at it. The listener uses
    // ports 45514 to 45516 on 0.0.0.0.
    const QTemporaryDir logs;
    FFolder->WriteConfig(
        QStringLiteral(
            "{\"listeners\": [{\"nic\": \"0.0.0.0\", \"udpPort\": 45514, \"tcpPort\": 45515,"
            " \"tlsPort\": 45516}],\n"
            " \"sinks\": [{\"sinkType\": \"fs\", \"name\": \"a\", \"directory\": \"%1\"},\n"
            "  {\"sinkType\": \"fs\", \"name\": \"b\", \"directory\": \"%1\"}]}")
            .arg(logs.path())
            .toUtf8());
    Open(*FFolder);
    QString listenerLine;
    QString sinkLine;
    DialogScript dialogs;
    dialogs
        .Then(TypeReadFindingsThenOk(
            {{"ebIPAddress", QStringLiteral("127.0.0.1")}, {"neUDPPort", QStringLiteral("45514")}},
            listenerLine))
        .Then(TypeReadFindingsThenOk({}, sinkLine));
    Run(CListeners, QStringLiteral("ppmiNewListener"));
    // Sink row 1 (b) is edited without typing. Its folder equals that of sink a, row 0, which the
    // findings call sink 1.
    Run(CSinks, QStringLiteral("ppmiEditSink"), 1);
    QCOMPARE(dialogs.StepsLeft(), 0);
    QVERIFY2(listenerLine.contains(
                 QStringLiteral("UDP port 45514 is also bound by listener 1 on 0.0.0.0")),
             qPrintable(listenerLine));
    QVERIFY2(sinkLine.contains(QStringLiteral("is also used by sink 1")), qPrintable(sinkLine));
    // Despite the clashes, OK added the listener and kept both sinks.
    QCOMPARE(Window().GridRows(CListeners).size(), 2);
    QVERIFY(Window().GridRows(CListeners).at(1).contains(QStringLiteral("|45514|")));
    QCOMPARE(Window().GridRows(CSinks).size(), 2);
    QVERIFY(WindowIsChanged());
}

// Insert runs New (a file sink in the sink grid), Enter and a double-click run Edit, Delete runs
// Delete, each as its menu item; after Delete the row that moved up is focused.
void ListenerSinkCommandsTest::rowKeysRunTheMenuCommands() {
    Open(*FFolder);
    ShowTabOf(CListeners);
    TGridTableView& listeners = View(CListeners);
    // The grid must hold the focus for the Insert presses to reach it.
    listeners.setFocus();
    DialogScript dialogs;
    for (const char* nic : {"10.0.0.1", "10.0.0.2", "10.0.0.3"}) {
        dialogs.Then(EnterListener({QString::fromLatin1(nic), {}, {}, QStringLiteral("6514")}));
        // Each Insert runs New and takes the step queued just before it.
        QTest::keyClick(&listeners, Qt::Key_Insert);
    }
    QCOMPARE(Window().GridRows(CListeners).size(), 3);
    // After the third Insert, the focus is on the new last row, index 2.
    QCOMPARE(listeners.FocusedRecordIndex(), 2);

    QStringList shown;
    dialogs.Then(ReadThenCancel(shown));
    FocusRow(CListeners, 1);
    // Return on focused row 1 runs Edit, so the dialog shows 10.0.0.2.
    QTest::keyClick(&listeners, Qt::Key_Return);
    QCOMPARE(shown.filter(QStringLiteral("ebIPAddress")),
             QStringList{QStringLiteral("ebIPAddress=10.0.0.2")});
    shown.clear();
    dialogs.Then(ReadThenCancel(shown));
    // A double-click on the first cell of row 0 runs Edit for 10.0.0.1.
    QTest::mouseDClick(listeners.viewport(), Qt::LeftButton, {},
                       listeners.visualRect(listeners.model()->index(0, 0)).center());
    QCOMPARE(shown.filter(QStringLiteral("ebIPAddress")),
             QStringList{QStringLiteral("ebIPAddress=10.0.0.1")});

    MessageBoxRecorder boxes(TMsgDlgBtn::Yes);
    FocusRow(CListeners, 1);
    QTest::keyClick(&listeners, Qt::Key_Delete);
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Delete listener on 10.0.0.2?")});
    QCOMPARE(Window().GridRows(CListeners).size(), 2);
    QCOMPARE(listeners.FocusedRecordIndex(), 1);
    QVERIFY(listeners.selectionModel()->isRowSelected(1, QModelIndex()));
    QVERIFY(Window().GridRows(CListeners).at(1).startsWith(QStringLiteral("10.0.0.3|")));
    // The last row deleted: the new last one is focused.
    QTest::keyClick(&listeners, Qt::Key_Delete);
    QCOMPARE(listeners.FocusedRecordIndex(), 0);

    ShowTabOf(CSinks);
    TGridTableView& sinks = View(CSinks);
    sinks.setFocus();
    dialogs.Then(EnterFileSink({QStringLiteral("main"), QStringLiteral("/var/log/korvex"),
                                QStringLiteral("2048"), QStringLiteral("30")}));
    QTest::keyClick(&sinks, Qt::Key_Insert);
    QCOMPARE(Window().GridRows(CSinks), QStringList{QStringLiteral("main|File|/var/log/korvex")});
    // No dialog opened without a queued step, and none of the queued steps was left over.
    QCOMPARE(dialogs.Unexpected(), 0);
    QCOMPARE(dialogs.StepsLeft(), 0);
}

// With more rows than the grid shows, the row New adds is focused and scrolled into view.
void ListenerSinkCommandsTest::newRowIsFocusedAndShownInALongList() {
    QByteArray text = "{\"listeners\": [";
    for (int i = 0; i < 60; ++i)
        text +=
            QByteArray(i > 0 ? "," : "") + "{\"nic\": \"10.0.1." + QByteArray::number(i) + "\"}";
    text += "]}";
    FFolder->WriteConfig(text);
    Open(*FFolder);
    ShowTabOf(CListeners);
    TGridTableView& view = View(CListeners);
    // Focusing row 0 puts the view at the top of the list, far from where the new row lands.
    FocusRow(CListeners, 0);
    DialogScript dialogs;
    dialogs.Then(EnterListener({QStringLiteral("10.0.2.1"), {}, {}, QStringLiteral("6514")}));
    Run(CListeners, QStringLiteral("ppmiNewListener"), 0);
    // The 60 existing rows take indexes 0 to 59, so the new row is index 60.
    QCOMPARE(view.FocusedRecordIndex(), 60);
    QVERIFY(view.selectionModel()->isRowSelected(60, QModelIndex()));
    const QRect row = view.visualRect(view.model()->index(60, 0));
    // The whole rectangle of the row must lie inside the viewport, not just part of it.
    QVERIFY(view.viewport()->rect().contains(row));
}

void ListenerSinkCommandsTest::failureInADialogChangesNothingAndReleasesIt() {
    FFolder->WriteConfig(FixtureBytes(QStringLiteral("mainwindow-every-kind.json")));
    Open(*FFolder);
    const QStringList listeners = Window().GridRows(CListeners);
    DialogScript dialogs;
    // The step throws EFileError instead of working the dialog. The checks that follow expect its
    // message in an error box, no editor left open, and no change.
    dialogs.Then([](QDialog&) { throw EFileError("The disk went away"); });
    MessageBoxRecorder boxes;
    Run(CListeners, QStringLiteral("ppmiEditListener"), 0);
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("The disk went away")});
    QCOMPARE(boxes.Shown().at(0).Type, TMsgDlgType::Error);
    QCOMPARE(OpenEditorDialogs(), 0);
    QCOMPARE(Window().GridRows(CListeners), listeners);
    // The exception must not take down the main window.
    QVERIFY(Window().Window().isVisible());
    QVERIFY(!WindowIsChanged());
}

// From an empty folder: two listeners and two file sinks added, one of each edited and one of
// each deleted, then saved. The file must hold exactly the survivors, as edited.
void ListenerSinkCommandsTest::wholeScenarioFromAnEmptyFolder() {
    Open(*FFolder);
    DialogScript dialogs;
    // Six steps, taken in the order of the Runs below: two new listeners, two new file sinks, then
    // the edit of listener 0 (UDP becomes 514) and the edit of sink 1 (retention becomes 60).
    dialogs
        .Then(EnterListener({QStringLiteral(" 10.0.0.5 "), QStringLiteral("1514"),
                             QStringLiteral("1601"), QStringLiteral("6514")}))
        .Then(EnterListener({QStringLiteral("10.0.0.6"), {}, {}, QStringLiteral("6515")}))
        .Then(EnterFileSink({QStringLiteral("main"), QStringLiteral("/var/log/korvex"),
                             QStringLiteral("2048"), QStringLiteral("30")}))
        .Then(EnterFileSink({QStringLiteral("archive"), QStringLiteral("/srv/archive"),
                             QStringLiteral("4096"), QStringLiteral("90")}))
        .Then(EnterListener({{}, QStringLiteral("514"), {}, {}}))
        .Then(EnterFileSink({{}, {}, {}, QStringLiteral("60")}));
    Run(CListeners, QStringLiteral("ppmiNewListener"));
    Run(CListeners, QStringLiteral("ppmiNewListener"));
    Run(CSinks, QStringLiteral("ppmiNewSink/ppmiNewFileSink"));
    Run(CSinks, QStringLiteral("ppmiNewSink/ppmiNewFileSink"));
    Run(CListeners, QStringLiteral("ppmiEditListener"), 0);
    Run(CSinks, QStringLiteral("ppmiEditSink"), 1);
    {
        MessageBoxRecorder boxes(TMsgDlgBtn::Yes);
        Run(CListeners, QStringLiteral("ppmiDeleteListener"), 1);
        Run(CSinks, QStringLiteral("ppmiDeleteSink"), 0);
        QCOMPARE(boxes.Texts(), (QStringList{QStringLiteral("Delete listener on 10.0.0.6?"),
                                             QStringLiteral("Delete sink main?")}));
    }
    QCOMPARE(dialogs.StepsLeft(), 0);
    QCOMPARE(dialogs.Unexpected(), 0);
    // Nothing reaches the disk before Save: the folder still has no config file.
    QVERIFY(!FFolder->ConfigExists());

    MessageBoxRecorder boxes;
    Window().Click(QStringLiteral("btnSave"));
    QCOMPARE(boxes.Texts(),
             QStringList{QStringLiteral("Config saved to ") + FFolder->ConfigPath()});
    // The saved file must match the fixture byte for byte, so field order and formatting count as
    // well as the values.
    QCOMPARE(FFolder->ReadConfig(), FixtureBytes(QStringLiteral("commands-scenario.saved.json")));
    QVERIFY(!WindowIsChanged());
}

// The test class declares Q_OBJECT inside this .cpp file, so the file ends by including its own
// moc output.
KORVEX_QTEST_MAIN(ListenerSinkCommandsTest)
#include "ListenerSinkCommandsTest.moc"
