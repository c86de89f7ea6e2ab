#pragma once
// CSheetOdbcRecordset: a record set that learns its columns from its query when it opens and binds
// each of them, so that any query can fill a sheet. Every column's value is exchanged as text; the
// ODBC data source shows and writes it by the column's SQL type.
#include <vector>

#include "platform/data/Afxdb.h"

struct SheetOdbcColumn {
    CString name;
    CString label;
    SWORD sqlType = 0;
    UDWORD precision = 0;
    SWORD scale = 0;
    SWORD nullable = SQL_NULLABLE;
    int updatable = 1;
    int autoIncrement = 0;
    CString value;  // the field of the current record as the engine holds it ("" for NULL)
};

class CSheetOdbcRecordset : public CRecordset {
public:
    explicit CSheetOdbcRecordset(CDatabase* pDatabase) : CRecordset(pDatabase) {}

    // Learns and binds the query's columns, then opens the set. FALSE after the failure was shown.
    BOOL Open(UINT nOpenType, LPCTSTR lpszSQL, DWORD dwOptions) override;
    CString GetDefaultConnect() override;
    CString GetDefaultSQL() override { return CString(); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    int GetFieldCount() const { return static_cast<int>(m_columns.size()); }
    SheetOdbcColumn& Column(int index) { return m_columns[static_cast<size_t>(index)]; }
    // A column whose value a cell can neither show nor write (OLE objects).
    static bool IsBinary(SWORD sqlType) { return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY; }

    // Shows the ODBC error box of a call on the handles: the driver's error, or what the result says.
    static void ShowOdbcError(RETCODE retCode, const char* function, HENV env, HDBC dbc, HSTMT stmt);

    CString m_strConnect;

private:
    BOOL BindColumns(HSTMT stmt);

    std::vector<SheetOdbcColumn> m_columns;
};
