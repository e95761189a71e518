/*
 * Undo commands for the main window's edits, each acting only through a TEditTarget. The three
 * record commands are templates over a traits struct (TListenerRecords or TSinkRecords) that
 * supplies the grid source, how to show a row, how to copy a record, its label and its noun. The
 * setting commands hand a before or after value to the target's Show methods. The threads command
 * merges consecutive typing of one visit into one step. TReplaceDocumentCommand swaps two whole
 * TEditContent snapshots. QUndoStack runs redo() when a command is pushed, so the target must not
 * already hold the change at that point.
 */
#include "ui/EditCommands.h"

#include "ui/GridDataSources.h"

#include <algorithm>

namespace {

// The commands' ids for merging; only the threads edit merges.
constexpr int CQueueManagerThreadsId = 1;

// Builds the undo text from verb, noun and label, for example "Delete Sink Archive". The edit
// command passes the record as it was before the edit, so its text names the old label.
template <typename Records>
QString RecordText(const char* AVerb, const typename Records::Record& ARecord) {
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromLatin1(AVerb), QString::fromLatin1(Records::Noun), Records::Label(ARecord));
}

// After a record left the list: the one that moved up into its place, else the new last one.
template <typename Records> void ShowAfterRemoval(TEditTarget& ATarget, int32_t AIndex) {
    // Clamps the index to the new last row. Deleting row 2 of 3 leaves 2 rows, so row 1 is shown.
    // Deleting the only row gives -1, which the target treats as no row.
    Records::Show(ATarget, std::min(AIndex, Records::Source(ATarget).GetRecordCount() - 1));
}

} // namespace

// --- records ------------------------------------------------------------------------------------

template <typename Records>
TNewRecordCommand<Records>::TNewRecordCommand(TEditTarget& ATarget, int32_t AIndex,
                                              const typename Records::Record& ARecord)
    : QUndoCommand(RecordText<Records>("New", ARecord)), FTarget(ATarget), FIndex(AIndex),
      FRecord(Records::Copy(ARecord)) {}

// The command keeps its own record and hands the source a fresh copy each time, so a redo after an
// undo can insert again.
template <typename Records> void TNewRecordCommand<Records>::redo() {
    Records::Source(FTarget).InsertRecord(FIndex, Records::Copy(*FRecord));
    Records::Show(FTarget, FIndex);
}

// Relies on the stack's order: when this undo runs, the record inserted by redo is still at
// FIndex.
template <typename Records> void TNewRecordCommand<Records>::undo() {
    Records::Source(FTarget).DeleteRecord(FIndex);
    ShowAfterRemoval<Records>(FTarget, FIndex);
}

template <typename Records>
TEditRecordCommand<Records>::TEditRecordCommand(TEditTarget& ATarget, int32_t AIndex,
                                                const typename Records::Record& ABefore,
                                                const typename Records::Record& AAfter)
    : QUndoCommand(RecordText<Records>("Edit", ABefore)), FTarget(ATarget), FIndex(AIndex),
      FBefore(Records::Copy(ABefore)), FAfter(Records::Copy(AAfter)) {}

template <typename Records> void TEditRecordCommand<Records>::redo() {
    Records::Source(FTarget).SetRecord(FIndex, Records::Copy(*FAfter));
    Records::Show(FTarget, FIndex);
}

template <typename Records> void TEditRecordCommand<Records>::undo() {
    Records::Source(FTarget).SetRecord(FIndex, Records::Copy(*FBefore));
    Records::Show(FTarget, FIndex);
}

template <typename Records>
TDeleteRecordCommand<Records>::TDeleteRecordCommand(TEditTarget& ATarget, int32_t AIndex,
                                                    const typename Records::Record& ARecord)
    : QUndoCommand(RecordText<Records>("Delete", ARecord)), FTarget(ATarget), FIndex(AIndex),
      FRecord(Records::Copy(ARecord)) {}

template <typename Records> void TDeleteRecordCommand<Records>::redo() {
    Records::Source(FTarget).DeleteRecord(FIndex);
    ShowAfterRemoval<Records>(FTarget, FIndex);
}

template <typename Records> void TDeleteRecordCommand<Records>::undo() {
    Records::Source(FTarget).InsertRecord(FIndex, Records::Copy(*FRecord));
    Records::Show(FTarget, FIndex);
}

// The template members are defined only in this file, so these six explicit instantiations are the
// only ones other files can link against.
template class TNewRecordCommand<TListenerRecords>;
template class TEditRecordCommand<TListenerRecords>;
template class TDeleteRecordCommand<TListenerRecords>;
template class TNewRecordCommand<TSinkRecords>;
template class TEditRecordCommand<TSinkRecords>;
template class TDeleteRecordCommand<TSinkRecords>;

// --- settings -----------------------------------------------------------------------------------

TLogLevelCommand::TLogLevelCommand(TEditTarget& ATarget, int32_t ABefore, int32_t AAfter)
    : QUndoCommand(QStringLiteral("Log Level")), FTarget(ATarget), FBefore(ABefore),
      FAfter(AAfter) {}

void TLogLevelCommand::redo() {
    FTarget.ShowLogLevel(FAfter);
}

void TLogLevelCommand::undo() {
    FTarget.ShowLogLevel(FBefore);
}

TQueueManagerThreadsCommand::TQueueManagerThreadsCommand(TEditTarget& ATarget,
                                                         const QString& ABefore,
                                                         const QString& AAfter, int AVisit)
    : QUndoCommand(QStringLiteral("Queue Manager Threads")), FTarget(ATarget), FBefore(ABefore),
      FAfter(AAfter), FVisit(AVisit) {}

void TQueueManagerThreadsCommand::redo() {
    FTarget.ShowQueueManagerThreads(FAfter);
}

void TQueueManagerThreadsCommand::undo() {
    FTarget.ShowQueueManagerThreads(FBefore);
}

// QUndoStack tries mergeWith only between commands with the same id other than -1. No other class
// here returns 1, which is what makes the static_cast below valid.
int TQueueManagerThreadsCommand::id() const {
    return CQueueManagerThreadsId;
}

bool TQueueManagerThreadsCommand::mergeWith(const QUndoCommand* AOther) {
    const auto* other = static_cast<const TQueueManagerThreadsCommand*>(AOther);
    // Leaving the edit and coming back starts a new visit, and so a separate undo step.
    if (other->FVisit != FVisit)
        return false;
    // Keeps its own FBefore and takes the newer FAfter. Typing "4" to "41" to "412" therefore
    // undoes to "4" in one step.
    FAfter = other->FAfter;
    // Typed back to where it began: no change left to undo.
    setObsolete(FAfter == FBefore);
    return true;
}

TMsgQueueCommand::TMsgQueueCommand(TEditTarget& ATarget, bool ABefore, bool AAfter)
    : QUndoCommand(QStringLiteral("Message Queue")), FTarget(ATarget), FBefore(ABefore),
      FAfter(AAfter) {}

void TMsgQueueCommand::redo() {
    FTarget.ShowSingleMsgQueue(FAfter);
}

void TMsgQueueCommand::undo() {
    FTarget.ShowSingleMsgQueue(FBefore);
}

// --- the whole document -------------------------------------------------------------------------

TReplaceDocumentCommand::TReplaceDocumentCommand(TEditTarget& ATarget, TEditContent ABefore,
                                                 TEditContent AAfter, const QString& AText)
    : QUndoCommand(AText), FTarget(ATarget), FBefore(std::move(ABefore)),
      FAfter(std::move(AAfter)) {}

// Both snapshots share their lists as pointers to const, so undo and redo can show either one any
// number of times.
void TReplaceDocumentCommand::redo() {
    FTarget.ShowContent(FAfter);
}

void TReplaceDocumentCommand::undo() {
    FTarget.ShowContent(FBefore);
}
