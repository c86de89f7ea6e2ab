#include "platform/data/EngineDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

#include "platform/base/FaultPoint.h"
#include "platform/base/FileCopy.h"
#include "platform/base/Files.h"
#include "platform/data/EngineFaultFiles.h"
#include "platform/data/EngineFileLock.h"
#include "platform/data/EngineSnapshot.h"
#include "platform/data/ExternalTable.h"
#include "platform/data/JetFunctions.h"
#include "platform/data/JetSql.h"

namespace fs = std::filesystem;

namespace {

// One run of a kept statement, whose values are bound in place: its end resets the statement and lets
// go of the values, which live only as long as the run.
struct KeptRun {
    sqlite3_stmt* stmt;
    ~KeptRun()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

const char kExternal[] = "tav_external";

// The open connections of this process, per file. Connections of one file are used from one thread, but
// for a read-only connection that reads through kept statements only, in a thread of its own (CListFill).
std::mutex g_openMutex;
std::map<std::string, std::set<CEngineDatabase*>>& OpenFiles()
{
    static std::map<std::string, std::set<CEngineDatabase*>> files;
    return files;
}

std::string FileKey(const CString& path)
{
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(fs::path(path.str()), ec);
    return ec ? path.str() : canonical.string();
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The tests' observer of statements, and the rows each run under way has given so far. A run is
// counted from its start: the engine reads the catalogue through statements that give rows but never
// start or end a run, and a later statement may take their memory.
std::mutex g_observeMutex;
std::function<void(const CEngineStatementRun&)> g_observer;
std::map<sqlite3_stmt*, long long> g_observedRows;

int ObserveStatement(unsigned type, void*, void* statement, void*)
{
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    CEngineStatementRun run;
    std::function<void(const CEngineStatementRun&)> observer;
    {
        std::lock_guard lock(g_observeMutex);
        const auto rows = g_observedRows.find(stmt);
        if (type == SQLITE_TRACE_STMT) {
            g_observedRows.try_emplace(stmt, 0);  // a trigger's start within the run counts on
            return 0;
        }
        if (type == SQLITE_TRACE_ROW) {
            if (rows != g_observedRows.end()) ++rows->second;
            return 0;
        }
        if (rows != g_observedRows.end()) {
            run.rows = rows->second;
            g_observedRows.erase(rows);
        }
        observer = g_observer;
    }
    if (!observer) return 0;
    const char* sql = sqlite3_sql(stmt);
    run.sql = sql ? sql : "";
    run.fullScanSteps = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    observer(run);
    return 0;
}

const char kDateMismatch[] = "tav_date: not a date";

// The engine's texts for the errors the system meets, worded as the Access driver words them.
CEngineError MakeError(const std::string& message)
{
    if (message.find(kDateMismatch) != std::string::npos)
        return CEngineError::TypeMismatch();
    if (message.find("CHECK constraint failed") != std::string::npos)
        return CEngineError("The field is too small to accept the amount of data you attempted to add. "
                            "Try inserting or pasting less data.", "22001");
    if (StartsWith(message, "no such table: "))
        return CEngineError("The database engine cannot find the input table or query '" + message.substr(15) +
                            "'. Make sure it exists and that its name is spelled correctly.", "42S02");
    if (StartsWith(message, "table ") && message.find(" already exists") != std::string::npos)
        return CEngineError("Table '" + message.substr(6, message.find(" already exists") - 6) + "' already exists.", "42S01");
    if (message.find("attempt to write a readonly database") != std::string::npos)
        return CEngineError("Cannot update. Database or object is read-only.", "HY000");
    if (message.find("parser stack overflow") != std::string::npos ||
        StartsWith(message, "Expression tree is too large"))
        return CEngineError(CJetSql::kTooComplex, "42000");
    if (StartsWith(message, "no such column: "))
        return CEngineError("Too few parameters. Unknown field name '" + message.substr(16) + "'.", "07002");
    return CEngineError(message, "HY000");
}

// The header is read through the file's mark, since no other descriptor of an open file may be closed.
void RequireDatabaseFile(const CString& path, const CEngineFileLock& mark)
{
    char header[16] = {};
    if (::pread(mark.Descriptor(), header, sizeof header, 0) != sizeof header ||
        std::memcmp(header, "SQLite format 3", 16) != 0)
        throw CEngineError("Unrecognized database format '" + path.str() + "'.", "HY000");
}

std::unique_ptr<CEngineFileLock> MarkDatabaseFile(const CString& path)
{
    std::error_code ec;
    if (!fs::exists(fs::path(path.str()), ec))
        throw CEngineError("Could not find file '" + path.str() + "'.", "HY024");
    auto mark = CEngineFileLock::Share(path);
    RequireDatabaseFile(path, *mark);
    return mark;
}

// A file that nobody may write is write-protected for every user, as a read-only file is on the
// other platform, whatever rights the process has.
bool IsWriteProtected(const CString& path)
{
    std::error_code ec;
    fs::perms perms = fs::status(fs::path(path.str()), ec).permissions();
    return !ec && (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none;
}

void SyncPath(const std::string& path, int flags)
{
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) throw CEngineError("Could not open '" + path + "' to flush it: " + std::strerror(errno));
    int rc = FaultableFsync(fd);
    ::close(fd);
    if (rc != 0) throw CEngineError("Could not flush '" + path + "': " + std::strerror(errno));
}

// The characters of a text as a column's width check counts them (SQLite's length()).
sqlite3_int64 CharactersOf(const unsigned char* text)
{
    sqlite3_int64 count = 0;
    while (*text) {
        ++count;
        if (*text++ >= 0xC0)
            while ((*text & 0xC0) == 0x80) ++text;
    }
    return count;
}

// tav_fits(value, width, value, width, ...): 1 when every value fits the text column of its width, as
// the column's own check would find (the value as the column stores it: a number as its text, a blob's
// bytes); a value that does not fails as that check fails.
void FitsFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i + 1 < argc; i += 2) {
        sqlite3_value* value = argv[i];
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_NULL) continue;
        const sqlite3_int64 width = sqlite3_value_int64(argv[i + 1]);
        // No more characters than bytes: most values are told by their size alone, and their text is not
        // asked for (which would end it with a NUL, in a buffer made anew for that value).
        if (sqlite3_value_bytes(value) <= width) continue;
        const unsigned char* text = type == SQLITE_BLOB ? nullptr : sqlite3_value_text(value);
        if (text && CharactersOf(text) <= width) continue;
        sqlite3_result_error(context, "CHECK constraint failed: width", -1);
        return;
    }
    sqlite3_result_int(context, 1);
}

// tav_date(value): NULL for NULL and the empty text, the stored form of a date; an error otherwise.
void StoredDateFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    const unsigned char* text = sqlite3_value_text(argv[0]);
    if (!text || !*text) {
        sqlite3_result_null(context);
        return;
    }
    const std::string stored = CJetSql::StoredDate(reinterpret_cast<const char*>(text));
    if (stored.empty())
        sqlite3_result_error(context, kDateMismatch, -1);
    else
        sqlite3_result_text(context, stored.c_str(), static_cast<int>(stored.size()), SQLITE_TRANSIENT);
}

// tav_date_differs(value, ...): 1 when a value is not yet in the stored form (or empty); an error for a value
// that is no date.
void DateDiffersFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    int differs = 0;
    for (int i = 0; i < argc; ++i) {
        const unsigned char* text = sqlite3_value_text(argv[i]);
        if (!text) continue;
        const std::string value(reinterpret_cast<const char*>(text));
        const std::string stored = value.empty() ? std::string() : CJetSql::StoredDate(value);
        if (!value.empty() && stored.empty()) {
            sqlite3_result_error(context, kDateMismatch, -1);
            return;
        }
        differs |= value.empty() || stored != value ? 1 : 0;  // an empty text becomes NULL
    }
    sqlite3_result_int(context, differs);
}

// The body of a trigger of the date rule: the values that are not yet in the stored form are put in it.
std::string DateRuleBody(const std::string& target, const std::string& key, const std::string& values,
                         const std::string& assignments)
{
    return " WHEN tav_date_differs(" + values + ") BEGIN UPDATE " + target + " SET " + assignments + " WHERE " + key +
           " = NEW." + key + "; END";
}

int StepToEnd(sqlite3_stmt* stmt)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    return rc;
}

bool IsSchemaChange(const std::string& sql)
{
    const size_t start = sql.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return false;
    std::string word = sql.substr(start, 6);
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word == "CREATE" || word.rfind("ALTER", 0) == 0 || word.rfind("DROP", 0) == 0;
}

// Set before SQLite's first use: it keeps no memory statistics, which nothing reads and which take a
// lock of the whole process at every allocation.
void ConfigureEngine()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

CEngineRow::CEngineRow(std::initializer_list<CEngineValue> values)
{
    for (const CEngineValue& value : values) {
        if (value)
            Append(value->data(), value->size());
        else
            AppendNull();
    }
}

void CEngineRow::Append(const char* text, size_t length)
{
    m_data.append(text, length);
    m_ends.push_back(static_cast<std::uint32_t>(m_data.size()));
}

void CEngineRow::Assign(const std::vector<std::string_view>& fields)
{
    size_t bytes = 0;
    for (const std::string_view field : fields) bytes += field.size();
    m_ends.resize(fields.size());
    m_data.resize(bytes);
    std::uint32_t end = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        if (!field.empty()) std::memcpy(m_data.data() + end, field.data(), field.size());
        end += static_cast<std::uint32_t>(field.size());
        m_ends[i] = end | (field.data() ? 0 : kNull);
    }
}

void CEngineRow::Reserve(size_t fields, size_t bytes)
{
    m_ends.reserve(fields);
    m_data.reserve(bytes);
}

void CEngineRow::Clear()
{
    m_data.clear();
    m_ends.clear();
}

void CEngineRow::AppendNull() { m_ends.push_back(static_cast<std::uint32_t>(m_data.size()) | kNull); }

std::string_view CEngineRow::View(size_t i) const
{
    size_t begin = Begin(i);
    return std::string_view(m_data).substr(begin, (m_ends[i] & ~kNull) - begin);
}

CEngineValue CEngineRow::operator[](size_t i) const
{
    return IsNull(i) ? CEngineValue() : CEngineValue(std::string(View(i)));
}

// Each field's length plus one, 0 for NULL, in 7-bit groups (most fields take one byte), then the
// fields' bytes.
void CEngineRow::Pack(std::string& packed) const
{
    const size_t at = packed.size();
    packed.resize(at + m_ends.size() * 5 + m_data.size());
    char* out = packed.data() + at;
    std::uint32_t begin = 0;
    for (const std::uint32_t end : m_ends) {
        std::uint32_t length = (end & kNull) ? 0 : (end & ~kNull) - begin + 1;
        for (; length >= 0x80; length >>= 7) *out++ = static_cast<char>(length | 0x80);
        *out++ = static_cast<char>(length);
        begin = end & ~kNull;
    }
    if (!m_data.empty()) std::memcpy(out, m_data.data(), m_data.size());
    packed.resize(static_cast<size_t>(out - packed.data()) + m_data.size());
}

bool CEngineRow::Unpack(std::string_view packed, size_t fields)
{
    Clear();
    m_ends.resize(fields);
    const auto* in = reinterpret_cast<const unsigned char*>(packed.data());
    const auto* last = in + packed.size();
    size_t bytes = 0;
    bool whole = true;
    for (size_t i = 0; i < fields && whole; ++i) {
        size_t length = 0;
        for (int shift = 0; whole; shift += 7) {
            whole = in != last && shift <= 28;
            if (!whole) break;
            length |= static_cast<size_t>(*in & 0x7F) << shift;
            if (!(*in++ & 0x80)) break;
        }
        bytes += length ? length - 1 : 0;
        m_ends[i] = static_cast<std::uint32_t>(bytes) | (length ? 0 : kNull);
    }
    if (!whole || bytes != static_cast<size_t>(last - in)) {
        Clear();
        return false;
    }
    m_data.assign(reinterpret_cast<const char*>(in), bytes);
    return true;
}

void CEngineRow::Set(size_t i, const CEngineValue& value)
{
    CEngineRow row;
    for (size_t k = 0; k < size(); ++k) {
        const CEngineValue& field = k == i ? value : (*this)[k];
        if (field)
            row.Append(field->data(), field->size());
        else
            row.AppendNull();
    }
    *this = std::move(row);
}

struct CEngineDatabase::Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
    sqlite3_stmt* Release() { return std::exchange(stmt, nullptr); }
};

CEngineDatabase::CEngineDatabase(const CString& path, Mode mode) : m_path(path)
{
    ConfigureEngine();
    int flags = SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::Create) {
        m_mark = CEngineFileLock::Share(path, true);  // made here, empty: the engine writes its first page
        flags |= SQLITE_OPEN_READWRITE;
    } else {
        m_mark = MarkDatabaseFile(path);
        flags |= mode == Mode::OpenReadOnly || IsWriteProtected(path) ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    }
    UseFaultPointFiles();
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        if (mode == Mode::Create) std::remove(path.c_str());
        m_mark.reset();
        throw CEngineError("Could not open '" + path.str() + "': " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    sqlite3_extended_result_codes(m_db, 0);
    {
        std::lock_guard lock(g_observeMutex);
        if (g_observer)
            sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, ObserveStatement, nullptr);
    }
    sqlite3_create_function_v2(m_db, "tav_date", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, StoredDateFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "tav_date_differs", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               DateDiffersFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "tav_fits", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FitsFunction, nullptr,
                               nullptr, nullptr);
    RegisterJetFunctions(m_db);
    // A name in double quotes is a name only: an unknown one is an error, never a text.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    m_key = FileKey(path);
    {
        std::lock_guard lock(g_openMutex);
        OpenFiles()[m_key].insert(this);
    }
    try {
        if (mode == Mode::Create)
            ExecuteNative("PRAGMA application_id = 1413567027");  // writes the file's first page
        else
            QueryNative("SELECT count(*) FROM sqlite_master");
    } catch (...) {
        Release();
        throw;
    }
}

CEngineDatabase::~CEngineDatabase() { Release(); }

void CEngineDatabase::Release()
{
    if (!m_db) return;
    // Every statement is finalized first, so that the file is really closed when it leaves the registry.
    for (CEngineSnapshot* snapshot : std::set<CEngineSnapshot*>(m_snapshots)) snapshot->Abandon();
    ForgetPrepared();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_mark.reset();
    std::lock_guard lock(g_openMutex);
    auto it = OpenFiles().find(m_key);
    if (it == OpenFiles().end()) return;
    it->second.erase(this);
    if (it->second.empty()) OpenFiles().erase(it);
}

void CEngineDatabase::DrainSnapshotsOf(const std::string& fileKey)
{
    std::lock_guard lock(g_openMutex);
    auto it = OpenFiles().find(fileKey);
    if (it == OpenFiles().end()) return;
    for (CEngineDatabase* db : it->second) db->DrainOwnSnapshots();
}

void CEngineDatabase::DrainOwnSnapshots()
{
    for (CEngineSnapshot* snapshot : std::set<CEngineSnapshot*>(m_snapshots)) snapshot->Drain();
}

void CEngineDatabase::Interrupt() { sqlite3_interrupt(m_db); }

bool CEngineDatabase::OrderServedByIndex(const std::string& sql)
{
    // A step "USE TEMP B-TREE FOR ORDER BY" (or for a part of it) sorts; so does one "FOR DISTINCT" of a
    // statement whose order its distinct values give.
    for (const CEngineRow& step : QueryNative("EXPLAIN QUERY PLAN " + sql).rows) {
        const std::string_view detail = step.size() > 3 && !step.IsNull(3) ? step.View(3) : std::string_view();
        if (detail.find("ORDER BY") != std::string_view::npos || detail.find("FOR DISTINCT") != std::string_view::npos)
            return false;
    }
    return true;
}

bool CEngineDatabase::ScansTable(const std::string& sql)
{
    // "SCAN Fittest", where an index read is "SCAN Fittest USING COVERING INDEX ...".
    for (const CEngineRow& step : QueryNative("EXPLAIN QUERY PLAN " + sql).rows) {
        const std::string_view detail = step.size() > 3 && !step.IsNull(3) ? step.View(3) : std::string_view();
        if (detail.substr(0, 5) == "SCAN " && detail.find(" USING ") == std::string_view::npos) return true;
    }
    return false;
}

bool CEngineDatabase::IsReadOnly() const { return sqlite3_db_readonly(m_db, "main") == 1; }

CEngineError CEngineDatabase::LastError() const { return MakeError(sqlite3_errmsg(m_db)); }

void CEngineDatabase::Fail() const { throw LastError(); }

std::unique_ptr<CEngineDatabase::Statement> CEngineDatabase::Prepare(const std::string& sql,
                                                                     const std::vector<CEngineValue>& params)
{
    auto statement = std::make_unique<Statement>();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &statement->stmt, &tail) != SQLITE_OK)
        Fail();
    if (!statement->stmt) throw CEngineError("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', "
                                             "'SELECT', or 'UPDATE'.", "42000");
    if (tail && std::strspn(tail, " \t\r\n;") != std::strlen(tail))
        throw CEngineError("Characters found after end of SQL statement.", "42000");
    Bind(statement->stmt, params);
    return statement;
}

void CEngineDatabase::Bind(sqlite3_stmt* stmt, const std::vector<CEngineValue>& params, bool inPlace) const
{
    for (size_t i = 0; i < params.size(); ++i) {
        int index = static_cast<int>(i) + 1;
        int rc = params[i] ? sqlite3_bind_text(stmt, index, params[i]->data(), static_cast<int>(params[i]->size()),
                                               inPlace ? SQLITE_STATIC : SQLITE_TRANSIENT)
                           : sqlite3_bind_null(stmt, index);
        if (rc != SQLITE_OK) Fail();
    }
}

sqlite3_stmt* CEngineDatabase::PreparedFor(const std::string& sql)
{
    if (auto it = m_prepared.find(sql); it != m_prepared.end()) return it->second;
    constexpr size_t kKept = 64;  // a connection's searched writes are few; other texts start afresh
    if (m_prepared.size() >= kKept) ForgetPrepared();
    sqlite3_stmt* stmt = PrepareUnowned(sql, {});
    m_prepared.emplace(sql, stmt);
    return stmt;
}

void CEngineDatabase::ForgetPrepared()
{
    for (auto& [sql, stmt] : m_prepared) sqlite3_finalize(stmt);
    m_prepared.clear();
}

sqlite3_stmt* CEngineDatabase::PrepareUnowned(const std::string& sql, const std::vector<CEngineValue>& params)
{
    return Prepare(sql, params)->Release();
}

void CEngineDatabase::DropDateRule()
{
    if (m_dateRule == DateRule::Absent) return;
    CEngineResult triggers = QueryNative("SELECT name FROM temp.sqlite_master WHERE type = 'trigger' AND name LIKE 'tav\\_date\\_%' ESCAPE '\\'");
    for (const CEngineRow& row : triggers.rows) RunStatement("DROP TRIGGER temp." + CJetSql::Identifier(std::string(row.View(0))), {});
    m_dateRule = DateRule::Unsure;  // a rollback may bring the triggers back
}

void CEngineDatabase::InstallDateRule()
{
    // The date columns of every user table, read in one go; the type decides as the catalogue's does.
    // Each rule finds its row by the first name of the row identity that no column of the table takes.
    // A virtual table (a dBase file's) is only read: it gets none.
    CEngineResult dates = QueryNative(
        "SELECT m.name, p.name, p.type, "
        "CASE WHEN NOT EXISTS (SELECT 1 FROM pragma_table_info(m.name) WHERE name = 'rowid' COLLATE NOCASE) THEN 'rowid' "
        "WHEN NOT EXISTS (SELECT 1 FROM pragma_table_info(m.name) WHERE name = '_rowid_' COLLATE NOCASE) THEN '_rowid_' "
        "WHEN NOT EXISTS (SELECT 1 FROM pragma_table_info(m.name) WHERE name = 'oid' COLLATE NOCASE) THEN 'oid' END "
        "FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
        "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND m.sql NOT GLOB 'CREATE VIRTUAL *' "
        "AND upper(p.type) GLOB 'DATETIME*' "
        "ORDER BY m.name, p.cid");
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> tables;  // table: its key, its dates
    for (const CEngineRow& row : dates.rows) {
        const CString table(std::string(row.View(0)));
        // A table whose columns take every name of its row identity cannot find its row: it gets no rule.
        if (!IsSystemTable(table) && !row.IsNull(3) && DescribeType(std::string(row.View(2)).c_str()).typeName == "DATETIME") {
            tables[table.str()].first = std::string(row.View(3));
            tables[table.str()].second.push_back(CJetSql::Identifier(std::string(row.View(1))));
        }
    }
    // An insert sets every column; an update checks and normalises only the date columns it sets, so a
    // date another program wrote in a form of its own stays as it is until it is written itself.
    for (const auto& [table, rule] : tables) {
        const auto& [key, names] = rule;
        const std::string target = CJetSql::Identifier(table);
        std::string values, assignments;
        for (const std::string& name : names) {
            values += (values.empty() ? "NEW." : ", NEW.") + name;
            assignments += (assignments.empty() ? "" : ", ") + name + " = tav_date(" + name + ")";
        }
        RunStatement("CREATE TEMP TRIGGER " + CJetSql::Identifier("tav_date_insert_" + table) + " AFTER INSERT ON main." +
                         target + DateRuleBody(target, key, values, assignments), {});
        for (size_t c = 0; c < names.size(); ++c)
            RunStatement("CREATE TEMP TRIGGER " + CJetSql::Identifier("tav_date_update_" + table + "_" + std::to_string(c)) +
                             " AFTER UPDATE OF " + names[c] + " ON main." + target +
                             DateRuleBody(target, key, "NEW." + names[c], names[c] + " = tav_date(" + names[c] + ")"),
                         {});
    }
}

void CEngineDatabase::RequireDateRule()
{
    if (InTransaction()) {
        if (m_dateRule == DateRule::Installed || m_dateRule == DateRule::Uncommitted) return;
    } else {
        if (m_dateRule == DateRule::Uncommitted) m_dateRule = DateRule::Unsure;  // its transaction ended, either way
        // Before each transaction: another connection may have changed the tables since the rule was made.
        if (m_dateRule == DateRule::Installed && SchemaVersion() == m_dateRuleSchema) return;
    }
    if (IsReadOnly()) return;
    ForgetPrepared();  // no statement prepared without the rule runs again
    DropDateRule();
    InstallDateRule();
    m_dateRuleSchema = SchemaVersion();
    m_dateRule = InTransaction() ? DateRule::Uncommitted : DateRule::Installed;
}

int CEngineDatabase::SchemaVersion()
{
    sqlite3_stmt* stmt = PreparedFor("PRAGMA schema_version");
    const int rc = sqlite3_step(stmt);
    const int version = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_reset(stmt);
    if (rc != SQLITE_ROW) Fail();
    return version;
}

int CEngineDatabase::ExecuteNative(const std::string& sql, const std::vector<CEngineValue>& params)
{
    if (!IsSchemaChange(sql)) return RunNative(sql, params);
    // The rule follows the new schema: it is made again before the next write.
    ForgetPrepared();
    DropDateRule();
    return RunStatement(sql, params);
}

int CEngineDatabase::RunNative(const std::string& sql, const std::vector<CEngineValue>& params)
{
    RequireDateRule();
    return RunStatement(sql, params);
}

int CEngineDatabase::RunStatement(const std::string& sql, const std::vector<CEngineValue>& params)
{
    DrainSnapshotsOf(m_key);
    if (params.empty()) {  // a text without parameters is seldom run again
        auto statement = Prepare(sql, params);
        if (StepToEnd(statement->stmt) != SQLITE_DONE) Fail();
        return sqlite3_changes(m_db);
    }
    sqlite3_stmt* stmt = PreparedFor(sql);
    const KeptRun run{stmt};
    Bind(stmt, params, true);
    if (StepToEnd(stmt) != SQLITE_DONE) Fail();
    return sqlite3_changes(m_db);
}

CEngineResult CEngineDatabase::QueryNative(const std::string& sql, const std::vector<CEngineValue>& params)
{
    return OpenSnapshot(sql, params)->TakeAll();
}

std::unique_ptr<CEngineSnapshot> CEngineDatabase::OpenSnapshot(const std::string& sql,
                                                               const std::vector<CEngineValue>& params)
{
    auto statement = Prepare(sql, params);
    const bool writes = !sqlite3_stmt_readonly(statement->stmt);
    if (writes) {
        DrainSnapshotsOf(m_key);
        const DateRule before = m_dateRule;
        RequireDateRule();
        if (m_dateRule != before) statement = Prepare(sql, params);  // over the rule just made
    }
    std::unique_ptr<CEngineSnapshot> snapshot(new CEngineSnapshot(*this, statement->Release(), sql, params));
    if (writes)
        snapshot->Drain();  // a statement that writes runs to its end at once
    else
        snapshot->Reach(0);
    return snapshot;
}

namespace {
bool IsRowIdentityName(const std::string& name)
{
    for (const char* alias : {"rowid", "_rowid_", "oid"})
        if (strcasecmp(name.c_str(), alias) == 0) return true;
    return false;
}
}  // namespace

CJetSql::ColumnKinds CEngineDatabase::Catalog()
{
    // A table's column is looked up in the schema the connection holds, from which the engine also
    // resolves the statement's names: no read of the file. A view's columns are read from the file, and
    // so are the names of the row identity, which the schema answers for every table that has one.
    return [this](const std::string& table, const std::string& column) -> char {
        const char* declared = nullptr;
        if (IsRowIdentityName(column) ||
            sqlite3_table_column_metadata(m_db, nullptr, table.c_str(), column.c_str(), &declared, nullptr, nullptr,
                                          nullptr, nullptr) != SQLITE_OK) {
            CEngineResult info = QueryNative("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", {table, column});
            return info.rows.empty() ? 0 : KindOf(DescribeType(info.rows[0][0].value_or("").c_str()));
        }
        return KindOf(DescribeType(declared ? declared : ""));
    };
}

char CEngineDatabase::KindOf(const CEngineColumn& column)
{
    const CString& type = column.typeName;
    if (type == "VARCHAR" || type == "LONGCHAR") return 'T';
    if (type == "DATETIME") return 'D';
    if (type == "INTEGER" || type == "SMALLINT" || type == "BYTE" || type == "DOUBLE" || type == "REAL" ||
        type == "BIT" || type == "CURRENCY")
        return 'N';
    return 'B';
}

std::string CEngineDatabase::Translate(const CString& jetSql)
{
    const CJetSql::ColumnKinds catalog = Catalog();
    CJetSql::Translation translation = CJetSql::TranslateFull(jetSql, &catalog);
    if (!translation.external.empty()) throw CEngineError("Tables of another file cannot be reached here.", "42000");
    return translation.sql;
}

int CEngineDatabase::Execute(const CString& jetSql)
{
    if (CJetSql::ParseInto(jetSql).kind != CJetSql::Into::Kind::None) return RunWithExternal(jetSql);
    const CJetSql::ColumnKinds catalog = Catalog();
    CJetSql::Translation translation = CJetSql::TranslateFull(jetSql, &catalog);
    int changed = 0;
    WithExternal(translation.external, [&] { changed = ExecuteNative(translation.sql); });
    return translation.ddl ? 0 : changed;
}

CEngineResult CEngineDatabase::Query(const CString& jetSql) { return QuerySnapshot(jetSql)->TakeAll(); }

std::unique_ptr<CEngineSnapshot> CEngineDatabase::QuerySnapshot(const CString& jetSql)
{
    if (CJetSql::ParseInto(jetSql).kind != CJetSql::Into::Kind::None) {
        RunWithExternal(jetSql);
        return std::make_unique<CEngineSnapshot>(CEngineResult{});
    }
    const CJetSql::ColumnKinds catalog = Catalog();
    CJetSql::Translation translation = CJetSql::TranslateFull(jetSql, &catalog);
    std::unique_ptr<CEngineSnapshot> snapshot;
    if (translation.external.empty()) {
        snapshot = OpenSnapshot(translation.sql);
    } else {  // the other files stay attached for the statement only: its rows are read at once
        CEngineResult result;
        WithExternal(translation.external, [&] { result = QueryNative(translation.sql); });
        snapshot = std::make_unique<CEngineSnapshot>(std::move(result));
    }
    std::vector<CString>& declTypes = snapshot->m_result.declTypes;
    for (size_t c = 0; c < translation.dates.size() && c < declTypes.size(); ++c)
        if (translation.dates[c] && declTypes[c].IsEmpty()) declTypes[c] = "DATETIME";
    return snapshot;
}

// The files a statement reaches are attached under bound paths for the statement only.
void CEngineDatabase::WithExternal(const std::vector<CString>& paths, const std::function<void()>& run)
{
    std::vector<std::unique_ptr<CEngineFileLock>> marks;
    size_t attached = 0;
    struct Detach {
        CEngineDatabase* db;
        size_t& count;
        ~Detach()
        {
            for (size_t i = 0; i < count; ++i)
                sqlite3_exec(db->m_db, ("DETACH DATABASE tav_ext" + std::to_string(i)).c_str(), nullptr, nullptr, nullptr);
        }
    } detach{this, attached};
    for (const CString& path : paths) {
        marks.push_back(MarkDatabaseFile(path));
        DrainSnapshotsOf(FileKey(path));
        RunNative("ATTACH DATABASE ? AS tav_ext" + std::to_string(attached), {path.str()});
        ++attached;
    }
    run();
}

std::vector<long long> CEngineDatabase::QueryIntegers(const std::string& sql)
{
    DrainSnapshotsOf(m_key);
    auto statement = Prepare(sql, {});
    std::vector<long long> values;
    int rc;
    while ((rc = sqlite3_step(statement->stmt)) == SQLITE_ROW) values.push_back(sqlite3_column_int64(statement->stmt, 0));
    if (rc != SQLITE_DONE) Fail();
    return values;
}


std::string_view CEngineDatabase::FieldText(sqlite3_stmt* stmt, int i, std::string& exact)
{
    sqlite3_value* field = sqlite3_column_value(stmt, i);
    if (sqlite3_value_type(field) != SQLITE_FLOAT) {  // asked before any conversion
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(field));  // null for NULL
        return std::string_view(text, text ? static_cast<size_t>(sqlite3_value_bytes(field)) : 0);
    }
    const double value = sqlite3_value_double(field);
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(field));
    const std::string_view written(text, static_cast<size_t>(sqlite3_value_bytes(field)));
    double read = 0;
    const auto parsed = std::from_chars(written.data(), written.data() + written.size(), read);
    if (parsed.ec == std::errc() && parsed.ptr == written.data() + written.size() && read == value) return written;
    char shortest[32];
    char* end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
    const size_t at = exact.size();
    exact.append(shortest, static_cast<size_t>(end - shortest));
    return std::string_view(exact).substr(at);
}

long long CEngineDatabase::LastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

void CEngineDatabase::QueryKept(const std::string& sql, const std::vector<CEngineValue>& params,
                                const std::function<void(const CEngineRow&)>& row)
{
    DrainSnapshotsOf(m_key);
    ReadKept(sql, params, row);
}

template <class Take>
void CEngineDatabase::StepFields(const std::string& sql, const std::vector<CEngineValue>& params, const Take& take)
{
    sqlite3_stmt* stmt = PreparedFor(sql);
    const KeptRun run{stmt};
    Bind(stmt, params, true);
    const int columns = sqlite3_column_count(stmt);
    CEngineFields fields;
    fields.m_fields.resize(static_cast<size_t>(columns));
    // Room for every field's shortest real number, so that the views into it stay valid.
    std::string exact;
    exact.reserve(static_cast<size_t>(columns) * 32);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        exact.clear();
        for (int i = 0; i < columns; ++i) fields.m_fields[static_cast<size_t>(i)] = FieldText(stmt, i, exact);
        take(fields);
    }
    if (rc != SQLITE_DONE) Fail();
}

void CEngineDatabase::ReadKept(const std::string& sql, const std::vector<CEngineValue>& params,
                               const std::function<void(const CEngineRow&)>& row)
{
    CEngineRow values;
    StepFields(sql, params, [&](const CEngineFields& fields) {
        values.Clear();
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields.IsNull(i))
                values.AppendNull();
            else
                values.Append(fields.View(i).data(), fields.View(i).size());
        }
        row(values);
    });
}

void CEngineDatabase::ReadFields(const std::string& sql, const std::vector<CEngineValue>& params,
                                 const std::function<void(const CEngineFields&)>& row)
{
    StepFields(sql, params, row);
}

std::vector<CString> CEngineDatabase::ColumnNamesOf(const std::string& schema, const CString& table)
{
    CEngineResult info = QueryNative("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid", {table.str(), schema});
    std::vector<CString> names;
    for (const CEngineRow& row : info.rows) names.emplace_back(row[0].value_or(""));
    return names;
}

// One column of a table as the engine's DDL makes it (type, width, case-insensitive text), read from
// the catalogue, under the name it takes in the new table.
std::string CEngineDatabase::ColumnDefinition(const std::string& schema, const std::string& table, const std::string& column,
                                              const std::string& name)
{
    CEngineResult info = QueryNative("SELECT type, \"notnull\", dflt_value FROM pragma_table_info(?, ?) WHERE name = ?",
                                     {table, schema, column});
    const std::string id = CJetSql::Identifier(name);
    if (info.rows.empty()) return id;
    const std::string type(info.rows[0].View(0));
    std::string out = id + " " + type;
    const char* collation = nullptr;
    sqlite3_table_column_metadata(m_db, schema.c_str(), table.c_str(), column.c_str(), nullptr, &collation, nullptr,
                                  nullptr, nullptr);
    if (collation && std::string(collation) != "BINARY") out += std::string(" COLLATE ") + collation;
    CEngineColumn described = DescribeType(type.c_str());
    if (described.typeName == "VARCHAR" && type.find('(') != std::string::npos)
        out += " CHECK(length(" + id + ")<=" + std::to_string(described.precision) + ")";
    if (info.rows[0][1] == "1") out += " NOT NULL";
    if (!info.rows[0].IsNull(2)) out += " DEFAULT " + std::string(info.rows[0].View(2));
    return out;
}

// The columns of a query's result: each column taken from a table keeps that column's definition,
// whatever letter case or subset of columns the query names; an expression gets no type.
std::string CEngineDatabase::ColumnDefinitions(const std::string& select)
{
    auto statement = Prepare(select, {});
    std::string out;
    for (int i = 0; i < sqlite3_column_count(statement->stmt); ++i) {
        const char* schema = sqlite3_column_database_name(statement->stmt, i);
        const char* table = sqlite3_column_table_name(statement->stmt, i);
        const char* column = sqlite3_column_origin_name(statement->stmt, i);
        const std::string name = sqlite3_column_name(statement->stmt, i);
        out += (out.empty() ? "" : ", ") +
               (schema && table && column ? ColumnDefinition(schema, table, column, name) : CJetSql::Identifier(name));
    }
    return out;
}

// While it lives, the connection's statements are prepared without the tables' checks.
struct CEngineDatabase::ChecksAside {
    explicit ChecksAside(sqlite3* db) : db(db) { Set(1); }
    ~ChecksAside() { Set(0); }
    void Set(int on) const
    {
        sqlite3_exec(db, ("PRAGMA ignore_check_constraints = " + std::to_string(on)).c_str(), nullptr, nullptr, nullptr);
    }
    ChecksAside(const ChecksAside&) = delete;
    ChecksAside& operator=(const ChecksAside&) = delete;
    sqlite3* db;
};

bool CEngineDatabase::FromVirtualTable(sqlite3_stmt* select)
{
    for (int i = 0; i < sqlite3_column_count(select); ++i) {
        const char* schema = sqlite3_column_database_name(select, i);
        const char* table = sqlite3_column_table_name(select, i);
        if (!schema || !table) continue;
        return !QueryNative("SELECT 1 FROM " + CJetSql::Identifier(schema) +
                                ".sqlite_master WHERE name = ? AND sql GLOB 'CREATE VIRTUAL *'",
                            {std::string(table)})
                    .rows.empty();
    }
    return false;
}

// The test of a row of the select that stands for the checks of the table it goes into, when those are
// the width checks of its text columns that the engine's DDL makes and nothing else; else empty.
std::string CEngineDatabase::FitsCall(const std::string& schema, const CString& table, sqlite3_stmt* select)
{
    const CEngineResult created = QueryNative("SELECT sql FROM " + CJetSql::Identifier(schema) +
                                                  ".sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                                              {table.str()});
    if (created.rows.empty()) return "";
    CString sql(std::string(created.rows[0].View(0)).c_str());
    sql.MakeUpper();
    const CEngineResult columns =
        QueryNative("SELECT name, type FROM pragma_table_info(?, ?) ORDER BY cid", {table.str(), schema});
    std::map<std::string, int> widths;  // by upper-case name
    for (const CEngineRow& column : columns.rows) {
        const CString type(std::string(column.View(1)).c_str());
        const CEngineColumn described = DescribeType(type);
        if (described.typeName != "VARCHAR" || type.Find('(') < 0) continue;
        CString check(("CHECK(LENGTH(" + CJetSql::Identifier(std::string(column.View(0))) + ")<=" +
                       std::to_string(described.precision) + ")").c_str());
        if (sql.Find(check.MakeUpper()) < 0) return "";
        CString name(std::string(column.View(0)).c_str());
        widths[name.MakeUpper().str()] = described.precision;
    }
    size_t checks = 0;
    for (int at = sql.Find("CHECK"); at >= 0; at = sql.Find("CHECK", at + 1)) ++checks;
    if (checks != widths.size()) return "";
    // A call takes at most 63 values with their widths (a function takes at most 127 arguments).
    constexpr int kPerCall = 63;
    std::string call;
    int values = 0;
    for (int i = 0; i < sqlite3_column_count(select); ++i) {
        CString name = sqlite3_column_name(select, i);
        const auto width = widths.find(name.MakeUpper().str());
        if (width == widths.end()) continue;
        call += values % kPerCall ? ", " : values ? ") AND tav_fits(" : "tav_fits(";
        call += CJetSql::Identifier(sqlite3_column_name(select, i)) + ", " + std::to_string(width->second);
        ++values;
    }
    return values ? call + ")" : "";
}

// INSERT INTO T IN 'path' SELECT ... and SELECT ... INTO T [IN 'path'] FROM ...: the external file is
// attached under a bound name, the rows are written in one transaction, and the file is detached again.
// A text file or a workbook ('Text;', 'Excel 8.0;') is written from the rows of the SELECT.
int CEngineDatabase::RunWithExternal(const CString& jetSql)
{
    CJetSql::Into into = CJetSql::ParseInto(jetSql);
    if (!into.isam.empty()) return CExternalTable::Export(into.isam, into.path, into.table, *this, into.select);
    std::string schema = "main";
    std::unique_ptr<CEngineFileLock> externalMark;
    if (!into.path.IsEmpty()) {
        externalMark = MarkDatabaseFile(into.path);
        DrainSnapshotsOf(FileKey(into.path));
        ExecuteNative(std::string("ATTACH DATABASE ? AS ") + kExternal, {into.path.str()});
        schema = kExternal;
    }
    struct Detach {
        CEngineDatabase* db;
        bool attached;
        ~Detach()
        {
            if (attached) sqlite3_exec(db->m_db, (std::string("DETACH DATABASE ") + kExternal).c_str(), nullptr, nullptr, nullptr);
        }
    } detach{this, schema != "main"};

    std::string target = schema + "." + CJetSql::Identifier(into.table);
    std::vector<CString> targetColumns = ColumnNamesOf(schema, into.table.c_str());
    BeginTrans();
    try {
        int changed = 0;
        if (into.kind == CJetSql::Into::Kind::InsertSelect) {
            if (targetColumns.empty())
                throw CEngineError("Could not find output table '" + into.table + "'.", "42S02");
            auto select = Prepare(into.select, {});
            std::string columns;
            bool inTableOrder = sqlite3_column_count(select->stmt) == static_cast<int>(targetColumns.size());
            for (int i = 0; i < sqlite3_column_count(select->stmt); ++i) {
                CString name = sqlite3_column_name(select->stmt, i);
                bool known = false;
                for (const CString& column : targetColumns) known = known || column.CompareNoCase(name) == 0;
                if (!known)
                    throw CEngineError("The INSERT INTO statement contains the following unknown field name: '" +
                                       name.str() + "'. Make sure you have typed the name correctly, and try the "
                                       "operation again.", "42S22");
                inTableOrder = inTableOrder && targetColumns[static_cast<size_t>(i)].CompareNoCase(name) == 0;
                columns += (columns.empty() ? "" : ", ") + CJetSql::Identifier(name.str());
            }
            const std::string fits = FromVirtualTable(select->stmt) ? FitsCall(schema, into.table, select->stmt) : "";
            if (!fits.empty()) {
                // The rows of a virtual table (a dBase file's) are read one at a time and cannot be copied
                // as stored: their texts' widths are checked by one call a row, not one check a column.
                const ChecksAside aside(m_db);
                changed = ExecuteNative("INSERT INTO " + target + " (" + columns + ") SELECT " + columns + " FROM (" +
                                        into.select + ") WHERE " + fits);
            } else {
                // Columns that stand in the target's order go in as they come, so that the engine can copy
                // the rows of one table into another of the same definition as they are stored.
                changed = ExecuteNative(inTableOrder ? "INSERT INTO " + target + " " + into.select
                                                     : "INSERT INTO " + target + " (" + columns + ") SELECT " +
                                                           columns + " FROM (" + into.select + ")");
            }
        } else {
            if (!targetColumns.empty()) throw CEngineError("Table '" + into.table + "' already exists.", "42S01");
            ExecuteNative("CREATE TABLE " + target + " (" + ColumnDefinitions(into.select) + ")");
            changed = ExecuteNative("INSERT INTO " + target + " " + into.select);
        }
        CommitTrans();
        return changed;
    } catch (...) {
        Rollback();
        throw;
    }
}

void CEngineDatabase::BeginTrans() { ExecuteNative("BEGIN"); }
void CEngineDatabase::CommitTrans() { ExecuteNative("COMMIT"); }
void CEngineDatabase::Rollback()
{
    if (!InTransaction()) return;
    try {
        DrainSnapshotsOf(m_key);
    } catch (const CEngineError&) {
        // The snapshot that failed keeps its error and reports it when its next row is asked for.
    }
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (m_dateRule == DateRule::Uncommitted) m_dateRule = DateRule::Unsure;
}
bool CEngineDatabase::InTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }

std::vector<CString> CEngineDatabase::TableNames()
{
    std::vector<CString> names;
    for (const CString& name : AllTableNames())
        if (!IsSystemTable(name)) names.push_back(name);
    return names;
}

bool CEngineDatabase::HoldsFile() const
{
    if (!sqlite3_get_autocommit(m_db)) return true;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(m_db, nullptr); stmt; stmt = sqlite3_next_stmt(m_db, stmt))
        if (sqlite3_stmt_busy(stmt)) return true;
    return false;
}

bool CEngineDatabase::IsSystemTable(const CString& name) { return name.Left(4).CompareNoCase("MSys") == 0; }

std::vector<CString> CEngineDatabase::AllTableNames()
{
    std::vector<CString> names;
    for (const auto& [name, view] : AllTablesAndViews())
        if (!view) names.push_back(name);
    return names;
}

std::vector<std::pair<CString, bool>> CEngineDatabase::AllTablesAndViews()
{
    CEngineResult result = QueryNative(
        "SELECT name, type = 'view' FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY name COLLATE NOCASE");
    std::vector<std::pair<CString, bool>> names;
    for (const CEngineRow& row : result.rows) names.emplace_back(row[0].value_or("").c_str(), row[1] == "1");
    return names;
}

bool CEngineDatabase::HasTable(const CString& table)
{
    return !QueryNative("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {table.str()}).rows.empty();
}

CEngineColumn CEngineDatabase::DescribeType(const CString& declType)
{
    struct Known {
        const char* decl;
        const char* name;
        int dataType;
        int precision;
    };
    static const Known kKnown[] = {
        {"VARCHAR", "VARCHAR", 12, 255}, {"DATETIME", "DATETIME", 11, 19},  {"INTEGER", "INTEGER", 4, 10},
        {"SMALLINT", "SMALLINT", 5, 5},  {"BYTE", "BYTE", -6, 3},           {"DOUBLE", "DOUBLE", 8, 15},
        {"REAL", "REAL", 7, 7},          {"BIT", "BIT", -7, 1},             {"CURRENCY", "CURRENCY", 2, 19},
        {"LONGCHAR", "LONGCHAR", -1, 1073741823}, {"LONGBINARY", "LONGBINARY", -4, 1073741823},
        {"GUID", "GUID", -11, 36},       {"BLOB", "LONGBINARY", -4, 1073741823},
    };
    CString upper = declType;
    upper.MakeUpper();
    CEngineColumn column;
    column.typeName = upper.SpanExcluding("( ");
    column.dataType = 12;
    column.precision = 255;
    for (const Known& known : kKnown) {
        if (column.typeName == known.decl) {
            column.typeName = known.name;
            column.dataType = known.dataType;
            column.precision = known.precision;
        }
    }
    int open = upper.Find('(');
    if (open >= 0) column.precision = std::atoi(upper.Mid(open + 1));
    return column;
}

std::vector<CEngineColumn> CEngineDatabase::Columns(const CString& table)
{
    CEngineResult info = QueryNative("SELECT name, type, \"notnull\" FROM pragma_table_info(?) ORDER BY cid", {table.str()});
    std::vector<CEngineColumn> columns;
    for (const CEngineRow& row : info.rows) {
        CEngineColumn column = DescribeType(row[1].value_or("").c_str());
        column.name = row[0].value_or("").c_str();
        column.nullable = row[2].value_or("0") == "0";
        columns.push_back(column);
    }
    return columns;
}

bool CEngineDatabase::IsFileOpen(const CString& path)
{
    std::lock_guard lock(g_openMutex);
    return OpenFiles().count(FileKey(path)) > 0;
}

namespace {

std::unique_ptr<CEngineFileLock> HoldOrRefuse(const CString& path)
{
    auto hold = CEngineFileLock::Exclusive(path);
    if (!hold) throw CEngineError(CEngineFileLock::InUseText(path.str()), "HY000");
    return hold;
}

// A work file of our own that will become a database: made or emptied, and ours alone meanwhile.
std::unique_ptr<CEngineFileLock> HoldWorkFile(const CString& path)
{
    auto hold = CEngineFileLock::Exclusive(path, true);
    if (!hold) throw CEngineError(CEngineFileLock::InUseText(path.str()), "HY000");
    if (::ftruncate(hold->Descriptor(), 0) != 0)
        throw CEngineError("Could not empty '" + path.str() + "': " + std::strerror(errno));
    return hold;
}

void SyncFolderOf(const CString& path)
{
    SyncPath(FolderOf(path).str(), O_RDONLY | O_DIRECTORY);
}

}  // namespace

void CEngineDatabase::CompactFile(const CString& source, const CString& destination)
{
    auto hold = HoldOrRefuse(source);
    std::error_code ec;
    if (fs::file_size(fs::path(destination.str()), ec) > 0 && !ec)
        throw CEngineError("Database '" + destination.str() + "' already exists.", "HY000");
    auto work = HoldWorkFile(destination);
    {
        CEngineDatabase db(source, Mode::Open);
        try {
            db.ExecuteNative("VACUUM INTO ?", {destination.str()});
        } catch (const CEngineError&) {
            // Damage makes the engine name other causes ("database or disk is full", a missing table).
            db.RequireIntact();
            throw;
        }
    }
    SyncPath(destination.str(), O_RDONLY);
}

void CEngineDatabase::CopyFile(const CString& source, const CString& destination)
{
    auto work = HoldWorkFile(destination);
    CEngineDatabase db(source, Mode::Open);
    db.BeginTrans();
    db.QueryNative("SELECT count(*) FROM sqlite_master");  // the read lock: no writer commits until the end
    int to = ::open(destination.c_str(), O_WRONLY | O_CLOEXEC);
    if (to < 0) throw CEngineError::FileFailure("open '" + destination.str() + "'", errno);
    const bool ok = CopyFileContent(db.m_mark->Descriptor(), to) && FaultableFsync(to) == 0;
    int error = errno;
    ::close(to);
    db.Rollback();
    if (!ok) throw CEngineError::FileFailure("copy '" + source.str() + "' to '" + destination.str() + "'", error);
}

void CEngineDatabase::ReplaceFile(const CString& source, const CString& target)
{
    std::unique_ptr<CEngineFileLock> hold;
    std::error_code ec;
    if (fs::exists(fs::path(target.str()), ec)) hold = HoldOrRefuse(target);
    // A journal left by a writer that died belongs to the old file and must not reach the new one: the
    // engine plays it back into the old file when it opens it, and a file that does not open drops it.
    const std::string journal = target.str() + "-journal";
    if (fs::exists(fs::path(journal), ec)) {
        try {
            CEngineDatabase old(target, Mode::Open);
        } catch (const CEngineError&) {
        }
        std::remove(journal.c_str());
    }
    if (FaultableRename(source.c_str(), target.c_str()) != 0)
        throw CEngineError("Could not replace '" + target.str() + "': " + std::strerror(errno));
    SyncFolderOf(target);
}

void CEngineDatabase::RequireIntact(bool quick)
{
    std::string fault = "no answer";
    try {
        // The first fault only, after the heading line of the faults.
        const CEngineResult result = QueryNative(quick ? "PRAGMA quick_check(1)" : "PRAGMA integrity_check(1)");
        if (!result.rows.empty()) fault = result.rows[0][0].value_or("");
        fault = fault.substr(fault.find_last_of('\n') + 1);
    } catch (const CEngineError& e) {
        fault = e.what();  // too damaged to be checked
    }
    if (fault != "ok") throw CEngineError("The database '" + m_path.str() + "' is damaged: " + fault + ".");
}

void CEngineDatabase::ObserveStatements(std::function<void(const CEngineStatementRun&)> observer)
{
    std::lock_guard lock(g_observeMutex);
    g_observer = std::move(observer);
}

void CEngineDatabase::CheckFile(const CString& path, bool quick) { CEngineDatabase(path, Mode::Open).RequireIntact(quick); }

namespace {

// Reads the rows of one table of a damaged file in rowid order and passes each on. A damaged page
// ends a pass; the next readable rowid is then found by probing ever further ahead and narrowing
// back, so that every row of an intact page is reached, whichever pages around it are lost.
class RowSalvager {
public:
    RowSalvager(sqlite3* db, const std::string& table) : m_db(db)
    {
        m_scan = Prepare("SELECT * FROM " + table + " WHERE rowid >= ?1 ORDER BY rowid");
        m_key = Prepare("SELECT rowid FROM " + table + " WHERE rowid >= ?1 ORDER BY rowid LIMIT 1");
        m_rowid = Prepare("SELECT rowid FROM " + table + " WHERE rowid >= ?1 ORDER BY rowid");
    }
    ~RowSalvager()
    {
        sqlite3_finalize(m_scan);
        sqlite3_finalize(m_key);
        sqlite3_finalize(m_rowid);
    }
    RowSalvager(const RowSalvager&) = delete;
    RowSalvager& operator=(const RowSalvager&) = delete;

    template <class OnRow>
    void Run(OnRow onRow)
    {
        std::int64_t from = INT64_MIN;
        for (;;) {
            const std::int64_t start = from;
            if (Scan(from, onRow)) return;
            if (from == start) {
                // Nothing was read from here: when the next row's key reads but its content does not, skip the row.
                if (std::optional<std::int64_t> key = Probe(from)) {
                    if (*key == INT64_MAX) return;
                    from = *key + 1;
                    continue;
                }
            }
            std::optional<std::int64_t> next = NextReadable(from);
            if (!next) return;
            from = *next;
        }
    }

private:
    enum class ProbeResult { Key, End, Damaged };

    sqlite3_stmt* Prepare(const std::string& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            std::string message = sqlite3_errmsg(m_db);
            sqlite3_finalize(stmt);
            sqlite3_finalize(m_scan);
            sqlite3_finalize(m_key);
            throw MakeError(message);
        }
        return stmt;
    }

    // Passes rows from the rowid on; true when the table's end was reached. Moves from past each row.
    template <class OnRow>
    bool Scan(std::int64_t& from, OnRow onRow)
    {
        sqlite3_reset(m_scan);
        sqlite3_reset(m_rowid);
        sqlite3_bind_int64(m_scan, 1, from);
        sqlite3_bind_int64(m_rowid, 1, from);
        for (;;) {
            int rc = sqlite3_step(m_rowid);
            if (rc == SQLITE_DONE) return true;
            if (rc != SQLITE_ROW || sqlite3_step(m_scan) != SQLITE_ROW) return false;
            const std::int64_t rowid = sqlite3_column_int64(m_rowid, 0);
            onRow(m_scan);
            if (rowid == INT64_MAX) return true;
            from = rowid + 1;
        }
    }

    ProbeResult ProbeAt(std::int64_t at, std::int64_t* key = nullptr)
    {
        sqlite3_reset(m_key);
        sqlite3_bind_int64(m_key, 1, at);
        int rc = sqlite3_step(m_key);
        if (rc == SQLITE_DONE) return ProbeResult::End;
        if (rc != SQLITE_ROW) return ProbeResult::Damaged;
        if (key) *key = sqlite3_column_int64(m_key, 0);
        return ProbeResult::Key;
    }

    std::optional<std::int64_t> Probe(std::int64_t at)
    {
        std::int64_t key = 0;
        return ProbeAt(at, &key) == ProbeResult::Key ? std::optional(key) : std::nullopt;
    }

    // The smallest rowid after a damaged stretch from which the table reads again.
    std::optional<std::int64_t> NextReadable(std::int64_t from)
    {
        std::int64_t bad = from, step = 1, good = 0;
        for (;;) {
            if (from > INT64_MAX - step) return std::nullopt;
            good = from + step;
            ProbeResult result = ProbeAt(good);
            if (result == ProbeResult::End) return std::nullopt;
            if (result == ProbeResult::Key) break;
            bad = good;
            if (step > INT64_MAX / 2) return std::nullopt;
            step *= 2;
        }
        while (good - bad > 1) {
            std::int64_t middle = bad + (good - bad) / 2;
            (ProbeAt(middle) == ProbeResult::Damaged ? bad : good) = middle;
        }
        return good;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_scan = nullptr;
    sqlite3_stmt* m_key = nullptr;
    sqlite3_stmt* m_rowid = nullptr;
};

}  // namespace

std::vector<std::pair<CString, long>> CEngineDatabase::SalvageFile(const CString& source, const CString& destination)
{
    CEngineDatabase damaged(source, Mode::Open);
    CEngineResult schema = damaged.QueryNative(
        "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY type <> 'table', rowid");
    CEngineDatabase salvaged(destination, Mode::Create);
    salvaged.BeginTrans();
    std::vector<std::pair<CString, long>> recovered;
    for (const CEngineRow& entry : schema.rows) {
        salvaged.ExecuteNative(std::string(entry.View(2)));
        if (entry.View(0) != "table") continue;
        const std::string table = CJetSql::Identifier(std::string(entry.View(1)));
        const size_t columns = salvaged.ColumnNamesOf("main", std::string(entry.View(1)).c_str()).size();
        std::string insert = "INSERT INTO " + table + " VALUES (";
        for (size_t i = 0; i < columns; ++i) insert += i ? ", ?" : "?";
        auto statement = salvaged.Prepare(insert + ")", {});
        long rows = 0;
        RowSalvager(damaged.m_db, table).Run([&](sqlite3_stmt* row) {
            sqlite3_reset(statement->stmt);
            for (int i = 0; i < static_cast<int>(columns) && i < sqlite3_column_count(row); ++i)
                sqlite3_bind_value(statement->stmt, i + 1, sqlite3_column_value(row, i));
            if (sqlite3_step(statement->stmt) == SQLITE_DONE) ++rows;
        });
        recovered.emplace_back(CString(std::string(entry.View(1))), rows);
    }
    salvaged.CommitTrans();
    return recovered;
}

CDbChangeStamp CEngineDatabase::ChangeStamp() const
{
    // Read through the connection's own descriptor: opening and closing another one on the file would
    // drop the engine's byte-range locks.
    const int fd = m_mark->Descriptor();
    unsigned char counter[4] = {};
    struct stat info {};
    const bool read = ::fstat(fd, &info) == 0 && ::pread(fd, counter, sizeof counter, 24) == sizeof counter;
    if (!read) throw CEngineError("Could not read '" + m_path.str() + "'.");
    CDbChangeStamp stamp;
    stamp.file = (static_cast<unsigned long long>(info.st_dev) << 32) ^ static_cast<unsigned long long>(info.st_ino);
    stamp.commits = (static_cast<unsigned long>(counter[0]) << 24) | (counter[1] << 16) | (counter[2] << 8) | counter[3];
    return stamp;
}
