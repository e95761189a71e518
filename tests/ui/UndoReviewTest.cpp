// Undo, redo and the review of changes in the main window, driven as a user drives them: every
// kind of change taken back and done again with the keys, the file Save writes after each, the
// unsaved mark in the title, the row an undo shows, a reload taken back, and the review dialog.

#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/DialogKeys.h"
#include "support/DialogScript.h"
#include "support/FolderChooserAnswer.h"
#include "support/MainWindowDriver.h"
#include "support/MessageBoxRecorder.h"
#include "support/SettingsSandbox.h"
#include "ui/kit/GridTableView.h"
#include "ui/kit/NumericEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A file in the layout Save writes, so that a Save of it unchanged gives the same bytes.
const QByteArray CBase = "{\r\n"
                         "    \"logLevel\": 4,\r\n"
                         "    \"queueManagerThreads\": 2,\r\n"
                         "    \"singleMsgQueue\": false,\r\n"
                         "    \"listeners\": [\r\n"
                         "        {\r\n"
                         "            \"nic\": \"127.0.0.1\",\r\n"
                         "            \"udpPort\": 514,\r\n"
                         "            \"tcpPort\": 514,\r\n"
                         "            \"tlsPort\": 5140\r\n"
                         "        },\r\n"
                         "        {\r\n"
                         "            \"nic\": \"0.0.0.0\",\r\n"
                         "            \"udpPort\": 514,\r\n"
                         "            \"tcpPort\": 601,\r\n"
                         "            \"tlsPort\": 6514\r\n"
                         "        }\r\n"
                         "    ],\r\n"
                         "    \"sinks\": [\r\n"
                         "        {\r\n"
                         "            \"sinkType\": \"fs\",\r\n"
                         "            \"name\": \"Archive\",\r\n"
                         "            \"directory\": \"\\/srv\\/archive\",\r\n"
                         "            \"fileSizeKb\": 1024,\r\n"
                         "            \"retentionDays\": 7\r\n"
                         "        }\r\n"
                         "    ]\r\n"
                         "}";

const QString CListeners = u"tvListeners"_s;
const QString CSinks = u"tvSinks"_s;

// A dialog step: types each text over its edit and confirms with Enter.
DialogScript::TStep TypeThenOk(QList<std::pair<QString, QString>> ATyped) {
    return [ATyped](QDialog& ADialog) {
        for (const auto& [name, text] : ATyped) {
            auto* edit = ADialog.findChild<QLineEdit*>(name);
            QVERIFY2(edit != nullptr, qPrintable(name));
            TypeOver(edit, text);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
}

// The new file sink's dialog: a name, a folder from the chooser, the defaults for the rest.
DialogScript::TStep NewFileSink(QString AName, QString AFolder) {
    return [AName, AFolder](QDialog& ADialog) {
        TypeOver(ADialog.findChild<QLineEdit*>(u"ebName"_s), AName);
        const FolderChooserAnswer answer(AFolder);
        auto* directory = ADialog.findChild<QLineEdit*>(u"ebDirectory"_s);
        directory->setFocus();
        QTest::keyClick(directory, Qt::Key_F4);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
}

// A change a user makes; the window, its dialogs and the message boxes answered with Yes.
using TChange = std::function<void(MainWindowDriver&, DialogScript&)>;

void FocusRow(MainWindowDriver& AWindow, const QString& AView, int ARow) {
    auto& pages = AWindow.Child<QTabWidget>(u"pcConfig"_s);
    pages.setCurrentIndex(AView == CListeners ? 1 : 2);
    auto& view = AWindow.Child<TGridTableView>(AView);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.visualRect(view.model()->index(ARow, 0)).center());
    QCOMPARE(view.FocusedRecordIndex(), ARow);
}

void Trigger(MainWindowDriver& AWindow, const QString& AAction) {
    AWindow.Child<QAction>(AAction).trigger();
}

// Presses the keys of AKey (the platform's Undo or Redo, its binding ABinding) in the control
// of AWindow that has the focus, once the window is active again after a dialog.
void PressEach(QWidget& AWindow, QKeySequence::StandardKey AKey, int ABinding = 0) {
    AWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&AWindow));
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(AKey);
    QVERIFY(ABinding < bindings.size());
    const QKeyCombination combination = bindings.at(ABinding)[0];
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : &AWindow, combination.key(),
                    combination.keyboardModifiers());
}

QByteArray Replaced(QByteArray AText, const QByteArray& AFrom, const QByteArray& ATo) {
    return AText.replace(AFrom, ATo);
}

const QByteArray CNewListener = "        },\r\n"
                                "        {\r\n"
                                "            \"nic\": \"10.0.0.9\",\r\n"
                                "            \"udpPort\": 1514,\r\n"
                                "            \"tcpPort\": 514,\r\n"
                                "            \"tlsPort\": 5140\r\n"
                                "        }\r\n"
                                "    ],\r\n"
                                "    \"sinks\"";
const QByteArray CFirstListener = "        {\r\n"
                                  "            \"nic\": \"127.0.0.1\",\r\n"
                                  "            \"udpPort\": 514,\r\n"
                                  "            \"tcpPort\": 514,\r\n"
                                  "            \"tlsPort\": 5140\r\n"
                                  "        },\r\n";
const QByteArray CArchiveSink = "        {\r\n"
                                "            \"sinkType\": \"fs\",\r\n"
                                "            \"name\": \"Archive\",\r\n"
                                "            \"directory\": \"\\/srv\\/archive\",\r\n"
                                "            \"fileSizeKb\": 1024,\r\n"
                                "            \"retentionDays\": 7\r\n"
                                "        }\r\n";

} // namespace

Q_DECLARE_METATYPE(TChange)

class UndoReviewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachChangeIsUndoneAndRedone_data();
    void eachChangeIsUndoneAndRedone();
    void typingInOneVisitIsOneChange();
    void undoToTheSavedStateClearsTheMark();
    void popupMenusUndoAndRedo();
    void undoKeysInATextFieldWithNothingOfItsOwn();
    void reloadIsUndoneLikeAnyChange();
    void reviewListsTheChangesAgainstTheFileOnDisk();
    void reviewOfAnUnchangedWindowSaysSo();

private:
    void Open();

    std::unique_ptr<SettingsSandbox> FSandbox;
    std::unique_ptr<ConfigFolder> FFolder;
    std::unique_ptr<MainWindowDriver> FWindow;
};

void UndoReviewTest::init() {
    FSandbox = std::make_unique<SettingsSandbox>();
    QVERIFY(FSandbox->IsValid());
    FFolder = std::make_unique<ConfigFolder>();
    FFolder->WriteConfig(CBase);
}

void UndoReviewTest::cleanup() {
    FWindow.reset();
    FFolder.reset();
    FSandbox.reset();
}

void UndoReviewTest::Open() {
    FWindow = std::make_unique<MainWindowDriver>(*FFolder);
    QVERIFY(QTest::qWaitForWindowActive(&FWindow->Window()));
}

void UndoReviewTest::eachChangeIsUndoneAndRedone_data() {
    QTest::addColumn<TChange>("change");
    QTest::addColumn<QByteArray>("expected"); // what Save writes after the change
    QTest::addColumn<int>("tab");             // the tab an undo or redo shows
    QTest::addColumn<int>("undoneRow");       // the grid's focused row after the undo
    QTest::addColumn<int>("redoneRow");       // and after the redo

    QTest::newRow("log level")
        << TChange([](MainWindowDriver& AWindow, DialogScript&) { AWindow.PickNextLogLevel(); })
        << Replaced(CBase, "\"logLevel\": 4", "\"logLevel\": 5") << 0 << -1 << -1;
    QTest::newRow("queue manager threads")
        << TChange([](MainWindowDriver& AWindow, DialogScript&) {
               AWindow.TypeInto(u"neQueueManagerThreads"_s, u"12"_s);
           })
        << Replaced(CBase, "\"queueManagerThreads\": 2", "\"queueManagerThreads\": 12") << 0 << -1
        << -1;
    QTest::newRow("message queue")
        << TChange([](MainWindowDriver& AWindow, DialogScript&) {
               AWindow.PickRadioItem(u"rgMsgQueue"_s, 0);
           })
        << Replaced(CBase, "\"singleMsgQueue\": false", "\"singleMsgQueue\": true") << 0 << -1
        << -1;
    QTest::newRow("new listener")
        << TChange([](MainWindowDriver& AWindow, DialogScript& AScript) {
               AScript.Then(TypeThenOk({{u"ebIPAddress"_s, u"10.0.0.9"_s},
                                        {u"neUDPPort"_s, u"1514"_s},
                                        {u"neTCPPort"_s, u"514"_s},
                                        {u"neTLSPort"_s, u"5140"_s}}));
               Trigger(AWindow, u"ppmiNewListener"_s);
           })
        << Replaced(CBase, "        }\r\n    ],\r\n    \"sinks\"", CNewListener) << 1 << 1 << 2;
    QTest::newRow("edited listener")
        << TChange([](MainWindowDriver& AWindow, DialogScript& AScript) {
               FocusRow(AWindow, CListeners, 1);
               AScript.Then(TypeThenOk({{u"neTCPPort"_s, u"1601"_s}}));
               Trigger(AWindow, u"ppmiEditListener"_s);
           })
        << Replaced(CBase, "\"tcpPort\": 601", "\"tcpPort\": 1601") << 1 << 1 << 1;
    QTest::newRow("deleted listener")
        << TChange([](MainWindowDriver& AWindow, DialogScript&) {
               FocusRow(AWindow, CListeners, 0);
               Trigger(AWindow, u"ppmiDeleteListener"_s);
           })
        << Replaced(CBase, CFirstListener, "") << 1 << 0 << 0;
    QTest::newRow("new sink")
        << TChange([](MainWindowDriver& AWindow, DialogScript& AScript) {
               AScript.Then(NewFileSink(u"Local"_s, u"/var/log/k"_s));
               Trigger(AWindow, u"ppmiNewFileSink"_s);
           })
        << Replaced(CBase, CArchiveSink,
                    CArchiveSink.chopped(2) + ",\r\n" +
                        Replaced(Replaced(CArchiveSink, "Archive", "Local"),
                                 "\\/srv\\/archive", "\\/var\\/log\\/k"))
        << 2 << 0 << 1;
    QTest::newRow("edited sink")
        << TChange([](MainWindowDriver& AWindow, DialogScript& AScript) {
               FocusRow(AWindow, CSinks, 0);
               AScript.Then(TypeThenOk({{u"neFileRetention"_s, u"30"_s}}));
               Trigger(AWindow, u"ppmiEditSink"_s);
           })
        << Replaced(CBase, "\"retentionDays\": 7", "\"retentionDays\": 30") << 2 << 0 << 0;
    QTest::newRow("deleted sink")
        << TChange([](MainWindowDriver& AWindow, DialogScript&) {
               FocusRow(AWindow, CSinks, 0);
               Trigger(AWindow, u"ppmiDeleteSink"_s);
           })
        << Replaced(CBase, "    \"sinks\": [\r\n" + CArchiveSink, "    \"sinks\": [\r\n") << 2
        << 0 << -1;
}

// Each change, then Undo, Save, Redo, Save: the file holds what the window shows each time, the
// title marks exactly the unsaved states, and the place of the change is shown both ways.
void UndoReviewTest::eachChangeIsUndoneAndRedone() {
    QFETCH(TChange, change);
    QFETCH(QByteArray, expected);
    QFETCH(int, tab);
    QFETCH(int, undoneRow);
    QFETCH(int, redoneRow);
    MessageBoxRecorder boxes(TMsgDlgBtn::Yes);
    DialogScript script;
    Open();
    TfmConfigMain& window = FWindow->Window();
    QVERIFY(!window.isWindowModified());

    change(*FWindow, script);
    QCOMPARE(script.StepsLeft(), 0);
    QCOMPARE(script.Unexpected(), 0);
    QVERIFY(window.isWindowModified());

    auto& pages = FWindow->Child<QTabWidget>(u"pcConfig"_s);
    const auto focusedRow = [&] {
        return tab == 0 ? -1
                        : FWindow->Child<TGridTableView>(tab == 1 ? CListeners : CSinks)
                              .FocusedRecordIndex();
    };
    // Another tab is shown before the undo: the undo brings its own back.
    pages.setCurrentIndex(tab == 0 ? 1 : 0);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    FWindow->Child<QWidget>(u"btnExit"_s).setFocus();
    PressEach(window, QKeySequence::Undo);
    QCOMPARE(pages.currentIndex(), tab);
    QCOMPARE(focusedRow(), undoneRow);
    if (tab != 0)
        QCOMPARE(QApplication::focusWidget()->objectName(), tab == 1 ? CListeners : CSinks);
    QVERIFY(!window.isWindowModified());
    boxes.Clear();
    FWindow->Click(u"btnExit"_s); // nothing unsaved: asks nothing and closes
    QVERIFY(boxes.Shown().isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    FWindow->Click(u"btnSave"_s);
    QCOMPARE(FFolder->ReadConfig(), CBase);

    pages.setCurrentIndex(tab == 0 ? 1 : 0);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    FWindow->Child<QWidget>(u"btnExit"_s).setFocus();
    // Every key the platform binds to Redo does it; the first does it here.
    PressEach(window, QKeySequence::Redo);
    QCOMPARE(pages.currentIndex(), tab);
    QCOMPARE(focusedRow(), redoneRow);
    QVERIFY(window.isWindowModified());
    FWindow->Click(u"btnSave"_s);
    QCOMPARE(FFolder->ReadConfig(), expected);
    QVERIFY(!window.isWindowModified());

    // Save keeps the history: the change is taken back once more, now an unsaved one.
    PressEach(window, QKeySequence::Undo);
    QVERIFY(window.isWindowModified());
    const QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    PressEach(window, QKeySequence::Redo, static_cast<int>(redoKeys.size() - 1));
    QVERIFY(!window.isWindowModified());
}

// The keys typed in one visit of the edit are taken back together; typing the old number
// again is no change at all.
void UndoReviewTest::typingInOneVisitIsOneChange() {
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    Open();
    TfmConfigMain& window = FWindow->Window();
    auto& threads = FWindow->Child<TNumericEdit>(u"neQueueManagerThreads"_s);
    threads.setFocus();
    QTest::keyClick(&threads, Qt::Key_End);
    QTest::keyClicks(&threads, u"57"_s);
    QCOMPARE(threads.text(), u"257"_s);
    QTest::keyClick(&threads, Qt::Key_Backspace);
    QTest::keyClick(&threads, Qt::Key_Backspace);
    QCOMPARE(threads.text(), u"2"_s);
    QVERIFY(!window.isWindowModified());
    QVERIFY(!FWindow->Child<QAction>(u"actUndo"_s).isEnabled());

    QTest::keyClicks(&threads, u"4"_s);
    FWindow->Child<QComboBox>(u"cbLogLevel"_s).setFocus();
    threads.setFocus();
    QTest::keyClicks(&threads, u"0"_s);
    QCOMPARE(threads.text(), u"240"_s);
    FWindow->Child<QAction>(u"actUndo"_s).trigger();
    QCOMPARE(threads.text(), u"24"_s);
    FWindow->Child<QAction>(u"actUndo"_s).trigger();
    QCOMPARE(threads.text(), u"2"_s);
    QVERIFY(!window.isWindowModified());
}

// Undoing back to what was loaded, or to what was saved, leaves nothing unsaved.
void UndoReviewTest::undoToTheSavedStateClearsTheMark() {
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    Open();
    TfmConfigMain& window = FWindow->Window();
    FWindow->PickNextLogLevel();
    FWindow->TypeInto(u"neQueueManagerThreads"_s, u"9"_s);
    QVERIFY(window.isWindowModified());
    QVERIFY(window.windowTitle().endsWith(u"[*]"_s));

    boxes.Clear();
    FWindow->Click(u"btnSave"_s); // answered: No to nothing, the OK box
    FWindow->PickRadioItem(u"rgMsgQueue"_s, 0);
    QVERIFY(window.isWindowModified());
    FWindow->Child<QAction>(u"actUndo"_s).trigger();
    QVERIFY(!window.isWindowModified());
    // Past the saved state the window differs from the file again, and Exit asks.
    FWindow->Child<QAction>(u"actUndo"_s).trigger();
    QVERIFY(window.isWindowModified());
    QCOMPARE(FWindow->Child<QComboBox>(u"cbLogLevel"_s).currentText(), u"Debug"_s);
    boxes.Clear();
    FWindow->Click(u"btnExit"_s);
    QCOMPARE(boxes.Texts(), QStringList{u"Exit without saving?"_s});
    FWindow->Child<QAction>(u"actUndo"_s).trigger();
    QCOMPARE(FWindow->Child<QComboBox>(u"cbLogLevel"_s).currentText(), u"Info"_s);
    QVERIFY(window.isWindowModified());
}

void UndoReviewTest::popupMenusUndoAndRedo() {
    MessageBoxRecorder boxes(TMsgDlgBtn::Yes);
    Open();
    FocusRow(*FWindow, CListeners, 0);
    Trigger(*FWindow, u"ppmiDeleteListener"_s);
    QCOMPARE(FWindow->GridRows(CListeners), QStringList{u"0.0.0.0|514|601|6514"_s});
    auto& undo = FWindow->Child<QAction>(u"actUndo"_s);
    QVERIFY(undo.isEnabled());
    QCOMPARE(undo.toolTip(), u"Delete Listener 127.0.0.1"_s);
    // The actions of both grids' menus are the window's own.
    for (const QString& menu : {u"ppmListeners"_s, u"ppmSinks"_s})
        QVERIFY(FWindow->Child<QMenu>(menu).actions().contains(&undo));
    undo.trigger();
    QCOMPARE(FWindow->GridRows(CListeners).size(), 2);
    QVERIFY(FWindow->Child<QAction>(u"actRedo"_s).isEnabled());
    QVERIFY(!undo.isEnabled());
}

// A text field keeps the keys for its own typing; with none, they undo the window's change.
void UndoReviewTest::undoKeysInATextFieldWithNothingOfItsOwn() {
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    Open();
    TfmConfigMain& window = FWindow->Window();
    FWindow->PickNextLogLevel();
    auto& server = FWindow->Child<QLineEdit>(u"ebServer"_s);
    server.setFocus();
    PressEach(window, QKeySequence::Undo);
    QCOMPARE(FWindow->Child<QComboBox>(u"cbLogLevel"_s).currentText(), u"Info"_s);
    PressEach(window, QKeySequence::Redo);
    QCOMPARE(FWindow->Child<QComboBox>(u"cbLogLevel"_s).currentText(), u"Debug"_s);

    QTest::keyClicks(&server, u"x"_s);
    PressEach(window, QKeySequence::Undo);
    QCOMPARE(server.text(), u"http://127.0.0.1:80"_s);
    QCOMPARE(FWindow->Child<QComboBox>(u"cbLogLevel"_s).currentText(), u"Debug"_s);
}

// A clean window reads a file another program changed; Undo takes that back like any change,
// so the window then holds its earlier configuration as unsaved changes.
void UndoReviewTest::reloadIsUndoneLikeAnyChange() {
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    Open();
    TfmConfigMain& window = FWindow->Window();
    FFolder->ReplaceConfig(Replaced(CBase, "\"queueManagerThreads\": 2", "\"queueManagerThreads\": 6"));
    auto& threads = FWindow->Child<TNumericEdit>(u"neQueueManagerThreads"_s);
    QTRY_COMPARE(threads.text(), u"6"_s);
    QVERIFY(!window.isWindowModified());

    FWindow->Child<QAction>(u"actUndo"_s).trigger();
    QCOMPARE(threads.text(), u"2"_s);
    QVERIFY(window.isWindowModified());
    QVERIFY(boxes.Shown().isEmpty());
    FWindow->Child<QAction>(u"actRedo"_s).trigger();
    QCOMPARE(threads.text(), u"6"_s);
    QVERIFY(!window.isWindowModified());
}

void UndoReviewTest::reviewListsTheChangesAgainstTheFileOnDisk() {
    MessageBoxRecorder boxes(TMsgDlgBtn::Yes);
    Open();
    FWindow->PickNextLogLevel();
    FocusRow(*FWindow, CSinks, 0);
    Trigger(*FWindow, u"ppmiDeleteSink"_s);
    boxes.Clear();
    // Another program changes the file since: the review compares with the file as it is now.
    FFolder->WriteConfig(Replaced(CBase, "\"tcpPort\": 601", "\"tcpPort\": 1601"));

    QStringList lines;
    QString heading;
    DialogScript script;
    script.Then([&](QDialog& ADialog) {
        QCOMPARE(QString::fromLatin1(ADialog.metaObject()->className()), u"TfmReviewChanges"_s);
        heading = ADialog.findChild<QLabel*>(u"lbHeading"_s)->text();
        const auto* list = ADialog.findChild<QListWidget*>(u"lbxChanges"_s);
        for (int i = 0; i < list->count(); ++i)
            lines.append(list->item(i)->text());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    FWindow->Child<QWidget>(CSinks).setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(script.StepsLeft(), 0);
    QCOMPARE(heading, u"Save would make these 3 changes to "_s + FFolder->ConfigPath() +
                          u" as it is on disk now:"_s);
    QCOMPARE(lines, (QStringList{u"Log level Info \u2192 Debug"_s,
                                 u"Listener 2 (0.0.0.0): TCP port 1601 \u2192 601"_s,
                                 u"Sink 'Archive' deleted"_s}));
    QVERIFY(boxes.Shown().isEmpty());
}

void UndoReviewTest::reviewOfAnUnchangedWindowSaysSo() {
    MessageBoxRecorder boxes(TMsgDlgBtn::Yes);
    Open();
    QString heading;
    bool listShown = true;
    DialogScript script;
    script.Then([&](QDialog& ADialog) {
        heading = ADialog.findChild<QLabel*>(u"lbHeading"_s)->text();
        listShown = ADialog.findChild<QListWidget*>(u"lbxChanges"_s)->isVisible();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    FWindow->Click(u"btnReview"_s);
    QCOMPARE(script.StepsLeft(), 0);
    QCOMPARE(heading, FFolder->ConfigPath() + u"\nSave changes nothing in the file."_s);
    QVERIFY(!listShown);
}

KORVEX_QTEST_MAIN(UndoReviewTest)
#include "UndoReviewTest.moc"
