// The main frame as the home of the current records and the table managers: after the start-up on
// the default database the managers find rows and make them the frame's current records, the custom
// labels come from the active database, and the frame's teardown takes every owned object with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/FitTestApp.h"
#include "core/FitTestOptions.h"
#include "tests/support/MainFrame.h"
#include "tests/support/TempFolder.h"
#include "core/Resource.h"
#include "database/FitTestDataManager.h"
#include "database/PeopleDataManager.h"
#include "database/ProtocolDataManager.h"
#include "database/RespDataManager.h"
#include "platform/base/Profile.h"
#include "platform/data/Afxdb.h"
#include "platform/testing/UiDriver.h"
#include "tests/core/NoInstrument.h"

namespace fs = std::filesystem;

namespace {
struct FrameDataObjectsTest : ::testing::Test {
    CFitTestApp app;
    CMainFrame* frame = new CMainFrame;
    TempFolder folder;
    const fs::path dir = folder.Path();
    CString database;
    std::unique_ptr<NoInstrument> noInstrument;

    void SetUp() override
    {
        noInstrument = std::make_unique<NoInstrument>(dir);
        app.m_strStartDir = dir.c_str();
        app.m_strIniPath = (dir / "Tavolen.ini").c_str();
        WritePrivateProfileString("SETUP_CONFIG", "DEFAULT_PROTOCOL", "1", app.m_strIniPath);
        database = Copy("Tavolen3Data.mdb");
        ASSERT_TRUE(tav::test::OpenMainFrame(app, frame));
    }
    void TearDown() override
    {
        if (CDatabaseHost::Registered() == static_cast<CDatabaseHost*>(frame)) Close();
    }

    CString Copy(const char* name)
    {
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", dir / name);
        return (dir / name).c_str();
    }
    static void SetLabels(const CString& path, const char* labels)
    {
        CDatabase db;
        db.OpenEx("DBQ=" + path);
        db.ExecuteSQL(CString("UPDATE Custom SET ") + labels);
    }
    CString IniLabel(const char* key)
    {
        char text[32] = {};
        GetPrivateProfileString("FitTestOptions", key, "", text, sizeof text, app.m_strIniPath);
        return text;
    }
    // The start-up as the operator goes through it: the default database, no daily checks.
    void StartUp()
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(192).Click(1129);
        driver.OnMessage("Perform Daily Checks?", IDNO);
        NoInstrument::ExpectPortDialogs(driver, 3);
        driver.OnDialog(14).Click(1123);
        EXPECT_EQ(frame->StartUp(), 1);
        EXPECT_TRUE(driver.Failures().empty());
        EXPECT_TRUE(driver.Unused().empty());
        ASSERT_EQ(frame->GetActiveDbPath(), database);
    }
    // Closes the frame as Exit does. It stops being the main window first, so that its end posts
    // no quit request to the next test's dialogs.
    void Close()
    {
        frame->m_strActiveDbPath.Empty();
        app.m_pMainWnd = nullptr;
        tav::test::CloseMainFrame(frame);
    }
};
}  // namespace

TEST_F(FrameDataObjectsTest, LookUpsOfTheManagersFillTheFramesCurrentRecords)
{
    StartUp();
    ASSERT_EQ(&CDataManagerHost::Get(), frame);
    CProtocolDataManager* protocols = frame->GetProtocolManager();
    ASSERT_NE(protocols, nullptr);
    EXPECT_EQ(protocols, frame->m_pProtocolMgr.get());

    // The start-up loads the first protocol of the template; a look-up makes another one current.
    const std::vector<CString> names = protocols->GetNameList();
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(frame->m_pCurProtocol->PROTOCOL, names.front());
    protocols->GetProtocolData("OSHA 29CFR1910.134");
    EXPECT_EQ(frame->GetCurProtocol()->PROTOCOL, "OSHA 29CFR1910.134");
    EXPECT_EQ(protocols->GetProtocolName(), "OSHA 29CFR1910.134");

    // A person stored and found again becomes the current person.
    TY_PERSON person;
    person.LASTNAME = "O'Hara";
    person.FIRSTNAME = "Ann";
    person.IDNUMBER = "77";
    ASSERT_TRUE(frame->m_pPeopleMgr->AddNewEntry(&person));
    *frame->m_pCurPerson = TY_PERSON();
    TY_PERSON key;
    key.LASTNAME = "O'HARA";
    key.FIRSTNAME = "ANN";
    key.IDNUMBER = "77";
    ASSERT_TRUE(frame->m_pPeopleMgr->LoadPerson(&key));
    EXPECT_EQ(frame->m_pCurPerson->LASTNAME, "O'HARA");

    // The current fit test is stored with the accessory flag of the frame's mode and found again.
    TY_FITTEST& test = *frame->m_pCurFitTest;
    test.Person = *frame->m_pCurPerson;
    test.TESTDATE = CTime(2024, 2, 29, 0, 0, 0);
    test.TESTTIME = "10:15";
    test.DESCRIPT = "HALF MASK";
    test.PROTOCOL = frame->m_pCurProtocol->PROTOCOL;
    test.VANTOR = FALSE;
    EXPECT_FALSE(frame->IsAccessoryAttached());  // no instrument state yet
    frame->m_pAmbrixState = std::make_unique<CAmbrixState>();
    frame->m_pAmbrixState->SetAccessoryAttached(TRUE);
    frame->m_nMode = 0;  // a test run: the flag is the instrument's
    ASSERT_TRUE(frame->m_pFitTestMgr->AddNewEntry());
    frame->m_nMode = 1;
    frame->m_pFitTestMgr->ClearCurrentEntry();
    TY_FITTEST* found = frame->m_pFitTestMgr->GetFitTestForPerson(&person, CTime(2024, 2, 29, 0, 0, 0), "HALF MASK", "10:15");
    ASSERT_EQ(found, frame->m_pCurFitTest.get());
    EXPECT_EQ(found->PROTOCOL, "OSHA 29CFR1910.134");
    EXPECT_EQ(found->Person.LASTNAME, "O'HARA");
    EXPECT_TRUE(found->VANTOR);
    EXPECT_EQ(frame->ParseDate("02/29/2024"), CTime(2024, 2, 29, 0, 0, 0));

    EXPECT_FALSE(frame->m_pDatabase->IsOpen()) << "a manager left the shared connection open";
}

TEST_F(FrameDataObjectsTest, CustomLabelsComeFromTheActiveDatabase)
{
    SetLabels(database, "CUSTOM1LABEL = 'badge', CUSTOM2LABEL = 'SHIFT', CUSTOM3LABEL = 'DEPT', CUSTOM4LABEL = 'TRADE'");
    WritePrivateProfileString("FitTestOptions", "CUSTOM1LABEL", "STALE", app.m_strIniPath);
    StartUp();
    EXPECT_EQ(IniLabel("CUSTOM1LABEL"), "BADGE");
    EXPECT_EQ(IniLabel("CUSTOM4LABEL"), "TRADE");
    EXPECT_EQ(frame->GetFitTestOptions()->GetCustom1Name(), "BADGE");
    EXPECT_EQ(frame->GetCustomName(2), "SHIFT");

    // Another database, another set of labels, once the frame rebuilds its data objects.
    const CString other = Copy("Other.mdb");
    SetLabels(other, "CUSTOM1LABEL = 'SITE', CUSTOM2LABEL = NULL, CUSTOM3LABEL = 'CREW', CUSTOM4LABEL = 'GRADE'");
    ASSERT_EQ(frame->SetActiveDatabase(other), 1);
    frame->CreateDataObjects();
    EXPECT_EQ(IniLabel("CUSTOM1LABEL"), "SITE");
    EXPECT_EQ(IniLabel("CUSTOM2LABEL"), "");
    EXPECT_EQ(frame->GetFitTestOptions()->GetCustom1Name(), "SITE");
    EXPECT_EQ(frame->GetCustomName(3), "CREW");
    EXPECT_FALSE(frame->m_pDatabase->IsOpen());
}

TEST_F(FrameDataObjectsTest, RebuildingAndTeardownReplaceAndDeleteEveryOwnedObject)
{
    StartUp();
    frame->GetProtocolManager()->GetProtocolData("CSA Z94.4-2002");

    // Rebuilding starts from empty records with new managers that find the rows again.
    frame->CreateDataObjects();
    EXPECT_NE(frame->GetProtocolManager(), nullptr);
    EXPECT_EQ(frame->m_pCurProtocol->PROTOCOL, frame->GetProtocolManager()->GetNameList().front());

    frame->DestroyOwnedObjects();
    EXPECT_EQ(frame->m_pCurFitTest, nullptr);
    EXPECT_EQ(frame->m_pCurPerson, nullptr);
    EXPECT_EQ(frame->m_pCurProtocol, nullptr);
    EXPECT_EQ(frame->m_pCurDailyCheck, nullptr);
    EXPECT_EQ(frame->m_pCurRespirator, nullptr);
    EXPECT_EQ(frame->m_pProtocolMgr, nullptr);
    EXPECT_EQ(frame->m_pPeopleMgr, nullptr);
    EXPECT_EQ(frame->m_pRespMgr, nullptr);
    EXPECT_EQ(frame->m_pFitTestMgr, nullptr);
    EXPECT_EQ(frame->m_pCard, nullptr);

    // The frame's close goes through DestroyOwnedObjects again and unregisters it as the host.
    Close();
    EXPECT_EQ(CDatabaseHost::Registered(), nullptr);
}

// The global options through the frame's command 370: changed labels go into the active database's
// Custom table and the frame shows them at once; unchanged labels leave the table alone.
TEST_F(FrameDataObjectsTest, GlobalOptionsWriteChangedLabelsToTheActiveDatabase)
{
    StartUp();
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(41).Expect(649, "CUSTOM1").Set(649, "BADGE NO").Click(1122).Click(1123);
        frame->SendMessage(WM_COMMAND, ID_SETUP_GLOBAL_OPTIONS);
        EXPECT_TRUE(driver.Failures().empty());
        EXPECT_TRUE(driver.Unused().empty());
    }
    EXPECT_EQ(frame->GetCustomName(1), "BADGE NO");
    EXPECT_EQ(IniLabel("CUSTOM1LABEL"), "BADGE NO");
    frame->CreateDataObjects();  // the labels come from the table again
    EXPECT_EQ(frame->GetCustomName(1), "BADGE NO");
    EXPECT_EQ(frame->GetCustomName(2), "CUSTOM2");

    SetLabels(database, "CUSTOM2LABEL = 'BEHIND'");
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(41).Check(605, 1).Click(1122).Click(1123);
        frame->SendMessage(WM_COMMAND, ID_SETUP_GLOBAL_OPTIONS);
        EXPECT_TRUE(driver.Unused().empty());
    }
    frame->CreateDataObjects();
    EXPECT_EQ(frame->GetCustomName(2), "BEHIND") << "unchanged labels were written to the table";
    EXPECT_EQ(frame->FormatDate(CTime(2010, 3, 5, 0, 0, 0)), "2010-03-05");
    EXPECT_FALSE(frame->m_pDatabase->IsOpen());
}

// Change Database saves, lets the operator choose another database, rebuilds the frame's objects on
// it and opens the options again, now with that database's labels.
TEST_F(FrameDataObjectsTest, ChangeDatabaseComesBackWithTheOtherDatabasesLabels)
{
    StartUp();
    const CString other = Copy("Other.mdb");
    SetLabels(other, "CUSTOM1LABEL = 'SITE', CUSTOM2LABEL = 'CREW', CUSTOM3LABEL = 'GRADE', CUSTOM4LABEL = 'TEAM'");
    tav::testing::UiDriver driver;
    driver.OnDialog(41).Set(120, "SHIFT").Click(498);
    driver.OnDialog(192).Set(824, other).Click(1129);
    driver.OnDialog(41).Expect(649, "SITE").Expect(120, "GRADE").Click(1123);
    frame->SendMessage(WM_COMMAND, ID_SETUP_GLOBAL_OPTIONS);
    tav::ui::PumpPendingEvents();
    EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
    EXPECT_TRUE(driver.Unused().empty()) << driver.Unused().front();
    EXPECT_EQ(frame->GetActiveDbPath(), other);
    EXPECT_EQ(frame->GetCustomName(4), "TEAM");

    // The label typed before the change was saved into the first database.
    ASSERT_EQ(frame->SetActiveDatabase(database), 1);
    frame->CreateDataObjects();
    EXPECT_EQ(frame->GetCustomName(3), "SHIFT");
}
