/*
 * Answers the ODBC calls of the program with the engine behind CEngineDatabase. Environment,
 * connection and statement handles are heap objects kept in one set of live handles, and the calls
 * that take a handle look it up there before they use it. SQLDriverConnect gives a connection its
 * engine; after that a statement's SQL text passes through Run, which translates it and leaves
 * either a snapshot of rows or a row count on the statement. SQLFetch steps through the snapshot
 * and Convert writes its text values into the program's buffers. Engine errors become a diagnostic
 * on the handle, read back by SQLGetDiagRec or SQLError. The installer calls at the end keep their
 * own error, as they have no handle.
 */
#include "platform/data/Sql.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "platform/data/DataSourceRegistry.h"
#include "platform/data/DbDate.h"
#include "platform/data/DbaseFolder.h"
#include "platform/data/EngineSnapshot.h"
#include "platform/data/JetSql.h"
#include "platform/data/SqlHandles.h"

namespace {

// One error or warning: an empty state means there is nothing to report.
struct Diagnostic {
    std::string state;
    std::string message;
};

// The destructor is virtual because Free deletes through a Handle pointer. A derived type must
// keep Handle as its only base: Allocate stores the derived pointer as an untyped handle and As
// reads it back as a Handle pointer, so both must be the same address.
struct Handle {
    SQLSMALLINT type;
    Diagnostic diag;
    explicit Handle(SQLSMALLINT t) : type(t) {}
    virtual ~Handle() = default;
};

struct Env : Handle {
    Env() : Handle(SQL_HANDLE_ENV) {}
};

// Members are destroyed in reverse order, so the engine must stay declared after the folder it was
// taken from.
struct Dbc : Handle {
    explicit Dbc(Env* e) : Handle(SQL_HANDLE_DBC), env(e) {}
    Env* env;
    std::unique_ptr<CDbaseFolder> dbase;  // outlives its engine
    std::unique_ptr<CEngineDatabase> engine;
};

// Where SQLFetch writes one column. The pointers are the program's and are written at each fetch,
// so they must stay valid until the column is unbound or the statement freed.
struct Binding {
    SQLSMALLINT cType;
    SQLPOINTER value;
    SQLLEN bufferLength;
    SQLLEN* indicator;
};

// A bound parameter keeps addresses, not values: SQLExecute reads whatever the buffers hold at
// that moment.
struct Param {
    SQLPOINTER value;
    SQLLEN bufferLength;
    SQLLEN* indicator;
};

// Reset clears the result, the position and the row count together; the bindings, parameters and
// prepared text outlast it, so a statement can be executed again without setting them anew.
struct Stmt : Handle {
    explicit Stmt(Dbc* d) : Handle(SQL_HANDLE_STMT), dbc(d) {}
    Dbc* dbc;
    std::unique_ptr<CEngineSnapshot> result;  // rows of the executed query; none for other statements
    // Ahead of current by one after a successful fetch: once the first row is read, next is 1 and
    // current is 0.
    size_t next = 0;       // next row to fetch
    // -1 while there is no row to read: before the first fetch, past the end and after Reset. A
    // value of 0 or more implies that result is set.
    long current = -1;     // row SQLGetData reads
    SQLLEN rowCount = -1;
    std::map<int, Binding> bound;
    std::map<int, Param> params;
    std::string prepared;
};

// Guards the set of live handles, and is not recursive: a function that takes it must not call As,
// Allocate, Free or SqlSetError while holding it. It covers the lookup, not the work then done on
// a handle.
std::mutex g_handlesMutex;
// Call it with g_handlesMutex held. A handle counts as valid only while its address is in this
// set, which is how a null, freed or foreign pointer is refused without being read.
std::unordered_set<Handle*>& Live()
{
    static std::unordered_set<Handle*> live;
    return live;
}
// The last SQLConfigDataSource failure. Its state holds the installer's error code as digits,
// which SQLInstallerError turns into a number.
Diagnostic g_installerError;

// Finds a live handle of the given type, or gives null. It also clears the handle's diagnostic, so
// each call that starts here reports only its own errors; code that reads a diagnostic must
// therefore not come through here.
template <class T>
T* As(SQLHANDLE handle, SQLSMALLINT type)
{
    std::lock_guard lock(g_handlesMutex);
    auto* h = static_cast<Handle*>(handle);
    // The order matters: the type may be read only once the set has shown that the object still
    // exists.
    if (!h || !Live().count(h) || h->type != type) return nullptr;
    h->diag = {};
    return static_cast<T*>(h);
}

// Creates the object and enters it in the live set before the program receives its address. The
// caller has already checked the parent handle passed in args.
template <class T, class... Args>
SQLRETURN Allocate(SQLHANDLE* out, Args... args)
{
    if (!out) return SQL_ERROR;
    auto* h = new T(args...);
    std::lock_guard lock(g_handlesMutex);
    Live().insert(h);
    *out = h;
    return SQL_SUCCESS;
}

// Deletes the object while the mutex is held, so the destructors of the handle types must not call
// back into functions that take it. A second call for the same handle finds it gone from the set
// and gives SQL_INVALID_HANDLE.
SQLRETURN Free(SQLHANDLE handle, SQLSMALLINT type)
{
    std::lock_guard lock(g_handlesMutex);
    auto* h = static_cast<Handle*>(handle);
    if (!h || !Live().count(h) || h->type != type) return SQL_INVALID_HANDLE;
    Live().erase(h);
    delete h;
    return SQL_SUCCESS;
}

// Takes no lock, so it can be used by SqlSetError, which holds the mutex already. It returns
// SQL_ERROR so that a caller can record and return in one statement.
SQLRETURN Error(Handle* h, const char* state, const std::string& message)
{
    h->diag = {state, message};
    return SQL_ERROR;
}

// A null text counts as empty, and any negative length as NUL-terminated, not SQL_NTS alone. With
// a length given, the text needs no NUL.
std::string Text(SQLCHAR* text, SQLINTEGER length)
{
    if (!text) return "";
    const char* s = reinterpret_cast<const char*>(text);
    return length == SQL_NTS || length < 0 ? std::string(s) : std::string(s, static_cast<size_t>(length));
}

// Copies a text into an output buffer; TRUE when it was cut.
bool CopyText(const std::string& value, SQLPOINTER buffer, SQLLEN bufferLength)
{
    // With no room at all, any text that is not empty counts as cut.
    if (!buffer || bufferLength <= 0) return !value.empty();
    // One byte is held back for the NUL: a buffer of 5 takes "abcd" whole, while "abcdef" becomes
    // "abcd" and is reported as cut.
    size_t room = static_cast<size_t>(bufferLength) - 1;
    size_t n = std::min(room, value.size());
    std::memcpy(buffer, value.data(), n);
    static_cast<char*>(buffer)[n] = '\0';
    return value.size() > room;
}

// Writes exactly the size of T, so the caller must pass the value in the type the program's buffer
// has. Copying bytes puts no demand on the buffer's alignment.
template <class T>
void Store(SQLPOINTER buffer, T value)
{
    if (buffer) std::memcpy(buffer, &value, sizeof value);
}

// One field into a program buffer of the given C type; TRUE when a text was cut. A text that is no
// date, asked for as a date, throws.
bool Convert(const CEngineValue& value, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* indicator)
{
    // A NULL shows in the indicator alone; the buffer keeps what it held.
    if (!value) {
        if (indicator) *indicator = SQL_NULL_DATA;
        return false;
    }
    const std::string& s = *value;
    switch (cType) {
    case SQL_C_LONG:
    case SQL_C_SLONG:
        // The cast fixes the width: long can be 8 bytes where SQLINTEGER is 4, and Store would
        // write past the program's variable. Reading stops at the first character that is no
        // digit, so "12.7" gives 12 and a text without a number gives 0.
        Store(buffer, static_cast<SQLINTEGER>(std::atol(s.c_str())));
        if (indicator) *indicator = sizeof(SQLINTEGER);
        return false;
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
        Store(buffer, static_cast<SQLSMALLINT>(std::atoi(s.c_str())));
        if (indicator) *indicator = sizeof(SQLSMALLINT);
        return false;
    case SQL_C_DOUBLE:
        Store(buffer, std::strtod(s.c_str(), nullptr));
        if (indicator) *indicator = sizeof(double);
        return false;
    case SQL_C_FLOAT:
        Store(buffer, static_cast<float>(std::strtod(s.c_str(), nullptr)));
        if (indicator) *indicator = sizeof(float);
        return false;
    case SQL_C_TIMESTAMP: {
        const std::optional<TIMESTAMP_STRUCT> date = ReadDbDate(s);
        // Thrown before anything is written; SQLFetch and SQLGetData catch it and turn it into the
        // statement's diagnostic.
        if (!date) throw CEngineError::TypeMismatch();
        const TIMESTAMP_STRUCT ts = *date;
        Store(buffer, ts);
        if (indicator) *indicator = sizeof ts;
        return false;
    }
    default:
        // The indicator gets the full length even when the text is cut: "abcdef" into a buffer of
        // 4 gives "abc" and 6, from which the program can tell the room it needs. Every C type not
        // listed above is given as text too.
        if (indicator) *indicator = static_cast<SQLLEN>(s.size());
        return CopyText(s, buffer, bufferLength);
    }
}

// Decides by the first word, so that Run knows whether to open a snapshot or to execute. Blanks
// and opening brackets before it are passed over: "(select a" gives "SELECT". Six characters are
// enough for the longest of the three words, and the shorter "WITH" is compared as a prefix.
bool ReturnsRows(const std::string& sql)
{
    size_t start = sql.find_first_not_of(" \t\r\n(");
    std::string word = sql.substr(start == std::string::npos ? 0 : start, 6);
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word.rfind("SELECT", 0) == 0 || word.rfind("PRAGMA", 0) == 0 || word.rfind("WITH", 0) == 0;
}

// The result columns of a statement: none when it returned no rows.
const std::vector<CString>& ResultColumns(const Stmt* s)
{
    // Being empty, it makes the callers' range check refuse every column number, so they reach
    // result only when there is one.
    static const std::vector<CString> none;
    return s->result ? s->result->Columns() : none;
}

// Must run before a statement gets a new result, as current would otherwise point into rows that
// are gone.
void Reset(Stmt* s)
{
    s->result.reset();
    s->next = 0;
    s->current = -1;
    s->rowCount = -1;
}

// The one way SQL text reaches the engine, shared by SQLExecDirect and SQLExecute. The old result
// goes first, so a failed statement leaves no rows of the one before it.
SQLRETURN Run(Stmt* s, const std::string& jet, const std::vector<CEngineValue>& params)
{
    Reset(s);
    if (!s->dbc->engine) return Error(s, "08003", "Connection not open");
    try {
        // Looked at before ReturnsRows, which sees only the first word and would take a SELECT
        // that writes into a table for a query. Such a statement goes to the engine untranslated
        // and leaves a row count, not rows.
        CJetSql::Into into = CJetSql::ParseInto(jet.c_str());
        if (into.kind != CJetSql::Into::Kind::None) {
            s->rowCount = s->dbc->engine->Execute(jet.c_str());
        } else {
            // The translation is given the column kinds of the database as they are now, read anew
            // for each statement, so a table changed by the statement before is seen as it stands.
            const CJetSql::ColumnKinds catalog = s->dbc->engine->Catalog();
            const CJetSql::Translation translation = CJetSql::TranslateFull(jet.c_str(), &catalog);
            if (!translation.external.empty())
                throw CEngineError("Tables of another file cannot be reached here.", "42000");
            if (ReturnsRows(translation.sql))
                s->result = s->dbc->engine->OpenSnapshot(translation.sql, params);
            else {
                const int changed = s->dbc->engine->ExecuteNative(translation.sql, params);
                s->rowCount = translation.ddl ? 0 : changed;  // a change of the schema affects no records
            }
        }
        return SQL_SUCCESS;
    } catch (const CEngineError& e) {
        // Catches the error thrown above for external tables as well as the engine's own, so both
        // reach the program as a return code and a diagnostic.
        return SqlSetError(s, e);
    }
}

// Catalogue rows hold text like any other row; Convert turns it back into a number when the
// program asks for one.
CEngineValue Number(long long value) { return std::to_string(value); }

// The qualifier the driver reports: the file's path without its extension.
CEngineValue Qualifier(const CEngineDatabase& engine)
{
    CString path = engine.GetPath();
    int dot = path.ReverseFind('.'), slash = path.ReverseFind('/');
    // The dot counts only when it comes after the last slash: "/data/shop.mdb" gives "/data/shop",
    // while "/data.old/shop" stays whole. With neither in the path both are -1 and the path is
    // kept.
    return (dot > slash ? path.Left(dot) : path).str();
}

// An empty pattern, which is also what a null argument becomes, and "%" match every name; anything
// else is compared as a whole name, case ignored.
bool Matches(const std::string& pattern, const CString& name)
{
    return pattern.empty() || pattern == "%" || name.CompareNoCase(pattern.c_str()) == 0;
}

}  // namespace

// Null when the handle is no live connection or is not connected. The connection keeps ownership,
// so the pointer holds only until SQLDisconnect or the freeing of the handle.
CEngineDatabase* SqlEngineOf(SQLHDBC dbc)
{
    Dbc* d = As<Dbc>(dbc, SQL_HANDLE_DBC);
    return d ? d->engine.get() : nullptr;
}

// Hands the rows over to the caller and leaves the statement as if it had not been executed. The
// result is not null in any case: a statement without rows, or an invalid handle, gives an empty
// snapshot.
std::unique_ptr<CEngineSnapshot> SqlTakeSnapshot(SQLHSTMT stmt)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    // Moved out before Reset, which would destroy it.
    std::unique_ptr<CEngineSnapshot> result = s ? std::move(s->result) : nullptr;
    if (s) Reset(s);
    return result ? std::move(result) : std::make_unique<CEngineSnapshot>(CEngineResult{});
}

// Accepts a handle of any type and takes the mutex itself, so it must be called without it.
SQLRETURN SqlSetError(SQLHANDLE handle, const CEngineError& error)
{
    std::lock_guard lock(g_handlesMutex);
    auto* h = static_cast<Handle*>(handle);
    if (!h || !Live().count(h)) return SQL_INVALID_HANDLE;
    return Error(h, error.State(), error.what());
}

SQLRETURN SQLAllocEnv(SQLHENV* env) { return Allocate<Env>(env); }

SQLRETURN SQLAllocConnect(SQLHENV env, SQLHDBC* dbc)
{
    Env* e = As<Env>(env, SQL_HANDLE_ENV);
    return e ? Allocate<Dbc>(dbc, e) : SQL_INVALID_HANDLE;
}

SQLRETURN SQLAllocStmt(SQLHDBC dbc, SQLHSTMT* stmt)
{
    Dbc* d = As<Dbc>(dbc, SQL_HANDLE_DBC);
    if (!d) return SQL_INVALID_HANDLE;
    // A statement is created only on a connected handle, and SQLDisconnect frees those it has.
    // SQLTables and SQLColumns rely on this when they use the engine without testing for it.
    if (!d->engine) return Error(d, "08003", "Connection not open");
    return Allocate<Stmt>(stmt, d);
}

// The meaning of input depends on the type: unused for an environment, the environment for a
// connection, the connection for a statement.
SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output)
{
    switch (type) {
    case SQL_HANDLE_ENV: return SQLAllocEnv(output);
    case SQL_HANDLE_DBC: return SQLAllocConnect(input, output);
    case SQL_HANDLE_STMT: return SQLAllocStmt(input, output);
    default: return SQL_ERROR;
    }
}

SQLRETURN SQLFreeEnv(SQLHENV env) { return Free(env, SQL_HANDLE_ENV); }

SQLRETURN SQLFreeConnect(SQLHDBC dbc) { return Free(dbc, SQL_HANDLE_DBC); }

SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option)
{
    // Handled before the lookup below, as Free does its own check and the statement is gone
    // afterwards.
    if (option == SQL_DROP) return Free(stmt, SQL_HANDLE_STMT);
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    // Closing drops the rows only; bindings, parameters and the prepared text need their own
    // option or SQL_DROP.
    if (option == SQL_CLOSE) Reset(s);
    if (option == SQL_UNBIND) s->bound.clear();
    if (option == SQL_RESET_PARAMS) s->params.clear();
    return SQL_SUCCESS;
}

SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) { return Free(handle, type); }

// Checks the handle and reports success; the attribute is not stored and changes nothing.
SQLRETURN SQLSetEnvAttr(SQLHENV env, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return As<Env>(env, SQL_HANDLE_ENV) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}

// As for SQLSetEnvAttr, every option is accepted and none is kept.
SQLRETURN SQLSetConnectOption(SQLHDBC dbc, SQLUSMALLINT, SQLULEN)
{
    return As<Dbc>(dbc, SQL_HANDLE_DBC) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}

namespace {
// Runs inside SQLDriverConnect's try block, which turns an engine error thrown here into the
// connection's diagnostic. The connect text is given back as it came, and outLength tells its full
// length even when it was cut.
SQLRETURN ConnectDbase(Dbc* d, const CString& connect, const CString& folder, SQLCHAR* out, SQLSMALLINT outMax,
                       SQLSMALLINT* outLength)
{
    d->dbase = std::make_unique<CDbaseFolder>(folder);
    d->engine = d->dbase->TakeEngine();
    bool cut = CopyText(connect.str(), out, outMax);
    if (outLength) *outLength = static_cast<SQLSMALLINT>(connect.GetLength());
    return cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}
}  // namespace

SQLRETURN SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                           SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion)
{
    Dbc* d = As<Dbc>(dbc, SQL_HANDLE_DBC);
    if (!d) return SQL_INVALID_HANDLE;
    // A connection holds one engine at a time; it must be disconnected before it can connect
    // again.
    if (d->engine) return Error(d, "08002", "Connection name in use");
    CString connect = Text(in, inLength).c_str();
    // The data-source dialog: asked for, or completing an empty text, with a window to own it.
    const bool prompt = completion == SQL_DRIVER_PROMPT ||
                        (completion != SQL_DRIVER_NOPROMPT && CString(connect).Trim().IsEmpty());
    // Without a window or a registered dialog the text is used as it stands. A dialog that gives
    // no choice ends the call with SQL_NO_DATA, leaving no diagnostic and no engine.
    if (prompt && window && CDataSourceRegistry::GetPrompt()) {
        std::optional<CString> chosen = CDataSourceRegistry::GetPrompt()(window);
        if (!chosen) return SQL_NO_DATA;
        connect = *chosen;
    }
    try {
        CString folder;
        // Tried first, since a folder of dBASE files gets its engine from CDbaseFolder and not
        // from a database file.
        if (CDbaseFolder::IsDbaseConnect(connect, folder)) return ConnectDbase(d, connect, folder, out, outMax, outLength);
        CString dsn;
        CString path = CDataSourceRegistry::ResolveFile(connect, dsn);
        auto attributes = CDataSourceRegistry::ParseConnectString(connect);
        bool readOnly = attributes["READONLY"] == "1";
        // Assigned only once the database has opened, so after a failure the handle is still
        // unconnected and can be tried again.
        d->engine = std::make_unique<CEngineDatabase>(
            path, readOnly ? CEngineDatabase::Mode::OpenReadOnly : CEngineDatabase::Mode::Open);
        // A ";" ends a value in a connect string, so a path holding one is put in braces:
        // "/data/a;b.mdb" becomes "DBQ={/data/a;b.mdb};".
        std::string file = path.Find(';') >= 0 ? "{" + path.str() + "}" : path.str();  // read back whole
        std::string completed = (dsn.IsEmpty() ? "" : "DSN=" + dsn.str() + ";") + "DBQ=" + file +
                                ";DriverId=25;FIL=MS Access;MaxBufferSize=2048;PageTimeout=5;";
        bool cut = CopyText(completed, out, outMax);
        if (outLength) *outLength = static_cast<SQLSMALLINT>(completed.size());
        return cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    } catch (const CEngineError& e) {
        return Error(d, e.State(), e.what());
    }
}

// Builds a connect string from the source's name, "Shop" giving "DSN=Shop;", and leaves the rest
// to SQLDriverConnect. The user name and password are not used, and no dialog can appear.
SQLRETURN SQLConnect(SQLHDBC dbc, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    std::string connect = "DSN=" + Text(dsn, dsnLength) + ";";
    return SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, nullptr, 0, nullptr,
                            SQL_DRIVER_NOPROMPT);
}

SQLRETURN SQLDisconnect(SQLHDBC dbc)
{
    Dbc* d = As<Dbc>(dbc, SQL_HANDLE_DBC);
    if (!d) return SQL_INVALID_HANDLE;
    // Collected first and freed after the lock is released, because Free takes the same mutex and
    // also removes entries from the set being walked.
    std::vector<Handle*> statements;
    {
        std::lock_guard lock(g_handlesMutex);
        for (Handle* h : Live())
            if (h->type == SQL_HANDLE_STMT && static_cast<Stmt*>(h)->dbc == d) statements.push_back(h);
    }
    for (Handle* h : statements) Free(h, SQL_HANDLE_STMT);
    // The statements, whose snapshots came from this engine, are gone by now; the folder goes last
    // because it must outlive the engine.
    d->engine.reset();
    d->dbase.reset();
    return SQL_SUCCESS;
}

// Reports just these three functions as supported and gives 0 for all others, including ones
// implemented here. A catalogue record set opens only if its function is named in this list.
SQLRETURN SQLGetFunctions(SQLHDBC dbc, SQLUSMALLINT function, SQLUSMALLINT* supported)
{
    if (!As<Dbc>(dbc, SQL_HANDLE_DBC)) return SQL_INVALID_HANDLE;
    if (supported)
        *supported = function == SQL_API_SQLCOLUMNS || function == SQL_API_SQLTABLES ||
                     function == SQL_API_SQLCOLATTRIBUTES;
    return SQL_SUCCESS;
}

// Passes no parameters: those bound to the statement count only for SQLExecute. The prepared text
// stays as it was.
SQLRETURN SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    return s ? Run(s, Text(text, length), {}) : SQL_INVALID_HANDLE;
}

// Only keeps the text. Nothing is parsed until SQLExecute, so a mistake in the SQL is reported
// there, and the rows of an earlier execution remain until then.
SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER length)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    s->prepared = Text(text, length);
    return SQL_SUCCESS;
}

SQLRETURN SQLBindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT ioType, SQLSMALLINT cType, SQLSMALLINT,
                           SQLULEN, SQLSMALLINT, SQLPOINTER value, SQLLEN bufferLength, SQLLEN* indicator)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    // Parameters are counted from 1 and taken only as character input; SQLExecute relies on this
    // when it reads each buffer as text.
    if (number == 0 || ioType != SQL_PARAM_INPUT || cType != SQL_C_CHAR)
        return Error(s, "HYC00", "Optional feature not implemented");
    s->params[number] = {value, bufferLength, indicator};
    return SQL_SUCCESS;
}

SQLRETURN SQLExecute(SQLHSTMT stmt)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    std::vector<CEngineValue> values;
    // The map runs in order of number, so each parameter must be one more than the values gathered
    // so far. With 1 and 3 bound, the second step finds 3 where 2 is due and fails.
    for (const auto& [number, p] : s->params) {
        if (number != static_cast<int>(values.size()) + 1) return Error(s, "07002", "COUNT field incorrect");
        // No indicator means a NUL-terminated text. SQL_NULL_DATA adds a value without content,
        // which is NULL and differs from an empty text.
        SQLLEN n = p.indicator ? *p.indicator : SQL_NTS;
        if (n == SQL_NULL_DATA)
            values.emplace_back();
        else
            values.emplace_back(n == SQL_NTS ? std::string(static_cast<const char*>(p.value))
                                             : std::string(static_cast<const char*>(p.value), static_cast<size_t>(n)));
    }
    return Run(s, s->prepared, values);
}

SQLRETURN SQLRowCount(SQLHSTMT stmt, SQLLEN* count)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    // -1 before any execution and after a query that returns rows; 0 after a change of the schema.
    if (count) *count = s->rowCount;
    return SQL_SUCCESS;
}

// A count of 0 is how a program learns that the statement returned no rows set.
SQLRETURN SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    if (count) *count = static_cast<SQLSMALLINT>(s->result ? s->result->Columns().size() : 0);
    return SQL_SUCCESS;
}

SQLRETURN SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameMax,
                         SQLSMALLINT* nameLength, SQLSMALLINT* dataType, SQLULEN* columnSize, SQLSMALLINT* digits,
                         SQLSMALLINT* nullable)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    // Columns are counted from 1. The check also covers a statement without a result, whose column
    // list is empty, so result can be used below it.
    if (column < 1 || column > ResultColumns(s).size()) return Error(s, "07009", "Invalid descriptor index");
    const CString& columnName = s->result->Columns()[column - 1];
    // The type comes from the column's declaration, not from the values in the rows.
    CEngineColumn type = CEngineDatabase::DescribeType(s->result->DeclTypes()[column - 1]);
    bool cut = CopyText(columnName.str(), name, nameMax);
    if (nameLength) *nameLength = static_cast<SQLSMALLINT>(columnName.GetLength());
    if (dataType) *dataType = static_cast<SQLSMALLINT>(type.dataType);
    if (columnSize) *columnSize = static_cast<SQLULEN>(type.precision);
    if (digits) *digits = 0;
    if (nullable) *nullable = SQL_NULLABLE;
    return cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN SQLColAttributes(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                           SQLSMALLINT textMax, SQLSMALLINT* textLength, SQLLEN* number)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    // Answered before the range check, as the count belongs to no column and is asked for with any
    // column number, even without a result.
    if (field == SQL_COLUMN_COUNT) {
        if (number) *number = static_cast<SQLLEN>(ResultColumns(s).size());
        return SQL_SUCCESS;
    }
    if (column < 1 || column > ResultColumns(s).size()) return Error(s, "07009", "Invalid descriptor index");
    CEngineColumn type = CEngineDatabase::DescribeType(s->result->DeclTypes()[column - 1]);
    SQLLEN value = 0;
    switch (field) {
    case SQL_COLUMN_NAME:
    case SQL_COLUMN_LABEL: {
        const CString& columnName = s->result->Columns()[column - 1];
        // The length is that of the whole name, even when the buffer takes only part of it. Names
        // return from here, leaving number untouched.
        if (textLength) *textLength = static_cast<SQLSMALLINT>(columnName.GetLength());
        return CopyText(columnName.str(), text, textMax) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    case SQL_COLUMN_TYPE: value = type.dataType; break;
    case SQL_COLUMN_LENGTH: value = type.precision; break;
    case SQL_COLUMN_AUTO_INCREMENT: value = 0; break;
    // Depends on how the connection was opened, not on the column: the columns of a read-only
    // database are all reported as read-only.
    case SQL_COLUMN_UPDATABLE: value = s->dbc->engine && !s->dbc->engine->IsReadOnly() ? SQL_ATTR_WRITE : SQL_ATTR_READONLY; break;
    default: return Error(s, "HY091", "Invalid descriptor field identifier");
    }
    if (number) *number = value;
    return SQL_SUCCESS;
}

SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER value, SQLLEN bufferLength,
                     SQLLEN* indicator)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    if (column == 0) return Error(s, "07009", "Invalid descriptor index");
    // A null buffer removes the binding; a new one for the same column replaces the old. The
    // columns of the result are not consulted, so binding can come before execution.
    if (value)
        s->bound[column] = {cType, value, bufferLength, indicator};
    else
        s->bound.erase(column);
    return SQL_SUCCESS;
}

SQLRETURN SQLFetch(SQLHSTMT stmt)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    try {
        // Reach may have to read the row from the file, so it can throw. At the end or on an error
        // next stays where it is, and current becomes -1 so that SQLGetData refuses to read.
        if (!s->result || !s->result->Reach(s->next)) {
            s->current = -1;
            return SQL_NO_DATA;
        }
    } catch (const CEngineError& e) {
        s->current = -1;
        return SqlSetError(s, e);
    }
    // Advanced before the conversion: if a bound column cannot be converted, the next fetch goes
    // on to the following row, while SQLGetData can still read this one.
    s->current = static_cast<long>(s->next++);
    bool cut = false;
    const CEngineRow& row = s->result->Row(static_cast<size_t>(s->current));
    try {
        // Convert stands before "|| cut" so that it runs for every bound column; the other way
        // round, the first cut text would leave the later buffers unfilled. Bindings beyond the
        // row's last column are passed over.
        for (const auto& [column, b] : s->bound) {
            if (column <= static_cast<int>(row.size()))
                cut = Convert(row[static_cast<size_t>(column - 1)], b.cType, b.value, b.bufferLength, b.indicator) || cut;
        }
    } catch (const CEngineError& e) {
        return SqlSetError(s, e);
    }
    // Set after the loop, so several cut columns give one warning.
    if (cut) s->diag = {"01004", "String data, right truncated"};
    return cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER value, SQLLEN bufferLength,
                     SQLLEN* indicator)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    // Needs a row from SQLFetch. Passing this test also means that a result exists, since both are
    // cleared together.
    if (s->current < 0) return Error(s, "24000", "Invalid cursor state");
    const CEngineRow& row = s->result->Row(static_cast<size_t>(s->current));
    if (column < 1 || column > row.size()) return Error(s, "07009", "Invalid descriptor index");
    try {
        // Reads from the start of the value at each call, so a program whose buffer was too small
        // can ask again with a larger one.
        if (!Convert(row[column - 1], cType, value, bufferLength, indicator)) return SQL_SUCCESS;
    } catch (const CEngineError& e) {
        return SqlSetError(s, e);
    }
    s->diag = {"01004", "String data, right truncated"};
    return SQL_SUCCESS_WITH_INFO;
}

// Builds the table list as an ordinary result, so the program reads it with SQLFetch like the rows
// of a query. The qualifier and owner arguments do not narrow it.
SQLRETURN SQLTables(SQLHSTMT stmt, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR* table,
                    SQLSMALLINT tableLength, SQLCHAR* types, SQLSMALLINT typesLength)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    Reset(s);
    // The engine holds user tables only: type "TABLE" (the list "'TABLE'" asks for them).
    std::string typeList = CString(Text(types, typesLength).c_str()).MakeUpper().str();
    // "'TABLE','VIEW'" asks for tables, "VIEW" does not. In the latter case the result still has
    // its columns but no rows, which is no error.
    bool wantTables = typeList.empty() || typeList == "%" || typeList == "TABLE" ||
                      typeList.find("'TABLE'") != std::string::npos;
    CEngineResult result;
    result.columns = {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "TABLE_TYPE", "REMARKS"};
    result.declTypes = {"VARCHAR(128)", "VARCHAR(128)", "VARCHAR(128)", "VARCHAR(128)", "VARCHAR(254)"};
    try {
        std::string pattern = Text(table, tableLength);
        if (wantTables)
            for (const CString& name : s->dbc->engine->TableNames())
                if (Matches(pattern, name))
                    result.rows.push_back({Qualifier(*s->dbc->engine), {}, name.str(), "TABLE", {}});
        s->result = std::make_unique<CEngineSnapshot>(std::move(result));
        return SQL_SUCCESS;
    } catch (const CEngineError& e) {
        return SqlSetError(s, e);
    }
}

// Lists one row for each matching column of each matching table, through the same kind of snapshot
// as SQLTables.
SQLRETURN SQLColumns(SQLHSTMT stmt, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR* table,
                     SQLSMALLINT tableLength, SQLCHAR* column, SQLSMALLINT columnLength)
{
    Stmt* s = As<Stmt>(stmt, SQL_HANDLE_STMT);
    if (!s) return SQL_INVALID_HANDLE;
    Reset(s);
    CEngineResult result;
    // The names, the declared types and the values of each row below are matched by place, so a
    // change to one list needs the same change in the other two.
    result.columns = {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "TYPE_NAME",
                      "PRECISION", "LENGTH", "SCALE", "RADIX", "NULLABLE", "REMARKS"};
    result.declTypes = {"VARCHAR(128)", "VARCHAR(128)", "VARCHAR(128)", "VARCHAR(128)", "SMALLINT",
                        "VARCHAR(128)", "INTEGER", "INTEGER", "SMALLINT", "SMALLINT", "SMALLINT", "VARCHAR(254)"};
    try {
        std::string tablePattern = Text(table, tableLength), columnPattern = Text(column, columnLength);
        for (const CString& name : s->dbc->engine->TableNames()) {
            if (!Matches(tablePattern, name)) continue;
            for (const CEngineColumn& c : s->dbc->engine->Columns(name)) {
                if (!Matches(columnPattern, c.name)) continue;
                // Text columns report their precision as the length and NULL for scale and radix;
                // the others give 0 and 10 there.
                bool text = c.dataType == SQL_VARCHAR || c.dataType == SQL_CHAR || c.dataType == SQL_LONGVARCHAR;
                result.rows.push_back({Qualifier(*s->dbc->engine), {}, name.str(), c.name.str(),
                                       Number(c.dataType), c.typeName.str(), Number(c.precision),
                                       Number(text ? c.precision : (c.dataType == SQL_TIMESTAMP ? 16 : c.precision)),
                                       text ? CEngineValue() : Number(0), text ? CEngineValue() : Number(10),
                                       Number(c.nullable ? SQL_NULLABLE : SQL_NO_NULLS), {}});
            }
        }
        s->result = std::make_unique<CEngineSnapshot>(std::move(result));
        return SQL_SUCCESS;
    } catch (const CEngineError& e) {
        return SqlSetError(s, e);
    }
}

SQLRETURN SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                        SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageMax, SQLSMALLINT* messageLength)
{
    std::lock_guard lock(g_handlesMutex);
    auto* h = static_cast<Handle*>(handle);
    // Looked up by hand and not through As, which would clear the very diagnostic being asked for.
    if (!h || !Live().count(h) || h->type != type) return SQL_INVALID_HANDLE;
    // A handle holds one record at most, so any number but 1 finds nothing. Reading does not
    // remove it: a second call gives the same record.
    if (record != 1 || h->diag.state.empty()) return SQL_NO_DATA;
    CopyText(h->diag.state, state, SQL_SQLSTATE_SIZE + 1);
    if (nativeError) *nativeError = -1;
    if (messageLength) *messageLength = static_cast<SQLSMALLINT>(h->diag.message.size());
    return CopyText(h->diag.message, message, messageMax) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// Looks at the statement, then the connection, then the environment, and gives the first
// diagnostic found. Null handles are passed over, while an invalid one ends the search with its
// error.
SQLRETURN SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state, SQLINTEGER* nativeError, SQLCHAR* message,
                   SQLSMALLINT messageMax, SQLSMALLINT* messageLength)
{
    // The diagnostic is given once, as ODBC 2 drivers do.
    struct Source {
        SQLSMALLINT type;
        SQLHANDLE handle;
    };
    for (Source source : {Source{SQL_HANDLE_STMT, stmt}, Source{SQL_HANDLE_DBC, dbc}, Source{SQL_HANDLE_ENV, env}}) {
        if (!source.handle) continue;
        SQLRETURN rc = SQLGetDiagRec(source.type, source.handle, 1, state, nativeError, message, messageMax,
                                     messageLength);
        if (rc == SQL_NO_DATA) continue;
        // Clearing the record lets a program call in a loop until SQL_NO_DATA. The mutex is taken
        // only now because SQLGetDiagRec takes and releases it itself.
        if (SQL_SUCCEEDED(rc)) {
            std::lock_guard lock(g_handlesMutex);
            static_cast<Handle*>(source.handle)->diag = {};
        }
        return rc;
    }
    return SQL_NO_DATA;
}

// Adds, changes or removes a data source in the registry; adding and changing are the same step,
// which stores the attributes under the DSN.
BOOL SQLConfigDataSource(SQLHWND, WORD request, LPCSTR driver, LPCSTR attributes)
{
    if (request < ODBC_ADD_DSN || request > ODBC_REMOVE_DSN) {
        g_installerError = {"5", "Invalid type of request"};
        return FALSE;
    }
    // Either one text of ";"-separated pairs (ended by one NUL: nothing after it is read), or
    // NUL-separated "KEY=value" items ended by a double NUL, where a value may hold ";".
    CDataSourceRegistry::Attributes parsed;
    if (attributes && std::strchr(attributes, ';')) {
        parsed = CDataSourceRegistry::ParseConnectString(attributes);
    } else {
        // Steps over each item's NUL to the next one, and the empty item made by the double NUL
        // ends the loop. "DSN=Shop", NUL, "DBQ=/data/shop.mdb", NUL, NUL gives two attributes. A
        // null list gives none and fails below for want of a DSN.
        for (const char* item = attributes; item && *item; item += std::strlen(item) + 1) {
            CString pair = item;
            int eq = pair.Find('=');
            // Only the first "=" divides the pair, so a value may hold more of them. Items with no
            // "=" or no key before it are skipped.
            if (eq > 0) parsed[CString(pair.Left(eq)).Trim().MakeUpper()] = pair.Mid(eq + 1);
        }
    }
    CString dsn = parsed["DSN"];
    if (dsn.IsEmpty()) {
        g_installerError = {"8", "Invalid keyword-value pairs"};
        return FALSE;
    }
    parsed["DRIVER"] = driver ? driver : "";
    if (request == ODBC_REMOVE_DSN)
        CDataSourceRegistry::Remove(dsn);
    else
        CDataSourceRegistry::Add(dsn, parsed);
    // A success clears the error of an earlier call.
    g_installerError = {};
    return TRUE;
}

// Only error 1 can exist. Reading leaves it in place until the next SQLConfigDataSource call, and
// messageLength gives the full length even when the message was cut.
SQLRETURN SQLInstallerError(WORD error, DWORD* errorCode, LPSTR message, WORD messageMax, WORD* messageLength)
{
    if (error != 1 || g_installerError.state.empty()) return SQL_NO_DATA;
    if (errorCode) *errorCode = static_cast<DWORD>(std::atoi(g_installerError.state.c_str()));
    if (messageLength) *messageLength = static_cast<WORD>(g_installerError.message.size());
    CopyText(g_installerError.message, message, messageMax);
    return SQL_SUCCESS;
}
