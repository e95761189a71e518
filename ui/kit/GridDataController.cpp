/*
 * Presents a swappable TGridDataSource to one item view as a read-only table model: the
 * constructor installs the controller as the view's model, rows and values come from the data
 * source, and columns come from the controller's own column list. Setting the columns or the data
 * source, or a call to DataSourceChanged, is bracketed by a full update. Nested begins count a
 * depth, and only the outermost pair resets the model; it remembers the focused row before the
 * reset and focuses it again afterwards, clamped to the last row. The data source holds a back
 * pointer to the controller, which the controller clears whenever it lets go of that source or is
 * destroyed.
 */
#include "ui/kit/GridDataController.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <algorithm>

namespace {

// True only for the integer types listed, so a double, a string of digits or a null QVariant is
// neither right-aligned nor turned into plain decimal text.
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

TGridDataController::TGridDataController(QAbstractItemView& AView)
    : QAbstractTableModel(&AView), FView(AView) {
    // From construction on, the view shows this controller, and the view is its QObject parent, so
    // the controller goes when the view goes.
    FView.setModel(this);
}

TGridDataController::~TGridDataController() {
    // The owned data source is destroyed after this body, so its back pointer is cleared before
    // the controller stops existing.
    if (FCustomDataSource)
        FCustomDataSource->FDataController = nullptr;
}

void TGridDataController::SetColumns(const QList<TGridColumn>& AColumns) {
    const TGridFullUpdate update(*this);
    FColumns = AColumns;
}

void TGridDataController::SetCustomDataSource(std::unique_ptr<TGridDataSource> ADataSource) {
    const TGridFullUpdate update(*this);
    // The old one is released when this function returns, after the grid has let go of it.
    std::unique_ptr<TGridDataSource> previous = DetachCustomDataSource();
    FCustomDataSource = std::move(ADataSource);
    if (FCustomDataSource)
        FCustomDataSource->FDataController = this;
}

// With no data source it returns null without any reset; otherwise the reset makes the view drop
// everything it read from the source that is being handed out.
std::unique_ptr<TGridDataSource> TGridDataController::DetachCustomDataSource() {
    if (!FCustomDataSource)
        return nullptr;
    const TGridFullUpdate update(*this);
    FCustomDataSource->FDataController = nullptr;
    return std::move(FCustomDataSource);
}

void TGridDataController::BeginFullUpdate() {
    // Only the first of nested calls records the focus and begins the reset: two nested guards
    // take the depth from 0 to 1 to 2 with one beginResetModel.
    if (FFullUpdateDepth++ == 0) {
        FFocusedBeforeUpdate = FocusedRecordIndex();
        beginResetModel();
    }
}

void TGridDataController::EndFullUpdate() {
    // An end without a begin at depth 0 does nothing, and only the end that brings the depth back
    // to 0 ends the reset.
    if (FFullUpdateDepth == 0 || --FFullUpdateDepth > 0)
        return;
    endResetModel();
    // Focus is restored by row number and clamped: with row 7 focused before and 5 rows after, row
    // 4 is focused; with no rows left nothing is focused.
    if (FFocusedBeforeUpdate >= 0 && rowCount() > 0)
        SetFocusedRecordIndex(std::min(FFocusedBeforeUpdate, rowCount() - 1));
}

int32_t TGridDataController::FocusedRecordIndex() const {
    const QModelIndex current = FView.currentIndex();
    // Returns -1 when nothing is current or when the view's current index belongs to another
    // model.
    return current.isValid() && current.model() == this ? current.row() : -1;
}

void TGridDataController::SetFocusedRecordIndex(int32_t AIndex) {
    QItemSelectionModel* selection = FView.selectionModel();
    if (selection == nullptr)
        return;
    // A row outside the table, or a table without columns where no cell index exists, clears the
    // selection and the current index instead.
    if (AIndex < 0 || AIndex >= rowCount() || columnCount() == 0) {
        selection->clear();
        return;
    }
    selection->setCurrentIndex(index(AIndex, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TGridDataController::DataSourceChanged() {
    // Inside a full update the outermost end reads everything again anyway.
    if (InFullUpdate())
        return;
    // The guard's begin and immediate end make the view read every row and value again.
    const TGridFullUpdate update(*this);
}

int TGridDataController::rowCount(const QModelIndex& AParent) const {
    if (AParent.isValid() || !FCustomDataSource)
        return 0;
    // A negative record count counts as no rows, and so does having no data source.
    return std::max<int32_t>(FCustomDataSource->GetRecordCount(), 0);
}

int TGridDataController::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TGridDataController::data(const QModelIndex& AIndex, int ARole) const {
    if (!AIndex.isValid() || !FCustomDataSource)
        return {};
    // Hint roles are answered only for the first column; see below.
    const bool hint = ARole == Qt::DecorationRole || ARole == Qt::ToolTipRole;
    // Every other role gets a null QVariant, so the view uses its defaults.
    if (ARole != Qt::DisplayRole && ARole != Qt::TextAlignmentRole && !hint)
        return {};
    // A row the data no longer has (it shrank and has not yet said so) shows empty until the
    // grid reads the data again.
    if (AIndex.row() >= FCustomDataSource->GetRecordCount())
        return {};
    // A hint on any column but 0 is empty, so each record shows one icon and one tooltip.
    if (hint)
        return AIndex.column() == 0 ? FCustomDataSource->GetRecordHint(AIndex.row(), ARole)
                                    : QVariant();
    const QVariant value = FCustomDataSource->GetValue(AIndex.row(), AIndex.column());
    // The alignment follows the value's type: an Int cell is right-aligned, while a string cell
    // gets no alignment and so keeps the view's default.
    if (ARole == Qt::TextAlignmentRole)
        return IsNumber(value) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    // Plain decimal: the item delegate would group the digits by the locale.
    if (IsNumber(value))
        return value.toString();
    return value;
}

QVariant TGridDataController::headerData(int ASection, Qt::Orientation AOrientation,
                                         int ARole) const {
    // Only horizontal display captions come from the column list; vertical headers, other roles
    // and sections out of range fall back to the base class.
    if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole && ASection >= 0 &&
        ASection < FColumns.size())
        return FColumns.at(ASection).Caption;
    return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
}

Qt::ItemFlags TGridDataController::flags(const QModelIndex& AIndex) const {
    // Read-only: selectable, never editable.
    return AIndex.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
