// Backup and restore: the backup file set and where it goes, restoring the chosen backup, refusals
// of a copy onto itself, the dialogs, and kills at random moments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "app/FitTestApp.h"
#include "core/IniFunctions.h"
#include "dbutils/BackupDatabaseDlg.h"
#include "dbutils/CopyDatabaseDlg.h"
#include "dbutils/DatabaseUtilities.h"
#include "dbutils/DbSplitByDate.h"
#include "dbutils/RestoreDatabase.h"
#include "platform/base/Files.h"
#include "platform/base/Profile.h"
#include "platform/data/EngineDatabase.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "tests/support/RecordingHost.h"
#include "tests/dbutils/CreateDatabaseFixture.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/HeldFile.h"
#include "tests/support/KillAtRandomMoments.h"
#include "tests/support/WaitFor.h"

namespace fs = std::filesystem;

namespace {
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

enum { IDC_BACKUP = 1152, IDC_DESTINATION = 1154, IDC_SOURCE = 1156, IDC_USE_DEFAULT = 1157, IDC_DEFAULT_FOLDER = 1158 };
enum { IDC_RESTORE_DESTINATION = 1171, IDC_RESTORE_SOURCE = 1173, IDC_RESTORE = 1175, IDC_EXIT = 1123 };

struct BackupRestoreTest : ::testing::Test, CreateDatabaseFixture {
    CFitTestApp app;
    // The frame, without an active database.
    RecordingHost frame{std::string(), folder.File("Tavolen.ini").c_str()};
    tav::testing::UiDriver driver;
    std::string db;

    void SetUp() override
    {
        app.m_strStartDir = folder.Path().c_str();
        app.m_strIniPath = folder.File("Tavolen.ini").c_str();
        db = FilledDatabase("data/Fit.mdb");
    }
    static void AddPerson(const std::string& path, const char* name)
    {
        CDaoDatabase database;
        database.Open(path.c_str());
        database.Execute(CString("INSERT INTO People (LASTNAME) VALUES ('") + name + "')");
        database.Close();
    }
    static size_t People(const std::string& path) { return Rows(path, "People").size(); }
    // The settings file and a work file of its own a kill may leave are the settings' concern.
    std::vector<std::string> FilesWithoutIni() const
    {
        std::vector<std::string> names = Files();
        std::erase_if(names, [](const std::string& name) { return name.starts_with("Tavolen.ini") || name.ends_with(".png"); });
        return names;
    }
};
}  // namespace

// The first backup writes .omd and .bak beside the database; the second keeps the first .bak as .obk:
// the file itself, not a copy of it.
TEST_F(BackupRestoreTest, SilentBackupsWriteTheFileSetAndKeepThePreviousBackup)
{
    CBackupDatabaseDlg backup;
    ASSERT_TRUE(backup.BackupDatabase(db.c_str(), db.c_str()));
    EXPECT_EQ(backup.m_strDestination, folder.File("data/Fit.bak").c_str());
    EXPECT_EQ(FilesWithoutIni(), (std::vector<std::string>{"data/Fit.bak", "data/Fit.mdb", "data/Fit.omd"}));
    AddPerson(db, "JONES");
    struct stat first {}, kept {}, made {};
    ASSERT_EQ(::stat(folder.File("data/Fit.bak").c_str(), &first), 0);
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    ASSERT_EQ(::stat(folder.File("data/Fit.obk").c_str(), &kept), 0);
    ASSERT_EQ(::stat(folder.File("data/Fit.bak").c_str(), &made), 0);
    EXPECT_EQ(kept.st_ino, first.st_ino);
    EXPECT_EQ(kept.st_nlink, 1u);
    EXPECT_NE(made.st_ino, first.st_ino);
    EXPECT_EQ(FilesWithoutIni(),
              (std::vector<std::string>{"data/Fit.bak", "data/Fit.mdb", "data/Fit.obk", "data/Fit.omd"}));
    EXPECT_EQ(People(folder.File("data/Fit.obk")), 1u);
    EXPECT_EQ(People(folder.File("data/Fit.bak")), 2u);
    EXPECT_EQ(People(folder.File("data/Fit.omd")), 2u);
    EXPECT_TRUE(driver.Messages().empty());
}

// Whatever the previous backup holds (a file cut short, no database at all, nothing), it is kept as
// it is, byte for byte, and the new backup is made from the database: silently and from the dialog.
TEST_F(BackupRestoreTest, ThePreviousBackupIsKeptAsItIsWhateverItHolds)
{
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    const std::string bak = folder.File("data/Fit.bak"), obk = folder.File("data/Fit.obk");
    const std::string cut = Bytes(bak).substr(0, 4096);
    for (const std::string& previous : {cut, std::string("not a database"), std::string()}) {
        std::ofstream(bak, std::ios::binary | std::ios::trunc) << previous;
        ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str())) << previous.size();
        EXPECT_EQ(Bytes(obk), previous);
        EXPECT_EQ(People(bak), 1u);
    }
    std::ofstream(bak, std::ios::binary | std::ios::trunc) << cut;
    driver.OnDialog(CBackupDatabaseDlg::IDD).Click(1153).Expect(IDC_DESTINATION, bak.c_str()).Click(IDC_BACKUP).Click(IDC_EXIT);
    driver.OnFileDialog(db.c_str());
    driver.OnMessage("Destination file already exists. Overwrite it?", IDOK);
    CBackupDatabaseDlg dialog;
    dialog.DoModal();
    EXPECT_TRUE(driver.Unused().empty());
    EXPECT_EQ(driver.Messages().size(), 1u);  // the question only
    EXPECT_EQ(Bytes(obk), cut);
    EXPECT_EQ(People(bak), 1u);
}

// Damage as the world deals it (a page of garbage, a file cut short, bytes flipped anywhere): a
// database that the check finds damaged is never backed up, and the backup files stay as they were;
// one that it finds sound gives a sound backup.
TEST_F(BackupRestoreTest, NoBackupIsEverMadeFromADamagedDatabase)
{
    for (int i = 0; i < 300; ++i) AddPerson(db, "ROW");
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    const std::string bak = folder.File("data/Fit.bak");
    std::map<std::string, std::string> set;
    for (const char* name : {"data/Fit.bak", "data/Fit.obk", "data/Fit.omd"}) set[folder.File(name)] = Bytes(folder.File(name));
    const std::string sound = Bytes(db);
    const size_t pages = sound.size() / 4096;
    std::mt19937 random(46);
    auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    int refused = 0;
    for (int round = 0; round < 60; ++round) {
        std::string damaged = sound;
        if (round % 3 == 0) {
            const size_t page = below(pages);
            for (size_t i = 0; i < 4096; ++i) damaged[page * 4096 + i] = static_cast<char>(below(256));
        } else if (round % 3 == 1) {
            damaged.resize((1 + below(pages - 1)) * 4096);
        } else {
            for (int i = 0; i < 8; ++i) damaged[below(damaged.size())] ^= static_cast<char>(1 + below(255));
        }
        std::ofstream(db, std::ios::binary | std::ios::trunc) << damaged;
        const bool found = !CDatabaseUtilities().FindDamage(db.c_str()).IsEmpty();
        driver.OnMessage("error in Backup operation: a damaged database is not backed up.", IDOK, true);
        driver.OnMessage("Could not compact database:", IDOK, true);
        const BOOL made = CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str());
        if (found) {
            ++refused;
            EXPECT_FALSE(made) << round;
            for (const auto& [path, bytes] : set) EXPECT_EQ(Bytes(path), bytes) << round << " " << path;
        } else {
            EXPECT_TRUE(made) << round;
            EXPECT_NO_THROW(CEngineDatabase::CheckFile(bak.c_str())) << round;
            for (const auto& [path, bytes] : set) std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
    }
    EXPECT_GE(refused, 30);
}

// A file found intact is not read again while it stays as it was; any write makes it checked again:
// one right after the check (within the same tick of the file system's clock), and one that keeps the
// size and puts the modification time back, as a copy that keeps times does.
TEST_F(BackupRestoreTest, ADatabaseWrittenAfterItsCheckIsCheckedAgain)
{
    for (int i = 0; i < 100; ++i) AddPerson(db, "ROW");
    const std::string sound = Bytes(db);
    std::string damaged = sound;
    for (size_t i = 4096; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 7);
    auto write = [&](const std::string& bytes) { std::ofstream(db, std::ios::binary | std::ios::trunc) << bytes; };
    auto findsDamage = [&] { return !CDatabaseUtilities().FindDamage(db.c_str()).IsEmpty(); };
    for (int round = 0; round < 30; ++round) {
        write(sound);
        ASSERT_FALSE(findsDamage()) << round;
        write(damaged);
        ASSERT_TRUE(findsDamage()) << round;
    }
    write(sound);
    ASSERT_TRUE(tav::test::WaitFor([&] { return !SettledFileStamp(db.c_str()).IsEmpty(); }));
    ASSERT_FALSE(findsDamage());
    const auto written = fs::last_write_time(db);
    write(damaged);
    fs::last_write_time(db, written);
    EXPECT_TRUE(findsDamage());
    write(sound);
    ASSERT_TRUE(tav::test::WaitFor([&] { return !SettledFileStamp(db.c_str()).IsEmpty(); }));
    EXPECT_FALSE(findsDamage());
}

// A damaged file is never noted as intact, however long ago it was written: the files are checked once
// their times have settled (a file written within the last tick of the file system's clock is never
// noted at all), and a sound file of the same age is noted, so the note is not simply never written.
TEST_F(BackupRestoreTest, ADamagedFileIsNeverNotedAsIntactWhateverItsAge)
{
    for (int i = 0; i < 300; ++i) AddPerson(db, "ROW");
    const std::string sound = Bytes(db);
    const size_t pages = sound.size() / 4096;
    std::string page = sound, cut = sound.substr(0, pages / 2 * 4096), flipped = sound;
    for (size_t i = 0; i < 4096; ++i) page[pages * 3 / 4 * 4096 + i] = static_cast<char>(i * 7);
    for (size_t at = 4096 + 100; at < flipped.size(); at += 4096) flipped[at] ^= 0x5a;
    const std::map<std::string, std::string> files = {
        {folder.File("data/Page.mdb"), page}, {folder.File("data/Cut.mdb"), cut}, {folder.File("data/Flipped.mdb"), flipped}};
    for (const auto& [path, bytes] : files) std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    for (const auto& [path, bytes] : files)
        ASSERT_TRUE(tav::test::WaitFor([&] { return !SettledFileStamp(path.c_str()).IsEmpty(); })) << path;
    ASSERT_TRUE(tav::test::WaitFor([&] { return !SettledFileStamp(db.c_str()).IsEmpty(); }));
    const auto noted = [&] { return GetProfileText("DatabaseCheck", "IntactFile", "", 512, app.m_strIniPath); };
    for (const auto& [path, bytes] : files) {
        for (int time = 0; time < 2; ++time) {
            EXPECT_FALSE(CDatabaseUtilities().FindDamage(path.c_str()).IsEmpty()) << path << " check " << time;
            EXPECT_NE(noted(), FileStamp(path.c_str())) << path;
        }
    }
    EXPECT_TRUE(CDatabaseUtilities().FindDamage(db.c_str()).IsEmpty());
    EXPECT_EQ(noted(), FileStamp(db.c_str()));
}

// A backup compacts a file written since its last compaction, also one whose deletes and inserts left
// half-empty pages and no free page. A file left as its compaction left it is neither compacted nor
// checked again.
TEST_F(BackupRestoreTest, ABackupCompactsAFileWrittenSinceItsLastCompactionOnly)
{
    {
        CEngineDatabase database(db.c_str(), CEngineDatabase::Mode::Open);
        database.ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                               "INSERT INTO People (LASTNAME, FIRSTNAME) SELECT 'LASTNAME' || i, 'FIRSTNAME' || i FROM n");
        database.ExecuteNative("DELETE FROM People WHERE rowid % 2 = 0");
        database.ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                               "INSERT INTO Fittest (LASTNAME, FIRSTNAME) SELECT 'LASTNAME' || i, 'FIRSTNAME' || i FROM n");
        ASSERT_EQ(database.QueryIntegers("PRAGMA freelist_count").at(0), 0);
    }
    const auto halfEmpty = fs::file_size(db);
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    EXPECT_LT(fs::file_size(db), halfEmpty);

    // What the engine is asked by each further backup: a compaction, a check of every page.
    std::vector<std::string> asked;
    CEngineDatabase::ObserveStatements([&](const CEngineStatementRun& run) {
        for (const char* work : {"VACUUM", "quick_check"})
            if (run.sql.find(work) != std::string::npos) asked.push_back(work);
    });
    const std::vector<std::vector<std::string>> expected = {{}, {}};
    for (const auto& work : expected) {
        ASSERT_TRUE(tav::test::WaitFor([&] { return !SettledFileStamp(db.c_str()).IsEmpty(); }));
        const CString stamp = SettledFileStamp(db.c_str());
        asked.clear();
        ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
        EXPECT_EQ(asked, work);
        EXPECT_EQ(SettledFileStamp(db.c_str()), stamp);
    }
    AddPerson(db, "JONES");
    asked.clear();
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    CEngineDatabase::ObserveStatements(nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"quick_check", "VACUUM"}));
    EXPECT_EQ(People(db), 1502u);
}

// The file a backup compacted is the program's own, written whole: the next start right after it reads
// none of it. Another program's change right after the compaction (within the same tick of the file
// system's clock, the size kept) has it checked again: a touch, the same bytes written again, a
// page damaged.
TEST_F(BackupRestoreTest, AFileTheBackupCompactedIsCheckedAgainOnlyOnceAnotherProgramChangedIt)
{
    for (int i = 0; i < 100; ++i) AddPerson(db, "ROW");
    std::vector<std::string> checks;
    CEngineDatabase::ObserveStatements([&](const CEngineStatementRun& run) {
        if (run.sql.find("quick_check") != std::string::npos) checks.push_back(run.sql);
    });
    auto overwrite = [&](size_t at, const std::string& bytes) {
        std::fstream(db, std::ios::binary | std::ios::in | std::ios::out).seekp(static_cast<std::streamoff>(at)) << bytes;
    };
    struct Change {
        const char* name;
        std::function<void()> change;
        bool damaged;
    };
    const Change changes[] = {
        {"none", nullptr, false},
        {"touch", [&] { ::utimensat(AT_FDCWD, db.c_str(), nullptr, 0); }, false},
        {"the same bytes", [&] { overwrite(0, Bytes(db)); }, false},
        {"a page damaged", [&] { overwrite(Bytes(db).size() - 4096, std::string(4096, '\x5a')); }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        AddPerson(db, "JONES");  // written since its last compaction
        ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
        checks.clear();
        if (c.change) {
            ASSERT_EQ(ExitCode(InChild([&] {
                          c.change();
                          return 0;
                      })),
                      0);
        }
        EXPECT_EQ(CDatabaseUtilities().FindDamage(db.c_str()).IsEmpty(), !c.damaged);
        EXPECT_EQ(checks.size(), c.change ? 1u : 0u);
    }
    CEngineDatabase::ObserveStatements(nullptr);
}

// Names: any case of the extension, a folder with a "." in its name, the default folder; a database
// named like its own backup is refused instead of being copied onto itself.
TEST_F(BackupRestoreTest, NamesTheBackupsAndRefusesACopyOntoItself)
{
    const std::string upper = FilledDatabase("my.data/FIT.MDB");
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(upper.c_str(), upper.c_str()));
    for (const char* name : {"my.data/FIT.bak", "my.data/FIT.omd"}) EXPECT_TRUE(fs::exists(folder.File(name))) << name;

    fs::create_directories(folder.File("backups"));
    WritePrivateProfileString("BackupDatabase", "UseDefaultLocation", "1", app.m_strIniPath);
    WritePrivateProfileString("BackupDatabase", "DefaultDestPathName", (folder.File("backups") + "/").c_str(),
                              app.m_strIniPath);
    CBackupDatabaseDlg toDefault;
    ASSERT_TRUE(toDefault.BackupDatabase(db.c_str(), db.c_str()));
    EXPECT_EQ(toDefault.m_strDestination, folder.File("backups/Fit.bak").c_str());
    EXPECT_TRUE(fs::exists(folder.File("data/Fit.omd")));
    EXPECT_FALSE(fs::exists(folder.File("data/Fit.bak")));
    // The previous backup in the default folder is kept beside the database, never in that folder.
    AddPerson(db, "JONES");
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    EXPECT_EQ(People(folder.File("data/Fit.obk")), 1u);
    EXPECT_EQ(People(folder.File("backups/Fit.bak")), 2u);
    EXPECT_FALSE(fs::exists(folder.File("backups/Fit.obk")));

    const std::string named = FilledDatabase("odd/Fit.bak");
    const std::string before = Bytes(named);
    driver.OnMessage("Source and Destination database CANNOT be same.", IDOK);
    WritePrivateProfileString("BackupDatabase", "UseDefaultLocation", "0", app.m_strIniPath);
    EXPECT_FALSE(CBackupDatabaseDlg().BackupDatabase(named.c_str(), named.c_str()));
    EXPECT_EQ(Bytes(named), before);
}

// A backup that cannot be written names what it could not write: the default folder that is not there
// (not a work file in it), the previous backup's name that cannot be taken, and the previous backup that cannot be
// kept under that name (both files); the operation's own text follows.
TEST_F(BackupRestoreTest, AFailedBackupNamesTheFolderOrTheFile)
{
    const std::string missing = folder.File("missing");
    WritePrivateProfileString("BackupDatabase", "UseDefaultLocation", "1", app.m_strIniPath);
    WritePrivateProfileString("BackupDatabase", "DefaultDestPathName", (missing + "/").c_str(), app.m_strIniPath);
    driver.OnMessage(("'" + missing + "' is not a valid path.  Make sure that the path name is spelled correctly and that "
                      "you are connected to the server on which the file resides.\r\nerror in Backup operation: copy mdb to "
                      "bak fail.").c_str(), IDOK);
    EXPECT_FALSE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    EXPECT_FALSE(fs::exists(missing));

    WritePrivateProfileString("BackupDatabase", "UseDefaultLocation", "0", app.m_strIniPath);
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    const std::string bak = folder.File("data/Fit.bak"), obk = folder.File("data/Fit.obk");
    fs::create_directory(obk);
    driver.OnMessage(("Could not open '" + obk + "': it is a folder, not a file.\r\nerror in Backup operation: copy bak to "
                      "obk fail").c_str(), IDOK);
    EXPECT_FALSE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    EXPECT_TRUE(fs::is_directory(obk));

    // A folder in the previous backup's place: the copy that keeps it names both files.
    fs::remove(obk);
    fs::remove(bak);
    fs::create_directory(bak);
    driver.OnMessage(("Could not copy '" + bak + "' to '" + obk + "': ").c_str(), IDOK);
    EXPECT_FALSE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    EXPECT_FALSE(fs::exists(obk));
    EXPECT_TRUE(driver.Unused().empty());
    EXPECT_EQ(driver.Messages().size(), 3u);
}

// The chosen backup is restored, also an .obk; a missing database is made; the backup is never the
// database itself.
TEST_F(BackupRestoreTest, RestoresTheChosenBackup)
{
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    AddPerson(db, "JONES");
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    AddPerson(db, "BROWN");
    ASSERT_TRUE(CRestoreDatabase().RestoreFromBackup(folder.File("data/Fit.obk").c_str(), db.c_str()));
    EXPECT_EQ(People(db), 1u);
    const std::string missing = folder.File("data/New.mdb");
    ASSERT_TRUE(CRestoreDatabase().RestoreFromBackup(folder.File("data/Fit.bak").c_str(), missing.c_str()));
    EXPECT_EQ(People(missing), 2u);
    driver.OnMessage("Source and Destination database CANNOT be same.", IDOK);
    EXPECT_FALSE(CRestoreDatabase().RestoreFromBackup(db.c_str(), db.c_str()));
    EXPECT_EQ(People(db), 1u);
    EXPECT_TRUE(driver.Unused().empty());
}

// The Backup dialog proposes the .bak beside the source, ticks the default folder box (writing it at
// once), and Backup over an existing backup asks, then keeps the old one as .obk.
// A pipe where the backup writes its .omd, or where a restore reads its backup, is refused at once
// in one box that names it and says what it is; the pipe stays, the database is untouched, and the
// backup made before stays as it was (nothing is copied after the .omd that failed).
TEST_F(BackupRestoreTest, APipeInPlaceOfABackupFileIsRefusedByName)
{
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    // The backup made before, told apart from a new one.
    const std::string previous = folder.File("data/Fit.bak");
    AddPerson(previous, "JONES");
    const std::string kept = Bytes(previous);
    const std::string before = Bytes(db), omd = folder.File("data/Fit.omd"), bak = folder.File("data/Pipe.bak");
    struct Case {
        std::string pipe;
        std::function<BOOL()> work;
    };
    const Case cases[] = {
        {omd, [&] { return CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()); }},
        {bak, [&] { return CRestoreDatabase().RestoreFromBackup(bak.c_str(), db.c_str()); }},
    };
    for (const Case& c : cases) {
        fs::remove(c.pipe);
        ASSERT_EQ(::mkfifo(c.pipe.c_str(), 0644), 0);
        driver.OnMessage(("Could not open '" + c.pipe + "': it is not a regular file (a pipe, a device or a socket).").c_str(),
                         IDOK);
        ASSERT_EQ(ExitCodeOfWorkThatEnds([&] { return c.work() ? 1 : 0; }), 0) << c.pipe;
        const size_t shown = driver.Messages().size();
        EXPECT_FALSE(c.work()) << c.pipe;
        EXPECT_EQ(driver.Messages().size(), shown + 1) << c.pipe;
        EXPECT_TRUE(fs::is_fifo(c.pipe)) << c.pipe;
        EXPECT_TRUE(Bytes(db) == before) << c.pipe;
        EXPECT_TRUE(Bytes(previous) == kept) << c.pipe;
    }
    EXPECT_TRUE(driver.Unused().empty());
}

TEST_F(BackupRestoreTest, BackupDialogProposesAndBacksUp)
{
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    const std::string proposed = folder.File("data/Fit.bak");
    // Without a frame the source is browsed.
    driver.OnDialog(CBackupDatabaseDlg::IDD)
        .Expect(IDC_DEFAULT_FOLDER, "None")
        .Click(1153)
        .Expect(IDC_DESTINATION, proposed.c_str())
        .Snapshot(folder.File("backup.png").c_str())
        .Check(IDC_USE_DEFAULT, 1)
        .Expect(IDC_DEFAULT_FOLDER, (folder.File("data") + "/").c_str())
        .Check(IDC_USE_DEFAULT, 0)
        .Expect(IDC_DEFAULT_FOLDER, "None")
        .Click(IDC_BACKUP)
        .Click(IDC_EXIT);
    driver.OnFileDialog(db.c_str());
    driver.OnMessage("Destination file already exists. Overwrite it?", IDOK);
    CBackupDatabaseDlg dialog;
    dialog.DoModal();
    EXPECT_TRUE(driver.Unused().empty());
    EXPECT_TRUE(fs::exists(folder.File("data/Fit.obk")));
    char text[300] = {};
    GetPrivateProfileString("BackupDatabase", "DefaultDestPathName", "", text, sizeof text, app.m_strIniPath);
    EXPECT_STREQ(text, "None");
    GetPrivateProfileString("BackupDatabase", "Destination", "", text, sizeof text, app.m_strIniPath);
    EXPECT_EQ(std::string(text), proposed);
}

// The folder chooser opened by its button takes the Escape typed at once, as a box does, and the keys
// after it go to the dialog's field, never into the chooser.
TEST_F(BackupRestoreTest, TheFolderChooserTakesTheKeysTypedAheadOfIt)
{
    CBackupDatabaseDlg dialog;
    CString destination;
    std::string error;
    driver.OnDialog(CBackupDatabaseDlg::IDD).WaitUntil(tav::test::kStateLimitMs, [&] {
        driver.OnFolderDialogAnsweredByKeys();
        EXPECT_EQ(tav::testing::ClickControl(dialog.GetDlgItem(IDC_DESTINATION)->m_hWnd), "");
        // Tab to the destination's Browse, Space presses it.
        EXPECT_TRUE(tav::testing::TypeKeys("{Tab} {Escape}{Shift+Tab}abc", error)) << error;
        dialog.GetDlgItemText(IDC_DESTINATION, destination);
        EXPECT_EQ(tav::testing::ClickControl(dialog.GetDlgItem(IDC_EXIT)->m_hWnd), "");
        return true;
    });
    dialog.DoModal();
    EXPECT_EQ(destination.str(), "abc");
    EXPECT_TRUE(driver.Unused().empty());
}

// The Restore dialog: No to the last question keeps the database; Yes restores the chosen file.
TEST_F(BackupRestoreTest, RestoreDialogAsksTwiceAndRestores)
{
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    AddPerson(db, "JONES");
    WritePrivateProfileString("RestoreDatabase", "Source", folder.File("data/Fit.bak").c_str(), app.m_strIniPath);
    WritePrivateProfileString("RestoreDatabase", "Destination", db.c_str(), app.m_strIniPath);
    driver.OnDialog(CRestoreDatabase::IDD)
        .Expect(IDC_RESTORE_SOURCE, folder.File("data/Fit.bak").c_str())
        .Snapshot(folder.File("restore.png").c_str())
        .Click(IDC_RESTORE)
        .Click(IDC_RESTORE)
        .Click(IDC_EXIT);
    driver.OnMessage("Destination Database already exists. Overwrite it?", IDOK);
    driver.OnMessage("All Data in Destination Database will be lost. Continue Restore?", IDNO);
    driver.OnMessage("Destination Database already exists. Overwrite it?", IDOK);
    driver.OnMessage("All Data in Destination Database will be lost. Continue Restore?", IDYES);
    driver.OnMessage("Restore Operation was Successful!", IDOK);
    CRestoreDatabase dialog;
    dialog.DoModal();
    EXPECT_TRUE(driver.Unused().empty());
    EXPECT_EQ(People(db), 1u);
}

// The active database is never restored over, however its name is typed: without its extension, in
// another case, through "..", a link to its folder or a second name of the file itself.
TEST_F(BackupRestoreTest, RestoreDialogNeverWritesOverTheActiveDatabase)
{
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    AddPerson(db, "JONES");
    frame.SetActiveDatabase(db.c_str());
    fs::create_directory_symlink(folder.File("data"), folder.File("link"));
    fs::create_hard_link(db, folder.File("data/Second.mdb"));
    const std::string before = Bytes(db);
    WritePrivateProfileString("RestoreDatabase", "Source", folder.File("data/Fit.bak").c_str(), app.m_strIniPath);
    for (const char* typed : {"data/Fit", "data/FIT", "data/Fit.bak", "data/../data/Fit", "link/Fit", "link/Fit.mdb",
                              "data/Second", "data/Second.mdb"}) {
        WritePrivateProfileString("RestoreDatabase", "Destination", folder.File(typed).c_str(), app.m_strIniPath);
        driver.OnDialog(CRestoreDatabase::IDD).Click(IDC_RESTORE)
            .Click(IDC_EXIT);
        driver.OnMessage("Active and Destination database CANNOT be same.", IDOK);
        CRestoreDatabase dialog;
        dialog.DoModal();
        EXPECT_TRUE(driver.Unused().empty()) << typed;
        EXPECT_EQ(Bytes(db), before) << typed;
    }
}

// Restoring onto a database that another program has open is refused as a file in use, in the words
// a repair or compaction of it uses, in one box; the database stays as it was.
TEST_F(BackupRestoreTest, RestoreOntoADatabaseInUseSaysItIsInUse)
{
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    AddPerson(db, "JONES");
    const std::string before = Bytes(db);
    WritePrivateProfileString("RestoreDatabase", "Source", folder.File("data/Fit.bak").c_str(), app.m_strIniPath);
    WritePrivateProfileString("RestoreDatabase", "Destination", db.c_str(), app.m_strIniPath);
    driver.OnDialog(CRestoreDatabase::IDD).Click(IDC_RESTORE).Click(IDC_EXIT);
    driver.OnMessage("Destination Database already exists. Overwrite it?", IDOK);
    driver.OnMessage("All Data in Destination Database will be lost. Continue Restore?", IDYES);
    driver.OnMessage("file already in use by", IDOK);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = InChild([&] {
        CEngineDatabase held(db.c_str(), CEngineDatabase::Mode::OpenReadOnly);
        if (write(ready[1], "r", 1) != 1) return 1;
        pause();
        return 0;
    });
    char signal;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    CRestoreDatabase dialog;
    dialog.DoModal();
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(driver.Unused().empty());
    ASSERT_EQ(driver.Messages().size(), 3u);
    EXPECT_EQ(driver.Messages()[2].text, InUseByChildText(db, holder) + "\r\nFile " + db + " cannot be removed\r\n");
    EXPECT_EQ(Bytes(db), before);
}

// No utility deletes or replaces a database file that another program has open: each refuses with
// the file and its holder named, and the file stays as it was.
TEST_F(BackupRestoreTest, NoUtilityReplacesAFileAnotherProgramHasOpen)
{
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    const std::string other = FilledDatabase("data/Other.mdb");
    const auto backup = [&] { return CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()); };
    struct Case {
        const char* name;
        std::string held;
        std::function<BOOL()> work;
        const char* question;
    } cases[] = {
        {"backup", folder.File("data/Fit.bak"), backup, nullptr},
        {"backup's previous backup", folder.File("data/Fit.obk"), backup, nullptr},
        {"backup's copy", folder.File("data/Fit.omd"), backup, nullptr},
        {"restore", other, [&] { return CRestoreDatabase().RestoreFromBackup(folder.File("data/Fit.bak").c_str(), other.c_str()); },
         nullptr},
        {"make a copy, create new", other, [&] { return CCopyDatabaseDlg().CopyDatabase(db.c_str(), other.c_str()); },
         "Overwrite it?"},
        {"split", other, [&] { return CDbSplitByDate::SplitInto(db.c_str(), other.c_str(), "01/01/2000"); }, nullptr},
        {"compaction", other, [&] { return CDatabaseUtilities().CompactDatabase(other.c_str()); }, nullptr},
        {"repair", other, [&] { return CDatabaseUtilities().RepairDatabase(other.c_str()); }, nullptr},
    };
    for (const Case& c : cases) {
        const std::string before = Bytes(c.held);
        HeldByAnotherProgram holder(c.held);
        if (c.question) driver.OnMessage(c.question, IDOK);
        driver.OnMessage("file already in use by Tavolen3 (process ", IDOK);
        const size_t shown = driver.Messages().size();
        EXPECT_FALSE(c.work()) << c.name;
        EXPECT_TRUE(driver.Unused().empty()) << c.name;
        ASSERT_GT(driver.Messages().size(), shown) << c.name;
        EXPECT_NE(driver.Messages().back().text.str().find(holder.InUseText()), std::string::npos)
            << c.name << ": " << driver.Messages().back().text.str();
        EXPECT_EQ(Bytes(c.held), before) << c.name;
    }
}

// Backups and restores killed at random moments: the database is always whole, once one backup was
// made there is always a whole .bak, what a kill left are work files of their kinds' fixed names, and
// a finished backup and restore leave none.
TEST_F(BackupRestoreTest, KilledBackupsAndRestoresLeaveWholeFiles)
{
    for (int i = 0; i < 300; ++i) AddPerson(db, "ROW");
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    const std::string bak = folder.File("data/Fit.bak");
    const size_t people = People(db);
    auto check = [&](int round) {
        for (const std::string& path : {db, bak, folder.File("data/Fit.obk")}) {
            if (path != db && path != bak && !fs::exists(path)) continue;
            CEngineDatabase::CheckFile(path.c_str());
            ASSERT_EQ(People(path), people) << round << " " << path;
        }
        // What a kill leaves are work files of the fixed names of their kinds, beside the file they are
        // for (each reused and removed by the next work of its kind), with their journals.
        for (const std::string& name : FilesWithoutIni()) {
            if (name == "data/Fit.mdb" || name == "data/Fit.bak" || name == "data/Fit.obk" || name == "data/Fit.omd")
                continue;
            const bool journal = name.ends_with("-journal");
            const std::string work = journal ? name.substr(0, name.size() - 8) : name;
            const std::string kind = work.substr(work.rfind('.') + 1);
            ASSERT_TRUE(kind == "compact-work" || kind == "copy-work" || kind == "link-work" || kind == "repair-work")
                << round << " " << name;
            const std::string file = work.substr(0, work.rfind('.'));
            ASSERT_TRUE(file == "data/Fit.mdb" || file == "data/Fit.bak" || file == "data/Fit.obk" || file == "data/Fit.omd")
                << round << " " << name;
        }
    };
    KillAtRandomMoments(30, 80, [&] { CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()); }, check);
    KillAtRandomMoments(30, 80, [&] { CRestoreDatabase().RestoreFromBackup(bak.c_str(), db.c_str()); }, check);
    ASSERT_TRUE(CRestoreDatabase().RestoreFromBackup(bak.c_str(), db.c_str()));
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    EXPECT_EQ(FilesWithoutIni(),
              (std::vector<std::string>{"data/Fit.bak", "data/Fit.mdb", "data/Fit.obk", "data/Fit.omd"}));
}

// A backup cut at each write, flush and rename (failed as by a full or failing disk, or the program
// ended there): the database stays whole with its rows, the .bak is whole (the previous backup, or
// the new one), the .obk is the one before or the previous backup, and a success leaves the new set.
TEST_F(BackupRestoreTest, ABackupCutAtAnyPointAlwaysLeavesAWholeBackup)
{
    const std::string bak = folder.File("data/Fit.bak"), obk = folder.File("data/Fit.obk"), omd = folder.File("data/Fit.omd");
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    AddPerson(db, "JONES");
    ASSERT_TRUE(CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()));
    AddPerson(db, "BROWN");  // written since its compaction: the backup compacts it
    std::map<std::string, std::string> saved;
    for (const std::string& path : {db, bak, obk, omd, std::string(app.m_strIniPath.c_str())}) saved[path] = Bytes(path);
    auto people = [&](const std::string& path) {
        CEngineDatabase::CheckFile(path.c_str());
        return People(path);
    };
    using Counts = std::vector<size_t>;  // the database, .bak, .obk, .omd
    const long points = AtEveryFaultPoint(
        [&] {
            for (const std::string& name : Files()) fs::remove(folder.File(name));  // .bak and .obk may be one file
            for (const auto& [path, bytes] : saved) std::ofstream(path, std::ios::binary) << bytes;
        },
        [&] {
            for (int box = 0; box < 3; ++box) driver.OnMessage("", IDOK, true);
            return CBackupDatabaseDlg().BackupDatabase(db.c_str(), db.c_str()) != FALSE;
        },
        [&](long, FaultOutcome outcome) {
            const Counts found = {people(db), people(bak), people(obk), people(omd)};
            if (outcome == FaultOutcome::Succeeded) {
                EXPECT_EQ(found, (Counts{3, 3, 2, 3}));
            } else {
                EXPECT_EQ(found[0], 3u);
                EXPECT_TRUE(found[1] == 2 || found[1] == 3) << found[1];
                EXPECT_TRUE(found[2] == 1 || found[2] == 2) << found[2];
                EXPECT_TRUE(found[3] == 2 || found[3] == 3) << found[3];
            }
        },
        FailedWrite::MayBeGotPast);
    EXPECT_GT(points, 10);
}
