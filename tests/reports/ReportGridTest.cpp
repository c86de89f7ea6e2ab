// The report grid's layouts (column, protocol, single test, card), its record counts and editing
// keys, the single fit-test report's contents, and the report view's fills and column widths.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "core/IniFunctions.h"
#include "grid/SheetCellArea.h"
#include "grid/SheetSideHeading.h"
#include "grid/SheetTopHeading.h"
#include "platform/gdi/PrintDialog.h"
#include "platform/gdi/PrintPreview.h"
#include "platform/gdi/PrinterSystem.h"
#include "platform/testing/Keys.h"
#include "platform/ui/SystemValues.h"
#include "reports/FTCardDirectPrint.h"
#include "reports/FtCard.h"
#include "reports/PrinterSelection.h"
#include "reports/PrinterSelectionHost.h"
#include "reports/ReportDirectPrint.h"
#include "reports/ReportGrid.h"
#include "reports/ReportView.h"
#include "reports/ReportWizardDlg.h"
#include "reports/SingleTestFill.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/GoldenText.h"
#include "tests/support/IniTexts.h"
#include "tests/support/PrintedTexts.h"

namespace {

// A grid whose notifications a test can call.
class TestGrid : public CReportGrid {
public:
    using CReportGrid::OnKeyPressed;
};

}  // namespace

// The base fixture for the tests below. A test writes a report INI or table rows, loads or picks a
// report in m_report, and then creates a grid whose layout follows m_report->m_nReportIndex.
// SingleTestReport adds filling one fit test into such a grid, ReportViewTest opens the whole
// report window, and ReportPagingTest adds a large People table on top of that.
class ReportGridTest : public ReportTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the rest of the fixture builds on it. The frame has
        // to exist before Layout or OpenView is called, since both pass it as the parent window.
        ReportTest::SetUp();
        m_frame.Create(nullptr, "report", WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 1);
        // The clock stands at 9 March 2026, 10:00, so texts that depend on today come out the same
        // on every run. The date heading reads 03/09/2026, and a past-due report asked for three
        // months reaches back to 12/09/2025.
        CTime::SetClock([] { return CTime(2026, 3, 9, 10, 0, 0).GetTime(); });
    }
    void TearDown() override
    {
        // The reverse of SetUp: the frame goes while what the base fixture set up is still there.
        m_frame.DestroyWindow();
        ReportTest::TearDown();
    }
    // A grid window laid out for the report type.
    void Layout(TestGrid& grid, int type)
    {
        // The index must be stored before the window is created, because CreateGridWindow is not
        // told the type and the layout comes from the report dialog. The same call gives 11
        // columns for a six-column report 7 and 7 columns for FIT_TEST_REPORT.
        m_report->m_nReportIndex = type;
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &m_frame, 123));
    }
    // A user-defined report (index 7) over Fittest with the columns, loaded into the report dialog.
    void LoadUserReport(const std::vector<std::string>& columns, const std::string& sql)
    {
        // COL_ORD_SIZE has to agree with the number of COL_ORDERn keys, which count from 0. For
        // the single column LASTNAME the section holds COL_ORD_SIZE=1 and COL_ORDER0=LASTNAME.
        std::vector<std::string> lines = {"[REPORT7]", "REPORT_NAME=My Tests", "DB_TABLE=Fittest",
                                          "COL_ORD_SIZE=" + std::to_string(columns.size()), "SQL=" + sql};
        for (size_t i = 0; i < columns.size(); ++i) lines.push_back("COL_ORDER" + std::to_string(i) + "=" + columns[i]);
        WriteReportIni(Lines(lines));
        // The load comes after the write, as the definition is taken from the file. Index 7
        // matches the section name REPORT7, so the two must be changed together.
        m_report->LoadReportDefinition("My Tests", 7);
    }
    // A Fittest row: the given columns, the rest empty.
    void AddFitTest(const std::vector<std::pair<std::string, std::string>>& values)
    {
        // Both lists grow in step, and an empty string means no separator yet. LASTNAME/ADAMS and
        // COMPANY/ACME become (LASTNAME, COMPANY) VALUES ('ADAMS', 'ACME'). Values go in as quoted
        // text, numbers and dates too, so a value that holds a quote has to arrive with that quote
        // doubled.
        std::string columns, literals;
        for (const auto& [column, value] : values) {
            columns += (columns.empty() ? "" : ", ") + column;
            literals += (literals.empty() ? "'" : ", '") + value + "'";
        }
        Execute(("INSERT INTO Fittest (" + columns + ") VALUES (" + literals + ")").c_str());
    }
    // The column comes before the row. Negative rows address the top headings counted upwards from
    // the data: -1 is the row of column titles, and in a column report -3 is the title and -4 the
    // date.
    std::string Text(CSheetGrid& grid, int col, int row) { return grid.GetCellText(col, row); }

    CWnd m_frame;
};

// --- Layouts --------------------------------------------------------------------------------------

TEST_F(ReportGridTest, ColumnReportPutsItsTitlesInTheEvenColumnsUnderTheDateAndTitle)
{
    // The labels count from 0 and the table's columns from 1, so entry 2 is the title of CUSTOM3.
    // It is set before the report is loaded and laid out, so that the heading shows BADGE and not
    // the column's name.
    m_pOptions->m_options.strCustomLabel[2] = "BADGE";
    LoadUserReport({"LASTNAME", "FIRSTNAME", "CUSTOM3", "COMPANY", "TESTDATE", "OVERALLPAS"}, "SELECT * FROM Fittest");
    TestGrid grid;
    Layout(grid, 7);
    // A spacer stands between each two data columns and none after the last: six columns give 6 +
    // 5 = 11. Data column i is therefore grid column 2 * i, which the tests of column reports
    // below rely on.
    EXPECT_EQ(grid.m_nNumCols, 11);
    EXPECT_EQ(grid.GetColCount(), 11);
    // The row count is still the one the layout gives, because no record has been counted yet.
    EXPECT_EQ(grid.m_nNumRows, 15);
    EXPECT_EQ(grid.GetState()->m_nTopHeadingRows, 5);
    const std::vector<std::string> titles = {"LASTNAME", "FIRSTNAME", "BADGE", "COMPANY", "TESTDATE", "OVERALLPAS"};
    // For the last title, i = 5, the spacer asked for is column 11, one past the last column. It
    // is expected to read as empty like the real spacers.
    for (size_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(Text(grid, static_cast<int>(2 * i), -1), titles[i]) << "title " << i;
        EXPECT_EQ(Text(grid, static_cast<int>(2 * i + 1), -1), "") << "spacer after " << i;
    }
    EXPECT_EQ(Text(grid, 0, -4), "03/09/2026");
    // col and row go in as the cell to look up, here column 0 of the title row, and the far corner
    // of its merged area comes back. Column 10 is the last of the 11, so the merge covers the full
    // width.
    int farCol = 0, farRow = 0, col = 0, row = -3;
    ASSERT_EQ(grid.GetMergeOrigin(&col, &row, &farCol, &farRow), 0);
    EXPECT_EQ(farCol, 10) << "the title spans the report";

    // Only the index changes here. The definition loaded for My Tests stays in the dialog, yet the
    // title is PEOPLE REPORT, so a built-in report's title follows its index.
    TestGrid people;
    Layout(people, PEOPLE_REPORT);
    EXPECT_EQ(Text(people, 0, -3), "PEOPLE REPORT");
}

TEST_F(ReportGridTest, SingleTestLayoutTakesTheLanguageLabelsAndSignatureLinesAsTheOptionsSay)
{
    const std::string language = m_folder.File("Deutsch.ini");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before anything reads it. The title is written in mixed case and expected in capitals.
    // Labels the file does not give, such as DURATION (sec), keep their built-in text.
    std::ofstream(language) << "[Language]\r\nIDC_REPORTTITLE_VAL=Dichtsitzprotokoll\r\nIDC_LASTNAME_VAL=NACHNAME\r\n";
    m_strLanguageFile = language.c_str();
    struct Case {
        int signLines;
        std::string operatorLabel;
    };
    for (const Case& c : {Case{1, "FITTEST OPERATOR"}, Case{0, ""}}) {
        // The option is set before the definition is loaded and the grid laid out, so both rounds
        // see their own value. With 0 lines the operator and date labels are empty, but the grid
        // keeps its 41 rows, so the rows above stay at their places.
        m_pOptions->m_options.nSignatureLines = c.signLines;
        m_report->LoadReportDefinition("Fit Test Report", FIT_TEST_REPORT);
        TestGrid grid;
        Layout(grid, FIT_TEST_REPORT);
        EXPECT_EQ(grid.GetColCount(), 7);
        EXPECT_EQ(grid.GetRowCount(), 41);
        EXPECT_EQ(Text(grid, 0, 2), "DICHTSITZPROTOKOLL");
        // One language key serves two cells: the last name label stands in the heading block at
        // row 0 and again beside the person's data at row 5.
        EXPECT_EQ(Text(grid, 4, 0), "NACHNAME");
        EXPECT_EQ(Text(grid, 0, 5), "NACHNAME");
        EXPECT_EQ(Text(grid, 2, 21), "DURATION (sec)");
        EXPECT_EQ(Text(grid, 0, 36), c.operatorLabel) << "sign lines " << c.signLines;
        EXPECT_EQ(Text(grid, 6, 38), c.signLines ? "DATE" : "") << "sign lines " << c.signLines;
        grid.DestroyWindow();
    }
}

TEST_F(ReportGridTest, ProtocolLayoutHasItsFixedLabels)
{
    // No definition is loaded for this layout. The index alone is enough, as its labels do not
    // depend on the report INI.
    TestGrid grid;
    Layout(grid, PROTOCOL_REPORT);
    EXPECT_EQ(grid.GetColCount(), 7);
    EXPECT_EQ(grid.GetRowCount(), 29);
    EXPECT_EQ(Text(grid, 0, 1), "PROTOCOL REPORT");
    EXPECT_EQ(Text(grid, 2, 9), "EQUAL OR GREATER THAN 99% (sec)");
    EXPECT_EQ(Text(grid, 0, 28), "TOTAL TEST TIME (sec)");
}

TEST_F(ReportGridTest, TabWrapsWithinTheRow)
{
    TestGrid grid;
    Layout(grid, PROTOCOL_REPORT);
    bool shift = false;
    // The lambda holds a reference to the local flag, so each case can press or release Shift by
    // assigning it. The source must be taken away again before the test returns, as the reference
    // would outlive the flag.
    tav::ui::SetKeyStateSource([&shift](int key) { return key == VK_SHIFT && shift; });
    struct Case {
        bool shift;
        int from;
        int to;
    };
    // The grid has columns 0 to 6. Tab from 6 goes to 0 and Shift+Tab from 0 goes to 6, both
    // staying in row 5; the other two cases show the plain step of one column in each direction.
    for (const Case& c : {Case{false, 6, 0}, Case{false, 2, 3}, Case{true, 0, 6}, Case{true, 4, 3}}) {
        grid.SetCurrentCell(c.from, 5);
        shift = c.shift;
        // The handler takes the key by pointer, so each case starts with a fresh VK_TAB whatever
        // the call before did to the variable.
        UINT key = VK_TAB;
        grid.OnKeyPressed(&key, 0);
        EXPECT_EQ(grid.GetCurrentCol(), c.to) << (c.shift ? "Shift+Tab from " : "Tab from ") << c.from;
        EXPECT_EQ(grid.GetCurrentRow(), 5);
    }
    tav::ui::SetKeyStateSource(nullptr);
}

// --- Record counts --------------------------------------------------------------------------------

TEST_F(ReportGridTest, RecordCountOfAReportQuery)
{
    AddFitTest({{"LASTNAME", "ADAMS"}});
    AddFitTest({{"LASTNAME", "BAKER"}});
    // This grid never gets a window. Counting needs only the statement, given directly or taken
    // from the definition loaded in the report dialog.
    CReportGrid counter;
    // The awkward statements show where an order clause may be dropped. In the fourth, the words
    // inside the quoted text have to stay while the real clause, written with a tab, may go; in
    // the fifth, the order belongs to the inner query. The last gives 1 because neither row has a
    // company, so DISTINCT leaves a single value.
    struct Case {
        std::string sql;
        int rows;
    };
    // The count leaves out the statement's own order only.
    for (const Case& c : {Case{"SELECT * FROM Fittest", 2}, Case{"SELECT * FROM Fittest WHERE LASTNAME = 'NOBODY'", 0},
                          Case{"SELECT * FROM Fittest ORDER BY LASTNAME DESC", 2},
                          Case{"SELECT * FROM Fittest WHERE LASTNAME <> ') ORDER BY (' ORDER\t BY LASTNAME", 2},
                          Case{"SELECT * FROM Fittest WHERE LASTNAME IN (SELECT LASTNAME FROM Fittest ORDER BY 1)", 2},
                          Case{"SELECT DISTINCT COMPANY FROM Fittest ORDER BY COMPANY", 1}}) {
        LoadUserReport({"LASTNAME"}, c.sql);
        // A value that no case expects, so a count that is never stored is noticed. This matters
        // most for the query without matches, where 0 has to replace it and GetReportData still
        // has to return true.
        counter.m_nNumRows = 15;
        EXPECT_TRUE(counter.GetReportData()) << c.sql;
        EXPECT_EQ(counter.m_nNumRows, c.rows) << c.sql;
        EXPECT_EQ(counter.GetNumRecords(c.sql.c_str()), c.rows) << c.sql;
        EXPECT_EQ(counter.m_pQuerySource, nullptr) << "the report source is closed again";
    }
    // A count made again on an unchanged file is the one made before; a write to the file counts anew.
    LoadUserReport({"LASTNAME"}, "SELECT * FROM Fittest");
    // This count is made just before the write, so a remembered 2 would show up in the next check.
    // The insert has to make both this grid and a newly made one answer 3.
    EXPECT_EQ(counter.GetNumRecords("SELECT * FROM Fittest"), 2);
    AddFitTest({{"LASTNAME", "CLARK"}});
    EXPECT_TRUE(counter.GetReportData());
    EXPECT_EQ(counter.m_nNumRows, 3) << "counted after the write";
    EXPECT_EQ(CReportGrid().GetNumRecords("SELECT * FROM Fittest"), 3) << "another grid";
    // With an empty statement the two calls differ in how they say so: GetReportData returns
    // false, while GetNumRecords has no failure value and gives 0.
    LoadUserReport({"LASTNAME"}, "");
    EXPECT_FALSE(counter.GetReportData()) << "an empty statement runs nothing";
    EXPECT_EQ(counter.GetNumRecords(""), 0);
}

// --- Card -----------------------------------------------------------------------------------------

TEST_F(ReportGridTest, CardShowsTheRecordWithTheDefaultTextsWithoutAReportIni)
{
    // The record is filled before Layout, because the card's layout puts these values into the
    // cells itself; no separate fill follows as for the fit test report. The quote in the name
    // must come through unchanged.
    m_card.strName = "SEAN O'NEIL";
    m_card.strProtocol = "OSHA";
    m_card.strPassed = "YES";
    TestGrid grid;
    Layout(grid, FIT_TEST_CARD);
    EXPECT_EQ(grid.GetColCount(), 4);
    EXPECT_EQ(grid.GetRowCount(), 11);
    // Each entry is column, row, text. Values from the record (the name, YES, OSHA) are checked
    // next to fixed labels, so a shift by one row or column fails.
    const std::vector<std::tuple<int, int, std::string>> cells = {
        {0, 0, "Respirator Fit Test Card"}, {0, 1, "Name:"},  {1, 1, "SEAN O'NEIL"}, {2, 2, "Next Test Due:"},
        {0, 3, "Respirator"},              {2, 3, "Results"}, {3, 6, "YES"},         {2, 8, "OSHA"},
        {2, 9, "QNFT using Halvex Ambrix"}, {0, 10, "Fit Test provided by XYZ Inc."}};
    for (const auto& [col, row, text] : cells) EXPECT_EQ(Text(grid, col, row), text) << col << "," << row;
    // The layout alone gives the first column 50. The 46 expected elsewhere comes from
    // TY_FTCARD::LoadSizes, a separate step after the layout.
    EXPECT_EQ(grid.GetColumnWidth(0), 50);
}

TEST_F(ReportGridTest, CardTextsComeFromTheReportIniCutAt255)
{
    // One key for each rule: 300 letters are cut to the first 255, an empty company counts as not
    // given, and a label that is given replaces the built-in "Name:".
    const std::string method(300, 'M');
    WriteReportIni(Lines({"[FITTEST_CARD]", "FITTEST_METHOD=" + method, "TEST_COMPANY=", "FTCARD_NAME_LBL=Nom:"}));
    TestGrid grid;
    Layout(grid, FIT_TEST_CARD);
    EXPECT_EQ(Text(grid, 2, 9), method.substr(0, 255));
    EXPECT_EQ(Text(grid, 0, 10), "Fit Test provided by XYZ Inc.") << "an empty company takes the fixed text";
    EXPECT_EQ(Text(grid, 0, 1), "Nom:");
}

TEST_F(ReportGridTest, CardSizesNeverStoredAreTheBuiltInOnes)
{
    // Only one column and one row are stored, and their keys have a blank before the equals sign
    // that must not keep them from being found. So widths[1] is 200 and heights[4] is 40, while
    // the other entries are the built-in sizes.
    WriteReportIni(Lines({"[FITTEST_CARD]", "COLUMN1 =200", "ROW4 =40"}));
    TestGrid grid;
    Layout(grid, FIT_TEST_CARD);
    TY_FTCARD::LoadSizes(grid, CReportDlg::GetReportIniPath());
    const std::vector<int> widths = {46, 200, 81, 74};
    const std::vector<int> heights = {23, 19, 16, 18, 40, 16, 17, 20, 14, 15, 14};
    for (int col = 0; col < 4; ++col) EXPECT_EQ(grid.GetColumnWidth(col), widths[col]) << "column " << col;
    for (int row = 0; row < 11; ++row) EXPECT_EQ(grid.GetRowHeightFast(row), heights[row]) << "row " << row;
}

// --- Single fit-test report -----------------------------------------------------------------------

class SingleTestReport : public ReportGridTest {
protected:
    // A test with the timing of a protocol: ambient purge 4, ambient sample 5, mask purge 11.
    void AddTest(const std::string& last, const std::vector<std::pair<std::string, std::string>>& more = {})
    {
        // These columns are in each test row, and the caller's are added behind them. A column
        // listed here should not be given again in `more`, as it would then stand twice in the
        // INSERT. The three timings add up to 4 + 5 + 11 = 20 seconds, which the expected exercise
        // times use.
        std::vector<std::pair<std::string, std::string>> values = {
            {"LASTNAME", last},         {"FIRSTNAME", "SEAN"},  {"IDNUMBER", "A1"},      {"TESTDATE", "2026-03-02 00:00:00"},
            {"AMBPURGE", "4"},          {"AMBSAMPLE", "5"},     {"MASKPURGE", "11"},     {"OVERALLPAS", "Y"},
            {"OPERATOR", "OPERATOR ONE"}, {"CUSTOM1LABEL", "BADGE"}, {"CUSTOM1DATA", "B7"}};
        values.insert(values.end(), more.begin(), more.end());
        AddFitTest(values);
    }
    void Fill(TestGrid& grid, UINT* pCurRecord = nullptr, int nMove = 0)
    {
        // The query is a second grid without a window. It runs the statement and keeps the record
        // count, while the cells go into `grid`; that is why the count is read from `query`
        // afterwards. The fixture passes itself along, and the tests then read the Back and
        // Forward states from its own members.
        CReportGrid query;
        CSingleTestFill fill(grid, query, {"running failed.", "filling failed."});
        fill.Fill(pCurRecord, nMove, this);
        m_nCount = query.m_nNumRows;
    }
    void Prepare(TestGrid& grid, const std::string& sql = "SELECT * FROM Fittest")
    {
        // The definition is loaded twice. The first load is for the layout; the statement is
        // written to the INI only after that, so it takes the second load to bring it into the
        // dialog for Fill. Without it the fill would run with the definition from before the
        // write.
        m_report->LoadReportDefinition("Fit Test Report", FIT_TEST_REPORT);
        Layout(grid, FIT_TEST_REPORT);
        WriteReportIni(Lines({"[REPORT6]", "SQL=" + sql}));
        m_report->LoadReportDefinition("Fit Test Report", FIT_TEST_REPORT);
    }
    // The number of records the query of the latest Fill counted, not the position of the one
    // shown.
    int m_nCount = 0;
};

TEST_F(SingleTestReport, ExercisesShowTheirTimesFitFactorsAndPassWords)
{
    const std::string language = m_folder.File("Words.ini");
    // Only the words for passed and excluded are given. A failed exercise therefore still shows
    // the stored N.
    std::ofstream(language) << "[Language]\r\nIDC_PASSYES_VAL=JA\r\nIDC_EXCLUDE_VAL=AUSG.\r\n";
    m_strLanguageFile = language.c_str();
    AddTest("ADAMS", {{"EXERCISE1", "NORMAL_BREATHING"}, {"MASKSAMP1", "60"}, {"FITFACT1", "250"}, {"PASS1", "Y"},
                      {"EXERCISE2", "TALKING"}, {"MASKSAMP2", "40"}, {"EXCLUDE2", "X"}, {"FITFACT2", "EXCL."}, {"PASS2", "X"},
                      {"EXERCISE3", "GRIMACE"}, {"MASKSAMP3", "30"}, {"FITFACT3", "20"}, {"PASS3", "N"},
                      {"EXERCISE4", "BEND"}, {"MASKSAMP4", "30"}, {"FITFACT4", "99"}, {"PASS4", "?"},
                      {"OVERALLFF", "180"}});
    TestGrid grid;
    Prepare(grid);
    Fill(grid);
    struct Row {
        int row;
        std::string name, time, fitFactor, pass;
    };
    // An exercise that counts takes its sample time plus the 20 seconds of purging and ambient
    // sampling: 60 + 20 = 80 and 30 + 20 = 50. The excluded one shows its bare 40, the word for
    // excluded as its fit factor and no result. An unknown result such as ? is shown as stored,
    // and the row after the last exercise stays empty.
    for (const Row& r : {Row{22, "NORMAL_BREATHING", "80", "250", "JA"}, Row{23, "TALKING", "40", "AUSG.", ""},
                         Row{24, "GRIMACE", "50", "20", "N"}, Row{25, "BEND", "50", "99", "?"}, Row{26, "", "", "", ""}}) {
        EXPECT_EQ(Text(grid, 0, r.row), r.name) << "row " << r.row;
        EXPECT_EQ(Text(grid, 2, r.row), r.time) << "row " << r.row;
        EXPECT_EQ(Text(grid, 4, r.row), r.fitFactor) << "row " << r.row;
        EXPECT_EQ(Text(grid, 6, r.row), r.pass) << "row " << r.row;
    }
    EXPECT_EQ(Text(grid, 4, 34), "180");
    EXPECT_EQ(Text(grid, 6, 34), "JA") << "the overall result in the language's word";
    EXPECT_EQ(Text(grid, 2, 11), "03/02/2026");
    // The row has no DUEDATE, and a missing date must leave the cell empty instead of showing some
    // default date.
    EXPECT_EQ(Text(grid, 2, 13), "") << "no due date";
    EXPECT_EQ(Text(grid, 4, 5), "BADGE") << "the custom label";
    EXPECT_EQ(Text(grid, 6, 5), "B7");
    EXPECT_EQ(Text(grid, 2, 37), "OPERATOR ONE");
    // First name and last name are joined with four blanks, in the opposite order to the table's
    // columns.
    EXPECT_EQ(Text(grid, 2, 39), "SEAN    ADAMS");
}

TEST_F(SingleTestReport, WithoutSignatureLinesNoOperatorOrName)
{
    m_pOptions->m_options.nSignatureLines = 0;
    AddTest("ADAMS");
    TestGrid grid;
    Prepare(grid);
    Fill(grid);
    // The last name shows that the record was filled, so the two empty cells below come from the
    // option and not from a fill that did nothing.
    EXPECT_EQ(Text(grid, 2, 5), "ADAMS");
    EXPECT_EQ(Text(grid, 2, 37), "");
    EXPECT_EQ(Text(grid, 2, 39), "");
}

TEST_F(SingleTestReport, MovesRecordByRecordAndWrapsAtTheEnd)
{
    for (const char* name : {"ADAMS", "BAKER", "COOK"}) AddTest(name);
    TestGrid grid;
    Prepare(grid, "SELECT * FROM Fittest ORDER BY LASTNAME");
    // The position lives here and is passed by address, so each Fill goes on from where the one
    // before stopped. The steps depend on their order and cannot be rearranged one by one.
    UINT current = 0;
    struct Step {
        int move;
        std::string shown;
        BOOL back, forward;
    };
    // Move 0 shows the current record and move 1 the next one, going from COOK round to ADAMS.
    // Move 2 ends at ADAMS both from ADAMS and from BAKER, so it does not wrap at the start. Back
    // is off at the first record, and Forward is off at the last even though move 1 would wrap
    // there.
    for (const Step& s : {Step{0, "ADAMS", FALSE, TRUE}, Step{1, "BAKER", TRUE, TRUE}, Step{1, "COOK", TRUE, FALSE},
                          Step{1, "ADAMS", FALSE, TRUE}, Step{2, "ADAMS", FALSE, TRUE}, Step{1, "BAKER", TRUE, TRUE},
                          Step{2, "ADAMS", FALSE, TRUE}}) {
        Fill(grid, &current, s.move);
        EXPECT_EQ(Text(grid, 2, 5), s.shown) << "move " << s.move;
        EXPECT_EQ(m_bBackEnabled, s.back) << s.shown;
        EXPECT_EQ(m_bForwardEnabled, s.forward) << s.shown;
    }
    EXPECT_EQ(m_nCount, 3);
}

TEST_F(SingleTestReport, AQueryWithoutRecordsFillsNothingAndDisablesBothButtons)
{
    TestGrid grid;
    Prepare(grid);
    UINT current = 0;
    // A forward move with nothing to move to: wrapping over 0 records must neither fail nor fill a
    // cell.
    Fill(grid, &current, 1);
    EXPECT_EQ(m_nCount, 0);
    EXPECT_EQ(Text(grid, 2, 5), "");
    EXPECT_FALSE(m_bBackEnabled);
    EXPECT_FALSE(m_bForwardEnabled);
}

// --- Report view ----------------------------------------------------------------------------------

class ReportViewTest : public ReportGridTest {
protected:
    // An application without printer configurations.
    struct NoPrinters : CPrinterSelectionHost {
        // The object registers itself as the printer host for as long as the fixture lives and
        // takes itself out again at the end. Its null configuration stands for an application that
        // has none, which the report window has to cope with.
        NoPrinters() { Set(this); }
        ~NoPrinters() override { Forget(this); }
        TY_PRINTER_CONFIG* GetPrinterConfig(int) override { return nullptr; }
    } m_printers;

    // A report view over the selected report, in the test's frame; it deletes itself when destroyed.
    CReportView* OpenView()
    {
        // There is no delete for this object. Each test ends with DestroyWindow, and after that
        // neither the pointer nor a reference to its m_wndGrid may be used; a second look at the
        // report needs a new call.
        auto* view = new CReportView;
        EXPECT_TRUE(view->Create(nullptr, "report", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &m_frame, 1));
        return view;
    }
    // Loads a report section written to the report INI as the selected report.
    void Select(int index, const std::vector<std::string>& section)
    {
        // The order is file, load, index. OpenView takes no report as an argument, so whatever the
        // dialog object holds after these three steps is what the next window shows.
        WriteReportIni(Lines(section));
        m_report->LoadReportDefinition("report", index);
        m_report->m_nReportIndex = index;
    }
    // Prints the selected report from its window.
    void PrintView()
    {
        CReportView* view = OpenView();
        // SendMessage returns only when the command has been handled, so the printing is done
        // before the window goes.
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        view->DestroyWindow();
    }
    // Views the report on the line of the open Report dialog, answering its prompts with `answers`, and
    // prints it from the window that the application's report template would open.
    void ViewAndPrint(int line, const std::function<void(tav::testing::UiDriver&)>& answers = nullptr)
    {
        Choose(line);
        // Checked first because a click on a disabled button would do nothing, and the test would
        // then fail later for a less clear reason.
        ASSERT_TRUE(m_report->GetDlgItem(CReportDlg::IDC_VIEW)->IsWindowEnabled()) << "line " << line;
        {
            // The answers have to be lined up before the click, since the prompts run inside it.
            // The caller's come first and the failed opening last, which is the order they appear
            // in. CheckAllUsed then fails if an expected prompt never came.
            tav::testing::UiDriver driver;
            if (answers) answers(driver);
            driver.OnMessage("OpenDocumentFile failed.", IDOK);  // no report template in this test
            Click(CReportDlg::IDC_VIEW);
            driver.CheckAllUsed();
        }
        // Only the dialog's window is closed. The m_report object keeps the chosen report, and
        // PrintView opens its window from that.
        m_report->DestroyWindow();
        PrintView();
    }
};

TEST_F(ReportViewTest, ProtocolReportAddsTheTimesOfTheNamedExercises)
{
    // The row covers each way an exercise can count: two with a name and a time, one excluded, and
    // a fourth without a name. The columns ending in N hold the second set of timings, with an
    // overhead of 8 + 10 + 22 = 40 against 4 + 5 + 11 = 20 in the first.
    Execute("INSERT INTO Protocol (PROTOCOL, PERIOD, ENDONEXFFFAIL, AMBPURGE, AMBSAMPLE, MASKPURGE, AMBPURGEN, AMBSAMPLEN, "
            "MASKPURGEN, EXERCISE1, MASKSAMP1, MASKSMP1N, EXERCISE2, MASKSAMP2, MASKSMP2N, EXCLUDE2, EXERCISE3, MASKSAMP3, "
            "MASKSMP3N) VALUES ('OSHA', '12', 'Y', '4', '5', '11', '8', '10', '22', 'NORMAL', '30', '60', 'TALKING', "
            "'40', '80', 'X', 'GRIMACE', '50', '100')");
    Select(PROTOCOL_REPORT, {"[REPORT2]", "SQL=SELECT * FROM Protocol"});
    CReportView* view = OpenView();
    CReportGrid& grid = view->m_wndGrid;
    EXPECT_EQ(Text(grid, 2, 4), "OSHA");
    EXPECT_EQ(Text(grid, 2, 5), "12 Months");
    EXPECT_EQ(Text(grid, 6, 16), "X");
    // An exercise's own row shows its bare sample times, 50 and 100. Purging and ambient sampling
    // are added only in the total, unlike in the fit test report, where each row includes them.
    EXPECT_EQ(Text(grid, 2, 17), "50");
    EXPECT_EQ(Text(grid, 4, 17), "100");
    EXPECT_EQ(Text(grid, 2, 18), "") << "an exercise without a name";
    EXPECT_EQ(Text(grid, 2, 28), "160") << "(30 + 20) + 40 + (50 + 20)";
    EXPECT_EQ(Text(grid, 4, 28), "320") << "(60 + 40) + 80 + (100 + 40)";
    // The search runs from the end, so the latest toolbar call decides and earlier ones do not
    // matter. The check against rend() has to come before the result is read.
    const auto toolbar = std::find_if(m_calls.rbegin(), m_calls.rend(), [](const std::string& call) {
        return call == "HideToolbar" || call == "ShowRecordToolbar";
    });
    ASSERT_NE(toolbar, m_calls.rend());
    EXPECT_EQ(*toolbar, "HideToolbar");
    view->DestroyWindow();
}

TEST_F(ReportViewTest, ColumnReportFillsEvenColumnsAndKeepsItsWidthsForTheNextView)
{
    AddFitTest({{"LASTNAME", "ADAMS"}, {"TESTDATE", "2026-03-02 00:00:00"}, {"COMPANY", "ACME"}});
    AddFitTest({{"LASTNAME", "BAKER"}, {"COMPANY", "NORTH"}});
    // The section has no COLWDTHn keys, so the first window shows the default widths, 90 for data
    // and 8 for a spacer. The second record has no test date, which must give an empty cell.
    const std::vector<std::string> section = {"[REPORT7]",     "DB_TABLE=Fittest",   "COL_ORD_SIZE=3",
                                              "COL_ORDER0=LASTNAME", "COL_ORDER1=TESTDATE", "COL_ORDER2=COMPANY",
                                              "SQL=SELECT * FROM Fittest ORDER BY LASTNAME"};
    Select(7, section);
    CReportView* view = OpenView();
    CReportGrid& grid = view->m_wndGrid;
    EXPECT_EQ(grid.GetColCount(), 5);
    EXPECT_EQ(grid.GetRowCount(), 2) << "the rows are the records";
    const std::vector<std::tuple<int, int, std::string>> cells = {
        {0, 0, "ADAMS"}, {2, 0, "03/02/2026"}, {4, 0, "ACME"}, {0, 1, "BAKER"}, {2, 1, ""}, {4, 1, "NORTH"}};
    for (const auto& [col, row, text] : cells) EXPECT_EQ(Text(grid, col, row), text) << col << "," << row;
    EXPECT_EQ(grid.GetColumnWidth(2), 90) << "a data column never kept";
    EXPECT_EQ(grid.GetColumnWidth(3), 8) << "a spacer never kept";
    // The width is written when the window is destroyed, under the grid's column number and not
    // the report's: TESTDATE is the second column of the report but grid column 2, so its key is
    // COLWDTH2.
    grid.SetColWidth(2, 140);
    view->DestroyWindow();
    EXPECT_NE(Section("REPORT7").find("COLWDTH2=140"), std::string::npos) << Section("REPORT7");

    // The definition is read again so that the width just stored reaches the dialog before the
    // next window is made.
    m_report->LoadReportDefinition("report", 7);
    view = OpenView();
    EXPECT_EQ(view->m_wndGrid.GetColumnWidth(2), 140);
    view->DestroyWindow();
}

TEST_F(ReportViewTest, DailyChecksShowNothingForAZeroInTheSixthColumn)
{
    Execute("INSERT INTO Daily (SERIALNO, PARTICLE, ZERO, MAXFF, MINFF, N95VANT) VALUES ('45678', '3000', '0', '9000', "
            "'0', 'N')");
    // The order is chosen so that position and name disagree: ZERO stands third and MINFF sixth,
    // both holding 0. The third column, grid column 4, keeps its 0, while the sixth, grid column
    // 10, shows a single blank. The rule goes by place, not by the column's name.
    Select(DAILY_REPORT, {"[REPORT5]", "COL_ORD_SIZE=6", "COL_ORDER0=SERIALNO", "COL_ORDER1=PARTICLE", "COL_ORDER2=ZERO",
                          "COL_ORDER3=MAXFF", "COL_ORDER4=N95VANT", "COL_ORDER5=MINFF", "SQL=SELECT * FROM Daily"});
    CReportView* view = OpenView();
    EXPECT_EQ(Text(view->m_wndGrid, 4, 0), "0") << "only the sixth column";
    EXPECT_EQ(Text(view->m_wndGrid, 10, 0), " ");
    view->DestroyWindow();
}

TEST_F(ReportViewTest, PastDueWithoutEntriesShowsOneEmptyRow)
{
    Select(PAST_DUE_REPORT, {"[REPORT4]", "COL_ORD_SIZE=6", "StartDate=01/01/2026", "EndDate=03/01/2026",
                             "SQL=SELECT DUEDATE FROM Fittest"});
    CReportView* view = OpenView();
    // A past-due window has one empty row after its entries, so none at all still gives 0 + 1 = 1
    // row.
    EXPECT_EQ(view->m_wndGrid.GetRowCount(), 1);
    EXPECT_EQ(Text(view->m_wndGrid, 0, 0), "");
    EXPECT_TRUE(view->m_bPrintHeadings);
    view->DestroyWindow();
}

// The past-due window over more entries than a page holds: every row shows its entry, in name order,
// and the row after them is empty. Another program's write between two Views shows in the second.
TEST_F(ReportViewTest, PastDueWindowShowsEveryPageAndAnotherProgramsWrite)
{
    // The statement runs in the sqlite3 tool, a process of its own, so nothing the report code
    // keeps in this process is told of the write. ShellWord quotes the path and the SQL for the
    // shell.
    const auto otherProgram = [&](const std::string& sql) {
        tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_dbPath) + " " + tav::test::ShellWord(sql));
    };
    // The recursive part counts from 0 to 149 and gives 150 people, P000 to P149. They are
    // inserted in random order, so a window in name order proves the report sorts them. Their due
    // date, 02/01/2026, lies inside the range chosen below.
    otherProgram("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 149) INSERT INTO Fittest "
                 "(LASTNAME, FIRSTNAME, IDNUMBER, COMPANY, DESCRIPT, TESTDATE, DUEDATE) SELECT printf('P%03d', i), "
                 "'ANN', i, printf('C%d', i), 'HALF', '2025-02-01 00:00:00', '2026-02-01 00:00:00' FROM n "
                 "ORDER BY random()");
    // The statement names DUEDATE alone and there are no COL_ORDERn keys, yet the window is
    // expected to show name, ID, company, description and due date too. The contents of this
    // report do not follow that list.
    Select(PAST_DUE_REPORT, {"[REPORT4]", "COL_ORD_SIZE=6", "StartDate=01/01/2026", "EndDate=03/01/2026",
                             "SQL=SELECT DUEDATE FROM Fittest"});
    // `people` holds the expected numbers in display order, and each number gives the whole row: 7
    // stands for P007, ANN, 7, C7, HALF. The row count is one more than the entries, and that last
    // row has to be empty in all six data columns.
    const auto expectRows = [&](CReportGrid& grid, const std::vector<int>& people) {
        ASSERT_EQ(grid.GetRowCount(), static_cast<int>(people.size()) + 1);
        for (size_t row = 0; row < people.size(); ++row) {
            char name[16];
            std::snprintf(name, sizeof name, "P%03d", people[row]);
            const std::vector<std::string> cells = {name, "ANN", std::to_string(people[row]),
                                                    "C" + std::to_string(people[row]), "HALF", "02/01/2026"};
            for (int j = 0; j < 6; ++j)
                ASSERT_EQ(Text(grid, 2 * j, static_cast<int>(row)), cells[static_cast<size_t>(j)]) << row << "," << j;
        }
        for (int j = 0; j < 6; ++j) EXPECT_EQ(Text(grid, 2 * j, static_cast<int>(people.size())), "");
    };
    std::vector<int> people(150);
    for (int i = 0; i < 150; ++i) people[static_cast<size_t>(i)] = i;
    CReportView* view = OpenView();
    expectRows(view->m_wndGrid, people);
    view->DestroyWindow();

    // Two changes at once. P000 gets a later test due in 2027, which takes the person out of the
    // past-due range although the old row is still in the table, and P149 is deleted. That leaves
    // 148 entries, P001 to P148, and 149 rows.
    otherProgram("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY, DESCRIPT, TESTDATE, DUEDATE) VALUES "
                 "('P000', 'ANN', '0', 'C0', 'HALF', '2026-01-15 00:00:00', '2027-01-15 00:00:00'); "
                 "DELETE FROM Fittest WHERE LASTNAME = 'P149'");
    people.erase(people.begin());
    people.pop_back();
    view = OpenView();
    expectRows(view->m_wndGrid, people);
    view->DestroyWindow();
}

// The built-in column reports with the widths their reset gives them and long values: printed on A4
// with the view's headings, every text reads in its cell, the headings on one line, and a report
// that fits one page by its rows stays on one page.
TEST_F(ReportViewTest, BuiltInColumnReportsPrintReadableTextsOnOnePage)
{
    Execute("INSERT INTO Respirat (MANUFACTUR, MODEL, MASKSTYLE, APPROVAL, FFPASSLEV, CLASS) VALUES "
            "('NORTH SAFETY PRODUCTS', '7700-SERIES-MEDIUM', 'HALF-FACE', 'TC-84A-1234', '100', 'P100'), "
            "('M1', 'R2', 'FULL', 'X', '500', 'N95'), ('3M', '6000', 'HALF', 'Y', '100', 'P100')");
    AddFitTest({{"LASTNAME", "WISNIEWSKI"}, {"FIRSTNAME", "KATARZYNA"}, {"IDNUMBER", "12345678901"},
                {"COMPANY", "NORTHWESTERN CONSTRUCTION"}, {"DESCRIPT", "NORTH SAFETY PRODUCTS 7700-SERIES HALF-FACE"},
                {"DUEDATE", "2026-02-01 00:00:00"}});
    struct Case {
        const char* what;
        int index;
        std::vector<std::string> section;
        std::vector<CString> headings;  // the first fits its cell; the others stand on its baseline
    };
    // Turns the data widths into keys with an 8 wide spacer after each. Widths 280 and 107 give
    // COLWDTH0=280, COLWDTH1=8, COLWDTH2=107 and COLWDTH3=8.
    const auto widths = [](std::vector<int> data) {
        std::vector<std::string> keys;
        for (size_t i = 0; i < data.size(); ++i) {
            keys.push_back("COLWDTH" + std::to_string(2 * i) + "=" + std::to_string(data[i]));
            keys.push_back("COLWDTH" + std::to_string(2 * i + 1) + "=8");
        }
        return keys;
    };
    std::vector<Case> cases = {
        {"Respirator Report", RESPIRATOR_REPORT,
         {"[REPORT1]", "COL_ORD_SIZE=6", "COL_ORDER0=MANUFACTUR", "COL_STRING0=MANUFACTURER", "COL_ORDER1=MODEL",
          "COL_STRING1=MODEL", "COL_ORDER2=MASKSTYLE", "COL_STRING2=STYLE", "COL_ORDER3=APPROVAL", "COL_STRING3=APPROVAL",
          "COL_ORDER4=FFPASSLEV", "COL_STRING4=PASS LEVEL", "COL_ORDER5=CLASS", "COL_STRING5=EFF. < 99%",
          "SQL=SELECT MANUFACTUR, MODEL, MASKSTYLE, APPROVAL, FFPASSLEV, CLASS FROM Respirat"},
         {"MODEL", "MANUFACTURER", "STYLE", "APPROVAL", "PASS LEVEL", "EFF. < 99%"}},
        {"Past Due Report", PAST_DUE_REPORT,
         {"[REPORT4]", "COL_ORD_SIZE=6", "COL_ORDER0=LASTNAME", "COL_STRING0=LAST NAME", "COL_ORDER1=FIRSTNAME",
          "COL_STRING1=FIRST NAME", "COL_ORDER2=IDNUMBER", "COL_STRING2=ID NUMBER", "COL_ORDER3=COMPANY",
          "COL_STRING3=COMPANY", "COL_ORDER4=DESCRIPT", "COL_STRING4=RESPIRATOR", "COL_ORDER5=DUEDATE",
          "COL_STRING5=DUE DATE", "StartDate=01/01/2026", "EndDate=03/01/2026",
          "SQL=SELECT DUEDATE, FIRSTNAME, LASTNAME, IDNUMBER, COMPANY, DESCRIPT FROM Fittest"},
         {"COMPANY", "LAST NAME", "FIRST NAME", "ID NUMBER", "RESPIRATOR", "DUE DATE"}},
    };
    for (const std::string& key : widths({280, 107, 112, 110, 88, 79}))
        cases[0].section.push_back(key);
    for (const std::string& key : widths({76, 73, 66, 120, 193, 80}))
        cases[1].section.push_back(key);
    for (const Case& c : cases) {
        Select(c.index, c.section);
        CReportView* view = OpenView();
        CReportGrid& grid = view->m_wndGrid;
        // The drawing calls are recorded instead of printed, so the place of each text can be
        // measured. The paper is set before BeginReportPrint, because the page count it returns
        // depends on the page's size.
        CRecordingDC printer;
        printer.SetPrinter(DMPAPER_A4);
        EXPECT_EQ(grid.BeginReportPrint(&printer, nullptr, TRUE), 1) << c.what;
        grid.PrintOnePage(&printer, 1);
        grid.EndReportPrint(TRUE);
        // The minimum number of texts keeps the checks below from passing on a nearly empty page.
        const auto texts = printer.Records(tav::gdi::GdiRecord::Kind::Text);
        EXPECT_GT(texts.size(), 10u) << c.what;
        // 11 printer pixels a logical unit
        tav::test::ExpectTextsReadableAndApart(texts, c.what, 12, tav::test::HeightOf(texts, c.headings[0]));
        // The first heading in the list is one that fits its cell at full size, so its baseline is
        // the reference for the others. The tolerance of 12 printer pixels is about one logical
        // unit.
        const auto* line = tav::test::FindText(texts, c.headings[0]);
        ASSERT_TRUE(line) << c.what;
        for (const CString& heading : c.headings) {
            const auto* text = tav::test::FindText(texts, heading);
            ASSERT_TRUE(text) << c.what << ": " << heading;
            EXPECT_NEAR(tav::test::Baseline(*text), tav::test::Baseline(*line), 12) << c.what << ": " << heading;
        }
        view->DestroyWindow();
    }
}

// On the screen the sample card's last column holds a whole date in the card's value font.
TEST_F(ReportGridTest, TheCardsBuiltInLastColumnHoldsAWholeDate)
{
    TestGrid grid;
    Layout(grid, FIT_TEST_CARD);
    // The sizes are loaded after the layout, since the layout's own widths are not the ones the
    // card window uses.
    TY_FTCARD::LoadSizes(grid, CReportDlg::GetReportIniPath());
    CSheetCell value;
    // The resolved cell carries the font the value is really drawn with. It is selected into the
    // DC before measuring, as the text's extent depends on it, and the grid's text margin is added
    // because the cell loses that much room.
    grid.GetResolvedCell(3, 1, &value);
    ASSERT_NE(value.GetFont(), nullptr);
    CRecordingDC screen;
    screen.SelectObject(value.GetFont());
    const int margin = grid.GetState()->m_nTextMargin;
    EXPECT_LE(screen.GetTextExtent("12/14/2026").cx + margin, grid.GetColumnWidth(3));
}

namespace {

// A main window that keeps the commands it receives.
class CommandRecorder : public CWnd {
public:
    // Kept in the order received, so a test can tell one command from none and from two.
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word is the command's ID; the high word can carry a notification code and is
        // left out. Returning TRUE marks the command as handled.
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

}  // namespace

TEST_F(ReportViewTest, ClosingPostsTheStoredCommandAndKeepsTheCardLayoutOnlyForTheSampleCard)
{
    CWinApp app;
    CommandRecorder main;
    main.Create(nullptr, "main", 0, CRect(0, 0, 10, 10), nullptr, 2);
    // The closing window finds its receiver through the application's main window. The pointer is
    // cleared again before `main` is destroyed, so nothing is posted to a window that is gone.
    app.m_pMainWnd = &main;
    // A stored command is posted as it is, and 0 gives 1131. The card's texts and sizes are kept
    // only for a card window with 1130 stored; with 367 they are not. The last two cases select
    // another report while the window is open: the type the window was opened with decides, not
    // the one selected at closing.
    struct Case {
        int type;
        UINT stored;
        UINT posted;
        bool cardKept;
        int selectedAtClose = -1;  // another report selected while the window is open (-1: none)
    };
    for (const Case& c : {Case{FIT_TEST_CARD, 367, 367, false}, Case{FIT_TEST_CARD, 1130, 1130, true},
                          Case{PEOPLE_REPORT, 0, 1131, false}, Case{FIT_TEST_REPORT, 367, 367, false},
                          Case{PEOPLE_REPORT, 1130, 1130, false, FIT_TEST_CARD},
                          Case{FIT_TEST_CARD, 1130, 1130, true, PEOPLE_REPORT}}) {
        const std::string what = "type " + std::to_string(c.type) + ", stored " + std::to_string(c.stored) +
                                 ", selected at close " + std::to_string(c.selectedAtClose);
        // Written anew in each round, so that widths or card texts kept by one case cannot satisfy
        // the next.
        WriteReportIni(Lines({"[REPORT0]", "COL_ORD_SIZE=1", "COL_ORDER0=LASTNAME", "SQL=SELECT * FROM People",
                              "[REPORT6]", "SQL=SELECT * FROM Fittest"}));
        // The card has no numbered section of its own here, so for it only the index is set.
        if (c.type != FIT_TEST_CARD) m_report->LoadReportDefinition("report", c.type);
        m_report->m_nReportIndex = c.type;
        m_nReportCommand = c.stored;
        main.commands.clear();
        CReportView* view = OpenView();
        // Changes the company line, so that a kept layout can be told from the built-in text. 46
        // is the built-in width of the first column, which shows that the sizes are stored along
        // with the texts.
        if (c.type == FIT_TEST_CARD) view->m_wndGrid.SetCellText(0, 10, "ACME SAFETY");
        if (c.selectedAtClose >= 0) m_report->m_nReportIndex = c.selectedAtClose;
        view->DestroyWindow();
        // The command is posted, not sent, so it reaches the recorder only when the message queue
        // is worked off.
        PumpPendingMessages();
        EXPECT_EQ(main.commands, std::vector<UINT>{c.posted}) << what;
        const std::string card = Section("FITTEST_CARD");
        EXPECT_EQ(card.find("TEST_COMPANY=ACME SAFETY") != std::string::npos, c.cardKept) << what << card;
        EXPECT_EQ(card.find("COLUMN0=46") != std::string::npos, c.cardKept) << what << card;
        // A report window keeps its widths under its own report, a card window none.
        EXPECT_EQ(Section("REPORT" + std::to_string(c.type)).find("COLWDTH0=") != std::string::npos,
                  c.type != FIT_TEST_CARD)
            << what;
    }
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// A card's texts typed into the sample card are kept in the report INI exactly as typed (quotes at
// both ends, blanks around them, the INI's own marks, letters outside ASCII) and shown so again when
// the card is next opened.
TEST_F(ReportViewTest, TheCardsTextsReadBackAsTyped)
{
    CWinApp app;
    CommandRecorder main;
    main.Create(nullptr, "main", 0, CRect(0, 0, 10, 10), nullptr, 2);
    app.m_pMainWnd = &main;
    m_report->m_nReportIndex = FIT_TEST_CARD;
    // With this command stored, closing the card window keeps its texts; without it there would be
    // nothing to read back.
    m_nReportCommand = 1130;
    // The three cells are the company line and two labels, each with the INI key it is stored
    // under.
    const struct {
        int col, row;
        const char* key;
    } cells[] = {{0, 10, "TEST_COMPANY"}, {2, 1, "FTCARD_TEST_DATE_LBL"}, {0, 1, "FTCARD_NAME_LBL"}};
    for (const std::string& text : tav::test::TextsThroughIni()) {
        CReportView* view = OpenView();
        for (const auto& cell : cells) {
            CRect rect;
            // The text goes in the way a user enters it: a click in the middle of the cell, the
            // typing, then Enter to finish the entry. Reading the cell right after that separates
            // a typing fault from one in storing or loading.
            view->m_wndGrid.GetCellRect(cell.col, cell.row, &rect);
            ASSERT_EQ(tav::testing::ClickAt(view->m_wndGrid.GetCellArea()->m_hWnd, rect.CenterPoint()), "");
            std::string error;
            ASSERT_TRUE(tav::testing::TypeText(text.c_str(), error)) << error;
            ASSERT_TRUE(tav::testing::TypeKeys("{Enter}", error)) << error;
            ASSERT_EQ(view->m_wndGrid.GetCellText(cell.col, cell.row), text) << "typed into " << cell.key;
        }
        view->DestroyWindow();
        PumpPendingMessages();
        view = OpenView();
        for (const auto& cell : cells) {
            // Reading the key directly as well as through the new window shows which side is wrong
            // if they differ: the writing, or the loading into the card.
            char stored[300] = {};
            GetPrivateProfileString("FITTEST_CARD", cell.key, "", stored, sizeof stored, CReportDlg::GetReportIniPath());
            EXPECT_EQ(std::string(stored), text) << cell.key;
            EXPECT_EQ(view->m_wndGrid.GetCellText(cell.col, cell.row), text) << cell.key << " opened again";
        }
        view->DestroyWindow();
        PumpPendingMessages();
    }
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// Every size of the sample card dragged in its headings, the last column and the last row (the
// company's) included, comes back as it was left when the card is next opened.
TEST_F(ReportViewTest, TheCardsSizesAreLoadedBackAsTheyWereLeft)
{
    CWinApp app;
    CommandRecorder main;
    main.Create(nullptr, "main", 0, CRect(0, 0, 10, 10), nullptr, 2);
    app.m_pMainWnd = &main;
    m_report->m_nReportIndex = FIT_TEST_CARD;
    m_nReportCommand = 1130;
    // Each column and row gets a size of its own, 61, 68, 75 and 82 across and 21 to 31 down, so
    // two that were swapped would not pass.
    const auto width = [](int col) { return 61 + 7 * col; };
    const auto height = [](int row) { return 21 + row; };
    // A heading cell's place on the screen.
    const auto place = [](CReportGrid& grid, int col, int row) {
        // Row -1 gives the cell in the top heading and column -1 the one in the side heading, so
        // one helper serves both directions.
        CRect rect;
        grid.GetCellRect(col, row, &rect);
        return rect;
    };
    // Each border dragged in the headings with the mouse, from where it shows to where it is wanted.
    const auto drag = [](CWnd* heading, CPoint from, CPoint to) {
        EXPECT_EQ(tav::testing::DragAt(heading->m_hWnd, from, to), "") << "a drag in a heading";
    };
    // The sizes as the headings show them: every column and row where the one before it ends.
    const auto expectShown = [&](CReportGrid& grid, const char* when) {
        // `left` adds up the wanted widths. The loop adds the width of the column just checked
        // before it steps on, so column 1 is expected 61 after column 0. A size that is wrong by
        // one pixel therefore shows in that column and in the place of those after it.
        for (int col = 0, left = place(grid, 0, -1).left; col < TY_FTCARD::NUM_CARD_COLUMNS; left += width(col), ++col) {
            const CRect rect = place(grid, col, -1);
            EXPECT_EQ(std::make_pair(rect.left, rect.Width()), std::make_pair(left, width(col))) << when << ", column " << col;
        }
        for (int row = 0, top = place(grid, -1, 0).top; row < TY_FTCARD::NUM_CARD_ROWS; top += height(row), ++row) {
            const CRect rect = place(grid, -1, row);
            EXPECT_EQ(std::make_pair(rect.top, rect.Height()), std::make_pair(top, height(row))) << when << ", row " << row;
        }
    };
    CReportView* view = OpenView();
    CReportGrid& shown = view->m_wndGrid;
    for (int col = 0; col < TY_FTCARD::NUM_CARD_COLUMNS; ++col) {
        // The place is read again for each column, since every drag moves the columns to its
        // right.
        const CRect rect = place(shown, col, -1);
        // The drag takes the last pixel of the column to where that pixel should end up. For
        // column 0, with a wanted width of 61, the mouse is released 60 pixels to the right of its
        // left edge.
        drag(shown.GetTopHeading(), CPoint(rect.right - 1, rect.CenterPoint().y), CPoint(rect.left + width(col) - 1, rect.CenterPoint().y));
    }
    for (int row = 0; row < TY_FTCARD::NUM_CARD_ROWS; ++row) {
        const CRect rect = place(shown, -1, row);
        drag(shown.GetSideHeading(), CPoint(rect.CenterPoint().x, rect.bottom - 1), CPoint(rect.CenterPoint().x, rect.top + height(row) - 1));
    }
    // Checked before closing too, so a failure after the next opening can only come from storing
    // or loading the sizes.
    expectShown(shown, "dragged");
    view->DestroyWindow();
    PumpPendingMessages();

    view = OpenView();
    expectShown(view->m_wndGrid, "opened again");
    view->DestroyWindow();
    PumpPendingMessages();
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

namespace {

// A PDF printer named in a printers file of the folder, and the two printer configurations.
class PdfReportPrinter : public CPrinterSelectionHost {
public:
    explicit PdfReportPrinter(const TempFolder& folder)
    {
        // Print jobs become files in the folder "out" beside this one, numbered in place of {n};
        // the tests look for report-1.pdf. As the default printer it is also there when no device
        // is named.
        std::ofstream(folder.Path() / "printers.ini") << "[Report PDF]\r\nFolder=out\r\nPattern=report-{n}.pdf\r\nDefault=1\r\n";
        ::setenv("TAVOLEN_PRINTERS", (folder.Path() / "printers.ini").c_str(), 1);
        // Drops the printer system in use, so the next one is made from the file named just above.
        // The file and the variable therefore have to be in place first. In a ReportViewTest the
        // host set here takes over from the fixture's NoPrinters.
        tav::gdi::SetPrinterSystem(nullptr);
        tav::gdi::InstallPrintHooks();
        CPrinterSelectionHost::Set(this);
    }
    ~PdfReportPrinter() override
    {
        // The host is taken away first, since its configurations are members of this object. The
        // variable is then removed before the reset, so later tests do not get this printer again.
        CPrinterSelectionHost::Set(nullptr);
        ::unsetenv("TAVOLEN_PRINTERS");
        tav::gdi::SetPrinterSystem(nullptr);
    }
    // The card has its own configuration, and any other number gets the report's. The pointers
    // lead into this object and are good only while it lives.
    TY_PRINTER_CONFIG* GetPrinterConfig(int nWhich) override { return nWhich == CARD_PRINTER ? &card : &report; }
    TY_PRINTER_CONFIG card, report;
};

}  // namespace

// A column report prints on the configured report printer without a dialog, with its date, title and
// column headings, and shows its five heading rows again after.
TEST_F(ReportViewTest, ColumnReportPrintsOnTheReportPrinterWithItsHeadings)
{
    CWinApp app("Tavolen");
    PdfReportPrinter printers(m_folder);
    // A named device is what lets the report print without asking; the test that leaves it empty
    // gets the print dialog.
    printers.report.strDevice = "Report PDF";
    AddPerson("SMITH", "ANN", "1", "ACME");
    // Three kinds of line break in one value: CR LF, LF alone and CR alone. Each has to become one
    // blank, so the PDF reads NORTH YARD SOUTH GATE on a single line.
    AddPerson("JONES", "TOM", "2", "NORTH\r\nYARD\nSOUTH\rGATE");  // line breaks stored by another program
    Select(PEOPLE_REPORT, {"[REPORT0]", "COL_ORD_SIZE=2", "COL_ORDER0=LASTNAME", "COL_STRING0=LAST NAME",
                           "COL_ORDER1=COMPANY", "COL_STRING1=COMPANY", "SQL=SELECT * FROM People"});
    CReportView* view = OpenView();
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    // Printing works on the same grid the window shows, so the heading rows and their height are
    // checked afterwards to see that the screen layout came back.
    EXPECT_EQ(view->m_wndGrid.GetState()->m_nTopHeadingRows, 5);
    EXPECT_EQ(view->m_wndGrid.GetTopHeadingHeight(), 110);
    view->DestroyWindow();

    const std::string pdf = (m_folder.Path() / "out" / "report-1.pdf").string();
    const std::string text = tav::test::Shell("pdftotext -layout '" + pdf + "' -");
    for (const char* part : {"03/09/2026", "PEOPLE REPORT", "LAST NAME", "COMPANY", "SMITH", "ACME", "NORTH YARD SOUTH GATE"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    char name[256] = {};
    GetPrivateProfileString("PrinterConfig", "PrinterName", "", name, sizeof name, GetIniPath());
    EXPECT_STREQ(name, "Report PDF") << "the printer in use is kept as the report printer";
}

// The printed pages read as text, line by line as laid out, match their expected files: a column
// report from its window, the Fit Test Report of one test with the shipped column widths, the wallet
// card, and the built-in and user-defined reports viewed from the Report dialog with the shipped
// report INI.
TEST_F(ReportViewTest, PrintedPagesReadAsTheirExpectedTexts)
{
    CWinApp app("Tavolen");
    PdfReportPrinter printers(m_folder);
    printers.report.strDevice = "Report PDF";
    printers.card.strDevice = "Report PDF";
    AddPerson("SMITH", "ANN", "1", "ACME");
    AddPerson("O'NEIL", "SEAN", "A1", "NORTHWESTERN CONSTRUCTION");
    Execute("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY, TESTDATE, DUEDATE, DESCRIPT, TESTTIME, OPERATOR, "
            "OVERALLFF, OVERALLPAS, EXERCISE1, FITFACT1, PASS1, EXERCISE2, FITFACT2, PASS2, EXERCISE3, EXCLUDE3, FITFACT3, "
            "PASS3, EXERCISE4, FITFACT4, PASS4) VALUES ('O''NEIL', 'SEAN', 'A1', 'NORTHWESTERN CONSTRUCTION', "
            "'2026-03-02 00:00:00', '2027-03-02 00:00:00', 'M1 R2 HALF', '09:30', 'J. DOE', 171, 'Y', "
            "'NORMAL_BREATHING', '250', 'Y', 'TALKING', '98', 'N', 'GRIMACE', 'X', 'EXCL.', 'X', "
            "'BEND_AND_TOUCH_TOES', '300', 'Y')");
    // Respirators in the order entered, one style too long for its column.
    Execute("INSERT INTO Respirat (MANUFACTUR, MODEL, MASKSTYLE, APPROVAL, FFPASSLEV, CLASS) VALUES ('NORTHWESTERN "
            "SAFETY CORP.', 'HALF FACE 7500', 'ELASTOMERIC', 'TC-84A-0007', '100', 'N')");
    Execute("INSERT INTO Respirat (MANUFACTUR, MODEL, MASKSTYLE, APPROVAL, FFPASSLEV, CLASS) VALUES ('M1', 'R2', "
            "'HALF', 'TC-84A-1', '100', 'Y')");
    Execute("INSERT INTO Respirat (MANUFACTUR, MODEL, MASKSTYLE, APPROVAL, FFPASSLEV, CLASS) VALUES ('M1', 'N95 8210', "
            "'FILTERING FACEPIECE', 'TC-84A-0007', '100', 'N')");
    // A protocol of four exercises, the fourth excluded.
    Execute("INSERT INTO Protocol (PROTOCOL, PERIOD, ENDONEXFFFAIL, AMBPURGE, AMBSAMPLE, MASKPURGE, AMBPURGEN, AMBSAMPLEN, "
            "MASKPURGEN, EXERCISE1, MASKSAMP1, MASKSMP1N, EXERCISE2, MASKSAMP2, MASKSMP2N, EXERCISE3, MASKSAMP3, "
            "MASKSMP3N, EXERCISE4, MASKSAMP4, MASKSMP4N, EXCLUDE4) VALUES ('OSHA QUANTITATIVE 29 CFR', '12', 'Y', '4', "
            "'5', '11', '8', '10', '22', 'NORMAL BREATHING', '30', '60', 'TURN HEAD SIDE TO SIDE', '30', '60', "
            "'MOVE HEAD UP AND DOWN', '30', '60', 'BEND OVER', '40', '80', 'X')");
    // Daily checks: a valve reading 0 shows blank, a check without its date.
    Execute("INSERT INTO Daily (SERIALNO, [DATE], PARTICLE, ZERO, MAXFF, MINFF, N95VANT) VALUES ('70011234567', "
            "#03/02/2026 08:00:00#, '2345', '0', '12000', '0', 'N')");
    Execute("INSERT INTO Daily (SERIALNO, [DATE], PARTICLE, ZERO, MAXFF, MINFF, N95VANT) VALUES ('70011234567', "
            "#03/03/2026 08:05:00#, '1890', '0', '11500', '1', 'Y')");
    Execute("INSERT INTO Daily (SERIALNO, PARTICLE, ZERO, MAXFF, MINFF, N95VANT) VALUES ('8020', '2101', '1', '9800', "
            "'1', 'N')");
    // Tests due between 12/09/2025 and 03/09/2026 (three months back from the clock), two SMITHs due the
    // same day, one test replaced by a later one, one description too long for its column.
    for (const char* values :
         {"'ADAMS', 'AMY', '101', 'ACME', 'NORTHWESTERN SAFETY CORP. HALF FACE 7500 ELASTOMERIC MEDIUM', #02/20/2025#, "
          "#02/20/2026#",
          "'SMITH', 'BOB', '2', 'ACME', 'M1 R2 HALF', #01/15/2025#, #01/15/2026#",
          "'SMITH', 'ANN', '1', 'ACME', 'M1 R2 HALF', #01/15/2025#, #01/15/2026#",
          "'SMITH', 'ANN', '1', 'ACME', 'M1 R2 HALF', #01/10/2024#, #01/10/2025#"})
        Execute(CString("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY, DESCRIPT, TESTDATE, DUEDATE) "
                        "VALUES (") + values + ")");
    UseTheCardsTest();
    struct Case {
        // `print` is run later, in the loop, so whatever a case sets up inside it belongs to its
        // own round. An empty wholeWords skips the size check.
        const char* golden;
        std::function<void()> print;
        std::vector<std::string> wholeWords = {};  // printed at the size of the first, none shrunk to fit
    };
    // A built-in report viewed from the Report dialog over the shipped report INI.
    const auto fromShippedIni = [this](int line, std::function<void(tav::testing::UiDriver&)> answers = nullptr) {
        // The inner function is called after this one has returned, so the line and the answers
        // are copied into it. Only the fixture is reached by pointer.
        return [this, line, answers] {
            UseShippedReportIni();
            Open();
            ViewAndPrint(line, answers);
        };
    };
    const Case cases[] = {
        {"people-report.txt",
         [&] {
             Select(PEOPLE_REPORT, {"[REPORT0]", "COL_ORD_SIZE=3", "COL_ORDER0=LASTNAME", "COL_STRING0=LAST NAME",
                                    "COL_ORDER1=FIRSTNAME", "COL_STRING1=FIRST NAME", "COL_ORDER2=COMPANY",
                                    "COL_STRING2=COMPANY", "SQL=SELECT * FROM People ORDER BY LASTNAME"});
             PrintView();
         }},
        {"fit-test-report.txt",
         [&] {
             UseShippedReportIni();
             // The six values together pick out the one test inserted above. The date is given as
             // 03/02/2026 although the table holds 2026-03-02 00:00:00.
             m_report->SetSingleFitTestQuery("O'NEIL", "SEAN", "A1", "03/02/2026", "M1 R2 HALF", "09:30");
             CReportDirectPrint printer;
             printer.m_nCopies = 1;
             printer.PrintReport();
             printer.DestroyWindow();
         },
         {"TALKING", "BEND_AND_TOUCH_TOES"}},
        {"wallet-card.txt",
         [&] {
             // With an empty report INI the card prints with its built-in texts and sizes.
             WriteReportIni("");
             CFTCardDirectPrint printer;
             printer.PrintCard();
             printer.DestroyWindow();
         }},
        {"respirator-report.txt", fromShippedIni(RESPIRATOR_REPORT)},
        {"protocol-report.txt", fromShippedIni(PROTOCOL_REPORT)},
        {"next-due-report.txt", fromShippedIni(NEXT_DUE_REPORT)},
        {"past-due-report.txt", fromShippedIni(PAST_DUE_REPORT,
                                               [](tav::testing::UiDriver& driver) {
                                                   driver.OnDialog(40).Set(100, "3").Click(IDOK);  // months past due
                                               })},
        {"daily-checks-report.txt", fromShippedIni(DAILY_REPORT)},
        {"user-report.txt",
         [&] {
             UseShippedReportIni();
             Open();
             {
                 // The wizard's pages are answered in the order they are listed here, and the
                 // whole run happens inside the one click on Create. The columns and the sort keys
                 // are picked one at a time, so the order of each list is the order in the report.
                 tav::testing::UiDriver driver;
                 driver.OnDialog(1031).Set(1040, "Fit Tests by Company").Click(CReportWizardDlg::IDC_NEXT);
                 driver.OnDialog(49).Select(684, "Fittest").Click(CReportWizardDlg::IDC_NEXT);
                 auto& fields = driver.OnDialog(50);
                 for (const char* column : {"COMPANY", "LASTNAME", "FIRSTNAME", "TESTDATE", "DESCRIPT"})
                     fields.Select(671, column).Click(505);
                 fields.Click(CReportWizardDlg::IDC_NEXT);
                 driver.OnDialog(51).Click(CReportWizardDlg::IDC_NEXT);
                 auto& sorts = driver.OnDialog(52);
                 for (const char* column : {"COMPANY", "LASTNAME", "FIRSTNAME"}) sorts.Select(683, column).Click(506);
                 sorts.Click(CReportWizardDlg::IDC_NEXT);
                 driver.OnDialog(5).Click(CReportWizardDlg::IDC_NEXT);
                 Click(CReportDlg::IDC_CREATE);
                 driver.CheckAllUsed();
             }
             ViewAndPrint(7);
         }},
    };
    const std::filesystem::path out = m_folder.Path() / "out";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // Clears the PDFs of the case before, so that the report-1.pdf found afterwards is the one
        // this round printed.
        std::filesystem::remove_all(out);
        c.print();
        ASSERT_TRUE(std::filesystem::exists(out / "report-1.pdf"));
        // One character for every 3 points across the page: a column moved by a few pixels moves its text.
        tav::test::ExpectGoldenText(
            tav::test::Shell("pdftotext -layout -fixed 3 " + tav::test::ShellWord((out / "report-1.pdf").string()) + " -"),
            std::string("reports/golden/") + c.golden);
        const std::string boxes =
            tav::test::Shell("pdftotext -bbox " + tav::test::ShellWord((out / "report-1.pdf").string()) + " -");
        // Finds the box whose whole text is the word and gives its bottom less its top, in points.
        // Only text without blanks can be found, as each box holds one word. A word that is
        // missing gives -1, which the check for more than 0 turns into a failure.
        const auto height = [&boxes](const std::string& word) {
            const std::regex box("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">" + word + "<");
            std::smatch found;
            return std::regex_search(boxes, found, box) ? std::stod(found[2]) - std::stod(found[1]) : -1.0;
        };
        for (const std::string& word : c.wholeWords) {
            EXPECT_GT(height(word), 0) << word;
            EXPECT_NEAR(height(word), height(c.wholeWords.front()), 0.1) << word << " shrinks to fit its column";
        }
    }
}

// Without a report printer the print dialog is asked; cancelling it prints nothing.
TEST_F(ReportViewTest, WithoutAReportPrinterThePrintDialogIsShown)
{
    CWinApp app("Tavolen");
    PdfReportPrinter printers(m_folder);
    Select(PEOPLE_REPORT, {"[REPORT0]", "COL_ORD_SIZE=1", "COL_ORDER0=LASTNAME", "SQL=SELECT * FROM People"});
    CReportView* view = OpenView();
    {
        tav::testing::UiDriver driver;
        // The report's device is left empty in this test, so the command has to ask. The answer is
        // prepared before the command is sent, because the dialog runs inside that call.
        driver.OnDialog(IDD_PRINTDLG).Click(IDCANCEL);
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    }
    view->DestroyWindow();
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "out" / "report-1.pdf"));
}

// Many People rows for the report window's paging: LASTNAME LAST0000 ..., COMPANY one of seven, so that
// a report sorted by company has long runs of equal keys.
class ReportPagingTest : public ReportViewTest {
protected:
    // Enough rows to fill many pages on paper and far more than the window shows at once. Name has
    // four digits, so the count must stay within 10000 for text order to equal number order.
    static constexpr int kRows = 1500;
    static CString Name(int n)
    {
        CString text;
        text.Format("LAST%04d", n);
        return text;
    }
    void SetUp() override
    {
        ReportViewTest::SetUp();
        // One transaction for all the inserts, so the file is committed once and not 1500 times.
        // The company number n * 5 % 7 runs 0, 5, 3, 1, 6, 4, 2 and starts over, which spreads
        // each company over the whole table with about 214 rows.
        CDatabase db;
        db.OpenEx(("DBQ=" + m_dbPath).c_str());
        db.BeginTrans();
        for (int n = 0; n < kRows; ++n)
            db.ExecuteSQL("INSERT INTO People (LASTNAME, FIRSTNAME, COMPANY) VALUES ('" + Name(n) + "', 'F', 'ACME" +
                          std::to_string(n * 5 % 7).c_str() + "')");
        db.CommitTrans();
    }
    // The report's rows as one walk of its statement gives them: "LASTNAME COMPANY".
    std::vector<std::string> Walk(const char* sql)
    {
        // A connection of its own reads the statement from start to end in one go. Its result is
        // the measure for the window, including the order among equal sort keys, which the
        // statement itself leaves open.
        CDatabase db;
        db.OpenEx(("DBQ=" + m_dbPath).c_str());
        CRecordset set(&db);
        set.Open(CRecordset::snapshot, sql, CRecordset::readOnly);
        std::vector<std::string> rows;
        for (; !set.IsEOF(); set.MoveNext()) {
            CString name, company;
            set.GetFieldValue("LASTNAME", name);
            set.GetFieldValue("COMPANY", company);
            rows.push_back(std::string(name) + " " + std::string(company));
        }
        return rows;
    }
    CReportView* OpenReport(const char* sql)
    {
        Select(PEOPLE_REPORT, {"[REPORT0]", "COL_ORD_SIZE=2", "COL_ORDER0=LASTNAME", "COL_STRING0=LAST NAME",
                               "COL_ORDER1=COMPANY", "COL_STRING1=COMPANY", std::string("SQL=") + sql});
        return OpenView();
    }
    // Joins the two data columns, 0 and 2, in the form Walk uses, so rows compare directly. A row
    // without data gives a single blank.
    std::string Shown(CSheetGrid& grid, int row) { return Text(grid, 0, row) + " " + Text(grid, 2, row); }
};

// A report of many rows reads its rows as they are shown: a jump to the end, back into the middle and
// to the start each show the rows one walk of the statement gives at their places, in the same order
// among equal sort keys, and printing gives every row once, in that order.
TEST_F(ReportPagingTest, ColumnReportOfManyRowsShowsItsLastRowsAndPrintsAllPages)
{
    CWinApp app("Tavolen");
    PdfReportPrinter printers(m_folder);
    printers.report.strDevice = "Report PDF";
    // Sorting by company alone leaves about 214 rows with equal keys in a run, so rows read in
    // separate portions could easily be repeated, skipped or swapped.
    const char sql[] = "SELECT * FROM People ORDER BY COMPANY DESC";
    const std::vector<std::string> walk = Walk(sql);
    ASSERT_EQ(walk.size(), static_cast<size_t>(kRows));
    CReportView* view = OpenReport(sql);
    CReportGrid& grid = view->m_wndGrid;
    ASSERT_EQ(grid.GetRowCount(), kRows);
    // The order of the jumps matters: the end first, then the middle and the start, with
    // neighbours asked for both upwards (63, 64) and downwards (640, 639), and the last row once
    // more after the others.
    for (const int row : {kRows - 1, kRows - 2, 700, 0, 63, 64, kRows - 1, 1, 640, 639})
        EXPECT_EQ(Shown(grid, row), walk[static_cast<size_t>(row)]) << row;
    EXPECT_EQ(Text(grid, 1, 5), "") << "a spacer";
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    view->DestroyWindow();

    const std::string pdf = (m_folder.Path() / "out" / "report-1.pdf").string();
    const std::string text = tav::test::Shell("pdftotext -layout '" + pdf + "' -");
    const std::string info = tav::test::Shell("pdfinfo '" + pdf + "'");
    // The number stands after the six characters of "Pages:", and atoi skips the blanks before it.
    // More than 1500 / 100 = 15 pages are expected.
    const size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_GT(std::atoi(info.c_str() + at + 6), kRows / 100) << info;
    size_t previous = 0;
    for (const std::string& row : walk) {
        const std::string name = row.substr(0, row.find(' '));
        // Each name is searched from the start of the text and must lie after the one before,
        // which proves the order; a second find must fail, which proves it was printed once. With
        // four digits in each name, none is the beginning of another.
        const size_t first = text.find(name);
        ASSERT_NE(first, std::string::npos) << name;
        EXPECT_GT(first, previous) << name << " printed out of order";
        EXPECT_EQ(text.find(name, first + 1), std::string::npos) << name << " printed twice";
        previous = first;
    }
}

// The open window holds no lock on the file: another process writes to it at once. The pages the
// window had read keep what they showed; a page first read after the write shows the rows as they
// are then, up to the number of rows counted when the report was made.
TEST_F(ReportPagingTest, AnotherProcessWritesWhileTheReportWindowIsOpen)
{
    CWinApp app("Tavolen");
    CReportView* view = OpenReport("SELECT * FROM People ORDER BY LASTNAME");
    CReportGrid& grid = view->m_wndGrid;
    // Reads the rows around 700 before the write. Those at the top were already read when the
    // window opened, and row 1000 is left alone so that it is first read afterwards.
    EXPECT_EQ(Text(grid, 0, 700), std::string(Name(700)));

    // A real second process is needed, as SQLite's file locks act between processes and a
    // connection in this one would not show the same conflict.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another program's write: it would wait for a read lock and fail after the busy time-out.
        CDatabase db;
        db.OpenEx(("DBQ=" + m_dbPath).c_str());
        db.ExecuteSQL("UPDATE People SET COMPANY = 'MOVED'");
        // Removes LAST0000 to LAST0009, ten rows, so later rows move up by ten and 1490 remain.
        db.ExecuteSQL("DELETE * FROM People WHERE LASTNAME < 'LAST0010'");
        // Leaves at once, without running the test framework's or the fixture's clean-up a second
        // time in the child.
        _exit(0);
    }
    int status = 0;
    // Waits for the child, so both statements have finished before the grid is read again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program's write failed";

    EXPECT_EQ(Shown(grid, 0), std::string(Name(0)) + " ACME0") << "read before the write";
    EXPECT_EQ(Shown(grid, 700), std::string(Name(700)) + " ACME" + std::to_string(700 * 5 % 7));
    // Ten rows are gone in front of it, so place 1000 now belongs to LAST1010, with the company
    // the update gave it. Row 700, read earlier, still shows 700 * 5 % 7 = 0, that is ACME0.
    EXPECT_EQ(Shown(grid, 1000), std::string(Name(1010)) + " MOVED") << "read after it";
    // Place 1495 lies beyond the 1490 rows left, so its cells are empty. The row count stays at
    // the 1500 counted at the start and does not shrink while the window is open.
    EXPECT_EQ(Shown(grid, kRows - 5), " ") << "past the rows left";
    EXPECT_EQ(grid.GetRowCount(), kRows);
    view->DestroyWindow();
}
