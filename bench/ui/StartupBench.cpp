// Time from start to the main window shown, each run a fresh process (so the figures include
// loading the program and Qt), until its window has been exposed and painted:
//
// - floor: a bare Qt program whose QMainWindow shows one label, the least any window with text
//   costs (an empty window never starts the font system);
// - the editor (the probe build of the program) with no configuration file, with a typical file
//   (a few listeners and sinks) and with the file bench/gen writes by default (100,000 listeners
//   and as many sinks).
//
// The cases are interleaved: each benchmark iteration is one round that runs every case once, in
// an order that rotates from round to round, so that a change of the machine's load over the run
// falls on all cases alike. The figures are the medians over the rounds, reported as counters in
// milliseconds, with each editor case's median divided by the floor's; the spread of each case
// goes to standard error. Without a display the offscreen platform is used.
//
//   bench_ui_StartupBench [benchmark options]      (--benchmark_filter=Typical leaves out the
//                                                   large file)
//   bench_ui_StartupBench --bare-window            (the floor program itself)

#include "ConfigGenerator.h"
#include "config/ConfigPath.h"
#include "config/ServerConfig.h"

#include <QApplication>
#include <QByteArray>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// --- The floor: a QMainWindow showing one label ------------------------------------------------

class ExposeReporter final : public QObject {
protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        auto* window = qobject_cast<QWindow*>(AWatched);
        if (AEvent->type() == QEvent::Expose && window != nullptr && window->isExposed() &&
            !FDone) {
            FDone = true;
            // Queued, as the probe does, so that the window has painted itself.
            QTimer::singleShot(0, this, [] {
                std::printf("window shown: bare\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    bool FDone = false;
};

int RunBareWindow(int AArgc, char** AArgv) {
    QApplication application(AArgc, AArgv);
    ExposeReporter reporter;
    application.installEventFilter(&reporter);
    QMainWindow window;
    window.setCentralWidget(
        new QLabel(QStringLiteral("Korvex Syslog Server Config"))); // owned by the window
    window.show();
    return QApplication::exec();
}

// --- Configuration files -----------------------------------------------------------------------

// A data folder whose configuration file is the generated one with AListeners listeners and as
// many sinks, written by the model as Save writes it; no file at all when AListeners is negative.
class DataFolder {
public:
    explicit DataFolder(int32_t AListeners) {
        if (!FDir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        if (AListeners < 0)
            return;
        TSyslogServerConfig document(ConfigFilePath(Path()));
        FillGeneratedConfig(document, AListeners);
        document.Save();
    }

    std::string Path() const { return FDir.path().toStdString(); }

private:
    QTemporaryDir FDir;
};

// --- Timing ------------------------------------------------------------------------------------

std::string SelfPath;

// Starts AProgram and returns the seconds until it reports its window shown; then lets it end.
double TimeUntilShown(const QString& AProgram, const QStringList& AArguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("DISPLAY")) &&
        !environment.contains(QStringLiteral("WAYLAND_DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);

    const auto start = std::chrono::steady_clock::now();
    process.start(AProgram, AArguments);
    QByteArray output;
    while (!output.contains("window shown")) {
        if (!process.waitForReadyRead(120000))
            throw std::runtime_error("the program ended without showing its window: " +
                                     process.readAllStandardError().toStdString());
        output += process.readAllStandardOutput();
    }
    const auto shown = std::chrono::steady_clock::now();
    process.waitForFinished(120000);
    return std::chrono::duration<double>(shown - start).count();
}

// One program start to time, and the times it took so far.
struct StartCase {
    std::string Name;
    QString Program;
    QStringList Arguments;
    std::vector<double> Seconds;
};

StartCase EditorCase(std::string AName, const DataFolder& AFolder) {
    return {std::move(AName),
            QStringLiteral(KORVEX_PROBE_PROGRAM),
            {QString::fromStdString(AFolder.Path()), QStringLiteral("--quit-when-shown")},
            {}};
}

// The value at fraction AAt (0 to 1) of the sorted ASorted, between neighbours.
double Quantile(const std::vector<double>& ASorted, double AAt) {
    const double position = AAt * static_cast<double>(ASorted.size() - 1);
    const auto below = static_cast<size_t>(position);
    const size_t above = std::min(below + 1, ASorted.size() - 1);
    const double weight = position - static_cast<double>(below);
    return ASorted[below] * (1 - weight) + ASorted[above] * weight;
}

// Runs the rounds; the first case is the floor the others are divided by.
void RunRounds(benchmark::State& AState, std::vector<StartCase> ACases) {
    size_t round = 0;
    for (auto _ : AState) {
        double roundSeconds = 0;
        for (size_t i = 0; i < ACases.size(); ++i) {
            StartCase& start = ACases[(round + i) % ACases.size()];
            try {
                const double seconds = TimeUntilShown(start.Program, start.Arguments);
                start.Seconds.push_back(seconds);
                roundSeconds += seconds;
            } catch (const std::exception& error) {
                AState.SkipWithError((start.Name + ": " + error.what()).c_str());
                return;
            }
        }
        AState.SetIterationTime(roundSeconds);
        ++round;
    }

    std::fprintf(stderr, "%-10s %6s %9s %9s %9s %9s %9s  (ms over %zu rounds)\n", "case", "", "min",
                 "25%", "median", "75%", "max", round);
    double floorMedian = 0;
    for (StartCase& start : ACases) {
        std::sort(start.Seconds.begin(), start.Seconds.end());
        const double median = Quantile(start.Seconds, 0.5);
        std::fprintf(stderr, "%-10s %6s %9.1f %9.1f %9.1f %9.1f %9.1f\n", start.Name.c_str(), "",
                     start.Seconds.front() * 1e3, Quantile(start.Seconds, 0.25) * 1e3, median * 1e3,
                     Quantile(start.Seconds, 0.75) * 1e3, start.Seconds.back() * 1e3);
        AState.counters[start.Name + "_ms"] = median * 1e3;
        if (&start == &ACases.front())
            floorMedian = median;
        else
            AState.counters[start.Name + "/floor"] = median / floorMedian;
    }
}

void BM_StartupTypical(benchmark::State& AState) {
    const DataFolder noFile(-1);
    const DataFolder typical(4);
    RunRounds(AState,
              {{"floor", QString::fromStdString(SelfPath), {QStringLiteral("--bare-window")}, {}},
               EditorCase("no_file", noFile),
               EditorCase("typical", typical)});
}

void BM_StartupLarge(benchmark::State& AState) {
    const DataFolder large(100000);
    RunRounds(AState,
              {{"floor", QString::fromStdString(SelfPath), {QStringLiteral("--bare-window")}, {}},
               EditorCase("large", large)});
}

} // namespace

// Each iteration is a round of every case once.
BENCHMARK(BM_StartupTypical)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_StartupLarge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare-window") == 0)
        return RunBareWindow(argc, argv);
    SelfPath = std::filesystem::absolute(argv[0]).string();
    const QCoreApplication application(argc, argv); // for QProcess
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
