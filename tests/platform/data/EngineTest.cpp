// The engine through its ODBC-shaped calls, its data-source registry and its DAO-shaped calls.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "platform/data/Afxdao.h"
#include "platform/data/Afxdb.h"
#include "platform/data/DataSourceRegistry.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/EngineSnapshot.h"
#include "tests/support/TempFolder.h"
#include "tests/platform/data/Throws.h"

namespace {

// Three kinds of column that the tests below need: a width-limited text, a date and a whole
// number. DATE stands in square brackets here, while the ExecuteNative texts further down put it
// in double quotes.
const char kNotes[] = "CREATE TABLE Notes (NAME TEXT(10) NULL, [DATE] DATETIME NULL, N LONG NULL)";

// Makes a new file and runs each statement in order. The path must not exist yet, because Create
// refuses an existing file. The database object goes out of scope on return, so a test can then
// open, compact or copy the file without this connection in the way.
void CreateFile(const std::string& path, std::initializer_list<const char*> statements)
{
    CDaoDatabase db;
    db.Create(path.c_str());
    for (const char* sql : statements) db.Execute(sql);
}

// Reads one column of the current row as text, counting columns from 1. Null comes back as
// "<null>", so a test can tell it from an empty text. Text over 255 characters would be cut to
// fit, and SQL_SUCCEEDED also accepts the success-with-info code that reports this.
std::string Get(HSTMT stmt, int column)
{
    char buffer[256] = {};
    SQLLEN length = 0;
    EXPECT_TRUE(SQL_SUCCEEDED(SQLGetData(stmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer, sizeof buffer, &length)));
    // ODBC reports null through the length, not through the return code, so the call succeeds for
    // a null column too.
    return length == SQL_NULL_DATA ? "<null>" : buffer;
}

// Holds the three nested ODBC handles of one connection. The constructor does not throw or assert
// when connecting fails: rc keeps the result and stmt stays null, so a test checks rc first or
// sees its first statement call fail.
class OdbcConnection {
public:
    explicit OdbcConnection(const std::string& connect)
    {
        SQLAllocEnv(&env);
        SQLAllocConnect(env, &dbc);
        // There is no window and no prompting, so the connect string must carry all that is needed
        // to find the file.
        rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        // A statement can only be allocated on a connected handle; HandlesAreCheckedAndNeverCrash
        // expects SQL_ERROR otherwise.
        if (SQL_SUCCEEDED(rc)) SQLAllocStmt(dbc, &stmt);
    }
    ~OdbcConnection()
    {
        // The order is fixed: disconnect, then free the connection, then the environment. The
        // statement needs no call of its own, because disconnecting frees the statements of the
        // connection.
        SQLDisconnect(dbc);
        SQLFreeConnect(dbc);
        SQLFreeEnv(env);
    }
    // Gives the five-character state, a space and the message. SQLError looks at the innermost
    // handle that is not null, so this reports the statement's error, or the connection's when
    // connecting failed and stmt is still null.
    std::string Error()
    {
        SQLCHAR state[6] = {}, message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLError(env, dbc, stmt, state, &native, message, sizeof message, &length);
        return std::string((char*)state) + " " + (char*)message;
    }
    HENV env = nullptr;
    HDBC dbc = nullptr;
    HSTMT stmt = nullptr;
    // The result of SQLDriverConnect alone; later calls on the handles do not change it.
    SQLRETURN rc;
};

}  // namespace

TEST(Engine, OpeningNeverCreatesAndCreatingRefusesAnExistingFile)
{
    TempFolder folder;
    std::string missing = folder.File("missing.mdb"), text = folder.File("text.mdb"), db = folder.File("db.mdb");
    std::ofstream(text) << "not a database at all, just some words";
    CDaoDatabase dao;
    // Opening a missing file must fail and also leave nothing behind, since an empty file created
    // on the way would look like a database at the next attempt.
    EXPECT_DAO_ERROR(dao.Open(missing.c_str()));
    EXPECT_FALSE(std::filesystem::exists(missing));
    {
        // A file that exists but holds something else gets its own message, so that a wrong file
        // can be told from a missing one.
        CString message = ErrorOf<CDaoException>([&] { dao.Open(text.c_str()); });
        EXPECT_NE(message.Find("Unrecognized database format"), -1);
    }
    CreateFile(db, {});
    EXPECT_DAO_ERROR(dao.Create(db.c_str()));
    // The same object is used after three failed calls, so a failed Open or Create must leave it
    // closed and fit for another try.
    EXPECT_NO_THROW(dao.Open(db.c_str()));
    EXPECT_TRUE(dao.IsOpen());
}

TEST(Engine, CatalogueListsTablesInNameOrderAndColumnsInTableOrder)
{
    TempFolder folder;
    std::string path = folder.File("cat.mdb");
    // Made in the order Notes, Alpha, beta. Neither that order nor a plain byte order, which would
    // put Notes before beta, gives the expected list; only sorting without regard to case does.
    CreateFile(path, {kNotes, "CREATE TABLE Alpha (Z TEXT(3))", "CREATE TABLE beta (B DOUBLE)"});

    OdbcConnection odbc("DBQ=" + path);
    ASSERT_TRUE(SQL_SUCCEEDED(odbc.rc)) << odbc.Error();
    SQLUSMALLINT supported = 0;
    SQLGetFunctions(odbc.dbc, SQL_API_SQLTABLES, &supported);
    EXPECT_TRUE(supported);
    ASSERT_EQ(SQLTables(odbc.stmt, nullptr, 0, nullptr, 0, nullptr, 0, (SQLCHAR*)"'TABLE'", SQL_NTS), SQL_SUCCESS);
    // Columns 3 and 4 of the SQLTables result are the table's name and its type.
    std::vector<std::string> tables;
    while (SQLFetch(odbc.stmt) == SQL_SUCCESS) tables.push_back(Get(odbc.stmt, 3) + "/" + Get(odbc.stmt, 4));
    EXPECT_EQ(tables, (std::vector<std::string>{"Alpha/TABLE", "beta/TABLE", "Notes/TABLE"}));
    // A type that matches nothing gives an empty result, not an error. The statement is used again
    // without closing its cursor first, here and for SQLColumns below.
    ASSERT_EQ(SQLTables(odbc.stmt, nullptr, 0, nullptr, 0, nullptr, 0, (SQLCHAR*)"'VIEW'", SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(odbc.stmt), SQL_NO_DATA);

    ASSERT_EQ(SQLColumns(odbc.stmt, nullptr, 0, nullptr, 0, (SQLCHAR*)"Notes", SQL_NTS, nullptr, 0), SQL_SUCCESS);
    SQLCHAR name[64];
    // Column 7 carries its ODBC 2 name; ODBC 3 calls the same column COLUMN_SIZE.
    SQLDescribeCol(odbc.stmt, 7, name, sizeof name, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ((char*)name, "PRECISION");
    std::vector<std::string> columns;
    // Each text is name, type name, precision and type code. For DATE that is 19, the length of a
    // text such as 2026-12-25 13:05:00, and 11, which is SQL_TIMESTAMP; 12 is SQL_VARCHAR and 4 is
    // SQL_INTEGER.
    while (SQLFetch(odbc.stmt) == SQL_SUCCESS)
        columns.push_back(Get(odbc.stmt, 4) + " " + Get(odbc.stmt, 6) + " " + Get(odbc.stmt, 7) + " " + Get(odbc.stmt, 5));
    EXPECT_EQ(columns, (std::vector<std::string>{"NAME VARCHAR 10 12", "DATE DATETIME 19 11", "N INTEGER 10 4"}));
}

TEST(Engine, TextsAreCheckedCaseInsensitiveAndDatesAreText)
{
    TempFolder folder;
    std::string path = folder.File("t.mdb");
    CreateFile(path, {kNotes, "INSERT INTO Notes (NAME, [DATE]) VALUES ('beta', #03/01/2026#)",
                      "INSERT INTO Notes (NAME, [DATE]) VALUES ('Alpha', #12/25/2026 13:05:00#)"});
    CDaoDatabase dao;
    dao.Open(path.c_str());
    {
        // 'ELEVEN CHAR' is 11 characters with its space, one more than NAME TEXT(10) takes. The
        // text is refused, not cut.
        CString message = ErrorOf<CDaoException>([&] { dao.Execute("INSERT INTO Notes (NAME) VALUES ('ELEVEN CHAR')"); });
        EXPECT_NE(message.Find("too small"), -1);
    }
    // Several statements in one text are refused, whatever they are.
    EXPECT_DAO_ERROR(dao.Execute("DELETE FROM Notes; DROP TABLE Notes"));
    dao.Close();

    OdbcConnection odbc("DBQ=" + path);
    // 'ALPHA' has to find the row stored as 'Alpha', and #3/1/2026# the one written as
    // #03/01/2026#. The second works only if both literals are brought to one form before they are
    // compared.
    ASSERT_EQ(SQLExecDirect(odbc.stmt, (SQLCHAR*)"SELECT NAME, [DATE] FROM Notes WHERE NAME = 'ALPHA' OR [DATE] = #3/1/2026# ORDER BY NAME", SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(odbc.stmt), SQL_SUCCESS);
    EXPECT_EQ(Get(odbc.stmt, 1), "Alpha");
    // A date column read as SQL_C_CHAR gives year first and a 24-hour time, whatever form the
    // literal had.
    EXPECT_EQ(Get(odbc.stmt, 2), "2026-12-25 13:05:00");
    ASSERT_EQ(SQLFetch(odbc.stmt), SQL_SUCCESS);
    EXPECT_EQ(Get(odbc.stmt, 1), "beta");
    EXPECT_EQ(SQLFetch(odbc.stmt), SQL_NO_DATA);
    EXPECT_EQ(SQLExecDirect(odbc.stmt, (SQLCHAR*)"SELECT * FROM Nowhere", SQL_NTS), SQL_ERROR);
    // The message quotes the table name as the statement wrote it.
    EXPECT_NE(odbc.Error().find("cannot find the input table or query 'Nowhere'"), std::string::npos);
}

// A comparison is type-checked against the columns as they are now, also where another connection
// changed the table after this one last read it.
TEST(Engine, ComparisonsAreCheckedAgainstColumnsAnotherConnectionChanged)
{
    TempFolder folder;
    std::string path = folder.File("k.mdb");
    CreateFile(path, {kNotes});
    CEngineDatabase first(path.c_str(), CEngineDatabase::Mode::Open);
    // This query makes the first connection read the columns of Notes before the second one
    // changes them, so that anything it remembers is out of date below.
    EXPECT_TRUE(first.Query("SELECT * FROM Notes WHERE N = 1").rows.empty());
    {
        CEngineDatabase second(path.c_str(), CEngineDatabase::Mode::Open);
        second.Execute("ALTER TABLE Notes ADD SCORE LONG NULL");
        second.Execute("ALTER TABLE Notes ADD LABEL TEXT(5) NULL");
    }
    // One case for each direction: a text against a number column, then a number against a text
    // column. The lower-case label also shows that column names are looked up in any case.
    for (const char* bad : {"SELECT * FROM Notes WHERE SCORE = 'x'", "SELECT * FROM Notes WHERE label = 5"}) {
        try {
            first.Query(bad);
            // Reached only when no exception came; without it an accepted comparison would pass
            // unnoticed.
            ADD_FAILURE() << bad << " was accepted";
        } catch (const CEngineError& e) {
            EXPECT_STREQ(e.what(), "Data type mismatch in criteria expression.") << bad;
        }
    }
    // With matching types the new columns are accepted, so the refusals above came from the types
    // and not from columns the first connection did not know.
    EXPECT_TRUE(first.Query("SELECT * FROM Notes WHERE SCORE = 2 AND LABEL = 'x'").rows.empty());
}

// Every way a text reaches a date column: Jet literals, bound parameters, updates, a second
// connection, and after the table was altered.
TEST(Engine, DateColumnsRefuseTextsThatAreNoDatesAndKeepOneStoredForm)
{
    TempFolder folder;
    std::string path = folder.File("d.mdb");
    CreateFile(path, {kNotes});
    CDaoDatabase dao;
    dao.Open(path.c_str());
    // A quoted text, not a # literal, is also read month first: it is stored as 2009-01-04
    // 00:00:00, the fourth of January.
    dao.Execute("INSERT INTO Notes (NAME, [DATE]) VALUES ('typed', '01/04/2009')");
    {
        CEngineDatabase second(path.c_str(), CEngineDatabase::Mode::Open);
        second.ExecuteNative("INSERT INTO Notes (NAME, \"DATE\") VALUES (?, ?)", {std::string("bound"), std::string("2009-01-05")});
        // Replaces the date just inserted by one in another form and with a time. The row ends as
        // 2009-01-05 08:00:00, as if it had been written in the stored form.
        second.ExecuteNative("UPDATE Notes SET \"DATE\" = ? WHERE NAME = 'bound'", {std::string("1/5/2009 8:00 AM")});
        // An empty text is no date but is not refused either: the column becomes null, as the last
        // query shows.
        second.ExecuteNative("INSERT INTO Notes (NAME, \"DATE\") VALUES ('empty', '')");
        // Plain words, a well-formed date that does not exist since February has no 30th, and a
        // bare number. All three must fail alike.
        for (const char* bad : {"not a date", "2/30/2009", "12345"}) {
            try {
                second.ExecuteNative("UPDATE Notes SET \"DATE\" = ? WHERE NAME = 'typed'", {std::string(bad)});
                ADD_FAILURE() << bad << " was accepted";
            } catch (const CEngineError& e) {
                EXPECT_STREQ(e.what(), "Data type mismatch in criteria expression.") << bad;
                // 22018 is the SQLSTATE for a text that cannot be converted to the wanted type.
                EXPECT_STREQ(e.State(), "22018");
            }
        }
    }
    CString message = ErrorOf<CDaoException>([&] { dao.Execute("INSERT INTO Notes (NAME, [DATE]) VALUES ('bad', 'soon')"); });
    EXPECT_NE(message.Find("Data type mismatch"), -1);
    // The date rule has to reach a column added while this connection is open: SEEN takes a good
    // date and refuses 'never'.
    dao.Execute("ALTER TABLE Notes ADD SEEN DATETIME NULL");
    dao.Execute("UPDATE Notes SET SEEN = '2009-02-03' WHERE NAME = 'typed'");
    EXPECT_DAO_ERROR(dao.Execute("UPDATE Notes SET SEEN = 'never' WHERE NAME = 'typed'"));
    dao.Execute("ALTER TABLE Notes DROP SEEN");
    dao.Close();

    OdbcConnection odbc("DBQ=" + path);
    // The row named typed must still show its first date, which proves that the refused updates
    // changed nothing. The literals are written with and without leading zeros on purpose.
    ASSERT_EQ(SQLExecDirect(odbc.stmt, (SQLCHAR*)"SELECT NAME, [DATE] FROM Notes WHERE [DATE] = #01/04/2009# OR [DATE] = #1/5/2009 08:00:00# OR [DATE] IS NULL ORDER BY NAME", SQL_NTS), SQL_SUCCESS);
    std::vector<std::string> rows;
    while (SQLFetch(odbc.stmt) == SQL_SUCCESS) rows.push_back(Get(odbc.stmt, 1) + " " + Get(odbc.stmt, 2));
    EXPECT_EQ(rows, (std::vector<std::string>{"bound 2009-01-05 08:00:00", "empty <null>", "typed 2009-01-04 00:00:00"}));
}

// The date rule holds on a connection opened before another one made or altered a table, and through any mix
// of transactions committed and rolled back, changes of the schema and writes, whatever the order.
TEST(Engine, DateColumnsStayCheckedThroughTransactionsAndSchemaChangesInAnyOrder)
{
    TempFolder folder;
    std::string path = folder.File("r.mdb");
    CreateFile(path, {kNotes});
    CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
    // True only if the insert fails with state 22018. Another error, such as a missing table,
    // gives false, so a refusal for the wrong reason fails the test as well.
    const auto badDateRefused = [&](const char* table, const char* column = "\"DATE\"") {
        try {
            db.ExecuteNative(std::string("INSERT INTO ") + table + " (" + column + ") VALUES ('not a date')");
            return false;
        } catch (const CEngineError& e) {
            return std::string(e.State()) == "22018";
        }
    };
    CEngineDatabase other(path.c_str(), CEngineDatabase::Mode::Open);
    other.ExecuteNative("CREATE TABLE Later (\"DATE\" DATETIME NULL)");
    // The table was made by the other connection after db was opened, and db has not touched it
    // before this write.
    EXPECT_TRUE(badDateRefused("Later"));
    other.ExecuteNative("ALTER TABLE Later ADD SEEN DATETIME NULL");
    EXPECT_TRUE(badDateRefused("Later", "SEEN"));

    // The fixed seed lets a failing run be repeated with the same C library, and SCOPED_TRACE
    // below names the step at which it failed.
    std::srand(29);
    bool extra = false, extraAtBegin = false;  // whether the table Extra exists, now and when the transaction began
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // Values 5 and 6 fall to the default case, so refused writes come up about twice as often
        // as each other action.
        switch (std::rand() % 7) {
        case 0:
            if (db.InTransaction()) break;
            db.BeginTrans();
            extraAtBegin = extra;
            break;
        case 1:
            if (db.InTransaction()) db.CommitTrans();
            break;
        case 2:
            // Rolling back also undoes creating or dropping Extra, so the flag must go back with
            // it. If Extra is made inside a transaction, extra is true and extraAtBegin false;
            // after the rollback the table is gone and extra is false again.
            if (db.InTransaction()) extra = extraAtBegin;
            // Called without a transaction too, where it must do nothing and not throw.
            db.Rollback();
            break;
        case 3:
            // Runs inside and outside transactions alike. The flag must change with each run, or
            // the next statement would create a table that exists or drop one that does not.
            db.ExecuteNative(extra ? "DROP TABLE Extra" : "CREATE TABLE Extra (\"DATE\" DATETIME NULL)");
            extra = !extra;
            break;
        case 4: db.ExecuteNative("INSERT INTO Notes (NAME, \"DATE\") VALUES ('x', '3/1/2026')"); break;
        default:
            ASSERT_TRUE(badDateRefused("Notes"));
            if (extra) {
                ASSERT_TRUE(badDateRefused("Extra"));
            }
        }
        // Whatever the state, a write into a date column is checked and takes the stored form.
        if (extra) {
            db.ExecuteNative("INSERT INTO Extra (\"DATE\") VALUES ('12/25/2026 1:05 PM')");
            ASSERT_TRUE(badDateRefused("Extra"));
        }
        ASSERT_TRUE(badDateRefused("Notes"));
    }
    // Ends a transaction that the last steps may have left open, so the query below sees committed
    // rows only.
    db.Rollback();
    // All good inserts wrote the same day as 3/1/2026, so every distinct value must be its one
    // stored form.
    const CEngineResult stored = db.QueryNative("SELECT DISTINCT \"DATE\" FROM Notes");
    for (const CEngineRow& row : stored.rows) EXPECT_EQ(row[0].value_or("<null>"), "2026-03-01 00:00:00");
}

// A computed column has no declared type; the latest of a date column is still a date.
TEST(Engine, ComputedDateColumnsAreDescribedAsDates)
{
    TempFolder folder;
    std::string path = folder.File("m.mdb");
    CreateFile(path, {kNotes, "INSERT INTO Notes (NAME, [DATE]) VALUES ('a', #3/1/2026#)",
                      "INSERT INTO Notes (NAME, [DATE]) VALUES ('b', #5/1/2026#)"});
    OdbcConnection odbc("DBQ=" + path);
    // The three computed columns cover a date, a text and a count. Their types are asked for
    // before any row is fetched, so the description cannot depend on a fetch having happened.
    ASSERT_EQ(SQLExecDirect(odbc.stmt, (SQLCHAR*)"SELECT MAX([DATE]) AS LATEST, MAX(NAME) AS LAST, COUNT(*) AS N FROM Notes", SQL_NTS), SQL_SUCCESS);
    std::vector<int> types;
    for (SQLUSMALLINT column = 1; column <= 3; ++column) {
        SQLSMALLINT type = 0;
        SQLDescribeCol(odbc.stmt, column, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr);
        types.push_back(type);
    }
    EXPECT_EQ(types, (std::vector<int>{SQL_TIMESTAMP, SQL_VARCHAR, SQL_INTEGER}));
}

TEST(Engine, HandlesAreCheckedAndNeverCrash)
{
    // The address of an ordinary variable was never given out as a handle. The call must find that
    // out without reading the memory as if it were a statement.
    int bogus = 0;
    EXPECT_EQ(SQLFetch(&bogus), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLExecDirect(nullptr, (SQLCHAR*)"SELECT 1", SQL_NTS), SQL_INVALID_HANDLE);
    HENV env = nullptr;
    HDBC dbc = nullptr;
    HSTMT stmt = nullptr;
    SQLAllocEnv(&env);
    SQLAllocConnect(env, &dbc);
    EXPECT_EQ(SQLAllocStmt(dbc, &stmt), SQL_ERROR);  // not connected
    SQLFreeConnect(dbc);
    // Freeing the same handle again must be noticed, so a handle has to be forgotten once it is
    // freed.
    EXPECT_EQ(SQLFreeConnect(dbc), SQL_INVALID_HANDLE);
    SQLFreeEnv(env);
}

TEST(Engine, DataSourcesAndConnectStrings)
{
    TempFolder folder;
    std::string path = folder.File("ds.mdb");
    CreateFile(path, {kNotes});
    // A semicolon in the path would end the value in a semicolon-separated list, so this file is
    // registered through the NUL-separated form.
    std::string odd = folder.File("with;semicolon.mdb");
    std::filesystem::copy_file(path, odd);
    // Put together piece by piece, because a literal converted to std::string would stop at its
    // first NUL. The call receives no length, so the empty entry at the end, two NULs in a row,
    // marks where the list stops.
    std::string nulSeparated = std::string("DSN=TestNul") + '\0' + "DBQ=" + odd + '\0' + "Description=x" + '\0' + '\0';
    EXPECT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)", nulSeparated.c_str()));
    std::string semicolons = "DSN=TestSemi;DBQ=" + path + ";Description=Ambrix Database;MaxScanRows=20";
    EXPECT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)", semicolons.c_str()));

    // Each connect string is paired with the file it must lead to: a source name behind the ODBC;
    // prefix, a source name in another case, a driver with a path, and an OLE DB string.
    const std::pair<std::string, std::string> connects[] = {
        {"ODBC;DSN=TestNul", odd},
        {"DSN=testsemi;", path},
        {"Driver={Microsoft Access Driver (*.mdb)};Dbq=" + path + ";", path},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path, path},
    };
    for (const auto& [connect, file] : connects) {
        CDatabase db;
        EXPECT_TRUE(db.OpenEx(connect.c_str())) << connect;
        EXPECT_EQ(db.GetDatabaseName(), file.c_str());
        CDatabase again;  // the completed connect string names the same file
        // This round trip is hardest for TestNul, whose path holds a semicolon that must not cut
        // the name short.
        EXPECT_TRUE(again.OpenEx(db.GetConnect()));
        EXPECT_EQ(again.GetDatabaseName(), file.c_str());
    }
    CDatabase db;
    EXPECT_TRUE(db.Open("TestSemi", FALSE, FALSE, "ODBC;", TRUE));
    db.Close();
    {
        // The object was opened and closed before; a failed Open must not leave it looking open.
        CString message = ErrorOf<CDBException>([&] { db.Open("NoSuchSource"); });
        EXPECT_NE(message.Find("Data source name not found"), -1);
        EXPECT_FALSE(db.IsOpen());
    }
    // The written NUL and the one that ends the literal make the double NUL that closes the list.
    EXPECT_TRUE(SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, "Microsoft Access Driver (*.mdb)", "DSN=TestNul\0"));
    EXPECT_DB_ERROR(db.Open("TestNul"));
}

TEST(Engine, DaoExecuteIsAllOrNothingAndListsTables)
{
    TempFolder folder;
    std::string path = folder.File("dao.mdb");
    // 'much too long a name' is exactly 20 characters: it fits Wide but not the 10 of Notes, while
    // 'short' fits both.
    CreateFile(path, {kNotes, "CREATE TABLE Wide (NAME TEXT(20))", "INSERT INTO Wide VALUES ('short')",
                      "INSERT INTO Wide VALUES ('much too long a name')"});
    CDaoDatabase db;
    db.Open(path.c_str());
    // The copy fails at the long name, after 'short' could already have gone in. The count of 0 at
    // the end proves that no row stayed behind.
    EXPECT_DAO_ERROR(db.Execute("INSERT INTO Notes (NAME) SELECT NAME FROM Wide", dbFailOnError));
    // DELETE * is Jet's own form, and 'SHORT' must match the stored 'short', which makes the one
    // affected row.
    db.Execute("DELETE * FROM Wide WHERE NAME = 'SHORT'");
    EXPECT_EQ(db.GetRecordsAffected(), 1);
    ASSERT_EQ(db.GetTableDefCount(), 2);
    CDaoTableDefInfo info;
    // Table definitions are counted from 0 and come in name order.
    db.GetTableDefInfo(0, info);
    EXPECT_EQ(info.m_strName, "Notes");
    db.GetTableDefInfo(1, info);
    EXPECT_EQ(info.m_strName, "Wide");
    EXPECT_EQ(info.m_lAttributes & dbSystemObject, 0);
    db.Execute("ALTER TABLE Wide ADD EXTRA TEXT(5) NULL");
    db.Execute("ALTER TABLE Wide DROP EXTRA");
    db.Close();

    CDatabase odbc;
    odbc.OpenEx(("DBQ=" + path).c_str());
    CRecordset count(&odbc);
    count.Open(CRecordset::snapshot, "SELECT COUNT(*) AS N FROM Notes");
    CString n;
    count.GetFieldValue("N", n);
    EXPECT_EQ(n, "0");
    CDBVariant number;
    // The same field of the same row is read twice, first as text and then as a variant, which
    // must carry the count as a long.
    count.GetFieldValue("N", number);
    EXPECT_EQ(number.m_dwType, static_cast<DWORD>(DBVT_LONG));
}

// The copy keeps what the structure check compares: types, widths and text compared in any case.
TEST(Engine, SelectIntoKeepsTheSourceColumnsWhateverTheSourceIsCalled)
{
    // The second name has spaces and parentheses of its own ahead of the column list, so the
    // definitions cannot be found by looking for the first parenthesis.
    for (const char* name : {"People", "Odd (1) Name"}) {
        TempFolder folder;
        std::string source = folder.File("source.mdb"), target = folder.File("target.mdb");
        // The c_str pointers come from temporaries that live until the whole call ends, so they
        // stay valid while CreateFile runs the statements.
        CreateFile(source, {("CREATE TABLE [" + std::string(name) + "] (LAST TEXT(10) NULL, SEEN DATETIME NULL, N DOUBLE NULL)").c_str(),
                            ("INSERT INTO [" + std::string(name) + "] VALUES ('Smith', #03/12/1999#, 1.5)").c_str()});
        CreateFile(target, {});
        CDaoDatabase db;
        db.Open(source.c_str());
        CString lower = name;
        // The source is named in lower case although it was created with capitals, so the lookup
        // of its columns must ignore case as well.
        db.Execute(("SELECT * INTO [Copy] IN '" + target + "' FROM [" + lower.MakeLower().str() + "]").c_str());
        db.Close();

        CEngineDatabase check(target.c_str(), CEngineDatabase::Mode::Open);
        std::vector<CEngineColumn> copy = check.Columns("Copy");
        ASSERT_EQ(copy.size(), 3u) << name;
        EXPECT_EQ(copy[0].typeName, "VARCHAR");
        EXPECT_EQ(copy[0].precision, 10);
        EXPECT_EQ(copy[1].typeName, "DATETIME");
        EXPECT_EQ(copy[2].typeName, "DOUBLE");
        // 'SMITH' finds 'Smith' only if the copied column still compares without regard to case;
        // the insert below checks in the same way that the width of 10 was kept.
        EXPECT_EQ(check.Query("SELECT count(*) FROM Copy WHERE LAST = 'SMITH'").rows[0][0], "1") << name;
        EXPECT_THROW(check.Execute("INSERT INTO Copy (LAST) VALUES ('ELEVEN CHAR')"), CEngineError) << name;
    }
}

// Chosen columns keep their definitions too; an expression has none to keep.
TEST(Engine, SelectIntoOfChosenColumnsKeepsTheirDefinitions)
{
    TempFolder folder;
    std::string source = folder.File("source.mdb"), target = folder.File("target.mdb");
    CreateFile(source, {"CREATE TABLE People (LAST TEXT(10) NULL, SEEN DATETIME NULL, N DOUBLE NULL)",
                        "INSERT INTO People VALUES ('Smith', #03/12/1999#, 1.5)"});
    CreateFile(target, {});
    CDaoDatabase db;
    db.Open(source.c_str());
    // Columns and table are written in a case other than their own. The row passes N > 1 with 1.5,
    // and Twice becomes 3.
    db.Execute(("SELECT n, last AS Name, N * 2 AS Twice INTO [Copy] IN '" + target + "' FROM [PEOPLE] WHERE N > 1").c_str());
    db.Close();
    CEngineDatabase check(target.c_str(), CEngineDatabase::Mode::Open);
    std::vector<CString> columns;
    for (const CEngineColumn& column : check.Columns("Copy"))
        columns.push_back(column.name + " " + column.typeName + " " + std::to_string(column.precision).c_str());
    // The copy takes the name N as the source declares it, not the n of the statement. Left leaves
    // the precision out of the check.
    EXPECT_EQ(columns[0].Left(7), "N DOUBL");
    // The alias replaces only the name; type and width are still those of LAST.
    EXPECT_EQ(columns[1], "Name VARCHAR 10");
    EXPECT_EQ(columns[2].Left(6), "Twice ");
    EXPECT_EQ(check.Query("SELECT count(*) FROM Copy WHERE Name = 'SMITH' AND Twice = 3").rows[0][0], "1");
    EXPECT_THROW(check.Execute("INSERT INTO Copy (Name) VALUES ('ELEVEN CHAR')"), CEngineError);
}

TEST(Engine, CopiesRowsIntoAnotherFileMatchingColumnsByName)
{
    TempFolder folder;
    // The apostrophe is there because it would end a quoted SQL text early if the path were put
    // into one unchanged.
    std::string source = folder.File("it's source.mdb"), target = folder.File("target.mdb");
    CreateFile(source, {"CREATE TABLE People (LAST TEXT(10), FIRST TEXT(10))", "INSERT INTO People VALUES ('SMITH', 'ANN')"});
    // The columns stand in the opposite order to the source. A copy by position would put SMITH
    // into FIRST.
    CreateFile(target, {"CREATE TABLE People (FIRST TEXT(10), LAST TEXT(10))"});
    std::string quoted = target;
    CDaoDatabase db;
    db.Open(source.c_str());
    db.Execute(("INSERT INTO [People] IN '" + quoted + "' SELECT * FROM [People]").c_str());
    db.Execute(("SELECT * INTO [Copy] IN '" + quoted + "' FROM [People]").c_str());
    // SELECT INTO creates its table, so a second run must fail instead of adding to or replacing
    // Copy.
    EXPECT_DAO_ERROR(db.Execute(("SELECT * INTO [Copy] IN '" + quoted + "' FROM [People]").c_str()));
    // A target file that does not exist is an error, and the attempt must not create it.
    EXPECT_DAO_ERROR(db.Execute(("INSERT INTO People IN '" + folder.File("none.mdb") + "' SELECT * FROM People").c_str()));
    EXPECT_FALSE(std::filesystem::exists(folder.File("none.mdb")));
    db.Close();

    CEngineDatabase check(target.c_str(), CEngineDatabase::Mode::Open);
    CEngineResult people = check.QueryNative("SELECT FIRST, LAST FROM People");
    ASSERT_EQ(people.rows.size(), 1u);
    EXPECT_EQ(people.rows[0][0], "ANN");
    EXPECT_EQ(people.rows[0][1], "SMITH");
    std::vector<CEngineColumn> copy = check.Columns("Copy");
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0].typeName, "VARCHAR");
    EXPECT_EQ(copy[0].precision, 10);
    EXPECT_EQ(check.QueryNative("SELECT count(*) FROM Copy").rows[0][0], "1");
}

TEST(Engine, CompactionWritesANewFileAndIsRefusedWhileOpen)
{
    TempFolder folder;
    std::string path = folder.File("c.mdb"), temp = folder.File("c.compact"), other = folder.File("other.mdb");
    CreateFile(path, {kNotes, "INSERT INTO Notes (NAME) VALUES ('A')"});
    {
        CDaoDatabase open;
        open.Open(path.c_str());
        // Refused while a DAO connection has the file open, and before a target file is made.
        EXPECT_DAO_ERROR(CDaoWorkspace::CompactDatabase(path.c_str(), temp.c_str()));
        EXPECT_FALSE(std::filesystem::exists(temp));
    }
    CDaoWorkspace::CompactDatabase(path.c_str(), temp.c_str());
    EXPECT_DAO_ERROR(CDaoWorkspace::CompactDatabase(path.c_str(), temp.c_str()));  // never overwrites
    {
        CDatabase open;
        open.OpenEx(("DBQ=" + path).c_str());
        // An ODBC-shaped connection blocks the replacement just as a DAO one blocks compaction.
        EXPECT_DAO_ERROR(CDaoWorkspace::ReplaceDatabase(temp.c_str(), path.c_str()));
    }
    // The compacted file takes the place of the original, so the temporary name is gone
    // afterwards.
    CDaoWorkspace::ReplaceDatabase(temp.c_str(), path.c_str());
    EXPECT_FALSE(std::filesystem::exists(temp));
    CDaoWorkspace::RepairDatabase(path.c_str());
    CEngineDatabase check(path.c_str(), CEngineDatabase::Mode::Open);
    EXPECT_EQ(check.QueryNative("SELECT NAME FROM Notes").rows[0][0], "A");

    // The first 16 bytes are a correct SQLite header text, 15 characters and a NUL, followed by
    // filler. Repair must look past this signature to refuse the file.
    std::ofstream(other) << "SQLite format 3" << std::string(1, '\0') << std::string(4096, 'x');
    EXPECT_DAO_ERROR(CDaoWorkspace::RepairDatabase(other.c_str()));
}

TEST(Engine, StatementsDescribeBindAndCountTheirRows)
{
    TempFolder folder;
    std::string path = folder.File("s.mdb");
    CreateFile(path, {kNotes, "INSERT INTO Notes (NAME, N) VALUES ('A', 1)", "INSERT INTO Notes (NAME, N) VALUES ('B', 2)"});
    OdbcConnection odbc("DBQ=" + path);
    ASSERT_EQ(SQLExecDirect(odbc.stmt, (SQLCHAR*)"SELECT NAME, N, [DATE] FROM Notes ORDER BY N", SQL_NTS), SQL_SUCCESS);
    SQLSMALLINT columns = 0, type = 0;
    SQLULEN size = 0;
    SQLNumResultCols(odbc.stmt, &columns);
    EXPECT_EQ(columns, 3);
    SQLDescribeCol(odbc.stmt, 1, nullptr, 0, nullptr, &type, &size, nullptr, nullptr);
    EXPECT_EQ(type, SQL_VARCHAR);
    EXPECT_EQ(size, 10u);
    SQLDescribeCol(odbc.stmt, 3, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, SQL_TIMESTAMP);
    // Each starts at the opposite of the expected answer, so a call that wrote nothing would fail
    // the checks.
    SQLLEN updatable = 0, autoIncrement = 1;
    SQLColAttributes(odbc.stmt, 2, SQL_COLUMN_UPDATABLE, nullptr, 0, nullptr, &updatable);
    SQLColAttributes(odbc.stmt, 2, SQL_COLUMN_AUTO_INCREMENT, nullptr, 0, nullptr, &autoIncrement);
    EXPECT_EQ(updatable, SQL_ATTR_WRITE);
    EXPECT_EQ(autoIncrement, 0);
    // Room for one character and its terminator, which is all the names A and B need.
    char name[2] = {};
    SQLINTEGER n = 0;
    SQLLEN nameLength = 0, nLength = 0, dateLength = 0;
    TIMESTAMP_STRUCT date{};
    SQLBindCol(odbc.stmt, 1, SQL_C_CHAR, name, sizeof name, &nameLength);
    SQLBindCol(odbc.stmt, 2, SQL_C_SLONG, &n, 0, &nLength);
    SQLBindCol(odbc.stmt, 3, SQL_C_TIMESTAMP, &date, 0, &dateLength);
    ASSERT_EQ(SQLFetch(odbc.stmt), SQL_SUCCESS);
    EXPECT_STREQ(name, "A");
    EXPECT_EQ(n, 1);
    // For null only the length is set to SQL_NULL_DATA, so the length has to be looked at before
    // the bound value.
    EXPECT_EQ(dateLength, SQL_NULL_DATA);
    // Takes the local buffers off the statement but leaves its cursor open, so the update below
    // runs beside a half-read query.
    SQLFreeStmt(odbc.stmt, SQL_UNBIND);

    // Values go in as parameters, whatever they hold.
    HSTMT update = nullptr;
    SQLAllocStmt(odbc.dbc, &update);
    char value[] = "x' OR '1'='1";
    SQLLEN valueLength = SQL_NTS;
    SQLPrepare(update, (SQLCHAR*)"UPDATE Notes SET N = 9 WHERE NAME = ?", SQL_NTS);
    // Binding keeps the addresses, and the value is read at each SQLExecute. That is why the
    // strcpy below is enough to run the prepared statement with a new value; SQL_NTS has its
    // length measured anew.
    SQLBindParameter(update, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, value, 0, &valueLength);
    ASSERT_EQ(SQLExecute(update), SQL_SUCCESS);
    SQLLEN changed = -1;
    SQLRowCount(update, &changed);
    // The text was compared as a plain name that no row has. Had it been made part of the SQL, its
    // OR would have matched both rows.
    EXPECT_EQ(changed, 0);
    // Finds the row 'B', since parameters compare without regard to case too.
    std::strcpy(value, "b");
    ASSERT_EQ(SQLExecute(update), SQL_SUCCESS);
    SQLRowCount(update, &changed);
    EXPECT_EQ(changed, 1);
    SQLFreeStmt(update, SQL_DROP);
}

// A run is told with the rows it gave itself. The engine reads the catalogue's rows when a connection
// first runs a statement, through a statement it never tells of, whose memory a later one may take.
TEST(Engine, EachObservedRunCountsItsOwnRowsOnly)
{
    TempFolder folder;
    std::string path = folder.File("o.mdb");
    CreateFile(path, {kNotes, "CREATE INDEX NotesByName ON Notes (NAME)", "CREATE TABLE Other (N LONG NULL)",
                      "INSERT INTO Notes (NAME) VALUES ('A')"});
    // A temporary that closes at the end of the statement, before the observer is set. The
    // recursion counts from 0 to 999 and so gives Other 1000 rows.
    CEngineDatabase(path.c_str(), CEngineDatabase::Mode::Open)
        .ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
                       "INSERT INTO Other (N) SELECT i FROM n");
    // The rows expected of each watched statement: a count always gives one row, and no note is
    // named 'C', so that query gives none.
    const std::map<std::string, long long> rowsOf = {{"SELECT count(*) FROM sqlite_master", 1},
                                                      {"SELECT NAME FROM Notes WHERE NAME = 'C'", 0}};
    std::vector<CEngineStatementRun> runs;
    // The observer is set for the class, not for one connection, and refers to local variables, so
    // it must be taken off again before the test ends.
    CEngineDatabase::ObserveStatements([&](const CEngineStatementRun& run) {
        if (rowsOf.contains(run.sql)) runs.push_back(run);
    });
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        // Declared after db, so the snapshots are destroyed before the connection they read from.
        std::vector<std::unique_ptr<CEngineSnapshot>> open;  // statements under way side by side
        for (int i = 0; i < 4; ++i) {
            open.push_back(db.OpenSnapshot("SELECT N FROM Other"));
            db.QueryNative("SELECT NAME FROM Notes WHERE NAME = 'C'");
        }
    }
    CEngineDatabase::ObserveStatements(nullptr);
    // Four runs of the NAME query and one of the count over sqlite_master. The test never issues
    // the latter itself; it comes from the engine, once for the connection.
    ASSERT_EQ(runs.size(), 5u);
    for (const CEngineStatementRun& run : runs) EXPECT_EQ(run.rows, rowsOf.at(run.sql)) << run.sql;
}
