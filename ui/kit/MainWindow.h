#pragma once

// The program's main window as the dialogs see it: the window they open over when they have no
// owner. The main window registers itself for its lifetime.

class QWidget;

// The registered main window, or null.
QWidget* MainWindow() noexcept;

// Registers AWindow as the main window for the lifetime of this object.
class TRegisteredMainWindow {
public:
    explicit TRegisteredMainWindow(QWidget& AWindow) noexcept;
    ~TRegisteredMainWindow();
    TRegisteredMainWindow(const TRegisteredMainWindow&) = delete;
    TRegisteredMainWindow& operator=(const TRegisteredMainWindow&) = delete;

private:
    QWidget* FPrevious;
};
