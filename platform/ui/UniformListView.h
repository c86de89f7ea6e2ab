#pragma once
// The dropped list of a combo box with owner data: one column of rows of one height, placed by
// arithmetic, so that opening the list costs the rows it shows whatever the number of entries (the
// toolkit's list view lays out every row first). The height is that of the first row.
#include <QAbstractItemView>

namespace tav::ui {

class UniformListView : public QAbstractItemView {
public:
    explicit UniformListView(QWidget* parent = nullptr);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int Rows() const;
    int RowHeight() const;
    // The rows [first, last] that the viewport shows, in part or whole; last < first when none.
    std::pair<int, int> ShownRows() const;
    mutable int m_nRowHeight = 0;  // 0: not measured yet
};

}  // namespace tav::ui
