// The lists of the database utilities that read only what they show: the Split by Date list of test
// dates (one query over the dates) and the record picker's list (rows read as they are shown, none
// kept), each showing what a walk over every row showed, on tables with ties, NULLs and odd forms.
#include <algorithm>
#include <span>

#include "database/PeopleDbSet.h"
#include "dbutils/DbSearch.h"
#include "dbutils/DbSplitByDate.h"
#include "dbutils/DatabaseUtilities.h"
#include "tests/fittest/FitTestFixture.h"
#include "tests/support/Files.h"

namespace {

enum { kPicker = 829, kDateText = 834 };
enum { kSplit = 196, kDateList = 833, kExit = 1123, kSearch = 47, kOk = 1122, kText = 837, kFindAgain = 497, kRecords = 653,
       kValues = 656 };

// Notes the dates the dialog lists once it is set up.
struct ListedSplit : CDbSplitByDate {
    std::vector<CString> listed;
    BOOL OnInitDialog() override
    {
        const BOOL result = CDbSplitByDate::OnInitDialog();
        auto* list = static_cast<CComboBox*>(GetDlgItem(kDateList));
        for (int i = 0; i < list->GetCount(); ++i) list->GetLBText(i, listed.emplace_back());
        return result;
    }
};

// Notes every row of the record list (each column's text) once the picker is set up.
struct ListedSearch : CDbSearch {
    std::vector<std::vector<CString>> rows;
    BOOL OnInitDialog() override
    {
        const BOOL result = CDbSearch::OnInitDialog();
        auto* list = static_cast<CListCtrl*>(GetDlgItem(kRecords));
        for (int row = 0; row < list->GetItemCount(); ++row) {
            std::vector<CString>& texts = rows.emplace_back();
            for (int column = 0; column < list->GetColumnCount(); ++column) texts.push_back(list->GetItemText(row, column));
        }
        return result;
    }
};

// Notes every entry of the value list once the picker is set up and the list read whole (a search for
// a value it does not hold waits for the rest): read from the first on, and again from the last back.
struct ValuedSearch : CDbSearch {
    std::vector<CString> values, backwards;
    BOOL OnInitDialog() override
    {
        const BOOL result = CDbSearch::OnInitDialog();
        auto* list = static_cast<CListBox*>(GetDlgItem(kValues));
        EXPECT_EQ(list->FindStringExact(-1, "no such value"), LB_ERR);
        for (int i = 0; i < list->GetCount(); ++i) list->GetText(i, values.emplace_back());
        for (int i = list->GetCount() - 1; i >= 0; --i) list->GetText(i, backwards.emplace_back());
        std::reverse(backwards.begin(), backwards.end());
        return result;
    }
};

class ListsAsReadTest : public FitTestFixture {
protected:
    void SetUp() override
    {
        FitTestFixture::SetUp();
        m_host.m_activePath = m_host.m_dbPath.c_str();
    }
    void Sql(const std::string& sql)
    {
        m_host.CloseDatabase();
        tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " + tav::test::ShellWord(sql));
    }
    // A record picked in the People picker by a user's steps, and the key it gives.
    struct Pick {
        const char* what;
        std::function<void(tav::testing::DialogExpectation&)> steps;
        std::string key;
    };
    static void ExpectPicks(const std::span<const Pick> picks)
    {
        for (const Pick& c : picks) {
            tav::testing::UiDriver picking;
            c.steps(picking.OnDialog(kSearch));
            CString key;
            EXPECT_TRUE(CDbSearch::PickRecord(PEOPLE_TABLE, key)) << c.what;
            ExpectDone(picking);
            EXPECT_EQ(key.str(), c.key) << c.what;
        }
    }
};

}  // namespace

// The dates of every test as a walk over the rows listed them: each shown date once (the stored forms of
// one day, a tie of rows, a text that is no date in two letter cases), none for a test without one,
// in the order of a sorted box.
TEST_F(ListsAsReadTest, TheSplitListShowsTheDatesAWalkOverEveryTestShowed)
{
    Sql("INSERT INTO Fittest (LASTNAME, TESTDATE) VALUES ('A', '2009-01-01 00:00:00'), ('B', '2009-01-01 00:00:00'), "
        "('C', '2009-01-01 10:30:00'), ('D', '2009-01-01'), ('E', NULL), ('F', ''), ('G', 'no date'), ('H', 'NO DATE'), "
        "('I', '2026-02-30 00:00:00'), ('J', '1999-12-31 23:59:59'), ('K', '2100-02-28T08:00'), ('L', '2008-12-31 00:00:00')");
    for (int format : {0, 1}) {
        m_host.m_pOptions->m_options.nDateFormat = format;
        std::vector<CString> expected;
        for (const CString& date : CDatabaseUtilities::DistinctNoCase(m_host.m_pFitTestMgr->GetDataForColumn("TESTDATE")))
            if (!date.IsEmpty()) expected.push_back(date);
        std::stable_sort(expected.begin(), expected.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
        ASSERT_EQ(expected.size(), 6u);
        tav::testing::UiDriver driver;
        // The calendar reads as the date beside it, in the date format.
        const CString today = m_host.m_pOptions->FormatDate(CTime::GetCurrentTime());
        driver.OnDialog(kSplit).Expect(kPicker, today).Expect(kDateText, today).Click(kExit);
        ListedSplit split;
        split.DoModal();
        ExpectDone(driver);
        EXPECT_EQ(split.listed, expected) << "format " << format;
    }
}

// The picker's list on more people than one read of rows takes: every row as the walk over the table
// showed it (its 14 columns, in the manager's order, ties and NULLs alike), and the picks and finds
// that reach rows far down the list give the rows' keys.
TEST_F(ListsAsReadTest, ThePickerShowsEveryRowAsTheWalkShowedItAndPicksFarRows)
{
    Sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 699) "
        "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY, PEOPNOTE) "
        "SELECT printf('P%03d', i), 'F', i, CASE i WHEN 10 THEN 'LAST' WHEN 650 THEN 'last' ELSE 'ACME' END, "
        "CASE WHEN i % 7 = 0 THEN NULL ELSE 'note ' || i END FROM n; "
        "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES ('P300', 'F', '300', 'TIE'), "
        "(NULL, 'NOLAST', '1', NULL), ('zed', 'z', '', '')");
    std::vector<std::vector<CString>> walked;
    for (TY_PERSON person : m_host.m_pPeopleMgr->GetAllRecords()) {
        CPeopleDbSet set;
        std::vector<CString>& texts = walked.emplace_back();
        ForEachPersonColumn(person, set, [&](CString& text, CString&) { texts.push_back(text); });
    }
    ASSERT_EQ(walked.size(), 703u);
    tav::testing::UiDriver driver;
    driver.OnDialog(kSearch).Click(kOk);
    ListedSearch search;
    search.SetSearchTable(PEOPLE_TABLE);
    search.DoModal();
    ExpectDone(driver);
    EXPECT_EQ(search.rows, walked);

    const Pick cases[] = {
        {"a typed prefix far down", [](auto& d) { d.Set(kText, "P69").Click(kOk); }, "P690, F, 690"},
        {"the last row", [](auto& d) { d.Set(kText, "Z").Click(kOk); }, "ZED, Z, "},
        {"the value clicked, then Find Again past several reads",
         [](auto& d) { d.Select(838, "COMPANY").Select(656, "LAST").Click(kFindAgain).Click(kOk); }, "P650, F, 650"},
    };
    ExpectPicks(cases);
}

// The picker's value list on more values than the dialog marks the place of, read as it is shown: the
// values the manager gave, each non-empty one once without regard to case (also where two stored
// forms of one value stand apart: letters beyond ASCII, which the engine's collation does not fold),
// in their order, from whichever entry it is read; a value far down picks its record.
TEST_F(ListsAsReadTest, ThePickerValueListShowsEachValueOnceAsTheWholeListShowedThem)
{
    Sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2599) "
        "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) SELECT printf('N%04d', i), 'F', i FROM n; "
        "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('n0005', 'CASE', '1'), ('N0007', 'TIE', '2'), "
        "(NULL, 'NOLAST', '3'), ('', 'EMPTY', '4'), ('\xC3\x89MILE', 'E', '5'), ('\xC3\x91" "ANDU', 'N', '6'), "
        "('\xC3\xA9mile', 'e', '7'), ('SAM', 'S', '8'), ('\xC5\xBF' || 'am', 'LONG S', '9'), ('zed', 'Z', '10')");
    std::vector<CString> expected;
    for (const CString& value : CDatabaseUtilities::DistinctNoCase(m_host.m_pPeopleMgr->DistinctColumnValues("LASTNAME")))
        if (!value.IsEmpty()) expected.push_back(value);
    ASSERT_EQ(expected.size(), 2605u);
    tav::testing::UiDriver driver;
    driver.OnDialog(kSearch).Click(kOk);
    ValuedSearch search;
    search.SetSearchTable(PEOPLE_TABLE);
    search.DoModal();
    ExpectDone(driver);
    EXPECT_EQ(search.values, expected);
    EXPECT_EQ(search.backwards, expected);

    const Pick cases[] = {
        {"a value clicked far down", [](auto& d) { d.Select(kValues, "N2517").Click(kOk); }, "N2517, F, 2517"},
        {"the last value", [](auto& d) { d.Select(kValues, "ZED").Click(kOk); }, "ZED, Z, 10"},
        {"a value of letters beyond ASCII", [](auto& d) { d.Select(kValues, "\xC3\x91" "ANDU").Click(kOk); },
         "\xC3\x91" "ANDU, N, 6"},
    };
    ExpectPicks(cases);
}
