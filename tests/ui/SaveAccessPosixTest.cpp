// Who may save on Linux: the window's notice that changes cannot be saved, shown before anything
// is typed, and a refused Save that says what gives access. The refusals run the program's start-up (the
// probe build) in a child process as a user without write access: as root the child becomes
// another user, since root passes every permission check; as any other user the folder is made
// read-only.

#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"
#include "support/MainWindowDriver.h"
#include "support/MessageBoxRecorder.h"

#include <QFile>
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

class SaveAccessPosixTest : public QObject {
    Q_OBJECT

private slots:
    void noAccessIsNoticedAndSaveSaysWhatToDo_data();
    void noAccessIsNoticedAndSaveSaysWhatToDo();
};

void SaveAccessPosixTest::noAccessIsNoticedAndSaveSaysWhatToDo_data() {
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

void SaveAccessPosixTest::noAccessIsNoticedAndSaveSaysWhatToDo() {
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

KORVEX_QTEST_MAIN(SaveAccessPosixTest)
#include "SaveAccessPosixTest.moc"
