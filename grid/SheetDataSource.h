/*
 * Defines the interface between a sheet grid and its cell storage; no virtual is pure, so no
 * override is mandatory. Data calls report success through an int and hand back results by pointer
 * or reference, while the event calls let a source follow or influence cell moves and edits. The
 * base class itself stores just the link to the grid and an index.
 */
#pragma once
// CSheetDataSource: where a sheet reads and writes its cells. Every operation has a default that
// answers "not supported" (-1) or lets the grid go on, so a source overrides only what it supports.
// The grid asks the source before it raises its own notification of the same event.
#include <vector>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CSheetCell;
class CSheetGrid;
class CWnd;

// Find flags and sort flags.
constexpr int SDS_FIND_PART = 1;
// The find flags are separate bits and combine: a partial search backwards is 1 | 4 = 5. The sort
// flags reuse the values 1 and 2, so the two sets must not be mixed.
constexpr int SDS_FIND_NOCASE = 2;
constexpr int SDS_FIND_BACK = 4;
constexpr int SDS_FIND_ALONGROWS = 8;
constexpr int SDS_SORT_ASC = 1;
constexpr int SDS_SORT_DESC = 2;

class CSheetDataSource {
public:
    // Virtual, so that deleting a source through a base pointer runs the derived destructor.
    virtual ~CSheetDataSource() = default;
    virtual int Open(const char* connect, const char* sql) { return -1; }
    // Answers 0 instead of -1, because -1 would test as true.
    virtual int IsOpen() { return 0; }
    virtual int SetUserPassword(const char* user, const char* password) { return -1; }
    virtual int Close() { return -1; }
    virtual int ReservedA() { return -1; }
    virtual int ReservedB(int, int) { return -1; }
    virtual int GetRowCount() { return -1; }
    virtual int GetColCount() { return -1; }
    // The default leaves the output argument untouched, as do the later ones that have outputs, so
    // a caller must check the result before reading it.
    virtual int GetColName(int col, CString& name) { return -1; }
    virtual int GetColType(int col, int* pType) { return -1; }
    virtual int ReservedC(int, int) { return -1; }
    virtual int AddRowWithCells(CSheetCell** cells, int count) { return -1; }
    virtual int AppendRow() { return -1; }
    virtual int InsertRow(int row) { return -1; }
    virtual int AppendCol() { return -1; }
    virtual int InsertCol(int col) { return -1; }
    virtual int DeleteRow(int row) { return -1; }
    virtual int DeleteCol(int col) { return -1; }
    virtual int DeleteCell(int col, int row) { return -1; }
    virtual int DeleteAll() { return -1; }
    virtual int GetCell(int col, int row, CSheetCell* pCell) { return -1; }
    virtual int SetCell(int col, int row, CSheetCell* pCell) { return -1; }
    virtual int FindFirst(CString& text, int* pCol, int* pRow, int flags) { return -1; }
    virtual int FindNext(CString& text, int* pCol, int* pRow, int flags) { return -1; }
    virtual int SortByColumns(const int* cols, int count, int flags) { return -1; }
    // Does not forward to SortByColumns by itself; a source gets that by overriding this to call
    // SortBySingleColumn.
    virtual int SortByColumn(int col, int flags) { return -1; }
    virtual int SetOption(int option, int value, int param) { return -1; }
    virtual int QueryOption(int option, int* pValue, int param) { return -1; }
    virtual int ReservedD(int, int, int) { return -1; }
    virtual int OnRowsRequested(int rowCount, int rowsPast, int* pRowsAdded) { return -1; }
    virtual void OnRowChanged(int oldRow, int newRow) {}
    virtual void OnColChanged(int oldCol, int newCol) {}
    virtual int OnCellChanging(int oldCol, int oldRow, int newCol, int newRow) { return 1; }
    virtual int BeginTransaction() { return -1; }
    virtual int RollbackTransaction() { return -1; }
    virtual int CommitTransaction() { return -1; }
    // This call, OnEditKey and OnEditNextCell take the edit window, the key and the next cell by
    // pointer, so an override can replace them; the defaults leave them as they are.
    virtual int OnEditBegin(int col, int row, CWnd** ppEdit) { return 1; }
    virtual int OnEditKey(int col, int row, CWnd* pEdit, UINT* pKey) { return 1; }
    virtual int OnEditEnd(int col, int row, CWnd* pEdit, const char* text, BOOL bCancelled) { return 1; }
    virtual int OnEditNextCell(int col, int row, int* pNextCol, int* pNextRow) { return 1; }
    virtual int GetPrevNonEmptyCol(int* pCol, int row) { return -1; }

    // Stores the pointer without taking ownership, so the grid must outlive its use through this
    // source.
    void SetGrid(CSheetGrid* pGrid) { m_pGrid = pGrid; }
    CSheetGrid* GetGrid() const { return m_pGrid; }
    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }

protected:
    // The shared one-column form of SortByColumn that a source may put in its slot.
    int SortBySingleColumn(int col, int flags) { return SortByColumns(&col, 1, flags); }

    // Null until SetGrid is called; the index likewise stays -1 until SetIndex.
    CSheetGrid* m_pGrid = nullptr;
    int m_nIndex = -1;
};
