#include "app/Startup.h"

#include "platform/TerminalText.h"
#include "ui/ServiceConfigMain.h"
#include "ui/kit/ErrorHandling.h"
#include "ui/kit/MessageBox.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void ReportStartupFailure(const std::exception_ptr& AException) noexcept {
    try {
        const QString text = ExceptionText(AException);
        // The reason may quote the file (a sink's type, a folder): escaped, so that it can neither
        // drive the terminal nor start a line of its own.
        const QString shown =
            QString::fromStdString(EscapeForTerminal(text.toStdString()));
        std::fprintf(stderr, "%s: %s\n", QApplication::applicationName().toLocal8Bit().constData(),
                     shown.toLocal8Bit().constData());
        std::fflush(stderr);
        MessageDlg(nullptr, text, TMsgDlgType::Error, {TMsgDlgBtn::OK});
    } catch (...) {
        std::fputs("The program could not start, and the reason could not be shown.\n", stderr);
    }
}

} // namespace

int RunConfigEditor(const std::optional<std::string>& ADataDir) {
    try {
        const auto window = ADataDir ? std::make_unique<TfmConfigMain>(nullptr, *ADataDir)
                                     : std::make_unique<TfmConfigMain>();
        window->show();
        return QApplication::exec();
    } catch (...) {
        ReportStartupFailure(std::current_exception());
        return EXIT_FAILURE;
    }
}
