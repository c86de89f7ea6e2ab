#pragma once
// The window of a report-style list control: a header over rows of one height, each placed by its
// number (row = (y + offset) / height). The view keeps nothing per row, so a list of a million
// owner-data rows costs what the rows it paints cost.
#include <QAbstractItemView>

class QHeaderView;

namespace tav::ui {

class ReportView : public QAbstractItemView {
public:
    explicit ReportView(QWidget* parent);

    QHeaderView* header() const { return m_header; }
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int Rows() const;
    int RowHeight() const;
    int FirstRow() const;
    // Rows wholly inside the viewport (at least one).
    int RowsPerPage() const;
    // The row at a viewport y, not limited to the rows there are.
    int RowAt(int y) const;
    // A double click on the column's divider: as wide as its heading and the texts of the rows shown.
    void FitColumn(int column);
    void PaintRow(QPainter& painter, const QStyleOptionViewItem& base, int row, int y, const QRect& area) const;

    QHeaderView* m_header;
    mutable int m_rowHeight = 0;  // 0: measure row 0 again
};

}  // namespace tav::ui
