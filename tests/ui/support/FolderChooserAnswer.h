#pragma once

// Answers the folder chooser during a test and records how it was asked. Restores the previous
// answerer when it goes out of scope.

#include "ui/kit/FolderChooser.h"

#include <QString>
#include <QStringList>
#include <optional>

class FolderChooserAnswer {
public:
    // AAnswer: the folder chosen; nothing for a cancelled chooser.
    explicit FolderChooserAnswer(std::optional<QString> AAnswer);
    ~FolderChooserAnswer();
    FolderChooserAnswer(const FolderChooserAnswer&) = delete;
    FolderChooserAnswer& operator=(const FolderChooserAnswer&) = delete;

    // The prompt and the start folder of each time it was asked, in order.
    QStringList Prompts;
    QStringList Starts;

private:
    TFolderChooserAnswerer FPrevious;
};
