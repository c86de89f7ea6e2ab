// Runs the real Tavolen3 program headless, driven by a UI script, from a fresh folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/Profile.h"
#include "tests/support/Files.h"
#include "tests/support/Program.h"

namespace fs = std::filesystem;

namespace {
using tav::test::ReadFile;

// What stands at the path: a folder and its entries, a pipe, a link and where it leads, or the bytes of a file.
std::string FileKindAndContent(const fs::path& path)
{
    if (fs::is_symlink(path)) return "link to " + fs::read_symlink(path).string();
    if (fs::is_fifo(path)) return "pipe";
    if (fs::is_directory(path)) return "folder of " + std::to_string(std::distance(fs::directory_iterator(path), {}));
    return ReadFile(path);
}

using tav::test::ProgramRun;

class ProgramTest : public ::testing::Test {
protected:
    ProgramRun Start(const std::string& arguments, const std::string& script)
    {
        return m_program.Run(script, {arguments, {tav::test::kFastLinks}});
    }

    tav::test::ProgramFolder m_program;
    const fs::path m_dir = m_program.Path();
};

// No instrument answers: the daily checks' connection opens the Communication Ports dialog three
// times (nothing is set up yet, then twice in a row no answer), the fit test's twice more (the dialog
// has stored the link type by then).
constexpr char kStartUpAndExit[] =
    "dialog 237\nclick 1159\n"
    "dialog 192\nclick 1129\n"
    "message \"Perform Daily Checks?\" answer IDYES\n"
    "dialog 25\nclick 1123\ndialog 25\nclick 1123\ndialog 25\nclick 1123\n"
    "dialog 25\nclick 1123\ndialog 25\nclick 1123\n"
    "dialog 14\nclick 1123\n"
    "command 57665\n"
    "message \"Exit Tavolen Application?\" answer IDYES\n";

constexpr char kStartUpTrace[] =
    "dialog 237 \"Select Default Exercise Protocol\"\n"
    "dialog 192 \"Select Active Database\"\n"
    "message \"Perform Daily Checks?\" answer IDYES\n"
    "dialog 25 \"Select Communication Port\"\n"
    "dialog 25 \"Select Communication Port\"\n"
    "dialog 25 \"Select Communication Port\"\n"
    "dialog 25 \"Select Communication Port\"\n"
    "dialog 25 \"Select Communication Port\"\n"
    "dialog 14 \"Select a Person: Fit Test Step 1 of 4\"\n"
    "command 57665\n"
    "message \"Exit Tavolen Application?\" answer IDYES\n";

constexpr char kRefusal[] =
    "message \"Command line format must be '-NoN95Limit' or '-DelDuplicates'\" answer IDOK\n";
}  // namespace

TEST_F(ProgramTest, StartsUpAndExitsThroughFileExit)
{
    const ProgramRun run = Start("", kStartUpAndExit);
    EXPECT_EQ(run.status, 0) << ReadFile(m_dir / "trace.txt");
    EXPECT_EQ(run.Trace(), kStartUpTrace);
    // The start-up selection remembers the default database of the start-up folder.
    const std::string ini = (m_dir / "Tavolen.ini").string();
    char first[300] = {};
    GetPrivateProfileString("StartDbSel", "FileName1", "", first, sizeof first, ini.c_str());
    EXPECT_EQ(std::string(first), (fs::canonical(m_dir) / "Tavolen3Data.mdb").string());
    EXPECT_EQ(GetPrivateProfileInt("StartDbSel", "NUMofFILES", 0, ini.c_str()), 1u);
    // The exit backed the active database up beside it.
    for (const char* backup : {"Tavolen3Data.bak", "Tavolen3Data.omd"}) EXPECT_TRUE(fs::exists(m_dir / backup)) << backup;
}

// A Tavolen.ini that cannot be settings (UTF-16 without its byte-order mark, a folder of that name, a
// pipe or a link to a device, which a read would wait on or never end), or cannot take a change
// (read-only), is named once, with the reason, when the program starts; the start goes on with the
// first-start dialogs, and the file is left exactly as it was.
TEST(ProgramSettingsTest, AnUnusableSettingsFileIsNamedOnceAndKept)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* told;  // after the path
        const char* saying;
    };
    std::string utf16, utf16BigEndian;
    for (char c : std::string("[Setup_Config]\r\nDefault_Protocol=1\r\n")) {
        utf16 += std::string{c, '\0'};
        utf16BigEndian += std::string{'\0', c};
    }
    const auto content = [](const std::string& bytes) { return [bytes](const fs::path& ini) { std::ofstream(ini, std::ios::binary) << bytes; }; };
    const char* notRead = "settings cannot be saved";
    const char* notRegular = "cannot be used: it is not a regular file (a pipe, a device or a socket)";
    const std::vector<Case> cases = {
        {"UTF-16 without its mark", content(utf16), "cannot be used: it is not a text file", notRead},
        {"UTF-16 big-endian without its mark", content(utf16BigEndian), "cannot be used: it is not a text file", notRead},
        {"a folder", [](const fs::path& ini) { fs::create_directory(ini); }, "cannot be used: it is a folder, not a file", notRead},
        {"a pipe", [](const fs::path& ini) { ::mkfifo(ini.c_str(), 0644); }, notRegular, notRead},
        {"a link to a device", [](const fs::path& ini) { fs::create_symlink("/dev/zero", ini); }, notRegular, notRead},
        {"read-only",
         [](const fs::path& ini) {
             std::ofstream(ini, std::ios::binary) << "";
             fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "cannot be written: Permission denied", "what is changed is not saved"},
    };
    const std::string start =
        "optional dialog 237\nclick 1159\noptional dialog 192\nclick 1129\n"
        "optional message \"Perform Daily Checks?\" answer IDNO\n"
        "optional dialog 25\nclick 1123\noptional dialog 25\nclick 1123\noptional dialog 25\nclick 1123\n"
        "optional dialog 14\nclick 1123\n"
        "command 57665\nmessage \"Exit Tavolen Application?\" answer IDYES\n";
    for (const Case& c : cases) {
        tav::test::ProgramFolder program;
        const fs::path ini = program.Path() / "Tavolen.ini";
        c.make(ini);
        const std::string before = FileKindAndContent(ini);
        const std::string named = fs::is_symlink(ini) ? fs::read_symlink(ini).string() : "Tavolen.ini";
        const std::string told = named + " " + c.told;
        const ProgramRun run = program.Run("message \"" + told + "\" answer IDOK\n" + start, {"", {tav::test::kFastLinks}});
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.output;
        const std::string trace = run.Trace();
        EXPECT_EQ(trace.find(named + " cannot be"), trace.rfind(named + " cannot be")) << c.what << ": told once\n" << trace;
        EXPECT_NE(trace.find(c.saying), std::string::npos) << c.what << "\n" << trace;
        EXPECT_EQ(FileKindAndContent(ini), before) << c.what;
    }
}

// The record editor and the conversion tool name a Tavolen.ini that is a pipe, as the main program
// does, instead of waiting for ever on it, and go on.
TEST(ProgramSettingsTest, TheOtherProgramsNameASettingsFileThatIsAPipe)
{
    struct Case {
        const char* program;
        const char* arguments;
        const char* script;
    };
    for (const Case& c : {Case{"Delvane", "", "dialog 9\n  click 1014\n"}, Case{"Migrex", "-p COPY", "dialog 1041\nclick 1040\n"}}) {
        tav::test::ProgramFolder folder;
        fs::copy_file(fs::path(TAVOLEN_BINARY_DIR) / c.program, folder.Path() / c.program);
        ASSERT_EQ(::mkfifo((folder.Path() / "Tavolen.ini").c_str(), 0644), 0);
        tav::test::ProgramOptions options{c.arguments, {}, 60, (folder.Path() / c.program).string()};
        const ProgramRun run = folder.Run(
            "message \"Tavolen.ini cannot be used: it is not a regular file\" answer IDOK\n" + std::string(c.script), options);
        EXPECT_EQ(run.status, 0) << c.program << "\n" << run.output;
        EXPECT_TRUE(fs::is_fifo(folder.Path() / "Tavolen.ini")) << c.program;
    }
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

// A backup file that is no file (a folder, a pipe) does not stop the exit: a backup it keeps from
// being made is told in one box with the true reason. A restore from a file that holds no database
// is refused in one box that names the file.
TEST_F(ProgramTest, BackupFilesThatAreNoDatabasesAreToldOnceWithTheReason)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& backup) { fs::create_directory(backup); }, "Is a directory."},
        {"a pipe", [](const fs::path& backup) { ::mkfifo(backup.c_str(), 0644); },
         "The file is not a regular file (a pipe, a device or a socket)."},
    };
    for (const Case& c : cases) {
        tav::test::ProgramFolder program;
        c.make(program.Path() / "Tavolen3Data.bak");
        const ProgramRun run = program.Run(std::string(tav::test::kMainStartScript) +
                                               "command 57665\nmessage \"Exit Tavolen Application?\" answer IDYES\n"
                                               "optional message \"error in Backup operation\" answer IDOK\n"
                                               "optional message \"Backup operation failed.\" answer IDOK\n"
                                               "optional dialog 1151\nclick 1123\n",
                                           {"", {tav::test::kFastLinks}});
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.output;
        const std::string trace = run.Trace();
        if (trace.find("error in Backup operation") != std::string::npos) {
            EXPECT_NE(trace.find(c.reason), std::string::npos) << c.what << "\n" << trace;
        }
    }
    std::ofstream(m_dir / "Words.bak") << "no database at all";
    std::string script = kStartUpAndExit;
    script.insert(script.find("command 57665"),
                  "command 358\n"
                  "dialog 851\nclick 1170\nclick 1172\nclick 1175\nclick 1123\n"
                  "file " + (m_dir / "Words.bak").string() + "\nfile " + (m_dir / "Restored.mdb").string() + "\n"
                  "message \"All Data in Destination Database will be lost\" answer IDYES\n"
                  "message \"Unrecognized database format '" + (m_dir / "Words.bak").string() + "'\" answer IDOK\n");
    const ProgramRun run = Start("", script);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::exists(m_dir / "Restored.mdb"));
}

TEST_F(ProgramTest, NoN95LimitInAnyCaseShowsTheNoticeFirst)
{
    for (const char* option : {"-NoN95Limit", "-nON95lIMIT"}) {
        fs::remove(m_dir / "Tavolen.ini");  // each run a first start
        const ProgramRun run = Start(option, std::string("dialog 130\nclick 1\n") + kStartUpAndExit);
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.Trace(), std::string("dialog 130 \"N95 Fit Factor Limit\"\n") + kStartUpTrace) << option;
    }
}

TEST_F(ProgramTest, AnyOtherCommandLineIsRefusedWithAFailureStatus)
{
    for (const char* arguments : {"-NoN95Limit -DelDuplicates", "hello", "-NoN95Limit2", "-platform offscreen"}) {
        const ProgramRun run = Start(arguments, std::string("message \"Command line format\" answer IDOK\n"));
        EXPECT_NE(run.status, 0) << arguments;
        EXPECT_EQ(run.Trace(), kRefusal) << arguments;
    }
}

// Duplicate removal: the rows are put in and counted with sqlite3, beside the program.
class DuplicateProgramTest : public ProgramTest {
protected:
    std::string Sql(const std::string& sql)
    {
        const std::string command = "cd '" + m_dir.string() + "' && sqlite3 -cmd \".timeout 5000\" Tavolen3Data.mdb \"" + sql + "\" > sql.txt";
        EXPECT_EQ(std::system(command.c_str()), 0) << sql;
        return ReadFile(m_dir / "sql.txt");
    }
    void AddDuplicates()
    {
        Sql("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('SMITH','ANN','1'),('SMITH','ANN','1'),"
            "('SMITH','ANN','1'),('LEE','MAY','2'),('LEE','MAY','2'),('NOID','X',NULL);"
            "INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, DESCRIPT, TESTTIME, PROTOCOL, OVERALLFF) VALUES "
            "('SMITH','ANN','1','2024-03-04 00:00:00','R1','10:00','OSHA','100'),"
            "('SMITH','ANN','1','2024-03-04 00:00:00','R1','10:00','OSHA','100');"
            "INSERT INTO Protocol (PROTOCOL, EXERCISE1) VALUES ('STANDARD','A'),('STANDARD','B')");
    }
    std::string Counts() { return Sql("SELECT (SELECT count(*) FROM People) || ' ' || (SELECT count(*) FROM Fittest) || ' ' || (SELECT count(*) FROM Protocol)"); }
    std::string Ini() const { return (m_dir / "Tavolen.ini").string(); }
    int Key(const char* key) const { return static_cast<int>(GetPrivateProfileInt("DbUtils", key, -1, Ini().c_str())); }
};

// -DelDuplicates in any case on the handed-over database: no main window, no question; one copy of
// each group stays; the result keys, DONE last.
TEST_F(DuplicateProgramTest, DelDuplicatesCleansTheHandedOverDatabase)
{
    AddDuplicates();
    WritePrivateProfileString("DbUtils", "ConvMDBfileName", (m_dir / "Tavolen3Data.mdb").c_str(), Ini().c_str());
    const ProgramRun run = Start("-deldUPLICATES", "");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Trace(), "");
    EXPECT_EQ(Counts(), "2 1 5\n");
    EXPECT_EQ(Sql("SELECT LASTNAME FROM People ORDER BY rowid"), "SMITH\nLEE\n") << "the copies kept stay in their places";
    EXPECT_EQ(Key("DB_DELDUPS_SUCCESS"), 1);
    EXPECT_EQ(Key("DB_DELDUPS_DONE"), 1);
    EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok\n");
}

// Killed at random moments of a removal (compactions included), the database stays whole and keeps
// every person at least once.
TEST_F(DuplicateProgramTest, KillsAtRandomMomentsLeaveAWholeDatabase)
{
    std::string people = "INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('P0','F','0')";
    for (int i = 1; i < 400; ++i) people += ",('P" + std::to_string(i) + "','F','" + std::to_string(i) + "')";
    Sql(people);
    WritePrivateProfileString("DbUtils", "ConvMDBfileName", (m_dir / "Tavolen3Data.mdb").c_str(), Ini().c_str());
    const std::string binary = std::string(TAVOLEN_BINARY_DIR) + "/Tavolen3";
    std::srand(7);
    for (int round = 0; round < 10; ++round) {
        Sql("INSERT INTO People SELECT * FROM People LIMIT 400");
        char delay[32];
        std::snprintf(delay, sizeof delay, "%.3f", 0.05 + (std::rand() % 900) / 1000.0);
        const std::string command = "cd '" + m_dir.string() + "' && QT_QPA_PLATFORM=offscreen timeout -s KILL " + delay +
                                    " '" + binary + "' -DelDuplicates > /dev/null 2>&1";
        std::system(command.c_str());
        EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok\n") << round;
        EXPECT_EQ(Sql("SELECT count(DISTINCT LASTNAME) FROM People"), "400\n") << round;
    }
    // A run to the end after the kills still leaves one copy of each.
    const std::string command = "cd '" + m_dir.string() + "' && QT_QPA_PLATFORM=offscreen '" + binary + "' -DelDuplicates > /dev/null 2>&1";
    std::system(command.c_str());
    EXPECT_EQ(Sql("SELECT count(*) FROM People"), "400\n");
}

// Database > Delete Duplicate Records on the active database: the dialog's removal, its success box,
// the file compacted and active again.
TEST_F(DuplicateProgramTest, TheDialogCleansTheActiveDatabase)
{
    AddDuplicates();
    std::string script = kStartUpAndExit;
    script.insert(script.find("command 57665"),
                  "command 904\n"
                  "dialog 1192\nexpect 1204 5\nsnapshot dups-before.png\nclick 1122\nexpect 1199 4\nexpect 1205 5\n"
                  "expect 1204 5\nsnapshot dups-after.png\nclick 1123\n"
                  "message \"Deleting Duplicate Records was Successful.\" answer IDOK\n");
    const ProgramRun run = Start("", script);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Counts(), "2 1 5\n");
    EXPECT_EQ(Sql("SELECT LASTNAME FROM People ORDER BY rowid"), "SMITH\nLEE\n") << "the copies kept stay in their places";
    EXPECT_EQ(GetPrivateProfileInt("DbDeleteDuplicates", "TimeLimit", 0, Ini().c_str()), 5u);
    for (const char* file : {"dups-before.png", "dups-after.png"}) EXPECT_TRUE(fs::exists(m_dir / file)) << file;
}

TEST_F(ProgramTest, AnUnexpectedWindowEndsTheRunInsteadOfWaiting)
{
    const ProgramRun run = Start("", "message \"default protocol dialog is not available\" answer IDOK\n");
    EXPECT_EQ(run.status, 3);
}

TEST_F(ProgramTest, DefaultProtocolStepIsSkippedOnceSetUp)
{
    WritePrivateProfileString("SETUP_CONFIG", "DEFAULT_PROTOCOL", "1", (m_dir / "Tavolen.ini").c_str());
    const std::string script = std::string(kStartUpAndExit).substr(std::string(kStartUpAndExit).find("dialog 192"));
    const ProgramRun run = Start("", script);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.Trace(), std::string(kStartUpTrace).substr(std::string(kStartUpTrace).find('\n') + 1));
}

namespace {
// The start-up of kStartUpAndExit, then the given lines, then Exit.
std::string AroundStartUp(const std::string& lines)
{
    const std::string script = kStartUpAndExit;
    const size_t exit = script.find("command 57665");
    return script.substr(0, exit) + lines + script.substr(exit);
}
}  // namespace

// Setup > Global Fit Test Options, driven as an operator would: the dialog opens with the defaults of
// a first start and its Save writes the main INI.
TEST_F(ProgramTest, GlobalOptionsFromTheSetupMenu)
{
    const std::string picture = (m_dir / "options.png").string();
    const ProgramRun run = Start("", AroundStartUp("command 370\ndialog 41\nsnapshot " + picture +
                                                    "\nexpect 105 1\nexpect 608 100000\nexpect 649 CUSTOM1\n"
                                                    "check 604 1\nset 114 BADGE\nclick 1122\nclick 1123\n"));
    EXPECT_EQ(run.status, 0) << ReadFile(m_dir / "trace.txt");
    EXPECT_NE(run.Trace().find("command 370\ndialog 41 \"Global Fit Test Options\"\n"), std::string::npos) << run.Trace();
    EXPECT_TRUE(fs::file_size(picture) > 0);
    const std::string ini = (m_dir / "Tavolen.ini").string();
    char label[32] = {};
    GetPrivateProfileString("FitTestOptions", "CUSTOM2LABEL", "", label, sizeof label, ini.c_str());
    EXPECT_EQ(std::string(label), "BADGE");
    EXPECT_EQ(GetPrivateProfileInt("FitTestOptions", "TY_DATE_FORMAT", -1, ini.c_str()), 1u);
}

// On an X server without a window manager (the run command's xvfb-run) the main window still opens
// maximised, and the window list names the program and the active database.
TEST_F(ProgramTest, MainWindowIsMaximisedAndTitledWithoutAWindowManager)
{
    if (std::system("command -v Xvfb >/dev/null && command -v xwininfo >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb, xwininfo or xdotool missing (scripts/setup.sh installs them)";
    // The About box stays until the window has been seen; then Return closes it. A search of the
    // windows fails when one of them goes while it looks (the start-up's dialogs come and go), and
    // an unmapped window takes no focus: the search is made again until the box is shown.
    std::ofstream(m_dir / "ui.script") << AroundStartUp("command 57664\ndialog 1133\nwait 80000 until closed\n");
    // Our own X server on a display number it picks itself: a fixed or guessed number can be taken
    // by another server on a shared machine.
    std::ofstream(m_dir / "x.sh") << "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display.txt 2>xvfb.txt &\n"
                                     "xvfb=$!\n"
                                     "for i in $(seq 150); do [ -s display.txt ] && break; sleep 0.2; done\n"
                                     "[ -s display.txt ] || { kill $xvfb; exit 77; }\n"
                                     "export DISPLAY=:$(cat display.txt)\n"
                                     "\"$1\" 2> trace.txt &\n"
                                     "app=$!\n"
                                     "for i in $(seq 300); do\n"
                                     "  xwininfo -root -tree | grep -F 'Active Database: /' > window.txt && break\n"
                                     "  sleep 0.2\n"
                                     "done\n"
                                     "until about=$(xdotool search --onlyvisible --limit 1 --name '^About Tavolen$' 2>/dev/null)\n"
                                     "do kill -0 $app || break; sleep 0.1; done\n"
                                     "xdotool windowfocus --sync $about key Return\n"
                                     "wait $app; status=$?\n"
                                     "kill $xvfb\n"
                                     "exit $status\n";
    const std::string binary = std::string(TAVOLEN_BINARY_DIR) + "/Tavolen3";
    const std::string command = "cd '" + m_dir.string() + "' && mkdir -p ports && TAVOLEN_COM_DIR=ports "
                                "TAVOLEN_IO_TIME_SCALE=0.05 TAVOLEN_UI_SCRIPT=ui.script QT_QPA_PLATFORM=xcb "
                                "timeout 90 sh x.sh '" + binary + "'";
    const int raw = std::system(command.c_str());
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == 77)
        GTEST_SKIP() << "Xvfb did not start: " << ReadFile(m_dir / "xvfb.txt");
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << ReadFile(m_dir / "trace.txt");
    const std::string window = ReadFile(m_dir / "window.txt");
    const std::string title = "\"Tavolen3    Active Database: " + (fs::canonical(m_dir) / "Tavolen3Data.mdb").string() + "\"";
    EXPECT_NE(window.find(title), std::string::npos) << window;
    EXPECT_NE(window.find(" 1024x768+0+0 "), std::string::npos) << window;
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
    EXPECT_EQ(run.Trace().rfind("message \"Warning : Unable to re-select your preffered printer", 0), 0u) << run.Trace();
    EXPECT_EQ(run.Trace().substr(run.Trace().find('\n', run.Trace().find("will be used.")) + 1), kStartUpTrace);
    char kept[255] = {};
    GetPrivateProfileString("PrinterConfig", "CardPrinterName", "", kept, sizeof kept, ini.c_str());
    EXPECT_STREQ(kept, "Old Card Printer");
}

// Report > Select Report: a report created through the wizard in a fresh report INI, listed again from
// the file (its non-ASCII title too), the Fit Test Report's language translated, the new report deleted.
TEST_F(ProgramTest, ReportDialogFromTheReportMenu)
{
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "EnglishLanguage.ini", m_dir / "EnglishLanguage.ini");
    const std::string people = "sqlite3 '" + (m_dir / "Tavolen3Data.mdb").string() +
                               "' \"INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES "
                               "('O''NEIL', 'SEAN', 'A1', 'ACME'), ('SMITH', 'ANN', 'A2', 'BETA')\"";
    ASSERT_EQ(std::system(people.c_str()), 0);
    std::string script = kStartUpAndExit;
    script.insert(script.find("command 57665"),
                  "command 1131\n"
                  "dialog 8\nsnapshot report.png\nclick 1043\nselect 1033 \"Past Due Report[1 Record/Line]\"\n"
                  "click 1037\nclick 1123\n"
                  "dialog 1031\nset 1040 \"Bücher Ärzte\"\nclick 1122\n"
                  "dialog 49\nselect 684 People\nclick 1122\n"
                  "dialog 50\nselect 671 LASTNAME\nclick 505\nselect 671 COMPANY\nclick 505\nclick 1122\n"
                  "dialog 51\ncheck 674 1\nselect 686 LASTNAME\nselect 675 \"EQUAL TO\"\nselect 676 \"O'NEIL\"\n"
                  "click 1122\n"
                  "dialog 52\nselect 683 LASTNAME\nclick 506\nclick 1122\n"
                  "dialog 5\nclick 1122\n"
                  "dialog 40\nset 100 12\nclick 1\n"
                  "message \"No Person is Past Due between\" answer IDOK\n"
                  "command 1131\n"
                  "dialog 8\nselect 1033 \"Fit Test Report[1 Record/Page]\"\nclick 1036\n"
                  "select 1033 \"Bücher Ärzte\"\nclick 1044\nclick 1123\n"
                  "dialog 51\nclick 1122\ndialog 52\nclick 1122\n"
                  "dialog 979\nclick 478\nclick 1\n"
                  "dialog 1048\nset 943 \"VORNAME Ü\"\nclick 1122\nclick 1123\n"
                  "message \"Are you sure you want to delete the selected report\" answer IDYES\n");
    const ProgramRun run = Start("", script);
    EXPECT_EQ(run.status, 0) << ReadFile(m_dir / "trace.txt");
    EXPECT_TRUE(fs::exists(m_dir / "report.png"));
    const std::string reports = ReadFile(m_dir / "TavolenReport.ini");
    EXPECT_NE(reports.find("[ReportGenerator]\r\nNUM_REPORTS=7\r\nSELECT_INDEX=6\r\n"), std::string::npos) << reports;
    EXPECT_EQ(reports.find("[REPORT7]"), std::string::npos) << "the deleted report's section is gone";
    EXPECT_NE(reports.find("[REPORT6]\r\nREPORT_NAME=Fit Test Report[1 Record/Page]\r\n"), std::string::npos);
    EXPECT_NE(ReadFile(m_dir / "EnglishLanguage.ini").find("IDC_FIRSTNAME_VAL=VORNAME Ü\r\n"), std::string::npos);
    const std::string ini = (m_dir / "Tavolen.ini").string();
    char language[300] = {};
    GetPrivateProfileString("SelLangIni", "FileName1", "", language, sizeof language, ini.c_str());
    EXPECT_EQ(fs::path(language).filename(), "EnglishLanguage.ini");
}

// Two people and the shipped report INI, as a run folder has it.
class ReportProgramTest : public ProgramTest {
protected:
    void SetUp() override
    {
        const std::string people = "sqlite3 '" + (m_dir / "Tavolen3Data.mdb").string() +
                                   "' \"INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES "
                                   "('O''NEIL', 'SEAN', 'A1'), ('SMITH', 'ANN', 'A2')\"";
        ASSERT_EQ(std::system(people.c_str()), 0);
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "TavolenReport.ini", m_dir / "TavolenReport.ini");
    }

    static constexpr char kViewPeople[] =
        "dialog 8\nselect 1033 \"People Report [1 Record/Line]\"\nclick 1037\n";
};

// Ctrl+N and Ctrl+O open more windows of the loaded report; before any report is loaded they open
// the Report dialog to choose one. Every closed report window returns to the Report dialog.
TEST_F(ReportProgramTest, NewAndOpenShowTheLoadedReportInMoreWindows)
{
    const std::string closeToReportDialog = "close-child\ndialog 8\nclick 1123\n";
    const std::string script = AroundStartUp(
        std::string("command 57600\n") + kViewPeople +
        "command 57601\n"
        "file " + (m_dir / "Tavolen3Data.mdb").string() + "\n"
        "command 57600\n"
        "snapshot-main new-report.png\n" +
        closeToReportDialog + closeToReportDialog + closeToReportDialog +
        "command 57600\ndialog 8\nclick 1123\n");
    const ProgramRun run = Start("", script);
    ASSERT_EQ(run.status, 0) << ReadFile(m_dir / "trace.txt");
    const std::string trace = run.Trace();
    const std::string reports = trace.substr(trace.find("command 57600"));
    std::vector<std::string> steps;
    for (size_t at = 0; at < reports.size();) {
        const size_t end = reports.find('\n', at);
        const std::string step = reports.substr(at, end - at);
        if (step.rfind("command", 0) == 0 || step.rfind("close-child", 0) == 0 || step.rfind("dialog", 0) == 0)
            steps.push_back(step.substr(0, step.find(" \"Report Database")));
        at = end + 1;
    }
    const std::vector<std::string> expected = {
        "command 57600", "dialog 8",  // nothing loaded yet: the Report dialog, which views the People report
        "command 57601", "command 57600",
        "close-child \"People Report [1 Record/Line]\"", "dialog 8",
        "close-child \"Tavolen3Data.mdb\"", "dialog 8",
        "close-child \"People Report [1 Record/Line]\"", "dialog 8",
        "command 57600", "dialog 8",  // the Report dialog made anew holds no report
        "command 57665"};
    EXPECT_EQ(steps, expected) << trace;
    EXPECT_TRUE(fs::exists(m_dir / "new-report.png"));
    EXPECT_NE(ReadFile(m_dir / "TavolenReport.ini").find("COLWDTH0="), std::string::npos) << "widths kept on close";
}

// A stored report whose SQL nests 3,000 parentheses deep: the Report dialog opens with it selected and
// its count tells the database's refusal in the report source's error box, and the program goes on.
TEST_F(ReportProgramTest, AReportNestedTooDeepIsRefusedWhenTheDialogOpens)
{
    const std::string ini = (m_dir / "TavolenReport.ini").string();
    const std::string sql = "SELECT * FROM People WHERE " + std::string(3000, '(') + "1 = 1" + std::string(3000, ')');
    WritePrivateProfileString("REPORT7", "REPORT_NAME", "Nested", ini.c_str());
    WritePrivateProfileString("REPORT7", "REPORT_INDEX", "7", ini.c_str());
    WritePrivateProfileString("REPORT7", "DB_TABLE", "People", ini.c_str());
    WritePrivateProfileString("REPORT7", "SQL", sql.c_str(), ini.c_str());
    WritePrivateProfileString("ReportGenerator", "NUM_REPORTS", "8", ini.c_str());
    WritePrivateProfileString("ReportGenerator", "SELECT_INDEX", "7", ini.c_str());
    const ProgramRun run = Start("", AroundStartUp("command 1131\n"
                                                   "message \"Query is too complex.\" answer IDOK\n"
                                                   "dialog 8\nclick 1123\n"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.Trace().find("command 1131\nmessage \"SQL_ERROR retcode in function:SQLExecDirect  SqlState: 42000\\n"
                               "Error: Query is too complex.\""),
              std::string::npos)
        << run.Trace();
}

// A report window previews its page and, with a report printer configured, prints without a dialog.
TEST_F(ReportProgramTest, AReportWindowPreviewsAndPrintsOnTheReportPrinter)
{
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "printers.ini", m_dir / "printers.ini");
    for (const char* key : {"PrinterName", "Spooler", "Port"})
        WritePrivateProfileString("PrinterConfig", key, "PDF", (m_dir / "Tavolen.ini").c_str());
    const std::string script = AroundStartUp(
        std::string("command 1131\n") + kViewPeople +
        "command 57609\n"
        "dialog 30721\nexpect 58113 \"Page 1 of 1\"\nsnapshot preview.png\nclick 58112\n"
        "command 57607\n"
        "close-child\ndialog 8\nclick 1123\n");
    const ProgramRun run = m_program.Run(script, {"", {tav::test::kFastLinks, "TAVOLEN_PRINTERS=printers.ini"}, 60});
    ASSERT_EQ(run.status, 0) << ReadFile(m_dir / "trace.txt");
    EXPECT_TRUE(fs::exists(m_dir / "preview.png"));
    std::vector<fs::path> printed;
    for (const auto& entry : fs::directory_iterator(m_dir / "printouts"))
        printed.push_back(entry.path());
    ASSERT_EQ(printed.size(), 1u) << "one job, on the report printer";
    const std::string text = tav::test::Shell("pdftotext -layout '" + printed[0].string() + "' -");
    for (const char* expected : {"PEOPLE REPORT", "LAST NAME", "O'NEIL", "SMITH"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}

// Setup > Global Fit Test Options > Fit Test Card Options > Exit brings the global options back (a
// command the card options queue); File > Exit comes only after them, and the program ends normally.
TEST_F(ProgramTest, CardOptionsExitBringsTheGlobalOptionsBackBeforeFileExit)
{
    const ProgramRun run = Start("", AroundStartUp("command 370\ndialog 41\nclick 481\ndialog 239\nclick 1\n"
                                                   "dialog 231\nclick 1123\ndialog 41\nclick 1123\n"));
    EXPECT_EQ(run.status, 0) << ReadFile(m_dir / "trace.txt");
    const std::string trace = run.Trace();
    EXPECT_NE(trace.find("dialog 231 \"Fit Test Card Options\"\ndialog 41 \"Global Fit Test Options\"\ncommand 57665\n"),
              std::string::npos) << trace;
}

// A card printed before any card printer was chosen (the sample card of the card options, File >
// Print) goes out on card paper, across, on the default printer, and that printer is kept as the card
// printer with card paper.
TEST_F(ReportProgramTest, ACardPrintedBeforeAnyCardPrinterWasChosenGoesOutOnCardPaper)
{
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "printers.ini", m_dir / "printers.ini");
    const std::string script = AroundStartUp("command 1130\ndialog 231\nclick 482\n"
                                             "command 57607\n"
                                             "close-child\ndialog 231\nclick 1123\n");
    const ProgramRun run = m_program.Run(script, {"", {tav::test::kFastLinks, "TAVOLEN_PRINTERS=printers.ini"}, 60});
    ASSERT_EQ(run.status, 0) << ReadFile(m_dir / "trace.txt");
    std::vector<fs::path> printed;
    for (const auto& entry : fs::directory_iterator(m_dir / "printouts"))
        printed.push_back(entry.path());
    ASSERT_EQ(printed.size(), 1u) << "one card";
    const std::string info = tav::test::Shell("pdfinfo '" + printed[0].string() + "'");
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       243 x 153 pts"), std::string::npos) << "card paper, 85.6 x 54 mm\n" << info;
    const std::string text = tav::test::Shell("pdftotext -layout '" + printed[0].string() + "' -");
    EXPECT_NE(text.find("Respirator Fit Test Card"), std::string::npos) << text;
    const std::string ini = (m_dir / "Tavolen.ini").string();
    char paper[16] = {}, printer[64] = {};
    GetPrivateProfileString("PrinterConfig", "CardPaperSize", "", paper, sizeof paper, ini.c_str());
    GetPrivateProfileString("PrinterConfig", "CardPrinterName", "", printer, sizeof printer, ini.c_str());
    EXPECT_STREQ(paper, "256") << "the card printer is kept with card paper";
    EXPECT_STREQ(printer, "PDF");
    EXPECT_EQ(GetPrivateProfileInt("PrinterConfig", "CardLandscape", 0, ini.c_str()), 2u);
}
