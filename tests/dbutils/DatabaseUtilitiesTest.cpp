#include "dbutils/DatabaseUtilities.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "database/SqlText.h"
#include "dbutils/CopyDatabaseDlg.h"
#include "dbutils/DbSplitByDate.h"
#include "platform/data/Afxdao.h"
#include "platform/data/EngineDatabase.h"
#include "platform/ui/AfxConst.h"
#include "platform/ui/UiHooks.h"
#include "tests/database/SchemaFile.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/Files.h"
#include "tests/support/HeldFile.h"
#include "tests/support/KillAtRandomMoments.h"
#include "tests/support/TempFolder.h"
#include "tests/platform/data/Throws.h"

namespace fs = std::filesystem;

namespace {

class DatabaseUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tav::ui::SetMessageBoxHook([this](const tav::ui::MessageBoxRequest& box) {
            messages.push_back(box.text.str());
            return answer;
        });
    }
    void TearDown() override { tav::ui::SetMessageBoxHook(nullptr); }

    std::string Database(const std::string& name, int people = 3)
    {
        std::string path = folder.File(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CreateSchemaFile(path);
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        db.BeginTrans();
        for (int i = 0; i < people; ++i)
            db.ExecuteNative("INSERT INTO People (LASTNAME, PEOPNOTE) VALUES (?, ?)",
                             {"NAME" + std::to_string(i), std::string(100, 'x')});
        db.ExecuteNative("INSERT INTO Daily (SERIALNO) VALUES ('1')");
        db.CommitTrans();
        return path;
    }
    static long Count(const std::string& path, const char* table)
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        return std::atol(db.QueryNative(std::string("SELECT count(*) FROM ") + table).rows[0][0].value_or("-1").c_str());
    }
    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
    std::vector<std::string> messages;
    int answer = IDOK;
};

}  // namespace

TEST(SqlText, EscapeQuotesDoublesEverySingleQuote)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"SMITH", "SMITH"}, {"O'BRIEN", "O''BRIEN"}, {"''", "''''"}, {"\"A\"", "\"A\""}};
    for (auto [in, out] : cases) {
        CString text = in;
        EscapeQuotes(text);
        EXPECT_EQ(text, out) << in;
    }
}

// The names the merge and the split derive and force, and which names lead to one file.
TEST_F(DatabaseUtilitiesTest, DerivesNamesAndFindsTheSameFileBehindOtherNames)
{
    const std::pair<const char*, const char*> forced[] = {
        {"/d/Out.txt", "/d/Out.mdb"}, {"/d/Out", "/d/Out.mdb"}, {"/d/FIT.MDB", "/d/FIT.MDB"},
        {"/d.v2/Out", "/d.v2/Out.mdb"}, {"/d/Fit.mdb", "/d/Fit.mdb"}};
    for (auto [in, out] : forced) EXPECT_EQ(CDatabaseUtilities::ForceMdbExtension(in), out) << in;
    const std::pair<const char*, const char*> merged[] = {
        {"/d/Fit.mdb", "/d/Fit_MERGE.mdb"}, {"/d.v2/Fit", "/d.v2/Fit"}, {"/d/a.b.mdb", "/d/a.b_MERGE.mdb"}};
    for (auto [in, out] : merged) EXPECT_EQ(CDatabaseUtilities::InsertBeforeExtension(in, "_MERGE"), out) << in;

    const std::string db = Database("data/Fit.mdb");
    std::filesystem::create_directory_symlink(folder.Path() / "data", folder.Path() / "alias");
    const struct {
        std::string other;
        bool same;
    } names[] = {
        {folder.File("data/FIT.MDB"), true},          {folder.File("alias/Fit.mdb"), true},
        {folder.File("data/../data/Fit.mdb"), true},  {folder.File("alias/../alias/Fit.mdb"), true},
        {folder.File("data/Fit_MERGE.mdb"), false},   {folder.File("alias/New.mdb"), false},
    };
    for (const auto& name : names) EXPECT_EQ(CDatabaseUtilities::SameFile(db.c_str(), name.other.c_str()), name.same) << name.other;
    EXPECT_TRUE(CDatabaseUtilities::SameFile(folder.File("alias/New.mdb").c_str(), folder.File("data/New.mdb").c_str()));
}

TEST_F(DatabaseUtilitiesTest, CompactsInPlaceBesideFilesOfTheUser)
{
    // A dotted folder, a file without extension and a file named like the temporary copy of another.
    for (std::string name : {"data.v2/Fit.mdb", "plain/Fittests", "user/Fit.mdb"}) {
        std::string path = Database(name, 200);
        CDaoDatabase db;
        db.Open(path.c_str());
        db.Execute("DELETE * FROM People WHERE LASTNAME <> 'NAME1'");
        db.Close();
        std::string mine = std::filesystem::path(path).parent_path() / "FitTemp.mdb";
        if (name.rfind("user/", 0) == 0) std::ofstream(mine) << "the user's own file";
        auto before = std::filesystem::file_size(path);
        EXPECT_TRUE(CDatabaseUtilities().CompactDatabase(path.c_str())) << name;
        EXPECT_LT(std::filesystem::file_size(path), before) << name;
        EXPECT_EQ(Count(path, "People"), 1) << name;
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "Fit.mdb", "FitTemp.mdb", "Fittests"}));
    std::ifstream mine(folder.File("user/FitTemp.mdb"));
    std::string text;
    std::getline(mine, text);
    EXPECT_EQ(text, "the user's own file");
}

TEST_F(DatabaseUtilitiesTest, CompactingIsRefusedForAMissingFileAndAFileInUse)
{
    EXPECT_FALSE(CDatabaseUtilities().CompactDatabase(folder.File("none.mdb").c_str()));
    std::string path = Database("Fit.mdb");
    {
        CDaoDatabase other;
        other.Open(path.c_str());
        EXPECT_FALSE(CDatabaseUtilities().CompactDatabase(path.c_str()));
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Source database not found.");
    EXPECT_EQ(messages[1].rfind("Could not compact database:" + path + " ", 0), 0u);
    EXPECT_EQ(Files(), std::vector<std::string>{"Fit.mdb"});
    EXPECT_EQ(Count(path, "People"), 3);
}

// A damaged file that still opens makes the compaction fail with errors of other causes ("database or
// disk is full", an input table not found): the message says the file is damaged, once, and the file
// stays as it was.
TEST_F(DatabaseUtilitiesTest, ADamagedFileIsToldAsDamaged)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> damage;
    };
    const std::vector<Case> cases = {
        {"index record", [](const std::string& path) {
             {
                 CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
                 db.ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                  "INSERT INTO People (FIRSTNAME, LASTNAME, IDNUMBER, COMPANY) "
                                  "SELECT 'F' || i, 'L' || i, i, printf('%.20c', 'x') FROM n");
             }
             // The length of a record's header, read by the engine as the start of a long one.
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekg(202304);
             ASSERT_EQ(file.get(), '1') << "the file's layout changed; choose the record anew";
             file.seekp(202304);
             file.put(static_cast<char>(0x92));
         }},
        {"table root", [](const std::string& path) {
             CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
             db.ExecuteNative("PRAGMA writable_schema = ON");
             db.ExecuteNative("UPDATE sqlite_master SET rootpage = 0 WHERE name = 'Respirat'");
         }},
    };
    for (const Case& c : cases) {
        const std::string path = folder.File(std::string(c.name) + ".mdb");
        std::filesystem::copy_file(std::filesystem::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", path);
        c.damage(path);
        const std::string before = tav::test::ReadFile(path);
        messages.clear();
        EXPECT_FALSE(CDatabaseUtilities().CompactDatabase(path.c_str())) << c.name;
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].rfind("Could not compact database:" + path + " The database '" + path + "' is damaged: ", 0), 0u)
            << messages[0];
        EXPECT_EQ(tav::test::ReadFile(path), before) << c.name;
    }
}

TEST_F(DatabaseUtilitiesTest, TestOpensFiles)
{
    std::string path = Database("Fit.mdb"), text = folder.File("words.mdb");
    std::ofstream(text) << "not a database";
    CDatabaseUtilities utilities;
    EXPECT_TRUE(utilities.CanOpenDatabase(path.c_str()));
    EXPECT_FALSE(utilities.CanOpenDatabase(text.c_str()));
    EXPECT_FALSE(utilities.CanOpenDatabase(folder.File("none.mdb").c_str()));
    EXPECT_FALSE(utilities.CanOpenDatabase(""));
    EXPECT_FALSE(std::filesystem::exists(folder.File("none.mdb")));
    EXPECT_TRUE(messages.empty());
}

TEST_F(DatabaseUtilitiesTest, CopiesWithOrWithoutTheData)
{
    std::string source = Database("Source.mdb"), kept = folder.File("Kept.mdb"), empty = folder.File("Empty.mdb");
    CDatabaseUtilities utilities;
    EXPECT_TRUE(utilities.CopyDatabaseFile(source.c_str(), kept.c_str(), TRUE));
    EXPECT_EQ(Count(kept, "People"), 3);
    EXPECT_TRUE(utilities.CopyDatabaseFile(source.c_str(), empty.c_str(), FALSE));
    EXPECT_EQ(Count(empty, "People"), 0);
    EXPECT_EQ(Count(empty, "Daily"), 0);

    answer = IDCANCEL;
    EXPECT_FALSE(utilities.CopyDatabaseFile(empty.c_str(), kept.c_str(), TRUE));
    EXPECT_EQ(Count(kept, "People"), 3);
    answer = IDOK;
    EXPECT_TRUE(utilities.CopyDatabaseFile(empty.c_str(), kept.c_str(), TRUE));
    EXPECT_EQ(Count(kept, "People"), 0);

    EXPECT_FALSE(utilities.CopyDatabaseFile("", kept.c_str(), TRUE));
    EXPECT_FALSE(utilities.CopyDatabaseFile(source.c_str(), "", TRUE));
    EXPECT_FALSE(utilities.CopyDatabaseFile(folder.File("none.mdb").c_str(), kept.c_str(), TRUE));
    EXPECT_EQ(messages, (std::vector<std::string>{"Destination file already exists. Overwrite it?",
                                                  "Destination file already exists. Overwrite it?",
                                                  "Specify a source database", "Specify a destination file",
                                                  "Source database not found."}));
}

// Names relative to the working folder, in the forms a user may type, for a new destination and for
// one that is replaced: the same file by each name, never "in use" by the copy itself.
TEST_F(DatabaseUtilitiesTest, CopiesToAndFromRelativeNames)
{
    Database("Source.mdb");
    std::filesystem::create_directories(folder.Path() / "sub");
    struct WorkingFolder {
        const std::filesystem::path before = std::filesystem::current_path();
        explicit WorkingFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
        ~WorkingFolder() { std::filesystem::current_path(before); }
    };
    std::optional<WorkingFolder> inFolder(std::in_place, folder.Path());
    CDatabaseUtilities utilities;
    const std::pair<const char*, const char*> cases[] = {
        {"Source.mdb", "Copy.mdb"},     {"./Source.mdb", "Copy.mdb"},       {"Source.mdb", "./sub/../Copy.mdb"},
        {"sub/../Source.mdb", "sub/Copy.mdb"}, {"Copy.mdb", "sub/Copy.mdb"},
    };
    for (const auto& [source, destination] : cases) {
        ASSERT_TRUE(utilities.CopyDatabaseFile(source, destination, TRUE)) << source << " " << destination;
        EXPECT_EQ(Count(folder.File(destination), "People"), 3) << destination;
    }
    inFolder.reset();
    EXPECT_EQ(messages, std::vector<std::string>(3, "Destination file already exists. Overwrite it?"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Copy.mdb", "Copy.mdb", "Source.mdb"}));
}

TEST_F(DatabaseUtilitiesTest, EmptiesAndListsTables)
{
    std::string path = Database("Fit.mdb");
    CDatabaseUtilities utilities;
    EXPECT_EQ(utilities.GetTableNames(path.c_str()),
              (std::vector<CString>{"Custom", "Fittest", "People", "Protocol", "Respirat"}));
    EXPECT_TRUE(utilities.DeleteTableRecords(path.c_str(), "Daily"));
    EXPECT_EQ(Count(path, "Daily"), 0);
    EXPECT_EQ(Count(path, "People"), 3);
    // A table name is one name, whatever it holds.
    EXPECT_DAO_ERROR(utilities.DeleteTableRecords(path.c_str(), "People]; DROP TABLE [Fittest"));
    EXPECT_EQ(Count(path, "People"), 3);
    EXPECT_TRUE(utilities.DeleteAllRecords(path.c_str()));
    EXPECT_EQ(Count(path, "People"), 0);
    EXPECT_FALSE(utilities.DeleteTableRecords(path.c_str(), ""));
    EXPECT_TRUE(utilities.GetTableNames("").empty());

    std::string other = folder.File("other.mdb");
    CDaoDatabase db;
    db.Create(other.c_str());
    db.Execute("CREATE TABLE daily (A TEXT(1))");
    db.Close();
    EXPECT_EQ(utilities.GetTableNames(other.c_str()), std::vector<CString>{"daily"});
}

namespace {

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of one plain table of numbered rows, and People, whose page in the middle of the file is
// overwritten: a page of Notes rows.
std::string DamagedDatabase(const TempFolder& folder, int notes, const std::string& name = "Fit.mdb")
{
    std::string path = folder.File(name);
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Create);
        db.ExecuteNative("CREATE TABLE People (LASTNAME VARCHAR(20) COLLATE NOCASE)");
        db.ExecuteNative("CREATE INDEX PeopleName ON People (LASTNAME)");
        db.ExecuteNative("INSERT INTO People VALUES ('SMITH'), ('JONES')");
        db.ExecuteNative("CREATE TABLE Notes (N INTEGER, T VARCHAR(200) COLLATE NOCASE)");
        db.BeginTrans();
        for (int i = 0; i < notes; ++i)
            db.ExecuteNative("INSERT INTO Notes VALUES (?, ?)", {std::to_string(i), std::string(100, 'n')});
        db.CommitTrans();
    }
    auto size = std::filesystem::file_size(path);
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>((size / 4096 / 2) * 4096));
    file << std::string(4096, '\x55');
    return path;
}

}  // namespace

// Kills at random moments during compactions: the database is always whole with every row, and what
// a compaction left is one work file, which the next compaction removes.
TEST_F(DatabaseUtilitiesTest, KilledCompactionsLeaveTheDatabaseWholeAndOneWorkFileAtMost)
{
    std::string path = Database("Fit.mdb", 2000);
    KillAtRandomMoments(40, 60, [&] { CDatabaseUtilities().CompactDatabase(path.c_str()); }, [&](int round) {
        CEngineDatabase::CheckFile(path.c_str());
        ASSERT_EQ(Count(path, "People"), 2000) << round;
        for (const std::string& name : Files())
            ASSERT_TRUE(name == "Fit.mdb" || name.rfind("Fit.mdb.compact-work", 0) == 0) << round << " " << name;
    });
    EXPECT_TRUE(CDatabaseUtilities().CompactDatabase(path.c_str()));
    EXPECT_EQ(Files(), std::vector<std::string>{"Fit.mdb"});
    EXPECT_TRUE(messages.empty());
}

// Create New Database killed at random moments: the new file is there whole (emptied) or not at all,
// and the next creation of that name works and leaves nothing beside it.
TEST_F(DatabaseUtilitiesTest, KilledCopiesLeaveTheDestinationWholeOrAbsent)
{
    std::string source = Database("Source.mdb", 2000), destination = folder.File("New.mdb");
    KillAtRandomMoments(40, 60, [&] {
        std::filesystem::remove(destination);
        CCopyDatabaseDlg().CopyDatabase(source.c_str(), destination.c_str());
    }, [&](int round) {
        if (std::filesystem::exists(destination)) {
            CEngineDatabase::CheckFile(destination.c_str());
            ASSERT_EQ(Count(destination, "People"), 0) << round;
            ASSERT_EQ(Count(destination, "Protocol"), Count(source, "Protocol")) << round;
        }
        for (const std::string& name : Files())
            ASSERT_TRUE(name == "Source.mdb" || name == "New.mdb" || name.rfind("New.mdb.copy-work", 0) == 0)
                << round << " " << name;
    });
    answer = IDOK;
    EXPECT_TRUE(CCopyDatabaseDlg().CopyDatabase(source.c_str(), destination.c_str()));
    EXPECT_EQ(Files(), (std::vector<std::string>{"New.mdb", "Source.mdb"}));
    EXPECT_EQ(Count(destination, "People"), 0);
    EXPECT_EQ(Count(source, "People"), 2000);
}

// Split by Date killed at random moments, into a new file and over an earlier split that holds every
// fit test: the destination is absent or the earlier split, or the new split whole with the fit tests
// from the date on; never a copy whose fit tests are missing. Only a work file may be left beside it.
TEST_F(DatabaseUtilitiesTest, KilledSplitsShowNoPartialDestination)
{
    const std::string source = Database("Source.mdb", 2000), destination = folder.File("Source_SPLIT.mdb");
    {
        CEngineDatabase db(source.c_str(), CEngineDatabase::Mode::Open);
        db.ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                         "INSERT INTO Fittest (LASTNAME, TESTDATE) SELECT 'ROW' || i, "
                         "printf('2009-%02d-01 00:00:00', 1 + i % 9) FROM n");
    }
    const long all = Count(source, "Fittest"), fromMay = Count(source, "Fittest WHERE TESTDATE >= '2009-05-01'");
    const auto split = [&] { return CDbSplitByDate::SplitInto(source.c_str(), destination.c_str(), "05/01/2009"); };
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(split());
    const int splitMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - started).count());
    ASSERT_EQ(Count(destination, "Fittest"), fromMay);
    for (const bool earlierSplit : {false, true}) {
        const auto restore = [&] {
            std::filesystem::remove(destination);
            if (earlierSplit) std::filesystem::copy_file(source, destination);
        };
        restore();
        KillAtRandomMoments(25, splitMs * 3 / 2 + 1, [&] { split(); }, [&](int round) {
            if (std::filesystem::exists(destination)) {
                CEngineDatabase::CheckFile(destination.c_str());
                const long count = Count(destination, "Fittest");
                ASSERT_TRUE(count == fromMay || (earlierSplit && count == all)) << round << ": " << count;
                ASSERT_EQ(Count(destination, "People"), 2000) << round;
            } else {
                ASSERT_FALSE(earlierSplit) << round;
            }
            for (const std::string& name : Files())
                ASSERT_TRUE(name == "Source.mdb" || name == "Source_SPLIT.mdb" ||
                            name.rfind("Source_SPLIT.mdb.copy-work", 0) == 0)
                    << round << " " << name;
            restore();
        });
    }
    EXPECT_TRUE(messages.empty());
}

// Compaction cut at each write, flush and rename of the engine and of the file code (failed as by a
// full or failing disk, or with the program ended there): the database stays whole with every row,
// and a failure is reported. What may be left beside it is the work file, and only after a failure.
TEST_F(DatabaseUtilitiesTest, CompactionCutAtAnyPointLeavesTheDatabaseWhole)
{
    const std::string path = Database("Fit.mdb", 200);
    const long points = AtEveryFaultPoint([] {}, [&] { return CDatabaseUtilities().CompactDatabase(path.c_str()) != FALSE; },
                                          [&](long, FaultOutcome outcome) {
                                              CEngineDatabase::CheckFile(path.c_str());
                                              EXPECT_EQ(Count(path, "People"), 200);
                                              for (const std::string& name : Files())
                                                  EXPECT_TRUE(name == "Fit.mdb" ||
                                                              (outcome != FaultOutcome::Succeeded && name.rfind("Fit.mdb.compact-work", 0) == 0))
                                                      << name;
                                          });
    EXPECT_GT(points, 5);
}

// A file that cannot be written (no write bits: for root too, or a process that may not write it) is
// never compacted nor repaired: the refusal names it, and nothing at all is written, so a kill at
// any moment leaves it as it was, where it was, with its mode.
TEST_F(DatabaseUtilitiesTest, AFileThatCannotBeWrittenIsNeverCompactedNorReplaced)
{
    const std::string path = Database("Fit.mdb", 200);
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read;
    fs::permissions(path, readOnly);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::string bytes = tav::test::ReadFile(path);
    for (const auto& work : std::vector<std::function<BOOL()>>{[&] { return CDatabaseUtilities().CompactDatabase(path.c_str()); },
                                                               [&] { return CDatabaseUtilities().RepairDatabase(path.c_str()); }}) {
        messages.clear();
        bool wrote = false;
        EXPECT_EQ(RunAtFaultPoint(1, FaultAction::Exit, 0, wrote, [&] { return work() != FALSE; }), FaultOutcome::Failed);
        EXPECT_FALSE(wrote);
        EXPECT_FALSE(work());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("The database '" + path + "' cannot be written (it is read-only)"), std::string::npos)
            << messages[0];
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(fs::status(path).permissions(), readOnly);
        EXPECT_EQ(tav::test::ReadFile(path), bytes);
        EXPECT_EQ(Files(), std::vector<std::string>{"Fit.mdb"});
    }
}

// Backup and restore, a new database and a split over an existing file, each cut at every point as
// above: the destination holds the old file or the new one whole, the new one after a success (a
// failure to flush the folder after the new file took its place is reported too), and the source is
// untouched.
TEST_F(DatabaseUtilitiesTest, CopiesCutAtAnyPointLeaveTheOldOrTheNewDestination)
{
    const std::string source = Database("Source.mdb", 50), old = Database("Old.mdb", 1), destination = folder.File("Dest.mdb");
    {
        CEngineDatabase db(source.c_str(), CEngineDatabase::Mode::Open);
        db.ExecuteNative("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 89) "
                         "INSERT INTO Fittest (LASTNAME, TESTDATE) SELECT 'ROW' || i, "
                         "printf('2009-%02d-01 00:00:00', 1 + i % 9) FROM n");
    }
    using Rows = std::pair<long, long>;  // people, fit tests
    const auto rows = [&](const std::string& path) {
        CEngineDatabase::CheckFile(path.c_str());
        return Rows{Count(path, "People"), Count(path, "Fittest")};
    };
    const Rows sourceRows = rows(source), oldRows = rows(old);
    struct Case {
        const char* name;
        std::function<BOOL()> copy;
        Rows made;
    };
    const Case cases[] = {
        {"backup or restore",
         [&] { return CDatabaseUtilities::CopyIntoPlace(source.c_str(), destination.c_str(), "", "", [](const CString&) { return TRUE; }); },
         sourceRows},
        {"new database", [&] { return CCopyDatabaseDlg().CopyDatabase(source.c_str(), destination.c_str()); }, {0, 0}},
        {"split", [&] { return CDbSplitByDate::SplitInto(source.c_str(), destination.c_str(), "05/01/2009"); }, {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtEveryFaultPoint(
            [&] {
                std::filesystem::remove(destination + ".copy-work");
                std::filesystem::copy_file(old, destination, std::filesystem::copy_options::overwrite_existing);
            },
            [&] { return c.copy() != FALSE; },
            [&](long, FaultOutcome outcome) {
                ASSERT_TRUE(std::filesystem::exists(destination));
                const Rows found = rows(destination);
                if (outcome == FaultOutcome::Succeeded) {
                    EXPECT_EQ(found, c.made);
                } else {
                    EXPECT_TRUE(found == oldRows || found == c.made) << found.first << " " << found.second;
                }
                EXPECT_EQ(rows(source), sourceRows);
            });
    }
}

// A second program with the file open: compaction and copying over it are refused with their
// messages, and the other program's connection goes on writing; a program that connects for each
// row may see compactions between its rows, and loses none of them.
TEST_F(DatabaseUtilitiesTest, CompactionAndCopyBesideAnotherProgramLoseNoRow)
{
    std::string path = Database("Fit.mdb", 10), other = Database("Other.mdb", 1);
    long expected = 10;
    for (bool keepsConnection : {true, false}) {
        int ready[2], done[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(done), 0);
        const int rows = 200;
        pid_t writer = InChild([&] {
            std::unique_ptr<CDaoDatabase> db;
            auto insert = [&](int i) {
                if (!db) {
                    db = std::make_unique<CDaoDatabase>();
                    db->Open(path.c_str());
                }
                db->Execute(("INSERT INTO People (LASTNAME) VALUES ('W" + std::to_string(i) + "')").c_str());
                if (!keepsConnection) db.reset();
            };
            try {
                insert(0);
                if (write(ready[1], "r", 1) != 1) return 3;
                for (int i = 1; i < rows; ++i) {
                    insert(i);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                char end;
                return read(done[0], &end, 1) == 1 ? 0 : 4;
            } catch (CDaoException* e) {
                e->Delete();
                return 2;
            }
        });
        char signal;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        int compacted = 0;
        for (int i = 0; i < 20; ++i) {
            compacted += CDatabaseUtilities().CompactDatabase(path.c_str());
            if (keepsConnection) {
                EXPECT_FALSE(CDatabaseUtilities().CopyDatabaseFile(other.c_str(), path.c_str(), TRUE));
            }
        }
        ASSERT_EQ(write(done[1], "d", 1), 1);
        EXPECT_EQ(ExitCode(writer), 0) << keepsConnection;
        expected += rows;
        EXPECT_EQ(Count(path, "People"), expected) << keepsConnection;
        if (keepsConnection) {
            EXPECT_EQ(compacted, 0);
            ASSERT_GE(messages.size(), 4u);
            EXPECT_EQ(messages[0].rfind("Could not compact database:" + path + " Could not use '" + path, 0), 0u) << messages[0];
            EXPECT_EQ(messages[1], "Destination file already exists. Overwrite it?");
            EXPECT_EQ(messages[2], InUseByChildText(path, writer) + "\r\nFile " + path +
                                       " cannot be removed\r\n");
        }
        for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
        messages.clear();
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "Other.mdb"}));
}

// A file with an overwritten page: every row that can still be read goes into a new file of the same
// schema, the damaged file is kept beside it, and the user is told the rows per table.
TEST_F(DatabaseUtilitiesTest, RepairSalvagesTheReadableRowsOfADamagedFile)
{
    std::string path = DamagedDatabase(folder, 3000);
    const std::string damaged = Bytes(path);
    EXPECT_THROW(CEngineDatabase::CheckFile(path.c_str()), CEngineError);
    CDatabaseUtilities utilities;
    ASSERT_TRUE(utilities.RepairDatabase(path.c_str()));
    CEngineDatabase::CheckFile(path.c_str());
    long notes = Count(path, "Notes");
    EXPECT_GT(notes, 2900);
    EXPECT_LT(notes, 3000);
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        auto rows = db.QueryNative("SELECT count(DISTINCT N), min(N), max(N), count(*) FROM Notes WHERE T = ?",
                                   {std::string(100, 'n')}).rows;
        EXPECT_EQ(rows[0][0], std::to_string(notes));
        EXPECT_EQ(rows[0][1], "0");
        EXPECT_EQ(rows[0][2], "2999");
        EXPECT_EQ(db.QueryNative("SELECT sql FROM sqlite_master WHERE name = 'PeopleName'").rows.size(), 1u);
    }
    EXPECT_EQ(Count(path, "People"), 2);
    EXPECT_EQ(Bytes(folder.File("FitDamaged.mdb")), damaged);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The database was damaged and has been repaired.\r\nRows recovered:\r\nPeople: 2\r\nNotes: " +
                               std::to_string(notes) + "\r\nThe damaged file was kept as " + folder.File("FitDamaged.mdb") + ".");
    EXPECT_TRUE(utilities.RepairDatabase(path.c_str()));  // sound now: nothing more is done
    EXPECT_TRUE(utilities.CompactDatabase(path.c_str()));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "FitDamaged.mdb"}));
    EXPECT_EQ(messages.size(), 1u);

    // A file whose first page is lost is no database any more: it stays as it is, and the compaction
    // that follows the repair reports it.
    std::string lost = folder.File("Lost.mdb");
    std::ofstream(lost, std::ios::binary) << std::string(4096, '\x55') << damaged.substr(4096);
    EXPECT_TRUE(utilities.RepairDatabase(lost.c_str()));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(utilities.CompactDatabase(lost.c_str()));
    EXPECT_EQ(messages.back().rfind("Could not compact database:" + lost + " Unrecognized database format", 0), 0u);

    // A file that another program has open is not repaired.
    std::string held = DamagedDatabase(folder, 300, "Held.mdb");
    const std::string heldBytes = Bytes(held);
    std::string heldText;
    {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t holder = InChild([&] {
            CEngineDatabase db(held.c_str(), CEngineDatabase::Mode::OpenReadOnly);
            if (write(ready[1], "r", 1) != 1) return 1;
            pause();
            return 0;
        });
        char signal;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        EXPECT_FALSE(utilities.RepairDatabase(held.c_str()));
        heldText = InUseByChildText(held, holder);
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        close(ready[0]);
        close(ready[1]);
    }
    EXPECT_EQ(messages.back(), "Could not repair database:" + held + " " + heldText);
    EXPECT_EQ(Bytes(held), heldBytes);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "FitDamaged.mdb", "Held.mdb", "Lost.mdb"}));
}

// Repairs killed at random moments leave the damaged file or the repaired one, never less, and one
// work file at most; the next repair finishes.
TEST_F(DatabaseUtilitiesTest, KilledRepairsLeaveTheDamagedOrTheRepairedFile)
{
    std::string path = DamagedDatabase(folder, 1500);
    const std::string damaged = Bytes(path);
    KillAtRandomMoments(30, 40, [&] { CDaoWorkspace::RepairDatabase(path.c_str()); }, [&](int round) {
        if (Bytes(path) != damaged) {
            CEngineDatabase::CheckFile(path.c_str());
            ASSERT_GT(Count(path, "Notes"), 1400) << round;
            ASSERT_EQ(Bytes(folder.File("FitDamaged.mdb")), damaged) << round;
            std::filesystem::remove(folder.File("FitDamaged.mdb"));
            std::ofstream(path, std::ios::binary) << damaged;
        }
        for (const std::string& name : Files())
            ASSERT_TRUE(name == "Fit.mdb" || name == "FitDamaged.mdb" || name.rfind("Fit.mdb.repair-work", 0) == 0)
                << round << " " << name;
    });
    CDaoRepairReport report = CDaoWorkspace::RepairDatabase(path.c_str());
    EXPECT_TRUE(report.m_bRepaired);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Fit.mdb", "FitDamaged.mdb"}));
}

// The rows a move chose are taken by their identities: a delete by the clause takes those rows alone,
// however they lie (none, all, pairs, more runs than are written as ranges), even after every other
// row came to meet the criteria.
TEST_F(DatabaseUtilitiesTest, RowsChosenNowAreTakenByTheirIdentitiesAlone)
{
    const std::vector<std::pair<const char*, std::function<bool(int)>>> cases = {
        {"none", [](int) { return false; }},
        {"all", [](int) { return true; }},
        {"pairs", [](int i) { return i % 3 != 0; }},
        {"many runs and single rows", [](int i) { return i % 5 < 3 || i % 50 == 4; }},
    };
    constexpr int kRows = 400;
    for (const auto& [name, chosen] : cases) {
        SCOPED_TRACE(name);
        const std::string path = Database(std::string(name) + ".mdb", kRows);
        std::set<std::string> kept;
        {
            CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
            db.BeginTrans();
            for (int i = 0; i < kRows; ++i) {
                if (!chosen(i)) kept.insert("NAME" + std::to_string(i));
                db.ExecuteNative("UPDATE People SET PEOPNOTE = ? WHERE LASTNAME = ?",
                                 {chosen(i) ? "PICK" : "LEAVE", "NAME" + std::to_string(i)});
            }
            db.CommitTrans();
        }
        CString where = "WHERE PEOPNOTE = 'PICK'";
        ASSERT_TRUE(CDatabaseUtilities::SelectRowsNow(path.c_str(), "[People]", where, "Merged"));
        {
            CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
            db.ExecuteNative("UPDATE People SET PEOPNOTE = 'PICK'");
        }
        {
            CDaoDatabase db;
            db.Open(path.c_str());
            db.Execute("DELETE * FROM [People] " + where, dbFailOnError);
        }
        std::set<std::string> left;
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        for (const auto& row : db.QueryNative("SELECT LASTNAME FROM People").rows) left.insert(row[0].value_or(""));
        EXPECT_EQ(left, kept);
    }
    EXPECT_TRUE(messages.empty());
}
