#pragma once
// CSheetDrawHints: the cells a part of the grid must repaint: ranges with their bounding box, and
// single cells (merged ranges already painted in this pass).
#include <vector>

class CSheetDrawHints {
public:
    void AddRange(int startCol, int startRow, int endCol, int endRow);
    void AddCellRange(int col, int row) { AddRange(col, row, col, row); }
    // Widens the first range to cover another (the box stays as it is).
    void ExtendFirstRange(int startCol, int startRow, int endCol, int endRow);
    int RangeContains(int col, int row) const;
    void AddCell(int col, int row) { m_cells.push_back({col, row}); }
    int CellListed(int col, int row) const;
    void RemoveAll();
    bool IsEmpty() const { return m_ranges.empty(); }

    struct Range {
        int startCol, startRow, endCol, endRow;
    };
    const std::vector<Range>& Ranges() const { return m_ranges; }
    // The bounding box (valid while a range exists).
    Range Box() const { return m_box; }

private:
    struct Cell {
        int col, row;
    };
    std::vector<Range> m_ranges;
    std::vector<Cell> m_cells;
    Range m_box{};
};
