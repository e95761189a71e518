/*
 * Keeps the mouse wheel from changing values in a window's drop-down lists, spin boxes and numeric
 * edits. One filter object per window is installed on each such control; it lets a wheel event
 * through only while that control has the keyboard focus.
 */
#include "ui/kit/WheelGuard.h"

#include "ui/kit/NumericEdit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class TWheelGuard final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::Wheel) {
            // The cast holds because Guard installs this filter only on widgets.
            const auto* widget = static_cast<QWidget*>(AWatched);
            if (!widget->hasFocus()) {
                // Ignored rather than consumed, so Qt passes the wheel on to the parent widgets,
                // which can scroll.
                AEvent->ignore();
                return true;
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};

void Guard(QWidget& AControl, QObject& AGuard) {
    // Strong focus still takes focus by click and Tab, but no longer by the wheel.
    if (AControl.focusPolicy() == Qt::WheelFocus)
        AControl.setFocusPolicy(Qt::StrongFocus);
    AControl.installEventFilter(&AGuard);
}

} // namespace

void GuardWheelOfValueControls(QWidget& AWindow) {
    auto* guard = new TWheelGuard(&AWindow); // one per window, owned by it
    for (QComboBox* list : AWindow.findChildren<QComboBox*>())
        Guard(*list, *guard);
    for (QAbstractSpinBox* spin : AWindow.findChildren<QAbstractSpinBox*>())
        Guard(*spin, *guard);
    for (TNumericEdit* edit : AWindow.findChildren<TNumericEdit*>())
        Guard(*edit, *guard);
}
