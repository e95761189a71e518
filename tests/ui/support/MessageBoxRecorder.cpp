/*
 * While the recorder lives, every message box goes to its answerer. The answerer records the box,
 * then runs the WhileShown action, then answers with the first queued answer. When the queue is
 * empty, it answers with the fallback, or with the box's first button. The destructor restores the
 * previous answerer.
 */
#include "support/MessageBoxRecorder.h"

MessageBoxRecorder::MessageBoxRecorder(std::optional<TMsgDlgBtn> AFallback)
    : FFallback(AFallback) {
    FPrevious = SetMessageDlgAnswerer(
        [this](const QString& AText, TMsgDlgType AType, const QList<TMsgDlgBtn>& AButtons) {
            FShown.append({AText, AType, AButtons});
            if (FWhileShown)
                FWhileShown(AText);
            if (!FAnswers.isEmpty())
                return FAnswers.takeFirst();
            return FFallback.value_or(AButtons.first());
        });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    SetMessageDlgAnswerer(std::move(FPrevious));
}

QStringList MessageBoxRecorder::Texts() const {
    QStringList texts;
    for (const TShownMessage& shown : FShown)
        texts.append(shown.Text);
    return texts;
}
