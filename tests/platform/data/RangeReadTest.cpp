// A table read in ranges of a column's values, several at once, against the same table read whole.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <numeric>
#include <random>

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

TEST_F(RangeReadTest, TheRangesJoinedAreTheWholeReadInItsOrder)
{
    CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
    std::vector<std::string> whole;
    db.ReadKept(Select(""), {}, [&](const CEngineRow& row) { whole.push_back(Shown(row)); });
    struct Case { long long least; bool split; };
    for (const Case c : {Case{1, true}, Case{37, true}, Case{1000, true}, Case{100000, false}}) {
        CEngineRangeRead::SetLeastRowsPerRange(c.least);
        const std::vector<std::string> borders = CEngineRangeRead::Borders(db, "T", "A");
        EXPECT_EQ(!borders.empty(), c.split) << c.least;
        const auto ranges = CEngineRangeRead::Split("A", borders, Select);
        EXPECT_EQ(ranges.size(), borders.size() + 2) << c.least;
        EXPECT_EQ(Joined(db, ranges), whole) << c.least;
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

// Another program moves a row from the first range to the last one and back, one commit each time,
// while the ranges are read: a read told whole holds the row once.
TEST_F(RangeReadTest, AReadToldWholeHoldsOneStateOfTheFile)
{
    CEngineRangeRead::SetLeastRowsPerRange(50);
    CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
    db.ExecuteNative("INSERT INTO T (A, B) VALUES ('a0', 100)");
    const auto ranges = CEngineRangeRead::Split("A", CEngineRangeRead::Borders(db, "T", "A"), Select);
    ASSERT_GT(ranges.size(), 4u);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        CEngineDatabase other(path.c_str(), CEngineDatabase::Mode::Open);
        for (int i = 1; i <= 200; ++i) other.ExecuteNative("UPDATE T SET A = ? WHERE B = 100", {i % 2 ? "zzz0" : "a0"});
        _exit(0);
    }
    int status = 0;
    const auto read = [&](int round) {
        std::vector<int> moved(ranges.size());
        const bool one = CEngineRangeRead::Read(db, ranges, [&](size_t i, const CEngineFields& row) {
            if (row.View(2) == "100") ++moved[i];
        });
        if (one) {
            EXPECT_EQ(std::accumulate(moved.begin(), moved.end(), 0), 1) << round;
        }
        return one;
    };
    for (int round = 0; waitpid(writer, &status, WNOHANG) == 0; ++round) read(round);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(read(-1));
}
