#pragma once
// A database error of the ODBC faces: the driver's text and the return code.
#include "platform/base/Exception.h"
#include "platform/base/String.h"
#include "platform/data/Sql.h"

// Return codes of errors found by the record sets themselves.
constexpr RETCODE AFX_SQL_ERROR = 1000;
constexpr RETCODE AFX_SQL_ERROR_FIELD_NOT_FOUND = 1002;
constexpr RETCODE AFX_SQL_ERROR_ILLEGAL_MODE = 1003;
constexpr RETCODE AFX_SQL_ERROR_MULTIPLE_ROWS_AFFECTED = 1004;
constexpr RETCODE AFX_SQL_ERROR_NO_CURRENT_RECORD = 1005;
constexpr RETCODE AFX_SQL_ERROR_NO_ROWS_AFFECTED = 1006;
constexpr RETCODE AFX_SQL_ERROR_RECORDSET_READONLY = 1009;
constexpr RETCODE AFX_SQL_ERROR_RECORDSET_NOT_OPEN = 1010;
constexpr RETCODE AFX_SQL_ERROR_NO_DATA_FOUND = 1011;
constexpr RETCODE AFX_SQL_ERROR_DATA_TRUNCATED = 1012;

// Thrown by pointer, as the framework throws it; the catcher calls Delete.
class CDBException : public CException {
public:
    CDBException(RETCODE retCode, const CString& error, const CString& state = CString());
    // A new exception with the error the driver recorded on the handles.
    static CDBException* FromHandles(RETCODE retCode, HENV env, HDBC dbc, HSTMT stmt);
    // The origin named in the state text of later errors ("[maker][driver]"); the program sets it at start.
    static void SetOrigin(const CString& origin);

    RETCODE m_nRetCode;
    CString m_strError;
    CString m_strStateNativeOrigin;

protected:
    CString Message() const override { return m_strError; }
};

// Throws the handles' error when a call did not succeed.
void AfxCheckSql(RETCODE retCode, HENV env, HDBC dbc, HSTMT stmt);
