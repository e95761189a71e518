// The way back in the window: Previous Version reads the backup that Save keeps through the same
// checks as the file itself, shows it as unsaved changes, and Save makes it current, keeping the
// file it replaces as the new backup.

#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/MainWindowDriver.h"
#include "support/MessageBoxRecorder.h"
#include "ui/kit/NumericEdit.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray CFirstVersion = R"({"logLevel": 2, "queueManagerThreads": 3,
  "listeners": [{"nic": "10.0.0.1", "udpPort": 514, "tcpPort": 0, "tlsPort": 0}],
  "sinks": []})";

QString ThreadsText(const MainWindowDriver& AWindow) {
    return AWindow.Child<TNumericEdit>(u"neQueueManagerThreads"_s).text();
}

// Returns an empty string while the label is hidden, so an empty result means no notice is on
// screen, whatever text the label still holds.
QString Notice(const MainWindowDriver& AWindow) {
    const auto& notice = AWindow.Child<QLabel>(u"lbNotice"_s);
    return notice.isVisible() ? notice.text() : QString();
}

// An unreadable or missing file gives an empty array, so a comparison with the expected bytes
// fails instead of aborting the test.
QByteArray ReadAll(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& APath, const QByteArray& ABytes) {
    QFile file(APath);
    // QVERIFY and QCOMPARE only return from this helper when they fail, so the calling test goes
    // on after a failed write; Truncate makes a shorter content replace a longer one.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(ABytes), ABytes.size());
}

// Gives the file APath the modification time AMoment (local time).
void SetModified(const QString& APath, const QDateTime& AMoment) {
    // setFileTime works only on an open file, so the file is opened read-write without changing
    // its content.
    QFile file(APath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(AMoment, QFileDevice::FileModificationTime));
}

const QAbstractButton& PreviousVersion(const MainWindowDriver& AWindow) {
    return AWindow.Child<QAbstractButton>(u"btnPreviousVersion"_s);
}

// Passed through the test data as an int and cast back in the switch of
// unreadableBackupChangesNothing.
enum class BadBackup { OtherUsersLink, NamedPipe, TooLarge, NotJson };

} // namespace

class PreviousVersionTest : public QObject {
    Q_OBJECT

private slots:
    void buttonIsOfferedOnlyWithABackup();
    void previousVersionBecomesCurrentOnSave();
    void noLeavesTheWindowAsItWas();
    void unreadableBackupChangesNothing_data();
    void unreadableBackupChangesNothing();
};

void PreviousVersionTest::buttonIsOfferedOnlyWithABackup() {
    ConfigFolder folder;
    folder.WriteConfig(CFirstVersion);
    MessageBoxRecorder boxes(TMsgDlgBtn::OK);
    MainWindowDriver window(folder);
    QCOMPARE(PreviousVersion(window).text(), u"&Previous Version…"_s);
    // In the bottom strip, left of Save.
    const QWidget& save = window.Child<QWidget>(u"btnSave"_s);
    QVERIFY(PreviousVersion(window).mapTo(&window.Window(), QPoint()).x() <
            save.mapTo(&window.Window(), QPoint()).x());
    QCOMPARE(PreviousVersion(window).mapTo(&window.Window(), QPoint()).y(),
             save.mapTo(&window.Window(), QPoint()).y());
    // Before any Save the button is disabled, since nothing exists to bring back.
    QVERIFY(!PreviousVersion(window).isEnabled());

    // The first Save keeps a backup.
    window.TypeInto(u"neQueueManagerThreads"_s, u"4"_s);
    window.Click(u"btnSave"_s);
    QVERIFY(PreviousVersion(window).isEnabled());

    // Gone, or a folder in its place: nothing to bring back.
    QVERIFY(QFile::remove(folder.BackupPath()));
    // The test does nothing to prompt the window after the removal, so the check is retried until
    // the window has noticed it on its own.
    QTRY_VERIFY(!PreviousVersion(window).isEnabled());
    QVERIFY(QDir().mkdir(folder.BackupPath()));
    // A fixed wait instead of QTRY_VERIFY: the button must stay disabled, and polling for a state
    // that already holds would pass at once.
    QTest::qWait(2 * 250);
    QVERIFY(!PreviousVersion(window).isEnabled());
}

void PreviousVersionTest::previousVersionBecomesCurrentOnSave() {
    ConfigFolder folder;
    folder.WriteConfig(CFirstVersion);
    MessageBoxRecorder boxes(TMsgDlgBtn::OK);
    MainWindowDriver window(folder);
    window.TypeInto(u"neQueueManagerThreads"_s, u"4"_s);
    window.Click(u"btnSave"_s);
    // The file as the first Save wrote it, with 4 threads; after the restore is saved, it must
    // become the backup.
    const QByteArray secondVersion = folder.ReadConfig();
    QCOMPARE(ReadAll(folder.BackupPath()), CFirstVersion);
    // A fixed modification time lets the question and the notice be checked against one exact
    // formatted time.
    const QDateTime savedAt(QDate(2023, 5, 4), QTime(10, 20, 30));
    SetModified(folder.BackupPath(), savedAt);
    // Drops the box from the first Save, so Shown() counts only the question that follows.
    boxes.Clear();

    // Its access key is Alt+P.
    QVERIFY(PreviousVersion(window).isEnabled());
    QCOMPARE(PreviousVersion(window).shortcut(), QKeySequence(Qt::ALT | Qt::Key_P));
    boxes.QueueAnswer(TMsgDlgBtn::Yes);
    window.Click(u"btnPreviousVersion"_s);
    QCOMPARE(boxes.Shown().size(), 1);
    QCOMPARE(boxes.Shown().first().Buttons, (QList<TMsgDlgBtn>{TMsgDlgBtn::Yes, TMsgDlgBtn::No}));
    QVERIFY2(boxes.Shown().first().Text.contains(u"2023-05-04 10:20:30"_s) &&
                 boxes.Shown().first().Text.contains(folder.BackupPath()),
             qPrintable(boxes.Shown().first().Text));
    // The window now holds CFirstVersion's values, 3 threads and its single listener.
    QCOMPARE(ThreadsText(window), u"3"_s);
    QCOMPARE(window.GridRows(u"tvListeners"_s), QStringList{u"10.0.0.1|514|0|0"_s});
    QCOMPARE(Notice(window), u"Showing the previous version saved at 2023-05-04 10:20:30; Save "
                             u"makes it current"_s);
    // Nothing is written until Save.
    QCOMPARE(folder.ReadConfig(), secondVersion);
    QCOMPARE(ReadAll(folder.BackupPath()), CFirstVersion);

    // Unsaved changes: Exit asks.
    boxes.Clear();
    // Answering No keeps the window open for the rest of the test.
    boxes.QueueAnswer(TMsgDlgBtn::No);
    window.Click(u"btnExit"_s);
    QCOMPARE(boxes.Texts(), QStringList{u"Exit without saving?"_s});

    // Save as always: the restore can itself be undone, from the new backup.
    boxes.Clear();
    window.Click(u"btnSave"_s);
    QCOMPARE(boxes.Texts(), QStringList{u"Config saved to "_s + folder.ConfigPath()});
    // Saving the restore writes back the first version's 3 threads.
    QVERIFY(folder.ReadConfig().contains("\"queueManagerThreads\": 3,"));
    // The file that the restore replaced, with 4 threads, is now the backup.
    QCOMPARE(ReadAll(folder.BackupPath()), secondVersion);
    QVERIFY(Notice(window).isEmpty());

    boxes.Clear();
    // Restoring again brings back 4 from the new backup, so the restore itself can be undone.
    boxes.QueueAnswer(TMsgDlgBtn::Yes);
    window.Click(u"btnPreviousVersion"_s);
    QCOMPARE(ThreadsText(window), u"4"_s);
    // The question says that the changes in the window go.
    boxes.Clear();
    // The second restore left unsaved changes in the window, so this question warns that they go.
    boxes.QueueAnswer(TMsgDlgBtn::Yes);
    window.Click(u"btnPreviousVersion"_s);
    QVERIFY2(boxes.Texts().first().endsWith(u"Your unsaved changes are discarded."_s),
             qPrintable(boxes.Texts().first()));
}

void PreviousVersionTest::noLeavesTheWindowAsItWas() {
    ConfigFolder folder;
    folder.WriteConfig(CFirstVersion);
    // The backup holds 8 threads, so a restore that happened would show in the threads field.
    WriteFile(folder.BackupPath(), R"({"queueManagerThreads": 8})");
    // With no answer queued, each question is answered No, the recorder's default here.
    MessageBoxRecorder boxes(TMsgDlgBtn::No);
    MainWindowDriver window(folder);
    QVERIFY(PreviousVersion(window).isEnabled());

    window.Click(u"btnPreviousVersion"_s);
    QCOMPARE(boxes.Shown().size(), 1);
    QCOMPARE(ThreadsText(window), u"3"_s);
    QVERIFY(Notice(window).isEmpty());
    boxes.Clear();
    // No question on Exit shows that the declined restore left no unsaved changes.
    window.Click(u"btnExit"_s);
    QVERIFY(boxes.Shown().isEmpty());
}

void PreviousVersionTest::unreadableBackupChangesNothing_data() {
    QTest::addColumn<int>("bad");
    // A part of the error text that names why the backup was refused.
    QTest::addColumn<QString>("reason");
    QTest::newRow("another user's link") << int(BadBackup::OtherUsersLink) << u"link"_s;
    QTest::newRow("named pipe") << int(BadBackup::NamedPipe) << u"regular file"_s;
    QTest::newRow("over the size limit") << int(BadBackup::TooLarge) << u"256 MiB"_s;
    QTest::newRow("not JSON") << int(BadBackup::NotJson) << u"line 2"_s;
}

// Every refusal names the backup and why, and the window keeps what it shows, unchanged.
void PreviousVersionTest::unreadableBackupChangesNothing() {
    QFETCH(int, bad);
    QFETCH(QString, reason);
    ConfigFolder folder;
    folder.WriteConfig(CFirstVersion);
    // The POSIX calls below take the path in its local 8-bit encoding.
    const QByteArray backup = QFile::encodeName(folder.BackupPath());
    switch (static_cast<BadBackup>(bad)) {
    case BadBackup::OtherUsersLink: {
        if (::geteuid() != 0)
            QSKIP("only root can give a link to another user");
        // A member's link to a file only root may read.
        const QString secret = folder.SvcFolder() + u"/../secret"_s;
        WriteFile(secret, R"({"queueManagerThreads": 8})");
        QCOMPARE(::symlink(QFile::encodeName(secret).constData(), backup.constData()), 0);
        // lchown changes the owner of the link itself, not of its target, so only the link belongs
        // to another user.
        QCOMPARE(::lchown(backup.constData(), 65534, 65534), 0);
        break;
    }
    case BadBackup::NamedPipe:
        QCOMPARE(::mkfifo(backup.constData(), 0644), 0);
        break;
    case BadBackup::TooLarge: {
        QFile file(folder.BackupPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // (256 << 20) + 1 = 268435457 bytes, one byte over the limit named in the reason.
        QVERIFY(file.resize((qint64{256} << 20) + 1)); // sparse: no disk space taken
        break;
    }
    case BadBackup::NotJson:
        // The doubled comma stands on the second line, the line the reason must name.
        WriteFile(folder.BackupPath(), "{\n  \"queueManagerThreads\": 8,,\n}");
        break;
    }
    // A question would be answered Yes, so any restore that got as far as asking would take place;
    // the checks show none does.
    MessageBoxRecorder boxes(TMsgDlgBtn::Yes);
    MainWindowDriver window(folder);
    // The button is enabled in every row, so the refusal comes from reading the backup when the
    // button is clicked.
    QVERIFY(PreviousVersion(window).isEnabled());

    window.Click(u"btnPreviousVersion"_s);
    QCOMPARE(boxes.Shown().size(), 1);
    // Exactly one box, an error and not the Yes/No question, so no restore is offered.
    QCOMPARE(boxes.Shown().first().Type, TMsgDlgType::Error);
    const QString text = boxes.Shown().first().Text;
    QVERIFY2(text.contains(folder.BackupPath()) && text.contains(reason), qPrintable(text));
    QCOMPARE(ThreadsText(window), u"3"_s);
    QVERIFY(Notice(window).isEmpty());
    boxes.Clear();
    // No question on Exit: the failed restore changed nothing in the window.
    window.Click(u"btnExit"_s);
    QVERIFY(boxes.Shown().isEmpty());
}

KORVEX_QTEST_MAIN(PreviousVersionTest)
#include "PreviousVersionTest.moc"
