// Activating a database file: the new file is registered, compacted, opened and checked, and a file
// that fails leaves the previous activation whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/FitTestApp.h"
#include "core/MainFrame.h"
#include "core/Resource.h"
#include "database/SelectDatabaseDlg.h"
#include "platform/data/Afxdao.h"
#include "platform/data/Afxdb.h"
#include "platform/testing/UiDriver.h"

namespace fs = std::filesystem;

namespace {
struct ActiveDatabaseTest : ::testing::Test {
    CFitTestApp app;
    CMainFrame* frame = new CMainFrame;
    fs::path dir = fs::temp_directory_path() / ("tav_active_" + std::to_string(::getpid()));

    void SetUp() override
    {
        fs::create_directories(dir);
        app.m_strIniPath = (dir / "Tavolen.ini").c_str();
        app.m_strStartDir = dir.c_str();
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = frame;
        frame->InitFrameObjects();
    }
    void TearDown() override
    {
        frame->m_strActiveDbPath.Empty();
        tav::testing::UiDriver driver;
        driver.OnMessage("Exit Tavolen Application?", IDYES);
        frame->SendMessage(WM_CLOSE);
        tav::ui::PumpPendingEvents();
        fs::remove_all(dir);
    }
    CString Copy(const char* name)
    {
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", dir / name);
        return (dir / name).c_str();
    }
};
}  // namespace

TEST_F(ActiveDatabaseTest, AFailedActivationLeavesThePreviousOneWhole)
{
    CString good = Copy("Good.mdb"), broken = Copy("Broken.mdb"), words = (dir / "Words.mdb").c_str();
    CDaoDatabase dao;
    dao.Open(broken);
    dao.Execute("DROP TABLE Daily");
    dao.Close();
    std::ofstream(words.str()) << "not a database";

    tav::testing::UiDriver driver;
    EXPECT_EQ(frame->SetActiveDatabase(good), 1);
    EXPECT_EQ(frame->GetActiveDbPath(), good);
    EXPECT_NE(frame->GetConnectString().Find("DSN=Tavolen3Data"), -1);

    driver.OnMessage("The Source Database does not contain table(s) Daily .", IDOK);
    EXPECT_EQ(frame->SetActiveDatabase(broken), 0);
    driver.OnMessage("could not be opened.", IDOK);
    EXPECT_EQ(frame->SetActiveDatabase(words), 0);
    driver.OnMessage("could not be opened.", IDOK);
    EXPECT_EQ(frame->SetActiveDatabase((dir / "Missing.mdb").c_str()), 0);
    EXPECT_FALSE(fs::exists(dir / "Missing.mdb"));

    EXPECT_EQ(frame->GetActiveDbPath(), good);
    CDatabase* shared = frame->GetDatabase();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetDatabaseName(), good);  // the data source still names the active file
    EXPECT_EQ(frame->CloseDatabase(), 1);
    EXPECT_FALSE(shared->IsOpen());
}

TEST_F(ActiveDatabaseTest, NoActiveDatabaseMeansNoConnection)
{
    EXPECT_EQ(frame->GetDatabase(), nullptr);
    EXPECT_EQ(frame->CloseDatabase(), 1);
}

TEST(SelectDatabaseDlg, ForcesTheMdbExtensionOnTheFileName)
{
    fs::path dir = fs::temp_directory_path() / ("tav_ext_" + std::to_string(::getpid()));
    fs::create_directories(dir / "data.v2");
    std::ofstream(dir / "KEPT.MDB") << "x";
    const std::pair<std::string, std::string> cases[] = {
        {"/data/TEST", "/data/TEST.mdb"},
        {"/data/TEST.DB", "/data/TEST.mdb"},
        {"/data/TEST.MDB", "/data/TEST.mdb"},
        {"/data/TEST.mdb", "/data/TEST.mdb"},
        {(dir / "data.v2" / "TEST").string(), (dir / "data.v2" / "TEST.mdb").string()},
        {(dir / "KEPT.MDB").string(), (dir / "KEPT.MDB").string()},
    };
    for (const auto& [typed, forced] : cases) EXPECT_EQ(CSelectDatabaseDlg::ForceMdbExtension(typed.c_str()), forced.c_str()) << typed;
    fs::remove_all(dir);
}
