/*
 * Shows the rows of a model as a single column in which the position of a row is its number times
 * one shared height. The scroll bar's value is the pixel offset of the viewport's top, and
 * painting, hit testing, scrolling and selection all convert between rows and pixels with that
 * offset and RowHeight(). The height is measured once and kept until reset(). Whatever changes the
 * number of rows or the viewport's height has to be followed by updateGeometries(), which sets the
 * scroll range from both.
 */
#include "platform/ui/UniformListView.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace tav::ui {

UniformListView::UniformListView(QWidget* parent) : QAbstractItemView(parent)
{
    // The row arithmetic takes the bar's value as pixels, so scrolling by items would break it.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int UniformListView::Rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int UniformListView::RowHeight() const
{
    // Measured only once there is a row to ask. An empty list answers 1 without storing it, so the
    // first row to arrive is still measured. The result is at least 1 because callers divide by
    // it.
    if (m_nRowHeight <= 0 && Rows() > 0)
        m_nRowHeight = std::max(sizeHintForRow(0), 1);
    return std::max(m_nRowHeight, 1);
}

int UniformListView::verticalOffset() const { return verticalScrollBar()->value(); }

QRect UniformListView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != 0)
        return {};
    // In viewport coordinates: with rows of 20 and an offset of 150, row 10 starts at 200 - 150 =
    // 50. Rows scrolled out get a rectangle outside the viewport, not an empty one.
    return {0, index.row() * RowHeight() - verticalOffset(), viewport()->width(), RowHeight()};
}

void UniformListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int top = index.row() * RowHeight();
    const int shown = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    switch (hint) {
    case PositionAtTop: bar->setValue(top); break;
    // This may fall below 0 for the first rows; the bar clamps what it is given to its range.
    case PositionAtBottom: bar->setValue(top + RowHeight() - shown); break;
    case PositionAtCenter: bar->setValue(top - (shown - RowHeight()) / 2); break;
    // Scrolls by the least that shows the whole row. With rows of 20, a viewport of 100 and the
    // bar at 0, row 5 ends at 120, so the bar moves to 20; row 4 ends at 100 and nothing moves.
    case EnsureVisible:
        if (top < bar->value())
            bar->setValue(top);
        else if (top + RowHeight() > bar->value() + shown)
            bar->setValue(top + RowHeight() - shown);
        break;
    }
}

QModelIndex UniformListView::indexAt(const QPoint& point) const
{
    if (point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    // Added in 64 bits, since the offset can come close to INT_MAX in a very long list.
    const long long row = (static_cast<long long>(point.y()) + verticalOffset()) / RowHeight();
    return row < Rows() ? model()->index(static_cast<int>(row), 0, rootIndex()) : QModelIndex();
}

void UniformListView::reset()
{
    // Cleared before the base class resets, so that a height asked for from here on is measured
    // from the new contents.
    m_nRowHeight = 0;
    QAbstractItemView::reset();
    updateGeometries();
}

QModelIndex UniformListView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = Rows();
    if (rows == 0)
        return {};
    const int page = std::max(viewport()->height() / RowHeight(), 1);
    // With no current row, -1 makes MoveDown land on row 0.
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    int row = current;
    switch (action) {
    case MoveUp: case MovePrevious: row = current - 1; break;
    case MoveDown: case MoveNext: row = current + 1; break;
    case MovePageUp: row = current - page; break;
    case MovePageDown: row = current + page; break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = rows - 1; break;
    default: break;
    }
    // Steps past either end stop at it: with a page of 5 rows, page up from row 3 gives -2, hence
    // row 0.
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

void UniformListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags)
{
    const QRect area = rect.normalized();
    // Only the vertical extent counts, as a row spans the full width; it is cut to the viewport
    // because indexAt() finds nothing above it.
    const QModelIndex first = indexAt({0, std::max(area.top(), 0)});
    const QModelIndex last = indexAt({0, std::min(area.bottom(), viewport()->height() - 1)});
    if (first.isValid() && last.isValid())
        selectionModel()->select(QItemSelection(first, last), flags);
}

QRegion UniformListView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection)
        if (range.isValid() && range.parent() == rootIndex())
            region += visualRect(range.topLeft()).united(visualRect(range.bottomRight()));
    return region;
}

void UniformListView::updateGeometries()
{
    const long long whole = static_cast<long long>(Rows()) * RowHeight();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(RowHeight());
    bar->setPageStep(viewport()->height());
    // At the maximum the last row touches the bottom edge: 1000 rows of 20 in a viewport of 100
    // give 20000 - 100 = 19900. A list that fits gets 0.
    bar->setRange(0, static_cast<int>(std::clamp<long long>(whole - viewport()->height(), 0, INT_MAX)));
    QAbstractItemView::updateGeometries();
}

std::pair<int, int> UniformListView::ShownRows() const
{
    const int first = verticalOffset() / RowHeight();
    // The last visible pixel decides: with an offset of 50, a height of 100 and rows of 20, rows 2
    // to 7 show. An empty list gives -1, so the paint loop does not run and the model is not
    // touched.
    const int last = std::min((verticalOffset() + viewport()->height() - 1) / RowHeight(), Rows() - 1);
    return {first, last};
}

void UniformListView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex hover = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    const auto [first, last] = ShownRows();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QStyleOptionViewItem item = option;
        item.rect = visualRect(index);
        if (selectionModel() && selectionModel()->isSelected(index))
            item.state |= QStyle::State_Selected;
        if (index == currentIndex() && hasFocus())
            item.state |= QStyle::State_HasFocus;
        // The hover row comes from the cursor's position alone, so underMouse() has to confirm
        // that the pointer is over this view.
        if (index == hover && underMouse())
            item.state |= QStyle::State_MouseOver;
        itemDelegateForIndex(index)->paint(&painter, item, index);
    }
}

void UniformListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    viewport()->update();
}

void UniformListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // The rows are still in the model here and Rows() counts them; update() only queues the
    // repaint.
    viewport()->update();
}

void UniformListView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

}  // namespace tav::ui
