/*
 * Keeps a database file's replication state and merges changed rows between files of one set,
 * through SQL run directly on the engine. MakeReplicable adds the state tables, tracking columns
 * and triggers; CreateReplica copies such a file and resets the copy's change marks; Synchronize
 * attaches another member and brings in its marked rows. The triggers and the merge depend on each
 * other: a write that changes s_Generation keeps its value, while an ordinary update sets it back
 * to 0. The object holds just a path, and each operation on a file opens its own connection for as
 * long as it runs.
 */
#include "platform/data/JroReplica.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/AdoConnection.h"
#include "platform/data/ComGuard.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/JetSql.h"

namespace {
// An SQL expression, not a value: the engine evaluates it anew for each row, so one UPDATE gives
// every row its own id. Random blobs of 4, 2, 2, 2 and 6 bytes give 8-4-4-4-12 hex digits, 38
// characters with dashes and braces.
constexpr char kGuid[] =
    "'{' || upper(hex(randomblob(4))) || '-' || upper(hex(randomblob(2))) || '-' || upper(hex(randomblob(2))) || '-' || "
    "upper(hex(randomblob(2))) || '-' || upper(hex(randomblob(6))) || '}'";
constexpr char kTarget[] = "replica_target";

std::string Id(const CString& name) { return CJetSql::Identifier(name.str()); }
// Quotes a text as an SQL literal for a trigger body, where SQLite takes no bound parameters.
// O'Neil becomes 'O''Neil'.
std::string Text(const CString& text)
{
    std::string out = "'";
    for (char c : text.str()) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}


// Gives no names for a table the schema does not have, which is how ImportTable passes over a
// table missing from the replica.
std::vector<CString> ColumnsOf(CEngineDatabase& db, const char* schema, const CString& table)
{
    std::vector<CString> names;
    for (const CEngineRow& row :
         db.QueryNative("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid", {table.str(), std::string(schema)}).rows)
        names.emplace_back(std::string(row.View(0)).c_str());
    return names;
}

bool Has(const std::vector<CString>& names, const CString& name)
{
    for (const CString& n : names)
        if (n.CompareNoCase(name) == 0) return true;
    return false;
}

long TypeOf(CEngineDatabase& db)
{
    // Tested first, because the query would fail in a file without the table.
    if (!db.HasTable("MSysReplica")) return CJroReplica::jrRepTypeNotReplicable;
    CEngineResult r = db.QueryNative("SELECT ReplicaType FROM MSysReplica");
    return r.rows.empty() ? long{CJroReplica::jrRepTypeNotReplicable} : std::atol(r.rows[0][0].value_or("0").c_str());
}

CString SetIdOf(CEngineDatabase& db)
{
    if (!db.HasTable("MSysReplica")) return "";
    CEngineResult r = db.QueryNative("SELECT DesignMasterId FROM MSysReplica");
    return r.rows.empty() ? CString() : CString(r.rows[0][0].value_or("").c_str());
}

// The columns and triggers that follow the changes of one user table.
void TrackTable(CEngineDatabase& db, const CString& table)
{
    const std::string t = Id(table);
    db.ExecuteNative("ALTER TABLE " + t + " ADD COLUMN s_Generation INTEGER DEFAULT 0");
    db.ExecuteNative("ALTER TABLE " + t + " ADD COLUMN s_GUID GUID");
    db.ExecuteNative("ALTER TABLE " + t + " ADD COLUMN s_Lineage LONGBINARY");
    // Rows already in the table get their identity here; later rows get it from the insert
    // trigger.
    db.ExecuteNative("UPDATE " + t + " SET s_GUID = " + kGuid);
    // coalesce keeps an identity that came with the row, so a row inserted by ImportTable has the
    // same s_GUID in both files.
    db.ExecuteNative("CREATE TRIGGER " + Id("MSysRepIns_" + table) + " AFTER INSERT ON " + t + " BEGIN UPDATE " + t +
                     " SET s_GUID = coalesce(NEW.s_GUID, " + kGuid + "), s_Generation = 0 WHERE rowid = NEW.rowid; END");
    // The WHEN clause tells an ordinary write from the marking of a row as sent. Editing a name in
    // a row at 1 leaves 1 on both sides, so the trigger sets 0; setting 0 to 1 differs, so the 1
    // stays.
    db.ExecuteNative("CREATE TRIGGER " + Id("MSysRepUpd_" + table) + " AFTER UPDATE ON " + t +
                     " WHEN NEW.s_Generation IS OLD.s_Generation BEGIN UPDATE " + t +
                     " SET s_Generation = 0 WHERE rowid = NEW.rowid; END");
    // After the delete the row can no longer be asked for its identity, so the tombstone keeps it
    // for the next import.
    db.ExecuteNative("CREATE TRIGGER " + Id("MSysRepDel_" + table) + " AFTER DELETE ON " + t +
                     " BEGIN INSERT INTO MSysTombstone (TableName, s_GUID, Sent) VALUES (" + Text(table) +
                     ", OLD.s_GUID, 0); END");
}

// Brings one table's changes from the attached replica into the main file.
void ImportTable(CEngineDatabase& db, const CString& table)
{
    const std::vector<CString> mine = ColumnsOf(db, "main", table), theirs = ColumnsOf(db, kTarget, table);
    if (!Has(mine, "s_GUID") || !Has(theirs, "s_GUID")) return;
    std::string columns, values;
    // Copying just the shared columns lets the two files differ in layout. s_Generation stays out,
    // so the triggers here mark imported rows as changed in this file too.
    for (const CString& column : mine)
        if (Has(theirs, column) && column.CompareNoCase("s_Generation") != 0) {
            columns += (columns.empty() ? "" : ", ") + Id(column);
            values += (values.empty() ? "x." : ", x.") + Id(column);
        }
    const std::string here = "main." + Id(table), there = std::string(kTarget) + "." + Id(table);
    const std::string changed = "(SELECT s_GUID FROM " + there + " WHERE s_Generation = 0 AND s_GUID IS NOT NULL)";
    // Inside the subquery the alias x hides the replica's table name, so the bare name means the
    // row being updated in main. Without the alias the replica's row would be compared with
    // itself.
    db.ExecuteNative("UPDATE " + here + " SET (" + columns + ") = (SELECT " + values + " FROM " + there +
                     " AS x WHERE x.s_GUID = " + Id(table) + ".s_GUID) WHERE s_GUID IN " + changed);
    // NULLs are kept out of the inner list because NOT IN against a list holding a NULL is never
    // true, and no row would be inserted.
    db.ExecuteNative("INSERT INTO " + here + " (" + columns + ") SELECT " + values + " FROM " + there +
                     " AS x WHERE x.s_Generation = 0 AND x.s_GUID IS NOT NULL AND x.s_GUID NOT IN (SELECT s_GUID FROM " +
                     here + " WHERE s_GUID IS NOT NULL)");
    db.ExecuteNative("DELETE FROM " + here + " WHERE s_GUID IN (SELECT s_GUID FROM " + kTarget +
                         ".MSysTombstone WHERE TableName = ? AND Sent = 0)",
                     {table.str()});
    // Comes last, as the statements above select by s_Generation = 0. The condition matters:
    // writing 1 over 1 would fire the update trigger, which sets the row back to 0.
    db.ExecuteNative("UPDATE " + there + " SET s_Generation = 1 WHERE s_Generation = 0");
}
}  // namespace

void CJroReplica::SetActiveConnection(const CString& connect) { m_strPath = CAdoConnection::DataSource(connect); }

const CString& CJroReplica::Path() const
{
    if (m_strPath.IsEmpty()) throw _com_error("Operation is not allowed when the object is closed.");
    return m_strPath;
}

long CJroReplica::GetReplicaType() const
{
    return ComGuard([&] {
        CEngineDatabase db(Path(), CEngineDatabase::Mode::OpenReadOnly);
        return TypeOf(db);
    });
}

CString CJroReplica::GetDesignMasterId() const
{
    return ComGuard([&] {
        CEngineDatabase db(Path(), CEngineDatabase::Mode::OpenReadOnly);
        return SetIdOf(db);
    });
}

void CJroReplica::MakeReplicable(const CString& connect, BOOL)
{
    ComGuard([&] {
        CEngineDatabase db(CAdoConnection::DataSource(connect), CEngineDatabase::Mode::Open);
        if (TypeOf(db) != jrRepTypeNotReplicable) throw CEngineError("The database is already replicable.");
        // Listed before the state tables are created, so those get no tracking columns or
        // triggers.
        const std::vector<CString> tables = db.TableNames();
        db.BeginTrans();
        try {
            db.ExecuteNative("CREATE TABLE MSysReplica (ReplicaType INTEGER, DesignMasterId GUID, ReplicaId GUID, "
                             "RetentionPeriod INTEGER)");
            db.ExecuteNative(std::string("INSERT INTO MSysReplica VALUES (1, ") + kGuid + ", " + kGuid + ", 1000)");
            // The two ids in the INSERT were drawn separately and differ; this makes the design
            // master's own id the id of the set.
            db.ExecuteNative("UPDATE MSysReplica SET ReplicaId = DesignMasterId");
            db.ExecuteNative("CREATE TABLE MSysTombstone (TableName VARCHAR(64), s_GUID GUID, Sent INTEGER DEFAULT 0)");
            for (const CString& table : tables) TrackTable(db, table);
            db.CommitTrans();
        } catch (...) {
            db.Rollback();
            throw;
        }
    });
}

void CJroReplica::SetRetentionPeriod(long days)
{
    ComGuard([&] {
        CEngineDatabase db(Path(), CEngineDatabase::Mode::Open);
        if (TypeOf(db) == jrRepTypeNotReplicable) throw CEngineError("The database is not replicable.");
        db.ExecuteNative("UPDATE MSysReplica SET RetentionPeriod = ?", {std::to_string(days)});
    });
}

void CJroReplica::CreateReplica(const CString& replicaName, const CString&, long replicaType, long, long, long)
{
    ComGuard([&] {
        std::error_code ec;
        if (replicaName.IsEmpty() || std::filesystem::exists(replicaName.str(), ec))
            throw CEngineError("Could not create the replica '" + replicaName.str() + "': the file already exists.");
        if (replicaType != jrRepTypeFull) throw CEngineError("Only full replicas can be made.");
        {
            CEngineDatabase source(Path(), CEngineDatabase::Mode::Open);
            if (TypeOf(source) == jrRepTypeNotReplicable) throw CEngineError("The database is not replicable.");
            // Copies the whole database, triggers and set id included. SQLite refuses this inside
            // a transaction, so the replica's own changes start theirs afterwards.
            source.ExecuteNative("VACUUM main INTO ?", {replicaName.str()});
        }
        CEngineDatabase replica(replicaName, CEngineDatabase::Mode::Open);
        replica.BeginTrans();
        // DesignMasterId stays as copied, because Synchronize compares it to accept the file as a
        // member of the set.
        replica.ExecuteNative(std::string("UPDATE MSysReplica SET ReplicaType = 2, ReplicaId = ") + kGuid);
        // The copy equals its source, so none of its rows counts as a change yet. IS NOT 1 takes
        // in NULL and skips rows at 1, which the update trigger would turn to 0.
        for (const CString& table : replica.TableNames())
            if (Has(ColumnsOf(replica, "main", table), "s_GUID"))
                replica.ExecuteNative("UPDATE " + Id(table) + " SET s_Generation = 1 WHERE s_Generation IS NOT 1");
        replica.ExecuteNative("UPDATE MSysTombstone SET Sent = 1");
        replica.CommitTrans();
    });
}

void CJroReplica::Synchronize(const CString& target, long syncType, long)
{
    ComGuard([&] {
        if (syncType != jrSyncTypeImport) throw CEngineError("Only the import of a replica's changes is supported.");
        CEngineDatabase other(target, CEngineDatabase::Mode::Open);  // marks the target while it is written
        CEngineDatabase db(Path(), CEngineDatabase::Mode::Open);
        const CString set = SetIdOf(db);
        // Two files without replication state both give an empty id, and these would compare as
        // equal.
        if (set.IsEmpty() || TypeOf(other) == jrRepTypeNotReplicable || SetIdOf(other) != set)
            throw CEngineError("The databases '" + Path().str() + "' and '" + target.str() +
                               "' are not members of the same replica set.");
        // Attached before the transaction begins and detached after it ends, also on failure,
        // because SQLite refuses to detach within one.
        db.ExecuteNative(std::string("ATTACH DATABASE ? AS ") + kTarget, {target.str()});
        try {
            db.BeginTrans();
            for (const CString& table : db.TableNames()) ImportTable(db, table);
            // Done after the loop, since each table's import picks its deletions by Sent = 0.
            db.ExecuteNative(std::string("UPDATE ") + kTarget + ".MSysTombstone SET Sent = 1 WHERE Sent = 0");
            db.CommitTrans();
        } catch (...) {
            db.Rollback();
            db.ExecuteNative(std::string("DETACH DATABASE ") + kTarget);
            throw;
        }
        db.ExecuteNative(std::string("DETACH DATABASE ") + kTarget);
    });
}
