/*
 * Runs CDuplicateRemoval in scratch folders against shell scripts, absent or non-executable files,
 * and finally the real program. WriteProgram places a script under the name the tool looks for,
 * Answer builds the body that writes the result keys, and RunIn makes the folder current, runs the
 * removal and checks that the driver's expected boxes were used. Expected boxes therefore have to
 * be registered on the driver before RunIn is called. Where one folder serves two runs, the second
 * starts with the INI the first one left. A last test checks the texts for shell error codes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/IniFunctions.h"
#include "platform/base/Profile.h"
#include "platform/data/Afxdao.h"
#include "platform/data/EngineDatabase.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Afxwin.h"
#include "tests/support/TempFolder.h"
#include "tools/migrex/DuplicateRemoval.h"

namespace fs = std::filesystem;

namespace {

// A stand-in for the main program beside the tool: a script that answers through the INI in its
// current directory, as the main program does.
void WriteProgram(const TempFolder& folder, const std::string& name, const std::string& body)
{
    std::string path = folder.File(name);
    // The temporary stream closes at the end of this statement; a script still open for writing
    // could not be executed on Linux.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
}

// The current directory belongs to the whole process and is inherited by programs it starts, so it
// is put back when the scope ends, also on an early exit.
struct InFolder {
    explicit InFolder(const fs::path& dir) : before(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(before); }
    fs::path before;
};

// The doubled backslashes reach the shell as \n, which printf turns into line ends. Context and
// desc become part of a single-quoted printf format, so they must hold no quote, percent sign or
// backslash. The redirection replaces the whole INI.
std::string Answer(int success, const char* context, const char* desc)
{
    return "printf '[DbUtils]\\nDB_DELDUPS_SUCCESS=" + std::to_string(success) + "\\nDelete Duplicates Error Context=" +
           context + "\\nDelete Duplicates Error Desc=" + desc + "\\nDB_DELDUPS_DONE=1\\n' > Tavolen.ini";
}

BOOL RunIn(const TempFolder& folder, tav::testing::UiDriver& driver)
{
    InFolder in(folder.Path());
    CDuplicateRemoval removal(folder.Path().string() + "/", folder.File("Tavolen.ini").c_str());
    // Short against the 0.3 second sleep of the first script, so that run has to poll several
    // times before the answer is there.
    removal.m_nPollMs = 100;
    BOOL ok = removal.Run();
    EXPECT_TRUE(driver.Unused().empty());
    return ok;
}

TEST(DuplicateRemoval, TheProgramsAnswerIsReported)
{
    TempFolder folder;
    WriteProgram(folder, "Tavolen3", "[ \"$1\" = -DelDuplicates ] || exit 1\nsleep 0.3\n" + Answer(1, "", ""));
    tav::testing::UiDriver driver;
    EXPECT_TRUE(RunIn(folder, driver));
    EXPECT_TRUE(driver.Messages().empty());

    // The INI still holds success and done from the run above; taking those old values for this
    // run's answer would return TRUE.
    WriteProgram(folder, "Tavolen3", Answer(0, "People", "locked"));
    tav::testing::UiDriver failed;
    failed.OnMessage("Deleting Duplicates failed in the finalized database.\r\nError: People\r\nlocked", IDOK);
    EXPECT_FALSE(RunIn(folder, failed));
    ASSERT_EQ(failed.Messages().size(), 1u);
    EXPECT_EQ(failed.Messages()[0].caption, "Convert Database");
}

// The wait ends when the program ends without its answer (it crashed, or read another INI).
TEST(DuplicateRemoval, AProgramThatEndsWithoutAnsweringEndsTheWait)
{
    // One ordinary exit and one death by signal: $$ is the shell's own process id.
    for (const char* body : {"exit 0", "kill -9 $$"}) {
        TempFolder folder;
        WriteProgram(folder, "Tavolen3Demo", body);
        tav::testing::UiDriver driver;
        driver.OnMessage("Error: -DelDuplicates\r\nThe program ended without reporting its result.", IDOK);
        EXPECT_FALSE(RunIn(folder, driver)) << body;
    }
}

TEST(DuplicateRemoval, AMissingOrUnstartableProgramIsNamed)
{
    TempFolder folder;
    tav::testing::UiDriver missing;
    missing.OnMessage("Could NOT Start Program.\r\nError:Expected Program Location:\r\n" + folder.File("Tavolen3Demo"), IDOK);
    EXPECT_FALSE(RunIn(folder, missing));
    // The default 7 tells a key that is absent from one reset to 0.
    EXPECT_EQ(GetPrivateProfileInt("DbUtils", "DB_DELDUPS_DONE", 7, folder.File("Tavolen.ini").c_str()), 0u)
        << "the keys keep their reset values";

    std::ofstream(folder.File("Tavolen3")) << "not a program";
    // Without an execute bit the start fails even for root. The text expected below has a space
    // after "Error:", which the missing-program text lacks, so the two cannot be confused.
    fs::permissions(folder.File("Tavolen3"), fs::perms::owner_read);
    tav::testing::UiDriver denied;
    denied.OnMessage("Could NOT Start Program.\r\nError: ", IDOK);
    EXPECT_FALSE(RunIn(folder, denied));
}

// The whole hand-over with the real main program beside the tool: it cleans the finalized database
// and answers success; on a file that is no database it answers failure with the driver's text.
TEST(DuplicateRemoval, TheMainProgramCleansTheFinalizedDatabase)
{
    TempFolder folder;
    fs::create_symlink(fs::path(TAVOLEN_BINARY_DIR) / "Tavolen3", folder.File("Tavolen3"));
    const std::string db = folder.File("Converted.mdb");
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", db);
    CDaoDatabase database;
    database.Open(db.c_str());
    for (int i = 0; i < 3; ++i) database.Execute("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('SMITH', 'ANN', '1')");
    // Closed so that the test's own connection does not hold the file while the program works on
    // it.
    database.Close();
    const std::string ini = folder.File("Tavolen.ini");
    // The database reaches the program through this key alone; RunIn passes only the folder and
    // the INI.
    WritePrivateProfileString("DbUtils", "ConvMDBfileName", db.c_str(), ini.c_str());
    tav::testing::UiDriver driver;
    EXPECT_TRUE(RunIn(folder, driver));
    EXPECT_TRUE(driver.Messages().empty());
    CEngineDatabase check(db.c_str(), CEngineDatabase::Mode::Open);
    // Three identical rows shrink to one; the count also relies on the copied database bringing no
    // people of its own.
    EXPECT_EQ(check.QueryNative("SELECT count(*) FROM People").rows[0][0].value_or(""), "1");

    std::ofstream(folder.File("Text.mdb")) << "not a database";
    WritePrivateProfileString("DbUtils", "ConvMDBfileName", folder.File("Text.mdb").c_str(), ini.c_str());
    std::ofstream(folder.File("ui.script")) << "message \"Could not compact database\" answer IDOK\n";
    // The driver answers boxes in this process only. The program's own box is answered by the
    // script, whose path it inherits through the environment, so this must be set before the run.
    setenv("TAVOLEN_UI_SCRIPT", folder.File("ui.script").c_str(), 1);
    tav::testing::UiDriver failed;
    failed.OnMessage("Deleting Duplicates failed in the finalized database.\r\nError: \r\n", IDOK);
    EXPECT_FALSE(RunIn(folder, failed));
    unsetenv("TAVOLEN_UI_SCRIPT");
}

TEST(DuplicateRemoval, ShellErrorTexts)
{
    EXPECT_EQ(GetShellExecuteErrorText(2), "The specified file was not found.");
    EXPECT_EQ(GetShellExecuteErrorText(5), "The operating system denied access to the specified file.");
    EXPECT_EQ(GetShellExecuteErrorText(31), "There is no application associated with the given file name extension."
                                            "This error will also be returned if you attempt to print a file that is not printable.");
    // ShellExecute reports failure with values up to 32, so 33 is a success and has no text.
    EXPECT_EQ(GetShellExecuteErrorText(33), "");
}

}  // namespace
