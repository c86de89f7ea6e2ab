/*
 * Builds real database files in a temporary folder and compares what CODBCtableManager says about
 * their structure with the exact verdict and messages expected. Each file starts from the CREATE
 * statements that the schema code itself supplies; a case may edit or blank these statements, then
 * run more SQL on the finished tables. The host object is made before the manager, since a manager
 * built without arguments gets its connection through the host, and the host also collects the
 * messages. The last test uses the same files to check the table and column listings.
 */
#include "database/ODBCtableManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/data/Afxdao.h"
#include "tests/support/RecordingHost.h"
#include "tests/database/DatabaseTestHost.h"
#include "tests/support/TempFolder.h"

namespace {

using Strings = std::vector<std::string>;

// A database of the six tables whose CREATE statements may be edited and that may get more statements.
void CreateFixture(const std::string& path, const std::function<void(std::map<CString, CString>&)>& edit,
                   const Strings& more = {})
{
    // The statements are held in a map so that an edit can reach one by its table name. The edit
    // works on this copy only, so the next fixture starts from the schema again.
    std::map<CString, CString> tables;
    for (const CString& table : GetTableNamesOfSchema()) tables[table] = BuildCreateTableSql(table);
    if (edit) edit(tables);
    CDaoDatabase db;
    db.Create(path.c_str());
    // A blank statement means that the table is not created. This is how Drop leaves a table out.
    for (const auto& [name, sql] : tables)
        if (!sql.IsEmpty()) db.Execute(sql);
    // These run after all CREATE statements, so an ALTER TABLE among them finds its table.
    for (const std::string& sql : more) db.Execute(sql.c_str());
}

// The returned edit keeps the three pointers, not copies of the texts, so pass literals or texts
// that outlive it. If the searched text does not occur, nothing is replaced and the case runs on
// the unedited schema.
std::function<void(std::map<CString, CString>&)> Replace(const char* table, const char* from, const char* to)
{
    return [=](std::map<CString, CString>& tables) { tables[table].Replace(from, to); };
}

std::function<void(std::map<CString, CString>&)> Drop(std::initializer_list<const char*> names)
{
    // The array behind an initializer_list ends with the calling expression, while the edit runs
    // later. The vector gives the lambda its own list of pointers.
    std::vector<const char*> list(names);
    return [list](std::map<CString, CString>& tables) {
        for (const char* name : list) tables[name].Empty();
    };
}

// Adds three columns to each table, 18 statements for six tables. The case that uses them expects
// TRUE and no message, so the check has to pass over these columns.
Strings Replicated()
{
    Strings statements;
    for (const CString& table : GetTableNamesOfSchema())
        for (const char* column : {"s_Generation LONG", "s_GUID GUID", "s_Lineage LONGBINARY"})
            statements.push_back("ALTER TABLE [" + table.str() + "] ADD " + column);
    return statements;
}

// One database and what the check must say of it. A null edit leaves the CREATE statements as they
// are, and messages must match in number, order and wording.
struct CheckCase {
    const char* name;
    std::function<void(std::map<CString, CString>&)> edit;
    Strings more;
    BOOL result;
    Strings messages;
};

}  // namespace

TEST(StructureCheck, ReportsExactlyAsTheChecksSay)
{
    // Two kinds for each of four numbers make eight statements, from CUSTOM1LABEL to CUSTOM4DATA.
    // The case expects only the first missing column to be reported.
    Strings dropCustomData;
    for (int n = 1; n <= 4; ++n)
        for (const char* kind : {"LABEL", "DATA"})
            dropCustomData.push_back("ALTER TABLE Fittest DROP CUSTOM" + std::to_string(n) + kind);
    // Result and messages are separate: a seventh table or four surplus columns at the end give a
    // message and still TRUE. When Daily is missing, the surplus table Notes goes unmentioned, so
    // the missing table is the one report.
    const CheckCase cases[] = {
        {"the six tables", nullptr, {}, TRUE, {}},
        {"replicated", nullptr, Replicated(), TRUE, {}},
        {"a seventh table", nullptr, {"CREATE TABLE Notes (A TEXT(5))"}, TRUE, {"Database should not have table: Notes"}},
        {"Notes instead of Daily", Drop({"Daily"}), {"CREATE TABLE Notes (A TEXT(5))"}, FALSE,
         {"The Source Database does not contain table(s) Daily ."}},
        {"Daily and Fittest missing", Drop({"Daily", "Fittest"}), {}, FALSE,
         {"The Source Database does not contain table(s) Daily Fittest."}},
        {"fittest in lower case", Replace("Fittest", "CREATE TABLE [Fittest]", "CREATE TABLE [fittest]"), {}, FALSE,
         {"The Source Database does not contain table(s) Fittest."}},
        {"PEOPNOTE widened", Replace("People", "[PEOPNOTE] TEXT(128)", "[PEOPNOTE] TEXT(255)"), {}, FALSE,
         {"Database People table column PEOPNOTE width has been changed from 128 to 255"}},
        {"FFPASSLEV renamed", Replace("Respirat", "[FFPASSLEV]", "[FFPASS]"), {}, FALSE,
         {"Database Respirator table column FFPASSLEV has been renamed to FFPASS"}},
        // A column of another name in a column's place is told as what it is.
        {"a column more in the middle (converted, not finalized)",
         Replace("Fittest", "[MANUFACTUR]", "[CUSTOM1] TEXT(25) NULL, [MANUFACTUR]"), {}, FALSE,
         {"Database Fittest table should not have column CUSTOM1"}},
        {"MODEL dropped", Replace("Respirat", "[MODEL] TEXT(25) NULL, ", ""), {}, FALSE,
         {"Database Respirator table column MODEL is missing"}},
        {"MODEL and MASKSTYLE swapped", Replace("Respirat", "[MODEL] TEXT(25) NULL, [MASKSTYLE] TEXT(25) NULL",
                                                "[MASKSTYLE] TEXT(25) NULL, [MODEL] TEXT(25) NULL"),
         {}, FALSE, {"Database Respirator table column MASKSTYLE stands where column MODEL belongs"}},
        {"DATE retyped", Replace("Daily", "[DATE] DATETIME", "[DATE] TEXT(19)"), {}, FALSE,
         {"Database Daily table column DATE type has been changed from DATETIME to VARCHAR"}},
        {"Fittest without its custom columns", nullptr, dropCustomData, FALSE,
         {"Database Fittest table column CUSTOM1LABEL is missing"}},
        {"People with four columns too many", nullptr,
         {"ALTER TABLE People ADD X1 TEXT(1)", "ALTER TABLE People ADD X2 TEXT(1)", "ALTER TABLE People ADD X3 TEXT(1)",
          "ALTER TABLE People ADD X4 TEXT(1)"},
         TRUE, {"People Table has too many columns"}},
    };
    for (const CheckCase& c : cases) {
        // Each case has its own folder, file, host and manager, so no table or message carries
        // over from the case before.
        TempFolder folder;
        std::string path = folder.File("Tavolen3Data.mdb");
        CreateFixture(path, c.edit, c.more);
        DatabaseTestHost host(path, folder.File("Tavolen.ini"));
        CODBCtableManager manager;
        EXPECT_EQ(manager.CheckTables(), c.result) << c.name;
        EXPECT_EQ(host.messages, c.messages) << c.name;
    }
}

TEST(StructureCheck, WithoutAConnectionTheCheckFailsSilently)
{
    TempFolder folder;
    // This host has no database to offer. The check must then return FALSE and the table listing
    // must be empty, both without using the null pointer.
    struct NoActiveDatabase : RecordingHost {
        using RecordingHost::RecordingHost;
        CDatabase* GetDatabase() override { return nullptr; }
    } frame{std::string(), folder.File("Tavolen.ini").c_str()};
    CODBCtableManager manager;
    tav::ui::SetMessageBoxHook(nullptr);
    EXPECT_FALSE(manager.CheckTables());
    EXPECT_TRUE(manager.GetTableNames().empty());
}

TEST(TableManager, ListsTablesAndColumnsForTheReports)
{
    TempFolder folder;
    std::string path = folder.File("Tavolen3Data.mdb");
    CreateFixture(path, nullptr);
    DatabaseTestHost host(path, folder.File("Tavolen.ini"));
    CODBCtableManager manager(host.GetDatabase());
    // The fixture makes six tables and the listing gives five of them, in name order.
    EXPECT_EQ(manager.GetTableNames(), (std::vector<CString>{"Daily", "Fittest", "People", "Protocol", "Respirat"}));
    EXPECT_FALSE(host.m_db.IsOpen());  // each listing closes the shared connection

    manager.FetchColumnInfo("Fittest");
    // The expected names come from the schema definitions, less the groups of columns that the
    // listing hides, and stay in the order of definition.
    std::vector<CString> expected;
    for (const TY_COLUMN_DEF& def : GetColumnDefs("Fittest")) {
        const CString& n = def.name;
        bool hidden = n.Left(8) == "EXERCISE" || n.Left(8) == "MASKSAMP" || n.Left(7) == "FITFACT" ||
                      n.Left(7) == "EXCLUDE" || n.Left(4) == "PASS";
        if (!hidden) expected.push_back(n);
    }
    // A fixed total of 36 guards the filter above: a changed schema or a prefix that hides too
    // much fails here, before the lists are compared.
    ASSERT_EQ(expected.size(), 21u + 7u + 8u);
    EXPECT_EQ(manager.GetColumnNames(), expected);

    CDaoDatabase dao;
    dao.Open(path.c_str());
    dao.Execute("CREATE TABLE Extra (CUSTOM2 TEXT(5), DBINFO TEXT(5), OTHER TEXT(5))");
    // The table is written through a connection of the test's own, which is closed before the
    // manager reads the columns.
    dao.Close();
    manager.FetchColumnInfo("Extra");
    // The listing applies its rules to a table outside the schema too: CUSTOM2 is shown as SHIFT,
    // DBINFO is left out and OTHER keeps its name.
    EXPECT_EQ(manager.GetColumnNames(), (std::vector<CString>{"SHIFT", "OTHER"}));
    EXPECT_TRUE(host.messages.empty());
}
