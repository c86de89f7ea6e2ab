#pragma once
// CReportPageSource: the cells of a column report, read from the report's query a page at a time as
// the grid shows or prints them, so the window opens in the same time whatever the number of rows.
// A data cell holds what the report fill writes: the field's text (dates in the display format, the
// daily report's sixth column blank for 0) in black, aligned left. Every other cell, and every write,
// is the sheet's own. The query runs on a connection of its own that the source keeps until it goes.
#include <memory>
#include <vector>

#include "grid/SheetDataSource.h"
#include "platform/data/Afxdb.h"

class CFitTestOptions;
class CSheetGrid;

class CReportPageSource : public CSheetDataSource {
public:
    // The report's field names in column order; data column j is grid column 2 * j.
    CReportPageSource(CSheetGrid& grid, std::vector<CString> columns, BOOL bDailyReport, const CFitTestOptions& options);
    ~CReportPageSource() override;

    // Opens the query on the connection and binds the grid's columns to this source. A database error
    // is thrown.
    void Open(const CString& connect, const CString& sql, int rows);

    int GetCell(int col, int row, CSheetCell* pCell) override;
    int SetCell(int col, int row, CSheetCell* pCell) override;
    int GetPrevNonEmptyCol(int* pCol, int row) override;

private:
    // The text of a data cell; FALSE when (col, row) is not one.
    BOOL DataText(int col, int row, CString& text);
    // Makes the page that holds the row the one held; FALSE when the row is past the query's end.
    BOOL ReadPage(int row);
    CString FieldText(int j);
    void Fail(CDBException* e);

    CSheetGrid& m_grid;
    CSheetDataSource& m_stored;
    std::vector<CString> m_columns;
    BOOL m_bDailyReport;
    const CFitTestOptions& m_options;
    int m_nRows = 0;
    std::unique_ptr<CDatabase> m_pDatabase;
    std::unique_ptr<CRecordset> m_pSet;
    int m_nSetRow = 0;     // the row the set stands on
    int m_nPageRow = 0;    // the first row of the page held
    std::vector<std::vector<CString>> m_page;
};
