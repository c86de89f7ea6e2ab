/*
 * Runs a query through an ODBC statement, keeps its result as a snapshot and copies the current
 * row into the members a derived class names in DoFieldExchange. The ways of opening and Requery
 * end in BindAndMoveFirst, which matches fields to result columns; moves then go through Seek,
 * which skips deleted rows and loads the members. AddNew or Edit records a baseline, and Update
 * writes the fields that differ from it. Writes go to the engine as SQL of their own and find
 * their row by its identity or its fetched values. The order of fields in DoFieldExchange is the
 * index shared by m_fields, m_fieldColumns, m_baseline, m_dirty and m_null.
 */
#include "platform/data/Recordset.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <utility>

#include "platform/data/DbDate.h"
#include "platform/data/EngineSnapshot.h"
#include "platform/data/JetSql.h"
#include "platform/data/SqlHandles.h"

namespace {

// Takes off outer blanks and one pair of brackets, so " [Last Name] " gives "Last Name"; a null
// name gives an empty one.
CString Bare(LPCTSTR name)
{
    CString bare = name ? name : "";
    bare.Trim();
    if (bare.Left(1) == "[" && bare.Right(1) == "]") bare = bare.Mid(1, bare.GetLength() - 2);
    return bare;
}

bool StartsWithNoCase(const CString& text, const char* prefix)
{
    CString start = text.Left(static_cast<int>(std::strlen(prefix)));
    return start.CompareNoCase(prefix) == 0;
}

// The one table a query reads, when it can be written through: "[T]", "T", "SELECT ... FROM T [WHERE|ORDER BY ...]".
CString UpdatableTable(const CString& sql)
{
    // A bare table name, in brackets or not, with an optional semicolon.
    static const std::regex table(R"(^\s*(\[[^\]]+\]|\w+)\s*;?\s*$)");
    // After the first FROM, one name must be followed by the end, a semicolon, WHERE or ORDER BY.
    // "SELECT Id FROM [Order Items] WHERE Id = 3" gives "Order Items"; a join, a second table, an
    // alias, GROUP BY or DISTINCT does not match, and the set is then read-only.
    static const std::regex select(R"(^\s*SELECT\s+(?!DISTINCT\s)(?:(?!\bFROM\b)[\s\S])+?\bFROM\s+(\[[^\]]+\]|\w+)\s*(?:$|;|WHERE\b|ORDER\s+BY\b))",
                                   std::regex::icase);
    std::smatch match;
    if (!std::regex_search(sql.str(), match, table) && !std::regex_search(sql.str(), match, select)) return CString();
    return Bare(match[1].str().c_str());
}

// Made on the heap because MFC exceptions are thrown and caught by pointer.
CDBException* EngineFailure(const CEngineError& e) { return new CDBException(AFX_SQL_ERROR, e.what(), e.State()); }

}  // namespace

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database) {}

CRecordset::~CRecordset() { Close(); }

CString CRecordset::GetDefaultConnect() { return "ODBC;"; }
CString CRecordset::GetDefaultSQL() { return CString(); }
void CRecordset::DoFieldExchange(CFieldExchange*) {}

// Undoes TakeStatement and may be called repeatedly. A statement is held only while m_pDatabase is
// set, so the pointer needs no test here.
void CRecordset::FreeStatement()
{
    if (!m_hstmt) return;
    SQLFreeStmt(m_hstmt, SQL_DROP);
    m_hstmt = nullptr;
    m_pDatabase->RemoveRecordset(this);
}

void CRecordset::AllocHstmt()
{
    FreeStatement();
    // A set without a database makes one of its own, which lives until Close.
    if (!m_pDatabase) {
        m_pOwnDatabase = std::make_unique<CDatabase>();
        m_pDatabase = m_pOwnDatabase.get();
    }
    if (!m_pDatabase->IsOpen()) m_pDatabase->OpenEx(GetDefaultConnect());
    HSTMT stmt = nullptr;
    AfxCheckSql(SQLAllocStmt(m_pDatabase->m_hdbc, &stmt), m_pDatabase->m_henv, m_pDatabase->m_hdbc, nullptr);
    TakeStatement(stmt);
}

// Takes over the handle: from here on FreeStatement drops it. Both a fresh statement and one
// already executed by the caller come through here.
void CRecordset::TakeStatement(HSTMT stmt)
{
    m_hstmt = stmt;
    m_pDatabase->AddRecordset(this);
    OnSetOptions(m_hstmt);
}

// The common start of Open and OpenExecuted. Closing first also clears what FetchOnly and
// KeepRowsInFile asked for, so those calls belong after the opening. A null or empty sql falls
// back to GetDefaultSQL.
void CRecordset::BeginOpen(UINT openType, LPCTSTR sql, DWORD options)
{
    Close();
    m_nOpenType = openType == AFX_DB_USE_DEFAULT_TYPE ? m_nDefaultType : openType;
    m_dwOptions = options;
    m_strSQL = sql && *sql ? CString(sql) : GetDefaultSQL();
    m_strTable.reset();  // found when first needed: most sets only read
}

BOOL CRecordset::Open(UINT openType, LPCTSTR sql, DWORD options)
{
    BeginOpen(openType, sql, options);
    AllocHstmt();
    Requery();
    return TRUE;
}

// Opens on a statement the caller has already executed and hands over. The set needs a database
// given from outside, since none is made here.
BOOL CRecordset::OpenExecuted(HSTMT executed, UINT openType, LPCTSTR sql, DWORD options)
{
    BeginOpen(openType, sql, options);
    TakeStatement(executed);
    // Gathered before BuildQuery, which puts the field names into the select list of a bare table
    // name.
    m_fields = Fields();
    // Trimmed the same way as BuildQuery does, so "SELECT a FROM T;" compares equal and the result
    // is used as it is. A bare table name does not, and is run again as a SELECT.
    CString ran = m_strSQL;
    ran.Trim();
    ran.TrimRight(';');
    if (BuildQuery() != ran)
        return Requery();  // the set adds to the query (a filter, a sort): it runs as the set has it
    BindAndMoveFirst(SqlTakeSnapshot(m_hstmt));
    return TRUE;
}

BOOL CRecordset::Requery()
{
    if (!m_hstmt) throw new CDBException(AFX_SQL_ERROR_RECORDSET_NOT_OPEN, "The record set is not open.");
    m_fields = Fields();
    CString query = BuildQuery();
    m_pSnapshot.reset();  // the previous snapshot's statement ends before the query runs again
    RETCODE rc = SQLExecDirect(m_hstmt, reinterpret_cast<SQLCHAR*>(query.GetBuffer()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        // The error is read from the statement before Close frees that handle.
        CDBException* error = CDBException::FromHandles(rc, m_pDatabase->m_henv, m_pDatabase->m_hdbc, m_hstmt);
        Close();
        throw error;
    }
    BindAndMoveFirst(SqlTakeSnapshot(m_hstmt));
    return TRUE;
}

// Opens a set on the result of an ODBC catalogue function. FALSE means that there is no database
// or that the driver does not offer the function; a failing call is thrown instead.
BOOL CRecordset::OpenCatalog(SQLUSMALLINT function, UINT openType, const std::function<RETCODE(HSTMT)>& call)
{
    Close();
    SQLUSMALLINT supported = 0;
    if (!m_pDatabase || !SQL_SUCCEEDED(SQLGetFunctions(m_pDatabase->m_hdbc, function, &supported)) || !supported)
        return FALSE;
    m_nOpenType = openType == AFX_DB_USE_DEFAULT_TYPE ? m_nDefaultType : openType;
    m_dwOptions = readOnly;
    try {
        AllocHstmt();
        RETCODE rc;
        // ODBC's asynchronous calls are repeated on the same handle until they report something
        // other than still executing.
        while ((rc = call(m_hstmt)) == SQL_STILL_EXECUTING) {
        }
        AfxCheckSql(rc, m_pDatabase->m_henv, m_pDatabase->m_hdbc, m_hstmt);
        m_fields = Fields();
        BindAndMoveFirst(SqlTakeSnapshot(m_hstmt));
    } catch (...) {
        Close();
        throw;
    }
    return TRUE;
}

// Rebuilds what depends on the shape of the result, because a new run may order its columns
// differently. The cached WHERE text goes too, as it was made for the former columns.
void CRecordset::BindAndMoveFirst(std::unique_ptr<CEngineSnapshot> snapshot)
{
    m_pSnapshot = std::move(snapshot);
    if (m_bKeepRowsInFile) m_pSnapshot->KeepRowsInFile();
    m_fieldColumns.clear();
    m_fieldIdentifiers.clear();
    m_searchedColumns.clear();
    m_whereNulls.clear();
    m_where.clear();
    // Each bound field must be found in the result; otherwise the set is closed before the
    // exception leaves.
    for (const CFieldExchange::Field& field : m_fields) {
        int column = ColumnIndex(field.name);
        if (column < 0) {
            CString text;
            text.Format("The column %s is not in the result of the query.", field.name.c_str());
            Close();
            throw new CDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND, text);
        }
        m_fieldColumns.push_back(column);
        m_fieldIdentifiers.push_back(CJetSql::Identifier(field.name.str()));
    }
    const std::vector<CString>& columns = m_pSnapshot->Columns();
    // Chooses the columns by which Update and Delete find the row. With a row identity in the
    // result, that column alone is enough. Otherwise the bound columns are compared, or every
    // column when none is bound: with Id and Name bound out of Id, Name and Memo, the condition
    // covers Id and Name.
    m_nIdentityColumn = ColumnIndex(ROW_IDENTITY_COLUMN);
    if (m_nIdentityColumn >= 0)
        m_searchedColumns.emplace_back(static_cast<size_t>(m_nIdentityColumn), ROW_IDENTITY_COLUMN);
    else
        for (size_t i = 0; i < columns.size(); ++i)
            if (m_fields.empty() || std::find(m_fieldColumns.begin(), m_fieldColumns.end(), static_cast<int>(i)) != m_fieldColumns.end())
                m_searchedColumns.emplace_back(i, CJetSql::Identifier(columns[i].str()));
    MapFetchedColumns();
    m_deleted.clear();
    m_null.assign(m_fields.size(), 0);
    m_bOpen = true;
    m_nSeen = 0;
    Seek(0, 1);
}

// The order matters: the snapshot ends before its statement is freed, and the statement is freed
// while the set's own database still exists. Closing a closed set does no harm, and the destructor
// and each opening rely on that.
void CRecordset::Close()
{
    m_pSnapshot.reset();
    FreeStatement();
    m_bOpen = false;
    m_deleted.clear();
    m_nCurrent = -1;
    m_nSeen = 0;
    m_bEOF = m_bBOF = true;
    m_nEditMode = noMode;
    m_fetchOnly.clear();
    m_fetchColumns.clear();
    m_bKeepRowsInFile = false;
    if (m_pOwnDatabase) {
        m_pOwnDatabase.reset();
        m_pDatabase = nullptr;
    }
}

// Asks the derived class for its fields by running DoFieldExchange in naming mode; m_nFields
// merely reserves room.
std::vector<CFieldExchange::Field> CRecordset::Fields()
{
    CFieldExchange fx(CFieldExchange::Name, this);
    fx.m_fields.reserve(m_nFields);
    DoFieldExchange(&fx);
    return fx.m_fields;
}

// The members' present values, in the order of m_fields, with NULL as an empty optional.
std::vector<CEngineValue> CRecordset::Collect()
{
    CFieldExchange fx(CFieldExchange::Collect, this);
    fx.m_values.reserve(m_fields.size());
    DoFieldExchange(&fx);
    return fx.m_values;
}

// Builds the statement from m_strSQL, the filter and the sort. The table Orders with fields Id and
// Name becomes "SELECT [Id], [Name] FROM Orders"; without fields it selects *.
CString CRecordset::BuildQuery()
{
    CString sql = m_strSQL;
    sql.Trim();
    sql.TrimRight(';');
    if (!StartsWithNoCase(sql, "SELECT") && !StartsWithNoCase(sql, "{CALL")) {
        CString columns;
        for (const CFieldExchange::Field& field : m_fields) columns += (columns.IsEmpty() ? "[" : ", [") + field.name + "]";
        sql = "SELECT " + (columns.IsEmpty() ? CString("*") : columns) + " FROM " + sql;
    }
    if (!m_strFilter.IsEmpty()) {
        CString upper = sql;
        upper.MakeUpper();
        // The parentheses hold a filter with OR together when it follows other conditions.
        sql += (upper.Find(" WHERE ") >= 0 ? " AND (" : " WHERE (") + m_strFilter + ")";
    }
    if (!m_strSort.IsEmpty()) sql += " ORDER BY " + m_strSort;
    return sql;
}

// Compares without case or brackets. The first of several equal names wins; -1 stands for an
// unknown name and for a set without a snapshot.
int CRecordset::ColumnIndex(LPCTSTR name) const
{
    if (!m_pSnapshot) return -1;
    CString bare = Bare(name);
    const std::vector<CString>& columns = m_pSnapshot->Columns();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].CompareNoCase(bare) == 0) return static_cast<int>(i);
    return -1;
}

void CRecordset::RequireOpen() const
{
    if (!m_bOpen) throw new CDBException(AFX_SQL_ERROR_RECORDSET_NOT_OPEN, "The record set is not open.");
}

// A deleted row stays at the current position until the next move, so it is refused here as well
// as both ends.
void CRecordset::RequireCurrent() const
{
    RequireOpen();
    if (m_bEOF || m_bBOF || IsDeletedRow(m_nCurrent))
        throw new CDBException(AFX_SQL_ERROR_NO_CURRENT_RECORD, "No current record.");
}

// Needs m_nCurrent to be on a row, which callers make sure of beforehand. Engine errors leave as
// CDBException, like those of the ODBC calls.
CEngineRow& CRecordset::CurrentRow()
{
    try {
        return m_pSnapshot->Row(static_cast<size_t>(m_nCurrent));
    } catch (const CEngineError& e) {
        throw EngineFailure(e);
    }
}

// Restricts later loads to the given members, named by address; an empty list lifts the
// restriction. The members keep their present values until the next load.
void CRecordset::FetchOnly(std::vector<void*> members)
{
    m_fetchOnly = std::move(members);
    MapFetchedColumns();
}

void CRecordset::KeepRowsInFile()
{
    m_bKeepRowsInFile = true;
    if (m_pSnapshot) m_pSnapshot->KeepRowsInFile();
}

// Gives one entry for each field, with -1 for a field not to be loaded. With Id in column 0, Name
// in column 2 and only Name wanted, the result is {-1, 2}. Without a restriction the list stays
// empty and Load uses m_fieldColumns.
void CRecordset::MapFetchedColumns()
{
    m_fetchColumns.clear();
    if (m_fetchOnly.empty()) return;
    for (size_t i = 0; i < m_fields.size() && i < m_fieldColumns.size(); ++i) {
        const bool fetched = std::find(m_fetchOnly.begin(), m_fetchOnly.end(), m_fields[i].member) != m_fetchOnly.end();
        m_fetchColumns.push_back(fetched ? m_fieldColumns[i] : -1);
    }
}

void CRecordset::Load() { Load(m_fetchColumns.empty() ? m_fieldColumns : m_fetchColumns); }

void CRecordset::Load(const std::vector<int>& columns)
{
    const CEngineRow& row = CurrentRow();
    CFieldExchange fx(CFieldExchange::Fetch, this);
    fx.m_pRow = &row;
    fx.m_pColumns = &columns;
    DoFieldExchange(&fx);
}

// Brings the members back to the current row after an insert, leaving alone texts that already
// match.
void CRecordset::LoadAgain()
{
    const CEngineRow& row = CurrentRow();
    std::vector<int> columns = m_fetchColumns.empty() ? m_fieldColumns : m_fetchColumns;
    for (size_t i = 0; i < m_fields.size() && i < columns.size(); ++i) {
        if (columns[i] < 0 || m_fields[i].kind != CFieldExchange::Kind::Text) continue;
        // The length test keeps a text longer than the field's limit in the load.
        const std::string& member = static_cast<const CString*>(m_fields[i].member)->str();
        // A text the member holds already, as loading would leave it (it was prepared as it was collected).
        if (member.size() <= static_cast<size_t>(m_fields[i].maxLength) && row.View(static_cast<size_t>(columns[i])) == member)
            columns[i] = -1;
    }
    Load(columns);
}

// Fills another set's members from a row of this one without moving. The columns are this set's,
// so the other set must bind the same fields in the same order.
void CRecordset::FetchRow(long index, CRecordset& into)
{
    RequireOpen();
    if (!HasRow(index)) throw new CDBException(AFX_SQL_ERROR_NO_DATA_FOUND, "The record set has no such row.");
    CFieldExchange fx(CFieldExchange::Fetch, &into);
    try {
        fx.m_pRow = &m_pSnapshot->Row(static_cast<size_t>(index));
    } catch (const CEngineError& e) {
        throw EngineFailure(e);
    }
    fx.m_pColumns = &m_fieldColumns;
    into.DoFieldExchange(&fx);
}

bool CRecordset::SameStoredRow(long index, long other)
{
    RequireOpen();
    if (!HasRow(index) || !HasRow(other)) throw new CDBException(AFX_SQL_ERROR_NO_DATA_FOUND, "The record set has no such row.");
    try {
        // Copied before the second row is asked for, so the comparison does not need the snapshot
        // to hold both at once.
        m_otherRow = m_pSnapshot->Row(static_cast<size_t>(other));
        const CEngineRow& row = m_pSnapshot->Row(static_cast<size_t>(index));
        for (int column : m_fieldColumns) {
            const size_t i = static_cast<size_t>(column);
            // The NULL test is separate so that NULL and an empty text count as different.
            if (row.IsNull(i) != m_otherRow.IsNull(i) || row.View(i) != m_otherRow.View(i)) return false;
        }
        return true;
    } catch (const CEngineError& e) {
        throw EngineFailure(e);
    }
}

// Negative positions are answered without asking the snapshot, whose index is unsigned.
bool CRecordset::HasRow(long index)
{
    try {
        return index >= 0 && m_pSnapshot->Reach(static_cast<size_t>(index));
    } catch (const CEngineError& e) {
        throw EngineFailure(e);
    }
}

long CRecordset::RowCount()
{
    try {
        return static_cast<long>(m_pSnapshot->Size());
    } catch (const CEngineError& e) {
        throw EngineFailure(e);
    }
}

// m_deleted reaches only as far as the furthest deleted row; positions beyond it are not deleted.
bool CRecordset::IsDeletedRow(long index) const
{
    return index >= 0 && index < static_cast<long>(m_deleted.size()) && m_deleted[static_cast<size_t>(index)];
}

// Every move ends here, and an edit in progress is dropped. The step gives the direction for
// skipping deleted rows: with row 2 deleted, MoveNext from 1 lands on 3 and MovePrev from 3 lands
// on 1.
void CRecordset::Seek(long index, int step)
{
    m_nEditMode = noMode;
    while (HasRow(index) && IsDeletedRow(index)) index += step;
    // An empty result is at both ends at once.
    if (!HasRow(0)) {
        m_nCurrent = -1;
        m_bEOF = m_bBOF = true;
    } else if (index >= 0 && !HasRow(index)) {
        long count = static_cast<long>(m_pSnapshot->Reached());  // every row: the end was reached
        // One past the last row, so that MovePrev from the end lands on the last row: with 5 rows
        // the position is 5 and the next is 4.
        m_nCurrent = count;
        m_nSeen = count;
        m_bEOF = true;
        m_bBOF = false;
    } else if (index < 0) {
        m_nCurrent = -1;
        m_bBOF = true;
        m_bEOF = false;
    } else {
        m_nCurrent = index;
        m_bEOF = m_bBOF = false;
        m_nSeen = std::max(m_nSeen, index + 1);
        Load();
    }
}

BOOL CRecordset::IsEOF() const
{
    RequireOpen();
    return m_bEOF;
}

BOOL CRecordset::IsBOF() const
{
    RequireOpen();
    return m_bBOF;
}

BOOL CRecordset::IsDeleted() const
{
    RequireOpen();
    return IsDeletedRow(m_nCurrent);
}

void CRecordset::MoveFirst()
{
    RequireOpen();
    Seek(0, 1);
}

// Starts from the total row count and steps back over deleted rows. An empty set gives -1, which
// Seek turns into both ends.
void CRecordset::MoveLast()
{
    RequireOpen();
    Seek(RowCount() - 1, -1);
}

// Leaving the last row is allowed and sets EOF; only a further call from there throws.
void CRecordset::MoveNext()
{
    RequireOpen();
    if (m_bEOF) throw new CDBException(AFX_SQL_ERROR_NO_DATA_FOUND, "Attempt to move past the end of the record set.");
    Seek(m_nCurrent + 1, 1);
}

void CRecordset::MovePrev()
{
    RequireOpen();
    if (m_bBOF) throw new CDBException(AFX_SQL_ERROR_NO_DATA_FOUND, "Attempt to move before the start of the record set.");
    Seek(m_nCurrent - 1, -1);
}

// Counts positions, deleted ones included, and skips only at the landing place. With row 1
// deleted, Move(2) from 0 lands on 2, while two calls of MoveNext land on 3. Move(0) loads the
// current row again and drops pending edits.
void CRecordset::Move(long rows)
{
    RequireOpen();
    if (rows == 0) {
        RequireCurrent();
        Seek(m_nCurrent, 1);
        return;
    }
    if ((rows > 0 && m_bEOF) || (rows < 0 && m_bBOF))
        throw new CDBException(AFX_SQL_ERROR_NO_DATA_FOUND, "Attempt to move outside the record set.");
    Seek(m_nCurrent + rows, rows > 0 ? 1 : -1);
}

// The furthest row reached so far, not the size of the result: 1 after opening a set of 50 rows,
// 50 once its last row was visited.
long CRecordset::GetRecordCount() const
{
    RequireOpen();
    return m_nSeen;
}

// An unset m_strTable means not looked for yet, an empty one that the query cannot be written
// through; the search runs once for each opening.
const CString& CRecordset::Table() const
{
    if (!m_strTable) m_strTable = UpdatableTable(m_strSQL);
    return *m_strTable;
}

BOOL CRecordset::CanUpdate() const
{
    RequireOpen();
    return !(m_dwOptions & readOnly) && !Table().IsEmpty() && m_pDatabase->CanUpdate();
}

BOOL CRecordset::CanAppend() const { return CanUpdate(); }

// The baseline is taken after the members are set to NULL, so Update inserts just the fields
// filled in since, and the table's defaults apply to the others.
void CRecordset::AddNew()
{
    if (!CanAppend()) throw new CDBException(AFX_SQL_ERROR_RECORDSET_READONLY, "Recordset is read-only.");
    CFieldExchange fx(CFieldExchange::SetFieldNull, this);
    DoFieldExchange(&fx);
    m_baseline = Collect();
    m_dirty.assign(m_fields.size(), 0);
    m_nEditMode = addnew;
}

void CRecordset::Edit()
{
    RequireCurrent();
    if (!CanUpdate()) throw new CDBException(AFX_SQL_ERROR_RECORDSET_READONLY, "Recordset is read-only.");
    // The baseline comes from the members, not from the row: a member changed before Edit does not
    // count as a change unless it is marked dirty.
    m_baseline = Collect();
    m_dirty.assign(m_fields.size(), 0);
    m_nEditMode = edit;
}

// Gives the positions in m_fields of texts stored as empty rather than NULL, a difference a plain
// text member cannot show.
std::vector<size_t> CRecordset::EmptyTextFields()
{
    RequireCurrent();
    std::vector<size_t> fields;
    const CEngineRow& row = CurrentRow();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const size_t column = static_cast<size_t>(m_fieldColumns[i]);
        if (m_fields[i].kind == CFieldExchange::Kind::Text && !row.IsNull(column) && row.View(column).empty())
            fields.push_back(i);
    }
    return fields;
}

void CRecordset::CancelUpdate()
{
    RequireOpen();
    EditMode mode = m_nEditMode;
    m_nEditMode = noMode;
    // Restores the members from the current row; at either end there is no row to load, and they
    // keep their values.
    if (mode != noMode && !m_bEOF && !m_bBOF) Load();
}

// Appends the compared values to params, behind those the caller has put there, and returns the
// matching condition. It uses the row as fetched, not the members, which may hold edits.
std::string CRecordset::WhereFetched(std::vector<CEngineValue>& params)
{
    const CEngineRow& row = CurrentRow();
    // The text depends only on which of the compared columns are NULL: made again when that changes.
    bool same = m_whereNulls.size() == m_searchedColumns.size();
    for (size_t k = 0; k < m_searchedColumns.size(); ++k) {
        const size_t i = m_searchedColumns[k].first;
        const char isNull = row.IsNull(i) ? 1 : 0;
        if (same && m_whereNulls[k] != isNull) same = false;
        if (!same) {
            // From the first difference on, the NULL marks are written anew. If Id, Name and City
            // were {0,0,0} and Name is now NULL, they become {0,1,0}, and the text reads "Id" = ?
            // AND "Name" IS NULL AND "City" = ?, with two parameters.
            m_whereNulls.resize(k);
            m_whereNulls.push_back(isNull);
        }
        if (!isNull) params.emplace_back(std::in_place, row.View(i));
    }
    if (same && !m_where.empty()) return m_where;
    m_where.clear();
    for (size_t k = 0; k < m_searchedColumns.size(); ++k) {
        if (!m_where.empty()) m_where += " AND ";
        m_where += m_searchedColumns[k].second;
        // A comparison with = NULL is never true in SQL, so NULL needs its own form and takes no
        // parameter.
        m_where += m_whereNulls[k] ? " IS NULL" : " = ?";
    }
    return m_where;
}

// Runs on the engine itself rather than on m_hstmt, which belongs to the open result.
int CRecordset::RunSearched(const std::string& sql, const std::vector<CEngineValue>& params)
{
    try {
        return m_pDatabase->GetEngine().ExecuteNative(sql, params);
    } catch (const CEngineError& e) {
        throw EngineFailure(e);
    }
}

namespace {
// No row means that the searched values no longer match, for instance after another program's
// change. Several rows can match when the set has no row identity and the compared columns are
// equal in them.
void CheckAffected(int rows)
{
    if (rows == 0) throw new CDBException(AFX_SQL_ERROR_NO_ROWS_AFFECTED, "No rows were affected by the update or delete operation.");
    if (rows > 1) throw new CDBException(AFX_SQL_ERROR_MULTIPLE_ROWS_AFFECTED, "Multiple rows were updated or deleted.");
}
}  // namespace

BOOL CRecordset::Update()
{
    RequireOpen();
    if (m_nEditMode == noMode) throw new CDBException(AFX_SQL_ERROR_ILLEGAL_MODE, "Update called without AddNew or Edit.");
    EditMode mode = m_nEditMode;
    // Reset before anything else can throw, so after a failed Update a new Edit or AddNew is
    // needed.
    m_nEditMode = noMode;
    CFieldExchange mark(CFieldExchange::MarkForUpdate, this);  // lets the set prepare its members
    DoFieldExchange(&mark);
    std::vector<CEngineValue> values = Collect();
    // A text collected as NULL is written as an empty text for the fields listed. The exchange
    // empties the list, so it holds for one Update.
    for (size_t i : std::exchange(m_keptEmpty, {}))
        if (i < values.size() && m_fields[i].kind == CFieldExchange::Kind::Text && !values[i]) values[i] = std::string();
    std::string table = CJetSql::Identifier(Table().str()), columns, marks;
    std::vector<CEngineValue> params;  // the changed values, taken from `values`
    std::vector<size_t> changed;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // A field is written when it was marked dirty or differs from the baseline. For Name and
        // City an edit builds "Name" = ?, "City" = ?; an insert builds the two names and the marks
        // ?, ?.
        if (!m_dirty[i] && values[i] == m_baseline[i]) continue;
        changed.push_back(i);
        if (!columns.empty()) columns += ", ";
        columns += m_fieldIdentifiers[i];
        if (mode == edit) columns += " = ?";
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(std::move(values[i]));
    }
    // Without a change no statement runs; after AddNew this means that no row is inserted.
    if (changed.empty()) return FALSE;
    if (mode == addnew) {
        RunSearched("INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")", params);
        m_nAddedIdentity = m_pDatabase->GetEngine().LastInsertRowId();
        // The new row does not join the snapshot; the members go back to the row that was current
        // before.
        if (!m_bEOF && !m_bBOF) LoadAgain();
        return TRUE;
    }
    // The condition's values must follow the SET values in params, as their marks do in the
    // statement.
    std::string where = WhereFetched(params);
    int rows = m_nRowsAffected = RunSearched("UPDATE " + table + " SET " + columns + " WHERE " + where, params);
    CEngineRow& row = CurrentRow();
    // The first entries of params are the SET values, in the order of changed. Storing them in the
    // snapshot lets the next Update of this row compare with what was just written.
    for (size_t k = 0; k < changed.size(); ++k) row.Set(static_cast<size_t>(m_fieldColumns[changed[k]]), params[k]);
    CheckAffected(rows);
    return TRUE;
}

long long CRecordset::GetRowIdentity()
{
    RequireCurrent();
    // 0 tells that the query did not select a row identity.
    if (m_nIdentityColumn < 0) return 0;
    const std::string_view text = CurrentRow().View(static_cast<size_t>(m_nIdentityColumn));
    return std::atoll(std::string(text).c_str());
}

void CRecordset::Delete()
{
    RequireCurrent();
    if (!CanUpdate()) throw new CDBException(AFX_SQL_ERROR_RECORDSET_READONLY, "Recordset is read-only.");
    m_nEditMode = noMode;
    std::vector<CEngineValue> params;
    std::string where = WhereFetched(params);
    int rows = m_nRowsAffected = RunSearched("DELETE FROM " + CJetSql::Identifier(Table().str()) + " WHERE " + where, params);
    // The row keeps its place in the snapshot so that other positions do not shift; it is only
    // flagged. Deleting row 3 makes the list at least 4 long.
    if (m_deleted.size() <= static_cast<size_t>(m_nCurrent)) m_deleted.resize(static_cast<size_t>(m_nCurrent) + 1, 0);
    m_deleted[static_cast<size_t>(m_nCurrent)] = 1;
    CheckAffected(rows);
}

// Fields are known by the address of their member, which therefore has to be the bound variable
// itself, not a copy.
int CRecordset::FieldIndex(void* member)
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].member == member) return static_cast<int>(i);
    throw new CDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND, "The field is not bound in this record set.");
}

// A null member means all fields. AddNew and Edit clear the marks, so a mark has to be set after
// them to reach Update.
void CRecordset::SetFieldDirty(void* member, BOOL dirty)
{
    RequireOpen();
    m_dirty.resize(m_fields.size(), 0);
    if (!member) {
        m_dirty.assign(m_fields.size(), dirty ? 1 : 0);
        return;
    }
    m_dirty[static_cast<size_t>(FieldIndex(member))] = dirty ? 1 : 0;
}

void CRecordset::SetFieldNull(void* member, BOOL null)
{
    RequireOpen();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (member && m_fields[i].member != member) continue;
        // Only setting to NULL touches the member's value; clearing the state leaves the value as
        // it is.
        if (null) CFieldExchange::Assign(m_fields[i], CEngineValue());
        m_null[i] = null ? 1 : 0;
    }
    if (member) FieldIndex(member);
    SetFieldDirty(member, TRUE);
}

BOOL CRecordset::IsFieldNull(void* member)
{
    RequireOpen();
    size_t index = static_cast<size_t>(FieldIndex(member));
    // While a row is edited or no row is current, the members decide; otherwise the stored row
    // does, which is right even for a field that FetchOnly leaves unloaded.
    if (m_nEditMode != noMode || m_bEOF || m_bBOF) return m_null[index] || !CFieldExchange::ValueOf(m_fields[index]);
    return CurrentRow().IsNull(static_cast<size_t>(m_fieldColumns[index]));
}

void CRecordset::GetFieldValue(LPCTSTR name, CString& value)
{
    RequireCurrent();
    int column = ColumnIndex(name);
    if (column < 0) throw new CDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND, CString("Field not found: ") + Bare(name));
    GetFieldValue(static_cast<short>(column), value);
}

void CRecordset::GetFieldValue(short index, CString& value)
{
    RequireCurrent();
    if (index < 0 || index >= GetODBCFieldCount()) throw new CDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND, "Invalid field index.");
    value = CString(std::string(CurrentRow().View(static_cast<size_t>(index))).c_str());
}

void CRecordset::GetFieldValue(LPCTSTR name, CDBVariant& value, short cType)
{
    RequireCurrent();
    int column = ColumnIndex(name);
    if (column < 0) throw new CDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND, CString("Field not found: ") + Bare(name));
    GetFieldValue(static_cast<short>(column), value, cType);
}

// The column's declared type decides the kind of variant; the requested C type is not used. A NULL
// leaves the variant cleared.
void CRecordset::GetFieldValue(short index, CDBVariant& value, short)
{
    CString text;
    GetFieldValue(index, text);
    value.Clear();
    if (CurrentRow().IsNull(static_cast<size_t>(index))) return;
    CEngineColumn type = CEngineDatabase::DescribeType(m_pSnapshot->DeclTypes()[static_cast<size_t>(index)]);
    switch (type.dataType) {
    case SQL_INTEGER: value.m_dwType = DBVT_LONG; value.m_lVal = std::atol(text); break;
    case SQL_SMALLINT: value.m_dwType = DBVT_SHORT; value.m_iVal = static_cast<short>(std::atoi(text)); break;
    case SQL_TINYINT: value.m_dwType = DBVT_UCHAR; value.m_chVal = static_cast<unsigned char>(std::atoi(text)); break;
    // Any number other than zero is true, so both 1 and -1 are.
    case SQL_BIT: value.m_dwType = DBVT_BOOL; value.m_boolVal = std::atoi(text) != 0; break;
    case SQL_DOUBLE: case SQL_NUMERIC: value.m_dwType = DBVT_DOUBLE; value.m_dblVal = std::strtod(text, nullptr); break;
    case SQL_REAL: value.m_dwType = DBVT_SINGLE; value.m_fltVal = static_cast<float>(std::strtod(text, nullptr)); break;
    case SQL_TIMESTAMP:
        // A value that is no date (another tool wrote it) comes as its text.
        if (const std::optional<TIMESTAMP_STRUCT> date = ReadDbDate(text.str()))
            value.SetDate(*date);
        else
            value.SetString(text);
        break;
    default: value.SetString(text);
    }
}

// Counts all columns of the result, also those bound to no member and the row identity.
short CRecordset::GetODBCFieldCount() const
{
    RequireOpen();
    return static_cast<short>(m_pSnapshot->Columns().size());
}

void CRecordset::GetODBCFieldInfo(short index, CODBCFieldInfo& info) const
{
    if (index < 0 || index >= GetODBCFieldCount()) throw new CDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND, "Invalid field index.");
    CEngineColumn type = CEngineDatabase::DescribeType(m_pSnapshot->DeclTypes()[static_cast<size_t>(index)]);
    info.m_strName = m_pSnapshot->Columns()[static_cast<size_t>(index)];
    info.m_nSQLType = static_cast<SWORD>(type.dataType);
    info.m_nPrecision = static_cast<UDWORD>(type.precision);
    info.m_nScale = 0;
    // Reported for every column, whether or not the table allows NULL in it.
    info.m_nNullability = SQL_NULLABLE;
}

void CRecordset::GetODBCFieldInfo(LPCTSTR name, CODBCFieldInfo& info) const
{
    // On a closed set there is no snapshot to search, so the error is an unknown field rather than
    // a set that is not open.
    int column = ColumnIndex(name);
    if (column < 0) throw new CDBException(AFX_SQL_ERROR_FIELD_NOT_FOUND, CString("Field not found: ") + Bare(name));
    GetODBCFieldInfo(static_cast<short>(column), info);
}
