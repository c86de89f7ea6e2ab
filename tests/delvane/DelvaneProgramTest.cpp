// The record editor through Advanced Edit/Delete of the real Tavolen3, both driven by UI scripts
// (the editor by a script of its own), and the editor's select-database dialog as the program shows
// it. The databases are read with the sqlite3 command-line program.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "platform/base/Profile.h"
#include "tests/support/Files.h"
#include "tests/support/HeldFile.h"
#include "tests/support/Program.h"
#include "tests/support/WaitFor.h"

namespace fs = std::filesystem;
using tav::test::ProgramFolder;
using tav::test::ProgramOptions;
using tav::test::ProgramRun;

namespace {
using tav::test::ReadFile;

// The process of the build's program running in the folder (the test's own folder, so no other
// process can be it); 0 when there is none.
pid_t ProgramIn(const fs::path& folder, const char* program)
{
    const fs::path exe = fs::canonical(fs::path(TAVOLEN_BINARY_DIR) / program), cwd = fs::canonical(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code error;
        if (fs::read_symlink(entry.path() / "exe", error) == exe && fs::read_symlink(entry.path() / "cwd", error) == cwd)
            return static_cast<pid_t>(std::stol(name));
    }
    return 0;
}

const char kPeople[] = "SELECT LASTNAME, FIRSTNAME, IDNUMBER FROM People ORDER BY LASTNAME, FIRSTNAME, IDNUMBER";

class DelvaneProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The editor lies beside the main program, as installed (a copy: it looks for its INI beside itself).
        fs::copy_file(fs::path(TAVOLEN_BINARY_DIR) / "Delvane", m_folder.Path() / "Delvane");
        Sql("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('BAKER', 'ANN', '1');"
            "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('TWIN', 'TOM', '2');"
            "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('TWIN', 'TOM', '2');"
            "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('CLARK', 'CY', '3');");
    }
    std::string Sql(const std::string& sql) { return m_folder.Query(sql); }
    // The main program runs Advanced Edit/Delete with the editor's script, answers the save question,
    // and exits.
    ProgramRun RunAdvancedEdit(const std::string& editorScript, const char* answer)
    {
        std::ofstream(m_folder.Path() / "delvane.script") << editorScript;
        const std::string script = std::string(tav::test::kMainStartScript) + "command 903\n"
                                   "message \"This feature is for Advanced Users Only!\" answer IDYES\n"
                                   "message \"Do You want to Save All the Changes\" answer " + answer + "\n"
                                   "command 57665\nmessage \"Exit Tavolen Application?\" answer IDYES\n";
        ProgramOptions options;
        options.environment = {tav::test::kFastLinks, "TAVOLEN_UI_SCRIPT_Delvane=delvane.script"};
        return m_folder.Run(script, options);
    }

    ProgramFolder m_folder;
};

// The editor's session: a cell edited, a record inserted, one of two identical records deleted,
// sorted by a heading click, the SQL changed, then File Exit.
std::string EditorSession(const std::string& snapshot)
{
    return "dialog 9\n"
           "  select 1011 People\n"
           "  click 1013\n"
           "keys \"{Down}{Down}\"\n"                 // the rows in name order: row 2 is one of the twins
           "command 32780\n"
           "message \"Delete the current record?\" answer IDYES\n"
           "keys \"{Up}{Up}miller{Enter}{Escape}{Down}\"\n"  // row 0: ANN becomes MILLER, written on leaving it
           "command 32779\n"
           "keys \"ward{Enter}{Escape}{Up}\"\n"      // a new record WARD, written on leaving it
           "click-main 23422/2 30 8\n"               // sort by the first column
           "click-main 23422/2 30 8\n"               // and descending
           "snapshot-main " + snapshot + "\n"
           "command 32782\n"
           "dialog 131\n"
           "  snapshot " + snapshot + ".sql.png\n"
           "  set 1000 \"SELECT LASTNAME, FIRSTNAME FROM People WHERE LASTNAME <> 'CLARK' ORDER BY LASTNAME;\"\n"
           "  click 1\n"
           "snapshot-main " + snapshot + ".after.png\n"
           "command 57665\n";
}
}  // namespace

TEST_F(DelvaneProgramTest, AdvancedEditYesKeepsTheEditorsChanges)
{
    const std::string before = Sql(kPeople);
    const ProgramRun run = RunAdvancedEdit(EditorSession(m_folder.Path().string() + "/editor.png"), "IDYES");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Sql(kPeople), "|WARD|\nBAKER|MILLER|1\nCLARK|CY|3\nTWIN|TOM|2\n");
    EXPECT_EQ(m_folder.Ini("SETUP_CONFIG", "DB_ADV_EDIT_DELETE_EXIT"), "1");
    EXPECT_TRUE(fs::exists(m_folder.Path() / "Tavolen3Data.bak")) << "the backup stays";
}

TEST_F(DelvaneProgramTest, AdvancedEditNoRestoresTheDatabaseRowForRow)
{
    const std::string before = Sql("SELECT * FROM People ORDER BY rowid");
    const ProgramRun run = RunAdvancedEdit(EditorSession(m_folder.Path().string() + "/editor-no.png"), "IDNO");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Sql("SELECT * FROM People ORDER BY rowid"), before);
}

// "No", and the main program killed a moment after (0 to 30 ms): the next start asks again when the
// answer was not kept, or finishes the restore that the kill cut short, so the database holds what it
// held before the session, and the exit's backup is made from that.
TEST_F(DelvaneProgramTest, AKillRightAfterNoLeavesTheDatabaseAsBeforeTheSession)
{
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
        "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) SELECT 'ROW' || i, 'ANN', i FROM n");
    const std::string before = Sql("SELECT * FROM People ORDER BY rowid");
    const fs::path trace = m_folder.Path() / "trace.txt";
    std::mt19937 random(59);
    int finished = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        fs::remove(trace);
        std::thread session([&] { RunAdvancedEdit(EditorSession(m_folder.Path().string() + "/editor-kill.png"), "IDNO"); });
        pid_t main = 0;
        ASSERT_TRUE(tav::test::WaitFor([&] {
            main = main ? main : ProgramIn(m_folder.Path(), "Tavolen3");
            return main && ReadFile(trace).find("Save All the Changes From this Advanced Edit/Delete session?\" answer IDNO") !=
                               std::string::npos;
        }));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        ::kill(main, SIGKILL);
        session.join();
        const ProgramRun next = m_folder.Run("optional message \"The program ended while it put back\" answer IDOK\n"
                                             "optional message \"The program ended before the question\" answer IDNO\n" +
                                             std::string(tav::test::kMainStartScript) +
                                             "command 57665\nmessage \"Exit Tavolen Application?\" answer IDYES\n",
                                             {"", {tav::test::kFastLinks}});
        ASSERT_EQ(next.status, 0) << next.output;
        finished += next.Trace().find("The program ended") != std::string::npos;
        EXPECT_EQ(Sql("SELECT * FROM People ORDER BY rowid"), before);
        EXPECT_EQ(tav::test::Shell("sqlite3 " + (m_folder.Path() / "Tavolen3Data.bak").string() +
                                   " 'SELECT * FROM People ORDER BY rowid'"),
                  before)
            << "the exit's backup";
        if (HasFailure()) break;
    }
    std::cout << finished << " of 6 kills cut the session's end short\n";
}

// Exit in the select-database dialog ends the editor with the signal 1; the main program's wait
// ends with it and "No" restores nothing that changed.
TEST_F(DelvaneProgramTest, ExitInTheSelectDialogEndsTheWait)
{
    const ProgramRun run = RunAdvancedEdit("dialog 9\n  click 1014\n", "IDNO");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(m_folder.Ini("SETUP_CONFIG", "DB_ADV_EDIT_DELETE_EXIT"), "1");
}

// The editor dies of a fault as the other programs do: with ERRORLOG.TXT beside it.
TEST_F(DelvaneProgramTest, AFaultWritesTheCrashReport)
{
    const std::string report = tav::test::CrashReportOfFault(m_folder.Path(), {"./Delvane"});
    EXPECT_NE(report.find("Delvane"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\n===== [end of ERRORLOG.TXT] =====\r\n"), std::string::npos) << report;
}

// A statement typed in Show SQL String that writes into another file: that file is backed up before
// the statement runs and listed, so that "No" puts it back as it puts back the active database.
TEST_F(DelvaneProgramTest, AdvancedEditNoRestoresOtherFilesTheTypedStatementsWrote)
{
    const fs::path other = m_folder.Path() / "Other.mdb", third = m_folder.Path() / "Third.mdb";
    fs::copy_file(m_folder.Path() / "Tavolen3Data.mdb", other);
    fs::copy_file(m_folder.Path() / "Tavolen3Data.mdb", third);
    const auto rows = [](const fs::path& file) {
        return tav::test::Shell("sqlite3 " + tav::test::ShellWord(file.string()) + " 'SELECT * FROM People ORDER BY rowid'");
    };
    const std::string before = rows(other);
    ASSERT_NE(before, "");
    const auto typed = [](const std::string& sql) {
        return "command 32782\ndialog 131\n  set 1000 \"" + sql + "\"\n  click 1\n";
    };
    const std::string script = "dialog 9\n  select 1011 People\n  click 1013\n" +
                               typed("DELETE FROM People IN '" + other.string() + "'") +
                               typed("UPDATE [;DATABASE=" + third.string() + "].People SET LASTNAME = 'X'") +
                               "command 57665\n";
    const ProgramRun run = RunAdvancedEdit(script, "IDNO");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(rows(other), before);
    EXPECT_EQ(rows(third), before);
    EXPECT_EQ(m_folder.Ini("DELETE_RECS", "BackupCount"), "2");
}

// A file whose backup another program has open is not edited: the backup is not replaced, and the
// box names what holds it.
TEST_F(DelvaneProgramTest, AdvancedEditReplacesNoBackupAnotherProgramHasOpen)
{
    const fs::path other = m_folder.Path() / "Other.mdb", backup = m_folder.Path() / "Other.mdb.bak";
    fs::copy_file(m_folder.Path() / "Tavolen3Data.mdb", other);
    fs::copy_file(other, backup);
    const auto rows = [](const fs::path& file) {
        return tav::test::Shell("sqlite3 " + tav::test::ShellWord(file.string()) + " 'SELECT * FROM People ORDER BY rowid'");
    };
    const std::string before = rows(other), backupBytes = tav::test::ReadFile(backup);
    ASSERT_NE(before, "");
    HeldByAnotherProgram holder(backup.string());
    const std::string script = "dialog 9\n  select 1011 People\n  click 1013\n"
                               "command 32782\ndialog 131\n  set 1000 \"DELETE FROM People IN '" + other.string() + "'\"\n  click 1\n"
                               "message \"" + holder.InUseText() + "\" answer IDOK\ncommand 57665\n";
    const ProgramRun run = RunAdvancedEdit(script, "IDYES");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(rows(other), before);
    EXPECT_EQ(tav::test::ReadFile(backup), backupBytes);
}

// Files that differ only in their extension each get a backup of their own: "No" puts the active
// database back from its backup and the other file from its own. A file whose backup would take the
// active database's backup is not written.
TEST_F(DelvaneProgramTest, AdvancedEditNoRestoresEachFileFromItsOwnBackup)
{
    const fs::path active = m_folder.Path() / "Tavolen3Data.mdb", twin = m_folder.Path() / "Tavolen3Data.db",
                   bare = m_folder.Path() / "Tavolen3Data";
    fs::copy_file(active, twin);
    fs::copy_file(active, bare);
    const auto sql = [](const fs::path& file, const std::string& statement) {
        return tav::test::Shell("sqlite3 " + tav::test::ShellWord(file.string()) + " " + tav::test::ShellWord(statement));
    };
    sql(twin, "INSERT INTO People (LASTNAME) VALUES ('ONLY IN THE TWIN')");
    const char kRows[] = "SELECT * FROM People ORDER BY rowid";
    const std::string activeBefore = sql(active, kRows), twinBefore = sql(twin, kRows), bareBefore = sql(bare, kRows);
    ASSERT_NE(activeBefore, twinBefore);
    const auto typed = [](const std::string& statement) {
        return "command 32782\ndialog 131\n  set 1000 \"" + statement + "\"\n  click 1\n";
    };
    const std::string script = "dialog 9\n  select 1011 People\n  click 1013\n" +
                               typed("DELETE FROM People IN '" + twin.string() + "'") +
                               typed("DELETE FROM People IN '" + bare.string() + "'") +
                               "message \"could not be backed up\" answer IDOK\n" +
                               typed("DELETE FROM People") + "command 57665\n";
    const ProgramRun run = RunAdvancedEdit(script, "IDNO");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(sql(active, kRows), activeBefore);
    EXPECT_EQ(sql(twin, kRows), twinBefore);
    EXPECT_EQ(sql(bare, kRows), bareBefore) << "written without a backup of its own";
    EXPECT_TRUE(fs::exists(m_folder.Path() / "Tavolen3Data.db.bak"));
    EXPECT_EQ(m_folder.Ini("DELETE_RECS", "BackupCount"), "1");
}
