// Apply Names to Custom Fields from the frame's menu: the option names written into the label
// columns of People, Fittest or both of the active database, and the dialog's messages.
#include <gtest/gtest.h>

#include "core/FitTestOptions.h"
#include "core/Resource.h"
#include "platform/data/Afxdao.h"
#include "platform/testing/UiDriver.h"
#include "tests/dbutils/CreateDatabaseFixture.h"
#include "tests/support/MainFrame.h"

namespace {
enum { kDialog = 224, kActiveDb = 1113, kCustom1 = 1080, kCustom4 = 1083, kPeople = 1078, kFitTest = 1079, kApply = 1122, kExit = 1123 };
const char kSuccess[] = "Apply Names to Custom Fields was Successful.";
using Labels = std::vector<std::vector<std::string>>;

struct RenameCustomTest : ::testing::Test, AppDatabaseFixture {
    CMainFrame* frame = new CMainFrame;
    std::string db;

    void SetUp() override
    {
        db = FilledDatabase("Fit.mdb");
        CDaoDatabase database;
        database.Open(db.c_str());
        database.Execute("UPDATE Custom SET CUSTOM1LABEL = 'BADGE', CUSTOM2LABEL = 'DEPT', CUSTOM3LABEL = 'SHIFT', CUSTOM4LABEL = 'O''HARE'");
        database.Execute("UPDATE People SET CUSTOM1LABEL = 'OLD1', CUSTOM1DATA = 'B7', CUSTOM4LABEL = 'OLD4'");
        database.Execute("UPDATE Fittest SET CUSTOM1LABEL = 'OLD1', CUSTOM1DATA = 'B7', CUSTOM4LABEL = 'OLD4'");
        database.Close();
        ASSERT_TRUE(tav::test::OpenMainFrame(app, frame));
        frame->InitFrameObjects();
        ASSERT_TRUE(frame->SetActiveDatabase(db.c_str()));
        frame->CreateDataObjects();
    }
    void TearDown() override
    {
        // No backup at exit, and no quit request to the next test's dialogs.
        frame->m_strActiveDbPath.Empty();
        app.m_pMainWnd = nullptr;
        tav::test::CloseMainFrame(frame);
    }
    // CUSTOM1LABEL, CUSTOM1DATA, CUSTOM4LABEL of every row of the table.
    Labels LabelsOf(const char* table) const
    {
        CEngineDatabase database(db.c_str(), CEngineDatabase::Mode::Open);
        Labels rows;
        for (const auto& row : database.QueryNative(std::string("SELECT CUSTOM1LABEL, CUSTOM1DATA, CUSTOM4LABEL FROM ") + table).rows) {
            std::vector<std::string> texts;
            for (size_t i = 0; i < row.size(); ++i) texts.push_back(row[i].value_or(""));
            rows.push_back(texts);
        }
        return rows;
    }
    void Apply(tav::testing::UiDriver& driver, int people, int fitTest)
    {
        driver.OnDialog(kDialog).Check(kPeople, people).Check(kFitTest, fitTest).Click(kApply).Click(kExit);
        frame->SendMessage(WM_COMMAND, ID_UTILITIES_CUSTOM_NAMES);
        EXPECT_TRUE(driver.Failures().empty());
        EXPECT_TRUE(driver.Unused().empty());
    }
};
}  // namespace

TEST_F(RenameCustomTest, WritesTheOptionNamesIntoTheChosenTablesOnly)
{
    const Labels old{{"OLD1", "B7", "OLD4"}}, renamed{{"BADGE", "B7", "O'HARE"}};
    {
        tav::testing::UiDriver driver;
        driver.OnMessage(kSuccess, IDOK);
        driver.OnDialog(kDialog)
            .Expect(kActiveDb, db.c_str())
            .Expect(kCustom1, "BADGE")
            .Expect(kCustom4, "O'HARE")
            .Check(kPeople, 1)
            .Snapshot(folder.File("rename.png").c_str())
            .Click(kApply)
            .Click(kExit);
        frame->SendMessage(WM_COMMAND, ID_UTILITIES_CUSTOM_NAMES);
        EXPECT_TRUE(driver.Unused().empty());
        EXPECT_EQ(driver.Messages().size(), 1u);
    }
    EXPECT_EQ(LabelsOf("People"), renamed);
    EXPECT_EQ(LabelsOf("Fittest"), old);

    tav::testing::UiDriver driver;
    driver.OnMessage(kSuccess, IDOK);
    Apply(driver, 1, 1);
    EXPECT_EQ(LabelsOf("Fittest"), renamed);

    // Empty names empty the label columns.
    for (CString& label : frame->m_pFitTestOptions->m_options.strCustomLabel) label.Empty();
    driver.OnMessage(kSuccess, IDOK);
    Apply(driver, 0, 1);
    EXPECT_EQ(LabelsOf("Fittest"), (Labels{{"", "B7", ""}}));
    EXPECT_EQ(LabelsOf("People"), renamed);
}

// A failing Fittest update does not stop the People table but takes the success message, and what
// the People table was given is said; refusals
// keep the dialog open and change nothing.
TEST_F(RenameCustomTest, AFittestFailureStillRenamesThePeopleAndRefusalsChangeNothing)
{
    {
        CDaoDatabase database;
        database.Open(db.c_str());
        database.Execute("INSERT INTO Fittest SELECT * FROM Fittest");  // two identical rows
        database.Close();
    }
    tav::testing::UiDriver driver;
    driver.OnMessage("CFitTestDataManager::RenameCustomFields failed", IDOK);
    driver.OnMessage("Error on Renaming Custom Fields in Fit Test Table", IDOK);
    driver.OnMessage("The names were applied to the People table.", IDOK);
    Apply(driver, 1, 1);
    ASSERT_EQ(driver.Messages().size(), 3u);
    EXPECT_EQ(LabelsOf("People"), (Labels{{"BADGE", "B7", "O'HARE"}}));

    tav::testing::UiDriver refusals;
    refusals.OnMessage("Select People and/or Fit Test Table to be changed.", IDOK);
    Apply(refusals, 0, 0);
    std::filesystem::remove(db);
    refusals.OnMessage("Database not found.\r\n", IDOK);
    Apply(refusals, 1, 0);
    EXPECT_EQ(refusals.Messages().size(), 2u);
}
