/*
 * Collects the cell ranges to repaint and answers whether a cell lies in one. AddRange keeps a box
 * around the ranges, which RangeContains tests first to reject distant cells cheaply; the single
 * cells form a separate list.
 */
#include "grid/SheetDrawHints.h"

#include <algorithm>

void CSheetDrawHints::AddRange(int startCol, int startRow, int endCol, int endRow)
{
    const Range range{startCol, startRow, endCol, endRow};
    // RemoveAll leaves the old box in place, so the first range must replace it instead of
    // widening it.
    if (m_ranges.empty())
        m_box = range;
    else
        m_box = Range{std::min(m_box.startCol, startCol), std::min(m_box.startRow, startRow),
                      std::max(m_box.endCol, endCol), std::max(m_box.endRow, endRow)};
    m_ranges.push_back(range);
}

void CSheetDrawHints::ExtendFirstRange(int startCol, int startRow, int endCol, int endRow)
{
    if (m_ranges.empty()) {
        AddRange(startCol, startRow, endCol, endRow);
        return;
    }
    Range& first = m_ranges.front();
    first = Range{std::min(first.startCol, startCol), std::min(first.startRow, startRow),
                  std::max(first.endCol, endCol), std::max(first.endRow, endRow)};
}

int CSheetDrawHints::RangeContains(int col, int row) const
{
    const auto inside = [col, row](const Range& r) {
        return col >= r.startCol && col <= r.endCol && row >= r.startRow && row <= r.endRow;
    };
    if (m_ranges.empty() || !inside(m_box))
        return 0;
    // Ranges (2,3)-(4,5) and (7,1)-(8,2) give the box (2,1)-(8,5); cell (5,3) passes the box test
    // but lies in neither range, so the answer is 0.
    return std::any_of(m_ranges.begin(), m_ranges.end(), inside) ? 1 : 0;
}

int CSheetDrawHints::CellListed(int col, int row) const
{
    return std::any_of(m_cells.begin(), m_cells.end(), [col, row](const Cell& c) { return c.col == col && c.row == row; })
               ? 1 : 0;
}

void CSheetDrawHints::RemoveAll()
{
    m_ranges.clear();
    m_cells.clear();
}
