#pragma once
// CSheetMemDataSource: the in-memory store of a sheet. A sparse store of cells in two levels of
// doubly linked lists (rows, and the cell slots of a row) reached through a cursor, so that reading
// a sheet row by row, left to right, walks each list once; only cells that were written take memory.
#include "grid/SheetDataSource.h"

class CSheetMemDataSource : public CSheetDataSource {
public:
    CSheetMemDataSource() = default;
    ~CSheetMemDataSource() override;
    CSheetMemDataSource(const CSheetMemDataSource&) = delete;
    CSheetMemDataSource& operator=(const CSheetMemDataSource&) = delete;

    int GetRowCount() override;
    int AppendRow() override { return 0; }
    int InsertRow(int row) override;
    int AppendCol() override { return 0; }
    int InsertCol(int col) override;
    int DeleteRow(int row) override;
    int DeleteCol(int col) override;
    int DeleteCell(int col, int row) override;
    int DeleteAll() override;
    int GetCell(int col, int row, CSheetCell* pCell) override;
    int SetCell(int col, int row, CSheetCell* pCell) override;
    int FindFirst(CString& text, int* pCol, int* pRow, int flags) override;
    int FindNext(CString& text, int* pCol, int* pRow, int flags) override;
    int SortByColumns(const int* cols, int count, int flags) override;
    int SortByColumn(int col, int flags) override { return SortBySingleColumn(col, flags); }
    int GetPrevNonEmptyCol(int* pCol, int row) override;

    // Row nodes walked by the cursor since the store was made (benchmarks: a page scroll reads
    // only the rows it shows).
    long long RowSteps() const { return m_nRowSteps; }

private:
    struct Slot {
        CSheetCell* cell = nullptr;
        Slot* next = nullptr;
        Slot* prev = nullptr;
    };
    struct RowNode {
        Slot* anchor = nullptr;  // the slot of column 0
        RowNode* next = nullptr;
        RowNode* prev = nullptr;
    };

    // Cursor moves: 1 when the list ends first (the cursor stays on the last node reached).
    int MoveToRow(int row, bool create = false);
    int MoveToCol(int col, bool create = false);
    void MoveToFirstRow();
    static void DeleteSlots(RowNode* node);
    bool RowHasCellText(int col);
    int GridRowCount();
    int GridColCount();
    void StepFind(int* pCol, int* pRow, int flags);

    int m_nRow = 0;
    RowNode* m_pRow = nullptr;
    int m_nCol = 0;
    Slot* m_pSlot = nullptr;
    // The node of row 0 once the cursor has passed it since the rows last changed (null otherwise):
    // headings and locked rows are read near row 0 while the view is far from it, so a walk
    // there starts from this node when it is nearer than the cursor.
    RowNode* m_pZero = nullptr;
    // Where the cursor stood before it last jumped there, so that it can come back at once.
    RowNode* m_pOther = nullptr;
    int m_nOther = 0;
    int m_nFindCol = 0, m_nFindRow = 0;
    long long m_nRowSteps = 0;
};
