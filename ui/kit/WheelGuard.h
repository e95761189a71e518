#pragma once

// The mouse wheel turned over a window scrolls the window, never a value: a drop-down list, a spin
// box or a numeric edit under the mouse takes the wheel only while it has the keyboard focus, and
// the wheel alone no longer gives it the focus.

class QWidget;

// Guards every drop-down list, spin box and numeric edit inside AWindow (created by then).
void GuardWheelOfValueControls(QWidget& AWindow);
