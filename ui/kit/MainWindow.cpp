/*
 * Keeps one global main-window pointer; each registration saves the previous one and restores it
 * when destroyed, so registrations nest like a stack.
 */
#include "ui/kit/MainWindow.h"

namespace {

QWidget* GMainWindow = nullptr;

} // namespace

QWidget* MainWindow() noexcept {
    return GMainWindow;
}

TRegisteredMainWindow::TRegisteredMainWindow(QWidget& AWindow) noexcept : FPrevious(GMainWindow) {
    GMainWindow = &AWindow;
}

TRegisteredMainWindow::~TRegisteredMainWindow() {
    GMainWindow = FPrevious;
}
