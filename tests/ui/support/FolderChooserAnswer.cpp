/*
 * For its lifetime, it sends every folder chooser request to its own answerer, which appends the
 * prompt and start folder and returns the fixed answer. The destructor restores the previous
 * answerer. The answerer captures this, which is why copying is deleted.
 */
#include "support/FolderChooserAnswer.h"

#include <utility>

FolderChooserAnswer::FolderChooserAnswer(std::optional<QString> AAnswer) {
    FPrevious = SetFolderChooserAnswerer(
        [this, AAnswer = std::move(AAnswer)](const QString& APrompt, const QString& AStart) {
            Prompts.append(APrompt);
            Starts.append(AStart);
            return AAnswer;
        });
}

FolderChooserAnswer::~FolderChooserAnswer() {
    SetFolderChooserAnswerer(std::move(FPrevious));
}
