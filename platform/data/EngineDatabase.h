#pragma once
// One database file of the engine: an SQLite 3 file spoken to in the Jet dialect.
// Every face of platform/data (ODBC, CDatabase/CRecordset, DAO) stands on this class.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/String.h"
#include "platform/data/Database.h"
#include "platform/data/EngineError.h"
#include "platform/data/JetSql.h"

struct sqlite3;
struct sqlite3_stmt;
class CEngineSnapshot;
class CEngineFileLock;

// A field: no value is NULL.
using CEngineValue = std::optional<std::string>;

// A row of a result: its fields in one buffer, so that a snapshot of many rows stays compact.
class CEngineRow {
public:
    CEngineRow() = default;
    CEngineRow(std::initializer_list<CEngineValue> values);

    void Append(const char* text, size_t length);
    void AppendNull();
    // The row of these fields, a field without data being NULL: their bytes copied in one run.
    void Assign(const std::vector<std::string_view>& fields);
    // Room for the fields and for their texts' bytes.
    void Reserve(size_t fields, size_t bytes = 0);
    size_t Bytes() const { return m_data.size(); }
    // Empties the row, keeping its buffers for the next one.
    void Clear();
    size_t size() const { return m_ends.size(); }
    bool IsNull(size_t i) const { return (m_ends[i] & kNull) != 0; }
    std::string_view View(size_t i) const;
    CEngineValue operator[](size_t i) const;
    void Set(size_t i, const CEngineValue& value);
    // The row as one run of bytes, appended to `packed`: the length of each field (or NULL), then the
    // fields' bytes.
    void Pack(std::string& packed) const;
    // The row of `fields` fields from such a run; false (the row emptied) when the bytes are not one.
    bool Unpack(std::string_view packed, size_t fields);

private:
    static constexpr std::uint32_t kNull = 0x80000000u;
    size_t Begin(size_t i) const { return i == 0 ? 0 : m_ends[i - 1] & ~kNull; }
    std::string m_data;
    std::vector<std::uint32_t> m_ends;  // end of each field in m_data; the high bit marks NULL
};

// A row's fields as the engine holds them while the row is handed on: no copy is made, and the views
// end with the call that hands them.
class CEngineFields {
public:
    size_t size() const { return m_fields.size(); }
    bool IsNull(size_t i) const { return m_fields[i].data() == nullptr; }
    std::string_view View(size_t i) const { return m_fields[i]; }

private:
    friend class CEngineDatabase;
    std::vector<std::string_view> m_fields;  // a NULL has no data
};

struct CEngineResult {
    std::vector<CString> columns;    // result column names
    std::vector<CString> declTypes;  // declared types of the source columns ("" for expressions)
    std::vector<CEngineRow> rows;
};

// One column of the catalogue, as the ODBC driver of Access reports it.
struct CEngineColumn {
    CString name;
    CString typeName;  // "VARCHAR", "DATETIME", "INTEGER", ...
    int dataType = 0;  // ODBC type code
    int precision = 0;
    bool nullable = true;
};

// What one run of a statement did, for tests that count the engine's work: its text (the engine's
// SQL), the rows it gave and the steps it took along a whole table or index.
struct CEngineStatementRun {
    std::string sql;
    long long rows = 0;
    long long fullScanSteps = 0;
};

class CEngineDatabase {
public:
    enum class Mode { Open, OpenReadOnly, Create };

    // Opening never creates a file; Create refuses an existing one. Throws CEngineError.
    CEngineDatabase(const CString& path, Mode mode);
    ~CEngineDatabase();
    CEngineDatabase(const CEngineDatabase&) = delete;
    CEngineDatabase& operator=(const CEngineDatabase&) = delete;

    const CString& GetPath() const { return m_path; }
    // The SQLite connection, for the engine's own extensions in this folder (the dBase tables).
    sqlite3* Handle() const { return m_db; }
    // The file's identity and its change counter, which every committed write transaction of any
    // connection raises by one. Throws CEngineError.
    CDbChangeStamp ChangeStamp() const;
    bool IsReadOnly() const;

    // Runs one Jet statement; all or nothing. Returns the number of rows changed.
    int Execute(const CString& jetSql);
    // Runs one Jet statement that may return rows and gives all of them.
    CEngineResult Query(const CString& jetSql);
    // The same as a snapshot, whose rows are read as they are reached (all at once when the statement
    // reaches another file).
    std::unique_ptr<CEngineSnapshot> QuerySnapshot(const CString& jetSql);

    // A Jet statement in the engine's SQL, checked against this file's catalogue (Jet's errors for
    // unknown verbs and mismatched comparisons). Throws CEngineError.
    std::string Translate(const CString& jetSql);
    // The catalogue the translation checks comparisons against.
    CJetSql::ColumnKinds Catalog();
    static char KindOf(const CEngineColumn& column);

    // Native statements with bound parameters (no Jet translation).
    int ExecuteNative(const std::string& sql, const std::vector<CEngineValue>& params = {});
    CEngineResult QueryNative(const std::string& sql, const std::vector<CEngineValue>& params = {});
    // A native query whose rows are read as they are first reached; the first ones are read now.
    std::unique_ptr<CEngineSnapshot> OpenSnapshot(const std::string& sql, const std::vector<CEngineValue>& params = {});

    // Runs a native query through a statement this connection keeps prepared, giving each row to the
    // callback; the statement is reset afterwards, so that it holds nothing between calls.
    void QueryKept(const std::string& sql, const std::vector<CEngineValue>& params,
                   const std::function<void(const CEngineRow&)>& row);
    // The same for a statement that only reads: the file's open snapshots are left as they are.
    void ReadKept(const std::string& sql, const std::vector<CEngineValue>& params,
                  const std::function<void(const CEngineRow&)>& row);
    // The same, each row's fields handed on as the engine holds them, without a copy.
    void ReadFields(const std::string& sql, const std::vector<CEngineValue>& params,
                    const std::function<void(const CEngineFields&)>& row);
    // The first column of every row of a native query, as whole numbers.
    std::vector<long long> QueryIntegers(const std::string& sql);
    // The identity of the row this connection inserted last.
    long long LastInsertRowId() const;
    // Ends the statement that runs on this connection with an error, as soon as it can; safe from
    // another thread while the connection is open.
    void Interrupt();
    // Whether the engine gives a native query's order from an index, without sorting every row first.
    bool OrderServedByIndex(const std::string& sql);
    // Whether the engine reads a native query's rows from a table itself, every row, rather than from an
    // index alone or by look-ups.
    bool ScansTable(const std::string& sql);

    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool InTransaction() const;
    // Whether the connection holds a lock of the file now: a transaction, or a statement not ended.
    bool HoldsFile() const;

    // Catalogue: user tables in name order (the engine's own MSys tables left out); columns in
    // table order.
    std::vector<CString> TableNames();
    // User and system tables in name order.
    std::vector<CString> AllTableNames();
    // The tables (system tables too) and the views, in name order; true marks a view.
    std::vector<std::pair<CString, bool>> AllTablesAndViews();
    static bool IsSystemTable(const CString& name);
    std::vector<CEngineColumn> Columns(const CString& table);
    bool HasTable(const CString& table);

    // Tests: each statement that a connection opened from now on runs is told to the observer when it
    // ends; an empty observer ends the telling.
    static void ObserveStatements(std::function<void(const CEngineStatementRun&)> observer);

    // Open connections of this process, per file.
    static bool IsFileOpen(const CString& path);
    // Writes a compacted copy of a file that no connection, in any process, has open to a new
    // (or empty) file and flushes it to the disk. The source is held exclusively meanwhile.
    static void CompactFile(const CString& source, const CString& destination);
    // Copies a file byte for byte into the destination (made or emptied), flushed to the disk. The
    // copy is taken while no writer can commit, so it is a whole state of the source.
    static void CopyFile(const CString& source, const CString& destination);
    // Replaces a file by another one of the same folder in one step (rename), holding the target
    // exclusively: refused while a connection in any process has the target open.
    static void ReplaceFile(const CString& source, const CString& target);
    // Checks a file's integrity; throws when it is damaged. The quick check reads every page but does
    // not compare the indexes with their tables.
    static void CheckFile(const CString& path, bool quick = false);
    // Copies every row that can still be read from a damaged file into a new file of the same
    // schema. Gives the rows recovered per table, in the source's table order.
    static std::vector<std::pair<CString, long>> SalvageFile(const CString& source, const CString& destination);

    static CEngineColumn DescribeType(const CString& declType);

private:
    friend class CEngineSnapshot;
    struct Statement;
    int RunWithExternal(const CString& jetSql);
    struct ChecksAside;
    // Whether the select reads a virtual table.
    bool FromVirtualTable(sqlite3_stmt* select);
    std::string FitsCall(const std::string& schema, const CString& table, sqlite3_stmt* select);
    void WithExternal(const std::vector<CString>& paths, const std::function<void()>& run);
    std::unique_ptr<Statement> Prepare(const std::string& sql, const std::vector<CEngineValue>& params);
    // Prepare's statement, which the caller finalizes.
    sqlite3_stmt* PrepareUnowned(const std::string& sql, const std::vector<CEngineValue>& params);
    // Binds the values as copies, or in place where they outlive the run of the statement.
    void Bind(sqlite3_stmt* stmt, const std::vector<CEngineValue>& params, bool inPlace = false) const;
    // The statement of a text kept prepared by this connection, prepared now when it is not yet kept.
    sqlite3_stmt* PreparedFor(const std::string& sql);
    void ForgetPrepared();
    std::string ColumnDefinition(const std::string& schema, const std::string& table, const std::string& column,
                                 const std::string& name);
    std::string ColumnDefinitions(const std::string& select);
    std::vector<CString> ColumnNamesOf(const std::string& schema, const CString& table);
    CEngineError LastError() const;
    [[noreturn]] void Fail() const;
    // Field i of the statement's row as text (empty view and null data for NULL): a real number in the
    // shortest form that reads back as the same number, put at the end of `exact` (which has room for
    // it, so that views into it stay valid) where SQLite's own text would round it.
    static std::string_view FieldText(sqlite3_stmt* stmt, int i, std::string& exact);
    // Steps a query that only reads through a statement kept prepared, giving `take` each row's fields.
    template <class Take>
    void StepFields(const std::string& sql, const std::vector<CEngineValue>& params, const Take& take);
    // Throws the damage the integrity check (or the quick check) finds, naming the file and its first fault.
    void RequireIntact(bool quick = false);
    void Release();
    // Date columns take only dates, each kept in the one stored form: temporary triggers of this
    // connection (not written into the file) check and rewrite what a statement writes into them.
    // They are made before the connection's first statement that may write, and made again before a
    // write or transaction that finds the tables changed (by this connection or another one), so a
    // connection that only reads never pays for them.
    enum class DateRule {
        Absent,       // no trigger was ever made on this connection
        Installed,    // made and committed
        Uncommitted,  // made in the transaction still open: a rollback takes them away
        Unsure,       // dropped or rolled back: some may be left
    };
    void RequireDateRule();
    // The file's schema cookie, which every change of the tables raises.
    int SchemaVersion();
    void InstallDateRule();
    void DropDateRule();
    // Runs a native statement that gives no rows, the date rule made first.
    int RunNative(const std::string& sql, const std::vector<CEngineValue>& params);
    // RunNative without the date rule: every open snapshot of the file drained, the statement run.
    int RunStatement(const std::string& sql, const std::vector<CEngineValue>& params);
    // Before a write: reads to their end the open snapshots of every connection of this process to
    // the file (the statements of other connections would block the write; this one's would see it).
    static void DrainSnapshotsOf(const std::string& fileKey);
    void DrainOwnSnapshots();

    CString m_path;
    std::string m_key;
    std::unique_ptr<CEngineFileLock> m_mark;  // the file's mark for other processes, held while open
    sqlite3* m_db = nullptr;
    std::set<CEngineSnapshot*> m_snapshots;  // open snapshots of this connection, not yet complete
    // Statements with parameters that RunNative ran, by their text, for the next run with other values
    // (a record set's searched writes). Each is reset after its run, so that it holds no lock; all are
    // finalized when this connection changes the schema and before it closes. A change of the schema
    // by another connection makes the engine prepare a kept statement again at its next run.
    std::unordered_map<std::string, sqlite3_stmt*> m_prepared;
    DateRule m_dateRule = DateRule::Absent;
    int m_dateRuleSchema = 0;  // the schema the rule was made for
};
