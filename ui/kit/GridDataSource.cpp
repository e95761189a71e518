/*
 * Implements the base of a grid's data: rows and cells are answered from a derived class's
 * GetRecordCount, GetValue and GetRecordHint, and columns from the fixed column list. DataChanged
 * and HintsChanged call RecordsChanged before emitting dataChanged, so that derived caches are
 * dropped before the views read again. While a full update is open, the change notices emit
 * nothing, because the outermost EndFullUpdate calls RecordsChanged and ends the model reset. Each
 * BeginFullUpdate needs its EndFullUpdate, and TGridFullUpdate pairs them by scope.
 */
#include "ui/kit/GridDataSource.h"

#include <algorithm>
#include <utility>

namespace {

// Counts only the integer types listed as numbers, so only those are right-aligned and shown in
// plain decimal.
bool IsNumber(const QVariant& AValue) {
    switch (AValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

TGridDataSource::TGridDataSource(QList<TGridColumn> AColumns, QObject* AParent)
    : QAbstractTableModel(AParent), FColumns(std::move(AColumns)) {}

// By default no record has an icon or a tooltip.
QVariant TGridDataSource::GetRecordHint(int32_t /*ARecordIndex*/, int /*ARole*/) const {
    return {};
}

void TGridDataSource::HintsChanged() {
    // Only column 0 with the decoration and tooltip roles is announced, because data answers hints
    // only there.
    RecordsChanged();
    if (FFullUpdateDepth > 0 || rowCount() == 0)
        return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole, Qt::ToolTipRole});
}

void TGridDataSource::DataChanged() {
    RecordsChanged();
    // Inside a full update the outermost end reads everything again anyway.
    if (FFullUpdateDepth > 0 || rowCount() == 0 || columnCount() == 0)
        return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TGridDataSource::RecordChanged(int32_t ARecordIndex) {
    if (FFullUpdateDepth > 0 || columnCount() == 0)
        return;
    // The whole row is announced, then every first cell's hints, because one record's change can
    // change another's hint; HintsChanged also drops the derived caches.
    emit dataChanged(index(ARecordIndex, 0), index(ARecordIndex, columnCount() - 1));
    HintsChanged();
}

void TGridDataSource::BeginFullUpdate() {
    // Only the first of nested begins starts the reset; later ones only raise the depth.
    if (FFullUpdateDepth++ == 0)
        beginResetModel();
}

void TGridDataSource::EndFullUpdate() {
    if (FFullUpdateDepth == 0 || --FFullUpdateDepth > 0)
        return;
    // Caches are dropped before endResetModel so that the views' reading afterwards sees values
    // derived from the new records.
    RecordsChanged();
    endResetModel();
}

int TGridDataSource::rowCount(const QModelIndex& AParent) const {
    // A negative record count counts as no rows.
    return AParent.isValid() ? 0 : std::max<int32_t>(GetRecordCount(), 0);
}

int TGridDataSource::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TGridDataSource::data(const QModelIndex& AIndex, int ARole) const {
    if (!AIndex.isValid())
        return {};
    const bool hint = ARole == Qt::DecorationRole || ARole == Qt::ToolTipRole;
    if (ARole != Qt::DisplayRole && ARole != Qt::TextAlignmentRole && !hint)
        return {};
    // A row the data no longer has (changed inside a full update not yet ended) shows empty.
    if (AIndex.row() >= GetRecordCount())
        return {};
    // A hint on any column but 0 is empty.
    if (hint)
        return AIndex.column() == 0 ? GetRecordHint(AIndex.row(), ARole) : QVariant();
    const QVariant value = GetValue(AIndex.row(), AIndex.column());
    // A qlonglong 1234567 gets right alignment and the display text "1234567"; a QString gets
    // neither.
    if (ARole == Qt::TextAlignmentRole)
        return IsNumber(value) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    // Plain decimal: the item delegate would group the digits by the locale.
    if (IsNumber(value))
        return value.toString();
    return value;
}

QVariant TGridDataSource::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole && ASection >= 0 &&
        ASection < FColumns.size())
        return FColumns.at(ASection).Caption;
    return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
}

Qt::ItemFlags TGridDataSource::flags(const QModelIndex& AIndex) const {
    // Read-only: selectable, never editable.
    return AIndex.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
