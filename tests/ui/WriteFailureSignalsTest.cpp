// The program as shipped (its probe build, as a child process) under the limits that end a
// program by a signal: a file-size limit below the size of the file it saves, and a standard
// output that nobody reads. The child starts with both signals at their default handling, as
// from a shell, so only the program's own start-up can keep them from ending it.

#include "support/ApplicationTestMain.h"
#include "support/ConfigFolder.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr rlim_t kFileSizeLimit = 4096;

struct ProgramRun {
    bool EndedNormally = false;
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

ProgramRun RunProgram(const ConfigFolder& AFolder, const QString& AOption,
                      const std::function<void()>& AInChild) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QString::fromStdString(AFolder.DataDir()) + QStringLiteral("/xdg-config"));
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([AInChild] {
        // This test program ignores both signals itself (it runs the program's application
        // object), and an ignored signal stays ignored across exec.
        std::signal(SIGXFSZ, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        AInChild();
    });
    process.start(QStringLiteral(KORVEX_PROBE_PROGRAM),
                  {QString::fromStdString(AFolder.DataDir()), AOption});
    ProgramRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.Errors = QStringLiteral("the program did not end by itself");
        return run;
    }
    run.EndedNormally = process.exitStatus() == QProcess::NormalExit;
    run.ExitCode = process.exitCode();
    run.Output = QString::fromUtf8(process.readAllStandardOutput());
    run.Errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A configuration whose saved text is several times the file-size limit.
QByteArray LargeConfig() {
    QByteArray text = "{\"listeners\": [";
    for (int i = 0; i < 200; ++i)
        text += QByteArray(i == 0 ? "" : ", ") + "{\"nic\": \"10.0.0." +
                QByteArray::number(i % 250) + "\"}";
    return text + "]}";
}

} // namespace

class WriteFailureSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void saveBeyondTheFileSizeLimitIsReportedAndTheWindowStays();
    void outputThatNobodyReadsDoesNotEndTheProgram();
};

void WriteFailureSignalsTest::saveBeyondTheFileSizeLimitIsReportedAndTheWindowStays() {
    ConfigFolder folder;
    const QByteArray config = LargeConfig();
    folder.WriteConfig(config);
    QVERIFY(static_cast<rlim_t>(config.size()) > kFileSizeLimit);

    const ProgramRun run = RunProgram(folder, QStringLiteral("--save-when-shown"), [] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kFileSizeLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    QVERIFY2(run.EndedNormally, "the program was ended by a signal");
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Output, QStringLiteral("window shown: fmConfigMain\n"
                                        "message box: Error: Cannot write file \"") +
                             folder.ConfigPath() + QStringLiteral("\": File too large\n"));
    // The old file whole, and nothing beside it.
    QCOMPARE(folder.ReadConfig(), config);
    QCOMPARE(
        QDir(folder.SvcFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{QStringLiteral("svcConfig.json")});
}

void WriteFailureSignalsTest::outputThatNobodyReadsDoesNotEndTheProgram() {
    ConfigFolder folder;
    const ProgramRun run = RunProgram(folder, QStringLiteral("--quit-when-shown"), [] {
        // Standard output becomes a pipe whose reading end is closed: every write to it fails.
        int ends[2];
        if (pipe(ends) == 0) {
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
            close(ends[1]);
        }
    });
    QVERIFY2(run.EndedNormally, "the program was ended by a signal");
    QCOMPARE(run.ExitCode, 0);
}

KORVEX_QTEST_MAIN(WriteFailureSignalsTest)
#include "WriteFailureSignalsTest.moc"
