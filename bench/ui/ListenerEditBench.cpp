// A key press in the listener editor, which checks the values being typed against the other
// listeners as the user types, over lists of 100 and of 100,000 listeners (the file bench/gen
// writes by default): the cost of a key press should not grow with the list. Also the cost of
// opening the editor over such a list, which indexes the other listeners' ports once.
// BM_KeyPress's time is per iteration, two key presses; per_key is the time of one.
//
// Each key press is a digit typed at the end of the UDP port and then taken back with Backspace,
// sent to the edit as the window system would; the figure is per key press, the findings line
// drawn. Without a display the offscreen platform is used. The remembered dialog values live in
// a temporary folder for the run.
//
//   bench_ui_ListenerEditBench [benchmark options]

#include "ConfigGenerator.h"
#include "config/ServerConfig.h"
#include "ui/ListenerConfigEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// The generated listeners, and the editor opened on the one in the middle.
class EditorOverList {
public:
    explicit EditorOverList(int32_t AListeners) : FDocument(std::string()) {
        FillGeneratedConfig(FDocument, AListeners);
        FIndex = AListeners / 2;
        FEditor = std::make_unique<TfmListenerConfigEdit>(
            nullptr, &FDocument.Listeners().ListenerConfig(FIndex));
        FEditor->SetListenerList(FDocument.Listeners(), FIndex);
        FEditor->show();
        QApplication::processEvents();
        FPort = FEditor->findChild<QLineEdit*>(QStringLiteral("neUDPPort"));
        if (FPort == nullptr)
            throw std::runtime_error("the editor has no UDP port edit");
        FPort->setFocus();
        FPort->end(false);
    }

    // One key press on the UDP port edit, and the line drawn.
    void Press(Qt::Key AKey, const QString& AText) {
        QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
        QApplication::sendEvent(FPort, &press);
        QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier, AText);
        QApplication::sendEvent(FPort, &release);
        QApplication::processEvents();
    }

    const TListenerConfigList& Listeners() const { return FDocument.Listeners(); }
    int32_t Index() const { return FIndex; }
    QString PortText() const { return FPort->text(); }

private:
    TSyslogServerConfig FDocument;
    int32_t FIndex = 0;
    std::unique_ptr<TfmListenerConfigEdit> FEditor;
    QLineEdit* FPort = nullptr;
};

void BM_KeyPress(benchmark::State& AState) {
    EditorOverList editor(static_cast<int32_t>(AState.range(0)));
    const QString before = editor.PortText();
    for (auto _ : AState) {
        editor.Press(Qt::Key_5, QStringLiteral("5"));
        editor.Press(Qt::Key_Backspace, QString());
    }
    if (editor.PortText() != before)
        AState.SkipWithError("the keys did not reach the edit");
    // Seconds per key press: two per iteration.
    AState.counters["per_key"] = benchmark::Counter(
        2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Opening the editor on a listener of the list: the dialog made, its remembered values read and
// the other listeners' ports indexed, once per dialog.
void BM_OpenEditor(benchmark::State& AState) {
    EditorOverList editor(static_cast<int32_t>(AState.range(0)));
    for (auto _ : AState) {
        TfmListenerConfigEdit dialog(nullptr, &editor.Listeners().ListenerConfig(editor.Index()));
        dialog.SetListenerList(editor.Listeners(), editor.Index());
    }
}

} // namespace

BENCHMARK(BM_KeyPress)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenEditor)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir settings;
    if (!settings.isValid())
        return EXIT_FAILURE;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    const QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
