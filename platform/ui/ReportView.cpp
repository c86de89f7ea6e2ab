/*
 * Draws and navigates a table of equal-height rows under a header with movable columns. The
 * vertical scroll bar counts rows, so its value is the top row's number, while the horizontal one
 * counts pixels and sets the header's offset. Hit testing, cell rectangles, selection and painting
 * work from those two values, the header's sections and one cached row height. That height is
 * measured on demand and zeroed by whatever may change it; a layout pass then sets the scroll
 * ranges again.
 */
#include "platform/ui/ReportView.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/ui/ListViewModel.h"

namespace tav::ui {

ReportView::ReportView(QWidget* parent) : QAbstractItemView(parent), m_header(new QHeaderView(Qt::Horizontal, this))
{
    setEditTriggers(NoEditTriggers);
    // FirstRow() reads the bar's value as a row number, which holds only while vertical scrolling
    // is per item.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    m_header->setSectionsMovable(true);
    m_header->setFirstSectionMovable(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A new width changes the header's total length, hence the horizontal range, and shifts the
    // cells to its right.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    // Moving a column leaves the total length alone, so a repaint is enough.
    connect(m_header, &QHeaderView::sectionMoved, viewport(), qOverload<>(&QWidget::update));
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this] { scheduleDelayedItemsLayout(); });
    connect(m_header, &QHeaderView::geometriesChanged, this, [this] { updateGeometries(); });
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int column) { FitColumn(column); });
}

void ReportView::FitColumn(int column)
{
    int width = m_header->sectionSizeHint(column);
    // Measures the visible rows plus one for a row cut off at the bottom: with first row 10 and 5
    // per page, rows 10 to 15. The cost does not grow with the list.
    for (int row = FirstRow(), last = std::min(Rows(), FirstRow() + RowsPerPage() + 1); row < last; ++row)
        width = std::max(width, sizeHintForIndex(model()->index(row, column, rootIndex())).width());
    setColumnWidth(column, width);
}

int ReportView::columnWidth(int column) const { return m_header->sectionSize(column); }

// The header answers with sectionResized, whose handler in the constructor updates the scroll
// range and repaints.
void ReportView::setColumnWidth(int column, int width) { m_header->resizeSection(column, width); }

void ReportView::setModel(QAbstractItemModel* model)
{
    QAbstractItemView::setModel(model);
    m_header->setModel(model);
    m_rowHeight = 0;
    // The measured row may be among those removed, and the scroll range has to shrink. The base
    // class offers no virtual for a finished removal, so the signal is used.
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_rowHeight = 0;
        scheduleDelayedItemsLayout();
    });
}

int ReportView::Rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int ReportView::RowHeight() const
{
    // With no rows there is nothing to measure and the height can stay 0; code that divides by it
    // must rule that out first.
    if (m_rowHeight > 0 || Rows() == 0)
        return m_rowHeight;
    // Every row is as high as the first: the tallest of its cells.
    for (int column = 0; column < model()->columnCount(rootIndex()); ++column)
        m_rowHeight = std::max(m_rowHeight, sizeHintForIndex(model()->index(0, column, rootIndex())).height());
    // At least 1 even if there are no columns or the hints are empty, so a list with rows never
    // gives a zero divisor.
    m_rowHeight = std::max(m_rowHeight, 1);
    return m_rowHeight;
}

int ReportView::FirstRow() const { return verticalScrollBar()->value(); }

// A 205-pixel viewport with 20-pixel rows gives 10; one of 15 pixels still gives 1, so paging
// always advances.
int ReportView::RowsPerPage() const { return RowHeight() > 0 ? std::max(viewport()->height() / RowHeight(), 1) : 1; }

// With top row 100 and 20-pixel rows, y = 45 gives 102. The result is -1 while there is no row
// height.
int ReportView::RowAt(int y) const { return RowHeight() > 0 ? FirstRow() + y / RowHeight() : -1; }

QRect ReportView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model() || m_header->isSectionHidden(index.column()))
        return {};
    // Rows scrolled off the top get a negative y: row 7 under top row 10 at 20 pixels lies at -60.
    return {m_header->sectionViewportPosition(index.column()), (index.row() - FirstRow()) * RowHeight(),
            m_header->sectionSize(index.column()), RowHeight()};
}

void ReportView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    // A pending layout would leave the old scroll range in place, and setValue would clamp the
    // target to it.
    executeDelayedItemsLayout();
    const int row = index.row();
    const int page = RowsPerPage();
    QScrollBar* vertical = verticalScrollBar();
    switch (hint) {
    case PositionAtTop: vertical->setValue(row); break;
    // Row 20 with 10 rows per page gives 11, showing 11 to 20. For row 3 the value is -6, which
    // the bar limits to 0.
    case PositionAtBottom: vertical->setValue(row - page + 1); break;
    case PositionAtCenter: vertical->setValue(row - page / 2); break;
    case EnsureVisible:
        if (row < FirstRow())
            vertical->setValue(row);
        else if (row >= FirstRow() + page)
            vertical->setValue(row - page + 1);
        break;
    }
    // The cell's column into view as far as it fits.
    const int left = m_header->sectionPosition(index.column());
    const int width = m_header->sectionSize(index.column());
    const int shown = viewport()->width();
    QScrollBar* horizontal = horizontalScrollBar();
    // A column wider than the viewport is aligned by its left edge. Otherwise it moves just far
    // enough: left 300, width 120, viewport 350 and value 0 scroll to 70.
    if (left < horizontal->value() || width > shown)
        horizontal->setValue(left);
    else if (left + width > horizontal->value() + shown)
        horizontal->setValue(left + width - shown);
}

QModelIndex ReportView::indexAt(const QPoint& point) const
{
    const int row = RowAt(point.y());
    const int column = m_header->logicalIndexAt(point.x());
    // Division truncates toward zero, so a y just above the viewport would pass for the top row;
    // hence the separate test. The column is -1 beyond the last section.
    if (point.y() < 0 || row < 0 || row >= Rows() || column < 0)
        return {};
    return model()->index(row, column, rootIndex());
}

QModelIndex ReportView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = Rows();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    // Without a current cell, any key starts at row 0 in the column shown first, which need not be
    // logical column 0.
    if (!current.isValid())
        return model()->index(0, m_header->logicalIndex(0), rootIndex());
    // A page from the current row: the row a viewport's height away, or the first or last row.
    const auto pageFrom = [&](int height) {
        // With top row 100, current row 103, 20-pixel rows and a height of 210, page down gives
        // 100 + 270 / 20 = 113 and page up 100 - 150 / 20 = 93. Rows exist here, so the divisor is
        // at least 1.
        const int row = FirstRow() + ((current.row() - FirstRow()) * RowHeight() + height) / RowHeight();
        return row < 0 ? 0 : row >= rows ? rows - 1 : row;
    };
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious: row = std::max(row - 1, 0); break;
    case MoveDown:
    case MoveNext: row = std::min(row + 1, rows - 1); break;
    case MovePageUp: row = pageFrom(-viewport()->height()); break;
    case MovePageDown: row = pageFrom(viewport()->height()); break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = rows - 1; break;
    case MoveLeft:
    case MoveRight: {
        // Whole rows are selected: the sideways keys scroll the columns.
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() + (cursorAction == MoveLeft ? -bar->singleStep() : bar->singleStep()));
        return current;
    }
    }
    return model()->index(row, current.column(), rootIndex());
}

int ReportView::horizontalOffset() const { return m_header->offset(); }

int ReportView::verticalOffset() const { return FirstRow() * RowHeight(); }

void ReportView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const int rows = Rows();
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    // Dragging up or left gives a rectangle of negative size; normalizing puts top above bottom.
    const QRect area = rect.normalized();
    const int top = std::max(RowAt(std::max(area.top(), 0)), 0);
    const int bottom = std::min(RowAt(std::max(area.bottom(), 0)), rows - 1);
    // An empty selection is still passed on, so that a command with the clear flag removes the old
    // one.
    if (rows == 0 || columns == 0 || top > bottom || area.bottom() < 0) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    // Runs from column 0 to the last, whatever the rectangle's horizontal extent, so rows are
    // selected whole.
    selectionModel()->select(QItemSelection(model()->index(top, 0, rootIndex()), model()->index(bottom, columns - 1, rootIndex())),
                             command);
}

QRegion ReportView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        const int top = (std::max(range.top(), FirstRow()) - FirstRow()) * RowHeight();
        // Cutting the range to the rows shown keeps the products small: rows 5 to 200 with top row
        // 100, page 10 and height 20 give 0 to 240.
        const int bottom = (std::min(range.bottom(), FirstRow() + RowsPerPage() + 1) - FirstRow() + 1) * RowHeight();
        // False for a range wholly above the viewport, whose bottom is not positive, and for one
        // below it, whose top passes the cut-off bottom.
        if (bottom > top)
            region += QRect(shown.left(), top, shown.width(), bottom - top) & shown;
    }
    return region;
}

void ReportView::updateGeometries()
{
    const int headerHeight = m_header->isHidden() ? 0 : m_header->sizeHint().height();
    // The margin moves the viewport down, so it must be set before the viewport's geometry is
    // read; the header then fills the strip above.
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect shown = viewport()->geometry();
    m_header->setGeometry(shown.left(), shown.top() - headerHeight, shown.width(), headerHeight);
    // The slot is protected in the header's class, so it is called by name.
    QMetaObject::invokeMethod(m_header, "updateGeometries");

    const int page = RowsPerPage();
    // The largest value leaves the last page full: 100 rows at 10 per page stop at 90.
    verticalScrollBar()->setRange(0, std::max(Rows() - page, 0));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
    const int width = viewport()->width();
    horizontalScrollBar()->setRange(0, std::max(m_header->length() - width, 0));
    horizontalScrollBar()->setPageStep(width);
    // Roughly a column's width: 600 pixels and 5 columns give 100. The added 1 also covers a
    // header without columns.
    horizontalScrollBar()->setSingleStep(std::max(width / (m_header->count() + 1), 2));
    QAbstractItemView::updateGeometries();
}

void ReportView::doItemsLayout()
{
    // Cleared before the base call, which leads to updateGeometries() and so measures the row
    // again.
    m_rowHeight = 0;
    QAbstractItemView::doItemsLayout();
}

void ReportView::scrollContentsBy(int dx, int)
{
    // Taking the bar's value instead of adding dx keeps header and cells from drifting apart.
    if (dx != 0)
        m_header->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void ReportView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    // Only an insertion at the top changes which row is measured.
    if (start == 0)
        m_rowHeight = 0;
    scheduleDelayedItemsLayout();
}

void ReportView::changeEvent(QEvent* event)
{
    // Size hints depend on font and style, so the old height must be gone before the base class
    // reacts.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_rowHeight = 0;
    QAbstractItemView::changeEvent(event);
}

void ReportView::paintEvent(QPaintEvent* event)
{
    const int height = RowHeight();
    if (height == 0)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    base.showDecorationSelected = true;  // whole rows are selected
    const QRect area = event->rect();
    // Only rows touching the exposed area are painted: y 35 to 90 with top row 100 and height 20
    // means 101 to 104.
    const int first = RowAt(std::max(area.top(), 0));
    const int last = std::min(RowAt(area.bottom()), Rows() - 1);
    // Such a model hears of the whole range once, before its cells are read one by one.
    if (auto* rows = dynamic_cast<ListViewModel*>(model()))
        rows->PrepareRows(first, last);
    for (int row = first; row <= last; ++row)
        PaintRow(painter, base, row, (row - FirstRow()) * height, area);
}

void ReportView::PaintRow(QPainter& painter, const QStyleOptionViewItem& base, int row, int y, const QRect& area) const
{
    const QModelIndex current = currentIndex();
    const bool focusRow = (hasFocus() || viewport()->hasFocus()) && current.isValid() && current.row() == row;
    const int count = m_header->count();
    const int firstShown = std::max(m_header->visualIndexAt(area.left()), 0);
    // An index of -1 means the area reaches past the last section, so painting runs to the last
    // column.
    const int lastShown = m_header->visualIndexAt(area.right()) < 0 ? count - 1 : m_header->visualIndexAt(area.right());
    std::vector<std::pair<QModelIndex, QStyleOptionViewItem>> cells;
    // Walks the columns in screen order; the model is asked by logical number, which differs once
    // a column has been moved.
    for (int visual = firstShown; visual <= lastShown; ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(column))
            continue;
        const QModelIndex index = model()->index(row, column, rootIndex());
        QStyleOptionViewItem cell = base;
        cell.rect = QRect(m_header->sectionViewportPosition(column), y, m_header->sectionSize(column), RowHeight());
        if (selectionModel()->isSelected(index))
            cell.state |= QStyle::State_Selected;
        cell.viewItemPosition = count == 1         ? QStyleOptionViewItem::OnlyOne
                                : visual == 0         ? QStyleOptionViewItem::Beginning
                                : visual == count - 1 ? QStyleOptionViewItem::End
                                                      : QStyleOptionViewItem::Middle;
        cells.emplace_back(index, cell);
    }
    // The row's background first: a cell drawn by the window object may reach over the others.
    for (const auto& [index, cell] : cells)
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
    for (const auto& [index, cell] : cells)
        itemDelegateForIndex(index)->paint(&painter, cell, index);
    if (focusRow) {
        // The focus frame spans the whole row.
        QStyleOptionFocusRect focus;
        // Copies only the common part of the option, leaving the focus option's own type and
        // version as they are.
        focus.QStyleOption::operator=(base);
        focus.state |= QStyle::State_KeyboardFocusChange;
        const QPalette::ColorGroup group = (base.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor = base.palette.color(
            group, selectionModel()->isRowSelected(row, rootIndex()) ? QPalette::Highlight : QPalette::Window);
        // Starts left of the viewport when scrolled: offset 70 and length 900 give x = -70 and
        // width 900.
        focus.rect = QRect(-m_header->offset(), y, m_header->length(), RowHeight());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

}  // namespace tav::ui
