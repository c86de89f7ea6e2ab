/*
 * Declares a C-style database interface in which every handle is a plain pointer and every outcome
 * is a return code. Control runs downwards: an environment handle yields connection handles, and a
 * connected one yields statement handles. A statement is executed directly, or prepared, bound and
 * executed, and its rows are then read through bound columns or column by column. The catalogue
 * calls deliver their answers as rows of a statement too. When a call fails, the details are asked
 * for separately, on the handle that was used.
 */
#pragma once
// The ODBC-shaped interface of the engine: handles, catalogue, statements, and the installer's
// SQLConfigDataSource. Only the calls the system makes are offered.
#include <cstdint>

#include "platform/base/WinTypes.h"

using SQLCHAR = unsigned char;
using SQLSCHAR = signed char;
using SQLSMALLINT = short;
using SQLUSMALLINT = unsigned short;
using SQLINTEGER = std::int32_t;
using SQLUINTEGER = std::uint32_t;
using SQLLEN = std::intptr_t;
using SQLULEN = std::uintptr_t;
using SQLRETURN = SQLSMALLINT;
using SQLPOINTER = void*;
using SQLHANDLE = void*;
using SQLHENV = SQLHANDLE;
using SQLHDBC = SQLHANDLE;
using SQLHSTMT = SQLHANDLE;
using SQLHWND = void*;
using HENV = SQLHENV;
using HDBC = SQLHDBC;
using HSTMT = SQLHSTMT;
using RETCODE = SQLRETURN;
using UCHAR = unsigned char;
using SWORD = SQLSMALLINT;
using UWORD = SQLUSMALLINT;
using SDWORD = SQLINTEGER;
using UDWORD = SQLUINTEGER;
using PTR = SQLPOINTER;

constexpr SQLRETURN SQL_SUCCESS = 0;
constexpr SQLRETURN SQL_SUCCESS_WITH_INFO = 1;
constexpr SQLRETURN SQL_STILL_EXECUTING = 2;
constexpr SQLRETURN SQL_NEED_DATA = 99;
constexpr SQLRETURN SQL_NO_DATA = 100;
// The same value as SQL_NO_DATA, so the two cannot both be case labels of one switch.
constexpr SQLRETURN SQL_NO_DATA_FOUND = 100;
constexpr SQLRETURN SQL_ERROR = -1;
constexpr SQLRETURN SQL_INVALID_HANDLE = -2;
// Clearing the lowest bit leaves 0 only for the codes 0 and 1. SQL_NO_DATA stays 100 and SQL_ERROR
// becomes -2, so a loop that fetches while this holds ends both at the last row and on an error;
// test the code itself to tell them apart.
inline bool SQL_SUCCEEDED(SQLRETURN rc) { return (rc & ~1) == 0; }

// All handle types are the same void*, so the compiler cannot catch a mix-up. This code tells
// SQLAllocHandle, SQLFreeHandle and SQLGetDiagRec which kind they are given, and it has to match
// the handle.
constexpr SQLSMALLINT SQL_HANDLE_ENV = 1;
constexpr SQLSMALLINT SQL_HANDLE_DBC = 2;
constexpr SQLSMALLINT SQL_HANDLE_STMT = 3;
#define SQL_NULL_HANDLE nullptr
#define SQL_NULL_HENV nullptr
#define SQL_NULL_HDBC nullptr
#define SQL_NULL_HSTMT nullptr

// Passed in place of a length when the text ends in a NUL.
constexpr SQLSMALLINT SQL_NTS = -3;
// Arrives in the indicator of a column in place of a length. Check for it before using the
// indicator as a byte count, since it is negative.
constexpr SQLLEN SQL_NULL_DATA = -1;
constexpr int SQL_MAX_MESSAGE_LENGTH = 512;
// Five characters without the closing NUL, so a buffer for the state needs 6 bytes.
constexpr int SQL_SQLSTATE_SIZE = 5;

// Types of the data (SQL) and of the program's buffers (C).
constexpr SQLSMALLINT SQL_UNKNOWN_TYPE = 0;
constexpr SQLSMALLINT SQL_CHAR = 1;
constexpr SQLSMALLINT SQL_NUMERIC = 2;
constexpr SQLSMALLINT SQL_DECIMAL = 3;
constexpr SQLSMALLINT SQL_INTEGER = 4;
constexpr SQLSMALLINT SQL_SMALLINT = 5;
constexpr SQLSMALLINT SQL_FLOAT = 6;
constexpr SQLSMALLINT SQL_REAL = 7;
constexpr SQLSMALLINT SQL_DOUBLE = 8;
constexpr SQLSMALLINT SQL_DATE = 9;
constexpr SQLSMALLINT SQL_TIME = 10;
constexpr SQLSMALLINT SQL_TIMESTAMP = 11;
constexpr SQLSMALLINT SQL_VARCHAR = 12;
// The ODBC 3 code for a timestamp, next to the older SQL_TIMESTAMP (11). Code that switches on a
// column's type has to treat both alike.
constexpr SQLSMALLINT SQL_TYPE_TIMESTAMP = 93;
constexpr SQLSMALLINT SQL_LONGVARCHAR = -1;
constexpr SQLSMALLINT SQL_BINARY = -2;
constexpr SQLSMALLINT SQL_VARBINARY = -3;
constexpr SQLSMALLINT SQL_LONGVARBINARY = -4;
constexpr SQLSMALLINT SQL_BIGINT = -5;
constexpr SQLSMALLINT SQL_TINYINT = -6;
constexpr SQLSMALLINT SQL_BIT = -7;
constexpr SQLSMALLINT SQL_GUID = -11;
constexpr SQLSMALLINT SQL_C_CHAR = SQL_CHAR;
constexpr SQLSMALLINT SQL_C_LONG = SQL_INTEGER;
// The signed codes lie 20 below the plain ones: 4 becomes -16 here and 5 becomes -15 for
// SQL_C_SSHORT.
constexpr SQLSMALLINT SQL_C_SLONG = -16;
constexpr SQLSMALLINT SQL_C_SHORT = SQL_SMALLINT;
constexpr SQLSMALLINT SQL_C_SSHORT = -15;
// A C float matches SQL_REAL (7). SQL_FLOAT (6) is a double-precision type, so binding its column
// with this code loses digits.
constexpr SQLSMALLINT SQL_C_FLOAT = SQL_REAL;
constexpr SQLSMALLINT SQL_C_DOUBLE = SQL_DOUBLE;
constexpr SQLSMALLINT SQL_C_DEFAULT = 99;
constexpr SQLSMALLINT SQL_C_TIMESTAMP = SQL_TIMESTAMP;

// The buffer layout that goes with SQL_C_TIMESTAMP. The order and widths of the fields are part of
// the interface and must stay as they are.
struct TIMESTAMP_STRUCT {
    SQLSMALLINT year;
    SQLUSMALLINT month;
    SQLUSMALLINT day;
    SQLUSMALLINT hour;
    SQLUSMALLINT minute;
    SQLUSMALLINT second;
    // Billionths of a second: half a second is 500000000.
    SQLUINTEGER fraction;
};

constexpr SQLSMALLINT SQL_NO_NULLS = 0;
constexpr SQLSMALLINT SQL_NULLABLE = 1;

// SQLGetFunctions
constexpr SQLUSMALLINT SQL_API_SQLCOLATTRIBUTES = 6;
constexpr SQLUSMALLINT SQL_API_SQLCOLUMNS = 40;
constexpr SQLUSMALLINT SQL_API_SQLTABLES = 54;

// SQLColAttributes
constexpr SQLUSMALLINT SQL_COLUMN_COUNT = 0;
constexpr SQLUSMALLINT SQL_COLUMN_NAME = 1;
constexpr SQLUSMALLINT SQL_COLUMN_TYPE = 2;
constexpr SQLUSMALLINT SQL_COLUMN_LENGTH = 3;
constexpr SQLUSMALLINT SQL_COLUMN_UPDATABLE = 10;
constexpr SQLUSMALLINT SQL_COLUMN_AUTO_INCREMENT = 11;
constexpr SQLUSMALLINT SQL_COLUMN_LABEL = 18;
// Values reported for SQL_COLUMN_UPDATABLE, not fields to ask for.
constexpr SQLLEN SQL_ATTR_READONLY = 0;
constexpr SQLLEN SQL_ATTR_WRITE = 1;

// SQLFreeStmt, SQLDriverConnect, options
constexpr SQLUSMALLINT SQL_CLOSE = 0;
// Ends the life of the statement handle, whereas the other three options keep it usable for
// another execution.
constexpr SQLUSMALLINT SQL_DROP = 1;
constexpr SQLUSMALLINT SQL_UNBIND = 2;
constexpr SQLUSMALLINT SQL_RESET_PARAMS = 3;
constexpr SQLUSMALLINT SQL_DRIVER_NOPROMPT = 0;
constexpr SQLUSMALLINT SQL_DRIVER_COMPLETE = 1;
constexpr SQLUSMALLINT SQL_DRIVER_PROMPT = 2;
constexpr SQLUSMALLINT SQL_DRIVER_COMPLETE_REQUIRED = 3;
constexpr SQLUSMALLINT SQL_LOGIN_TIMEOUT = 103;
constexpr SQLINTEGER SQL_ATTR_ODBC_VERSION = 200;
constexpr SQLINTEGER SQL_OV_ODBC3 = 3;
constexpr SQLSMALLINT SQL_PARAM_INPUT = 1;

// Installer
constexpr WORD ODBC_ADD_DSN = 1;
constexpr WORD ODBC_CONFIG_DSN = 2;
constexpr WORD ODBC_REMOVE_DSN = 3;
constexpr WORD ODBC_ERROR_INVALID_REQUEST_TYPE = 5;
constexpr WORD ODBC_ERROR_INVALID_KEYWORD_VALUE = 8;

SQLRETURN SQLAllocEnv(SQLHENV* env);
SQLRETURN SQLAllocConnect(SQLHENV env, SQLHDBC* dbc);
SQLRETURN SQLAllocStmt(SQLHDBC dbc, SQLHSTMT* stmt);
// The input is the parent handle: null for an environment, the environment for a connection, the
// connection for a statement.
SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output);
SQLRETURN SQLFreeEnv(SQLHENV env);
SQLRETURN SQLFreeConnect(SQLHDBC dbc);
SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option);
SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle);
SQLRETURN SQLSetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
SQLRETURN SQLSetConnectOption(SQLHDBC dbc, SQLUSMALLINT option, SQLULEN value);

SQLRETURN SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                           SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion);
SQLRETURN SQLConnect(SQLHDBC dbc, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR* user, SQLSMALLINT userLength,
                     SQLCHAR* password, SQLSMALLINT passwordLength);
SQLRETURN SQLDisconnect(SQLHDBC dbc);
SQLRETURN SQLGetFunctions(SQLHDBC dbc, SQLUSMALLINT function, SQLUSMALLINT* supported);

SQLRETURN SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length);
SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length);
// The value and indicator pointers are read when the statement executes, not here, so both must
// still be alive at SQLExecute. Parameters are numbered from 1.
SQLRETURN SQLBindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT ioType, SQLSMALLINT cType,
                           SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT digits, SQLPOINTER value,
                           SQLLEN bufferLength, SQLLEN* indicator);
SQLRETURN SQLExecute(SQLHSTMT stmt);
SQLRETURN SQLRowCount(SQLHSTMT stmt, SQLLEN* count);
// Gives 0 for a statement without a result set, which tells an update from a query.
SQLRETURN SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count);
SQLRETURN SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameMax,
                         SQLSMALLINT* nameLength, SQLSMALLINT* dataType, SQLULEN* columnSize,
                         SQLSMALLINT* digits, SQLSMALLINT* nullable);
SQLRETURN SQLColAttributes(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                           SQLSMALLINT textMax, SQLSMALLINT* textLength, SQLLEN* number);
// Only registers the buffers; each later SQLFetch writes into them, so they must outlive the
// fetching or be released with SQL_UNBIND.
SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER value,
                     SQLLEN bufferLength, SQLLEN* indicator);
SQLRETURN SQLFetch(SQLHSTMT stmt);
SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER value,
                     SQLLEN bufferLength, SQLLEN* indicator);

// Catalogue, with the ODBC 2 column names (TABLE_QUALIFIER, ..., PRECISION, LENGTH, ...).
SQLRETURN SQLTables(SQLHSTMT stmt, SQLCHAR* qualifier, SQLSMALLINT qualifierLength, SQLCHAR* owner,
                    SQLSMALLINT ownerLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* types,
                    SQLSMALLINT typesLength);
SQLRETURN SQLColumns(SQLHSTMT stmt, SQLCHAR* qualifier, SQLSMALLINT qualifierLength, SQLCHAR* owner,
                     SQLSMALLINT ownerLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                     SQLSMALLINT columnLength);

SQLRETURN SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state, SQLINTEGER* nativeError,
                   SQLCHAR* message, SQLSMALLINT messageMax, SQLSMALLINT* messageLength);
// Unlike SQLError, which takes all three handles, this names one handle by its type and picks a
// record by number, starting at 1.
SQLRETURN SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                        SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageMax,
                        SQLSMALLINT* messageLength);

// Installer: attributes are "KEY=value" items, NUL-separated and ended by a double NUL, or ";"-separated.
BOOL SQLConfigDataSource(SQLHWND parent, WORD request, LPCSTR driver, LPCSTR attributes);
SQLRETURN SQLInstallerError(WORD error, DWORD* errorCode, LPSTR message, WORD messageMax, WORD* messageLength);
