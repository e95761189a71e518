#include "ui/kit/UndoKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QWidget>

namespace {

class TUndoKeysFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        // The edit claims the keys by accepting the shortcut override; left unclaimed, they go
        // to the window's shortcuts.
        if (AEvent->type() == QEvent::ShortcutOverride) {
            const auto* edit = static_cast<const QLineEdit*>(AWatched);
            const auto* key = static_cast<const QKeyEvent*>(AEvent);
            if ((key->matches(QKeySequence::Undo) && !edit->isUndoAvailable()) ||
                (key->matches(QKeySequence::Redo) && !edit->isRedoAvailable())) {
                AEvent->ignore();
                return true;
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};

} // namespace

void PassUndoKeysToWindowWhenEditsHaveNone(QWidget& AWindow) {
    auto* filter = new TUndoKeysFilter(&AWindow); // one per window, owned by it
    for (QLineEdit* edit : AWindow.findChildren<QLineEdit*>())
        edit->installEventFilter(filter);
}
