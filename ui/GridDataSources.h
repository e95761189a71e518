#pragma once

// The data sources of the main window's two grids. Each owns its own deep copy of a list of the
// configuration document; the grid commands change that copy through the data source, which
// tells the views what changed, and Save copies it back into the document. A record is
// identified by its index in the list.

#include "config/MachineState.h"
#include "config/ServerConfig.h"
#include "platform/Errors.h"
#include "ui/FindingsPresentation.h"
#include "ui/kit/GridDataSource.h"

#include <QList>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

// A grid's data source over an owning list of TRecord.
template <typename TList, typename TRecord> class TListGridDataSource : public TGridDataSource {
public:
    TList& List() const noexcept { return *FList; }

    int32_t GetRecordCount() const override { return FList->Count(); }

    // Appends ARecord; returns its index.
    int32_t AddRecord(std::unique_ptr<TRecord> ARecord) {
        const int32_t index = FList->Count();
        InsertRecord(index, std::move(ARecord));
        return index;
    }
    // Puts ARecord at ARecordIndex, before the record there; the record count appends it.
    void InsertRecord(int32_t ARecordIndex, std::unique_ptr<TRecord> ARecord) {
        // Both checked before the views are told of the new row.
        if (ARecordIndex < 0 || ARecordIndex > FList->Count())
            throw EArgumentOutOfRangeException();
        TList::CheckRecord(ARecord);
        beginInsertRows({}, ARecordIndex, ARecordIndex);
        FList->Insert(ARecordIndex, std::move(ARecord));
        RecordsChanged(); // before the views read the new row
        endInsertRows();
        HintsChanged();
    }
    // Replaces every record with a copy of AList's; the views show the new list from the top.
    void AssignList(const TList& AList) {
        beginResetModel();
        try {
            FList->Assign(AList); // an error leaves the list as it was
        } catch (...) {
            endResetModel();
            throw;
        }
        RecordsChanged();
        endResetModel();
        HintsChanged();
    }
    void SetRecord(int32_t ARecordIndex, std::unique_ptr<TRecord> ARecord) {
        FList->SetItem(ARecordIndex, std::move(ARecord));
        RecordsChanged();
        RecordChanged(ARecordIndex);
    }
    void DeleteRecord(int32_t ARecordIndex) {
        FList->Item(ARecordIndex); // raises for an index outside the list, before any signal
        beginRemoveRows({}, ARecordIndex, ARecordIndex);
        FList->Delete(ARecordIndex);
        RecordsChanged();
        endRemoveRows();
        HintsChanged();
    }

protected:
    TListGridDataSource(const TList& AList, QList<TGridColumn> AColumns, QObject* AParent)
        : TGridDataSource(std::move(AColumns), AParent), FList(std::make_unique<TList>(AList)) {}

private:
    const std::unique_ptr<TList> FList;
};

// The columns of the listener grid, in their order.
enum class TListenerColumn : int32_t {
    colListenersNIC,
    colListenersUDPPort,
    colListenersTCPPort,
    colListenersTLSPort,
};

// The columns of the sink grid, in their order.
enum class TSinkColumn : int32_t {
    colSinkName,
    colSinkType,
    colSinkDetail,
};

class TListenerGridDataSource final
    : public TListGridDataSource<TListenerConfigList, TListenerConfig> {
    Q_OBJECT

public:
    // Copies every record of AList, in order.
    explicit TListenerGridDataSource(const TListenerConfigList& AList, QObject* AParent = nullptr);

    QVariant GetValue(int32_t ARecordIndex, int32_t AColumn) const override;
    // The findings of the configuration checks on a listener, this machine's state read once,
    // when first needed.
    QVariant GetRecordHint(int32_t ARecordIndex, int ARole) const override;

protected:
    void RecordsChanged() override;

private:
    // Reading the interfaces and the ports held takes system calls and file reads that a window
    // whose Listeners tab is never shown need not pay for at start-up.
    mutable std::optional<TMachineState> FMachine;
    // Computed when first asked for after a change of the list.
    mutable std::optional<TRecordFindings> FFindings;
};

class TSinkGridDataSource final : public TListGridDataSource<TSinkConfigList, TBaseSinkConfig> {
    Q_OBJECT

public:
    // Copies every sink of AList, in order, each as its own kind.
    explicit TSinkGridDataSource(const TSinkConfigList& AList, QObject* AParent = nullptr);

    QVariant GetValue(int32_t ARecordIndex, int32_t AColumn) const override;
    // The findings of the configuration checks on a sink.
    QVariant GetRecordHint(int32_t ARecordIndex, int ARole) const override;

protected:
    void RecordsChanged() override;

private:
    // Computed when first asked for after a change of the list.
    mutable std::optional<TRecordFindings> FFindings;
};
