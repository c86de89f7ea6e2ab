// The select-database dialog: the main program's recent files that exist, the user tables of the
// chosen file, and a file that is no database listing nothing, with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Profile.h"
#include "platform/data/EngineDatabase.h"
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
    {
        CEngineDatabase db(files.database.c_str(), CEngineDatabase::Mode::Open);
        db.ExecuteNative("CREATE TABLE \"Sample Data\" (A VARCHAR(5))");
        db.ExecuteNative("CREATE VIEW Names AS SELECT LASTNAME FROM People");
    }
    source.Open(("Driver={Microsoft Access Driver (*.mdb)};Dbq=" + files.database + ";Uid=;Pwd=;").c_str());
    EXPECT_EQ(source.GetTableList(),
              (std::vector<CString>{"Fittest", "Names", "People", "Protocol", "Respirat", "Sample Data"}))
        << "a view opens read-only";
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
    EXPECT_EQ(app.m_dlgOpen.m_strSql, "SELECT * FROM [Protocol]");
    EXPECT_EQ(app.m_dlgOpen.m_strFilePath, files.database);
    char value[256] = {};
    GetPrivateProfileString("DELETE_RECS", "FileName1", "", value, sizeof value, files.ini.c_str());
    EXPECT_EQ(std::string(value), files.database);
    EXPECT_EQ(GetPrivateProfileInt("DELETE_RECS", "NUMofFILES", 0, files.ini.c_str()), 2u);
}

// Started by Advanced Edit/Delete, a file other than the active database is backed up to its full
// name + ".bak" before it is opened and listed for the main program; started on its own, nothing is backed up.
TEST(OpenDatabaseDlg, StartedByTheMainProgramAnotherFileIsBackedUpBeforeItOpens)
{
    for (const char* signal : {"0", "1"}) {
        Files files;
        const std::string active = files.folder.File("Active.mdb");
        fs::copy_file(files.database, active);
        CWexlorApp app;
        app.m_strIniPath = files.ini.c_str();
        WritePrivateProfileString("SETUP_CONFIG", "DB_ADV_EDIT_DELETE_EXIT", signal, files.ini.c_str());
        WritePrivateProfileString("StartDbSel", "NUMofFILES", "2", files.ini.c_str());
        WritePrivateProfileString("StartDbSel", "FileName1", active.c_str(), files.ini.c_str());
        WritePrivateProfileString("StartDbSel", "FileName2", files.database.c_str(), files.ini.c_str());
        for (const std::string& file : {active, files.database}) {
            tav::testing::UiDriver driver;
            driver.OnDialog(kDialog).Select(kFiles, file.c_str()).Select(kTables, "People").Click(kOpen);
            EXPECT_EQ(app.m_dlgOpen.DoModal(), IDOK);
        }
        const bool started = signal[0] == '0';
        EXPECT_FALSE(fs::exists(files.folder.File("Active.bak"))) << "the main program backs up the active database";
        EXPECT_EQ(fs::exists(files.folder.File("Data.mdb.bak")), started) << signal;
        EXPECT_EQ(GetPrivateProfileInt("DELETE_RECS", "BackupCount", 0, files.ini.c_str()), started ? 1u : 0u);
        char listed[256] = {};
        GetPrivateProfileString("DELETE_RECS", "Backup1", "", listed, sizeof listed, files.ini.c_str());
        EXPECT_EQ(std::string(listed), started ? files.database : "");
    }
}

// The main program keeps a typed relative path as typed: it names a file from the INI's folder, not
// from the folder the editor was started in, both in the list and as the active database that the
// main program has backed up already.
TEST(OpenDatabaseDlg, RelativeRecentFilesAreFoundFromTheIniFolder)
{
    Files files;
    fs::create_directory(files.folder.File("sub"));
    const std::string active = files.folder.File("sub/Active.mdb");
    fs::copy_file(files.database, active);
    ASSERT_NE(fs::current_path(), files.folder.Path());
    CWexlorApp app;
    app.m_strIniPath = files.ini.c_str();
    WritePrivateProfileString("SETUP_CONFIG", "DB_ADV_EDIT_DELETE_EXIT", "0", files.ini.c_str());
    WritePrivateProfileString("StartDbSel", "NUMofFILES", "1", files.ini.c_str());
    WritePrivateProfileString("StartDbSel", "FileName1", "sub/Active.mdb", files.ini.c_str());
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog).Expect(kFiles, active.c_str()).Select(kTables, "People").Click(kOpen);
    EXPECT_EQ(app.m_dlgOpen.DoModal(), IDOK);
    EXPECT_TRUE(driver.Failures().empty());
    EXPECT_EQ(app.m_dlgOpen.m_strFilePath, active);
    EXPECT_FALSE(fs::exists(files.folder.File("sub/Active.bak"))) << "the main program backs up the active database";
    char typed[256] = {};
    GetPrivateProfileString("StartDbSel", "FileName1", "", typed, sizeof typed, files.ini.c_str());
    EXPECT_STREQ(typed, "sub/Active.mdb");
}
