// The main window and the file on disk: Save asks before it replaces what another program did
// and before it drops settings the editor does not know, keeps the replaced file as a backup,
// and a window without unsaved changes reads the file again when it changes.

#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/MainWindowDriver.h"
#include "support/MessageBoxRecorder.h"
#include "ui/ConfigFileReloader.h"
#include "ui/ConfigFileWatcher.h"
#include "ui/kit/NumericEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The window's starting state in most tests: log level 2, which the window shows as Error, 3 queue
// threads, one listener and one sink. Tests that type 7 threads make the window differ from this
// file in the thread count only.
const QByteArray CFirstVersion = R"({"logLevel": 2, "queueManagerThreads": 3,
  "listeners": [{"nic": "10.0.0.1", "udpPort": 514, "tcpPort": 0, "tlsPort": 0}],
  "sinks": [{"sinkType": "fs", "name": "Files", "directory": "/var/log/a"}]})";
// Differs from CFirstVersion in every field the tests look at: log level 5 (shown as Debug), 9
// threads, a single message queue, two listeners and no sinks. A reload or a list of changes
// therefore shows each field move.
const QByteArray COtherVersion =
    R"({"logLevel": 5, "queueManagerThreads": 9, "singleMsgQueue": true,
  "listeners": [{"nic": "10.9.9.9", "udpPort": 1514, "tcpPort": 1515, "tlsPort": 0},
                {"nic": "10.9.9.8", "udpPort": 0, "tcpPort": 0, "tlsPort": 6514}],
  "sinks": []})";

// Fixture with settings the editor does not know; CUnknownQuestion is the question Save asks about
// it.
const QString CUnknownKeys = u"mainwindow-unknown-keys.json"_s;

// Compares the count as the text in the edit, so a typed "7" matches even when the window has not
// taken it as a value yet.
QString ThreadsText(const MainWindowDriver& AWindow) {
    return AWindow.Child<TNumericEdit>(u"neQueueManagerThreads"_s).text();
}

// Gives an empty string while the strip is hidden, so an isEmpty check covers both a hidden strip
// and an empty text.
QString Notice(const MainWindowDriver& AWindow) {
    const auto& notice = AWindow.Child<QLabel>(u"lbNotice"_s);
    return notice.isVisible() ? notice.text() : QString();
}

// ChangedInPlace goes through WriteConfig, while Replaced and Created go through ReplaceConfig.
// Whether a file was there before is up to the test's setup.
enum class Outside { ChangedInPlace, Replaced, Removed, Created };

// Does to the file what another program would; the file exists before, except for Created.
void DoOutside(const ConfigFolder& AFolder, Outside AChange) {
    // Replaced and Created share one helper. Only the caller's setup tells them apart: for Created
    // no file is written before the window opens.
    switch (AChange) {
    case Outside::ChangedInPlace:
        AFolder.WriteConfig(COtherVersion);
        return;
    case Outside::Replaced:
    case Outside::Created:
        AFolder.ReplaceConfig(COtherVersion);
        return;
    case Outside::Removed:
        AFolder.RemoveConfig();
        return;
    }
}

// Removed and Created each have their own wording; ChangedInPlace and Replaced both fall to the
// default "changed" question.
QString ReplaceQuestion(const ConfigFolder& AFolder, Outside AChange) {
    switch (AChange) {
    case Outside::Removed:
        return AFolder.ConfigPath() +
               u" was removed by another program after it was opened. Write it again with the "
               u"window's configuration?"_s;
    case Outside::Created:
        return AFolder.ConfigPath() +
               u" was created by another program after the window opened without it. Replace it "
               u"with the window's configuration?"_s;
    default:
        return AFolder.ConfigPath() +
               u" was changed by another program after it was opened. Replace it with the "
               u"window's configuration?"_s;
    }
}

// What the replace question lists after its question: Save compared with the file as it is then.
const QString CChangesHead = u"\n\nSave would change in the file as it is now:\n"_s;

// The window holds CFirstVersion (the defaults when it opened without a file) with 7 threads
// typed; COtherVersion is on disk, or no file.
QString ChangesAgainstOtherVersion(Outside AChange) {
    // The window opened without a file and lists only fields that differ: level Debug to Info, 9
    // to the typed 7 threads, and both disk listeners deleted. No sink line appears, because
    // COtherVersion has no sinks and the window added none.
    if (AChange == Outside::Created)
        return u"\u2022 Log level Debug \u2192 Info\n"
               u"\u2022 Queue manager threads 9 \u2192 7\n"
               u"\u2022 Message queue Single Msg Queue \u2192 One Per Listener\n"
               u"\u2022 Listener 1 (10.9.9.9) deleted\n"
               u"\u2022 Listener 2 (10.9.9.8) deleted"_s;
    // With no file on disk, the whole configuration is listed as new. The sink line carries file
    // size 1024 and retention 7, which CFirstVersion leaves out; these are the values the window
    // gives them.
    if (AChange == Outside::Removed)
        return u"\u2022 New file: Log level Error, Queue manager threads 7, Message queue One Per "
               u"Listener\n"
               u"\u2022 Listener 1 (10.0.0.1) added: UDP port 514, TCP port 0, TLS port 0\n"
               u"\u2022 Sink 'Files' added: type File, folder /var/log/a, file size (KB) 1024, "
               u"retention (days) 7"_s;
    return u"\u2022 Log level Debug \u2192 Error\n"
           u"\u2022 Queue manager threads 9 \u2192 7\n"
           u"\u2022 Message queue Single Msg Queue \u2192 One Per Listener\n"
           u"\u2022 Listener 1 (10.9.9.9): interface 10.9.9.9 \u2192 10.0.0.1\n"
           u"\u2022 Listener 1 (10.9.9.9): UDP port 1514 \u2192 514\n"
           u"\u2022 Listener 1 (10.9.9.9): TCP port 1515 \u2192 0\n"
           u"\u2022 Listener 2 (10.9.9.8) deleted\n"
           u"\u2022 Sink 'Files' added: type File, folder /var/log/a, file size (KB) 1024, "
           u"retention (days) 7"_s;
}

// The question of each box, without the list of changes the replace question adds.
QStringList Questions(const QStringList& ATexts) {
    // section(CChangesHead, 0, 0) keeps the text before the first head. A box without the head,
    // such as "Config saved to ...", is kept whole.
    QStringList questions;
    for (const QString& text : ATexts)
        questions.append(text.section(CChangesHead, 0, 0));
    return questions;
}

// Identity, permissions and ownership of one path, compared between the replaced file and the
// backup.
struct FileFacts {
    ino_t Inode = 0;
    mode_t Mode = 0;
    uid_t Owner = 0;
    gid_t Group = 0;
};

FileFacts Facts(const QString& APath) {
    struct stat info {};
    // lstat describes the path itself, so a symlink at the name would be examined as a link and
    // not as its target. A failure throws with the path, rather than giving zeroed facts.
    if (::lstat(QFile::encodeName(APath).constData(), &info) != 0)
        throw std::runtime_error("cannot examine " + APath.toStdString());
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits. Two regular files then compare by their permissions alone.
    return {info.st_ino, static_cast<mode_t>(info.st_mode & 07777), info.st_uid, info.st_gid};
}

// Throws on a missing or unreadable file, so a missing backup cannot compare equal to empty
// content.
QByteArray ReadAll(const QString& APath) {
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + APath.toStdString());
    return file.readAll();
}

// Keys inside listeners are named with their array index. After five names the rest are only
// counted ("and 2 more").
const QString CUnknownQuestion =
    u"The file holds settings this editor does not know: bindTimeout, compression, "
    u"listeners[0].bindTimeout, listeners[1].rateLimit, listeners[1].tag and 2 more. Saving "
    u"removes them. Save anyway?"_s;

} // namespace

class DiskChangesTest : public QObject {
    Q_OBJECT

private slots:
    void saveAsksAfterAnOutsideChange_data();
    void saveAsksAfterAnOutsideChange();
    void changeBetweenQuestionAndWriteAsksAgain_data();
    void changeBetweenQuestionAndWriteAsksAgain();
    void cleanWindowReloadsAnOutsideChange_data();
    void cleanWindowReloadsAnOutsideChange();
    void windowWithChangesDoesNotReload();
    void unreadableChangeKeepsWhatIsShown();
    void rewritesDuringAReadCostOneMoreRead();
    void removedFileIsKeptInTheWindow();
    void saveRefusesWhatItCannotReplace_data();
    void saveRefusesWhatItCannotReplace();
    void saveKeepsTheReplacedFileAsBackup();
    void saveIsRefusedWhenNoBackupCanBeKept();
    void unknownKeysAreDroppedOnlyAfterAYes_data();
    void unknownKeysAreDroppedOnlyAfterAYes();
    void reloadNoticeSharesTheStripWithTheAccessNotice();
    void firstSaveNamesWhatItChanges_data();
    void firstSaveNamesWhatItChanges();
    void valuesReadAsOthersAreShown();
};

// Four changes times Yes/No gives eight rows. The change is stored as an int because QTest columns
// need a type known to Qt's meta-type system, and Outside is not declared to it.
void DiskChangesTest::saveAsksAfterAnOutsideChange_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("yes");
    for (const auto& [name, change] :
         {std::pair{"changed in place", Outside::ChangedInPlace},
          std::pair{"replaced", Outside::Replaced}, std::pair{"removed", Outside::Removed},
          std::pair{"created", Outside::Created}}) {
        QTest::addRow("%s, Yes", name) << int(change) << true;
        QTest::addRow("%s, No", name) << int(change) << false;
    }
}

// The window holds a change when the other program acts, so it never reloads here.
void DiskChangesTest::saveAsksAfterAnOutsideChange() {
    QFETCH(int, change);
    QFETCH(bool, yes);
    const auto outside = static_cast<Outside>(change);
    ConfigFolder folder;
    // For Created no file exists, so the window opens on its defaults.
    if (outside != Outside::Created)
        folder.WriteConfig(CFirstVersion);
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    // The typed count is an unsaved change, so the outside change that follows is not reloaded.
    window.TypeInto(u"neQueueManagerThreads"_s, u"7"_s);

    DoOutside(folder, outside);
    // False only for Removed. The No branch uses it to check the disk is left as the other program
    // left it.
    const bool fileAfterOutside = folder.ConfigExists();
    // Answers are consumed in order: the replace question first, then the OK of the saved message.
    boxes.QueueAnswer(yes ? TMsgDlgBtn::Yes : TMsgDlgBtn::No);
    boxes.QueueAnswer(TMsgDlgBtn::OK);
    window.Click(u"btnSave"_s);

    QVERIFY(!boxes.Shown().isEmpty());
    const TShownMessage& question = boxes.Shown().first();
    // The first box carries the question, the head, and the list of changes against the file as it
    // is at Save.
    QCOMPARE(question.Text,
             ReplaceQuestion(folder, outside) + CChangesHead + ChangesAgainstOtherVersion(outside));
    QCOMPARE(question.Type, TMsgDlgType::Information);
    QCOMPARE(question.Buttons, (QList<TMsgDlgBtn>{TMsgDlgBtn::Yes, TMsgDlgBtn::No}));
    if (yes) {
        QCOMPARE(boxes.Texts().size(), 2);
        QCOMPARE(boxes.Texts().at(1), u"Config saved to "_s + folder.ConfigPath());
        // Yes wrote the typed 7 over the other program's version.
        QVERIFY(folder.ReadConfig().contains("\"queueManagerThreads\": 7,"));
        // What was written is what the window now knows: saving again asks nothing.
        boxes.Clear();
        window.Click(u"btnSave"_s);
        QCOMPARE(boxes.Texts(), QStringList{u"Config saved to "_s + folder.ConfigPath()});
        boxes.Clear();
        window.Click(u"btnExit"_s);
        QVERIFY(boxes.Shown().isEmpty());
    } else {
        // No shows only the question: nothing is written, and the typed 7 stays.
        QCOMPARE(boxes.Texts().size(), 1);
        QCOMPARE(folder.ConfigExists(), fileAfterOutside);
        if (fileAfterOutside)
            QCOMPARE(folder.ReadConfig(), COtherVersion);
        QCOMPARE(ThreadsText(window), u"7"_s);
        boxes.Clear();
        window.Click(u"btnExit"_s);
        // The change is still unsaved, so Exit asks. The recorder, built to answer No, keeps the
        // window open.
        QCOMPARE(boxes.Texts(), QStringList{u"Exit without saving?"_s});
        QVERIFY(window.Window().isVisible());
    }
}

void DiskChangesTest::changeBetweenQuestionAndWriteAsksAgain_data() {
    QTest::addColumn<bool>("duringReplaceQuestion");
    QTest::addColumn<bool>("yes");
    QTest::newRow("during the unknown settings' question, Yes replaces") << false << true;
    QTest::newRow("during the unknown settings' question, No keeps it") << false << false;
    QTest::newRow("during the replace question, Yes replaces") << true << true;
    QTest::newRow("during the replace question, No keeps it") << true << false;
}

// The other program writes while the window asks a question, after the window last looked at
// the file: the comparison made at the write itself catches it, also after a Yes to replace an
// earlier change, which agreed to replace that change and no other.
void DiskChangesTest::changeBetweenQuestionAndWriteAsksAgain() {
    QFETCH(bool, duringReplaceQuestion);
    QFETCH(bool, yes);
    // The trailing newline makes this version differ in bytes from COtherVersion. The final check
    // can then tell which outside write is on disk.
    const QByteArray lastVersion = COtherVersion + "\n";
    ConfigFolder folder;
    // The fixture with unknown keys makes the unknown-settings question come first. CFirstVersion,
    // with an outside write after the typing, makes the replace question come first instead.
    folder.WriteConfig(duringReplaceQuestion ? CFirstVersion : FixtureBytes(CUnknownKeys));
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    const QString firstQuestion =
        duringReplaceQuestion ? ReplaceQuestion(folder, Outside::Replaced) : CUnknownQuestion;
    bool changed = false;
    // Runs while each box is up. The flag limits it to one rewrite. In the replace case the second
    // box starts with the same question, and without the flag it would write again.
    boxes.WhileShown([&](const QString& AText) {
        if (AText.startsWith(firstQuestion) && !changed) {
            // In the replace case the file already holds COtherVersion, so it writes lastVersion
            // to change the bytes once more.
            folder.ReplaceConfig(duringReplaceQuestion ? lastVersion : COtherVersion);
            changed = true;
        }
    });
    MainWindowDriver window(folder);
    window.TypeInto(u"neQueueManagerThreads"_s, u"7"_s);
    // Written after the window opened and got a change, so the window does not reload. Save's
    // first box is then the replace question.
    if (duringReplaceQuestion)
        folder.WriteConfig(COtherVersion);

    // Yes to the first question, then the tested answer to the second replace question, then OK
    // for the saved message.
    boxes.QueueAnswer(TMsgDlgBtn::Yes);
    boxes.QueueAnswer(yes ? TMsgDlgBtn::Yes : TMsgDlgBtn::No);
    boxes.QueueAnswer(TMsgDlgBtn::OK);
    window.Click(u"btnSave"_s);

    // The replace question comes second in every row, even after a Yes to an earlier replace
    // question.
    QStringList expected{firstQuestion, ReplaceQuestion(folder, Outside::Replaced)};
    if (yes)
        expected.append(u"Config saved to "_s + folder.ConfigPath());
    // Questions drops the lists of changes, which depend on the file at each box.
    QCOMPARE(Questions(boxes.Texts()), expected);
    if (yes)
        QVERIFY(folder.ReadConfig().contains("\"queueManagerThreads\": 7,"));
    else
        QCOMPARE(folder.ReadConfig(), duringReplaceQuestion ? lastVersion : COtherVersion);
}

void DiskChangesTest::cleanWindowReloadsAnOutsideChange_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("changed in place") << int(Outside::ChangedInPlace);
    QTest::newRow("replaced") << int(Outside::Replaced);
    // The Created row starts with no file and, by the row's name, not even its folder.
    QTest::newRow("created where there was not even a folder") << int(Outside::Created);
}

// Nothing is typed, so the window is clean and takes the outside change.
void DiskChangesTest::cleanWindowReloadsAnOutsideChange() {
    QFETCH(int, change);
    const auto outside = static_cast<Outside>(change);
    ConfigFolder folder;
    if (outside != Outside::Created)
        folder.WriteConfig(CFirstVersion);
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);

    DoOutside(folder, outside);
    // The reload follows a watch event later, so QTRY polls. The second argument prints the notice
    // if it fails.
    QTRY_VERIFY2(Notice(window).startsWith(u"Reloaded at "_s), qPrintable(Notice(window)));
    QVERIFY(Notice(window).endsWith(u": svcConfig.json was changed by another program"_s));
    // The strip names only the file; the tooltip starts with the full path.
    QVERIFY(window.Child<QLabel>(u"lbNotice"_s).toolTip().startsWith(folder.ConfigPath()));
    // Level 5 is shown as Debug. Listener rows read interface|UDP|TCP|TLS.
    QCOMPARE(window.Child<QComboBox>(u"cbLogLevel"_s).currentText(), u"Debug"_s);
    QCOMPARE(ThreadsText(window), u"9"_s);
    QCOMPARE(window.GridRows(u"tvListeners"_s),
             (QStringList{u"10.9.9.9|1514|1515|0"_s, u"10.9.9.8|0|0|6514"_s}));
    QVERIFY(window.GridRows(u"tvSinks"_s).isEmpty());
    // A reload opens no box.
    QVERIFY(boxes.Shown().isEmpty());

    // The file now at the name is watched too: a change written into it, which leaves the
    // folder alone, is read as well.
    folder.WriteConfig(CFirstVersion);
    QTRY_COMPARE(ThreadsText(window), u"3"_s);
    QCOMPARE(window.GridRows(u"tvListeners"_s), QStringList{u"10.0.0.1|514|0|0"_s});
    QCOMPARE(window.GridRows(u"tvSinks"_s), QStringList{u"Files|File|/var/log/a"_s});

    // Reloading is no change of the window's, and Save asks nothing.
    window.Click(u"btnSave"_s);
    QCOMPARE(boxes.Texts(), QStringList{u"Config saved to "_s + folder.ConfigPath()});
    QVERIFY(Notice(window).isEmpty());
    boxes.Clear();
    window.Click(u"btnExit"_s);
    QVERIFY(boxes.Shown().isEmpty());
}

void DiskChangesTest::windowWithChangesDoesNotReload() {
    ConfigFolder folder;
    folder.WriteConfig(CFirstVersion);
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    // The typed 7 makes the window dirty, so the replace only sets a notice.
    window.TypeInto(u"neQueueManagerThreads"_s, u"7"_s);

    folder.ReplaceConfig(COtherVersion);
    QTRY_VERIFY2(Notice(window).endsWith(
                     u"another program changed svcConfig.json; Save asks before replacing it"_s),
                 qPrintable(Notice(window)));
    QCOMPARE(ThreadsText(window), u"7"_s);
    // Error is level 2 of CFirstVersion, still shown, and the file keeps the other program's
    // bytes.
    QCOMPARE(window.Child<QComboBox>(u"cbLogLevel"_s).currentText(), u"Error"_s);
    QCOMPARE(window.GridRows(u"tvListeners"_s), QStringList{u"10.0.0.1|514|0|0"_s});
    QVERIFY(boxes.Shown().isEmpty());
    QCOMPARE(folder.ReadConfig(), COtherVersion);
}

// An editor writing the file in place is caught half-way: the window keeps what it shows and
// reads the file once it is whole.
void DiskChangesTest::unreadableChangeKeepsWhatIsShown() {
    ConfigFolder folder;
    folder.WriteConfig(CFirstVersion);
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);

    // The first 40 bytes of COtherVersion cut it inside the object, so the JSON cannot be parsed.
    folder.WriteConfig(COtherVersion.left(40));
    // The line says why, without the path (the tooltip names it).
    QTRY_VERIFY2(Notice(window).contains(
                     u": svcConfig.json was changed but cannot be read: invalid JSON at line "_s),
                 qPrintable(Notice(window)));
    QVERIFY2(!Notice(window).contains(folder.ConfigPath()), qPrintable(Notice(window)));
    QVERIFY2(window.Child<QLabel>(u"lbNotice"_s).toolTip().contains(u"invalid JSON"_s),
             qPrintable(window.Child<QLabel>(u"lbNotice"_s).toolTip()));
    // The count stays at CFirstVersion's 3, and no box or close follows the failed read.
    QCOMPARE(ThreadsText(window), u"3"_s);
    QCOMPARE(window.GridRows(u"tvListeners"_s), QStringList{u"10.0.0.1|514|0|0"_s});
    QVERIFY(boxes.Shown().isEmpty());
    QVERIFY(window.Window().isVisible());

    // Once the file is whole again, the next read succeeds and reloads 9.
    folder.WriteConfig(COtherVersion);
    QTRY_COMPARE(ThreadsText(window), u"9"_s);
    QVERIFY(Notice(window).startsWith(u"Reloaded at "_s));
}

// Another program rewrites the file again and again while the window reads it: the read runs
// off the window's thread (held up here on purpose, while the window goes on), and the rewrites
// that come meanwhile, over several settle periods, cost one more read in all.
void DiskChangesTest::rewritesDuringAReadCostOneMoreRead() {
    // Each version differs from CFirstVersion only in the thread count, so the shown count tells
    // which write was read.
    const auto version = [](int AThreads) {
        return QByteArray(CFirstVersion)
            .replace("\"queueManagerThreads\": 3",
                     "\"queueManagerThreads\": " + QByteArray::number(AThreads));
    };
    // Incremented on the read's thread and read by the test's thread, hence atomic.
    std::atomic<int> reads = 0;
    std::promise<void> release;
    // A shared_future can be copied into the observer and waited on from the read's thread.
    const std::shared_future<void> released = release.get_future().share();
    ConfigFolder folder;
    folder.WriteConfig(CFirstVersion);
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    // SetReadObserver gives back the observer it replaces, which is restored at the end.
    const TConfigFileReloader::TReadObserver before =
        TConfigFileReloader::SetReadObserver([&reads, released] {
            // Only the first read blocks; later reads pass straight through.
            if (++reads == 1)
                released.wait();
        });
    // Before the window ends, which waits for its read.
    auto unblock = qScopeGuard([&release, &before] {
        release.set_value();
        TConfigFileReloader::SetReadObserver(before);
    });

    // This write starts read 1, which blocks in the observer.
    folder.WriteConfig(version(4));
    QTRY_COMPARE(reads.load(), 1);
    // Eight rewrites, half a settle period apart, span about four settle periods. No second read
    // starts while the first is held.
    for (int threads = 5; threads <= 12; ++threads) {
        folder.WriteConfig(version(threads));
        QTest::qWait(TConfigFileWatcher::CSettleMilliseconds / 2);
    }
    QCOMPARE(reads.load(), 1);
    // The held read has delivered nothing, so 3 is still shown.
    QCOMPARE(ThreadsText(window), u"3"_s);

    // Dismissed first because setting a promise's value twice throws std::future_error.
    unblock.dismiss();
    release.set_value();
    // Once released, the window reaches 12, the last version written.
    QTRY_COMPARE(ThreadsText(window), u"12"_s);
    QVERIFY2(Notice(window).startsWith(u"Reloaded at "_s), qPrintable(Notice(window)));
    // One more look, which finds the version shown, and no more.
    QTRY_COMPARE(reads.load(), 2);
    QTest::qWait(3 * TConfigFileWatcher::CSettleMilliseconds);
    QCOMPARE(reads.load(), 2);
    QVERIFY(boxes.Shown().isEmpty());
    TConfigFileReloader::SetReadObserver(before);
}

void DiskChangesTest::removedFileIsKeptInTheWindow() {
    ConfigFolder folder;
    folder.WriteConfig(CFirstVersion);
    // The recorder answers Yes, so Save's question about the removed file is accepted.
    MessageBoxRecorder boxes(TMsgDlgBtn::Yes);
    MainWindowDriver window(folder);

    folder.RemoveConfig();
    QTRY_VERIFY2(
        Notice(window).endsWith(
            u"another program removed svcConfig.json; the window keeps its configuration"_s),
        qPrintable(Notice(window)));
    // The window keeps what it read before the removal.
    QCOMPARE(ThreadsText(window), u"3"_s);
    QCOMPARE(window.GridRows(u"tvListeners"_s), QStringList{u"10.0.0.1|514|0|0"_s});

    window.Click(u"btnSave"_s);
    QCOMPARE(Questions(boxes.Texts()), (QStringList{ReplaceQuestion(folder, Outside::Removed),
                                         u"Config saved to "_s + folder.ConfigPath()}));
    // Yes writes the file again from the window's configuration, with 3 threads.
    QVERIFY(folder.ReadConfig().contains("\"queueManagerThreads\": 3,"));
}

// Another program put at the file's name what Save can neither compare nor write over: Save
// refuses in its own words (not "removed", not "cannot read"), and what is there stays.
void DiskChangesTest::saveRefusesWhatItCannotReplace_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("refusal");
    // A folder and a named pipe each get their own refusal text, checked as a prefix before the
    // path.
    QTest::newRow("a folder") << true << u"Cannot save \""_s;
    QTest::newRow("a named pipe") << false << u"Cannot replace \""_s;
}

void DiskChangesTest::saveRefusesWhatItCannotReplace() {
    QFETCH(bool, folder);
    QFETCH(QString, refusal);
    ConfigFolder config;
    config.WriteConfig(CFirstVersion);
    MessageBoxRecorder boxes(TMsgDlgBtn::Yes);
    MainWindowDriver window(config);
    // Typed before the removal, so the window has a change to save.
    window.TypeInto(u"neQueueManagerThreads"_s, u"6"_s);

    config.RemoveConfig();
    if (folder)
        QVERIFY(QDir().mkpath(config.ConfigPath()));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(config.ConfigPath()).constData(), 0600), 0);
    // Only boxes from the Save below are counted.
    boxes.Clear();
    window.Click(u"btnSave"_s);
    const QStringList texts = boxes.Texts();
    // A single box: the refusal comes without a replace question first.
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(refusal + config.ConfigPath()), qPrintable(texts.first()));
    QVERIFY2(!texts.first().contains(u"removed"_s), qPrintable(texts.first()));
    // The folder stays a folder and the pipe stays a non-folder; both still exist.
    QCOMPARE(QFileInfo(config.ConfigPath()).isDir(), folder);
    QVERIFY(QFileInfo::exists(config.ConfigPath()));
}

void DiskChangesTest::saveKeepsTheReplacedFileAsBackup() {
    ConfigFolder folder;
    folder.WriteConfig(CFirstVersion);
    const QByteArray path = QFile::encodeName(folder.ConfigPath());
    // A set mode on the original, which the backup must carry over.
    QCOMPARE(::chmod(path.constData(), 0640), 0);
    // As root the file is given to another user, whom the backup must keep.
    if (::geteuid() == 0)
        QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
    // Taken before the window opens, so it describes the file Save will replace.
    const FileFacts original = Facts(folder.ConfigPath());
    MessageBoxRecorder boxes(TMsgDlgBtn::OK);
    MainWindowDriver window(folder);

    window.TypeInto(u"neQueueManagerThreads"_s, u"4"_s);
    window.Click(u"btnSave"_s);
    QCOMPARE(boxes.Texts(), QStringList{u"Config saved to "_s + folder.ConfigPath()});
    QCOMPARE(ReadAll(folder.BackupPath()), CFirstVersion);
    const FileFacts backup = Facts(folder.BackupPath());
    QCOMPARE(backup.Inode, original.Inode); // the old file itself, not a copy
    QCOMPARE(backup.Mode, original.Mode);
    QCOMPARE(backup.Owner, original.Owner);
    QCOMPARE(backup.Group, original.Group);
    // The first Save's file becomes the expected backup of the second Save.
    const QByteArray firstSave = folder.ReadConfig();
    const FileFacts saved = Facts(folder.ConfigPath());

    // One generation: the second Save keeps the first Save's file.
    window.TypeInto(u"neQueueManagerThreads"_s, u"5"_s);
    window.Click(u"btnSave"_s);
    QCOMPARE(ReadAll(folder.BackupPath()), firstSave);
    QCOMPARE(Facts(folder.BackupPath()).Inode, saved.Inode);
    QCOMPARE(Facts(folder.BackupPath()).Mode, saved.Mode);
    QCOMPARE(Facts(folder.BackupPath()).Owner, saved.Owner);
    QVERIFY(folder.ReadConfig().contains("\"queueManagerThreads\": 5,"));
    // Hidden entries are listed too. Exactly the file and one backup remain, so no temporary file
    // or older backup is left behind.
    QCOMPARE(
        QDir(folder.SvcFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        (QStringList{u"svcConfig.json"_s, u"svcConfig.json.bak"_s}));
}

void DiskChangesTest::saveIsRefusedWhenNoBackupCanBeKept() {
    ConfigFolder folder;
    folder.WriteConfig(CFirstVersion);
    // A folder with something in it cannot be replaced by the backup.
    QVERIFY(QDir().mkpath(folder.BackupPath() + u"/inside"_s));
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    window.TypeInto(u"neQueueManagerThreads"_s, u"7"_s);

    window.Click(u"btnSave"_s);
    // One error box naming the backup path. Save stops before the file is replaced.
    QCOMPARE(boxes.Shown().size(), 1);
    QCOMPARE(boxes.Shown().first().Type, TMsgDlgType::Error);
    QVERIFY2(boxes.Shown().first().Text.contains(folder.BackupPath()),
             qPrintable(boxes.Shown().first().Text));
    QCOMPARE(folder.ReadConfig(), CFirstVersion);
    // The folder at the backup's name and its contents are untouched.
    QVERIFY(QFileInfo(folder.BackupPath() + u"/inside"_s).isDir());
    QCOMPARE(
        QDir(folder.SvcFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        (QStringList{u"svcConfig.json"_s, u"svcConfig.json.bak"_s}));

    // The typed change was not saved, so Exit asks.
    boxes.Clear();
    window.Click(u"btnExit"_s);
    QCOMPARE(boxes.Texts(), QStringList{u"Exit without saving?"_s});
}

void DiskChangesTest::unknownKeysAreDroppedOnlyAfterAYes_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// Unknown keys at the top level, in listeners and in a sink.
void DiskChangesTest::unknownKeysAreDroppedOnlyAfterAYes() {
    QFETCH(bool, yes);
    ConfigFolder folder;
    folder.WriteConfig(FixtureBytes(CUnknownKeys));
    // OK answers the saved message; the question's answer is queued below.
    MessageBoxRecorder boxes(TMsgDlgBtn::OK);
    MainWindowDriver window(folder);

    boxes.QueueAnswer(yes ? TMsgDlgBtn::Yes : TMsgDlgBtn::No);
    window.Click(u"btnSave"_s);
    QVERIFY(!boxes.Shown().isEmpty());
    QCOMPARE(boxes.Shown().first().Text, CUnknownQuestion);
    QCOMPARE(boxes.Shown().first().Type, TMsgDlgType::Information);
    QCOMPARE(boxes.Shown().first().Buttons, (QList<TMsgDlgBtn>{TMsgDlgBtn::Yes, TMsgDlgBtn::No}));
    if (!yes) {
        QCOMPARE(boxes.Texts().size(), 1);
        // No leaves the file byte for byte and creates no backup.
        QCOMPARE(folder.ReadConfig(), FixtureBytes(CUnknownKeys));
        QVERIFY(!QFileInfo::exists(folder.BackupPath()));
        // The window is as it was: nothing to ask on Exit, and the next Save asks again.
        boxes.Clear();
        // The window still holds the unknown keys, so the next Save asks the same question again.
        // Exit asks nothing because nothing was typed.
        boxes.QueueAnswer(TMsgDlgBtn::No);
        window.Click(u"btnSave"_s);
        QCOMPARE(boxes.Texts(), QStringList{CUnknownQuestion});
        boxes.Clear();
        window.Click(u"btnExit"_s);
        QVERIFY(boxes.Shown().isEmpty());
        return;
    }
    QCOMPARE(boxes.Texts().size(), 2);
    const QByteArray saved = folder.ReadConfig();
    // The quotes narrow the match: "\"tag\"" must be a whole key, and "compress\"" must end a key.
    for (const char* gone :
         {"bindTimeout", "compression", "rateLimit", "\"tag\"", "compress\"", "version"})
        QVERIFY2(!saved.contains(gone), gone);
    // A known value survives the removal of the unknown ones.
    QVERIFY(saved.contains("\"nic\": \"10.0.0.1\""));
    QCOMPARE(ReadAll(folder.BackupPath()), FixtureBytes(CUnknownKeys));

    // After the Yes, the file holds no unknown keys, so a later Save asks nothing.
    boxes.Clear();
    window.TypeInto(u"neQueueManagerThreads"_s, u"6"_s);
    window.Click(u"btnSave"_s);
    QCOMPARE(boxes.Texts(), QStringList{u"Config saved to "_s + folder.ConfigPath()});
}

// Without access to the folder the access notice keeps the strip; the reload is in its tooltip.
void DiskChangesTest::reloadNoticeSharesTheStripWithTheAccessNotice() {
    // Root is not stopped by folder permissions, so the notice would not appear.
    if (::geteuid() == 0)
        QSKIP("root may write any folder");
    ConfigFolder folder;
    folder.WriteConfig(CFirstVersion);
    const QByteArray svc = QFile::encodeName(folder.SvcFolder());
    // With mode 0555 no entry can be added to or removed from the folder.
    QCOMPARE(::chmod(svc.constData(), 0555), 0);
    MessageBoxRecorder boxes(TMsgDlgBtn::OK);
    MainWindowDriver window(folder);
    QVERIFY(Notice(window).startsWith(u"Changes cannot be saved: "_s));

    // chmod of a file depends on owning it, not on the folder's write bit.
    QCOMPARE(::chmod(folder.ConfigPath().toLocal8Bit().constData(), 0644), 0);
    QFile file(folder.ConfigPath());
    // Written in place, since the folder forbids creating or replacing entries.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(COtherVersion);
    file.close();
    QTRY_COMPARE(ThreadsText(window), u"9"_s);
    // The access notice keeps the strip; the reload shows only in the tooltip.
    QVERIFY(Notice(window).startsWith(u"Changes cannot be saved: "_s));
    QVERIFY(window.Child<QLabel>(u"lbNotice"_s).toolTip().contains(u"Reloaded at "_s));
    // Gives the folder its write bit back.
    QCOMPARE(::chmod(svc.constData(), 0755), 0);
}

void DiskChangesTest::firstSaveNamesWhatItChanges_data() {
    QTest::addColumn<QByteArray>("file");
    // Each row's file is written, opened and saved once.
    QTest::addColumn<QString>("question"); // empty: Save asks nothing
    // Each value the editor read as another is named with its text in the file and the value Save
    // writes.
    QTest::newRow("values read as others")
        << QByteArray(R"({"logLevel": 2147483648, "queueManagerThreads": 2,
            "listeners": [{"nic": "10.0.0.1", "udpPort": 65536, "tcpPort": 1E+2, "tlsPort": 0}]})")
        << u"Saving writes values as the editor read them: logLevel 2147483648 to 4, "
           u"listeners[0].udpPort 65536 to 0, listeners[0].tcpPort 1E+2 to 514. Save anyway?"_s;
    // Only logLevel is named twice. The question says the first, 2, is kept.
    QTest::newRow("a name given twice")
        << QByteArray(R"({"logLevel": 2, "logLevel": 5, "listeners": []})")
        << u"The file names settings more than once: logLevel. Saving keeps only the first of "
           u"each, the one the editor shows. Save anyway?"_s;
    // Both findings share one box, unknown keys first.
    QTest::newRow("unknown and twice")
        << QByteArray(R"({"extra": 1, "listeners": [{"nic": "a", "nic": "b"}]})")
        << u"The file holds settings this editor does not know: extra. Saving removes them. The "
           u"file names settings more than once: listeners[0].nic. Saving keeps only the first of "
           u"each, the one the editor shows. Save anyway?"_s;
    // Every value reads as written, so Save asks nothing.
    QTest::newRow("every value as written") << CFirstVersion << QString();
}

void DiskChangesTest::firstSaveNamesWhatItChanges() {
    QFETCH(QByteArray, file);
    QFETCH(QString, question);
    ConfigFolder folder;
    folder.WriteConfig(file);
    // The recorder answers No, so the question leaves the file byte for byte as written.
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    window.Click(u"btnSave"_s);
    if (question.isEmpty()) {
        QCOMPARE(boxes.Texts(), QStringList{u"Config saved to "_s + folder.ConfigPath()});
        return;
    }
    QCOMPARE(boxes.Texts(), QStringList{question});
    QCOMPARE(folder.ReadConfig(), file);
}

// Where the window shows the values the file's rules changed, and a level outside the list,
// which the window keeps.
void DiskChangesTest::valuesReadAsOthersAreShown() {
    ConfigFolder folder;
    // 9 is outside the level list, 1.5 is not a whole count, and 65536 is one past the largest
    // 16-bit port.
    folder.WriteConfig(R"({"logLevel": 9, "queueManagerThreads": 1.5,
        "listeners": [{"nic": "10.0.0.1", "udpPort": 65536, "tcpPort": 601, "tlsPort": 0}]})");
    MessageBoxRecorder boxes(TMsgDlgBtn::Yes);
    MainWindowDriver window(folder);
    const auto& levels = window.Child<QComboBox>(u"cbLogLevel"_s);
    // No item is selected; the placeholder shows the level as the file gives it.
    QCOMPARE(levels.currentIndex(), -1);
    QCOMPARE(levels.placeholderText(), u"9"_s);
    const auto& settings = window.Child<QLabel>(u"lbSettingsFindings"_s);
    QVERIFY(settings.isVisible());
    QVERIFY2(settings.toolTip().contains(
                 u"queueManagerThreads is 1.5 in the file, read as 1: Save writes 1"_s) &&
                 settings.toolTip().contains(u"The log level 9 is none of None to Debug"_s),
             qPrintable(settings.toolTip()));
    // The listener's finding is on the tooltip of its row's first cell.
    const QAbstractItemModel& grid = *window.Child<QTableView>(u"tvListeners"_s).model();
    QVERIFY2(grid.data(grid.index(0, 0), Qt::ToolTipRole)
                 .toString()
                 .contains(u"udpPort is 65536 in the file, read as 0: Save writes 0"_s),
             qPrintable(grid.data(grid.index(0, 0), Qt::ToolTipRole).toString()));

    // A count typed over the one read is the user's: no longer a change of the file's rules.
    window.TypeInto(u"neQueueManagerThreads"_s, u"3"_s);
    // After typing 3, only the thread finding is gone. Save's question still names the port, and
    // the recorder's Yes writes the file.
    QVERIFY(!settings.toolTip().contains(u"queueManagerThreads"_s));
    window.Click(u"btnSave"_s);
    QVERIFY2(boxes.Texts().first().contains(u"listeners[0].udpPort 65536 to 0"_s) &&
                 !boxes.Texts().first().contains(u"queueManagerThreads"_s),
             qPrintable(boxes.Texts().first()));
    // The level outside the list is kept.
    QVERIFY(folder.ReadConfig().contains("\"logLevel\": 9,"));
}

KORVEX_QTEST_MAIN(DiskChangesTest)
#include "DiskChangesTest.moc"
