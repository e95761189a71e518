#include "ui/kit/GridTableView.h"

#include "ui/kit/GridDataSource.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <algorithm>

TGridTableView::TGridTableView(QWidget* AParent) : QTableView(AParent) {
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setSortingEnabled(false);
    setWordWrap(false);
    // Tab leaves the grid like any other control; the arrow keys move between rows.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Every row as high as the font needs, without measuring each row: large lists stay fast.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FitRowHeightToFont();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TGridTableView::setModel(QAbstractItemModel* AModel) {
    if (model() != nullptr)
        disconnect(model(), nullptr, this, nullptr);
    // The view made the old selection model for the old model, and setModel leaves it behind.
    const QItemSelectionModel* oldSelection = selectionModel();
    QTableView::setModel(AModel);
    if (oldSelection != nullptr && oldSelection != selectionModel())
        delete oldSelection;
    if (AModel == nullptr)
        return;
    connect(AModel, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { FFocusedBeforeReset = FocusedRecordIndex(); });
    connect(AModel, &QAbstractItemModel::modelReset, this, [this] {
        if (FFocusedBeforeReset >= 0 && model()->rowCount() > 0)
            SetFocusedRecordIndex(std::min(FFocusedBeforeReset, model()->rowCount() - 1));
        FFocusedBeforeReset = -1;
    });
    if (const auto* source = qobject_cast<const TGridDataSource*>(AModel))
        for (int column = 0; column < source->Columns().size(); ++column)
            setColumnWidth(column, source->Columns().at(column).Width);
}

int32_t TGridTableView::FocusedRecordIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TGridTableView::SetFocusedRecordIndex(int32_t AIndex) {
    QItemSelectionModel* selection = selectionModel();
    if (selection == nullptr)
        return;
    if (AIndex < 0 || AIndex >= model()->rowCount() || model()->columnCount() == 0) {
        selection->clear();
        return;
    }
    const QModelIndex first = model()->index(AIndex, 0);
    selection->setCurrentIndex(first,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(first);
}

void TGridTableView::updateGeometries() {
    // Laying out the header measures its captions, which loads the header's font: a grid on a
    // page that is not shown (a tab other than the first at start-up) need not pay for that
    // before the window first appears.
    if (!isVisible()) {
        FGeometriesPending = true;
        return;
    }
    FGeometriesPending = false;
    QTableView::updateGeometries();
}

void TGridTableView::showEvent(QShowEvent* AEvent) {
    if (FGeometriesPending)
        updateGeometries();
    QTableView::showEvent(AEvent);
}

void TGridTableView::changeEvent(QEvent* AEvent) {
    QTableView::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange)
        FitRowHeightToFont();
}

void TGridTableView::keyPressEvent(QKeyEvent* AEvent) {
    // The keypad's Enter, Delete and Insert carry the keypad modifier; they are the same keys.
    if ((AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (AEvent->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit EditRequested();
            return;
        case Qt::Key_Delete:
            emit DeleteRequested();
            return;
        case Qt::Key_Insert:
            emit NewRequested();
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(AEvent);
}

void TGridTableView::mouseDoubleClickEvent(QMouseEvent* AEvent) {
    QTableView::mouseDoubleClickEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton && indexAt(AEvent->position().toPoint()).isValid())
        emit EditRequested();
}

void TGridTableView::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) {
    QTableView::currentChanged(ACurrent, APrevious);
    // The focused record is always the highlighted one, also when the view focuses its first row
    // by itself on receiving the keyboard focus.
    if (ACurrent.isValid() && !selectionModel()->isRowSelected(ACurrent.row(), ACurrent.parent()))
        selectionModel()->select(ACurrent,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QItemSelectionModel::SelectionFlags TGridTableView::selectionCommand(const QModelIndex& AIndex,
                                                                     const QEvent* AEvent) const {
    const QItemSelectionModel::SelectionFlags command =
        QTableView::selectionCommand(AIndex, AEvent);
    // Ctrl+click and Ctrl+Space would deselect the focused row and leave the commands acting on a
    // row that is not highlighted: the focused row stays selected instead.
    if (command.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return command;
}

void TGridTableView::FitRowHeightToFont() {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
}
