#pragma once

// A read-only table view of a grid: rows come from a TGridDataSource. The whole row is selected,
// one row at a time, and the focused row is always the highlighted one; cells cannot be edited.
// The keys and the double-click that act on rows in every desktop list are announced as
// requests, which the window routes to the same commands as its popup menu. Usable as a promoted
// QTableView in .ui files.

#include <QTableView>
#include <cstdint>

class TGridTableView : public QTableView {
    Q_OBJECT

public:
    explicit TGridTableView(QWidget* AParent = nullptr);

    // Also sets the column widths from a TGridDataSource's column table.
    void setModel(QAbstractItemModel* AModel) override;

    // The index of the focused record, or -1 when no record is focused.
    int32_t FocusedRecordIndex() const;
    // Focuses, selects and scrolls into view record AIndex; a negative or too large index leaves
    // no record focused.
    void SetFocusedRecordIndex(int32_t AIndex);

signals:
    // Enter or a double-click on a row.
    void EditRequested();
    // The Delete key.
    void DeleteRequested();
    // The Insert key.
    void NewRequested();

protected:
    void updateGeometries() override;
    void showEvent(QShowEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& AIndex,
                                                         const QEvent* AEvent) const override;

private:
    void FitRowHeightToFont();

    // The focused record across a full update of the model: it stays focused, or the last one
    // when it is gone.
    int32_t FFocusedBeforeReset = -1;
    // A layout asked for while the view was hidden, done when it is shown.
    bool FGeometriesPending = false;
};
