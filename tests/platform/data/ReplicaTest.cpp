// ADO statements, the ADOX catalogue and JRO replication over the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/data/AdoConnection.h"
#include "platform/data/AdoxCatalog.h"
#include "platform/data/Afxdao.h"
#include "platform/data/Afxdb.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/JroReplica.h"
#include "tests/support/TempFolder.h"

namespace {

// The path goes in as it is, without quoting. The CString is built before the temporary
// std::string behind c_str() ends with the statement.
CString Jet(const std::string& path) { return ("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + path).c_str(); }

// Needs a path where no file exists yet, since Create throws over an existing one. Create also has
// to come before Open, which refuses a missing file.
void MakePeople(const std::string& path)
{
    CAdoxCatalog::Create(Jet(path));
    CAdoConnection db;
    db.Open(Jet(path));
    db.Execute("CREATE TABLE People (LASTNAME TEXT(25) NULL, IDNUMBER TEXT(11) NULL)");
    db.Execute("INSERT INTO People VALUES ('SMITH', 'A1')");
    db.Execute("INSERT INTO People VALUES ('JONES', 'B2')");
}

// The rows as "LASTNAME/IDNUMBER" in name order.
std::string People(const std::string& path)
{
    // Opened read-only, so looking at the rows cannot change the file under test.
    CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::OpenReadOnly);
    std::string out;
    for (const CEngineRow& row : db.QueryNative("SELECT LASTNAME, IDNUMBER FROM People ORDER BY LASTNAME").rows)
        out += std::string(row.View(0)) + "/" + std::string(row.View(1)) + " ";
    // Each row adds a trailing blank, so two rows give "JONES/B2 SMITH/A1 " and a table without
    // rows gives "". Expected texts must keep that last blank.
    return out;
}

// A central file and its local replica, each with SMITH and JONES.
struct ReplicaSet {
    // The rows are written before the file becomes replicable, and the replica is made last, so it
    // starts with both rows.
    ReplicaSet()
    {
        MakePeople(central);
        CJroReplica replica;
        replica.MakeReplicable(Jet(central), FALSE);
        replica.SetActiveConnection(Jet(central));
        replica.CreateReplica(local.c_str(), "", CJroReplica::jrRepTypeFull, 1, -1, 0);
    }
    // The central file is the active connection and the local one the target, so an import moves
    // changes from local to central. Each call uses a new CJroReplica, so a second transfer cannot
    // lean on the first one's object.
    void Transfer()
    {
        CJroReplica replica;
        replica.SetActiveConnection(Jet(central));
        replica.Synchronize(local.c_str(), CJroReplica::jrSyncTypeImport, CJroReplica::jrSyncModeDirect);
    }
    // Must stay declared before the paths: members are initialised in declaration order, and both
    // paths are made from folder.
    TempFolder folder;
    std::string central = folder.File("central.mdb"), local = folder.File("local.mdb");
};

TEST(Ado, StatementsRunOverAConnectionAndTransactionsUndoThemWhole)
{
    TempFolder folder;
    // The apostrophe checks that a quote character in a file name survives the connection string.
    const std::string path = folder.File("it's.mdb");
    MakePeople(path);
    EXPECT_THROW(CAdoxCatalog::Create(Jet(path)), _com_error);  // never over an existing file
    CAdoConnection db;
    EXPECT_THROW(db.Open(Jet(folder.File("none.mdb"))), _com_error);
    // A failed Open must not leave a new file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.File("none.mdb")));
    db.Open(Jet(path));
    db.BeginTrans();
    db.Execute("ALTER TABLE People ADD NOTE TEXT(10) NULL");
    db.Execute("UPDATE People SET NOTE = IDNUMBER");
    // Dropped only after its values were copied to NOTE, so the rollback has to bring back the
    // column and its contents, which People reads below.
    db.Execute("ALTER TABLE People DROP IDNUMBER");
    // This statement fails inside the transaction; the rollback after it must still undo the three
    // that succeeded.
    EXPECT_THROW(db.Execute("ALTER TABLE People DROP NOSUCH"), _com_error);
    db.RollbackTrans();
    db.Close();
    EXPECT_EQ(People(path), "JONES/B2 SMITH/A1 ");
}

TEST(Jro, MakesACentralFileAndALocalReplicaOfIt)
{
    ReplicaSet set;
    CJroReplica replica;
    replica.SetActiveConnection(Jet(set.central));
    EXPECT_EQ(replica.GetReplicaType(), CJroReplica::jrRepTypeDesignMaster);
    const CString id = replica.GetDesignMasterId();
    EXPECT_EQ(id.GetLength(), 38);
    // A second call on a file that is already replicable is an error.
    EXPECT_THROW(replica.MakeReplicable(Jet(set.central), FALSE), _com_error);
    // A replica is never made over an existing file.
    EXPECT_THROW(replica.CreateReplica(set.central.c_str(), "", CJroReplica::jrRepTypeFull, 1, -1, 0), _com_error);
    replica.SetActiveConnection(Jet(set.local));
    EXPECT_EQ(replica.GetReplicaType(), CJroReplica::jrRepTypeFull);
    // Both files report the same design master, although their replica types differ.
    EXPECT_EQ(replica.GetDesignMasterId(), id);
    EXPECT_EQ(People(set.local), "JONES/B2 SMITH/A1 ");

    // The replication state stays out of the table lists; the catalogue names it a system table.
    CEngineDatabase db(set.local.c_str(), CEngineDatabase::Mode::OpenReadOnly);
    EXPECT_EQ(db.TableNames(), std::vector<CString>{"People"});
    std::vector<CString> tables;
    for (const CAdoxCatalog::Table& table : CAdoxCatalog::Tables(Jet(set.local))) tables.push_back(table.type + " " + table.name);
    EXPECT_EQ(tables, (std::vector<CString>{"SYSTEM TABLE MSysReplica", "SYSTEM TABLE MSysTombstone", "TABLE People"}));
    std::vector<CString> columns;
    for (const CEngineColumn& column : db.Columns("People")) columns.push_back(column.name + " " + column.typeName);
    EXPECT_EQ(columns, (std::vector<CString>{"LASTNAME VARCHAR", "IDNUMBER VARCHAR", "s_Generation INTEGER", "s_GUID GUID",
                                             "s_Lineage LONGBINARY"}));
}

// Whatever program writes the local file (here the ODBC face, as the main program does), its inserts,
// updates and deletes reach the central file, once; the central file's own changes stay.
TEST(Jro, TransferBringsTheLocalInsertsUpdatesAndDeletesIntoTheCentralFile)
{
    ReplicaSet set;
    {
        // Both connections end with this block, before the transfer opens the files.
        CDatabase local;
        local.OpenEx(("DBQ=" + set.local).c_str());
        // The columns are named because a replicable table also has the three s_ columns.
        local.ExecuteSQL("INSERT INTO People (LASTNAME, IDNUMBER) VALUES ('NEW', 'C3')");
        local.ExecuteSQL("UPDATE People SET IDNUMBER = 'A9' WHERE LASTNAME = 'SMITH'");
        local.ExecuteSQL("DELETE FROM People WHERE LASTNAME = 'JONES'");
        CDatabase central;
        central.OpenEx(("DBQ=" + set.central).c_str());
        central.ExecuteSQL("INSERT INTO People (LASTNAME, IDNUMBER) VALUES ('CENTRAL', 'D4')");
    }
    set.Transfer();
    EXPECT_EQ(People(set.central), "CENTRAL/D4 NEW/C3 SMITH/A9 ");
    // The import runs one way: CENTRAL does not arrive in the local file.
    EXPECT_EQ(People(set.local), "NEW/C3 SMITH/A9 ");

    // Changes are sent once: a row changed in the central file since is not overwritten by a second transfer.
    CAdoConnection central;
    central.Open(Jet(set.central));
    // The local file still holds NEW/C3, so sending that row again would turn Z0 back into C3.
    central.Execute("UPDATE People SET IDNUMBER = 'Z0' WHERE LASTNAME = 'NEW'");
    set.Transfer();
    EXPECT_EQ(People(set.central), "CENTRAL/D4 NEW/Z0 SMITH/A9 ");
}

TEST(Jro, FilesOfAnotherReplicaSetOrNotReplicableAreRefusedAndLeftAlone)
{
    ReplicaSet set, other;
    {
        // Emptying the other set's replica gives it deletions to send: an import wrongly accepted
        // could then show as rows missing from the central file.
        CAdoConnection local;
        local.Open(Jet(other.local));
        local.Execute("DELETE FROM People");
    }
    TempFolder folder;
    const std::string plain = folder.File("plain.mdb");
    MakePeople(plain);
    for (const std::string& target : {other.local, plain}) {
        CJroReplica replica;
        replica.SetActiveConnection(Jet(set.central));
        EXPECT_THROW(replica.Synchronize(target.c_str(), CJroReplica::jrSyncTypeImport, CJroReplica::jrSyncModeDirect),
                     _com_error);
        EXPECT_EQ(People(set.central), "JONES/B2 SMITH/A1 ");
    }
    // Still without rows, so the refused call did not copy the central rows into it either.
    EXPECT_EQ(People(other.local), "");
}

}  // namespace
