/*
 * Turns a failed ODBC call into a CDBException thrown by pointer, with the driver's message and a
 * state text that ends in the origin set by the program.
 */
#include "platform/data/DBException.h"

namespace {
CString& Origin()
{
    static CString origin;
    return origin;
}
}  // namespace

void CDBException::SetOrigin(const CString& origin) { Origin() = origin; }

CDBException::CDBException(RETCODE retCode, const CString& error, const CString& state)
    : m_nRetCode(retCode), m_strError(error), m_strStateNativeOrigin(state)
{
}

CDBException* CDBException::FromHandles(RETCODE retCode, HENV env, HDBC dbc, HSTMT stmt)
{
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLCHAR message[SQL_MAX_MESSAGE_LENGTH * 4] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Reads the error left on the handles, so it must run before another call on them replaces it.
    if (!SQL_SUCCEEDED(SQLError(env, dbc, stmt, state, &native, message, sizeof message, &length)))
        return new CDBException(retCode, "An unknown error occurred.");
    CString stateText;
    stateText.Format("State:%s,Native:%d,Origin:%s", reinterpret_cast<char*>(state), native, Origin().c_str());
    return new CDBException(retCode, reinterpret_cast<char*>(message), stateText);
}

void AfxCheckSql(RETCODE retCode, HENV env, HDBC dbc, HSTMT stmt)
{
    // Success with information passes; SQL_NO_DATA throws, so callers expecting it must test for
    // it first.
    if (!SQL_SUCCEEDED(retCode)) throw CDBException::FromHandles(retCode, env, dbc, stmt);
}
