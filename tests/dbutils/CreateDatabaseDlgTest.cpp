// The Create New Database dialog: the name it proposes and forces, the copy it makes, and a refusal
// that keeps it open.
#include "dbutils/CreateDatabaseDlg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "app/FitTestApp.h"
#include "platform/base/Profile.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "tests/dbutils/CreateDatabaseFixture.h"

namespace {
enum { IDC_NEW_PATH = 1112, IDC_BROWSE = 491, IDC_MAKE_ACTIVE = 1187, IDC_CREATE = 1186, IDC_EXIT = 1123 };

struct CreateDatabaseDlgTest : ::testing::Test, CreateDatabaseFixture {
    CFitTestApp app;
    tav::testing::UiDriver driver;
    std::string source;

    void SetUp() override
    {
        app.m_strStartDir = folder.Path().c_str();
        app.m_strIniPath = folder.File("Tavolen.ini").c_str();
        source = FilledDatabase("Fit.mdb");
    }
    CString Remembered() const
    {
        char text[256] = {};
        GetPrivateProfileString("DbCreateNew", "Source", "", text, sizeof text, app.m_strIniPath);
        return text;
    }
};
}  // namespace

TEST(CreateDatabaseDlg, ForcesTheMdbExtensionOnTheFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/data/New.xyz", "/data/New.mdb"}, {"/data/New", "/data/New.mdb"},         {"/data/New.", "/data/New..mdb"},
        {"/data/New.mdb", "/data/New.mdb"}, {"/data/NEW.MDB", "/data/NEW.mdb"},      {"/data.v2/New", "/data.v2/New.mdb"},
        {"/data.v2/New.a.b", "/data.v2/New.a.mdb"},
    };
    for (auto [typed, forced] : cases) EXPECT_EQ(CCreateDatabaseDlg::ForceMdbExtension(typed), forced) << typed;
}

TEST_F(CreateDatabaseDlgTest, CreatesTheBrowsedFileAndNotesTheActiveBox)
{
    WritePrivateProfileString("DbCreateNew", "Source", "/data/Last.mdb", app.m_strIniPath);
    const std::string made = folder.File("Made.mdb");
    driver.OnDialog(CCreateDatabaseDlg::IDD)
        .Expect(IDC_NEW_PATH, "/data/Last.mdb")
        .Click(IDC_BROWSE)
        .Expect(IDC_NEW_PATH, folder.File("Made.xyz").c_str())
        .Check(IDC_MAKE_ACTIVE, 1)
        .Click(IDC_CREATE);
    driver.OnFileDialog(folder.File("Made.xyz").c_str());

    CCreateDatabaseDlg create;
    create.SetDatabasePath(source.c_str());
    EXPECT_EQ(create.DoModal(), IDOK);
    EXPECT_TRUE(create.m_bMakeActive);
    EXPECT_EQ(create.GetDatabasePath(), made.c_str());
    EXPECT_EQ(Remembered(), made.c_str());
    EXPECT_EQ(DataTableCounts(made), (std::vector<std::string>{"Fittest=0", "People=0", "Respirat=0", "Daily=0"}));
    EXPECT_EQ(Rows(made, "Protocol"), Rows(source, "Protocol"));
    EXPECT_TRUE(driver.Messages().empty());
    EXPECT_TRUE(driver.Unused().empty());
}

// The remembered name is the last database made; Create on it asks, and Cancel keeps the file and
// the dialog. An empty name is refused the same way.
TEST_F(CreateDatabaseDlgTest, ARefusalKeepsTheDialogOpenAndTheFileWhole)
{
    const std::string last = FilledDatabase("Last.mdb");
    WritePrivateProfileString("DbCreateNew", "Source", last.c_str(), app.m_strIniPath);
    driver.OnDialog(CCreateDatabaseDlg::IDD).Click(IDC_CREATE).Expect(IDC_NEW_PATH, last.c_str()).Click(IDC_EXIT);
    driver.OnMessage("Destination file already exists. Overwrite it?", IDCANCEL);
    CCreateDatabaseDlg create;
    create.SetDatabasePath(source.c_str());
    EXPECT_EQ(create.DoModal(), IDCANCEL);
    EXPECT_EQ(DataTableCounts(last), (std::vector<std::string>{"Fittest=1", "People=1", "Respirat=1", "Daily=1"}));

    WritePrivateProfileString("DbCreateNew", "Source", "", app.m_strIniPath);
    driver.OnDialog(CCreateDatabaseDlg::IDD).Expect(IDC_NEW_PATH, "").Click(IDC_CREATE).Click(IDC_EXIT);
    driver.OnMessage("Choose a name for the new database with Browse.", IDOK);
    CCreateDatabaseDlg empty;
    empty.SetDatabasePath(source.c_str());
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.Messages().size(), 2u);
    EXPECT_TRUE(driver.Unused().empty());
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "Last.mdb", "Tavolen.ini"}));
}

// The name is given by the file chooser: the field is drawn on the dialog's face as a field that
// takes no typing (not on the white of one that does), typing into it changes nothing, and Create
// without a name says that the new database's name is what is missing. Browse then gives it.
TEST_F(CreateDatabaseDlgTest, TheNameIsGivenByBrowseAndTheFieldShowsIt)
{
    QColor field, face;
    std::string typed;
    driver.OnDialog(CCreateDatabaseDlg::IDD)
        .WaitUntil(5000,
                   [&] {
                       CWnd* dialog = tav::testing::FindTopWindow("Create New Database");
                       CWnd* edit = tav::testing::FindWindowById(dialog, IDC_NEW_PATH);
                       if (!edit) return false;
                       typed = tav::testing::ClickControl(edit->m_hWnd);
                       if (typed.empty()) tav::testing::TypeText("New", typed);
                       const QImage image = edit->m_hWnd->grab().toImage();
                       field = image.pixelColor(image.width() - 5, image.height() / 2);
                       face = dialog->m_hWnd->palette().color(QPalette::Window);
                       return true;
                   })
        .Expect(IDC_NEW_PATH, "")
        .Click(IDC_CREATE)
        .Click(IDC_BROWSE)
        .Click(IDC_CREATE);
    driver.OnMessage("Choose a name for the new database with Browse.", IDOK);
    driver.OnFileDialog(folder.File("Named.mdb").c_str());
    CCreateDatabaseDlg create;
    create.SetDatabasePath(source.c_str());
    EXPECT_EQ(create.DoModal(), IDOK);
    EXPECT_EQ(typed, "");
    EXPECT_EQ(field, face);
    EXPECT_EQ(create.GetDatabasePath(), folder.File("Named.mdb").c_str());
    EXPECT_EQ(driver.Messages().size(), 1u);
    EXPECT_TRUE(driver.Failures().empty());
    EXPECT_TRUE(driver.Unused().empty());
}

// Renders the dialog to build/tavolen3-create-database.png to look at.
TEST_F(CreateDatabaseDlgTest, Render)
{
    WritePrivateProfileString("DbCreateNew", "Source", "/home/safety/Fit tests/Tavolen3Data 2024.mdb", app.m_strIniPath);
    CCreateDatabaseDlg create;
    ASSERT_TRUE(create.Create(CCreateDatabaseDlg::IDD));
    create.ShowWindow(SW_SHOW);
    tav::ui::PumpPendingEvents();
    const QPixmap image = create.m_hWnd->grab();
    EXPECT_TRUE(image.save(QString::fromUtf8(TAVOLEN_BINARY_DIR) + "/tavolen3-create-database.png"));
    create.DestroyWindow();
}
