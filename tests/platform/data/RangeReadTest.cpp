// A table read in ranges of a column's values, several at once, against the same table read whole.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "platform/data/EngineRangeRead.h"
#include "tests/support/TempFolder.h"

namespace {

class RangeReadTest : public ::testing::Test {
protected:
    // Names that differ in case only, NULLs, empty texts, and many rows of one name.
    void SetUp() override
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Create);
        db.Execute("CREATE TABLE T (A TEXT(20) NULL, B LONG NULL)");
        db.ExecuteNative("CREATE INDEX TByA ON T (A, B DESC)");
        const char* names[] = {"ab", "AB", "Ab", "abc", "a, b", "a", "", "zz", "M\xC3\x9CLLER", "m\xC3\xBCller", "b"};
        std::mt19937 random(7);
        db.BeginTrans();
        for (int i = 0; i < 4000; ++i) {
            const size_t pick = random() % (std::size(names) + 2);
            const CEngineValue a = pick < std::size(names) ? CEngineValue(names[pick])
                                   : pick == std::size(names) ? CEngineValue()
                                                              : CEngineValue("n" + std::to_string(random() % 500));
            db.ExecuteNative("INSERT INTO T (A, B) VALUES (?, ?)", {a, std::to_string(random() % 9)});
        }
        db.CommitTrans();
    }
    ~RangeReadTest() override { CEngineRangeRead::SetLeastRowsPerRange(20000); }

    static std::string Select(const std::string& where)
    {
        return "SELECT rowid, A, B FROM T" + (where.empty() ? "" : " WHERE " + where) + " ORDER BY A, B DESC, rowid";
    }
    static std::string ByRowId(const std::string& where)
    {
        return "SELECT rowid, A, B FROM T" + (where.empty() ? "" : " WHERE " + where) + " ORDER BY rowid";
    }
    // The ranges' rows joined in order, each as "rowid|A|B".
    static std::vector<std::string> Joined(CEngineDatabase& db, const std::vector<CEngineRangeRead::Range>& ranges)
    {
        std::vector<std::vector<std::string>> read(ranges.size());
        EXPECT_TRUE(CEngineRangeRead::Read(db, ranges, [&](size_t i, const CEngineFields& row) {
            read[i].push_back(Shown(row));
        }));
        std::vector<std::string> joined;
        for (const auto& range : read) joined.insert(joined.end(), range.begin(), range.end());
        return joined;
    }
    template <class Row>
    static std::string Shown(const Row& row)
    {
        return std::string(row.View(0)) + "|" + (row.IsNull(1) ? "NULL" : std::string(row.View(1))) + "|" +
               std::string(row.View(2));
    }

    template <class Row>
    static std::string Fields(const Row& row)
    {
        std::string shown;
        for (size_t i = 0; i < row.size(); ++i)
            shown += (i ? "|" : "") + (row.IsNull(i) ? std::string("NULL") : std::string(row.View(i)));
        return shown;
    }

    TempFolder folder;
    std::string path = folder.File("ranges.mdb");
};

}  // namespace

// Ranges of the column's values joined are the whole read in the column's order; ranges of row ids
// joined, the whole read in the order of the row ids; the distinct values read in the latter are the
// column's values each once by their bytes (a NULL as an empty text). Rows deleted leave gaps in the
// row ids.
TEST_F(RangeReadTest, TheRangesJoinedAreTheWholeReadInItsOrder)
{
    CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
    db.ExecuteNative("DELETE FROM T WHERE rowid % 7 = 3 OR rowid BETWEEN 100 AND 400");
    std::vector<std::string> whole, byRowId;
    std::set<std::string> values;
    db.ReadKept(Select(""), {}, [&](const CEngineRow& row) { whole.push_back(Shown(row)); });
    db.ReadKept(ByRowId(""), {}, [&](const CEngineRow& row) {
        byRowId.push_back(Shown(row));
        values.emplace(row.IsNull(1) ? std::string_view() : row.View(1));
    });
    struct Case { long long least; bool split; };
    for (const Case c : {Case{1, true}, Case{37, true}, Case{1000, true}, Case{100000, false}}) {
        CEngineRangeRead::SetLeastRowsPerRange(c.least);
        const std::vector<std::string> borders = CEngineRangeRead::Borders(db, "T", "A");
        EXPECT_EQ(!borders.empty(), c.split) << c.least;
        const auto ranges = CEngineRangeRead::Split("A", borders, Select);
        EXPECT_EQ(ranges.size(), borders.size() + 2) << c.least;
        EXPECT_EQ(Joined(db, ranges), whole) << c.least;

        const auto rowIdRanges = CEngineRangeRead::RowIdRanges(db, "T", ByRowId);
        EXPECT_EQ(rowIdRanges.size() > 1, c.split) << c.least;
        if (c.split) {
            EXPECT_EQ(Joined(db, rowIdRanges), byRowId) << c.least;
        }
        const std::vector<std::string> distinct = CEngineRangeRead::DistinctValues(db, "T", "A");
        EXPECT_EQ(std::set<std::string>(distinct.begin(), distinct.end()), values) << c.least;
        EXPECT_EQ(distinct.size(), values.size()) << c.least;
    }
}

// The engine's plan tells whether a column's distinct values come in order from an index, and whether
// they are read from every row of the table (then worth reading in ranges) or from an index.
TEST_F(RangeReadTest, ThePlanTellsWhetherTheValuesAreSortedAndFromWhere)
{
    CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
    db.Execute("CREATE TABLE U (C TEXT(20) NULL, D TEXT(20) NULL, E TEXT(20) NULL, F TEXT(200) NULL)");
    db.ExecuteNative("CREATE INDEX UByD ON U (D, C)");
    const struct {
        const char* sql;
        bool inOrder;
        bool wholeTable;
    } cases[] = {
        {"SELECT DISTINCT A FROM T ORDER BY A", true, false},
        {"SELECT A, B FROM T ORDER BY A, B DESC", true, false},
        {"SELECT DISTINCT C FROM U ORDER BY C", false, false},  // the index that holds it, sorted
        {"SELECT DISTINCT E FROM U ORDER BY E", false, true},
        {"SELECT E FROM U ORDER BY E", false, true},
        {"SELECT E FROM U WHERE rowid >= 5", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(db.OrderServedByIndex(c.sql), c.inOrder) << c.sql;
        EXPECT_EQ(db.ScansTable(c.sql), c.wholeTable) << c.sql;
    }
}

TEST_F(RangeReadTest, ARangesErrorIsThrownAfterTheOthersEnded)
{
    CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
    std::vector<CEngineRangeRead::Range> ranges = CEngineRangeRead::Split("A", {"b", "n3"}, Select);
    ranges[2].sql = "SELECT rowid, A, nothere FROM T";
    try {
        CEngineRangeRead::Read(db, ranges, [](size_t, const CEngineFields&) {});
        ADD_FAILURE() << "no error";
    } catch (const CEngineError& e) {
        EXPECT_NE(std::string(e.what()).find("nothere"), std::string::npos) << e.what();
    }
    // The file is no longer read: a write goes through at once.
    db.ExecuteNative("DELETE FROM T");
}

// The fields handed on as the engine holds them read as the row kept: several real numbers of one row,
// each in its shortest exact form, NULLs apart from empty texts.
TEST_F(RangeReadTest, FieldsHandedOnReadAsTheRowKept)
{
    CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
    db.ExecuteNative("CREATE TABLE R (A TEXT NULL, X DOUBLE NULL, Y DOUBLE NULL, Z DOUBLE NULL, W DOUBLE NULL)");
    db.ExecuteNative("INSERT INTO R VALUES (NULL, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 1e100 / 3), ('', NULL, 0.5, -2.5e-300, 7), "
                     "('text', 123456789.123456789, 0.7 + 0.1, 4.35 * 100, NULL)");
    const std::string select = "SELECT A, X, Y, Z, W FROM R ORDER BY rowid";
    std::vector<std::string> kept, handed;
    db.ReadKept(select, {}, [&](const CEngineRow& row) { kept.push_back(Fields(row)); });
    db.ReadFields(select, {}, [&](const CEngineFields& row) { handed.push_back(Fields(row)); });
    EXPECT_EQ(handed, kept);
    EXPECT_EQ(handed, (std::vector<std::string>{
                          "NULL|0.30000000000000004|0.3333333333333333|0.6666666666666666|3.333333333333333e+99",
                          "|NULL|0.5|-2.5e-300|7.0", "text|123456789.12345679|0.7999999999999999|434.99999999999994|NULL"}));
}

// Another program moves a row from the first range to the last one and back, and with it changes the
// first row's value (the first range of row ids; the moved row is in the last), in a few commits each
// time the reader is about to read: a read told whole holds the row once, and the distinct values read in
// ranges of row ids hold the two values of one commit.
TEST_F(RangeReadTest, AReadToldWholeHoldsOneStateOfTheFile)
{
    CEngineRangeRead::SetLeastRowsPerRange(50);
    CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
    db.ExecuteNative("INSERT INTO T (A, B) VALUES ('a0', 100)");
    db.ExecuteNative("UPDATE T SET A = 'a1' WHERE rowid = 1");
    const auto ranges = CEngineRangeRead::Split("A", CEngineRangeRead::Borders(db, "T", "A"), Select);
    ASSERT_GT(ranges.size(), 4u);
    int commit[2];
    ASSERT_EQ(pipe(commit), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // A commit for each byte the reader sends, until it closes its end.
        close(commit[1]);
        CEngineDatabase other(path.c_str(), CEngineDatabase::Mode::Open);
        char byte;
        for (int i = 1; read(commit[0], &byte, 1) == 1; ++i) {
            other.BeginTrans();
            other.ExecuteNative("UPDATE T SET A = ? WHERE B = 100", {i % 2 ? "zzz0" : "a0"});
            other.ExecuteNative("UPDATE T SET A = ? WHERE rowid = 1", {i % 2 ? "zzz1" : "a1"});
            other.CommitTrans();
        }
        _exit(0);
    }
    close(commit[0]);
    const auto readOnce = [&](int round) {
        // Commits queued: the first may end before the read begins, the others while it reads.
        const auto commitNow = [&] { return round < 0 || write(commit[1], "wwww", 4) == 4; };
        std::vector<int> moved(ranges.size());
        EXPECT_TRUE(commitNow());
        const bool one = CEngineRangeRead::Read(db, ranges, [&](size_t i, const CEngineFields& row) {
            if (row.View(2) == "100") ++moved[i];
        });
        if (one) {
            EXPECT_EQ(std::accumulate(moved.begin(), moved.end(), 0), 1) << round;
        }
        EXPECT_TRUE(commitNow());
        const std::vector<std::string> distinct = CEngineRangeRead::DistinctValues(db, "T", "A");
        const auto holds = [&](const char* value) { return std::count(distinct.begin(), distinct.end(), value); };
        EXPECT_EQ(holds("a0") + holds("zzz0"), 1) << round;
        EXPECT_EQ(holds("a0"), holds("a1")) << round;
        EXPECT_EQ(holds("zzz0"), holds("zzz1")) << round;
        return one;
    };
    for (int round = 0; round < 50; ++round) readOnce(round);
    close(commit[1]);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(readOnce(-1));
}
