// A keyset without ORDER BY reads its keys in chunks as its rows are reached: the rows it shows, its
// fixed membership, and everything that needs the whole set, against the same table read whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/data/Ado.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/EngineKeyset.h"
#include "platform/data/JetSql.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kRows = 5000;

class KeysetTest : public ::testing::Test {
protected:
    // kRows rows, B = 1..kRows; every seventh one deleted, so that the keys have gaps.
    void SetUp() override
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Create);
        db.Execute("CREATE TABLE T (A TEXT(10) NULL, B LONG NULL)");
        db.ExecuteNative("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " + std::to_string(kRows) +
                         ") INSERT INTO T (A, B) SELECT 'r' || x, x FROM n");
        db.ExecuteNative("DELETE FROM T WHERE B % 7 = 0");
    }

    static std::vector<long long> Keys(CEngineDatabase& db, const std::string& where = "")
    {
        return db.QueryIntegers("SELECT rowid FROM T " + where + " ORDER BY rowid");
    }

    // Every key of the set, walking row by row as a reader does.
    static std::vector<long long> Walk(CEngineKeyset& keys)
    {
        std::vector<long long> out;
        for (size_t i = 0; keys.Has(i); ++i) out.push_back(keys.Key(i));
        return out;
    }

    // The table T through the ADO face, as the record editor opens a sheet.
    _RecordsetPtr OpenRecords(LockTypeEnum lock)
    {
        connection.CreateInstance();
        connection->Open(("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path).c_str(), "", "", adConnectUnspecified);
        _RecordsetPtr records;
        records.CreateInstance();
        records->Open(_variant_t("SELECT * FROM T"), connection, adOpenKeyset, lock, adCmdUnknown);
        return records;
    }

    TempFolder folder;
    std::string path = folder.File("keys.mdb");
    _ConnectionPtr connection;
};

TEST_F(KeysetTest, AWalkSeesEveryRowOnceInStoredOrderAcrossChunks)
{
    CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
    const std::vector<long long> all = Keys(db);
    ASSERT_GT(all.size(), 3000u);  // past the first two chunks' edges
    {
        auto keys = CEngineKeyset::Open(db, "SELECT * FROM T");
        EXPECT_EQ(Walk(*keys), all);
    }
    {
        // The rest read at once, in the middle of the second chunk.
        auto keys = CEngineKeyset::Open(db, "SELECT * FROM T");
        ASSERT_TRUE(keys->Has(1500));
        EXPECT_EQ(keys->Size(), all.size());
        EXPECT_EQ(Walk(*keys), all);
    }
    {
        // Pages of rows read through the chunk edges give each row once, in order.
        auto keys = CEngineKeyset::Open(db, "SELECT B FROM T");
        std::vector<long long> seen;
        for (size_t first = 0;; first += 37) {
            const auto rows = keys->Read(first, 37);
            if (rows.empty()) break;
            for (const auto& row : rows) seen.push_back(std::stoll(std::string(row->View(0))));
        }
        std::vector<long long> expected;
        for (long long b = 1; b <= kRows; ++b)
            if (b % 7) expected.push_back(b);
        EXPECT_EQ(seen, expected);
    }
    // A WHERE that selects few rows far apart, and one that selects none.
    for (const std::string where : {"WHERE B MOD 997 = 3", "WHERE B > 4990", "WHERE A = 'none'"}) {
        auto keys = CEngineKeyset::Open(db, ("SELECT * FROM T " + where).c_str());
        const std::vector<long long> expected = Keys(db, where == "WHERE B MOD 997 = 3" ? "WHERE B % 997 = 3" : where);
        EXPECT_EQ(Walk(*keys), expected) << where;
        EXPECT_EQ(keys->Size(), expected.size()) << where;
        auto counted = CEngineKeyset::Open(db, ("SELECT * FROM T " + where).c_str());
        EXPECT_EQ(counted->Size(), expected.size()) << where;
        EXPECT_EQ(Walk(*counted), expected) << where;
    }
}

// In stored order, and in an order an index gives (here the same order).
TEST_F(KeysetTest, MembershipIsFixedAtOpenWhileOthersChangeTheTable)
{
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        db.Execute("CREATE INDEX ByB ON T (B)");
    }
    const std::string original = folder.File("original.mdb");
    std::filesystem::copy_file(path, original);
    for (const char* sql : {"SELECT * FROM T", "SELECT * FROM T ORDER BY [B]"}) {
        SCOPED_TRACE(sql);
        std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        const std::vector<long long> all = Keys(db);
        auto keys = CEngineKeyset::Open(db, sql);
        ASSERT_TRUE(keys->Has(10));
        const long long tenth = keys->Key(10);
        {
            CEngineDatabase other(path.c_str(), CEngineDatabase::Mode::Open);
            other.ExecuteNative("INSERT INTO T (A, B) SELECT 'late', B FROM T WHERE B < 3000");  // after the last key
            other.ExecuteNative("DELETE FROM T WHERE rowid = ?", {std::to_string(tenth)});       // a row already read
            other.ExecuteNative("DELETE FROM T WHERE B BETWEEN 4000 AND 4100");                  // rows not read yet
        }
        // The row read before it was deleted stays a member and reads as gone; the rows deleted before
        // they were reached are not shown; rows added after open are not members.
        const auto rows = keys->Read(9, 3);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_TRUE(rows[0] && !rows[1] && rows[2]);
        std::vector<long long> expected;
        for (long long key : all)
            if (key == tenth || key < 4000 || key > 4100) expected.push_back(key);
        EXPECT_EQ(Walk(*keys), expected);
        EXPECT_EQ(keys->Size(), expected.size());
        EXPECT_EQ(keys->Find(Keys(db).back()), -1);
    }
}

// A row another connection deleted stays in the set, read as gone; a row added through the set never
// takes its identity (which the file would hand out again when it was the largest), so a write meant
// for the deleted row is refused instead of going into the new one. Sorted and not.
TEST_F(KeysetTest, AnAddedRowNeverTakesTheIdentityOfADeletedMember)
{
    for (const char* sql : {"SELECT * FROM T", "SELECT * FROM T ORDER BY B DESC"}) {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        auto keys = CEngineKeyset::Open(db, sql);
        const long long largest = Keys(db).back();
        const long position = keys->Find(largest);
        ASSERT_GE(position, 0) << sql;
        CEngineDatabase(path.c_str(), CEngineDatabase::Mode::Open).ExecuteNative("DELETE FROM T WHERE rowid = ?", {std::to_string(largest)});
        const size_t added = keys->Insert({{0, CEngineValue("fresh")}});
        EXPECT_NE(keys->Key(added), largest) << sql;
        EXPECT_EQ(keys->Find(largest), position) << sql;
        EXPECT_FALSE(keys->Read(static_cast<size_t>(position), 1)[0]) << sql;
        EXPECT_THROW(keys->Update(static_cast<size_t>(position), {{0, CEngineValue("into")}}), CEngineError) << sql;
        EXPECT_EQ(db.QueryIntegers("SELECT count(*) FROM T WHERE A = 'fresh'").at(0), 1) << sql;
        db.ExecuteNative("DELETE FROM T WHERE A = 'fresh'");
    }
}

// The record count, the last row and a bookmark beyond the rows read, in the middle of a walk.
TEST_F(KeysetTest, WholeSetQuestionsMidWalkThroughTheRecordSet)
{
    std::vector<long long> all;
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::OpenReadOnly);
        all = Keys(db);
    }
    _RecordsetPtr records = OpenRecords(adLockOptimistic);
    const long count = static_cast<long>(all.size());
    records->Move(1500);
    EXPECT_EQ(static_cast<long long>(static_cast<double>(records->GetBookmark())), all[1500]);
    EXPECT_EQ(records->GetRecordCount(), count);
    records->MoveLast();
    EXPECT_EQ(static_cast<long>(records->GetCollect("B")), kRows);
    records->MoveNext();
    EXPECT_TRUE(records->GetadoEOF());
    records->MovePrevious();
    EXPECT_EQ(static_cast<long>(records->GetCollect("B")), kRows);

    // A fresh set: a bookmark of a row not yet read, a move past the end, GetRows of the rest.
    records->Close();
    records->Open(_variant_t("SELECT * FROM T"), connection, adOpenKeyset, adLockOptimistic, adCmdUnknown);
    records->PutBookmark(_variant_t(static_cast<double>(all[4000])));
    EXPECT_EQ(static_cast<long long>(static_cast<double>(records->GetBookmark())), all[4000]);
    records->Move(count);
    EXPECT_TRUE(records->GetadoEOF());
    records->MovePrevious();
    EXPECT_EQ(static_cast<long long>(static_cast<double>(records->GetBookmark())), all.back());
    records->Move(-(count - 10), _variant_t(static_cast<long>(adBookmarkLast)));
    _variant_t rest = records->GetRows(adGetRowsRest);
    LONG upper = -1;
    SafeArrayGetUBound(rest.parray, 2, &upper);
    EXPECT_EQ(upper + 1, count - 9);
    EXPECT_TRUE(records->GetadoEOF());
    // A row inserted through the set comes after every member, also those not read yet.
    records->Close();
    records->Open(_variant_t("SELECT * FROM T"), connection, adOpenKeyset, adLockOptimistic, adCmdUnknown);
    records->AddNew();
    records->PutCollect("A", _variant_t("added"));
    records->Update();
    EXPECT_EQ(records->GetRecordCount(), count + 1);
    records->MovePrevious();
    EXPECT_EQ(static_cast<long>(records->GetCollect("B")), kRows);
}

// Keys not read yet cannot be read when the table was renamed meanwhile: each move, question and
// bookmark that needs them reports the engine's error as the record set's own (never another kind
// of exception, which the record editor would not catch), and the rows read before stay usable.
TEST_F(KeysetTest, AFailedReadOfMoreKeysIsTheRecordSetsError)
{
    _RecordsetPtr records = OpenRecords(adLockReadOnly);
    records->Move(999);
    const _variant_t last = records->GetBookmark();
    {
        CEngineDatabase other(path.c_str(), CEngineDatabase::Mode::Open);
        other.ExecuteNative("ALTER TABLE T RENAME TO Gone");
    }
    using Call = void (*)(_Recordset&, const _variant_t&);
    for (Call call : {+[](_Recordset& r, const _variant_t&) { r.MoveNext(); },
                      +[](_Recordset& r, const _variant_t&) { r.GetRecordCount(); },
                      +[](_Recordset& r, const _variant_t&) { r.MoveLast(); },
                      +[](_Recordset& r, const _variant_t&) { r.Move(10); },
                      +[](_Recordset& r, const _variant_t&) { r.GetRows(10); },
                      +[](_Recordset& r, const _variant_t& at) { r.PutBookmark(_variant_t(static_cast<double>(at) + 5000)); }}) {
        records->PutBookmark(last);
        try {
            call(*records.GetInterfacePtr(), last);
            ADD_FAILURE() << "no error";
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Description(), "The database engine cannot find the input table or query 'T'. Make sure it exists "
                                       "and that its name is spelled correctly.");
        }
    }
    records->MoveFirst();
    EXPECT_EQ(static_cast<double>(records->GetBookmark()), 1.0);
}

// A heading click sorts by one column, either way: where an index of the column serves (a number, a
// date, a text in the index's own case-blind order), the engine walks it instead of sorting the table.
TEST_F(KeysetTest, ASortByAnIndexedColumnWalksTheIndex)
{
    CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
    db.Execute("ALTER TABLE T ADD COLUMN D DATETIME NULL");
    db.Execute("ALTER TABLE T ADD COLUMN E TEXT(10) NULL");
    db.Execute("CREATE INDEX ByDate ON T (D, A)");
    db.Execute("CREATE INDEX ByText ON T (A)");
    db.Execute("CREATE INDEX ByNumber ON T (B DESC)");
    const CJetSql::ColumnKinds catalog = db.Catalog();
    const auto plan = [&](const std::string& orderBy) {
        const auto single = CJetSql::ParseSingleTable(("SELECT * FROM T ORDER BY " + orderBy + ";").c_str(), &catalog);
        std::string out;
        for (const CEngineRow& row : db.QueryNative("EXPLAIN QUERY PLAN " + single->keySql).rows)
            out += std::string(row[3].value_or("")) + "; ";
        return out;
    };
    for (const std::string orderBy : {"[D]", "[D] DESC", "[A]", "[A] DESC", "[B]", "[B] DESC"}) {
        const std::string steps = plan(orderBy);
        EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << orderBy << ": " << steps;
        EXPECT_NE(steps.find("INDEX"), std::string::npos) << orderBy << ": " << steps;
    }
    EXPECT_NE(plan("[E]").find("TEMP B-TREE"), std::string::npos);  // no index: a sort

    // The texts sort without case, as the index keeps them.
    db.ExecuteNative("UPDATE T SET A = 'a0' WHERE B = 2");
    db.ExecuteNative("UPDATE T SET A = 'A1' WHERE B = 3");
    auto keys = CEngineKeyset::Open(db, "SELECT A FROM T WHERE B < 5 ORDER BY [A]");
    std::string order;
    for (const auto& row : keys->Read(0, 4)) order += std::string(row->View(0)) + " ";
    EXPECT_EQ(order, "a0 A1 r1 r4 ");
}

// Random reads, edits, inserts and deletes through a set read in chunks and through the same set
// read whole at open (TOP), each on its own copy of the file: both give the same. In stored order, and
// in an order an index gives, with edits of the ordered column among the edits.
TEST_F(KeysetTest, RandomOperationsMatchTheSetReadWholeAtOpen)
{
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        db.Execute("CREATE INDEX ByA ON T (A)");
    }
    struct Case {
        const char* lazy;
        const char* whole;
    };
    for (const Case& c : {Case{"SELECT A, B FROM T", "SELECT TOP 1000000 A, B FROM T ORDER BY rowid"},
                          Case{"SELECT A, B FROM T ORDER BY [A] DESC", "SELECT TOP 1000000 A, B FROM T ORDER BY [A] DESC"}}) {
        SCOPED_TRACE(c.lazy);
        const std::string copy = folder.File("whole.mdb"), lazyPath = folder.File("lazy.mdb");
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(path, lazyPath, std::filesystem::copy_options::overwrite_existing);
        CEngineDatabase lazyDb(lazyPath.c_str(), CEngineDatabase::Mode::Open);
        CEngineDatabase wholeDb(copy.c_str(), CEngineDatabase::Mode::Open);
        auto lazy = CEngineKeyset::Open(lazyDb, c.lazy);
        auto whole = CEngineKeyset::Open(wholeDb, c.whole);
        lazyDb.BeginTrans();  // no sync for each write
        wholeDb.BeginTrans();
        std::mt19937 random(26);
        const auto text = [](const std::optional<CEngineRow>& row) {
            return row ? std::string(row->View(0)) + ":" + std::string(row->View(1)) : std::string("<gone>");
        };
        for (int step = 0; step < 2000; ++step) {
            const size_t size = whole->Size();
            // Mostly near the rows read so far, as a reader goes; sometimes anywhere, or past the end.
            const size_t at = random() % 100 ? random() % (100 + 2 * step) : random() % (size + 5);
            SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(at));
            switch (random() % 8) {
            case 0:
                if (random() % 50 == 0) {
                    EXPECT_EQ(lazy->Size(), size);  // reads the rest: rarely
                }
                break;
            case 1: {
                const size_t count = random() % 120;
                const auto a = lazy->Read(at, count), b = whole->Read(at, count);
                ASSERT_EQ(a.size(), b.size());
                for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(text(a[i]), text(b[i]));
                break;
            }
            case 2: {
                const long long key = static_cast<long long>(random() % (kRows + 50));
                EXPECT_EQ(lazy->Find(key), whole->Find(key));
                break;
            }
            case 3:
                if (at < size) {
                    const std::vector<std::pair<size_t, CEngineValue>> values{{0, "e" + std::to_string(step)}};
                    lazy->Update(at, values);
                    whole->Update(at, values);
                }
                break;
            case 4:
                if (at < size) {
                    lazy->Delete(at);
                    whole->Delete(at);
                }
                break;
            case 5:
                if (random() % 50 == 0) {  // reads the rest: rarely
                    const std::vector<std::pair<size_t, CEngineValue>> values{{0, "n" + std::to_string(step)}, {1, "-1"}};
                    EXPECT_EQ(lazy->Insert(values), whole->Insert(values));
                }
                break;
            default:
                ASSERT_EQ(lazy->Has(at), whole->Has(at));
                if (at < size) {
                    ASSERT_EQ(lazy->Key(at), whole->Key(at));
                }
            }
        }
        EXPECT_EQ(Walk(*lazy), Walk(*whole));
        EXPECT_EQ(Keys(lazyDb), Keys(wholeDb));
    }
}

}  // namespace

// Columns named as the row identity (rowid, _rowid_, oid) do not hide it: the set finds its rows by
// a name no column takes, with and without ORDER BY or TOP, so that an edit or a delete touches its
// row alone although the columns repeat a value or hold none. Columns that take all three names leave
// the table no key to open by: it opens as any other query does, read-only.
TEST(KeysetRowIdentity, ColumnsNamedAsTheRowIdentityDoNotHideIt)
{
    TempFolder folder;
    CEngineDatabase db(folder.File("named.mdb").c_str(), CEngineDatabase::Mode::Create);
    for (const std::string columns : {"rowid", "ROWID, _rowid_", "_rowid_, Oid"}) {
        const std::string named = columns.substr(columns.rfind(' ') + 1);
        db.ExecuteNative("CREATE TABLE S (N TEXT, " + columns + " INTEGER)");
        for (const char* sql : {"SELECT * FROM S", "SELECT N FROM S WHERE N > 'a' ORDER BY N DESC", "SELECT TOP 3 N FROM S"}) {
            SCOPED_TRACE(columns + ": " + sql);
            db.ExecuteNative("DELETE FROM S");
            db.ExecuteNative("INSERT INTO S (N, " + named + ") VALUES ('a', 7), ('b', 7), ('c', NULL), ('d', 7)");
            auto keys = CEngineKeyset::Open(db, sql);
            ASSERT_TRUE(keys);
            const auto position = [&](const char* name) {
                size_t i = 0;
                while (keys->Has(i) && keys->Read(i, 1).at(0)->View(0) != name) ++i;
                return i;
            };
            keys->Update(position("b"), {{0, std::string("B!")}});
            keys->Delete(position("c"));
            EXPECT_EQ(db.QueryNative("SELECT group_concat(N, ' ') FROM (SELECT N FROM S ORDER BY N)").rows.at(0)[0], "B! a d");
        }
        db.ExecuteNative("DROP TABLE S");
    }
    db.ExecuteNative("CREATE TABLE Taken (rowid INTEGER, _rowid_ INTEGER, oid INTEGER, N TEXT)");
    EXPECT_FALSE(CEngineKeyset::Open(db, "SELECT * FROM Taken"));
}
