// The select-database dialog: the main program's recent files that exist, the user tables of the
// chosen file, and a file that is no database listing nothing, with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Profile.h"
#include "platform/testing/UiDriver.h"
#include "tests/support/TempFolder.h"
#include "tools/delvane/DelvaneApp.h"
#include "tools/delvane/SheetAdoDataSource.h"

namespace fs = std::filesystem;

namespace {
enum { kDialog = 9, kFiles = 1010, kTables = 1011, kOpen = 1013 };

struct Files {
    Files()
    {
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", database);
        std::ofstream(notDatabase) << "not a database\n";
    }
    TempFolder folder;
    std::string database = folder.File("Data.mdb");
    std::string notDatabase = folder.File("Notes.mdb");
    std::string ini = folder.File("Tavolen.ini");
};
}  // namespace

TEST(OpenDatabaseDlg, TheTableListHoldsTheUserTablesOnly)
{
    Files files;
    CSheetAdoDataSource source;
    EXPECT_EQ(source.Open(("Driver={Microsoft Access Driver (*.mdb)};Dbq=" + files.database + ";Uid=;Pwd=;").c_str()), 1)
        << "no statement to open";
    EXPECT_TRUE(source.GetLastError().IsEmpty());
    EXPECT_EQ(source.GetTableList(), (std::vector<CString>{"Fittest", "People", "Protocol", "Respirat"}));
    EXPECT_EQ(source.Open(("Driver={Microsoft Access Driver (*.mdb)};Dbq=" + files.notDatabase + ";Uid=;Pwd=;").c_str()), 1);
    EXPECT_FALSE(source.GetLastError().IsEmpty());
}

// Recent files that no longer exist are not offered; a file that is no database clears the tables
// and says why, so that Open cannot take the previous file's table; Open writes the file list.
TEST(OpenDatabaseDlg, RecentFilesAndAFileThatIsNoDatabase)
{
    Files files;
    CWexlorApp app;
    app.m_strIniPath = files.ini.c_str();
    WritePrivateProfileString("StartDbSel", "NUMofFILES", "3", files.ini.c_str());
    WritePrivateProfileString("StartDbSel", "FileName1", files.folder.File("Gone.mdb").c_str(), files.ini.c_str());
    WritePrivateProfileString("StartDbSel", "FileName2", files.notDatabase.c_str(), files.ini.c_str());
    WritePrivateProfileString("StartDbSel", "FileName3", files.database.c_str(), files.ini.c_str());

    tav::testing::UiDriver driver;
    driver.OnMessage("cannot be opened as a database", IDOK);
    driver.OnMessage("Please Select File Name.", IDOK);
    driver.OnDialog(kDialog)
        .Expect(kFiles, files.notDatabase.c_str())
        .Click(kOpen)
        .Select(kFiles, files.database.c_str())
        .Select(kTables, "Protocol")
        .Click(kOpen);
    EXPECT_EQ(app.m_dlgOpen.DoModal(), IDOK);
    EXPECT_TRUE(driver.Failures().empty());
    EXPECT_EQ(app.m_dlgOpen.m_strSql, "SELECT * FROM Protocol");
    EXPECT_EQ(app.m_dlgOpen.m_strFilePath, files.database);
    char value[256] = {};
    GetPrivateProfileString("DELETE_RECS", "FileName1", "", value, sizeof value, files.ini.c_str());
    EXPECT_EQ(std::string(value), files.database);
    EXPECT_EQ(GetPrivateProfileInt("DELETE_RECS", "NUMofFILES", 0, files.ini.c_str()), 2u);
}
