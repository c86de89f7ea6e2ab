#pragma once
// CSheetOdbcDataSource: a sheet's data source over one ODBC query. The rows of the sheet are the
// query's records, its columns the result columns (the replication columns of a replicated table
// left out). Cells show the values as their SQL type is shown (dates as the global options say);
// writes go back to the record through the record set. Failures are shown in message boxes where
// they happen and answered as codes.
#include <memory>

#include "grid/SheetDataSource.h"
#include "grid/SheetOdbcRecordset.h"

class CWnd;

// One table of a data source as the catalogue lists it (zero-terminated texts).
struct SheetOdbcTable {
    char qualifier[128];
    char owner[128];
    char name[128];
    char type[128];
    char remarks[255];
};

class CSheetOdbcDataSource : public CSheetDataSource {
public:
    CSheetOdbcDataSource() = default;
    ~CSheetOdbcDataSource() override;

    using CSheetDataSource::Open;
    int OpenDsn(const char* name, const char* sql);
    int Close() override;
    int GetRowCount() override;
    int GetColCount() override;
    int GetColName(int col, CString& name) override;
    int GetColType(int col, int* pType) override;
    int AddRowWithCells(CSheetCell** cells, int count) override;
    int AppendRow() override;
    int DeleteRow(int row) override;
    int GetCell(int col, int row, CSheetCell* pCell) override;
    int SetCell(int col, int row, CSheetCell* pCell) override;
    int FindNext(CString& text, int* pCol, int* pRow, int flags) override;
    int SortByColumns(const int* cols, int count, int flags) override;
    int SortByColumn(int col, int flags) override { return SortBySingleColumn(col, flags); }
    int OnRowsRequested(int rowCount, int rowsPast, int* pRowsAdded) override;
    int BeginTransaction() override;
    int RollbackTransaction() override;
    int CommitTransaction() override;

    // Opens the query on the data source (user and password may be null). 0 when the record set is
    // open; 1 when the connection or the record set did not open; a database error's code.
    int Open(const char* name, const char* sql, int reserved, int openType, int options, const char* user,
             const char* password);
    // Lets the operator pick a data source in the data-source dialog (owned by the parent) and lists
    // its tables; the source then opens on that data source. 0, or the ODBC or database error's code
    // (the dialog's Cancel answers SQL_NO_DATA).
    int GetTableList(CWnd* pParent);
    int GetTableCount() const { return m_nTableCount; }
    const SheetOdbcTable& GetTable(int index) const { return m_tables[index]; }
    CSheetOdbcRecordset* GetRecordset() const { return m_pRecordset.get(); }
    // The query of the open record set, as sorting last rewrote it.
    const CString& GetSQL() const { return m_strSQL; }
    // Puts the record set's cursor on the record of the row; 0, or the error's code.
    virtual int MoveToRow(int row);
    // The number of records (the cursor ends past the last); -1 without record set.
    virtual int CountRows();

    // The cell text of a value of the column as the engine holds it.
    static CString ShownText(const SheetOdbcColumn& column);
    // The value to write for a cell text in a column of that type; FALSE when the text does not read
    // as one. An empty text writes NULL.
    static BOOL ValueToWrite(const SheetOdbcColumn& column, const CString& text, CString& value);

    CString m_strConnect;  // "ODBC;" and a completed connection text; empty: the data-source name is used

private:
    // Reads the field (column, row) as shown; 0, 1 when there is no such field, or a move's error code.
    int ReadText(int col, int row, CString& text);
    // The cursor's record after a move: past the last record, the current row is the record count.
    void FollowCursor(int row);
    int Reopen(const CString& sql);
    // The current record's fields again as stored, after a write that failed.
    void Refetch();
    static int ShowDbError(CDBException* e);
    // Lists the tables of the connection into the table list; the connect string is kept when there are any.
    int ReadTables(HENV env, HDBC dbc, const CString& connect);

    static constexpr int kMaxTables = 100;

    CString m_strSQL;
    int m_nOpenType = CRecordset::dynaset;
    int m_nOptions = 0;
    int m_nCurrentRow = 0;
    std::unique_ptr<CDatabase> m_pDatabase;
    std::unique_ptr<CSheetOdbcRecordset> m_pRecordset;
    unsigned short m_nTableCount = 0;
    SheetOdbcTable m_tables[kMaxTables] = {};
};
