/*
 * Serves a grid from an ODBC query through one recordset whose cursor moves from row to row.
 * m_nCurrentRow follows that cursor, so a cell is reached by a relative move and then read from
 * the column buffers. ShownText turns stored values into cell text, and ValueToWrite turns typed
 * text back before an update. Adding or deleting a row and changing the sort order run the
 * statement again, which puts the cursor back on row 0. GetTableList works on ODBC handles of its
 * own and leaves a connect string that a later Open prefers to its arguments.
 */
#include "grid/SheetOdbcDataSource.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "database/DatabaseHost.h"
#include "grid/SheetCell.h"
#include "grid/SheetGrid.h"
#include "platform/base/CLocale.h"
#include "platform/data/DbDate.h"

namespace {

constexpr int kArrowCellType = 3;

bool IsText(SWORD type) { return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR; }
bool IsWholeNumber(SWORD type) { return type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT; }
bool IsSingle(SWORD type) { return type == SQL_NUMERIC || type == SQL_DECIMAL || type == SQL_FLOAT || type == SQL_REAL; }
bool IsDate(SWORD type) { return type == SQL_DATE || type == SQL_TIME || type == SQL_TIMESTAMP; }

// A value of ODBC connect text: in braces when it holds what would end or split it.
CString Quoted(const char* value)
{
    CString text = value;
    // A closing brace inside braces has to be doubled: a;b} becomes {a;b}}}.
    if (text.FindOneOf(";{}= ") < 0)
        return text;
    text.Replace("}", "}}");
    return "{" + text + "}";
}

struct DateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// A date as the database holds it; false when the text is no date.
bool ReadStored(const CString& text, DateParts& d)
{
    const std::optional<TIMESTAMP_STRUCT> date = ReadDbDate(text.str());
    if (!date)
        return false;
    d = DateParts{date->year, date->month, date->day, date->hour, date->minute, date->second};
    return true;
}

// "hh:mm[:ss][ AM|PM]" at the end of a date text (or alone); true when the rest is empty or a time.
bool ReadTime(const char* rest, DateParts& d)
{
    while (*rest == ' ' || *rest == 'T')
        ++rest;
    if (!*rest)
        return true;
    int used = 0;
    // %n notes how far the scan got, once after the minutes and again after the seconds, and isn't
    // counted in the result. For "9:30 PM" it stops with used at 4 and second left as it was; the
    // rest is the suffix, which makes the hour 21.
    if (std::sscanf(rest, "%d:%d%n:%d%n", &d.hour, &d.minute, &used, &d.second, &used) < 2)
        return false;
    CString suffix = CString(rest + used).Trim();
    suffix.MakeUpper();
    if (suffix == "PM" && d.hour < 12)
        d.hour += 12;
    else if (suffix == "AM" && d.hour == 12)
        d.hour = 0;
    else if (!suffix.IsEmpty() && suffix != "AM")
        return false;
    return d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 && d.second >= 0 && d.second <= 59;
}

// A date as the user types it: in the display order of the options ("dd/mm/yyyy" day first), year
// first in the ISO form, or a time alone; with an optional time after the date.
bool ReadTyped(const CString& text, DateParts& d)
{
    const CString trimmed = CString(text).Trim();
    int a = 0, b = 0, c = 0, used = 0;
    char s1 = 0, s2 = 0;
    // Both separators must agree and be one of three, or else "10:30:15" would scan as a date.
    // What fails here can still be a time alone, set on 1899-12-30, the day that ShownText takes
    // for no date.
    if (std::sscanf(trimmed.c_str(), "%d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &used) != 5 || s1 != s2 ||
        (s1 != '/' && s1 != '-' && s1 != '.')) {
        d = DateParts{1899, 12, 30};
        // The colon is required because ReadTime accepts an empty text.
        return trimmed.Find(':') > 0 && ReadTime(trimmed.c_str(), d);
    }
    const CString format = CDatabaseHost::Get().GetDateFormatText();
    // A separator at index 4 means a four-digit year in front. Otherwise "05/03/2024" is 5 March
    // when the format starts with dd and 3 May when it doesn't.
    if (trimmed.Find(s1) == 4)
        d = DateParts{a, b, c};
    else if (format.Left(2) == "dd")
        d = DateParts{c, b, a};
    else
        d = DateParts{c, a, b};
    // Two-digit years split at 30: 29 gives 2029 and 30 gives 1930.
    if (d.year >= 0 && d.year < 100)
        d.year += d.year < 30 ? 2000 : 1900;
    if (d.year < 100 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31)
        return false;
    return ReadTime(trimmed.c_str() + used, d);
}

// The whole text as a number; false when anything but blanks is left.
template <typename Number>
bool ReadNumber(const CString& text, Number& value)
{
    // strtoll stops at the largest or smallest value on overflow, so an integer caller has to
    // check the range itself. "12.5" read as an integer leaves ".5" and is refused.
    const char* start = text.c_str();
    char* end = nullptr;
    if constexpr (std::is_integral_v<Number>)
        value = static_cast<Number>(std::strtoll(start, &end, 10));
    else
        value = static_cast<Number>(tav::StrToD(start, &end));
    if (end == start)
        return false;
    while (*end == ' ')
        ++end;
    return *end == '\0';
}

}  // namespace

CSheetOdbcDataSource::~CSheetOdbcDataSource() { Close(); }

// Takes over the exception: it is deleted here, so the code is copied first and callers must not
// touch e afterwards.
int CSheetOdbcDataSource::ShowDbError(CDBException* e)
{
    const int code = e->m_nRetCode;
    AfxMessageBox(e->m_strError, MB_ICONEXCLAMATION);
    e->Delete();
    return code;
}

int CSheetOdbcDataSource::OpenDsn(const char* name, const char* sql)
{
    return Open(name, sql, 0, CRecordset::dynaset, 0, nullptr, nullptr);
}

int CSheetOdbcDataSource::Open(const char* name, const char* sql, int, int openType, int options, const char* user,
                               const char* password)
{
    Close();
    m_pDatabase = std::make_unique<CDatabase>();
    // A connect string kept from GetTableList replaces name, user and password. Without one, name
    // Sales and user u;1 give ODBC;DSN=Sales;UID={u;1}.
    CString connect = m_strConnect;
    if (connect.IsEmpty()) {
        connect.Format("ODBC;DSN=%s", name ? name : "");
        if (user)
            connect += ";UID=" + Quoted(user);
        if (password)
            connect += ";PWD=" + Quoted(password);
    }
    try {
        if (!m_pDatabase->OpenEx(connect, 0)) {
            m_pDatabase.reset();
            return 1;
        }
    } catch (CDBException* e) {
        m_pDatabase.reset();
        return ShowDbError(e);
    }
    m_pRecordset = std::make_unique<CSheetOdbcRecordset>(m_pDatabase.get());
    m_pRecordset->m_strConnect = m_strConnect;
    if (!m_pRecordset->Open(static_cast<UINT>(openType), sql, static_cast<DWORD>(options))) {
        m_pRecordset.reset();
        return 1;
    }
    // Stored only after a successful open, since Reopen and SortByColumns run this statement again
    // with this type and these options.
    m_strSQL = sql ? sql : "";
    m_nOpenType = openType;
    m_nOptions = options;
    m_nCurrentRow = 0;
    return 0;
}

namespace {

// The driver's state and message of the statement, in two boxes.
void ShowStateAndMessage(HENV env, HDBC dbc, HSTMT stmt)
{
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLCHAR message[SQL_MAX_MESSAGE_LENGTH] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLError(env, dbc, stmt, state, &native, message, sizeof message, &length);
    AfxMessageBox(reinterpret_cast<char*>(state));
    AfxMessageBox(reinterpret_cast<char*>(message));
}

}  // namespace

// Lets the user choose a data source, then lists its tables into m_tables. The kept connect string
// and the table count are reset first, so after a failure the old ones are gone.
int CSheetOdbcDataSource::GetTableList(CWnd* pParent)
{
    Close();
    m_strConnect.Empty();
    m_nTableCount = 0;
    HENV env = nullptr;
    HDBC dbc = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocEnv(&env))) {
        AfxMessageBox("Probable memory allocation error in SQLAllocEnv");
        return -1;
    }
    CDatabase database;  // closed last, after the handles are freed
    // Cleans up on each return path below in the order ODBC asks for: disconnect, free the
    // connection, free the environment. dbc is a reference because the handle is allocated only
    // after this object exists.
    struct FreeHandles {
        HENV env;
        HDBC& dbc;
        bool connected = false;
        ~FreeHandles()
        {
            if (connected) SQLDisconnect(dbc);
            if (dbc) SQLFreeConnect(dbc);
            SQLFreeEnv(env);
        }
    } handles{env, dbc};
    const RETCODE allocated = SQLAllocConnect(env, &dbc);
    if (!SQL_SUCCEEDED(allocated)) {
        CSheetOdbcRecordset::ShowOdbcError(allocated, "SQLAllocConnect", env, nullptr, nullptr);
        dbc = nullptr;
        return -1;
    }
    SQLSetConnectOption(dbc, SQL_LOGIN_TIMEOUT, 5);
    SQLCHAR completed[255] = {};
    SQLSMALLINT length = 0;
    SQLCHAR empty[] = "";
    // The driver asks the user for what is missing and returns the completed string, which is
    // reused below. A cancelled dialog comes back as SQL_NO_DATA and goes to the caller without a
    // message.
    const RETCODE connected = SQLDriverConnect(dbc, pParent, empty, 0, completed, sizeof completed, &length,
                                               SQL_DRIVER_COMPLETE);
    if (!SQL_SUCCEEDED(connected))
        return connected;
    handles.connected = true;
    const CString connect = CString("ODBC;") + reinterpret_cast<char*>(completed);
    try {
        database.OpenEx(connect, CDatabase::useCursorLib);
    } catch (CDBException* e) {
        return ShowDbError(e);
    }
    return ReadTables(env, dbc, connect);
}

int CSheetOdbcDataSource::ReadTables(HENV env, HDBC dbc, const CString& connect)
{
    HSTMT stmt = nullptr;
    const RETCODE allocated = SQLAllocStmt(dbc, &stmt);
    switch (allocated) {
    case SQL_SUCCESS_WITH_INFO:
        AfxMessageBox("SQLAllocStmt returned success with info");
        ShowStateAndMessage(env, dbc, stmt);
        break;
    case SQL_NO_DATA: AfxMessageBox("SQLAllocStmt returned no data found"); break;
    case SQL_INVALID_HANDLE: AfxMessageBox("SQLDriverConnect returned invalid handle"); break;
    case SQL_ERROR:
        AfxMessageBox("SQLAllocStmt returned sql error");
        ShowStateAndMessage(env, dbc, stmt);
        break;
    default: break;
    }
    // Dropped when this method returns, thus before the caller's FreeHandles disconnects.
    struct FreeStatement {
        HSTMT stmt;
        ~FreeStatement()
        {
            if (stmt) SQLFreeStmt(stmt, SQL_DROP);
        }
    } freeStatement{stmt};
    SQLCHAR types[] = "'TABLE','VIEW','SYSTEM TABLE','GLOBAL TEMPORARY','LOCAL TEMPORARY','ALIAS','SYNONYM'";
    const RETCODE listed = SQLTables(stmt, nullptr, 0, nullptr, 0, nullptr, 0, types, SQL_NTS);
    if (listed != SQL_SUCCESS) {
        CSheetOdbcRecordset::ShowOdbcError(listed, "SQLTables", env, dbc, stmt);
        return listed;
    }
    // Bound once as the target of all fetches: each SQLFetch writes into this same object, so it
    // must stay in place until the loop ends.
    SheetOdbcTable row = {};
    SQLLEN lengths[5] = {};
    SQLBindCol(stmt, 1, SQL_C_CHAR, row.qualifier, sizeof row.qualifier, &lengths[0]);
    SQLBindCol(stmt, 2, SQL_C_CHAR, row.owner, sizeof row.owner, &lengths[1]);
    SQLBindCol(stmt, 3, SQL_C_CHAR, row.name, sizeof row.name, &lengths[2]);
    SQLBindCol(stmt, 4, SQL_C_CHAR, row.type, sizeof row.type, &lengths[3]);
    SQLBindCol(stmt, 5, SQL_C_CHAR, row.remarks, sizeof row.remarks, &lengths[4]);
    RETCODE fetched = SQLFetch(stmt);
    if (fetched == SQL_ERROR || fetched == SQL_SUCCESS_WITH_INFO)
        CSheetOdbcRecordset::ShowOdbcError(fetched, "SQLFetch", env, dbc, stmt);
    // Kept only once a first table has been fetched, so a source without tables leaves
    // m_strConnect empty.
    if (SQL_SUCCEEDED(fetched))
        m_strConnect = connect;
    // Stops quietly at kMaxTables; further tables are left out.
    for (; SQL_SUCCEEDED(fetched) && m_nTableCount < kMaxTables; fetched = SQLFetch(stmt)) {
        m_tables[m_nTableCount++] = row;
        // A null column writes only its length, so without this reset the next table would keep,
        // say, the previous remarks.
        row = {};
    }
    return 0;
}

// The recordset goes first because it works on the database. m_strConnect and m_strSQL are kept.
int CSheetOdbcDataSource::Close()
{
    m_pRecordset.reset();
    m_pDatabase.reset();
    m_nCurrentRow = 0;
    return 0;
}

// Tells only whether there are rows: 0 or 1, whatever the size of the result, since counting would
// mean fetching it all. Further rows are reported through OnRowsRequested, and CountRows gives the
// full number. Moves the cursor to row 0.
int CSheetOdbcDataSource::GetRowCount()
{
    if (!m_pRecordset)
        return -1;
    try {
        m_pRecordset->MoveFirst();
        m_nCurrentRow = 0;
        return m_pRecordset->IsEOF() ? 0 : 1;
    } catch (CDBException* e) {
        return ShowDbError(e);
    }
}

int CSheetOdbcDataSource::GetColCount() { return m_pRecordset ? m_pRecordset->GetFieldCount() : -1; }

int CSheetOdbcDataSource::GetColName(int col, CString& name)
{
    if (!m_pRecordset)
        return -1;
    if (col < 0 || col >= m_pRecordset->GetFieldCount())
        return 1;
    const SheetOdbcColumn& column = m_pRecordset->Column(col);
    name = column.name.IsEmpty() ? column.label : column.name;
    return 0;
}

int CSheetOdbcDataSource::GetColType(int col, int* pType)
{
    if (!m_pRecordset)
        return -1;
    if (col < 0 || col >= m_pRecordset->GetFieldCount())
        return 1;
    *pType = m_pRecordset->Column(col).sqlType;
    return 0;
}

// A move past the end leaves the cursor behind the last record. With 10 records and row 15 asked
// for, m_nCurrentRow becomes 10, so a later request for row 9 moves by -1 and hits the last
// record.
void CSheetOdbcDataSource::FollowCursor(int row)
{
    m_nCurrentRow = m_pRecordset->IsEOF() ? static_cast<int>(m_pRecordset->GetRecordCount()) : row;
}

// Moves by the distance from m_nCurrentRow, or to the start for row 0. Returns 0 also when the
// cursor ends up past the last record, so a reader must test IsEOF afterwards, as ReadText does.
int CSheetOdbcDataSource::MoveToRow(int row)
{
    if (!m_pRecordset)
        return 1;
    try {
        if (row == 0) {
            m_nCurrentRow = 0;
            m_pRecordset->MoveFirst();
        } else if (row != m_nCurrentRow) {
            // A failed relative move stays silent and leaves m_nCurrentRow as it was; the outer
            // handler shows the errors of MoveFirst.
            try {
                m_pRecordset->Move(row - m_nCurrentRow);
                FollowCursor(row);
            } catch (CDBException* e) {
                const int code = e->m_nRetCode;
                e->Delete();
                return code;
            }
        }
    } catch (CDBException* e) {
        CString text;
        text.Format("Error %d", static_cast<int>(e->m_nRetCode));
        AfxMessageBox(text);
        return ShowDbError(e);
    }
    return 0;
}

// Walks to the end, which fetches the remaining records, and leaves the cursor there. After an
// error the count so far is returned.
int CSheetOdbcDataSource::CountRows()
{
    if (!m_pRecordset)
        return -1;
    try {
        while (!m_pRecordset->IsEOF())
            m_pRecordset->MoveNext();
    } catch (CDBException* e) {
        ShowDbError(e);
    }
    m_nCurrentRow = static_cast<int>(m_pRecordset->GetRecordCount());
    return m_nCurrentRow;
}

CString CSheetOdbcDataSource::ShownText(const SheetOdbcColumn& column)
{
    const SWORD type = column.sqlType;
    if (CSheetOdbcRecordset::IsBinary(type))
        return "*Blob File*";
    if (column.value.IsEmpty() || IsText(type))
        return column.value;
    CString text;
    const char* value = column.value.c_str();
    if (IsWholeNumber(type)) {
        text.Format("%ld", std::atol(value));
    } else if (type == SQL_BIGINT) {
        text.Format("%.0f", tav::StrToD(value));
    } else if (type == SQL_DOUBLE || IsSingle(type)) {
        text.Format("%.2f", IsSingle(type) ? static_cast<double>(static_cast<float>(tav::StrToD(value))) : tav::StrToD(value));
    } else if (type == SQL_BIT) {
        text = std::atoi(value) != 0 ? "Yes" : "No";
    } else if (IsDate(type)) {
        DateParts d;
        if (!ReadStored(column.value, d))
            return column.value;  // no date: shown as it stands
        const CTime time(d.year, d.month, d.day, d.hour, d.minute, d.second);
        if (type == SQL_DATE)
            return time.Format("%d %b %Y");
        if (type == SQL_TIME)
            return time.Format("%H:%M:%S");
        // Date and time as the user reads them: no time at midnight, no date on the day 0.
        const bool noDate = d.year == 1899 && d.month == 12 && d.day == 30;
        const bool noTime = d.hour == 0 && d.minute == 0 && d.second == 0;
        text = noDate ? CString() : CDatabaseHost::Get().FormatDate(time);
        // When both parts are missing the time is still added, so that 1899-12-30 00:00:00 doesn't
        // give an empty cell.
        if (!noTime || noDate)
            text += (text.IsEmpty() ? "" : " ") + time.Format("%H:%M:%S");
    } else {
        text = column.value;
    }
    return text;
}

// The reverse of ShownText: checks typed text against the column type and writes it in a fixed
// form. FALSE means that it doesn't fit and that value wasn't set. Empty text passes for every
// type.
BOOL CSheetOdbcDataSource::ValueToWrite(const SheetOdbcColumn& column, const CString& text, CString& value)
{
    const SWORD type = column.sqlType;
    if (IsText(type) || text.IsEmpty()) {
        value = text;
        return TRUE;
    }
    if (IsWholeNumber(type)) {
        long long number = 0;
        // A number beyond the column's range is refused instead of being cut: 300 doesn't fit
        // SQL_TINYINT, which takes 0 to 255 here.
        const long long low = type == SQL_TINYINT ? 0 : type == SQL_SMALLINT ? SHRT_MIN : INT_MIN;
        const long long high = type == SQL_TINYINT ? 255 : type == SQL_SMALLINT ? SHRT_MAX : INT_MAX;
        if (!ReadNumber(text, number) || number < low || number > high)
            return FALSE;
        value.Format("%lld", number);
        return TRUE;
    }
    if (type == SQL_DOUBLE || type == SQL_BIGINT || IsSingle(type)) {
        double number = 0;
        if (!ReadNumber(text, number))
            return FALSE;
        // 9 digits bring back the same float and 17 the same double.
        value.Format(IsSingle(type) ? "%.9g" : "%.17g", IsSingle(type) ? static_cast<double>(static_cast<float>(number)) : number);
        return TRUE;
    }
    if (type == SQL_BIT) {
        // The texts the cell shows read back, as does a whole number.
        long long number = 0;
        if (text.CompareNoCase("Yes") == 0 || text.CompareNoCase("True") == 0)
            number = 1;
        else if (text.CompareNoCase("No") != 0 && text.CompareNoCase("False") != 0 && !ReadNumber(text, number))
            return FALSE;
        value = number != 0 ? "1" : "0";
        return TRUE;
    }
    if (IsDate(type)) {
        DateParts d;
        if (!ReadTyped(text, d))
            return FALSE;
        // The part the type lacks gets a fixed value: "9:30 PM" for SQL_TIME is written as
        // 1899-12-30 21:30:00.
        if (type == SQL_DATE)
            d.hour = d.minute = d.second = 0;
        if (type == SQL_TIME)
            d.year = 1899, d.month = 12, d.day = 30;
        value.Format("%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
        return TRUE;
    }
    return FALSE;
}

int CSheetOdbcDataSource::ReadText(int col, int row, CString& text)
{
    if (!m_pRecordset)
        return 1;
    if (col < 0 || col >= m_pRecordset->GetFieldCount())
        return 1;
    if (const int moved = MoveToRow(row))
        return moved;
    if (m_pRecordset->IsEOF() || m_pRecordset->IsBOF())
        return 1;
    text = ShownText(m_pRecordset->Column(col));
    return 0;
}

// Negative indexes are headings: a negative column is the row's own heading, and row -1 holds the
// column names.
int CSheetOdbcDataSource::GetCell(int col, int row, CSheetCell* pCell)
{
    if (!m_pRecordset)
        return 1;
    if (row >= 0 && col >= 0) {
        CString text;
        if (const int result = ReadText(col, row, text))
            return result;
        pCell->SetText(text);
    } else if (row >= 0) {
        if (m_pGrid && row == m_pGrid->GetCurrentRow())
            pCell->SetCellType(kArrowCellType);
    } else if (row == -1) {
        CString name;
        if (GetColName(col, name) == 0)
            pCell->SetText(name);
    }
    return 0;
}

int CSheetOdbcDataSource::SetCell(int col, int row, CSheetCell* pCell)
{
    if (!m_pRecordset || row < 0 || col < 0 || col >= m_pRecordset->GetFieldCount())
        return 1;
    if (const int moved = MoveToRow(row))
        return moved;
    SheetOdbcColumn& column = m_pRecordset->Column(col);
    if (CSheetOdbcRecordset::IsBinary(column.sqlType))
        return -1;
    // An edit of a column that can't be written is dropped without an error.
    if (!column.updatable || column.autoIncrement)
        return 0;
    CString text;
    pCell->GetText(text);
    CString value;
    if (!ValueToWrite(column, text, value)) {
        AfxMessageBox("Data type mismatch in criteria expression.", MB_ICONEXCLAMATION);
        return 1;
    }
    // Edit has its own handler because nothing has changed yet if it fails, so no refetch is
    // needed.
    try {
        m_pRecordset->Edit();
    } catch (CDBException* e) {
        return ShowDbError(e);
    }
    try {
        // The buffer is changed only after Edit, which keeps the old values for Update to compare
        // with.
        column.value = value;
        m_pRecordset->Update();
    } catch (CDBException* e) {
        const int code = ShowDbError(e);
        // The buffer already holds the refused value; reading the record again puts the stored one
        // back.
        Refetch();
        return code;
    }
    return 0;
}

void CSheetOdbcDataSource::Refetch()
{
    try {
        m_pRecordset->Move(0);
    } catch (CDBException* e) {
        e->Delete();
    }
}

int CSheetOdbcDataSource::Reopen(const CString& sql)
{
    const int opened = m_pRecordset->Open(static_cast<UINT>(m_nOpenType), sql, static_cast<DWORD>(m_nOptions)) ? 0 : 1;
    m_nCurrentRow = 0;
    return opened;
}

int CSheetOdbcDataSource::AppendRow()
{
    if (!m_pRecordset)
        return 1;
    try {
        if (!m_pRecordset->CanAppend())
            return 2;
        m_pRecordset->AddNew();
        // Update sends only fields marked as changed, and a blank record has none. So the columns
        // that may be null are marked; automatic, read-only and binary ones are left to the
        // database.
        for (int i = 0; i < m_pRecordset->GetFieldCount(); ++i) {
            SheetOdbcColumn& column = m_pRecordset->Column(i);
            if (column.nullable && column.updatable && !column.autoIncrement && !CSheetOdbcRecordset::IsBinary(column.sqlType))
                m_pRecordset->SetFieldDirty(&column.value);
        }
        m_pRecordset->Update();
    } catch (CDBException* e) {
        return ShowDbError(e);
    }
    // The snapshot is taken again so that the new record is one of its rows.
    return Reopen(m_strSQL) == 0 ? 0 : 1;
}

// Cells go to columns by position, and surplus cells are ignored. One refused value cancels the
// whole record.
int CSheetOdbcDataSource::AddRowWithCells(CSheetCell** cells, int count)
{
    if (!m_pRecordset)
        return 1;
    try {
        if (!m_pRecordset->CanAppend())
            return -1;
        m_pRecordset->AddNew();
        for (int i = 0; i < count && i < m_pRecordset->GetFieldCount(); ++i) {
            SheetOdbcColumn& column = m_pRecordset->Column(i);
            CString text, value;
            cells[i]->GetText(text);
            if (CSheetOdbcRecordset::IsBinary(column.sqlType) || !ValueToWrite(column, text, value)) {
                // Without CancelUpdate the recordset would stay in add mode.
                m_pRecordset->CancelUpdate();
                return -1;
            }
            column.value = value;
            m_pRecordset->SetFieldDirty(&column.value);
        }
        m_pRecordset->Update();
    } catch (CDBException* e) {
        return ShowDbError(e);
    }
    return Reopen(m_strSQL) == 0 ? 0 : 1;
}

int CSheetOdbcDataSource::DeleteRow(int row)
{
    if (!m_pRecordset || row < 0)
        return 1;
    try {
        if (!m_pRecordset->CanUpdate())
            return 1;
    } catch (CDBException* e) {
        return ShowDbError(e);
    }
    if (const int moved = MoveToRow(row))
        return moved;
    if (m_pRecordset->IsEOF() || m_pRecordset->IsBOF())
        return 1;
    // The first error is the one returned; a failed Reopen counts only after a successful delete.
    int result = 0;
    try {
        m_pRecordset->Delete();
    } catch (CDBException* e) {
        result = ShowDbError(e);
    }
    // The snapshot is taken again, so that the rows after the deleted one move up.
    if (Reopen(m_strSQL) != 0 && result == 0)
        result = 1;
    return result;
}

// Searches the shown text from *pCol and the grid's current row, and steps before comparing, so
// the starting cell isn't found at once. Returns -1 when a row can't be read, which is also how
// the end of the data shows.
int CSheetOdbcDataSource::FindNext(CString& text, int* pCol, int* pRow, int flags)
{
    if (!m_pRecordset)
        return -1;
    const int last = m_pRecordset->GetFieldCount() - 1;
    int col = *pCol;
    int row = m_pGrid ? m_pGrid->GetCurrentRow() : 0;
    if (flags & SDS_FIND_NOCASE)
        text.MakeUpper();
    const bool back = (flags & SDS_FIND_BACK) != 0;
    for (;;) {
        // Without SDS_FIND_ALONGROWS the search stays in one column. Otherwise the steps sit
        // inside the conditions: with last at 2, going forward from column 2 of row 4 leads to
        // column 0 of row 5, and going back from there returns.
        if (!(flags & SDS_FIND_ALONGROWS)) {
            row += back ? -1 : 1;
        } else if (back && --col < 0) {
            col = last;
            --row;
        } else if (!back && ++col > last) {
            col = 0;
            ++row;
        }
        CString cell;
        if (row < 0 || ReadText(col, row, cell) != 0)
            return -1;
        if (flags & SDS_FIND_NOCASE)
            cell.MakeUpper();
        if ((flags & SDS_FIND_PART) ? cell.Find(text) >= 0 : cell == text) {
            *pCol = col;
            *pRow = row;
            return 0;
        }
    }
}

int CSheetOdbcDataSource::SortByColumns(const int* cols, int count, int flags)
{
    if (!m_pRecordset)
        return 1;
    for (int i = 0; i < count; ++i) {
        int type = 0;
        if (GetColType(cols[i], &type) != 0)
            return 1;
        if (CSheetOdbcRecordset::IsBinary(static_cast<SWORD>(type))) {
            AfxMessageBox("Sort not supported for OLE objects.");
            return -1;
        }
        if (type == SQL_LONGVARCHAR) {
            AfxMessageBox("Sort not supported for memo type.");
            return -1;
        }
    }
    // The sort replaces an earlier ORDER BY. Sorting by columns 2 and 0 turns "SELECT * FROM T
    // ORDER BY 2;" into "SELECT * FROM T ORDER BY 3, 1;", since SQL counts columns from 1.
    CString sql = m_strSQL;
    sql.TrimRight(" ;");
    CString upper = sql;
    upper.MakeUpper();
    const int order = upper.Find("ORDER BY");
    if (order >= 0)
        sql = sql.Left(order).TrimRight();
    sql += " ORDER BY ";
    for (int i = 0; i < count; ++i) {
        CString number;
        number.Format(i == 0 ? "%d" : ", %d", cols[i] + 1);
        sql += number;
    }
    if (flags == SDS_SORT_DESC)
        sql += " DESC";
    sql += ";";
    if (Reopen(sql) == 0) {
        // Kept, so that the Reopen after a later append or delete holds the same order.
        m_strSQL = sql;
        return 0;
    }
    return Reopen(m_strSQL);
}

int CSheetOdbcDataSource::OnRowsRequested(int rowCount, int rowsPast, int* pRowsAdded)
{
    if (!m_pRecordset)
        return 1;
    // The index of the last row asked for: 20 known rows and 5 more give row 24.
    const int wanted = rowCount - 1 + rowsPast;
    try {
        if (m_nCurrentRow == wanted) {
            if (m_pRecordset->IsEOF())
                return 1;
            *pRowsAdded = rowsPast;
            return 0;
        }
        while (m_nCurrentRow < wanted) {
            if (m_pRecordset->IsEOF())
                return 1;
            m_pRecordset->MoveNext();
            ++m_nCurrentRow;
        }
    } catch (CDBException* e) {
        ShowDbError(e);
        return 1;
    }
    // At the end the cursor stands one past the last record, so that place isn't a row. From
    // rowCount 20, stopping at 24 means 4 new rows at the end of the data and 5 otherwise.
    const int added = m_pRecordset->IsEOF() ? m_nCurrentRow - rowCount : m_nCurrentRow - (rowCount - 1);
    *pRowsAdded = added > 0 ? added : 0;
    return 0;
}

int CSheetOdbcDataSource::BeginTransaction()
{
    if (m_pDatabase)
        m_pDatabase->BeginTrans();
    return 0;
}

int CSheetOdbcDataSource::RollbackTransaction() { return m_pDatabase ? m_pDatabase->Rollback() : 0; }

int CSheetOdbcDataSource::CommitTransaction() { return m_pDatabase ? m_pDatabase->CommitTrans() : 0; }
