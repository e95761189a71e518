#pragma once

// The undo and redo keys in a window with an undo history of its own: a text edit keeps the
// keys for undoing its own typing, as desktop programs do, but hands them to the window while it
// has nothing of its own to undo or redo, so that the keys never do nothing.

class QWidget;

// Applies to every line edit inside AWindow (created by then).
void PassUndoKeysToWindowWhenEditsHaveNone(QWidget& AWindow);
