// Merge, split by date and move/copy of fit tests in the real Tavolen3 program, driven by UI scripts;
// the files are read back with sqlite3. The program is also killed at random moments of each.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "platform/base/Profile.h"
#include "tests/support/Files.h"
#include "tests/support/KillAtRandomMoments.h"
#include "tests/support/Program.h"

namespace fs = std::filesystem;

namespace {

using tav::test::ProgramRun;

// The start of each run (no instrument, no daily checks, the wizard left at once; the newest fit test
// names a person who is not stored) and File > Exit.
constexpr char kStart[] = "optional dialog 237\nclick 1159\ndialog 192\nclick 1129\n"
                          "message \"Perform Daily Checks?\" answer IDNO\n"
                          "optional message \"person not found in database\" answer IDOK\n"
                          "optional dialog 25\nclick 1123\noptional dialog 25\nclick 1123\n"
                          "optional dialog 25\nclick 1123\n"
                          "dialog 14\nclick 1123\n";
constexpr char kExit[] = "command 57665\nmessage \"Exit Tavolen Application?\" answer IDYES\n";

// Five fit tests around the first half of 2009, and two people.
constexpr char kFitTests[] =
    "INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, TESTTIME, DESCRIPT, OVERALLFF) VALUES "
    "('DEC','A','1','2008-12-31 00:00:00','10:00','R','100'),('JAN','B','2','2009-01-01 00:00:00','10:00','R','100'),"
    "('MAR','C','3','2009-03-05 00:00:00','10:00','R','100'),('JUN','D','4','2009-06-30 00:00:00','10:00','R','100'),"
    "('JUL','E','5','2009-07-01 00:00:00','10:00','R','100');"
    "INSERT INTO People (LASTNAME, FIRSTNAME) VALUES ('SMITH','ANN'),('LEE','MAY');";

// A word of a UI script.
std::string Text(const fs::path& path) { return "\"" + path.string() + "\""; }

class MergeSplitMoveTest : public ::testing::Test {
protected:
    void SetUp() override { Sql(m_db, kFitTests); }

    // The rows of a query on a database file, as sqlite3 prints them ("|" between columns).
    static std::string Sql(const fs::path& file, const std::string& sql)
    {
        return tav::test::Shell("sqlite3 -cmd '.timeout 5000' -separator '|' " + tav::test::ShellWord(file.string()) + " " +
                                tav::test::ShellWord(sql) + " 2>&1");
    }
    static std::string Names(const fs::path& file, const std::string& table)
    {
        return Sql(file, "SELECT LASTNAME FROM " + table + " ORDER BY LASTNAME");
    }
    ProgramRun Run(const std::string& steps)
    {
        return m_program.Run(kStart + steps + kExit, {"", {tav::test::kFastLinks}, 120});
    }
    void WriteIni(const char* section, const char* key, const std::string& value)
    {
        WritePrivateProfileString(section, key, value.c_str(), (m_dir / "Tavolen.ini").c_str());
    }
    // A copy of the database with no fit tests.
    fs::path EmptyCopy(const std::string& name)
    {
        fs::copy_file(m_db, m_dir / name);
        Sql(m_dir / name, "DELETE FROM Fittest");
        return m_dir / name;
    }

    tav::test::ProgramFolder m_program;
    const fs::path m_dir = m_program.Path();
    const fs::path m_db = m_dir / "Tavolen3Data.mdb";
};

// One dialog run: the fit tests of the first half of 2009 moved into a new database; then People
// copied (the box does not apply to it); then the rest of the fit tests copied with OR.
TEST_F(MergeSplitMoveTest, MergesByDateRangeWithAndOrAndMovesWhenAsked)
{
    const ProgramRun run = Run(
        "command 896\n"
        "dialog 897\n"
        "snapshot merge.png\n"
        "expect 899 " + Text(m_db) + "\nexpect 913 Fittest\n"
        "click 1099\n"
        "select 1102 \"GREATER THAN OR EQUAL TO\"\nselect 1103 01/01/2009\n"
        "click 1108\n"
        "select 1104 TESTDATE\nselect 1105 \"LESS THAN\"\nselect 1106 07/01/2009\n"
        "check 1110 1\nclick 1126\n"
        "select 901 People\nexpect 913 People\nclick 1126\n"
        "select 901 Fittest\ncheck 1110 0\n"
        "select 1102 \"EQUAL TO\"\nselect 1103 12/31/2008\nclick 1109\n"
        "select 1105 \"GREATER THAN OR EQUAL TO\"\nselect 1106 07/01/2009\nclick 1126\n"
        "click 1123\n"
        "message \"Destination Database does not exist!  Create a NEW database?\" answer IDYES\n"
        "message \"Merge Operation was Successful\" answer IDOK\n"
        "message \"Records Merged may have Duplicates\" answer IDOK\n"
        "message \"Merge Operation was Successful\" answer IDOK\n"
        "message \"Merge Operation was Successful\" answer IDOK\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const fs::path merged = m_dir / "Tavolen3Data_MERGE.mdb";
    EXPECT_EQ(Names(merged, "Fittest"), "DEC\nJAN\nJUL\nJUN\nMAR\n");
    EXPECT_EQ(Names(m_db, "Fittest"), "DEC\nJUL\n");
    EXPECT_EQ(Names(merged, "People"), "LEE\nSMITH\n");
    EXPECT_EQ(Names(m_db, "People"), "LEE\nSMITH\n");
    EXPECT_EQ(Sql(merged, "SELECT count(*) FROM Respirat"), "0\n");
    EXPECT_EQ(Sql(merged, "SELECT count(*) FROM Protocol"), Sql(m_db, "SELECT count(*) FROM Protocol"));
    EXPECT_EQ(m_program.Ini("DbMerge", "DstDbFileName"), merged.string());
    EXPECT_EQ(m_program.Ini("DbMerge", "SrcDbFileName"), m_db.string());
    EXPECT_EQ(m_program.Ini("DbMerge", "MoveFlag"), "0");
    EXPECT_TRUE(fs::exists(m_dir / "merge.png"));
}

// A destination that names the source once ".mdb" is forced, or through a link, or in other letter
// cases, is refused and cleared: nothing is copied into the source.
TEST_F(MergeSplitMoveTest, MergeRefusesADestinationThatIsTheSource)
{
    fs::create_directory_symlink(m_dir, m_dir / "alias");
    for (const fs::path& destination :
         {m_dir / "Tavolen3Data.txt", m_dir / "alias" / "Tavolen3Data.mdb", m_dir / "TAVOLEN3DATA.MDB"}) {
        WriteIni("DbMerge", "DstDbFileName", destination.string());
        const ProgramRun run = Run("command 896\ndialog 897\ncheck 1110 1\nclick 1126\nexpect 911 \"\"\nclick 1123\n"
                                   "message \"Source and Destination database CANNOT be same.\" answer IDOK\n");
        EXPECT_EQ(run.status, 0) << destination << run.output;
        EXPECT_EQ(Names(m_db, "Fittest"), "DEC\nJAN\nJUL\nJUN\nMAR\n") << destination;
    }
    // Browse: the source is refused and clears the field; another database is taken.
    const fs::path other = EmptyCopy("Other.mdb");
    const ProgramRun run = Run("command 896\ndialog 897\nclick 912\nexpect 911 \"\"\nclick 912\nexpect 911 " + Text(other) +
                               "\nclick 1123\nfile " + Text(m_dir / "alias" / "Tavolen3Data.mdb") +
                               "\nmessage \"Source and Destination database CANNOT be same.\" answer IDOK\nfile " +
                               Text(other) + "\n");
    EXPECT_EQ(run.status, 0) << run.output;
}

// Day-first dates: the value 05/03/2009 is 5 March. A destination path with a quote is made and
// written into as it is.
TEST_F(MergeSplitMoveTest, MergeReadsDayFirstValuesAndTakesAnyPath)
{
    fs::create_directory(m_dir / "it's");
    WriteIni("FitTestOptions", "TY_DATE_FORMAT", "1");
    WriteIni("DbMerge", "DstDbFileName", (m_dir / "it's" / "Out.txt").string());
    const ProgramRun run = Run("command 896\ndialog 897\nclick 1099\nselect 1102 \"EQUAL TO\"\nselect 1103 05/03/2009\n"
                               "click 1126\nclick 1123\n"
                               "message \"Destination Database does not exist!\" answer IDYES\n"
                               "message \"Merge Operation was Successful\" answer IDOK\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const fs::path out = m_dir / "it's" / "Out.mdb";
    EXPECT_EQ(Sql(out, "SELECT LASTNAME, TESTDATE FROM Fittest"), "MAR|2009-03-05 00:00:00\n");
    EXPECT_EQ(m_program.Ini("DbMerge", "DstDbFileName"), out.string());
    EXPECT_EQ(Names(m_db, "Fittest"), "DEC\nJAN\nJUL\nJUN\nMAR\n");
}

// Split from the test dates of the database: the new file holds every table and the fit tests from the
// date on; No to the overwrite question leaves it; a typed name gets ".mdb"; a name that becomes the
// source is refused. The source never changes. A test without a date adds no item to the list of dates
// to split at, which starts at its first date.
TEST_F(MergeSplitMoveTest, SplitsFromADateIntoANewFile)
{
    Sql(m_db, "INSERT INTO Fittest (LASTNAME, TESTDATE) VALUES ('NODATE', NULL)");
    WriteIni("DbSplitByDate", "Calendar", "1");
    const fs::path split = m_dir / "Tavolen3Data_SPLIT.mdb", second = m_dir / "Second.mdb";
    const ProgramRun run = Run(
        "command 894\n"
        "dialog 196\n"
        "snapshot split.png\n"
        "expect 835 " + Text(split) + "\nexpect 103 Fittest\nexpect 833 01/01/2009\n"
        "select 833 01/01/2009\nclick 1127\n"
        "click 1127\n"
        "set 835 " + Text((m_dir / "Second.txt")) + "\nselect 833 07/01/2009\nclick 1127\n"
        "set 835 " + Text((m_dir / "Tavolen3Data.xyz")) + "\nclick 1127\nexpect 835 \"\"\n"
        "click 1123\n"
        "message \"Where TESTDATE is Equal to or Greater than 01/01/2009;\" answer IDOK\n"
        "message \"Destination Database Already Exists. Overwrite it.\" answer IDNO\n"
        "message \"Where TESTDATE is Equal to or Greater than 07/01/2009;\" answer IDOK\n"
        "message \"Source and Destination database CANNOT be same.\" answer IDOK\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Names(split, "Fittest"), "JAN\nJUL\nJUN\nMAR\n");
    EXPECT_EQ(Names(split, "People"), "LEE\nSMITH\n");
    EXPECT_EQ(Sql(split, "SELECT count(*) FROM Protocol"), Sql(m_db, "SELECT count(*) FROM Protocol"));
    EXPECT_EQ(Names(second, "Fittest"), "JUL\n");
    EXPECT_EQ(Names(m_db, "Fittest"), "DEC\nJAN\nJUL\nJUN\nMAR\nNODATE\n");
    EXPECT_EQ(m_program.Ini("DbSplitByDate", "Calendar"), "1");
    EXPECT_EQ(m_program.Ini("DbSplitByDate", "DbFileName"), m_db.string());
}

// Another source chosen with Browse is active while the dialog runs; Exit makes the first one active
// again, as the next utility shows.
TEST_F(MergeSplitMoveTest, SplitOfABrowsedSourceAndBackAtExit)
{
    WriteIni("DbSplitByDate", "Calendar", "1");
    const fs::path other = EmptyCopy("Other.mdb");
    Sql(other, "INSERT INTO Fittest (LASTNAME, TESTDATE) VALUES ('OLD', '2001-02-03 00:00:00'),"
               "('NEW', '2012-02-03 00:00:00')");
    const ProgramRun run = Run("command 894\ndialog 196\nclick 496\n"
                               "expect 835 " + Text((m_dir / "Other_SPLIT.mdb")) + "\n"
                               "select 833 02/03/2012\nclick 1127\nclick 1123\n"
                               "file " + Text(other) + "\n"
                               "message \"Records from Fittest Table in\" answer IDOK\n"
                               "command 896\ndialog 897\nexpect 899 " + Text(m_db) + "\nclick 1123\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Names(m_dir / "Other_SPLIT.mdb", "Fittest"), "NEW\n");
    EXPECT_EQ(Names(other, "Fittest"), "NEW\nOLD\n");
}

// Move with delete takes exactly one of three identical rows; copy without delete leaves the source.
// The rows moved and written back keep their values as stored: an empty text stays one, NULL stays NULL.
TEST_F(MergeSplitMoveTest, MovesOneRowOfIdenticalCopiesAndCopiesAnother)
{
    Sql(m_db, "INSERT INTO Fittest (LASTNAME, TESTDATE, TESTTIME, EXCLUDE1) VALUES ('DUP','2010-01-01 00:00:00','09:00',''),"
              "('DUP','2010-01-01 00:00:00','09:00',''),('DUP','2010-01-01 00:00:00','09:00','')");
    const fs::path destination = EmptyCopy("Dest.mdb");
    const ProgramRun run = Run("command 900\ndialog 1085\n"
                               "click 489\nsnapshot move.png\n"
                               "select 1091 01/01/2010\ncheck 1111 1\nclick 510\n"
                               "check 1111 0\nselect 1091 03/05/2009\nclick 510\n"
                               "click 1122\n"
                               "file " + Text(destination) + "\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Sql(m_db, "SELECT count(*) FROM Fittest WHERE LASTNAME = 'DUP'"), "2\n");
    EXPECT_EQ(Sql(m_db, "SELECT count(*) FROM Fittest"), "7\n");
    EXPECT_EQ(Names(destination, "Fittest"), "DUP\nMAR\n");
    const std::string stored = "SELECT quote(EXCLUDE1), quote(EXCLUDE2) FROM Fittest WHERE LASTNAME = 'DUP'";
    EXPECT_EQ(Sql(destination, stored), "''|NULL\n");
    EXPECT_EQ(Sql(m_db, stored), "''|NULL\n''|NULL\n") << "the copies written back";
    EXPECT_EQ(m_program.Ini("DbMove", "SrcNumOfFiles"), "1");
    EXPECT_EQ(m_program.Ini("DbMove", "SrcFileName1"), m_db.string());
    EXPECT_EQ(m_program.Ini("DbMove", "DstFileName1"), destination.string());
}

// A destination that is the source in other letter cases, or one without a Fittest table, is refused.
TEST_F(MergeSplitMoveTest, MoveRefusesTheSourceAndAFileWithoutFitTests)
{
    const fs::path noFitTests = m_dir / "Plain.mdb";
    Sql(noFitTests, "CREATE TABLE Notes (TEXT VARCHAR(10))");
    const ProgramRun run = Run("command 900\ndialog 1085\nclick 489\nclick 489\nclick 1122\n"
                               "file " + Text((m_dir / "TAVOLEN3DATA.MDB")) + "\n"
                               "message \"Source and Destination Database Files CANNOT be Same.\" answer IDOK\n"
                               "file " + Text(noFitTests) + "\n"
                               "message \"The Destination Database does not contain Fittest table.\" answer IDOK\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Sql(m_db, "SELECT count(*) FROM Fittest"), "5\n");
}

// Twelve sources chosen in turn: the ten most recent are remembered, the newest first.
TEST_F(MergeSplitMoveTest, MoveRemembersTheTenMostRecentSources)
{
    std::string steps = "command 900\ndialog 1085\n", files;
    for (int i = 0; i < 12; ++i) {
        steps += "click 483\n";
        files += "file " + Text(EmptyCopy("S" + std::to_string(i) + ".mdb")) + "\n";
    }
    const ProgramRun run = Run(steps + "click 1122\n" + files);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(m_program.Ini("DbMove", "SrcNumOfFiles"), "10");
    EXPECT_EQ(m_program.Ini("DbMove", "SrcFileName1"), (m_dir / "S11.mdb").string());
    EXPECT_EQ(m_program.Ini("DbMove", "SrcFileName10"), (m_dir / "S2.mdb").string());
    EXPECT_EQ(m_program.Ini("DbMove", "DstNumOfFiles"), "");
}

// The program killed at random moments of a merge that moves every fit test, of a split and of moves
// one row at a time: each file is whole, and every fit test is still in the source or the destination.
class KilledWorkTest : public MergeSplitMoveTest {
protected:
    void SetUp() override
    {
        std::string values;
        for (int i = 0; i < 300; ++i)
            values += std::string(i ? "," : "") + "('ROW" + std::to_string(i) + "','2009-0" + std::to_string(1 + i % 9) +
                      "-01 00:00:00')";
        Sql(m_db, "INSERT INTO Fittest (LASTNAME, TESTDATE) VALUES " + values);
        fs::copy_file(m_db, m_dir / "pristine.mdb");
    }
    void Restore()
    {
        for (const auto& entry : fs::directory_iterator(m_dir))
            if (entry.path().filename() != "pristine.mdb" && entry.path().filename() != "Tavolen.ini" &&
                entry.path().extension() != ".script" && entry.path().filename() != "ports")
                fs::remove_all(entry.path());
        fs::copy_file(m_dir / "pristine.mdb", m_db);
    }
    // The program run on the script, killed after the delay.
    void RunKilledAfter(const std::string& script, std::chrono::microseconds delay)
    {
        std::ofstream(m_dir / "ui.script") << kStart << script << kExit;
        const pid_t program = InChild([&] {
            chdir(m_dir.c_str());
            setenv("TAVOLEN_COM_DIR", "ports", 1);
            setenv("TAVOLEN_UI_SCRIPT", "ui.script", 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("TAVOLEN_IO_TIME_SCALE", "0.05", 1);
            freopen("/dev/null", "w", stderr);
            const std::string binary = std::string(TAVOLEN_BINARY_DIR) + "/Tavolen3";
            execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
            return 127;
        });
        std::this_thread::sleep_for(delay);
        kill(program, SIGKILL);
        ExitCode(program);
    }
    static void ExpectWhole(const fs::path& file)
    {
        if (fs::exists(file)) {
            ASSERT_EQ(Sql(file, "PRAGMA integrity_check"), "ok\n") << file;
        }
    }
    static long Count(const fs::path& file, const std::string& where = "")
    {
        return fs::exists(file) ? std::atol(Sql(file, "SELECT count(*) FROM Fittest " + where).c_str()) : 0;
    }
    // Every round restores the files and kills a run of the script somewhere in its first seconds.
    template <class Check>
    void KillRounds(const std::string& script, Check check, const std::function<void()>& prepare = [] {})
    {
        std::mt19937 random(19);
        for (int round = 0; round < 16; ++round) {
            Restore();
            prepare();
            RunKilledAfter(script, std::chrono::microseconds(100000 + random() % 800000));
            check(round);
            if (HasFatalFailure()) return;
        }
    }
    // Distinct fit tests found in either file.
    long Union(const fs::path& other)
    {
        if (!fs::exists(other)) return Count(m_db);
        return std::atol(Sql(m_db, "ATTACH '" + other.string() + "'" +
                                       " AS o; SELECT count(*) FROM (SELECT LASTNAME FROM Fittest UNION "
                                       "SELECT LASTNAME FROM o.Fittest)")
                             .c_str());
    }
};

TEST_F(KilledWorkTest, AKilledMergeLeavesBothFilesWholeAndLosesNoFitTest)
{
    const fs::path merged = m_dir / "Tavolen3Data_MERGE.mdb";
    KillRounds("command 896\ndialog 897\ncheck 1110 1\nclick 1126\nclick 1123\n"
               "message \"Destination Database does not exist!\" answer IDYES\n"
               "message \"Merge Operation was Successful\" answer IDOK\n",
               [&](int round) {
                   ExpectWhole(m_db);
                   ExpectWhole(merged);
                   EXPECT_TRUE(Count(m_db) == 300 || Count(m_db) == 0) << round;
                   EXPECT_TRUE(Count(merged) == 300 || Count(merged) == 0) << round;
                   EXPECT_EQ(Union(merged), 300) << round;
               });
}

// The split file appears only whole, with its fit tests.
TEST_F(KilledWorkTest, AKilledSplitLeavesTheSourceAsItWas)
{
    WriteIni("DbSplitByDate", "Calendar", "1");
    const fs::path split = m_dir / "Tavolen3Data_SPLIT.mdb";
    const long fromMay = Count(m_db, "WHERE TESTDATE >= '2009-05-01'");
    KillRounds("command 894\ndialog 196\nselect 833 05/01/2009\nclick 1127\nclick 1123\n"
               "message \"Records from Fittest Table in\" answer IDOK\n",
               [&](int round) {
                   ExpectWhole(m_db);
                   ExpectWhole(split);
                   EXPECT_EQ(Count(m_db), 300) << round;
                   EXPECT_TRUE(!fs::exists(split) || Count(split) == fromMay) << round;
               });
}

TEST_F(KilledWorkTest, AKilledMoveLosesNoFitTest)
{
    const std::string moves = "click 510\nclick 510\nclick 510\nclick 510\nclick 510\n";
    KillRounds("command 900\ndialog 1085\nclick 489\ncheck 1111 1\n" + moves + "click 1122\n"
               "file " + Text((m_dir / "Dest.mdb")) + "\n",
               [&](int round) {
                   ExpectWhole(m_db);
                   ExpectWhole(m_dir / "Dest.mdb");
                   EXPECT_EQ(Union(m_dir / "Dest.mdb"), 300) << round;
                   EXPECT_LE(Count(m_dir / "Dest.mdb"), 5) << round;
               },
               [&] { EmptyCopy("Dest.mdb"); });
}

}  // namespace
