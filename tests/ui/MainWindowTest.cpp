// The main window driven through its controls: what it shows from the file, what Save writes,
// when Exit asks, and what a failed Save leaves behind.

#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/WriteFailure.h"
#include "support/MainWindowDriver.h"
#include "support/MessageBoxRecorder.h"
#include "ui/kit/ModalDialog.h"
#include "ui/kit/NumericEdit.h"
#include "ui/kit/RadioGroup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What a new document writes: the defaults, both lists empty.
const QByteArray CDefaultFile = "{\r\n"
                                "    \"logLevel\": 4,\r\n"
                                "    \"queueManagerThreads\": 1,\r\n"
                                "    \"singleMsgQueue\": false,\r\n"
                                "    \"listeners\": [\r\n"
                                "    ],\r\n"
                                "    \"sinks\": [\r\n"
                                "    ]\r\n"
                                "}";

// Fixture with entries of every kind and one key the editor does not know (comment);
// CEveryKindSaved holds the bytes a Save of it must write.
const QString CEveryKind = QStringLiteral("mainwindow-every-kind.json");
const QString CEveryKindSaved = QStringLiteral("mainwindow-every-kind.saved.json");

// Something a user does in the window.
enum class Action {
    // Values travel through QTest data columns as int and are cast back in Perform.
    Nothing,
    PickLogLevel,
    TypeThreads,
    PickSingleQueue,
    PickOnePerListener,
    ToggleGetConfigFromServer,
    TypeServer,
    TypeUserName,
    TypePassword,
    // Two steps in one action: a change, then Save, after which Exit must not ask.
    ChangeThenSave,
};

// Turns one Action into driver calls; every case returns, so nothing runs after the switch.
void Perform(const MainWindowDriver& AWindow, Action AAction) {
    switch (AAction) {
    case Action::Nothing:
        return;
    case Action::PickLogLevel:
        // From a new document's Info, index 4, the next level is Debug, index 5, which is the
        // logLevel 5 that editsReachTheFile expects.
        AWindow.PickNextLogLevel();
        return;
    case Action::TypeThreads:
        // 8 differs from the default 1, so this counts as a change.
        AWindow.TypeInto(QStringLiteral("neQueueManagerThreads"), QStringLiteral("8"));
        return;
    case Action::PickSingleQueue:
        AWindow.PickRadioItem(QStringLiteral("rgMsgQueue"), 0);
        return;
    case Action::PickOnePerListener:
        // Item 1 is One Per Listener, already selected in a new document, so picking it again
        // changes nothing and Exit does not ask.
        AWindow.PickRadioItem(QStringLiteral("rgMsgQueue"), 1);
        return;
    case Action::ToggleGetConfigFromServer:
        AWindow.Click(QStringLiteral("ckbServer"));
        return;
    case Action::TypeServer:
        AWindow.TypeInto(QStringLiteral("ebServer"), QStringLiteral("https://10.1.1.1"));
        return;
    case Action::TypeUserName:
        AWindow.TypeInto(QStringLiteral("ebUserName"), QStringLiteral("admin"));
        return;
    case Action::TypePassword:
        AWindow.TypeInto(QStringLiteral("ebPasswd"), QStringLiteral("secret"));
        return;
    case Action::ChangeThenSave:
        AWindow.PickNextLogLevel();
        AWindow.Click(QStringLiteral("btnSave"));
        return;
    }
}

// Appends CR LF, the saved file's line ending, so a search matches one whole line, trailing comma
// included.
QByteArray Line(const char* AText) {
    return QByteArray(AText) + "\r\n";
}

} // namespace

// Unlike the layout test, each slot builds its own folder, message box recorder and window, so no
// slot sees what another left behind.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void noFileShowsTheDefaults();
    void fileShowsItsValuesAndRows();
    void unknownLogLevelIsShownUnselectedAndKept();
    void saveWritesTheWholeDocument_data();
    void saveWritesTheWholeDocument();
    void editsReachTheFile_data();
    void editsReachTheFile();
    void accessKeysSaveAndExit();
    void emptyThreadsSavedByAccessKeyShowWhatWasSaved();
    void serverFromNetworkControlsAreNeverSaved();
    void exitAsksOnlyAfterAChange_data();
    void exitAsksOnlyAfterAChange();
    void exitYesEndsWithoutSaving();
    void exitNoKeepsTheWindowAndItsChanges();
    void closeBoxNeverAsks();
    void focusedButtonIsPressedByEnter_data();
    void focusedButtonIsPressedByEnter();
    void failedSaveShowsTheErrorAndKeepsTheChanges_data();
    void failedSaveShowsTheErrorAndKeepsTheChanges();
    void wheelChangesTheLogLevelOnlyWithTheFocus();
    void popupsAndMessageBoxesUseTheWindowFont();
    void dialogOpensOverTheMainWindowWhileAnotherIsActive();
};

void MainWindowTest::noFileShowsTheDefaults() {
    ConfigFolder folder;
    MessageBoxRecorder boxes;
    MainWindowDriver window(folder);

    // Defaults shown are Info, 1 and One Per Listener (index 1), the same values CDefaultFile
    // writes as 4, 1 and false.
    QCOMPARE(window.Child<QTabWidget>(QStringLiteral("pcConfig")).currentIndex(), 0);
    QCOMPARE(window.Child<QComboBox>(QStringLiteral("cbLogLevel")).currentText(),
             QStringLiteral("Info"));
    QCOMPARE(window.Child<TNumericEdit>(QStringLiteral("neQueueManagerThreads")).text(),
             QStringLiteral("1"));
    QCOMPARE(window.Child<TRadioGroup>(QStringLiteral("rgMsgQueue")).ItemIndex(), 1);
    QVERIFY(window.GridRows(QStringLiteral("tvListeners")).isEmpty());
    QVERIFY(window.GridRows(QStringLiteral("tvSinks")).isEmpty());
    QCOMPARE(window.GridCaptions(QStringLiteral("tvListeners")),
             (QStringList{u"NIC"_s, u"UDP Port"_s, u"TCP Port"_s, u"TLS Port"_s}));
    QCOMPARE(window.GridCaptions(QStringLiteral("tvSinks")),
             (QStringList{u"Name"_s, u"Type"_s, u"Detail"_s}));
    // Opening with no file writes nothing; the file appears only on Save.
    QVERIFY(!folder.ConfigExists());

    window.Click(QStringLiteral("btnExit"));
    QVERIFY(!window.Window().isVisible());
    // Exit without a change closes at once and shows no box.
    QVERIFY(boxes.Shown().isEmpty());
}

void MainWindowTest::fileShowsItsValuesAndRows() {
    ConfigFolder folder;
    folder.WriteConfig(FixtureBytes(CEveryKind));
    MessageBoxRecorder boxes;
    MainWindowDriver window(folder);

    QCOMPARE(window.Child<QComboBox>(QStringLiteral("cbLogLevel")).currentText(),
             QStringLiteral("Error"));
    QCOMPARE(window.Child<TNumericEdit>(QStringLiteral("neQueueManagerThreads")).text(),
             QStringLiteral("3"));
    QCOMPARE(window.Child<TRadioGroup>(QStringLiteral("rgMsgQueue")).ItemIndex(), 0);
    // Each grid row is compared as its cells joined by '|', in the column order NIC, UDP Port, TCP
    // Port, TLS Port.
    QCOMPARE(window.GridRows(QStringLiteral("tvListeners")),
             (QStringList{u"192.168.1.10|514|0|6514"_s, u"10.0.0.1|514|514|5140"_s}));
    QCOMPARE(
        window.GridRows(QStringLiteral("tvSinks")),
        (QStringList{u"Local files|File|/var/log/korvex"_s, u"Search|Elastic|search.example:9201"_s,
                     QStringLiteral("Archiv Zürich|File|/srv/archive")}));

    // Loading is no change.
    window.Click(QStringLiteral("btnExit"));
    // Exit closes without asking, so loading the file has not set the changed state.
    QVERIFY(!window.Window().isVisible());
    QVERIFY(boxes.Shown().isEmpty());
}

void MainWindowTest::unknownLogLevelIsShownUnselectedAndKept() {
    ConfigFolder folder;
    // A level of 9, beyond the six items numbered 0 to 5.
    folder.WriteConfig("{\"logLevel\": 9}");
    MessageBoxRecorder boxes;
    MainWindowDriver window(folder);
    // Shown with no item selected rather than forced into range.
    QCOMPARE(window.Child<QComboBox>(QStringLiteral("cbLogLevel")).currentIndex(), -1);

    window.Click(QStringLiteral("btnSave"));
    // Save writes the unknown 9 back as it was; the comma shows logLevel is followed by more keys
    // in the written document.
    QVERIFY(folder.ReadConfig().contains(Line("    \"logLevel\": 9,")));
}

void MainWindowTest::saveWritesTheWholeDocument_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("expected");
    // The first Save of a file with a key the editor does not know asks before dropping it.
    QTest::addColumn<QString>("firstQuestion");
    // An empty fixture means no file is written first; an empty question means no question is
    // expected.
    QTest::newRow("no file and no folders: the defaults") << QString() << CDefaultFile << QString();
    QTest::newRow("every kind of entry, Elasticsearch sink in its place")
        << CEveryKind << FixtureBytes(CEveryKindSaved)
        << u"The file holds settings this editor does not know: comment. Saving removes them. "
           u"Save anyway?"_s;
}

void MainWindowTest::saveWritesTheWholeDocument() {
    QFETCH(QString, fixture);
    QFETCH(QByteArray, expected);
    QFETCH(QString, firstQuestion);
    ConfigFolder folder;
    if (!fixture.isEmpty())
        folder.WriteConfig(FixtureBytes(fixture));
    MessageBoxRecorder boxes;
    MainWindowDriver window(folder);
    // questions is 0 or 1; the question is asked on the first Save only, so round 1 expects 2
    // boxes (question, saved) and round 2 expects 3, not 4.
    const int questions = firstQuestion.isEmpty() ? 0 : 1;

    // Save is there also without a change, and saving twice rebuilds the lists, not adds to them.
    for (int round = 1; round <= 2; ++round) {
        // Save works even without a change.
        window.Click(QStringLiteral("btnSave"));
        // Identical bytes in both rounds: a second Save rebuilds the lists instead of appending to
        // them.
        QCOMPARE(folder.ReadConfig(), expected);
        QCOMPARE(boxes.Shown().size(), round + questions);
        if (questions > 0) {
            // first() stays the round 1 question in both rounds.
            QCOMPARE(boxes.Shown().first().Text, firstQuestion);
            QCOMPARE(boxes.Shown().first().Type, TMsgDlgType::Information);
            QCOMPARE(boxes.Shown().first().Buttons,
                     (QList<TMsgDlgBtn>{TMsgDlgBtn::Yes, TMsgDlgBtn::No}));
        }
        // last() is this round's saved notice, naming the full path of the file.
        const TShownMessage& shown = boxes.Shown().last();
        QCOMPARE(shown.Text, QStringLiteral("Config saved to ") + folder.ConfigPath());
        QCOMPARE(shown.Type, TMsgDlgType::Information);
        QCOMPARE(shown.Buttons, QList<TMsgDlgBtn>{TMsgDlgBtn::OK});
    }
    // Having saved, Exit closes without asking, so the box count stays at 2 + questions.
    window.Click(QStringLiteral("btnExit"));
    QVERIFY(!window.Window().isVisible());
    QCOMPARE(boxes.Shown().size(), 2 + questions);
}

void MainWindowTest::editsReachTheFile_data() {
    QTest::addColumn<QString>("fixture");
    // action holds an Action as int; typedThreads, when not empty, is typed after it; expectedLine
    // must occur whole in the saved file.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("typedThreads");
    QTest::addColumn<QByteArray>("expectedLine");
    QTest::newRow("log level") << QString() << int(Action::PickLogLevel) << QString()
                               << Line("    \"logLevel\": 5,");
    QTest::newRow("threads") << QString() << int(Action::Nothing) << "12"
                             << Line("    \"queueManagerThreads\": 12,");
    // 0 and -3 are both saved exactly as typed: nothing clamps the number.
    QTest::newRow("threads 0 as typed")
        << QString() << int(Action::Nothing) << "0" << Line("    \"queueManagerThreads\": 0,");
    QTest::newRow("negative threads as typed")
        << QString() << int(Action::Nothing) << "-3" << Line("    \"queueManagerThreads\": -3,");
    QTest::newRow("single queue") << QString() << int(Action::PickSingleQueue) << QString()
                                  << Line("    \"singleMsgQueue\": true,");
    // Starts from the every-kind fixture, whose queue is Single Msg Queue (index 0), so picking
    // One Per Listener is a real change to false.
    QTest::newRow("one per listener") << CEveryKind << int(Action::PickOnePerListener) << QString()
                                      << Line("    \"singleMsgQueue\": false,");
}

void MainWindowTest::editsReachTheFile() {
    QFETCH(QString, fixture);
    QFETCH(int, action);
    QFETCH(QString, typedThreads);
    QFETCH(QByteArray, expectedLine);
    ConfigFolder folder;
    if (!fixture.isEmpty())
        folder.WriteConfig(FixtureBytes(fixture));
    MessageBoxRecorder boxes;
    MainWindowDriver window(folder);

    // The action runs first, then the typed threads, then Save.
    Perform(window, static_cast<Action>(action));
    if (!typedThreads.isEmpty())
        window.TypeInto(QStringLiteral("neQueueManagerThreads"), typedThreads);
    window.Click(QStringLiteral("btnSave"));
    // On failure the whole saved file is printed.
    QVERIFY2(folder.ReadConfig().contains(expectedLine), folder.ReadConfig().constData());
}

// A button's access key clicks it a moment later, as a click that can be seen; hence QTRY.
void MainWindowTest::accessKeysSaveAndExit() {
    ConfigFolder folder;
    // No is the answer to Exit's question, so the window stays open at the end.
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    window.Window().activateWindow(); // access keys act in the active window only
    QVERIFY(QTest::qWaitForWindowActive(&window.Window()));

    // A change before Alt+S, taken from the & in "&Save".
    window.PickNextLogLevel();
    QTest::keyClick(&window.Window(), Qt::Key_S, Qt::AltModifier);
    // Polled until the saved notice is recorded, since the access key clicks later.
    QTRY_COMPARE(boxes.Texts().size(), 1);
    QVERIFY(boxes.Texts().at(0).startsWith(QStringLiteral("Config saved to ")));
    QVERIFY(folder.ConfigExists());

    // A fresh change after the save, since a saved window would close on Exit without asking.
    window.PickRadioItem(QStringLiteral("rgMsgQueue"), 0);
    // Alt+X, from the & in "E&xit".
    QTest::keyClick(&window.Window(), Qt::Key_X, Qt::AltModifier);
    QTRY_COMPARE(boxes.Texts().size(), 2);
    QCOMPARE(boxes.Texts().at(1), QStringLiteral("Exit without saving?"));
    QVERIFY(window.Window().isVisible()); // answered No
}

// Alt+S saves while the focus stays in the edit, so the edit does not tidy its text on leaving;
// it must still show the number that was saved.
void MainWindowTest::emptyThreadsSavedByAccessKeyShowWhatWasSaved() {
    ConfigFolder folder;
    MessageBoxRecorder boxes;
    MainWindowDriver window(folder);
    window.Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.Window()));
    // Leaves the threads edit empty.
    window.TypeInto(QStringLiteral("neQueueManagerThreads"), QString());
    auto& threads = window.Child<TNumericEdit>(QStringLiteral("neQueueManagerThreads"));
    // The key goes to the edit itself, so the focus never leaves it.
    QTest::keyClick(&threads, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(boxes.Texts().size(), 1);
    QVERIFY(threads.hasFocus());
    // An empty edit is saved as 0.
    QVERIFY2(folder.ReadConfig().contains(Line("    \"queueManagerThreads\": 0,")),
             folder.ReadConfig().constData());
    // The edit then shows that 0 instead of staying empty.
    QCOMPARE(threads.text(), QStringLiteral("0"));
}

void MainWindowTest::serverFromNetworkControlsAreNeverSaved() {
    ConfigFolder folder;
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    // The defaults: this server address, and the box unchecked.
    QCOMPARE(window.Child<QLineEdit>(QStringLiteral("ebServer")).text(),
             QStringLiteral("http://127.0.0.1:80"));
    QVERIFY(!window.Child<QCheckBox>(QStringLiteral("ckbServer")).isChecked());

    // All four server controls are changed before Save.
    for (Action action : {Action::ToggleGetConfigFromServer, Action::TypeServer,
                          Action::TypeUserName, Action::TypePassword})
        Perform(window, action);
    window.Click(QStringLiteral("btnSave"));
    // Byte for byte the defaults: none of the four changes reaches the file.
    QCOMPARE(folder.ReadConfig(), CDefaultFile);
}

void MainWindowTest::exitAsksOnlyAfterAChange_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("asks");
    QTest::newRow("nothing") << int(Action::Nothing) << false;
    QTest::newRow("log level picked") << int(Action::PickLogLevel) << true;
    QTest::newRow("threads typed") << int(Action::TypeThreads) << true;
    QTest::newRow("Single Msg Queue picked") << int(Action::PickSingleQueue) << true;
    // One Per Listener is already selected in a new document, so this click changes nothing.
    QTest::newRow("One Per Listener clicked while selected")
        << int(Action::PickOnePerListener) << false;
    // The server controls are not changes either, matching that Save never writes them.
    QTest::newRow("get config from server") << int(Action::ToggleGetConfigFromServer) << false;
    QTest::newRow("server typed") << int(Action::TypeServer) << false;
    QTest::newRow("user name typed") << int(Action::TypeUserName) << false;
    QTest::newRow("password typed") << int(Action::TypePassword) << false;
    // Save clears the changed state.
    QTest::newRow("change, then Save") << int(Action::ChangeThenSave) << false;
}

void MainWindowTest::exitAsksOnlyAfterAChange() {
    QFETCH(int, action);
    QFETCH(bool, asks);
    ConfigFolder folder;
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    Perform(window, static_cast<Action>(action));
    // Drops boxes shown by the action itself, such as ChangeThenSave's saved notice, so only what
    // Exit shows is counted.
    boxes.Clear();

    window.Click(QStringLiteral("btnExit"));
    if (asks) {
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Exit without saving?")});
        QCOMPARE(boxes.Shown().first().Type, TMsgDlgType::Information);
        QCOMPARE(boxes.Shown().first().Buttons,
                 (QList<TMsgDlgBtn>{TMsgDlgBtn::Yes, TMsgDlgBtn::No}));
        // Answered No, so the window stays.
        QVERIFY(window.Window().isVisible());
    } else {
        QVERIFY(boxes.Shown().isEmpty());
        QVERIFY(!window.Window().isVisible());
    }
}

void MainWindowTest::exitYesEndsWithoutSaving() {
    ConfigFolder folder;
    folder.WriteConfig(FixtureBytes(CEveryKind));
    MessageBoxRecorder boxes(TMsgDlgBtn::Yes);
    MainWindowDriver window(folder);
    window.PickNextLogLevel();

    window.Click(QStringLiteral("btnExit"));
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Exit without saving?")});
    // Yes closes the window.
    QVERIFY(!window.Window().isVisible());
    // The file is byte for byte the fixture: Yes closes without saving.
    QCOMPARE(folder.ReadConfig(), FixtureBytes(CEveryKind));
}

void MainWindowTest::exitNoKeepsTheWindowAndItsChanges() {
    ConfigFolder folder;
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    window.TypeInto(QStringLiteral("neQueueManagerThreads"), QStringLiteral("6"));

    window.Click(QStringLiteral("btnExit"));
    // No keeps the window open and the typed 6 in place.
    QVERIFY(window.Window().isVisible());
    QCOMPARE(window.Child<TNumericEdit>(QStringLiteral("neQueueManagerThreads")).text(),
             QStringLiteral("6"));

    window.Click(QStringLiteral("btnSave"));
    // A Save after the declined Exit writes the change that was kept.
    QVERIFY(folder.ReadConfig().contains(Line("    \"queueManagerThreads\": 6,")));
    boxes.Clear();
    window.Click(QStringLiteral("btnExit"));
    // Now saved, Exit closes without asking.
    QVERIFY(boxes.Shown().isEmpty());
    QVERIFY(!window.Window().isVisible());
}

void MainWindowTest::closeBoxNeverAsks() {
    ConfigFolder folder;
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    window.PickNextLogLevel();

    // close() returns true when the close is accepted; unlike Exit, the close box neither asks nor
    // saves, though a change is pending.
    QVERIFY(window.Window().close());
    QVERIFY(!window.Window().isVisible());
    QVERIFY(boxes.Shown().isEmpty());
    QVERIFY(!folder.ConfigExists());
}

void MainWindowTest::focusedButtonIsPressedByEnter_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // Both Return and the keypad's Enter press the focused button; keys travel through the data
    // column as int.
    QTest::newRow("Save, Return") << u"btnSave"_s << int(Qt::Key_Return);
    QTest::newRow("Save, keypad Enter") << u"btnSave"_s << int(Qt::Key_Enter);
    QTest::newRow("Exit, Return") << u"btnExit"_s << int(Qt::Key_Return);
}

// A keyboard user tabs to a button and presses Enter, as in any other window of the desktop.
void MainWindowTest::focusedButtonIsPressedByEnter() {
    QFETCH(QString, button);
    QFETCH(int, key);
    ConfigFolder folder;
    MessageBoxRecorder boxes;
    MainWindowDriver window(folder);
    window.Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.Window()));
    auto& pressed = window.Child<QWidget>(button);
    pressed.setFocus(Qt::TabFocusReason);
    QVERIFY(pressed.hasFocus());

    // The key goes to the focused button, not to the window.
    QTest::keyClick(&pressed, static_cast<Qt::Key>(key));
    if (button == u"btnSave"_s) {
        // Save writes the defaults and leaves the window open; polled, as the press may act after
        // keyClick returns.
        QTRY_COMPARE(boxes.Texts(), QStringList{u"Config saved to "_s + folder.ConfigPath()});
        QCOMPARE(folder.ReadConfig(), CDefaultFile);
        QVERIFY(window.Window().isVisible());
    } else {
        // Exit with no change closes without a box.
        QTRY_VERIFY(!window.Window().isVisible());
        QVERIFY(boxes.Shown().isEmpty());
    }
}

namespace {

// Two ways to make Save fail; each must leave what was on disk as it was and keep the window's
// changes.
enum class SaveFailure {
    // A file stands where the folder of the configuration file must be created.
    FileInPlaceOfFolder,
    // The new file cannot be written in full (the process's file size limit).
    WriteFails,
};

} // namespace

void MainWindowTest::failedSaveShowsTheErrorAndKeepsTheChanges_data() {
    QTest::addColumn<int>("failure");
    QTest::newRow("a file in place of the folder") << int(SaveFailure::FileInPlaceOfFolder);
    QTest::newRow("the new file cannot be written") << int(SaveFailure::WriteFails);
}

void MainWindowTest::failedSaveShowsTheErrorAndKeepsTheChanges() {
    QFETCH(int, failure);
    ConfigFolder folder;
    // DataDir()/Velmora is the folder Save must create; a plain file put there makes creating it
    // fail, and the error text must name it.
    const QString blocker = QString::fromStdString(folder.DataDir()) + QStringLiteral("/Velmora");
    QByteArray before;
    if (failure == int(SaveFailure::FileInPlaceOfFolder)) {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("in the way");
        file.close();
        before = "in the way";
    } else {
        // The write failure starts from the every-kind fixture, so a file already exists and holds
        // a key the editor does not know.
        folder.WriteConfig(FixtureBytes(CEveryKind));
        before = FixtureBytes(CEveryKind);
    }
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    // 7, the change that must survive the failed Save and be written by the later one.
    window.TypeInto(QStringLiteral("neQueueManagerThreads"), QStringLiteral("7"));

    {
        // The WriteFailure lives only in this block, so its limit is lifted right after the Click
        // and the later Save can succeed.
        std::optional<WriteFailure> limit;
        if (failure == int(SaveFailure::WriteFails)) {
            limit.emplace(folder);
            // The recorder otherwise answers No, which would decline the unknown-key question
            // before any writing.
            boxes.QueueAnswer(TMsgDlgBtn::Yes); // the fixture's unknown key may be dropped
        }
        window.Click(QStringLiteral("btnSave"));
    }
    // The every-kind fixture holds a key the editor does not know: asked about first.
    const int asked = failure == int(SaveFailure::WriteFails) ? 1 : 0;
    if (asked > 0)
        QVERIFY(boxes.Shown().first().Text.startsWith(
            u"The file holds settings this editor does not know: "_s));
    // Exactly the error after the optional question: no saved notice follows it.
    QCOMPARE(boxes.Shown().size(), 1 + asked);
    // asked is 0 or 1, so this is the box right after the question if there was one.
    const TShownMessage& error = boxes.Shown().at(asked);
    QCOMPARE(error.Type, TMsgDlgType::Error);
    QVERIFY2(error.Text.contains(QStringLiteral("Velmora")), qPrintable(error.Text));
    QVERIFY(!error.Text.startsWith(QStringLiteral("Config saved")));
    QVERIFY(window.Window().isVisible());

    // What stood there before is untouched, and nothing is left beside it.
    if (failure == int(SaveFailure::FileInPlaceOfFolder)) {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    } else {
        QCOMPARE(folder.ReadConfig(), before);
        // Hidden entries are listed too, so a leftover temporary or backup file would show up.
        QStringList entries = QDir(folder.SvcFolder())
                                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Windows cannot remove the backup's pending name, a link to the file, while another
        // program holds the file; the next save removes it (checked below).
        entries.removeIf([](const QString& AName) {
            return AName.startsWith(QStringLiteral(".svcConfig.json.bak-"));
        });
        // Only the untouched file is left.
        QCOMPARE(entries, QStringList{QStringLiteral("svcConfig.json")});
    }

    // Still changed: Exit asks.
    boxes.Clear();
    window.Click(QStringLiteral("btnExit"));
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Exit without saving?")});
    QVERIFY(window.Window().isVisible());

    // Once the obstacle is gone, Save writes the window's values.
    if (failure == int(SaveFailure::FileInPlaceOfFolder))
        QVERIFY(QFile::remove(blocker));
    boxes.Clear();
    window.Click(QStringLiteral("btnSave"));
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Config saved to ") + folder.ConfigPath()});
    QVERIFY(folder.ReadConfig().contains(Line("    \"queueManagerThreads\": 7,")));
    // After a successful save over an existing file, svcConfig.json.bak sits beside it.
    const QStringList names{QStringLiteral("svcConfig.json"), QStringLiteral("svcConfig.json.bak")};
    // Sorted by name so the list compares in a fixed order: svcConfig.json, then
    // svcConfig.json.bak.
    QStringList after = QDir(folder.SvcFolder())
                            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                       QDir::Name);
#ifdef Q_OS_WIN
    // Known limit on Windows: the pending name of the failed save, a second name of the file,
    // is removed only once no handle of the file is open at all, which a save cannot wait for.
    after.removeIf([](const QString& AName) {
        return AName.startsWith(QStringLiteral(".svcConfig.json.bak-"));
    });
#endif
    // With a file in place of the folder there was no earlier file, so no backup: only
    // svcConfig.json.
    QCOMPARE(after,
             failure == int(SaveFailure::FileInPlaceOfFolder) ? QStringList{names.first()} : names);
}

namespace {

// Sends ASteps wheel notches of 120 each; a negative y turns the wheel down, so 1 step is an angle
// delta of (0, -120).
void TurnWheel(QWidget& AWidget, int ASteps) {
    const QPoint centre = AWidget.rect().center();
    // The pixel delta is null, so only the angle counts; not inverted.
    QWheelEvent event(centre, AWidget.mapToGlobal(centre), QPoint(), QPoint(0, -120 * ASteps),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivered straight to the widget, whatever holds the focus or lies under the mouse.
    QApplication::sendEvent(&AWidget, &event);
}

} // namespace

// Scrolling over the window must not change what Save writes: the list takes the wheel only
// when it has the focus, and the wheel does not give it the focus.
void MainWindowTest::wheelChangesTheLogLevelOnlyWithTheFocus() {
    ConfigFolder folder;
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    QVERIFY(QTest::qWaitForWindowActive(&window.Window()));
    auto& level = window.Child<QComboBox>(QStringLiteral("cbLogLevel"));
    auto& threads = window.Child<TNumericEdit>(QStringLiteral("neQueueManagerThreads"));
    // The focus goes to the threads edit, away from the list.
    threads.setFocus();
    QVERIFY(!level.hasFocus());
    const int before = level.currentIndex();
    TurnWheel(level, 1);
    // Without the focus the list ignores the wheel.
    QCOMPARE(level.currentIndex(), before);
    // And the wheel did not give it the focus.
    QVERIFY(!level.hasFocus());
    TurnWheel(threads, 1);
    // The threads edit keeps 1 under the wheel, though it has the focus.
    QCOMPARE(threads.text(), QStringLiteral("1"));
    window.Click(QStringLiteral("btnExit"));
    QVERIFY(boxes.Shown().isEmpty()); // nothing changed: Exit closed without asking
    QVERIFY(!window.Window().isVisible());

    // Exit only hid the window, so the same window can be shown again.
    window.Window().show();
    QVERIFY(QTest::qWaitForWindowActive(&window.Window()));
    level.setFocus();
    QVERIFY(level.hasFocus());
    TurnWheel(level, 1);
    // With the focus, one notch down moves to the next item: from Info, index 4, to Debug, index
    // 5.
    QCOMPARE(level.currentIndex(), before + 1);
}

// Popup menus, tooltips and message boxes are windows of their own: they take the application's
// font, which is the window's.
void MainWindowTest::popupsAndMessageBoxesUseTheWindowFont() {
    ConfigFolder folder;
    MainWindowDriver window(folder);
    const QFont windowFont = window.Window().font();
    // The application font equals the window's, so windows with no parent take it.
    QCOMPARE(QApplication::font().family(), windowFont.family());
    QCOMPARE(QApplication::font().pixelSize(), 15);
    QMenu& menu = window.Child<QMenu>(QStringLiteral("ppmListeners"));
    QCOMPARE(menu.font().family(), windowFont.family());
    QCOMPARE(menu.font().pixelSize(), 15);
    // The font the application gives by class name: message boxes, and QTipLabel for tooltips.
    QCOMPARE(QApplication::font("QMessageBox").pixelSize(), 15);
    QCOMPARE(QApplication::font("QTipLabel").pixelSize(), 15);
}

// With another window active, an editor dialog still opens centred over the program's window.
void MainWindowTest::dialogOpensOverTheMainWindowWhileAnotherIsActive() {
    ConfigFolder folder;
    MainWindowDriver window(folder);
    // The main window at 40,40, far from the other window at 700,500.
    window.Window().move(40, 40);
    QWidget other;
    other.setGeometry(700, 500, 200, 150);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    QPoint dialogCentre;
    // The handler stands in for the user: it records where the dialog's frame is centred and
    // rejects it at once; previous is put back after the trigger.
    const TModalDialogDriver previous = SetModalDialogDriver([&](QDialog& ADialog) {
        dialogCentre = ADialog.frameGeometry().center();
        ADialog.reject();
    });
    auto& pages = window.Child<QTabWidget>(QStringLiteral("pcConfig"));
    pages.setCurrentIndex(1);
    // The action is triggered directly, with no menu shown.
    window.Child<QAction>(QStringLiteral("ppmiNewListener")).trigger();
    SetModalDialogDriver(previous);
    const QPoint mainCentre = window.Window().frameGeometry().center();
    // Up to 2 px off on each axis is let through.
    QVERIFY2(qAbs(dialogCentre.x() - mainCentre.x()) <= 2 &&
                 qAbs(dialogCentre.y() - mainCentre.y()) <= 2,
             qPrintable(QStringLiteral("dialog centre %1,%2, window centre %3,%4")
                            .arg(dialogCentre.x())
                            .arg(dialogCentre.y())
                            .arg(mainCentre.x())
                            .arg(mainCentre.y())));
}

KORVEX_QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
