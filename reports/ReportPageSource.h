#pragma once
// CReportPageSource: the cells of a column report, read from the report's query a page at a time as
// the grid shows or prints them, so the window opens in the same time whatever the number of rows.
// A data cell holds what the report fill writes: the field's text (dates in the display format, the
// daily report's sixth column blank for 0) in black, aligned left. Every other cell, and every write,
// is the sheet's own. Each page is read on a connection of its own that is closed once the page is
// read, so the window holds no lock on the file between reads: another program may write to it while
// the window is open. A page read after such a write shows the rows then at its places; the number of
// rows stays the one counted when the report was made.
#include <deque>
#include <vector>

#include "grid/SheetDataSource.h"
#include "platform/data/Afxdb.h"

class CFitTestOptions;
class CSheetGrid;

class CReportPageSource : public CSheetDataSource {
public:
    // The report's field names in column order; data column j is grid column 2 * j. A failed read
    // shows the failure text followed by the error.
    CReportPageSource(CSheetGrid& grid, std::vector<CString> columns, BOOL bDailyReport, const CFitTestOptions& options,
                      const char* failure = "CReportView::PopColumnReport() failed.");
    ~CReportPageSource() override;

    // Reads the query's first page on the connection and binds the grid's columns to this source. A
    // database error is thrown.
    void OpenQuery(const CString& connect, const CString& sql, int rows);

    int GetCell(int col, int row, CSheetCell* pCell) override;
    int SetCell(int col, int row, CSheetCell* pCell) override;
    int GetPrevNonEmptyCol(int* pCol, int row) override;

protected:
    // Rows of the report read in one go, from the first on: each row's texts in column order.
    struct Page {
        int first = 0;
        std::vector<std::vector<CString>> rows;
    };
    // Reads the first page of a report of that many rows and binds the grid's columns to this source.
    // A database error is thrown.
    void Begin(int rows);
    // Reads up to count rows from the first on. A database error is thrown.
    virtual Page ReadPage(int first, int count) const;

private:
    // The text of a data cell; FALSE when (col, row) is not one.
    BOOL DataText(int col, int row, CString& text);
    // The page that holds the row, read when not held; null when the row could not be read.
    const Page* PageOf(int row);
    // The record set's field of each report column, found once for a page. A missing one is thrown.
    std::vector<short> FieldIndexes(const CRecordset& set) const;
    CString FieldText(CRecordset& set, int j, short field) const;
    void Fail(CDBException* e);

    CSheetGrid& m_grid;
    CSheetDataSource& m_stored;
    std::vector<CString> m_columns;
    BOOL m_bDailyReport;
    const CFitTestOptions& m_options;
    const char* m_failure;
    CString m_connect;
    CString m_sql;
    int m_nRows = 0;
    BOOL m_bFailed = FALSE;
    std::deque<Page> m_pages;  // the pages read last, newest first
    // A read that goes on from the row after the last page (printing, scrolling down) reads twice as
    // many rows as that page, up to a bound.
    int m_nNextRow = -1;
    int m_nNextCount = 0;
};
