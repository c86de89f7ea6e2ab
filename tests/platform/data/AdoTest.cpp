// The ADO face: keyset record sets by row identity, read-only sets, schema, catalogue and values.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/data/Ado.h"
#include "platform/data/Adox.h"
#include "platform/data/EngineDatabase.h"
#include "tests/support/Files.h"
#include "tests/support/KillAtRandomMoments.h"
#include "tests/support/TempFolder.h"

namespace {

std::string Jet(const std::string& path) { return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path; }

// Gives each test a new database file with table T and an open connection to it. The five rows
// hold x:1 x:1 y:2 z:3 w:4 in A and B, and no value in D, F and C; the expected strings and counts
// in the tests rest on these rows and their order, so a row added here changes many of them.
class AdoFace : public ::testing::Test {
protected:
    void SetUp() override
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Create);
        db.Execute("CREATE TABLE T (A TEXT(10) NULL, B LONG NULL, D DATETIME NULL, F BIT NULL, C CURRENCY NULL)");
        // The first two rows are equal in every column, so no WHERE clause over the columns could
        // tell them apart; only a row identity can.
        for (const char* row : {"'x', 1", "'x', 1", "'y', 2", "'z', 3", "'w', 4"})
            db.Execute(CString("INSERT INTO T (A, B) VALUES (") + row + ")");
        connection.CreateInstance();
        connection->Open(Jet(path).c_str(), "", "", adConnectUnspecified);
    }

    // Asks for a keyset whatever the SQL is. Whether the set can be edited then depends on the
    // statement, the lock type and the file, which the tests read back through Supports.
    _RecordsetPtr Open(const char* sql, LockTypeEnum lock = adLockOptimistic)
    {
        _RecordsetPtr records;
        records.CreateInstance();
        records->Open(_variant_t(sql), connection, adOpenKeyset, lock, adCmdUnknown);
        return records;
    }

    // The rows of the table as "A:B", in file order.
    std::string Table()
    {
        // A second, read-only connection reads the table, so the result shows what has reached the
        // file and not what a record set still holds as a pending edit. A NULL gives an empty
        // part, as in "x:".
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::OpenReadOnly);
        std::string out;
        for (const CEngineRow& row : db.Query("SELECT A, B FROM T").rows)
            out += (out.empty() ? "" : " ") + row[0].value_or("") + ":" + row[1].value_or("");
        return out;
    }

    // NULL and EMPTY get marks of their own because a plain conversion could not tell them from
    // text. The temporary _bstr_t lives until the return statement has copied its characters into
    // the string.
    static std::string Text(const _variant_t& value)
    {
        return value.vt == VT_NULL ? "<null>" : value.vt == VT_EMPTY ? "<empty>" : static_cast<const char*>(static_cast<_bstr_t>(value));
    }

    // The order of these members matters: path is built from folder, and on destruction the
    // connection is released before the folder goes.
    TempFolder folder;
    std::string path = folder.File("ado.mdb");
    _ConnectionPtr connection;
};

}  // namespace

// An edit or a delete touches exactly the current row, also one of two identical rows.
TEST_F(AdoFace, KeysetEditsAndDeletesOneOfIdenticalRows)
{
    _RecordsetPtr records = Open("SELECT * FROM T");
    EXPECT_EQ(records->GetRecordCount(), 5);
    EXPECT_TRUE(records->Supports(adUpdate));
    EXPECT_TRUE(records->Supports(adAddNew));
    // Asking for "b" finds column B, so field names are matched without regard to case. The mask
    // picks out the one attribute bit under test.
    EXPECT_EQ(records->GetFields()->GetItem("b")->GetAttributes() & adFldUpdatable, adFldUpdatable);

    records->MoveFirst();
    // The value is only pending after PutValue; Update writes it and returns the edit mode to
    // none. The first of the two x:1 rows must change and its twin must not.
    records->GetFields()->GetItem("B")->PutValue(_variant_t(10L));
    EXPECT_EQ(records->GetEditMode(), adEditInProgress);
    records->Update();
    EXPECT_EQ(records->GetEditMode(), adEditNone);
    EXPECT_EQ(Table(), "x:10 x:1 y:2 z:3 w:4");

    records->MoveNext();
    records->Delete(adAffectCurrent);
    EXPECT_EQ(Table(), "x:10 y:2 z:3 w:4");
    EXPECT_EQ(records->GetRecordCount(), 4);
    // The deleted row stays current until the next move, so MoveNext goes from its place to y. Had
    // Delete already moved on to y, this step would land on z.
    records->MoveNext();
    EXPECT_EQ(Text(records->GetCollect("A")), "y");

    // A new row, then a cancelled one.
    records->AddNew();
    EXPECT_EQ(records->GetEditMode(), adEditAdd);
    records->PutCollect("A", _variant_t("v"));
    records->PutCollect("B", _variant_t(5L));
    records->Update();
    // After Update the new row is counted and is also the current one, so its values can be read
    // without a move.
    EXPECT_EQ(records->GetRecordCount(), 5);
    EXPECT_EQ(Text(records->GetCollect("A")), "v");
    records->AddNew();
    records->PutCollect("A", _variant_t("gone"));
    records->CancelUpdate();
    EXPECT_EQ(Table(), "x:10 y:2 z:3 w:4 v:5");

    // A value the column cannot take is refused, and the row stays as it was.
    records->MoveFirst();
    // Refusal comes at two points. Text that is no number fails at once in PutCollect, while the
    // 13 characters for a TEXT(10) column are accepted as pending and fail in Update, so
    // CancelUpdate has to drop them before the set is used further.
    EXPECT_THROW(records->PutCollect("B", _variant_t("many")), _com_error);
    records->PutCollect("A", _variant_t("much too long"));
    EXPECT_THROW(records->Update(), _com_error);
    records->CancelUpdate();
    EXPECT_EQ(Table(), "x:10 y:2 z:3 w:4 v:5");
}

// Another connection changes and deletes rows under an open keyset: the set shows the change or
// reports the row deleted, never another row.
TEST_F(AdoFace, AnotherConnectionChangesRowsUnderAnOpenKeyset)
{
    _RecordsetPtr records = Open("SELECT A, B FROM T ORDER BY B DESC");
    // The comma makes the move happen before the bookmark is taken. Sorted by B descending the
    // rows are w, z, y, x, x, so two steps from the first reach y, the row that the other
    // connection deletes below.
    const _variant_t third = (records->Move(2), records->GetBookmark());
    {
        _ConnectionPtr other;
        other.CreateInstance();
        other->Open(Jet(path).c_str());
        _variant_t affected;
        other->Execute("UPDATE T SET A = 'changed' WHERE B = 3", &affected, adExecuteNoRecords);
        EXPECT_EQ(static_cast<long>(affected), 1);
        other->Execute("DELETE FROM T WHERE B = 2", nullptr, adExecuteNoRecords);
        other->Execute("INSERT INTO T (A, B) VALUES ('new', 9)", nullptr, adExecuteNoRecords);
    }
    EXPECT_EQ(records->GetRecordCount(), 5);  // the keys of the open set stay
    records->MoveFirst();
    // GetRows returns a two-dimensional array with fields in the first dimension and rows in the
    // second, both counted from 0. An upper bound of 4 therefore means five rows.
    _variant_t page = records->GetRows(adGetRowsRest);
    LONG rows = 0;
    SafeArrayGetUBound(page.parray, 2, &rows);
    ASSERT_EQ(rows, 4);
    std::string seen;
    for (LONG r = 0; r <= rows; ++r) {
        _variant_t a;
        LONG at[2] = {0, r};
        SafeArrayGetElement(page.parray, at, &a);
        seen += Text(a) + " ";
    }
    // The deleted y keeps its place with an empty value, z shows its new text, and the row
    // inserted later is absent because its key was not in the set when it opened.
    EXPECT_EQ(seen, "w changed <empty> x x ");
    EXPECT_TRUE(records->GetadoEOF());

    records->Move(0, third);
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and could not share one list. Reading, deleting and writing must all
    // give the same error.
    for (auto call : {+[](_Recordset& r) { r.GetCollect("A"); }, +[](_Recordset& r) { r.Delete(); },
                      +[](_Recordset& r) { r.PutCollect("A", _variant_t("lost")), r.Update(); }}) {
        try {
            call(*records.GetInterfacePtr());
            ADD_FAILURE() << "a deleted row was used";
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Description(), "Row handle referred to a deleted row or a row marked for deletion.");
        }
    }
    // Whatever the refused write left pending is dropped before the move, so that MoveNext has
    // nothing to save for the deleted row.
    records->CancelUpdate();
    records->MoveNext();
    EXPECT_EQ(Text(records->GetCollect("A")), "x");
    EXPECT_EQ(Table(), "x:1 x:1 changed:3 w:4 new:9");
}

// A SELECT that is not a single table opens read-only and says so.
TEST_F(AdoFace, OtherSelectsOpenReadOnly)
{
    // Grouping, a computed column, a join and DISTINCT each give rows that do not stand for one
    // stored row of one table, so there is nothing an edit could be written back to.
    for (const char* sql : {"SELECT A, COUNT(*) AS N FROM T GROUP BY A", "SELECT A & 'z' AS AZ FROM T",
                            "SELECT T.A FROM T INNER JOIN T AS U ON T.B = U.B", "SELECT DISTINCT A FROM T"}) {
        _RecordsetPtr records = Open(sql);
        EXPECT_FALSE(records->Supports(adUpdate)) << sql;
        EXPECT_FALSE(records->Supports(adDelete)) << sql;
        EXPECT_EQ(records->GetFields()->GetItem(0L)->GetAttributes() & adFldUpdatable, 0) << sql;
        EXPECT_THROW(records->PutCollect(0L, _variant_t("q")), _com_error) << sql;
        EXPECT_THROW(records->Delete(), _com_error) << sql;
    }
    _RecordsetPtr counted = Open("SELECT A, COUNT(*) AS N FROM T GROUP BY A ORDER BY A");
    // The five rows form four groups, since x occurs twice. Sorted by A the first group is w, with
    // a count of 1.
    EXPECT_EQ(counted->GetRecordCount(), 4);
    EXPECT_EQ(counted->GetFields()->GetItem("N")->GetType(), adInteger);
    EXPECT_EQ(static_cast<long>(counted->GetCollect("N")), 1);  // w
    // This statement would be editable with the default lock; here the lock type alone makes the
    // set read-only.
    _RecordsetPtr readOnly = Open("SELECT * FROM T", adLockReadOnly);
    EXPECT_FALSE(readOnly->Supports(adUpdate));
    EXPECT_EQ(Table(), "x:1 x:1 y:2 z:3 w:4");
}

// A file that nobody may write opens read-only: its connection says so, and its record sets take no
// edit, as a write-protected file's do.
TEST_F(AdoFace, AFileThatCannotBeWrittenOpensReadOnly)
{
    EXPECT_EQ(connection->GetMode(), adModeReadWrite);
    // The connection must be opened anew, because the mode it reports is settled when it opens the
    // file.
    connection->Close();
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    connection->Open(Jet(path).c_str(), "", "", adConnectUnspecified);
    EXPECT_EQ(connection->GetMode(), adModeRead);
    _RecordsetPtr records = Open("SELECT * FROM T");
    EXPECT_EQ(records->GetRecordCount(), 5);
    EXPECT_FALSE(records->Supports(adUpdate));
    EXPECT_FALSE(records->Supports(adAddNew));
    EXPECT_EQ(records->GetFields()->GetItem("B")->GetAttributes() & adFldUpdatable, 0);
    EXPECT_THROW(records->PutCollect("B", _variant_t(9L)), _com_error);
    EXPECT_THROW(records->Delete(), _com_error);
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(Table(), "x:1 x:1 y:2 z:3 w:4");
}

// A view, a table without row identities and any other query open with all their rows, read-only:
// an edit could not find its row again. The schema lists views as such.
TEST_F(AdoFace, SetsWhoseRowsCannotBeFoundAgainOpenReadOnly)
{
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        db.ExecuteNative("CREATE VIEW V AS SELECT A, B FROM T WHERE B > 1");
        // A WITHOUT ROWID table has a primary key but no rowid, so even a SELECT on this single
        // table gives no identity by which a keyset could find a row again.
        db.ExecuteNative("CREATE TABLE W (K INTEGER PRIMARY KEY, N TEXT) WITHOUT ROWID");
        db.ExecuteNative("INSERT INTO W VALUES (7, 'seven'), (8, 'eight')");
    }
    // V holds the three rows with B above 1, and B < 4 leaves y and z of them; W has two rows, one
    // of which has K = 8.
    for (const auto& [sql, count] : {std::pair("SELECT * FROM V", 3L), std::pair("SELECT * FROM [V] WHERE B < 4 ORDER BY B", 2L),
                                     std::pair("SELECT * FROM W", 2L), std::pair("SELECT N FROM W WHERE K = 8", 1L)}) {
        _RecordsetPtr records = Open(sql);
        EXPECT_EQ(records->GetRecordCount(), count) << sql;
        EXPECT_FALSE(records->Supports(adUpdate)) << sql;
        EXPECT_FALSE(records->Supports(adAddNew)) << sql;
        EXPECT_EQ(records->GetFields()->GetItem(0L)->GetAttributes() & adFldUpdatable, 0) << sql;
        EXPECT_THROW(records->PutCollect(0L, _variant_t("q")), _com_error) << sql;
    }
    EXPECT_EQ(Text(Open("SELECT N FROM W WHERE K = 8")->GetCollect(0L)), "eight");
    _RecordsetPtr schema = connection->OpenSchema(adSchemaTables);
    std::string tables;
    for (; !schema->GetadoEOF(); schema->MoveNext())
        tables += Text(schema->GetCollect("TABLE_TYPE")) + ":" + Text(schema->GetCollect("TABLE_NAME")) + " ";
    EXPECT_EQ(tables, "TABLE:T VIEW:V TABLE:W ");
}

// A read-only set reads its rows as they are reached: a join of a million rows opens, counts and
// reads its last page in a process that may not grow by more than a few megabytes.
TEST_F(AdoFace, AReadOnlySetKeepsFewRowsInMemory)
{
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        db.Execute("CREATE TABLE P (N LONG NULL, NAME TEXT(100) NULL)");
        // The join of P with itself has 1000 x 1000 rows with two names of 100 characters each,
        // about 200 MB of names alone, far more than the limit set below allows.
        db.ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                         "INSERT INTO P SELECT i, printf('%0100d', i) FROM n");
    }
    // The memory limit is set in a child process so that it does not bind the tests that follow.
    // The exit code tells the outcome: 0 for success, 1 for a database error, 2 for a wrong count
    // and 3 for a wrong last page.
    const pid_t child = InChild([&] {
        std::ifstream status("/proc/self/status");
        size_t dataKb = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmData:", 0) == 0) dataKb = std::stoul(line.substr(7));
        // The limit is what the process uses already plus 32 MB, turned from kB into bytes. It is
        // set before the set is opened, so opening and counting fall under it too.
        const rlimit limit{(dataKb + 32 * 1024) * 1024, (dataKb + 32 * 1024) * 1024};
        setrlimit(RLIMIT_DATA, &limit);
        try {
            _RecordsetPtr records = Open("SELECT P.N, Q.N, P.NAME, Q.NAME FROM P, P AS Q");
            if (records->GetRecordCount() != 1000000) return 2;
            // Moving 999990 rows from the first leaves ten, so a request for 50 returns rows 0 to
            // 9. Field 1 of the last one is Q.N, which must be 1000.
            records->Move(999990, _variant_t(static_cast<long>(adBookmarkFirst)));
            const _variant_t page = records->GetRows(50);
            LONG rows = 0;
            SafeArrayGetUBound(page.parray, 2, &rows);
            _variant_t last;
            LONG at[2] = {1, rows};
            SafeArrayGetElement(page.parray, at, &last);
            return rows == 9 && static_cast<long>(last) == 1000 ? 0 : 3;
        } catch (const _com_error& e) {
            std::fprintf(stderr, "%s\n", static_cast<const char*>(e.Description()));
            return 1;
        }
    });
    EXPECT_EQ(ExitCode(child), 0);
}

// Pages by bookmark and relative moves, as a grid reads them; the ends give EOF and BOF.
TEST_F(AdoFace, PagesByBookmark)
{
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        // One transaction around the 245 inserts makes them a single commit.
        db.BeginTrans();
        for (int i = 0; i < 245; ++i) db.Execute(CString("INSERT INTO T (A, B) VALUES ('r', ") + std::to_string(100 + i).c_str() + ")");
        db.CommitTrans();
    }
    _RecordsetPtr records = Open("SELECT B, A FROM T WHERE B >= 100 ORDER BY B DESC");
    ASSERT_EQ(records->GetRecordCount(), 245);
    records->MoveFirst();
    const _variant_t first = records->GetBookmark();
    // B runs from 344 down to 100, so 100 rows after the first the value is 344 - 100 = 244. The
    // offset counts from the bookmark, not from the current row.
    records->Move(100, first);
    _variant_t page = records->GetRows(50);
    LONG fields = 0, rows = 0;
    SafeArrayGetUBound(page.parray, 1, &fields);
    SafeArrayGetUBound(page.parray, 2, &rows);
    EXPECT_EQ(fields, 1);
    EXPECT_EQ(rows, 49);
    _variant_t b;
    LONG at[2] = {0, 0};
    SafeArrayGetElement(page.parray, at, &b);
    EXPECT_EQ(b.vt, VT_I4);
    EXPECT_EQ(b.lVal, 244);
    // From offset 240 five of the 245 rows remain. GetRows returns these without an error and
    // leaves the set at EOF, where another GetRows or MoveNext throws.
    records->Move(240, first);
    page = records->GetRows(50);
    SafeArrayGetUBound(page.parray, 2, &rows);
    EXPECT_EQ(rows, 4);  // the last page is short
    EXPECT_TRUE(records->GetadoEOF());
    EXPECT_THROW(records->GetRows(50), _com_error);
    EXPECT_THROW(records->MoveNext(), _com_error);
    // A move that passes the start does not throw but stops at BOF, whereas a bookmark that
    // belongs to no row of the set is an error.
    records->Move(-300, first);
    EXPECT_TRUE(records->GetBOF());
    records->MoveLast();
    EXPECT_EQ(static_cast<long>(records->GetCollect("B")), 100);
    EXPECT_THROW(records->Move(0, _variant_t(123456.0)), _com_error);

    _RecordsetPtr none = Open("SELECT * FROM T WHERE B < 0");
    EXPECT_EQ(none->GetRecordCount(), 0);
    EXPECT_TRUE(none->GetadoEOF());
    EXPECT_TRUE(none->GetBOF());
}

// Without ORDER BY the rows come in the order they are stored, whatever index the engine scans for
// their keys; TOP keeps the rows that tie with its last one in the ORDER BY.
TEST_F(AdoFace, KeysetOrderAndTopWithTies)
{
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        // With this index the engine could walk the keys in the order of A, which would give B as
        // 4 1 1 2 3 instead of the stored 1 1 2 3 4.
        db.Execute("CREATE INDEX ByA ON T (A)");
    }
    // Walks a new record set from its first row to EOF and joins one column with blanks, so the
    // order and the number of rows show in one string.
    auto column = [&](const char* sql, const char* name) {
        _RecordsetPtr records = Open(sql);
        std::string out;
        for (records->MoveFirst(); !records->GetadoEOF(); records->MoveNext())
            out += (out.empty() ? "" : " ") + Text(records->GetCollect(name));
        return out;
    };
    EXPECT_EQ(column("SELECT * FROM T", "B"), "1 1 2 3 4");
    EXPECT_EQ(column("SELECT A, B FROM T WHERE B > 1", "A"), "y z w");
    EXPECT_EQ(column("SELECT TOP 2 B FROM T", "B"), "1 1");
    EXPECT_EQ(column("SELECT TOP 1 B FROM T ORDER BY A DESC", "B"), "3");
    EXPECT_EQ(column("SELECT TOP 1 A FROM T ORDER BY A", "A"), "w");
    // The second place falls on an x, and the other x ties with it, so TOP 2 returns three rows.
    EXPECT_EQ(column("SELECT TOP 2 A FROM T ORDER BY A", "A"), "w x x");
    // 20 percent of five rows is one row, and the other row with B = 1 ties with it.
    EXPECT_EQ(column("SELECT TOP 20 PERCENT B FROM T ORDER BY B", "B"), "1 1");
    EXPECT_EQ(column("SELECT TOP 2 B FROM T ORDER BY B DESC, A", "B"), "4 3");
}

// A date that a function makes is a date, as a column's is; other expressions keep their kind.
TEST_F(AdoFace, DatesThatFunctionsMakeReadAsDates)
{
    _RecordsetPtr records = connection->Execute(
        "SELECT DateAdd('d', 1, #03/05/2009#) AS Next, DateValue('2009-03-05'), Now(), B, A & 'x', D FROM T WHERE B = 2",
        nullptr, adCmdText);
    FieldsPtr fields = records->GetFields();
    // The types follow the select list. D holds no value in the row with B = 2, yet its field is
    // still a date, so the type cannot come from the value alone.
    const DataTypeEnum types[] = {adDate, adDate, adDate, adInteger, adVarWChar, adDate};
    for (long f = 0; f < 6; ++f) EXPECT_EQ(fields->GetItem(f)->GetType(), types[f]) << f;
    EXPECT_EQ(records->GetCollect(0L).vt, VT_DATE);
    // The day number 39877 is 5 March 2009, so the literal is read with the month first and
    // DateAdd gives the next day, 39878.
    EXPECT_EQ(records->GetCollect(0L).date, 39878.0);
    EXPECT_EQ(records->GetCollect(1L).date, 39877.0);
    EXPECT_EQ(records->GetCollect(2L).vt, VT_DATE);
    EXPECT_EQ(Text(records->GetCollect(4L)), "yx");
}

// No value changes on its way through the face: a REAL column holds 8-byte numbers, a whole number
// beyond 32 bits stays whole, a value in a form of its own reads as its text, and an update writes
// only the fields it was given.
TEST_F(AdoFace, ValuesPassThroughTheFaceUnchanged)
{
    connection->Execute("CREATE TABLE V (R REAL NULL, N LONG NULL, D DATETIME NULL, E DATETIME NULL)", nullptr,
                        adExecuteNoRecords);
    // The sqlite3 command-line tool reads and writes the file directly, so neither the stored test
    // values nor the comparison passes through the face under test.
    const auto sqlite = [this](const std::string& statement) {
        return tav::test::Shell("sqlite3 " + tav::test::ShellWord(path) + " " + tav::test::ShellWord(statement));
    };
    // There are six rows, one for each number in reals below. 9007199254740993 is 2^53 + 1, the
    // first whole number that an 8-byte floating-point value cannot hold, so a detour through
    // double would show.
    sqlite("INSERT INTO V VALUES (0, 9007199254740993, NULL, '06/05/2026'), (0, 5, NULL, '46178'), "
           "(0, NULL, NULL, '2026-03-05T10:00:00'), (0, NULL, NULL, '2026-03-05 10:00:00'), (0, NULL, NULL, NULL), "
           "(0, NULL, NULL, NULL)");
    // quote() shows the stored kind as well as the value: the text '46178' keeps its quotes and a
    // number has none. N and E are compared because the updates below set only R and D.
    const std::string before = sqlite("SELECT quote(N), quote(E) FROM V ORDER BY rowid");
    const double reals[] = {3.141592653589793, 1e100, 1e-100, 0.1, 1.7976931348623157e308, 4.9e-324};
    _RecordsetPtr records = Open("SELECT * FROM V");
    EXPECT_EQ(records->GetFields()->GetItem("R")->GetType(), adDouble);
    for (double real : reals) {
        records->PutCollect("R", _variant_t(real));
        records->PutCollect("D", _variant_t(VariantDateFromStored("2026-04-02 08:30:00"), VT_DATE));
        records->Update();
        records->MoveNext();
    }
    EXPECT_EQ(sqlite("SELECT quote(N), quote(E) FROM V ORDER BY rowid"), before);

    records = Open("SELECT * FROM V");
    for (double real : reals) {
        const _variant_t value = records->GetCollect("R");
        EXPECT_EQ(value.vt, VT_R8);
        // The comparison is exact on purpose: the largest double, the smallest one above zero and
        // 0.1 must come back bit for bit, with no rounding through text.
        EXPECT_EQ(value.dblVal, real);
        records->MoveNext();
    }
    records->MoveFirst();
    const _variant_t whole = records->GetCollect("N");
    ASSERT_EQ(whole.vt, VT_I8);
    EXPECT_EQ(whole.llVal, 9007199254740993LL);
    // Only the last form, date and time separated by a blank, is read as a date. The other three
    // come back as text exactly as stored, even the digits that could pass for a day number.
    const struct {
        VARTYPE vt;
        const char* text;
    } dates[] = {{VT_BSTR, "06/05/2026"}, {VT_BSTR, "46178"}, {VT_BSTR, "2026-03-05T10:00:00"}, {VT_DATE, "3/5/2026 10:00:00 AM"}};
    for (const auto& d : dates) {
        const _variant_t value = records->GetCollect("E");
        EXPECT_EQ(value.vt, d.vt) << d.text;
        EXPECT_EQ(Text(value), d.text);
        records->MoveNext();
    }
}

TEST_F(AdoFace, SchemaCatalogueAndFields)
{
    _RecordsetPtr schema = connection->OpenSchema(adSchemaTables);
    std::string tables;
    for (; !schema->GetadoEOF(); schema->MoveNext())
        tables += Text(schema->GetCollect("TABLE_TYPE")) + ":" + Text(schema->GetCollect("TABLE_NAME")) + " ";
    EXPECT_EQ(tables, "TABLE:T ");

    ADOX::_CatalogPtr catalog;
    catalog.CreateInstance();
    catalog->PutActiveConnection(connection);
    ADOX::TablesPtr list = catalog->GetTables();
    ASSERT_EQ(list->GetCount(), 1);
    ADOX::ColumnsPtr columns = list->GetItem("t")->GetColumns();
    ASSERT_EQ(columns->GetCount(), 5);
    EXPECT_EQ(static_cast<CString>(columns->GetItem(0L)->GetName()), "A");
    EXPECT_EQ(columns->GetItem(0L)->GetType(), adVarWChar);
    EXPECT_EQ(columns->GetItem(0L)->GetDefinedSize(), 10);
    EXPECT_EQ(columns->GetItem("B")->GetType(), adInteger);
    EXPECT_EQ(columns->GetItem("D")->GetType(), adDate);
    EXPECT_EQ(columns->GetItem("F")->GetType(), adBoolean);
    EXPECT_EQ(columns->GetItem("C")->GetType(), adCurrency);
    EXPECT_THROW(columns->GetItem("Q"), _com_error);

    ADOX::_CatalogPtr created;
    created.CreateInstance();
    // Create makes a new file with an empty catalogue and refuses a path where one exists, so the
    // second call must throw.
    created->Create(Jet(folder.File("new.mdb")).c_str());
    EXPECT_EQ(created->GetTables()->GetCount(), 0);
    EXPECT_THROW(created->Create(Jet(folder.File("new.mdb")).c_str()), _com_error);

    _variant_t affected;
    // A statement that changes no rows still sets the count, here to 0.
    connection->Execute("CREATE TABLE U (A TEXT(5))", &affected, adExecuteNoRecords);
    EXPECT_EQ(static_cast<long>(affected), 0);
    _RecordsetPtr result = connection->Execute("SELECT COUNT(*) FROM T", &affected, adCmdText);
    EXPECT_EQ(static_cast<long>(result->GetCollect(0L)), 5);
    EXPECT_EQ(connection->GetState(), adStateOpen);
    connection->Close();
    EXPECT_EQ(connection->GetState(), adStateClosed);
    EXPECT_THROW(connection->Execute("SELECT 1"), _com_error);
    _ConnectionPtr missing;
    missing.CreateInstance();
    // Open does not create a missing file. The failure is thrown and is also kept in the
    // connection's Errors, where a caller can read it afterwards.
    EXPECT_THROW(missing->Open(Jet(folder.File("none.mdb")).c_str()), _com_error);
    EXPECT_EQ(missing->GetErrors()->GetCount(), 1);
}

// Each type of value is written and read back as the field's variant.
TEST_F(AdoFace, ValuesOfEveryType)
{
    _RecordsetPtr records = Open("SELECT * FROM T WHERE A = 'w'");
    CY cy;
    // A currency value is a whole number of ten-thousandths, so 123456 stands for 12.3456 and the
    // text "2.5" written further down becomes 25000.
    cy.int64 = 123456;  // 12.3456
    records->PutCollect("D", _variant_t(VariantDateFromStored("2009-03-05 14:05:00"), VT_DATE));
    records->PutCollect("F", _variant_t(true));
    records->PutCollect("C", _variant_t(cy));
    records->PutCollect("B", _variant_t(static_cast<short>(7)));
    records->PutCollect("A", _variant_t(""));
    records->Update();
    // Requery runs the SELECT again. The row no longer has 'w' in A and drops out, which is why it
    // is looked up by its new B from here on.
    records->Requery();
    ASSERT_EQ(records->GetRecordCount(), 0);  // the empty text is stored as no value
    records = Open("SELECT * FROM T WHERE B = 7");
    ASSERT_EQ(records->GetRecordCount(), 1);
    EXPECT_EQ(records->GetCollect("A").vt, VT_NULL);
    const _variant_t d = records->GetCollect("D");
    EXPECT_EQ(d.vt, VT_DATE);
    EXPECT_EQ(VariantDateToStored(d.date), "2009-03-05 14:05:00");
    EXPECT_EQ(static_cast<CString>(static_cast<_bstr_t>(d)), "3/5/2009 2:05:00 PM");
    EXPECT_EQ(records->GetCollect("F").vt, VT_BOOL);
    EXPECT_EQ(records->GetCollect("F").boolVal, VARIANT_TRUE);
    EXPECT_EQ(records->GetCollect("C").vt, VT_CY);
    EXPECT_EQ(records->GetCollect("C").cyVal.int64, 123456);
    // Text is converted to the type of the field, with the month first in dates. An impossible
    // date such as 02/30/2009 is refused and not rolled over into March.
    records->PutCollect("D", _variant_t("12/31/1999 11:30 PM"));
    records->PutCollect("C", _variant_t("2.5"));
    records->Update();
    EXPECT_EQ(VariantDateToStored(records->GetCollect("D").date), "1999-12-31 23:30:00");
    EXPECT_EQ(records->GetCollect("C").cyVal.int64, 25000);
    EXPECT_THROW(records->PutCollect("D", _variant_t("02/30/2009")), _com_error);

    struct Case {
        _variant_t value;
        VARTYPE to;
        const char* text;
    };
    // A half is rounded to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. True becomes -1 as
    // a number, the value of VARIANT_TRUE.
    const Case cases[] = {
        {_variant_t(static_cast<short>(-3)), VT_BSTR, "-3"}, {_variant_t(70000L), VT_R8, "70000"},
        {_variant_t(2.5f), VT_BSTR, "2.5"},                  {_variant_t(2.5), VT_I4, "2"},
        {_variant_t(3.5), VT_I4, "4"},                       {_variant_t(true), VT_I2, "-1"},
        {_variant_t(static_cast<BYTE>(200)), VT_BSTR, "200"}, {_variant_t(static_cast<LONGLONG>(1) << 40), VT_BSTR, "1099511627776"},
        {_variant_t(" 12 "), VT_I4, "12"},                   {_variant_t(39877.5, VT_DATE), VT_BSTR, "3/5/2009 12:00:00 PM"},
        {_variant_t("3/5/2009"), VT_DATE, "3/5/2009"},       {_variant_t(cy), VT_BSTR, "12.3456"},
    };
    for (const Case& c : cases) {
        _variant_t converted;
        converted.ChangeType(c.to, &c.value);
        EXPECT_EQ(converted.vt, c.to);
        // The result is turned into text a second time, so that one string column can hold the
        // expectation for every target type.
        converted.ChangeType(VT_BSTR);
        EXPECT_EQ(static_cast<CString>(converted.bstrVal), c.text);
    }
    _variant_t text("abc"), null;
    null.vt = VT_NULL;
    EXPECT_THROW(text.ChangeType(VT_I4), _com_error);
    EXPECT_THROW(null.ChangeType(VT_BSTR), _com_error);
    // 70000 is beyond the 32767 that a 16-bit integer can hold; the conversion must throw and not
    // cut the number down.
    EXPECT_THROW(_variant_t(70000L).ChangeType(VT_I2), _com_error);
}

// A kill at any moment during commits leaves the file whole: every commit is all or nothing.
TEST_F(AdoFace, KillDuringCommitLeavesTheFileWhole)
{
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 12; ++round) {
        // The pipe carries one byte for each finished commit, by which the parent knows how far
        // the child has come.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            try {
                // The child opens a connection of its own, because an SQLite connection must not
                // be carried across a fork.
                _ConnectionPtr writer;
                writer.CreateInstance();
                writer->Open(Jet(path).c_str());
                _RecordsetPtr records;
                records.CreateInstance();
                records->Open(_variant_t("SELECT * FROM T"), writer, adOpenKeyset, adLockOptimistic, adCmdText);
                for (long pass = 1;; ++pass) {
                    writer->BeginTrans();
                    for (records->MoveFirst(); !records->GetadoEOF(); records->MoveNext()) {
                        // Every row of a pass gets the same number, and each pass gets another:
                        // pass 3 of round 7 writes 3007. After a whole commit B thus has one
                        // distinct value, and a torn one would leave two.
                        records->PutCollect("B", _variant_t(pass * 1000 + round));
                        records->Update();
                    }
                    writer->CommitTrans();
                    // The byte is sent after CommitTrans has returned, so the parent never counts
                    // a commit that is still under way.
                    if (write(ready[1], "c", 1) != 1) break;
                }
            } catch (...) {
            }
            // _exit ends the child without running the destructors and exit handlers it shares
            // with the parent's copy of the test program.
            _exit(1);
        }
        // With the parent's copy of the write end closed, read returns 0 if the child dies early,
        // and the assertion fails instead of waiting forever.
        close(ready[1]);
        const int commits = std::uniform_int_distribution<int>(1, 6)(random);
        char c;
        // At least one commit must be awaited: before the first, B still holds the fixture's 1, 1,
        // 2, 3, 4 and the distinct count would be 4. The child goes on writing meanwhile, so the
        // kill can fall at any point of a later pass.
        for (int i = 0; i < commits; ++i) ASSERT_EQ(read(ready[0], &c, 1), 1);
        std::this_thread::yield();
        kill(child, SIGKILL);
        // Waiting for the child makes sure it is gone, along with its hold on the file, before the
        // file is checked and opened again.
        waitpid(child, nullptr, 0);
        close(ready[0]);

        ASSERT_NO_THROW(CEngineDatabase::CheckFile(path.c_str()));
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        const CEngineResult values = db.Query("SELECT COUNT(*), COUNT(DISTINCT B) FROM T");
        EXPECT_EQ(values.rows[0][0], "5");
        EXPECT_EQ(values.rows[0][1], "1") << "a commit was torn in round " << round;
    }
}
