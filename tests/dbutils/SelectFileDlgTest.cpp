// The Select a File dialog: what it shows on opening, the paths it refuses while staying open, and
// the path it hands back and remembers.
#include "dbutils/SelectFileDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/FitTestApp.h"
#include "platform/base/Profile.h"
#include "platform/testing/UiDriver.h"
#include "tests/support/TempFolder.h"

namespace {
enum { IDC_PATH = 1112, IDC_BROWSE = 491 };

// Notes the caption and the OK text that the dialog shows once it is set up.
struct ShownSelectFileDlg : CSelectFileDlg {
    CString caption;
    CString okText;
    BOOL OnInitDialog() override
    {
        // The base call comes first because it sets up the caption and the OK text; the copies in
        // members can still be read after DoModal returns.
        const BOOL result = CSelectFileDlg::OnInitDialog();
        GetWindowText(caption);
        GetDlgItemText(IDOK, okText);
        return result;
    }
};

// The fixture is built anew for each test, so no remembered path or scripted answer carries over
// from one test to the next.
struct SelectFileDlgTest : ::testing::Test {
    TempFolder folder;
    CFitTestApp app;
    tav::testing::UiDriver driver;
    std::string file;

    void SetUp() override
    {
        app.m_strStartDir = folder.Path().c_str();
        // Remembered reads this INI, which lies in the test's own folder, so a test that presets
        // nothing starts with no remembered path.
        app.m_strIniPath = folder.File("Tavolen.ini").c_str();
        file = folder.File("Fit.mdb");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a dialog checks for it.
        std::ofstream(file) << "data";
    }
    CString Remembered() const
    {
        char text[256] = {};
        // Profile lookups ignore case, so this also finds the value one test writes under
        // "DBfilename"; a missing key gives an empty string.
        GetPrivateProfileString("dbfilename", "Source", "", text, sizeof text, app.m_strIniPath);
        return text;
    }
    void ExpectDone() const
    {
        EXPECT_TRUE(driver.Failures().empty());
        // An answer left over means that a scripted dialog or message never came, so call this
        // after DoModal.
        EXPECT_TRUE(driver.Unused().empty());
    }
};
}  // namespace

TEST_F(SelectFileDlgTest, ShowsTheCallersTitleAndPathAndHandsThePathBack)
{
    const std::string picture = std::string(TAVOLEN_BINARY_DIR) + "/select_file.png";
    // The steps are queued before DoModal, which does not return until the dialog closes.
    driver.OnDialog(CSelectFileDlg::IDD).Expect(IDC_PATH, file.c_str()).Snapshot(picture.c_str()).Click(IDOK);
    ShownSelectFileDlg dialog;
    dialog.SetTitle("Repair and Compact Database");
    dialog.SetPathName(file.c_str());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.caption, "Repair and Compact Database");
    EXPECT_EQ(dialog.okText, "&OK");
    EXPECT_EQ(dialog.GetPathName(), file.c_str());
    EXPECT_EQ(Remembered(), file.c_str());
    EXPECT_TRUE(std::filesystem::exists(picture));
    ExpectDone();
}

TEST_F(SelectFileDlgTest, WithoutPresetShowsTheLastFileAcceptedAndItsOwnCaption)
{
    WritePrivateProfileString("DBfilename", "Source", "/data/Last.mdb", app.m_strIniPath);
    driver.OnDialog(CSelectFileDlg::IDD).Expect(IDC_PATH, "/data/Last.mdb").Click(IDCANCEL);
    ShownSelectFileDlg dialog;
    dialog.m_strOkText = "Compact";
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.caption, "Select a File");
    EXPECT_EQ(dialog.okText, "Compact");
    // Cancel leaves the remembered path as it was.
    EXPECT_EQ(Remembered(), "/data/Last.mdb");
    ExpectDone();
}

// An empty and a missing path are refused with the dialog still open; Browse then finds the file.
TEST_F(SelectFileDlgTest, RefusesAnEmptyOrMissingPathAndStaysOpen)
{
    // With no preset and nothing remembered, the first OK meets an empty path, the second
    // Missing.mdb, and the third the file Browse put in the box.
    driver.OnDialog(CSelectFileDlg::IDD)
        .Click(IDOK)
        .Set(IDC_PATH, folder.File("Missing.mdb").c_str())
        .Click(IDOK)
        .Expect(IDC_PATH, folder.File("Missing.mdb").c_str())
        .Click(IDC_BROWSE)
        .Expect(IDC_PATH, file.c_str())
        .Click(IDOK);
    driver.OnMessage("Select a source database", IDOK);
    driver.OnMessage("Source database not found.\r\nUse select database button to browse.", IDOK);
    driver.OnFileDialog(file.c_str());
    CSelectFileDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), file.c_str());
    // One message for each refusal, so the third OK raised none.
    EXPECT_EQ(driver.Messages().size(), 2u);
    ExpectDone();
}
