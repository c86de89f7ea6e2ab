// Activating a database file: the new file is registered, compacted when it was written since its
// last compaction, opened and checked, and a file that fails leaves the previous activation whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/FitTestApp.h"
#include "tests/support/MainFrame.h"
#include "tests/support/TempFolder.h"
#include "core/Resource.h"
#include "dbutils/BackupDatabaseDlg.h"
#include "dbutils/SelectDatabaseDlg.h"
#include "platform/data/Afxdao.h"
#include "platform/data/Afxdb.h"
#include "platform/data/EngineDatabase.h"
#include "platform/base/Profile.h"
#include "platform/testing/UiDriver.h"

namespace fs = std::filesystem;

namespace {
struct ActiveDatabaseTest : MainFrameFixture {
    TempFolder folder;
    const fs::path dir = folder.Path();

    void SetUp() override
    {
        app.m_strIniPath = (dir / "Tavolen.ini").c_str();
        app.m_strStartDir = dir.c_str();
        MainFrameFixture::SetUp();
        frame->InitFrameObjects();
    }
    void TearDown() override
    {
        frame->m_strActiveDbPath.Empty();
        MainFrameFixture::TearDown();
    }
    CString Copy(const char* name)
    {
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", dir / name);
        return (dir / name).c_str();
    }
    // The template with that many people.
    CString Filled(const char* name, int people)
    {
        CString path = Copy(name);
        Sql(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(people) +
                      ") INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) "
                      "SELECT 'LASTNAME' || i, 'FIRSTNAME' || i, printf('%09d', i) FROM n");
        return path;
    }
    static std::string Sql(const CString& path, const std::string& sql)
    {
        CEngineDatabase db(path, CEngineDatabase::Mode::Open);
        CEngineResult result = db.QueryNative(sql);
        return result.rows.empty() ? "" : result.rows[0][0].value_or("");
    }
    static std::string Bytes(const CString& path)
    {
        std::ifstream in(path.str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static ino_t Inode(const CString& path)
    {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0);
        return info.st_ino;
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
    EXPECT_NE(driver.Messages().back().text.Find("- The file may be corrupt.\r\n\r\n"), -1);  // and what the engine found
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

// Activation gives back the space of deleted rows, also when the same file is activated again: rows
// deleted at the end (free pages) and every other row deleted, then as many added (half-empty pages,
// no free page).
TEST_F(ActiveDatabaseTest, ActivationCompactsAFileWrittenSinceItsLastCompaction)
{
    CString path = Filled("Fit.mdb", 3000);
    tav::testing::UiDriver driver;
    for (int kept : {2000, 500}) {
        Sql(path, "DELETE FROM People WHERE rowid > " + std::to_string(kept));
        ASSERT_NE(Sql(path, "PRAGMA freelist_count"), "0");
        const auto before = fs::file_size(path.str());
        EXPECT_EQ(frame->SetActiveDatabase(path), 1);
        EXPECT_EQ(Sql(path, "PRAGMA freelist_count"), "0") << kept;
        EXPECT_LT(fs::file_size(path.str()), before) << kept;
        EXPECT_EQ(Sql(path, "SELECT count(*) FROM People"), std::to_string(kept));
        EXPECT_EQ(Sql(path, "SELECT IDNUMBER FROM People WHERE LASTNAME = 'LASTNAME" + std::to_string(kept) + "'"),
                  (kept == 2000 ? "000002000" : "000000500"));
    }
    Sql(path, "DELETE FROM People WHERE rowid % 2 = 0");
    Sql(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
              "INSERT INTO Fittest (LASTNAME, FIRSTNAME) SELECT 'LASTNAME' || i, 'FIRSTNAME' || i FROM n");
    ASSERT_EQ(Sql(path, "PRAGMA freelist_count"), "0");
    const auto halfEmpty = fs::file_size(path.str());
    EXPECT_EQ(frame->SetActiveDatabase(path), 1);
    EXPECT_LT(fs::file_size(path.str()), halfEmpty);
    EXPECT_EQ(Sql(path, "SELECT count(*) FROM People"), "250");
    EXPECT_EQ(Sql(path, "SELECT count(*) FROM Fittest"), "1000");
    EXPECT_EQ(Sql(path, "PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(driver.Messages().empty());
}

// A file left as its last compaction left it is compact already: activation opens it as it is,
// every row kept.
TEST_F(ActiveDatabaseTest, ActivationLeavesAFileAsItsLastCompactionLeftIt)
{
    CString path = Filled("Fit.mdb", 3000);
    tav::testing::UiDriver driver;
    ASSERT_EQ(frame->SetActiveDatabase(path), 1);
    const ino_t inode = Inode(path);
    const auto size = fs::file_size(path.str());
    EXPECT_EQ(frame->SetActiveDatabase(path), 1);
    EXPECT_EQ(Inode(path), inode);  // not replaced by a copy
    EXPECT_EQ(fs::file_size(path.str()), size);
    CDatabase* shared = frame->GetDatabase();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetDatabaseName(), path);
    EXPECT_EQ(frame->CloseDatabase(), 1);
    EXPECT_EQ(Sql(path, "SELECT count(*) FROM People"), "3000");
    EXPECT_EQ(Sql(path, "SELECT LASTNAME || FIRSTNAME || IDNUMBER FROM People WHERE rowid = 3000"),
              "LASTNAME3000FIRSTNAME3000000003000");
    EXPECT_TRUE(driver.Messages().empty());
}

// A file that cannot be written (no write bits: for root too) and was written since its last
// compaction is opened as it is: the compaction that activation and the exit's backup would make is
// refused by name, and the file keeps its identity, its mode and its bytes.
TEST_F(ActiveDatabaseTest, AFileThatCannotBeWrittenIsOpenedAsItIsAndNeverReplaced)
{
    const CString path = Filled("Fit.mdb", 300);
    Sql(path, "DELETE FROM People WHERE rowid > 100");
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(path.str(), readOnly);
    const ino_t inode = Inode(path);
    const std::string bytes = Bytes(path);
    const CString refusal = "Could not compact database:" + path + " The database '" + path +
                            "' cannot be written (it is read-only); it is left as it is.";
    tav::testing::UiDriver driver;
    driver.OnMessage(refusal, IDOK);  // the activation's compaction
    driver.OnMessage(refusal, IDOK);  // the backup's
    EXPECT_EQ(frame->SetActiveDatabase(path), 1);
    EXPECT_EQ(frame->GetActiveDbPath(), path);
    EXPECT_TRUE(CBackupDatabaseDlg().BackupDatabase(path, path));
    EXPECT_TRUE(driver.Unused().empty());
    EXPECT_EQ(driver.Messages().size(), 2u);
    EXPECT_EQ(Inode(path), inode);
    EXPECT_EQ(fs::status(path.str()).permissions(), readOnly);
    EXPECT_TRUE(Bytes(path) == bytes);
    EXPECT_EQ(Sql((dir / "Fit.bak").c_str(), "SELECT count(*) FROM People"), "100");
}

TEST(SelectDatabaseDlg, ForcesTheMdbExtensionOnTheFileName)
{
    TempFolder folder;
    const fs::path dir = folder.Path();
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
}

// Create New makes a database from the first file of the list; with the box ticked it comes to the
// top of the list and OK activates it; without the box the list stays as it was.
TEST_F(ActiveDatabaseTest, CreateNewMakesADatabaseThatOkActivates)
{
    enum { IDC_DATABASE = 824, IDC_CREATE_NEW = 478, IDC_SELECT_OK = 1129, IDC_EXIT = 487 };
    enum { IDC_BROWSE = 491, IDC_MAKE_ACTIVE = 1187, IDC_CREATE = 1186 };
    CString good = Copy("Good.mdb"), made = (dir / "Made.mdb").c_str(), other = (dir / "Other.mdb").c_str();
    {
        CDaoDatabase dao;
        dao.Open(good);
        dao.Execute("INSERT INTO Fittest (LASTNAME) VALUES ('SMITH')");
    }
    WritePrivateProfileString("StartDbSel", "NUMofFILES", "1", app.m_strIniPath);
    WritePrivateProfileString("StartDbSel", "FileName1", good, app.m_strIniPath);

    tav::testing::UiDriver driver;
    driver.OnDialog(CSelectDatabaseDlg::IDD).Click(IDC_CREATE_NEW).Expect(IDC_DATABASE, made).Click(IDC_SELECT_OK);
    driver.OnDialog(1185).Click(IDC_BROWSE).Check(IDC_MAKE_ACTIVE, 1).Click(IDC_CREATE);
    driver.OnFileDialog(made);
    CSelectDatabaseDlg select;
    select.SetFromMenu(TRUE);
    EXPECT_EQ(select.DoModal(), IDOK);
    EXPECT_EQ(frame->GetActiveDbPath(), made);
    char text[256] = {};
    GetPrivateProfileString("StartDbSel", "FileName1", "", text, sizeof text, app.m_strIniPath);
    EXPECT_EQ(CString(text), made);
    GetPrivateProfileString("StartDbSel", "FileName2", "", text, sizeof text, app.m_strIniPath);
    EXPECT_EQ(CString(text), good);
    CEngineDatabase created(made, CEngineDatabase::Mode::Open);
    EXPECT_EQ(created.QueryNative("SELECT count(*) FROM Fittest").rows[0][0], "0");
    EXPECT_EQ(created.QueryNative("SELECT count(*) FROM Protocol").rows[0][0], "4");

    driver.OnDialog(CSelectDatabaseDlg::IDD).Click(IDC_CREATE_NEW).Expect(IDC_DATABASE, made).Click(IDC_EXIT);
    driver.OnDialog(1185).Click(IDC_BROWSE).Click(IDC_CREATE);
    driver.OnFileDialog(other);
    CSelectDatabaseDlg again;
    again.SetFromMenu(TRUE);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_TRUE(fs::exists(other.str()));
    EXPECT_EQ(frame->GetActiveDbPath(), made);
    EXPECT_TRUE(driver.Messages().empty());
    EXPECT_TRUE(driver.Unused().empty());
}

// A link to a database typed into the dialog (with no file listed) can be taken with OK, and is taken
// like the file it points to: the activation's compaction and the backup at exit rewrite that file and
// leave the link a link.
TEST_F(ActiveDatabaseTest, ALinkTypedIntoTheDialogIsTakenLikeItsFile)
{
    enum { IDC_DATABASE = 824, IDC_SELECT_OK = 1129 };
    fs::create_directory(dir / "data");
    const CString target = Filled("data/Fit.mdb", 3000), link = (dir / "Current.mdb").c_str();
    Sql(target, "DELETE FROM People WHERE rowid > 1000");
    fs::create_symlink(target.str(), link.str());
    tav::testing::UiDriver driver;
    driver.OnDialog(CSelectDatabaseDlg::IDD).Set(IDC_DATABASE, link).Click(IDC_SELECT_OK);
    CSelectDatabaseDlg select;
    EXPECT_EQ(select.DoModal(), IDOK);
    EXPECT_EQ(frame->GetActiveDbPath(), link);
    EXPECT_TRUE(fs::is_symlink(link.str()));
    EXPECT_EQ(Sql(target, "PRAGMA freelist_count"), "0");
    EXPECT_EQ(Sql(link, "SELECT count(*) FROM People"), "1000");
    CBackupDatabaseDlg backup;
    EXPECT_TRUE(backup.BackupDatabase(link, link));
    EXPECT_TRUE(fs::is_symlink(link.str()));
    EXPECT_EQ(Sql((dir / "Current.bak").c_str(), "SELECT count(*) FROM People"), "1000");
    EXPECT_TRUE(driver.Messages().empty());
}

// A file that is refused is not written, whatever refuses it: a missing table, a renamed column, or
// damage, which is told after the reasons why a file cannot be opened. Each file holds free space,
// which an activation gives back.
TEST_F(ActiveDatabaseTest, ARefusedFileIsLeftAsItWas)
{
    struct Case {
        const char* name;
        const char* sql;  // none: a page of the People rows overwritten
        const char* message;
    };
    const Case cases[] = {
        {"NoFittest.mdb", "DROP TABLE Fittest", "The Source Database does not contain table(s) Fittest."},
        {"Renamed.mdb", "ALTER TABLE Respirat RENAME COLUMN FFPASSLEV TO PASSLEVEL",
         "Database Respirator table column FFPASSLEV has been renamed to PASSLEVEL"},
        {"Damaged.mdb", nullptr, "could not be opened.\r\n- You may not have read/write access rights"},
    };
    tav::testing::UiDriver driver;
    for (const Case& c : cases) {
        const CString path = Filled(c.name, 3000);
        if (c.sql) {
            Sql(path, "DELETE FROM People WHERE rowid > 1000");
            Sql(path, c.sql);
        } else {
            std::fstream file(path.str(), std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(static_cast<std::streamoff>(fs::file_size(path.str()) / 4096 / 2 * 4096));
            file << std::string(4096, '\x55');
        }
        const std::string before = Bytes(path);
        driver.OnMessage(c.message, IDOK);
        EXPECT_EQ(frame->SetActiveDatabase(path), 0) << c.name;
        EXPECT_EQ(Bytes(path), before) << c.name;
    }
    EXPECT_TRUE(driver.Unused().empty());
    ASSERT_EQ(driver.Messages().size(), 3u);
    const CString damaged = (dir / "Damaged.mdb").c_str();
    EXPECT_EQ(driver.Messages()[2].text.Find(damaged + "\r\ncould not be opened."), 0);
    EXPECT_NE(driver.Messages()[2].text.Find("- The file may be corrupt.\r\n\r\nThe database '" + damaged + "' is damaged: "), -1)
        << driver.Messages()[2].text;
    EXPECT_TRUE(frame->GetActiveDbPath().IsEmpty());
}
