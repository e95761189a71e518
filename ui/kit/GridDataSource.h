#pragma once

// The rows of a grid read from program data: a read-only table model whose columns come from one
// table of captions and widths, and whose cells a derived class answers record by record. A
// change of the data is announced to the views as what it is (rows inserted, removed, changed),
// so they keep their own selection and scroll position; a change of everything is bracketed in a
// full update (TGridFullUpdate).

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>

// One column of a grid: its header caption and its width in pixels.
struct TGridColumn {
    QString Caption;
    int Width = 0;
};

class TGridDataSource : public QAbstractTableModel {
    Q_OBJECT

public:
    const QList<TGridColumn>& Columns() const noexcept { return FColumns; }

    virtual int32_t GetRecordCount() const = 0;
    // The value of the cell of record ARecordIndex in column AColumn (both counted from 0); a
    // null QVariant for an empty cell. A number is shown in plain decimal, right-aligned.
    virtual QVariant GetValue(int32_t ARecordIndex, int32_t AColumn) const = 0;
    // The icon (Qt::DecorationRole) or tooltip (Qt::ToolTipRole) of a record's first cell; none
    // unless a data source gives one.
    virtual QVariant GetRecordHint(int32_t ARecordIndex, int ARole) const;

    // Tells the views that the values of every record may have changed (not their number).
    void DataChanged();
    // Changes of the data that are neither one insert, one removal nor one record changed are
    // made between BeginFullUpdate and EndFullUpdate; the views read everything again at the
    // outermost end.
    void BeginFullUpdate();
    void EndFullUpdate();

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation,
                        int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

protected:
    TGridDataSource(QList<TGridColumn> AColumns, QObject* AParent);

    // Tells the views that record ARecordIndex changed.
    void RecordChanged(int32_t ARecordIndex);
    // Called first on every change of the records: a data source that keeps values derived
    // from them (the hints) drops them here.
    virtual void RecordsChanged() {}
    // The hints of every first cell may have changed (one record's change can change another's).
    void HintsChanged();

private:
    const QList<TGridColumn> FColumns;
    int FFullUpdateDepth = 0;
};

// BeginFullUpdate now, EndFullUpdate when it goes out of scope, also when the change fails.
class TGridFullUpdate {
public:
    explicit TGridFullUpdate(TGridDataSource& ASource) : FSource(ASource) {
        FSource.BeginFullUpdate();
    }
    ~TGridFullUpdate() { FSource.EndFullUpdate(); }
    TGridFullUpdate(const TGridFullUpdate&) = delete;
    TGridFullUpdate& operator=(const TGridFullUpdate&) = delete;

private:
    TGridDataSource& FSource;
};
