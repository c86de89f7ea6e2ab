/*
 * Runs a connection through the ODBC handle calls, and reaches the engine behind the handle for
 * stamps, direct reads and transactions. OpenEx makes the environment and connection handles, and
 * Free releases them on close, on destruction and after a failed open. Errors leave as
 * CDBException pointers, built from the handles' diagnostics or from a caught CEngineError.
 */
#include "platform/data/Database.h"

#include "platform/data/EngineDatabase.h"
#include "platform/data/Recordset.h"
#include "platform/data/SqlHandles.h"

CDatabase::~CDatabase() { Free(); }

void CDatabase::Free()
{
    // Closing a record set may call RemoveRecordset, which would change the set during the loop;
    // swapping it into a local one keeps the iteration valid.
    std::set<CRecordset*> recordsets;
    recordsets.swap(m_recordsets);
    for (CRecordset* recordset : recordsets) recordset->Close();
    // The order matters: record sets close while the connection still lives, and the connection is
    // freed before the environment it was allocated from.
    if (m_hdbc) {
        SQLDisconnect(m_hdbc);
        SQLFreeConnect(m_hdbc);
        m_hdbc = nullptr;
    }
    if (m_henv) {
        SQLFreeEnv(m_henv);
        m_henv = nullptr;
    }
}

BOOL CDatabase::Open(LPCTSTR dsn, BOOL, BOOL readOnly, LPCTSTR connect, BOOL)
{
    CString text = connect ? connect : "";
    if (text.Left(5).CompareNoCase("ODBC;") == 0) text = text.Mid(5);
    // The name goes in front of the remaining text: "Fit" with "ODBC;UID=x" becomes
    // "DSN=Fit;UID=x".
    if (dsn && *dsn) text = CString("DSN=") + dsn + ";" + text;
    return OpenEx(text, readOnly ? openReadOnly : 0);
}

BOOL CDatabase::OpenEx(LPCTSTR connect, DWORD options)
{
    if (IsOpen()) throw new CDBException(AFX_SQL_ERROR_ILLEGAL_MODE, "The connection is already open.");
    CString text = connect ? connect : "";
    // Open has already removed this prefix, but OpenEx can also be called directly.
    if (text.Left(5).CompareNoCase("ODBC;") == 0) text = text.Mid(5);
    if (options & openReadOnly) text += ";READONLY=1";
    SQLAllocEnv(&m_henv);
    SQLAllocConnect(m_henv, &m_hdbc);
    SQLCHAR completed[1024] = {};
    SQLSMALLINT length = 0;
    RETCODE rc = SQLDriverConnect(m_hdbc, nullptr, reinterpret_cast<SQLCHAR*>(text.GetBuffer()), SQL_NTS, completed,
                                  sizeof completed, &length, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // The diagnostics belong to the handles, so they must be read before Free releases them.
        CDBException* error = CDBException::FromHandles(rc, m_henv, m_hdbc, nullptr);
        Free();
        throw error;
    }
    m_strConnect = CString("ODBC;") + reinterpret_cast<char*>(completed);
    return TRUE;
}

// The connect string stays readable after the close, until the next open.
void CDatabase::Close() { Free(); }

CEngineDatabase& CDatabase::GetEngine() const
{
    // The handle is tested first, so a closed connection throws here and SqlEngineOf is not asked
    // about a null one.
    CEngineDatabase* engine = m_hdbc ? SqlEngineOf(m_hdbc) : nullptr;
    if (!engine) throw new CDBException(AFX_SQL_ERROR_ILLEGAL_MODE, "The connection is not open.");
    return *engine;
}

CDbChangeStamp CDatabase::GetChangeStamp() const
{
    try {
        return GetEngine().ChangeStamp();
    } catch (const CEngineError& e) {
        throw new CDBException(AFX_SQL_ERROR, e.what(), e.State());
    }
}

void CDatabase::ReadRows(const std::string& sql, const std::vector<CEngineValue>& params,
                         const std::function<void(const CEngineRow&)>& take) const
{
    try {
        GetEngine().ReadKept(sql, params, take);
    } catch (const CEngineError& e) {
        throw new CDBException(AFX_SQL_ERROR, e.what(), e.State());
    }
}

CString CDatabase::GetDatabaseName() const { return IsOpen() ? GetEngine().GetPath() : CString(); }

BOOL CDatabase::CanUpdate() const { return IsOpen() && !GetEngine().IsReadOnly(); }

void CDatabase::ExecuteSQL(LPCTSTR sql)
{
    HSTMT stmt = nullptr;
    AfxCheckSql(SQLAllocStmt(m_hdbc, &stmt), m_henv, m_hdbc, nullptr);
    CString text = sql ? sql : "";
    RETCODE rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.GetBuffer()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        // The error is gathered while the statement still exists; dropping it first would lose its
        // diagnostics.
        CDBException* error = CDBException::FromHandles(rc, m_henv, m_hdbc, stmt);
        SQLFreeStmt(stmt, SQL_DROP);
        throw error;
    }
    SQLFreeStmt(stmt, SQL_DROP);
}

namespace {
// The result is TRUE or an exception, never FALSE. GetEngine's own CDBException for a closed
// connection is thrown by pointer and passes this catch untouched.
template <class F>
BOOL Transact(const CDatabase& db, F step)
{
    try {
        step(db.GetEngine());
        return TRUE;
    } catch (const CEngineError& e) {
        throw new CDBException(AFX_SQL_ERROR, e.what(), e.State());
    }
}
}  // namespace

BOOL CDatabase::BeginTrans() { return Transact(*this, [](CEngineDatabase& e) { e.BeginTrans(); }); }
BOOL CDatabase::CommitTrans() { return Transact(*this, [](CEngineDatabase& e) { e.CommitTrans(); }); }
BOOL CDatabase::Rollback() { return Transact(*this, [](CEngineDatabase& e) { e.Rollback(); }); }
