// Who may save: the window's notice that changes cannot be saved, shown before anything is typed,
// and a refused Save that says what gives access. The refusals run the program's start-up (the
// probe build) in a child process as a user without write access: as root the child becomes
// another user, since root passes every permission check; as any other user the folder is made
// read-only.

#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/MainWindowDriver.h"
#include "support/MessageBoxRecorder.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr uid_t CNobody = 65534;
constexpr gid_t COtherGroup = 64999; // a group the child is not in

// Lets every user reach AFolder's data folder, as /var/lib lets everybody reach its folders.
void OpenToEveryone(const ConfigFolder& AFolder) {
    for (const QString& path :
         {QString::fromStdString(AFolder.DataDir()),
          QString::fromStdString(AFolder.DataDir()) + "/Velmora"_L1,
          QString::fromStdString(AFolder.DataDir()) + "/Velmora/SyslogServer"_L1})
        ::chmod(path.toLocal8Bit().constData(), 0755);
}

// Runs the probe over AFolder, pressing Save once the window is up, as a user who may not write
// the Svc folder (as root: nobody, with COtherGroup as its one group when AMember); its standard
// output.
QString SaveWithoutAccess(const ConfigFolder& AFolder, bool AMember = false) {
    QTemporaryDir settings;
    ::chmod(settings.path().toLocal8Bit().constData(), 01777);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    process.setProcessEnvironment(environment);
    if (::geteuid() == 0)
        process.setChildProcessModifier([AMember] {
            const gid_t groups[] = {COtherGroup};
            if (::setgroups(AMember ? 1 : 0, groups) != 0 || ::setgid(CNobody) != 0 ||
                ::setuid(CNobody) != 0)
                ::_exit(97);
        });
    else
        ::chmod(AFolder.SvcFolder().toLocal8Bit().constData(), 0555);
    process.start(QStringLiteral(KORVEX_PROBE_PROGRAM),
                  {QString::fromStdString(AFolder.DataDir()), QStringLiteral("--save-when-shown")});
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("the program did not end by itself");
    }
    if (::geteuid() != 0)
        ::chmod(AFolder.SvcFolder().toLocal8Bit().constData(), 0755);
    return QString::fromUtf8(process.readAllStandardOutput()) +
           QString::fromUtf8(process.readAllStandardError());
}

} // namespace

class SaveAccessTest : public QObject {
    Q_OBJECT

private slots:
    void writableFolderShowsNoNotice();
    void windowIconIsTheApplicationsPicture();
    void noAccessIsNoticedAndSaveSaysWhatToDo_data();
    void noAccessIsNoticedAndSaveSaysWhatToDo();
};

void SaveAccessTest::writableFolderShowsNoNotice() {
    ConfigFolder folder;
    folder.WriteConfig(FixtureBytes(QStringLiteral("svcConfig-full.json")));
    MessageBoxRecorder boxes(TMsgDlgBtn::OK);
    MainWindowDriver window(folder);
    QVERIFY(!window.Child<QLabel>(QStringLiteral("lbNotice")).isVisible());
    // The notice is one place for any one-line message, and shares the strip with the buttons.
    window.Window().ShowNotice(QStringLiteral("The file changed on disk."));
    const QLabel& notice = window.Child<QLabel>(QStringLiteral("lbNotice"));
    QVERIFY(notice.isVisible());
    QCOMPARE(notice.text(), QStringLiteral("The file changed on disk."));
    QVERIFY(notice.geometry().right() < window.Child<QWidget>(QStringLiteral("RzPanel3")).x());
    QCOMPARE(window.Window().size(), QSize(787, 426));
    window.Window().ShowNotice({});
    QVERIFY(!notice.isVisible());
}

void SaveAccessTest::windowIconIsTheApplicationsPicture() {
    ConfigFolder folder;
    MessageBoxRecorder boxes(TMsgDlgBtn::OK);
    MainWindowDriver window(folder);
    const QIcon icon = window.Window().windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 32, 48, 256})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    // The pictures are read when drawn: a size of its own, or the next larger one scaled down.
    for (const int size : {32, 40, 256}) {
        const QImage picture = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(picture.size(), QSize(size, size));
        QVERIFY(picture.pixelColor(size / 2, size / 2).alpha() > 0);
    }
    QVERIFY(!icon.pixmap(QSize(32, 32), QIcon::Disabled).isNull());
}

void SaveAccessTest::noAccessIsNoticedAndSaveSaysWhatToDo_data() {
    QTest::addColumn<bool>("shared");
    QTest::addColumn<bool>("member");
    QTest::addColumn<bool>("fileOfTheFoldersGroup");
    QTest::addColumn<QString>("advice");
    QTest::newRow("a folder of root alone")
        << false << false << false
        << QStringLiteral("ask an administrator to install the package "
                          "korvex-syslog-config or to run its set-up again");
    QTest::newRow("a folder shared by a group")
        << true << false << false
        << QStringLiteral("ask an administrator to add you to the group \"%1\"");
    // As root saved it before the folder was shared: write access for the file's own group
    // would not reach the folder's members.
    QTest::newRow("a member, the file of root's group")
        << true << true << false
        << QStringLiteral("ask an administrator to give the file to the group \"%1\" with write "
                          "access (sudo chgrp %1 %2 && sudo chmod g+w %2).");
    QTest::newRow("a member, the file of the folder's group")
        << true << true << true
        << QStringLiteral("ask an administrator to give the group \"%1\" write access to the "
                          "file (sudo chmod g+w %2).");
}

void SaveAccessTest::noAccessIsNoticedAndSaveSaysWhatToDo() {
    QFETCH(bool, shared);
    QFETCH(bool, member);
    QFETCH(bool, fileOfTheFoldersGroup);
    QFETCH(QString, advice);
    if (shared && ::geteuid() != 0)
        QSKIP("giving a folder to another group needs root");
    ConfigFolder folder;
    const QByteArray before = FixtureBytes(QStringLiteral("svcConfig-full.json"));
    folder.WriteConfig(before);
    OpenToEveryone(folder);
    const QByteArray file = folder.ConfigPath().toLocal8Bit();
    ::chmod(file.constData(), 0444);
    if (shared) {
        const QByteArray svc = folder.SvcFolder().toLocal8Bit();
        QCOMPARE(::chown(svc.constData(), 0, COtherGroup), 0);
        QCOMPARE(::chmod(svc.constData(), 02775), 0);
        QCOMPARE(::chown(file.constData(), 0, fileOfTheFoldersGroup ? COtherGroup : 0), 0);
        const group* entry = ::getgrgid(COtherGroup);
        advice = advice.arg(entry != nullptr ? QString::fromLocal8Bit(entry->gr_name)
                                             : QString::number(COtherGroup),
                            folder.ConfigPath());
    }

    const QString output = SaveWithoutAccess(folder, member);
    const QString path = folder.ConfigPath();
    QVERIFY2(
        output.contains(
            QStringLiteral("notice: Changes cannot be saved: %1: Permission denied").arg(path)),
        qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("message box: Error: Cannot write file \"%1\": "
                                            "Permission denied\n")
                                 .arg(path)),
             qPrintable(output));
    QVERIFY2(output.contains(advice), qPrintable(output));
    QVERIFY(!output.contains(QStringLiteral("Config saved")));
    QCOMPARE(folder.ReadConfig(), before);
}

KORVEX_QTEST_MAIN(SaveAccessTest)
#include "SaveAccessTest.moc"
