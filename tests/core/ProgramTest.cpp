// Runs the real Tavolen3 program headless, driven by a UI script, from a fresh folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/Profile.h"

namespace fs = std::filesystem;

namespace {
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct ProgramRun {
    int status = -1;
    std::string trace;  // the script's record of every dialog, box and command
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("tav_program_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_dir / "Tavolen3Data.mdb");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    ProgramRun Start(const std::string& arguments, const std::string& script)
    {
        std::ofstream(m_dir / "ui.script") << script;
        const std::string binary = std::string(TAVOLEN_BINARY_DIR) + "/Tavolen3";
        const std::string command = "cd '" + m_dir.string() + "' && mkdir -p ports && TAVOLEN_COM_DIR=ports TAVOLEN_IO_TIME_SCALE=0.05 "
                                    "TAVOLEN_UI_SCRIPT=ui.script QT_QPA_PLATFORM=offscreen timeout 60 '" +
                                    binary + "' " + arguments + " 2> trace.txt";
        const int raw = std::system(command.c_str());
        ProgramRun run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream lines(ReadFile(m_dir / "trace.txt"));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("[ui] ", 0) == 0)
                run.trace += line.substr(5) + "\n";
        return run;
    }

    fs::path m_dir;
};

// No instrument answers: the daily checks' connection opens the Communication Ports dialog twice, the
// fit test's once more (the dialog has stored the link type by then).
constexpr char kStartUpAndExit[] =
    "message \"default protocol dialog is not available\" answer IDOK\n"
    "dialog 192\nclick 1129\n"
    "message \"Perform Daily Checks?\" answer IDYES\n"
    "dialog 25\nclick 1123\ndialog 25\nclick 1123\ndialog 25\nclick 1123\n"
    "message \"fit-test wizard is not available\" answer IDOK\n"
    "command 57665\n"
    "message \"Exit Tavolen Application?\" answer IDYES\n";

constexpr char kStartUpTrace[] =
    "message \"The default protocol dialog is not available yet.\" answer IDOK\n"
    "dialog 192 \"Select Active Database\"\n"
    "message \"Perform Daily Checks?\" answer IDYES\n"
    "dialog 25 \"Select Communication Port\"\n"
    "dialog 25 \"Select Communication Port\"\n"
    "dialog 25 \"Select Communication Port\"\n"
    "message \"The fit-test wizard is not available yet.\" answer IDOK\n"
    "command 57665\n"
    "message \"Exit Tavolen Application?\" answer IDYES\n";

constexpr char kRefusal[] =
    "message \"Command line format must be '-NoN95Limit' or '-DelDuplicates'\" answer IDOK\n";
}  // namespace

TEST_F(ProgramTest, StartsUpAndExitsThroughFileExit)
{
    const ProgramRun run = Start("", kStartUpAndExit);
    EXPECT_EQ(run.status, 0) << ReadFile(m_dir / "trace.txt");
    EXPECT_EQ(run.trace, kStartUpTrace);
    // The start-up selection remembers the default database of the start-up folder.
    const std::string ini = (m_dir / "Tavolen.ini").string();
    char first[300] = {};
    GetPrivateProfileString("StartDbSel", "FileName1", "", first, sizeof first, ini.c_str());
    EXPECT_EQ(std::string(first), (fs::canonical(m_dir) / "Tavolen3Data.mdb").string());
    EXPECT_EQ(GetPrivateProfileInt("StartDbSel", "NUMofFILES", 0, ini.c_str()), 1u);
    // The exit backed the active database up beside it.
    for (const char* backup : {"Tavolen3Data.bak", "Tavolen3Data.omd"}) EXPECT_TRUE(fs::exists(m_dir / backup)) << backup;
}

// Backup and Restore from the Database menu: the backup beside the active database, restored as a
// new database; the exit backs up again and keeps the first backup as .obk.
TEST_F(ProgramTest, BacksUpAndRestoresFromTheDatabaseMenu)
{
    std::string script = kStartUpAndExit;
    script.insert(script.find("command 57665"),
                  "command 357\n"
                  "dialog 1151\nsnapshot backup.png\nclick 1152\nclick 1123\n"
                  "command 358\n"
                  "dialog 851\nclick 1170\nclick 1172\nclick 1175\nclick 1123\n"
                  "file " + (m_dir / "Tavolen3Data.bak").string() + "\nfile " + (m_dir / "Restored.mdb").string() + "\n"
                  "message \"All Data in Destination Database will be lost\" answer IDYES\n"
                  "message \"Restore Operation was Successful!\" answer IDOK\n");
    const ProgramRun run = Start("", script);
    EXPECT_EQ(run.status, 0) << ReadFile(m_dir / "trace.txt");
    for (const char* file : {"Tavolen3Data.bak", "Tavolen3Data.obk", "Tavolen3Data.omd", "Restored.mdb", "backup.png"})
        EXPECT_TRUE(fs::exists(m_dir / file)) << file;
    const std::string count = "sqlite3 '" + (m_dir / "Restored.mdb").string() + "' 'SELECT count(*) FROM Protocol' > count.txt";
    ASSERT_EQ(std::system(("cd '" + m_dir.string() + "' && " + count).c_str()), 0);
    EXPECT_NE(ReadFile(m_dir / "count.txt"), "0\n");
}

TEST_F(ProgramTest, NoN95LimitInAnyCaseShowsTheNoticeFirst)
{
    for (const char* option : {"-NoN95Limit", "-nON95lIMIT"}) {
        fs::remove(m_dir / "Tavolen.ini");  // each run a first start
        const ProgramRun run = Start(option, std::string("dialog 130\nclick 1\n") + kStartUpAndExit);
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.trace, std::string("dialog 130 \"N95 Fit Factor Limit\"\n") + kStartUpTrace) << option;
    }
}

TEST_F(ProgramTest, AnyOtherCommandLineIsRefusedWithAFailureStatus)
{
    for (const char* arguments : {"-NoN95Limit -DelDuplicates", "hello", "-NoN95Limit2", "-platform offscreen"}) {
        const ProgramRun run = Start(arguments, std::string("message \"Command line format\" answer IDOK\n"));
        EXPECT_NE(run.status, 0) << arguments;
        EXPECT_EQ(run.trace, kRefusal) << arguments;
    }
}

// The unattended duplicate removal is not built yet: it says so, reports failure in the hand-over
// keys of the INI in the start-up folder, never shows the main frame and ends with a failure status.
TEST_F(ProgramTest, DelDuplicatesReportsThatItIsNotAvailable)
{
    const ProgramRun run = Start("-deldUPLICATES", "message \"unattended duplicate removal is not available\" answer IDOK\n");
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.trace, "message \"The unattended duplicate removal is not available yet.\" answer IDOK\n");
    const std::string ini = (m_dir / "Tavolen.ini").string();
    EXPECT_EQ(GetPrivateProfileInt("DbUtils", "DB_DELDUPS_DONE", -1, ini.c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileInt("DbUtils", "DB_DELDUPS_SUCCESS", -1, ini.c_str()), 0u);
}

TEST_F(ProgramTest, AnUnexpectedWindowEndsTheRunInsteadOfWaiting)
{
    const ProgramRun run = Start("", "message \"default protocol dialog is not available\" answer IDOK\n");
    EXPECT_EQ(run.status, 3);
}

TEST_F(ProgramTest, DefaultProtocolStepIsSkippedOnceSetUp)
{
    WritePrivateProfileString("SETUP_CONFIG", "DEFAULT_PROTOCOL", "1", (m_dir / "Tavolen.ini").c_str());
    const std::string script = std::string(kStartUpAndExit).substr(std::string(kStartUpAndExit).find('\n') + 1);
    const ProgramRun run = Start("", script);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.trace, std::string(kStartUpTrace).substr(std::string(kStartUpTrace).find('\n') + 1));
}

TEST_F(ProgramTest, StartUpWarnsOnceForAStoredPrinterThatIsGone)
{
    std::ofstream(m_dir / "printers.ini") << "[Office PDF]\r\nFolder=printouts\r\n";
    const std::string ini = (m_dir / "Tavolen.ini").string();
    for (const auto& [key, value] : {std::pair{"CardPrinterName", "Old Card Printer"}, {"CardSpooler", "winspool"},
                                     {"CardPort", "USB001"}, {"PrinterName", "Office PDF"}, {"Spooler", "winspool"},
                                     {"Port", "printouts"}})
        WritePrivateProfileString("PrinterConfig", key, value, ini.c_str());
    ::setenv("TAVOLEN_PRINTERS", (m_dir / "printers.ini").c_str(), 1);
    const ProgramRun run = Start("", std::string("message \"Unable to re-select your preffered printer\" answer IDOK\n") + kStartUpAndExit);
    ::unsetenv("TAVOLEN_PRINTERS");
    EXPECT_EQ(run.status, 0) << ReadFile(m_dir / "trace.txt");
    EXPECT_EQ(run.trace.rfind("message \"Warning : Unable to re-select your preffered printer", 0), 0u) << run.trace;
    EXPECT_EQ(run.trace.substr(run.trace.find('\n', run.trace.find("will be used.")) + 1), kStartUpTrace);
    char kept[255] = {};
    GetPrivateProfileString("PrinterConfig", "CardPrinterName", "", kept, sizeof kept, ini.c_str());
    EXPECT_STREQ(kept, "Old Card Printer");
}
