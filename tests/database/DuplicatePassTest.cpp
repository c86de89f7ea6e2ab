// The duplicate pass's index of copies keeps hashes of the rows' values: rows that only share a hash
// are never taken for copies, and random tables of near-copies (a compared value differing in one
// place, in case, by a trailing blank, NULL against empty, a date's text, a comma) lose only copies of
// rows that stay and keep no copy, with the same result whatever the hash. Every run's count is the
// rows gone from the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "database/DuplicatePass.h"
#include "database/FitTestDbSet.h"
#include "database/PeopleDbSet.h"
#include "platform/data/Afxdb.h"
#include "platform/data/EngineDatabase.h"
#include "tests/database/SchemaFile.h"
#include "tests/support/NoDeleteDupsDisplay.h"
#include "tests/support/TempFolder.h"

namespace {

using Value = std::optional<std::string>;
using Row = std::vector<Value>;


// Hashes for the index: the usual one, one under which every row collides, and one under which many do.
const CDuplicatePass::Hash kUsualHash = nullptr;  // the pass's own
const CDuplicatePass::Hash kOneHash = [](std::string_view) { return uint64_t{7}; };
const CDuplicatePass::Hash kLengthHash = [](std::string_view bytes) { return uint64_t{bytes.size()}; };

struct TY_TABLE {
    const char* name;
    const char* sort;
    const TY_DUPS_TABLE& dups;
    std::vector<std::string> columns;
};

const TY_TABLE kFittest = {"Fittest", "TESTDATE DESC,LASTNAME DESC,FIRSTNAME DESC,IDNUMBER DESC", FITTEST_DUPS,
                           {"LASTNAME", "FIRSTNAME", "IDNUMBER", "TESTDATE", "DESCRIPT", "TESTTIME", "PROTOCOL", "OVERALLFF"}};
const TY_TABLE kPeople = {"People", "LASTNAME,FIRSTNAME,IDNUMBER", PEOPLE_DUPS,
                          {"FIRSTNAME", "LASTNAME", "IDNUMBER", "COMPANY", "LOCATION", "PEOPNOTE"}};

struct TY_OUTCOME {
    CDuplicatePass::Result result;
    int deleted;
    std::vector<Row> rows;  // sorted
    bool operator==(const TY_OUTCOME&) const = default;
    friend void PrintTo(const TY_OUTCOME& outcome, std::ostream* out)
    {
        *out << "result " << outcome.result << ", " << outcome.deleted << " deleted, rows:";
        for (const Row& row : outcome.rows) {
            *out << "\n ";
            for (const Value& value : row) *out << " " << (value ? "'" + *value + "'" : "NULL");
        }
    }
};

class DuplicatePassTest : public ::testing::Test {
protected:
    std::string File(const TY_TABLE& table, const std::vector<Row>& rows)
    {
        const std::string path = m_folder.File("Table" + std::to_string(m_files++) + ".mdb");
        CreateSchemaFile(path);
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        std::string columns, marks;
        for (const std::string& column : table.columns) {
            columns += (columns.empty() ? "" : ", ") + column;
            marks += marks.empty() ? "?" : ", ?";
        }
        for (const Row& row : rows) {
            db.ExecuteNative(std::string("INSERT INTO ") + table.name + " (" + columns + ") VALUES (" + marks + ")", row);
        }
        return path;
    }

    // The pass over a copy of the file, with the given hash.
    template <class TSet>
    TY_OUTCOME Run(const TY_TABLE& table, const std::string& original, const CDuplicatePass::Hash& hash)
    {
        const std::string path = m_folder.File("Run" + std::to_string(m_files++) + ".mdb");
        std::filesystem::copy_file(original, path);
        TY_OUTCOME outcome{};
        {
            CDatabase db;
            db.OpenEx(("DBQ=" + path).c_str());
            TSet set(&db);
            set.m_strSort = table.sort;
            set.Open(CRecordset::snapshot, (std::string("SELECT * FROM ") + table.name).c_str(), CRecordset::none);
            NoDeleteDupsDisplay display;
            CDuplicatePass pass(table.dups, display);
            if (hash) pass.m_hash = hash;
            outcome.result = pass.Run(set);
            outcome.deleted = pass.m_nDeleted;
            EXPECT_EQ(pass.m_progress.nDeleted[table.dups.nIndex], pass.m_nDeleted) << "the count shown";
            set.Close();
            db.Close();
        }
        outcome.rows = Rows(table, path);
        EXPECT_EQ(outcome.deleted, static_cast<int>(Rows(table, original).size() - outcome.rows.size()))
            << "the count is the rows gone from the file";
        return outcome;
    }

    // The rows of the table in the file, sorted.
    static std::vector<Row> Rows(const TY_TABLE& table, const std::string& path)
    {
        std::string columns;
        for (const std::string& column : table.columns) columns += (columns.empty() ? "" : ", ") + column;
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        std::vector<Row> rows;
        for (const CEngineRow& row : db.QueryNative("SELECT " + columns + " FROM " + table.name).rows) {
            Row values;
            for (size_t i = 0; i < row.size(); ++i) values.push_back(row[i]);
            rows.push_back(values);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    TempFolder m_folder;
    int m_files = 0;
};

const char kDay1[] = "2024-03-04 00:00:00";
const char kDay2[] = "2024-03-05 00:00:00";

Row FitTest(const char* last, const char* time, const char* protocol, const char* ff)
{
    return {last, "ANN", "1", kDay1, "R1", time, protocol, ff};
}

TEST_F(DuplicatePassTest, RowsThatOnlyShareAHashAreNotCopies)
{
    // Equal but for one compared value, each row has one identical copy; the first also a test of other
    // results, which is no copy.
    const std::vector<Row> rows = {
        FitTest("SMITH", "10:00", "OSHA", "100"), FitTest("SMITH", "10:00", "OSHA", "100"),
        FitTest("SMITH", "10:00", "OSHB", "100"), FitTest("SMITH", "10:00", "OSHB", "100"),
        FitTest("SMITH", "10:01", "OSHA", "100"), FitTest("SMITH", "10:01", "OSHA", "100"),
        FitTest("SMITH", "10:00", "OSHA", "250"),
    };
    const std::string file = File(kFittest, rows);
    const TY_OUTCOME usual = Run<CFitTestDbSet>(kFittest, file, kUsualHash);
    const std::vector<Row> kept = {FitTest("SMITH", "10:00", "OSHA", "100"), FitTest("SMITH", "10:00", "OSHA", "250"),
                                   FitTest("SMITH", "10:00", "OSHB", "100"), FitTest("SMITH", "10:01", "OSHA", "100")};
    EXPECT_EQ(usual.result, CDuplicatePass::Done);
    EXPECT_EQ(usual.rows, kept);
    EXPECT_EQ(usual.deleted, 3);
    EXPECT_EQ(Run<CFitTestDbSet>(kFittest, file, kOneHash), usual) << "every row under one hash";

    // People: a row without a company is a copy of one with it; a row with another note is not.
    const std::vector<Row> people = {
        {"ANN", "SMITH", "1", "", "", "A"}, {"ANN", "SMITH", "1", "ACME", "", "A"},
        {"ANN", "SMITH", "1", "", "", "B"}, {"ANN", "SMITH", "2", "", "", "A"},
    };
    const std::string peopleFile = File(kPeople, people);
    const TY_OUTCOME usualPeople = Run<CPeopleDbSet>(kPeople, peopleFile, kUsualHash);
    EXPECT_EQ(usualPeople.rows.size(), 3u);
    EXPECT_EQ(usualPeople.deleted, 1);
    EXPECT_EQ(Run<CPeopleDbSet>(kPeople, peopleFile, kOneHash), usualPeople) << "every row under one hash";
}

// Tests of one key, minute and results with another mask size, operator or instrument are no copies.
TEST_F(DuplicatePassTest, TestsOfOneKeyWithAnotherMaskSizeOperatorOrInstrumentAreNoCopies)
{
    const TY_TABLE sizes = {kFittest.name, kFittest.sort, FITTEST_DUPS,
                            {"LASTNAME", "FIRSTNAME", "IDNUMBER", "TESTDATE", "DESCRIPT", "TESTTIME", "PROTOCOL", "OVERALLFF",
                             "MASKSIZE", "OPERATOR", "SERIALNO"}};
    const auto test = [](const char* size, const char* op, const char* serial) {
        return Row{"SMITH", "ANN", "1", kDay1, "R1", "10:00", "OSHA", "100", size, op, serial};
    };
    const std::vector<Row> rows = {test("S", "JO", "1"), test("S", "JO", "1"), test("M", "JO", "1"),
                                   test("S", "AL", "1"), test("S", "JO", "2")};
    const TY_OUTCOME outcome = Run<CFitTestDbSet>(sizes, File(sizes, rows), kUsualHash);
    EXPECT_EQ(outcome.result, CDuplicatePass::Done);
    EXPECT_EQ(outcome.deleted, 1) << "only the identical copy";
    EXPECT_EQ(outcome.rows.size(), 4u);
}

// One row of a group stays: copies that the set holds alike but the file stores differently (NULL and
// empty, a letter's case beyond ASCII, which the engine's collation tells apart) go with the copies
// stored alike, whichever comes first; tests of one key and minute whose results differ all stay. The
// count is the rows gone from the file.
TEST_F(DuplicatePassTest, OneRowOfEachGroupStays)
{
    auto test = [](const char* last, Value ff) { return Row{last, "ANN", "1", kDay1, "R1", "10:00", "OSHA", ff}; };
    struct TY_CASE {
        const char* what;
        std::vector<Row> rows;
        std::vector<Row> kept;
    };
    const std::vector<TY_CASE> cases = {
        {"NULL, NULL, empty", {test("SMITH", std::nullopt), test("SMITH", std::nullopt), test("SMITH", "")},
         {test("SMITH", std::nullopt)}},
        {"empty, NULL, NULL", {test("SMITH", ""), test("SMITH", std::nullopt), test("SMITH", std::nullopt)},
         {test("SMITH", std::nullopt)}},
        {"case beyond ASCII", {test("MÜLLER", "1"), test("MÜLLER", "1"), test("Müller", "1"), test("Müller", "1")},
         {test("MÜLLER", "1")}},
        {"tests of other results", {test("SMITH", "147"), test("SMITH", "50")}, {test("SMITH", "147"), test("SMITH", "50")}},
        {"a copy among tests of other results", {test("SMITH", "1"), test("SMITH", "2"), test("SMITH", "3"), test("SMITH", "2")},
         {test("SMITH", "1"), test("SMITH", "2"), test("SMITH", "3")}},
        {"a test with results beside copies without", {test("SMITH", std::nullopt), test("SMITH", std::nullopt), test("SMITH", ""), test("SMITH", "250")},
         {test("SMITH", std::nullopt), test("SMITH", "250")}},
    };
    for (const TY_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const TY_OUTCOME outcome = Run<CFitTestDbSet>(kFittest, File(kFittest, c.rows), kUsualHash);
        EXPECT_EQ(outcome.result, CDuplicatePass::Done);
        EXPECT_EQ(outcome.rows, c.kept);
    }
}

// The same day as kDay1, stored as another text.
const char kDay1Short[] = "2024-03-04";

std::string Normal(const Value& value, bool stripCommas)
{
    std::string text = value.value_or("");
    if (text == kDay1Short) text = kDay1;
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (size_t at; (at = text.find("ü")) != std::string::npos;) text.replace(at, 2, "Ü");
    if (stripCommas) std::erase(text, ',');
    return text;
}

// A row as the pass compares it: upper-cased, NULL as empty, the commas of the comma columns gone.
std::vector<std::string> Normalized(const TY_TABLE& table, const Row& row)
{
    std::vector<std::string> values;
    for (size_t i = 0; i < row.size(); ++i) {
        bool comma = false;
        for (const char* name : table.dups.commas) comma = comma || table.columns[i] == name;
        values.push_back(Normal(row[i], comma));
    }
    return values;
}

size_t Column(const TY_TABLE& table, const char* name)
{
    return static_cast<size_t>(std::find(table.columns.begin(), table.columns.end(), name) - table.columns.begin());
}

// The row `kept` stands for `row`: equal on the compared columns and results, and on each column
// compared when set that `row` has a value in.
bool StandsFor(const TY_TABLE& table, const std::vector<std::string>& kept, const std::vector<std::string>& row)
{
    for (const char* name : table.dups.compared)
        if (kept[Column(table, name)] != row[Column(table, name)]) return false;
    for (const char* name : table.dups.results)
        if (const size_t i = Column(table, name); i < row.size() && kept[i] != row[i]) return false;
    for (const char* name : table.dups.comparedWhenSet) {
        const size_t i = Column(table, name);
        if (i < row.size() && !row[i].empty() && kept[i] != row[i]) return false;
    }
    return true;
}

// What the pass promises: a row lacking a required value goes; every other row stays or has a copy
// that stays; no row that stays is a copy of another.
void ExpectOnlyCopiesRemoved(const TY_TABLE& table, const std::vector<Row>& before, const TY_OUTCOME& after)
{
    ASSERT_EQ(after.result, CDuplicatePass::Done);
    std::vector<std::vector<std::string>> kept;
    for (const Row& row : after.rows) kept.push_back(Normalized(table, row));
    for (const Row& original : before) {
        const std::vector<std::string> row = Normalized(table, original);
        bool incomplete = false;
        for (const char* name : table.dups.required) incomplete = incomplete || row[Column(table, name)].empty();
        if (incomplete) continue;
        const long standing = std::count_if(kept.begin(), kept.end(), [&](const auto& k) { return StandsFor(table, k, row); });
        EXPECT_GE(standing, 1) << "a row went without a copy that stays";
    }
    for (const auto& row : kept)
        for (const char* name : table.dups.required) EXPECT_FALSE(row[Column(table, name)].empty());
    for (size_t i = 0; i < kept.size(); ++i) {
        bool keyEmpty = false;
        for (const char* name : table.dups.compared) keyEmpty = keyEmpty || kept[i][Column(table, name)].empty();
        if (table.dups.bUniqueWhenKeyEmpty && keyEmpty) continue;
        for (size_t j = 0; j < kept.size(); ++j)
            EXPECT_TRUE(i == j || !StandsFor(table, kept[j], kept[i])) << "a copy was left: rows " << i << " and " << j;
    }
}

TEST_F(DuplicatePassTest, RandomNearCopiesLoseOnlyCopiesWhateverTheHash)
{
    const std::vector<Value> last = {"SMITH", "smith", "SMITH ", "SMI,TH", "JONES", "", "MÜLLER", "Müller"};
    const std::vector<Value> first = {"ANN", "Ann", "BOB", std::nullopt};
    const std::vector<Value> id = {"1", "2", "1 "};
    const std::vector<Value> date = {kDay1, kDay1Short, kDay2, std::nullopt};
    const std::vector<Value> text = {"A", "a", "", std::nullopt, "B"};
    const std::vector<Value> time = {"10:00", "10:00", "", std::nullopt};
    const std::vector<std::vector<Value>> testColumns = {last, first, id, date, text, time, {"OSHA", "OSHA "}, text};
    const std::vector<std::vector<Value>> personColumns = {first, last, id, text, text, text};
    std::mt19937 random(20261215);
    auto pick = [&](const std::vector<Value>& values) { return values[random() % values.size()]; };
    // A row of the columns' values; or a near-copy of an earlier one, different in one column (or none); or a copy.
    auto add = [&](std::vector<Row>& rows, const std::vector<std::vector<Value>>& columns) {
        Row row;
        for (const auto& values : columns) row.push_back(pick(values));
        if (!rows.empty() && random() % 3) {
            row = rows[random() % rows.size()];
            if (random() % 2) {
                const size_t column = random() % columns.size();
                row[column] = pick(columns[column]);
            }
        }
        rows.push_back(row);
    };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Row> tests, people;
        for (int i = 0; i < 120; ++i) {
            add(tests, testColumns);
            add(people, personColumns);
        }
        const std::string testsFile = File(kFittest, tests), peopleFile = File(kPeople, people);
        const TY_OUTCOME usualTests = Run<CFitTestDbSet>(kFittest, testsFile, kUsualHash);
        ExpectOnlyCopiesRemoved(kFittest, tests, usualTests);
        EXPECT_LT(usualTests.rows.size(), tests.size());
        const TY_OUTCOME usualPeople = Run<CPeopleDbSet>(kPeople, peopleFile, kUsualHash);
        ExpectOnlyCopiesRemoved(kPeople, people, usualPeople);
        EXPECT_LT(usualPeople.rows.size(), people.size());
        for (const CDuplicatePass::Hash& hash : {kOneHash, kLengthHash}) {
            const TY_OUTCOME collidingTests = Run<CFitTestDbSet>(kFittest, testsFile, hash);
            ExpectOnlyCopiesRemoved(kFittest, tests, collidingTests);
            EXPECT_EQ(collidingTests, usualTests);
            const TY_OUTCOME collidingPeople = Run<CPeopleDbSet>(kPeople, peopleFile, hash);
            ExpectOnlyCopiesRemoved(kPeople, people, collidingPeople);
            EXPECT_EQ(collidingPeople, usualPeople);
        }
    }
}

}  // namespace
