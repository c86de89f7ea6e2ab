/*
 * Runs a query, learns its result columns and binds them as text fields, so that no field list has
 * to be written by hand. Open executes the statement, BindColumns reads the column descriptions
 * from it, and the same executed statement is then passed on to open the set. The shared state is
 * m_columns: DoFieldExchange walks it, so it must be filled before fields are exchanged, and a
 * failed Open leaves it empty.
 */
#include "grid/SheetOdbcRecordset.h"

#include <memory>
#include <utility>

#include "platform/ui/Afxwin.h"

namespace {

// BindColumns refuses the whole query when a column it would bind has a type outside this list.
// The binary types pass here although DoFieldExchange skips them, so such a column is counted but
// gets no value from the exchange.
bool IsKnownType(SWORD type)
{
    switch (type) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: case SQL_INTEGER: case SQL_SMALLINT: case SQL_NUMERIC:
    case SQL_DECIMAL: case SQL_FLOAT: case SQL_REAL: case SQL_DOUBLE: case SQL_BIGINT: case SQL_BIT: case SQL_TINYINT:
    case SQL_DATE: case SQL_TIME: case SQL_TIMESTAMP: case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY:
        return true;
    default:
        return false;
    }
}

// The longest text exchanged for a column: a text column shows at most 255 characters, a memo 13999.
int MaxLengthOf(SWORD type) { return type == SQL_LONGVARCHAR ? 13999 : 255; }

}  // namespace

// SQLError looks on the most specific handle given, so a null stmt asks for the connection's
// error. Call this before the failed statement is freed, because its error records go with it.
void CSheetOdbcRecordset::ShowOdbcError(RETCODE retCode, const char* function, HENV env, HDBC dbc, HSTMT stmt)
{
    CString text;
    switch (retCode) {
    case SQL_STILL_EXECUTING: text.Format("%s  returned SQL_STILL_EXECUTING", function); break;
    case SQL_NEED_DATA: text.Format("%s returned SQL_NEED_DATA", function); break;
    case SQL_INVALID_HANDLE: text.Format("%s returned SQL_INVALID_HANDLE", function); break;
    default: {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLCHAR message[SQL_MAX_MESSAGE_LENGTH] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (SQL_SUCCEEDED(SQLError(env, dbc, stmt, state, &native, message, sizeof message, &length)))
            text.Format("SQL_ERROR retcode in function:%s  SqlState: %s\nError: %s", function,
                        reinterpret_cast<char*>(state), reinterpret_cast<char*>(message));
        else
            text.Format("An unknown error occurred in %s", function);
    }
    }
    AfxMessageBox(text);
}

CString CSheetOdbcRecordset::GetDefaultConnect()
{
    if (!m_strConnect.IsEmpty())
        return m_strConnect;
    // ReverseFind answers -1 when there is no slash, so Mid starts at 0 and takes the whole name;
    // "data/Sales" has its slash at 4 and gives "ODBC;DSN=Sales".
    CString name = m_pDatabase ? m_pDatabase->GetDatabaseName() : CString();
    const int slash = name.ReverseFind('/');
    CString connect;
    connect.Format("ODBC;DSN=%s", name.Mid(slash + 1).c_str());
    return connect;
}

BOOL CSheetOdbcRecordset::Open(UINT nOpenType, LPCTSTR lpszSQL, DWORD dwOptions)
{
    Close();
    m_columns.clear();
    HSTMT stmt = nullptr;
    // Holds a reference to stmt, not a copy, so it drops whatever handle stmt contains when Open
    // returns, and nothing once stmt has been set to null.
    struct FreeStatement {
        HSTMT& stmt;
        ~FreeStatement()
        {
            if (stmt) SQLFreeStmt(stmt, SQL_DROP);
        }
    } freeStatement{stmt};
    const RETCODE allocated = SQLAllocStmt(m_pDatabase->m_hdbc, &stmt);
    if (!SQL_SUCCEEDED(allocated)) {
        ShowOdbcError(allocated, "SQLAllocStmt", m_pDatabase->m_henv, m_pDatabase->m_hdbc, nullptr);
        return FALSE;
    }
    // SQLExecDirect takes a writable buffer, hence the local copy; a null query is sent as an
    // empty text.
    CString sql = lpszSQL ? lpszSQL : "";
    const RETCODE executed = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.GetBuffer()), SQL_NTS);
    if (!SQL_SUCCEEDED(executed)) {
        ShowOdbcError(executed, "SQLExecDirect", m_pDatabase->m_henv, m_pDatabase->m_hdbc, stmt);
        return FALSE;
    }
    if (!BindColumns(stmt))
        return FALSE;
    try {
        // The exchange nulls stmt before the call, so the guard above no longer frees a statement
        // that now belongs to OpenExecuted.
        return OpenExecuted(std::exchange(stmt, nullptr), nOpenType, lpszSQL, dwOptions);
    } catch (CDBException* e) {
        CString code;
        code.Format("Error %d", static_cast<int>(e->m_nRetCode));
        AfxMessageBox(code);
        AfxMessageBox(e->m_strError, MB_ICONEXCLAMATION);
        // MFC exceptions are caught by pointer, and the catcher has to delete them.
        e->Delete();
    }
    m_columns.clear();
    return FALSE;
}

BOOL CSheetOdbcRecordset::BindColumns(HSTMT stmt)
{
    SQLSMALLINT count = 0;
    SQLNumResultCols(stmt, &count);
    SQLUSMALLINT attributes = 0;
    // Not every driver offers SQLColAttributes. Without it a column keeps its defaults: no label,
    // updatable, not auto-increment.
    SQLGetFunctions(m_pDatabase->m_hdbc, SQL_API_SQLCOLATTRIBUTES, &attributes);
    std::vector<SheetOdbcColumn> columns;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        SheetOdbcColumn column;
        SQLCHAR name[101] = {};
        SQLULEN precision = 0;
        const RETCODE described = SQLDescribeCol(stmt, i, name, sizeof name, nullptr, &column.sqlType, &precision,
                                                 &column.scale, &column.nullable);
        if (!SQL_SUCCEEDED(described)) {
            ShowOdbcError(described, "BindFields", m_pDatabase->m_henv, m_pDatabase->m_hdbc, stmt);
            return FALSE;
        }
        column.name = reinterpret_cast<char*>(name);
        column.precision = static_cast<UDWORD>(precision);
        // The replication columns (s_Generation, s_GUID, s_Lineage) end a replicated table: not shown.
        if (column.name.Left(2) == "s_")
            break;
        if (attributes) {
            SQLCHAR label[101] = {};
            SQLLEN autoIncrement = 0, updatable = 0;
            if (SQL_SUCCEEDED(SQLColAttributes(stmt, i, SQL_COLUMN_LABEL, label, sizeof label, nullptr, nullptr)) &&
                SQL_SUCCEEDED(SQLColAttributes(stmt, i, SQL_COLUMN_AUTO_INCREMENT, nullptr, 0, nullptr, &autoIncrement)) &&
                SQL_SUCCEEDED(SQLColAttributes(stmt, i, SQL_COLUMN_UPDATABLE, nullptr, 0, nullptr, &updatable))) {
                column.label = reinterpret_cast<char*>(label);
                column.autoIncrement = autoIncrement != 0;
                column.updatable = updatable != SQL_ATTR_READONLY;
            }
        }
        // Tested after the replication check, so a replication column of an unlisted type ends the
        // loop instead of failing the query.
        if (!IsKnownType(column.sqlType))
            return FALSE;
        columns.push_back(std::move(column));
    }
    // The list is handed over only when complete; the early returns leave m_columns empty, as Open
    // cleared it.
    m_columns = std::move(columns);
    return TRUE;
}

void CSheetOdbcRecordset::DoFieldExchange(CFieldExchange* pFX)
{
    // The field type has to be set before the RFX calls, which act according to it. The brackets
    // let column names contain spaces or reserved words.
    pFX->SetFieldType(CFieldExchange::outputColumn);
    for (SheetOdbcColumn& column : m_columns)
        if (!IsBinary(column.sqlType))
            RFX_Text(pFX, "[" + column.name + "]", column.value, MaxLengthOf(column.sqlType));
}
