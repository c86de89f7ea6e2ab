#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "platform/data/Afxdao.h"
#include "platform/data/Afxdb.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"
#include "tests/platform/data/Throws.h"

namespace {

// A record set of the shape the system's classes have: bracketed names, texts upper-cased.
class CNoteSet : public CRecordset {
public:
    explicit CNoteSet(CDatabase* db) : CRecordset(db)
    {
        m_nFields = 4;
        m_nDefaultType = snapshot;
    }
    CString GetDefaultSQL() override { return "[Notes]"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text(pFX, "[NAME]", m_NAME, 255, SQL_VARCHAR, 0);
        RFX_Date(pFX, "[DATE]", m_DATE);
        RFX_Long(pFX, "[N]", m_N);
        RFX_Text(pFX, "[FLAG]", m_FLAG, 255, SQL_VARCHAR, 0);
        m_NAME.MakeUpper();
        m_FLAG.MakeUpper();
    }
    CString m_NAME;
    CTime m_DATE;
    long m_N = 0;
    CString m_FLAG;
};

class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.File("rs.mdb");
        CDaoDatabase dao;
        dao.Create(path.c_str());
        dao.Execute("CREATE TABLE Notes (FLAG TEXT(1) NULL, NAME TEXT(10) NULL, [DATE] DATETIME NULL, N LONG NULL)");
        db.OpenEx(("DBQ=" + path).c_str());
    }
    void Add(const char* name, long n, const char* flag = "Y")
    {
        CNoteSet set(&db);
        set.Open();
        set.AddNew();
        set.m_NAME = name;
        set.m_N = n;
        set.m_FLAG = flag;
        set.m_DATE = CTime(2026, 3, 1, 0, 0, 0);
        ASSERT_TRUE(set.Update());
    }
    // The rows in the order they were added.
    static void OpenInOrder(CNoteSet& set)
    {
        set.m_strSort = "N";
        set.Open();
    }
    std::vector<std::string> Names(const char* sort = "NAME", const char* filter = "")
    {
        CNoteSet set(&db);
        set.m_strSort = sort;
        set.m_strFilter = filter;
        set.Open();
        std::vector<std::string> names;
        for (; !set.IsEOF(); set.MoveNext()) names.push_back(set.m_NAME.str());
        return names;
    }
    TempFolder folder;
    std::string path;
    CDatabase db;
};

}  // namespace

TEST_F(RecordsetTest, RoundTripsEveryKindOfColumn)
{
    Add("o'brien", 42, "");
    CNoteSet set(&db);
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_NAME, "O'BRIEN");  // written upper-cased by the exchange
    EXPECT_EQ(set.m_N, 42);
    EXPECT_EQ(set.m_FLAG, "");
    EXPECT_TRUE(set.IsFieldNull(&set.m_FLAG));  // the empty text was stored as NULL
    EXPECT_EQ(set.m_DATE, CTime(2026, 3, 1, 0, 0, 0));
    CString stored;
    set.GetFieldValue("[DATE]", stored);
    EXPECT_EQ(stored, "2026-03-01 00:00:00");
    CDBVariant variant;
    set.GetFieldValue("N", variant);
    EXPECT_EQ(variant.m_dwType, static_cast<DWORD>(DBVT_LONG));
    EXPECT_EQ(variant.m_lVal, 42);
    set.GetFieldValue("DATE", variant);
    ASSERT_EQ(variant.m_dwType, static_cast<DWORD>(DBVT_DATE));
    EXPECT_EQ(variant.m_pdate->month, 3);
}

TEST_F(RecordsetTest, AddNewWritesOnlyTheChangedFields)
{
    CNoteSet set(&db);
    set.Open();
    set.AddNew();
    set.m_NAME = "ONLY";
    ASSERT_TRUE(set.Update());
    set.AddNew();
    EXPECT_FALSE(set.Update());  // nothing changed, nothing written
    set.Requery();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_TRUE(set.IsFieldNull(&set.m_DATE));
    EXPECT_TRUE(set.IsFieldNull(&set.m_N));
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
}

TEST_F(RecordsetTest, SortFilterAndRecordsSeenSoFar)
{
    for (const char* name : {"delta", "Alpha", "charlie", "bravo"}) Add(name, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLIE", "DELTA"}));
    EXPECT_EQ(Names("NAME DESC", "NAME <> 'bravo' AND [DATE] = #03/01/2026#"),
              (std::vector<std::string>{"DELTA", "CHARLIE", "ALPHA"}));
    CNoteSet set(&db);
    set.Open(CRecordset::snapshot, "SELECT * FROM Notes");
    EXPECT_EQ(set.GetRecordCount(), 1);
    set.MoveNext();
    set.MoveNext();
    EXPECT_EQ(set.GetRecordCount(), 3);
    set.MovePrev();
    EXPECT_EQ(set.GetRecordCount(), 3);
    set.MoveLast();
    EXPECT_EQ(set.GetRecordCount(), 4);
}

TEST_F(RecordsetTest, EditAndDeleteAreSearchedAndReportIdenticalRows)
{
    Add("twin", 1);
    Add("twin", 1);
    Add("single", 2);
    CNoteSet set(&db);
    set.m_strSort = "NAME";
    set.Open();
    ASSERT_EQ(set.m_NAME, "SINGLE");
    set.Edit();
    EXPECT_FALSE(set.Update());  // nothing changed
    set.Edit();
    set.m_N = 3;
    EXPECT_TRUE(set.Update());
    set.MoveNext();
    set.Edit();
    set.m_N = 5;
    {
        CString message = ErrorOf<CDBException>([&] { set.Update(); });
        EXPECT_NE(message.Find("Multiple"), -1);
    }
    set.Requery();
    set.MoveNext();
    {
        CString message = ErrorOf<CDBException>([&] { set.Delete(); });
        EXPECT_NE(message.Find("Multiple"), -1);
    }
    EXPECT_TRUE(set.IsDeleted());
    EXPECT_DB_ERROR(set.Edit());  // a deleted row is no current record
    set.Requery();
    EXPECT_EQ(set.m_N, 3);
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());  // both twins went together
}

// A set whose query selects the row identity changes exactly the row it stands on, also one of two
// identical rows; an added row's identity finds it, and a set without the identity reads 0.
TEST_F(RecordsetTest, ASetSelectingTheRowIdentityWritesAndDeletesThatRowAlone)
{
    Add("twin", 1);
    Add("twin", 1);
    CNoteSet adder(&db);
    adder.Open();
    adder.AddNew();
    adder.m_NAME = "added";
    ASSERT_TRUE(adder.Update());
    const long long added = adder.GetAddedRowIdentity();
    EXPECT_NE(added, 0);
    EXPECT_EQ(adder.GetRowIdentity(), 0) << "its query selects no identity";
    adder.Close();

    CNoteSet set(&db);
    set.Open(CRecordset::snapshot, CString("SELECT ") + ROW_IDENTITY_COLUMN + ", * FROM Notes WHERE NAME = 'TWIN'");
    const long long first = set.GetRowIdentity();
    set.MoveNext();
    const long long second = set.GetRowIdentity();
    EXPECT_NE(first, second);
    EXPECT_NE(second, added);
    set.Edit();
    set.m_N = 5;
    EXPECT_TRUE(set.Update());
    EXPECT_EQ(Names("N", "N = 5"), std::vector<std::string>{"TWIN"});
    EXPECT_EQ(Names("N", "N = 1"), std::vector<std::string>{"TWIN"});
    set.MoveFirst();
    set.Delete();
    EXPECT_EQ(set.GetRowsAffected(), 1);
    EXPECT_EQ(Names("N"), (std::vector<std::string>{"ADDED", "TWIN"}));

    CString condition;
    condition.Format("SELECT %s, * FROM Notes WHERE %s = %lld", ROW_IDENTITY_COLUMN, ROW_IDENTITY_COLUMN, added);
    set.Open(CRecordset::snapshot, condition);
    EXPECT_EQ(set.m_NAME, "ADDED");
    EXPECT_EQ(set.GetRowIdentity(), added);
}

TEST_F(RecordsetTest, TransactionsRollBack)
{
    Add("kept", 1);
    db.BeginTrans();
    {
        CNoteSet set(&db);
        set.Open();
        set.Delete();
    }
    db.Rollback();
    EXPECT_EQ(Names(), std::vector<std::string>{"KEPT"});
}

TEST_F(RecordsetTest, TooLongTextIsADatabaseError)
{
    CNoteSet set(&db);
    set.Open();
    set.AddNew();
    set.m_NAME = "ELEVEN CHAR";
    {
        CString message = ErrorOf<CDBException>([&] { set.Update(); });
        EXPECT_NE(message.Find("too small"), -1);
    }
    set.Requery();
    EXPECT_TRUE(set.IsEOF());
}

// A column's width and the length a text is bound with count characters, not bytes: ten letters of
// two bytes each fit TEXT(10) and come back whole through a text bound for ten, an eleventh is cut.
TEST_F(RecordsetTest, WidthsAndBoundLengthsCountCharacters)
{
    struct CNameSet : CRecordset {
        explicit CNameSet(CDatabase* db) : CRecordset(db) { m_nFields = 1; }
        CString GetDefaultSQL() override { return "SELECT NAME FROM Notes"; }
        void DoFieldExchange(CFieldExchange* pFX) override
        {
            pFX->SetFieldType(CFieldExchange::outputColumn);
            RFX_Text(pFX, "[NAME]", m_NAME, 10);
        }
        CString m_NAME;
    };
    CString ten;
    for (int i = 0; i < 10; ++i) ten += "\u00c4";
    Add(ten, 1);
    CNameSet set(&db);
    set.Open();
    EXPECT_EQ(set.m_NAME, ten);
    db.ExecuteSQL("ALTER TABLE Notes ADD LONGNAME TEXT(20) NULL");
    db.ExecuteSQL("UPDATE Notes SET LONGNAME = '" + ten + "\u00c4'");
    CNameSet cut(&db);
    cut.Open(CRecordset::snapshot, "SELECT LONGNAME AS NAME FROM Notes");
    EXPECT_EQ(cut.m_NAME, ten);
}

TEST_F(RecordsetTest, ColumnsAreBoundByNameAndAMissingColumnIsAnError)
{
    Add("x", 7);
    CNoteSet set(&db);
    set.Open(CRecordset::snapshot, "SELECT N, [DATE], FLAG, NAME FROM Notes");
    EXPECT_EQ(set.m_N, 7);
    EXPECT_EQ(set.m_NAME, "X");
    EXPECT_DB_ERROR(set.Open(CRecordset::snapshot, "SELECT N, NAME FROM Notes"));
    EXPECT_FALSE(set.IsOpen());
}

TEST_F(RecordsetTest, EveryCallOnAClosedSetRaises)
{
    CNoteSet set(&db);
    auto calls = std::vector<std::function<void()>>{
        [&] { set.IsEOF(); },       [&] { set.MoveNext(); },  [&] { set.MoveFirst(); },
        [&] { set.GetRecordCount(); }, [&] { set.AddNew(); }, [&] { set.Edit(); },
        [&] { set.Update(); },      [&] { set.Delete(); },    [&] { set.Requery(); },
        [&] { set.CanUpdate(); },   [&] { CString v; set.GetFieldValue("NAME", v); },
    };
    for (auto& call : calls) EXPECT_DB_ERROR(call());
    set.Open();
    set.Close();
    for (auto& call : calls) EXPECT_DB_ERROR(call());
    set.Open();
    EXPECT_TRUE(set.IsEOF());
    EXPECT_DB_ERROR(set.MoveNext());
    EXPECT_DB_ERROR(set.Edit());  // no current record
}

TEST_F(RecordsetTest, ReadOnlyFileCannotBeWritten)
{
    Add("kept", 1);
    db.Close();
    chmod(path.c_str(), 0444);
    db.OpenEx(("DBQ=" + path).c_str());
    CNoteSet set(&db);
    set.Open();
    EXPECT_FALSE(set.CanUpdate());
    EXPECT_FALSE(set.CanAppend());
    EXPECT_DB_ERROR(set.AddNew());
    EXPECT_DB_ERROR(set.Delete());
    EXPECT_EQ(set.m_NAME, "KEPT");
}

TEST_F(RecordsetTest, QueriesOverSeveralTablesAreNotUpdatable)
{
    CRecordset set(&db);
    set.Open(CRecordset::snapshot, "SELECT a.NAME FROM Notes a, Notes b");
    EXPECT_FALSE(set.CanUpdate());
    CNoteSet notes(&db);
    notes.Open(CRecordset::snapshot, "SELECT * FROM [Notes] WHERE N > 0");
    EXPECT_TRUE(notes.CanUpdate());
}

TEST_F(RecordsetTest, ClosingTheConnectionClosesItsRecordSets)
{
    Add("a", 1);
    auto set = std::make_unique<CNoteSet>(&db);
    set->Open();
    db.Close();
    EXPECT_FALSE(set->IsOpen());
    EXPECT_DB_ERROR(set->MoveNext());
    set.reset();  // after its connection closed: no crash
    db.OpenEx(("DBQ=" + path).c_str());
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

// The state text of a driver error names the origin the program set, and no other.
TEST_F(RecordsetTest, DriverErrorNamesTheOriginTheProgramSet)
{
    CDBException::SetOrigin("[Maker][Driver]");
    CString state;
    try {
        db.ExecuteSQL("UPDATE [Nowhere] SET N = 1");
    } catch (CDBException* e) {
        state = e->m_strStateNativeOrigin;
        e->Delete();
    }
    CDBException::SetOrigin("");
    EXPECT_TRUE(state.str().starts_with("State:")) << state.str();
    EXPECT_TRUE(state.str().ends_with(",Origin:[Maker][Driver]")) << state.str();
}

// A connection keeps the statements of its searched writes prepared for the next run. Between two
// runs of the same statements the table is changed, here or by another connection; the second run
// writes the table as it is then, or reports the missing table as a fresh statement would.
TEST_F(RecordsetTest, KeptSearchedWritesFollowTheTableThroughSchemaChanges)
{
    CDatabase other;
    other.OpenEx(("DBQ=" + path).c_str());
    const char* const kMissing = "cannot find the input table or query 'Notes'";
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* error;  // nullptr: the writes succeed
    };
    const Case cases[] = {
        {"a column added here", [&] { db.ExecuteSQL("ALTER TABLE Notes ADD EXTRA TEXT(5)"); }, nullptr},
        {"a column added by another connection", [&] { other.ExecuteSQL("ALTER TABLE Notes ADD EXTRA TEXT(5)"); }, nullptr},
        {"the table made anew by another connection, its columns in another order",
         [&] {
             other.ExecuteSQL("DROP TABLE Notes");
             other.ExecuteSQL("CREATE TABLE Notes (N LONG NULL, [DATE] DATETIME NULL, NAME TEXT(10) NULL, FLAG TEXT(1) NULL)");
             other.ExecuteSQL("INSERT INTO Notes VALUES (11, #03/01/2026#, 'a', 'Y'), (2, #03/01/2026#, 'b', 'Y')");
         },
         nullptr},
        {"the table dropped by another connection", [&] { other.ExecuteSQL("DROP TABLE Notes"); }, kMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.ExecuteSQL("DROP TABLE IF EXISTS Notes");
        db.ExecuteSQL("CREATE TABLE Notes (FLAG TEXT(1) NULL, NAME TEXT(10) NULL, [DATE] DATETIME NULL, N LONG NULL)");
        Add("a", 1);
        Add("b", 2);
        Add("c", 3);
        {
            CNoteSet set(&db);
            set.m_strSort = "NAME";
            set.Open();
            set.Edit();
            set.m_N = 11;
            ASSERT_TRUE(set.Update());
            set.Move(2);
            set.Delete();
        }
        CNoteSet set(&db);
        set.m_strSort = "NAME";
        set.Open();
        c.change();
        set.Edit();
        set.m_N = 20;
        const CString updated = ErrorOf<CDBException>([&] { set.Update(); });
        set.MoveNext();
        const CString deleted = ErrorOf<CDBException>([&] { set.Delete(); });
        if (c.error) {
            EXPECT_NE(updated.Find(c.error), -1) << updated.str();
            EXPECT_NE(deleted.Find(c.error), -1) << deleted.str();
            continue;
        }
        EXPECT_EQ(updated, "<no exception>");
        EXPECT_EQ(deleted, "<no exception>");
        CNoteSet check(&db);
        check.Open();
        ASSERT_FALSE(check.IsEOF());
        EXPECT_EQ(check.m_NAME, "A");
        EXPECT_EQ(check.m_N, 20);
        EXPECT_EQ(check.m_DATE, CTime(2026, 3, 1, 0, 0, 0));
        check.MoveNext();
        EXPECT_TRUE(check.IsEOF());
    }
}

// Two sets write through the same kept statements, a failed write among them; between the writes,
// another connection commits its own many times over: no kept statement holds a lock after its run.
TEST_F(RecordsetTest, KeptSearchedWritesHoldNoLockAndServeTwoSetsAtOnce)
{
    Add("a", 1);
    Add("b", 2);
    CDatabase other;
    other.OpenEx(("DBQ=" + path).c_str());
    other.ExecuteSQL("CREATE TABLE Tally (N LONG NULL)");
    other.ExecuteSQL("INSERT INTO Tally VALUES (0)");
    CNoteSet first(&db), second(&db);
    first.m_strSort = second.m_strSort = "NAME";
    first.Open();
    second.Open();
    second.MoveNext();
    for (long round = 1; round <= 100; ++round) {
        first.Edit();
        second.Edit();
        first.m_N = 100 + round;
        second.m_N = -round;
        ASSERT_TRUE(first.Update());
        second.m_NAME = "much too long";
        ASSERT_NE(ErrorOf<CDBException>([&] { second.Update(); }), "<no exception>") << round;
        second.Move(0);  // the row as it stands again
        second.Edit();
        second.m_N = -round;
        ASSERT_TRUE(second.Update());
        other.BeginTrans();
        other.ExecuteSQL("UPDATE Tally SET N = N + 1");
        ASSERT_TRUE(other.CommitTrans()) << round;
    }
    first.Delete();
    EXPECT_EQ(Names(), std::vector<std::string>{"B"});
    CNoteSet check(&db);
    check.Open();
    EXPECT_EQ(check.m_N, -100);
}

// Dates that another tool stored (the sqlite3 tool, past the engine's checks) are read by one reader:
// ISO dates with or without a time are dates; anything else, an impossible date included, is its text
// as a field value and no made-up date in a bound member.
TEST_F(RecordsetTest, DatesOtherToolsStoredAreDatesOrTheirText)
{
    struct Case {
        const char* stored;
        const char* date;  // "" when the value is no date
    } cases[] = {
        {"2026-03-02 10:20:30", "2026-03-02 10:20:30"}, {"2026-03-02", "2026-03-02 00:00:00"},
        {"2026-03-02T10:20:30", "2026-03-02 10:20:30"}, {"2026-03-02T10:20", "2026-03-02 10:20:00"},
        {"2024-02-29 00:00:00", "2024-02-29 00:00:00"}, {"2026-02-30 00:00:00", ""},
        {"2026-02-29", ""}, {"3/3/2026", ""}, {"46000", ""}, {"garbage", ""}, {"2026-03-02 25:00:00", ""},
        {"2026-03-02 10:20:30Z", ""},
    };
    db.Close();
    std::string sql;
    for (size_t i = 0; i < std::size(cases); ++i)
        sql += "INSERT INTO Notes (N, [DATE]) VALUES (" + std::to_string(i) + ", '" + cases[i].stored + "');";
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(path) + " " + tav::test::ShellWord(sql));
    db.OpenEx(("DBQ=" + path).c_str());
    CNoteSet set(&db);
    OpenInOrder(set);
    for (const Case& c : cases) {
        ASSERT_FALSE(set.IsEOF()) << c.stored;
        CDBVariant value;
        set.GetFieldValue("DATE", value);
        if (*c.date) {
            ASSERT_EQ(value.m_dwType, static_cast<DWORD>(DBVT_DATE)) << c.stored;
            const TIMESTAMP_STRUCT& d = *value.m_pdate;
            EXPECT_EQ(CTime(d.year, d.month, d.day, d.hour, d.minute, d.second), set.m_DATE) << c.stored;
            EXPECT_EQ(AfxFormatDbDate(set.m_DATE), c.date) << c.stored;
        } else {
            ASSERT_EQ(value.m_dwType, static_cast<DWORD>(DBVT_STRING)) << c.stored;
            EXPECT_EQ(*value.m_pstring, c.stored);
            EXPECT_EQ(set.m_DATE.GetTime(), 0) << c.stored;
        }
        set.MoveNext();
    }
}

// A write changes exactly the values it sets: another date column keeps the form another program
// stored it in, byte for byte, a date or not; only a date that is written is checked and stored.
TEST_F(RecordsetTest, AWriteLeavesTheDatesItDoesNotSetAsTheyAreStored)
{
    const char* foreign[] = {"06/05/2026", "46178", "2026-06-05", "2026-06-05T10:00:00", "garbage"};
    db.Close();
    std::string sql = "ALTER TABLE Notes ADD DUE DATETIME NULL;";
    for (size_t i = 0; i < std::size(foreign); ++i)
        sql += "INSERT INTO Notes (N, [DATE], DUE) VALUES (" + std::to_string(i) + ", '2026-03-01 00:00:00', '" +
               foreign[i] + "');";
    const auto sqlite = [this](const std::string& statement) {
        return tav::test::Shell("sqlite3 " + tav::test::ShellWord(path) + " " + tav::test::ShellWord(statement));
    };
    sqlite(sql);
    const std::string due = sqlite("SELECT DUE FROM Notes ORDER BY N");
    db.OpenEx(("DBQ=" + path).c_str());
    {
        CNoteSet set(&db);
        OpenInOrder(set);
        for (; !set.IsEOF(); set.MoveNext()) {
            set.Edit();
            set.m_DATE = CTime(2026, 4, 2, 8, 30, 0);
            ASSERT_TRUE(set.Update()) << set.m_N;
        }
    }
    EXPECT_EQ(sqlite("SELECT DISTINCT [DATE] FROM Notes"), "2026-04-02 08:30:00\n");
    db.ExecuteSQL("UPDATE Notes SET N = N + 10, [DATE] = '4/3/2026'");
    EXPECT_EQ(sqlite("SELECT DISTINCT [DATE] FROM Notes"), "2026-04-03 00:00:00\n");
    EXPECT_EQ(sqlite("SELECT DUE FROM Notes ORDER BY N"), due);
    EXPECT_DB_ERROR(db.ExecuteSQL("UPDATE Notes SET DUE = 'never'"));
    db.ExecuteSQL("UPDATE Notes SET DUE = '2026-06-05' WHERE N = 10");
    EXPECT_EQ(sqlite("SELECT DUE FROM Notes WHERE N = 10"), "2026-06-05 00:00:00\n") << "a date written takes the stored form";
}

// A date written into one row is checked and stored in that row alone, also in a table whose columns
// take the names of the row identity (rowid, _rowid_, oid) and hold the same value in every row.
TEST_F(RecordsetTest, AWrittenDateChangesItsOwnRowWhateverTheColumnsAreNamed)
{
    const std::vector<std::string> identityColumns[] = {{"rowid"}, {"rowid", "_rowid_"}, {"rowid", "_rowid_", "oid"}};
    db.Close();
    const auto sqlite = [this](const std::string& statement) {
        return tav::test::Shell("sqlite3 " + tav::test::ShellWord(path) + " " + tav::test::ShellWord(statement));
    };
    for (size_t t = 0; t < std::size(identityColumns); ++t) {
        std::string columns, values;
        for (const std::string& name : identityColumns[t]) {
            columns += "\"" + name + "\" INTEGER, ";
            values += "7, ";
        }
        const std::string table = "Odd" + std::to_string(t);
        sqlite("CREATE TABLE " + table + " (" + columns + "N INTEGER, [DATE] DATETIME NULL);" + "INSERT INTO " + table +
               " VALUES (" + values + "1, '06/05/2026');" + "INSERT INTO " + table + " VALUES (" + values + "2, '06/05/2026');");
    }
    db.OpenEx(("DBQ=" + path).c_str());
    for (size_t t = 0; t < std::size(identityColumns); ++t) {
        const std::string table = "Odd" + std::to_string(t);
        SCOPED_TRACE(table);
        db.ExecuteSQL(("UPDATE " + table + " SET [DATE] = '4/3/2026' WHERE N = 1").c_str());
        EXPECT_EQ(sqlite("SELECT [DATE] FROM " + table + " WHERE N = 2"), "06/05/2026\n") << "the other row is untouched";
        if (identityColumns[t].size() < 3) {
            EXPECT_EQ(sqlite("SELECT [DATE] FROM " + table + " WHERE N = 1"), "2026-04-03 00:00:00\n");
        }
    }
}

TEST_F(RecordsetTest, ANarrowFetchLoadsOnlyItsMembersAndARowIsReadAgainByPosition)
{
    Add("ann", 1, "A");
    Add("bob", 2, "B");
    Add("cy", 3, "C");
    CNoteSet set(&db);
    OpenInOrder(set);
    set.FetchOnly({&set.m_NAME});
    set.MoveNext();
    EXPECT_EQ(set.m_NAME, "BOB");
    EXPECT_EQ(set.m_N, 1) << "a member not fetched keeps what it held";
    EXPECT_EQ(set.m_FLAG, "A");
    set.Requery();  // the narrow fetch outlives a requery
    set.MoveNext();
    EXPECT_EQ(set.m_N, 1);
    set.FetchOnly();
    set.MoveNext();
    EXPECT_EQ(set.m_N, 3);
    EXPECT_EQ(set.m_FLAG, "C");

    // Any row by its position, a deleted one too, into another set; the set stays where it stands.
    set.MoveFirst();
    set.Delete();
    set.MoveNext();
    CNoteSet other(nullptr);
    set.FetchRow(0, other);
    EXPECT_EQ(other.m_NAME, "ANN");
    EXPECT_EQ(other.m_N, 1);
    set.FetchRow(2, other);
    EXPECT_EQ(other.m_FLAG, "C");
    EXPECT_EQ(set.m_N, 2);
    EXPECT_DB_ERROR(set.FetchRow(3, other));
}

TEST_F(RecordsetTest, SearchedWritesFollowEachRowsNullsAndAnInsertShowsTheRowStoodOnAgain)
{
    Add("ann", 1, "");  // FLAG NULL
    Add("bob", 2, "B");
    Add("cy", 3, "");
    Add("dee", 4, "D");
    CNoteSet set(&db);
    OpenInOrder(set);
    set.Delete();  // ... WHERE FLAG IS NULL
    set.MoveNext();
    set.Edit();
    set.m_N = 20;
    EXPECT_TRUE(set.Update());  // ... WHERE FLAG = ?
    set.MoveNext();
    set.Delete();  // IS NULL again
    set.MoveNext();
    set.Delete();
    EXPECT_EQ(Names("N"), (std::vector<std::string>{"BOB"}));

    // After an insert the members show the row the set stands on, whatever the new row held.
    set.MoveFirst();  // past the deleted first row
    ASSERT_EQ(set.m_NAME, "BOB");
    set.AddNew();
    set.m_NAME = "bob";
    set.m_N = 7;
    set.m_FLAG = "Z";
    ASSERT_TRUE(set.Update());
    EXPECT_EQ(set.m_NAME, "BOB");
    EXPECT_EQ(set.m_N, 20);
    EXPECT_EQ(set.m_FLAG, "B");
    EXPECT_EQ(set.m_DATE, CTime(2026, 3, 1, 0, 0, 0));
    EXPECT_EQ(Names("N"), (std::vector<std::string>{"BOB", "BOB"}));
}

TEST_F(RecordsetTest, RowsAreTheSameStoredOnlyWhenEveryBoundColumnHoldsTheSameBytes)
{
    Add("ann", 1);
    Add("ann", 1);
    // The same members, stored otherwise; then empty against NULL.
    db.ExecuteSQL("INSERT INTO Notes (NAME, N, FLAG, [DATE]) VALUES ('ann', 1, 'Y', #03/01/2026#)");
    db.ExecuteSQL("INSERT INTO Notes (NAME, N) VALUES ('x', 2)");
    db.ExecuteSQL("INSERT INTO Notes (NAME, N, FLAG) VALUES ('x', 2, '')");
    CNoteSet set(&db);
    set.Open();
    EXPECT_TRUE(set.SameStoredRow(0, 1));
    EXPECT_FALSE(set.SameStoredRow(0, 2));
    EXPECT_FALSE(set.SameStoredRow(3, 4));
    EXPECT_TRUE(set.SameStoredRow(4, 4));
    set.Move(3);
    set.Delete();
    EXPECT_FALSE(set.SameStoredRow(4, 3)) << "a deleted row is still in the snapshot";
    EXPECT_TRUE(set.SameStoredRow(3, 3));
    EXPECT_DB_ERROR(set.SameStoredRow(0, 5));
}
