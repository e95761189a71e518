#include "app/ConfigApplication.h"

#include "platform/ProcessSignals.h"
#include "ui/kit/ErrorHandling.h"
#include "ui/kit/HoverStyle.h"

TConfigApplication::TConfigApplication(int& AArgc, char** AArgv) : QApplication(AArgc, AArgv) {
    // A Save beyond the file-size limit must report "File too large", not end the program.
    IgnoreWriteFailureSignals();
    setApplicationName(QStringLiteral("Korvex Syslog Server Config"));
    setOrganizationName(QStringLiteral("Velmora"));
    // Names the installed desktop entry, whose icon and name the desktop shows for the window.
    setDesktopFileName(QStringLiteral(KORVEX_APP_ID));
    // Without a desktop's theme the check boxes and radio items would not show the mouse.
    UseHoverHighlightStyle();
}

bool TConfigApplication::notify(QObject* AReceiver, QEvent* AEvent) {
    try {
        return QApplication::notify(AReceiver, AEvent);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}
