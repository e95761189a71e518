#pragma once

// The main window's changes as undo commands, one class per kind of change: a new, edited or
// deleted listener or sink, each server setting, and the whole configuration replaced (read
// again from disk, or an older version put in its place). Each command keeps what it needs to
// do and undo its change and, whichever way it goes, shows the place it changed: the tab, the
// row or the control.

#include "config/ServerConfig.h"

#include <QString>
#include <QUndoCommand>

#include <cstdint>
#include <memory>

class TListenerGridDataSource;
class TSinkGridDataSource;

// The window's whole edit, as Save would write it.
struct TEditContent {
    int32_t LogLevel = TSyslogServerConfig::DefaultLogLevel;
    QString QueueManagerThreads; // the edit's text
    bool SingleMsgQueue = false;
    std::shared_ptr<const TListenerConfigList> Listeners;
    std::shared_ptr<const TSinkConfigList> Sinks;
};

// What the commands act on: the window's edit, without the rest of the window.
class TEditTarget {
public:
    virtual TListenerGridDataSource& ListenerSource() = 0;
    virtual TSinkGridDataSource& SinkSource() = 0;
    // Show the grid's tab and focus record AIndex (none when it is out of range).
    virtual void ShowListener(int32_t AIndex) = 0;
    virtual void ShowSink(int32_t AIndex) = 0;
    // Put the value in its control and show it.
    virtual void ShowLogLevel(int32_t AValue) = 0;
    virtual void ShowQueueManagerThreads(const QString& AText) = 0;
    virtual void ShowSingleMsgQueue(bool AValue) = 0;
    // Put the whole content in the controls and grids.
    virtual void ShowContent(const TEditContent& AContent) = 0;

protected:
    ~TEditTarget() = default;
};

// How the two lists differ for the record commands.
struct TListenerRecords {
    using Record = TListenerConfig;
    static TListenerGridDataSource& Source(TEditTarget& ATarget) { return ATarget.ListenerSource(); }
    static void Show(TEditTarget& ATarget, int32_t AIndex) { ATarget.ShowListener(AIndex); }
    static std::unique_ptr<Record> Copy(const Record& ARecord) {
        return std::make_unique<Record>(ARecord);
    }
    static QString Label(const Record& ARecord) { return QString::fromStdString(ARecord.NIC()); }
    static constexpr const char* Noun = "Listener";
};

struct TSinkRecords {
    using Record = TBaseSinkConfig;
    static TSinkGridDataSource& Source(TEditTarget& ATarget) { return ATarget.SinkSource(); }
    static void Show(TEditTarget& ATarget, int32_t AIndex) { ATarget.ShowSink(AIndex); }
    static std::unique_ptr<Record> Copy(const Record& ARecord) { return ARecord.Clone(); }
    static QString Label(const Record& ARecord) { return QString::fromStdString(ARecord.Name()); }
    static constexpr const char* Noun = "Sink";
};

// A record added at an index.
template <typename Records> class TNewRecordCommand final : public QUndoCommand {
public:
    TNewRecordCommand(TEditTarget& ATarget, int32_t AIndex, const typename Records::Record& ARecord);
    void redo() override;
    void undo() override;

private:
    TEditTarget& FTarget;
    const int32_t FIndex;
    const std::unique_ptr<typename Records::Record> FRecord;
};

// A record replaced by its edited copy.
template <typename Records> class TEditRecordCommand final : public QUndoCommand {
public:
    TEditRecordCommand(TEditTarget& ATarget, int32_t AIndex, const typename Records::Record& ABefore,
                       const typename Records::Record& AAfter);
    void redo() override;
    void undo() override;

private:
    TEditTarget& FTarget;
    const int32_t FIndex;
    const std::unique_ptr<typename Records::Record> FBefore;
    const std::unique_ptr<typename Records::Record> FAfter;
};

// A record deleted from an index.
template <typename Records> class TDeleteRecordCommand final : public QUndoCommand {
public:
    TDeleteRecordCommand(TEditTarget& ATarget, int32_t AIndex,
                         const typename Records::Record& ARecord);
    void redo() override;
    void undo() override;

private:
    TEditTarget& FTarget;
    const int32_t FIndex;
    const std::unique_ptr<typename Records::Record> FRecord;
};

using TNewListenerCommand = TNewRecordCommand<TListenerRecords>;
using TEditListenerCommand = TEditRecordCommand<TListenerRecords>;
using TDeleteListenerCommand = TDeleteRecordCommand<TListenerRecords>;
using TNewSinkCommand = TNewRecordCommand<TSinkRecords>;
using TEditSinkCommand = TEditRecordCommand<TSinkRecords>;
using TDeleteSinkCommand = TDeleteRecordCommand<TSinkRecords>;

class TLogLevelCommand final : public QUndoCommand {
public:
    TLogLevelCommand(TEditTarget& ATarget, int32_t ABefore, int32_t AAfter);
    void redo() override;
    void undo() override;

private:
    TEditTarget& FTarget;
    const int32_t FBefore;
    const int32_t FAfter;
};

// Typing in the threads edit: the keys typed in one visit of the edit are one change.
class TQueueManagerThreadsCommand final : public QUndoCommand {
public:
    // AVisit counts the visits of the edit: only commands of one visit merge.
    TQueueManagerThreadsCommand(TEditTarget& ATarget, const QString& ABefore, const QString& AAfter,
                                int AVisit);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* AOther) override;

private:
    TEditTarget& FTarget;
    const QString FBefore;
    QString FAfter;
    const int FVisit;
};

class TMsgQueueCommand final : public QUndoCommand {
public:
    TMsgQueueCommand(TEditTarget& ATarget, bool ABefore, bool AAfter);
    void redo() override;
    void undo() override;

private:
    TEditTarget& FTarget;
    const bool FBefore;
    const bool FAfter;
};

// The whole configuration replaced at once: read again from disk, or an older version loaded.
class TReplaceDocumentCommand final : public QUndoCommand {
public:
    TReplaceDocumentCommand(TEditTarget& ATarget, TEditContent ABefore, TEditContent AAfter,
                            const QString& AText);
    void redo() override;
    void undo() override;

private:
    TEditTarget& FTarget;
    const TEditContent FBefore;
    const TEditContent FAfter;
};
