#pragma once

#include <QString>

// A line for the main window's notice strip and its tooltip, which tells the whole story.
struct TNoticeText {
    QString Text;
    QString ToolTip;

    bool Empty() const noexcept { return Text.isEmpty(); }
};
