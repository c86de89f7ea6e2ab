/*
 * Checks the script language that stands in for a user, from its text to a whole program's exit
 * status. In most in-process tests LoadUiScript turns the text into expectations held by a
 * UiDriver, and the dialogs, boxes and choosers the test then opens are answered from them. Where
 * a failure is the expected result, a fake reporter catches it so that the test itself does not
 * fail, and the driver's own list is compared. The UiScriptProgram tests run a separate program
 * instead, with the script named in its environment, and judge it by its exit status and what it
 * wrote to stderr.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../ui/TestDialogs.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UiScript.h"
#include "tests/support/WaitFor.h"

using namespace uitest;
using tav::testing::LoadUiScript;
using tav::testing::UiDriver;

namespace {
// Initialized for its effect: the templates are registered before main runs, so they exist when
// the first test creates a dialog.
const bool registered = RegisterTestTemplates();
}

TEST(UiScript, DrivesADialogAndAnswersMessagesAsWritten)
{
    UiDriver driver;
    std::string error;
    const std::string snapshot = std::string(TAVOLEN_BINARY_DIR) + "/ui-script-snapshot.png";
    // A picture left by an earlier run would otherwise satisfy the check that one was saved.
    std::remove(snapshot.c_str());
    // In this raw string "\n" stays a backslash and an n, so it is the loader that must turn it
    // into a line end. The answer 6 is the number of IDYES, to show that numbers are taken as well
    // as names.
    std::string script = R"(# start-up
dialog 9001                       # the form
  set 1001 "JANE DOE"
  set 1002 12
  check 1003 1
  select 1004 large
  check 1012 1
  expect 1002 12
  expect 1003 "Upper case names.\nSecond line of the label."   # the control holds CR LF
  snapshot "$SNAPSHOT"
  click 1
message "Perform Daily Checks?" answer IDNO
message "two\nlines" answer 6
)";
    script.replace(script.find("$SNAPSHOT"), 9, snapshot);
    ASSERT_TRUE(LoadUiScript(script, driver, error)) << error;
    CFormDlg dlg;
    // The modal loop runs here, and the script's last step, click 1, presses OK and ends it.
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, "JANE DOE");
    EXPECT_EQ(dlg.m_nCount, 12);
    // The script asks for "large" in lower case; the entry is matched all the same, and the dialog
    // gives the entry's own spelling.
    EXPECT_EQ(dlg.m_strSize, "Large");
    EXPECT_EQ(dlg.m_nPort, 2);
    EXPECT_TRUE(std::ifstream(snapshot).good()) << "the dialog's picture is saved";
    EXPECT_EQ(AfxMessageBox("Perform Daily Checks?", MB_YESNO), IDNO);
    // The box holds CR LF where the script has only a line feed, and the two must still match.
    EXPECT_EQ(AfxMessageBox("two\r\nlines", MB_YESNO), IDYES);
    EXPECT_TRUE(driver.Unused().empty());
}

TEST(UiScript, MalformedScriptsAreRefusedWithTheLineAndAddNothing)
{
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"click 1", "line 1: 'click' outside a dialog"},
        {"dialog x", "line 1: dialog <template id>"},
        {"dialog 1\n  set 1001", "line 2: set <control id> <text>"},
        {"dialog 1\n  check 1003 5", "line 2: check <control id> <0|1|2>"},
        {"message \"open", "line 1: missing closing quote"},
        {"message \"x\" answer MAYBE", "line 1: message \"text\" answer <IDOK|IDYES|...>"},
        {"dialog 1\n  frobnicate 3", "line 2: unknown word 'frobnicate'"},
        {"command", "line 1: command <id>"},
        {"menu x", "line 1: menu <command id>"},
        {"expect-command 57665 grey", "line 1: expect-command <command id> <enabled|disabled>"},
        {"optional", "line 1: optional <dialog|message|file|file-cancel|folder|folder-cancel|menu|command> ..."},
        {"dialog 1\n  optional click 1", "line 2: 'optional' before a dialog step"},
        {"dialog 1\n  wait 10 until 1001", "line 2: wait <milliseconds> [until <control id> <text> | until closed]"},
        {"dialog 1\n  wait 10 until open", "line 2: wait <milliseconds> [until <control id> <text> | until closed]"},
        {"optional message \"x\"", "line 1: message \"text\" answer <IDOK|IDYES|...>"},
        {"keys", "line 1: keys <text>"},
        {"keys \"ab{PageDwn}\"", "line 1: keys: unknown key {PageDwn}"},
        {"keys {Ctrl+}", "line 1: keys: unknown key {Ctrl+}"},
        {"keys {Home", "line 1: keys: '{' without '}' in \"{Home\""},
        {"click-main 23422/2 30", "line 1: click-main <id/id...> <x> <y>"},
        {"click-main 23422/2 x 8", "line 1: click-main <id/id...> <x> <y>"},
        {"dialog 1\n  double-click", "line 2: double-click <control id> [<entry text>]"},
        {"dialog 1\n  right-click menu", "line 2: right-click [<control id>]"},
        {"dialog 1\n  expect-state 1003 on", "line 2: expect-state <control id> <enabled|disabled|shown|hidden|checked|unchecked>"},
    };
    for (const auto& c : cases) {
        // A new driver for each case, so that nothing one script left behind can show up in the
        // next.
        UiDriver driver;
        std::string error;
        EXPECT_FALSE(LoadUiScript(c.script, driver, error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
        // Holds also where a good "dialog 1" came before the bad line: a script is taken whole or
        // not at all.
        EXPECT_TRUE(driver.Unused().empty()) << c.script;
    }
}

namespace {
// A window that takes every key (Tab too) and notes each key that goes down, with the Ctrl and
// Shift state the program sees then, and the characters it gets.
class CKeyProbe : public CWnd {
public:
    UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
    void OnKeyDown(UINT nChar, UINT, UINT)
    {
        // The modifiers' own presses are left out, so Ctrl+Home is the one entry "Ctrl+36".
        // GetKeyState is negative while a key is down.
        if (nChar != VK_CONTROL && nChar != VK_SHIFT)
            m_keys.push_back(std::string(GetKeyState(VK_CONTROL) < 0 ? "Ctrl+" : "") +
                             (GetKeyState(VK_SHIFT) < 0 ? "Shift+" : "") + std::to_string(nChar));
    }
    void OnChar(UINT nChar, UINT, UINT) { m_chars += static_cast<char>(nChar); }
    std::vector<std::string> m_keys;
    std::string m_chars;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CKeyProbe, CWnd)
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()
}  // namespace

TEST(UiScript, KeysAreTypedByNameWithTheirModifiersHeldAndAnUnknownNameTypesNothing)
{
    CKeyProbe probe;
    ASSERT_TRUE(probe.Create(nullptr, "keys", WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 1));
    probe.m_hWnd->activateWindow();
    probe.SetFocus();
    // The focus arrives through the event loop, so events must be run until the probe has it; keys
    // typed earlier could go elsewhere.
    ASSERT_TRUE(tav::test::WaitFor([&] {
        QApplication::processEvents();
        return QApplication::focusWidget() == probe.m_hWnd;
    }, 10000));
    std::string error;
    ASSERT_TRUE(tav::testing::TypeKeys("a{PageDown}{PageUp}{Ctrl+Home}{Ctrl+Shift+End}{Shift+Tab}{F5}{F12}{Insert}"
                                       "{Delete}{Left}{Right}{Up}{Down}{Escape}{Tab}{Ctrl+C}{{}{Enter}",
                                       error))
        << error;
    // Virtual key codes, one entry for each key: the letter a is 65, PageDown 34, Enter 13. "{{}"
    // stands for a literal brace and gives 219.
    const std::vector<std::string> keys = {"65", "34", "33", "Ctrl+36", "Ctrl+Shift+35", "Shift+9", "116", "123", "45",
                                           "46", "37", "39", "38", "40", "27", "9", "Ctrl+67", "219", "13"};
    EXPECT_EQ(probe.m_keys, keys);
    // Only some keys give a character: Escape 0x1b, Tab a tab, Ctrl+C 0x03, Enter a CR. There is
    // one tab for two Tab keys, as Shift+Tab adds none.
    EXPECT_EQ(probe.m_chars, "a\x1b\t\x03{\r");

    probe.m_keys.clear();
    // Each text starts with a good x, which must not arrive either: the whole text is checked
    // before the first key goes out.
    for (const char* bad : {"x{PageDwn}", "x{Ctrl+}", "x{F13}", "x{Home"}) {
        EXPECT_FALSE(tav::testing::TypeKeys(bad, error)) << bad;
        EXPECT_TRUE(probe.m_keys.empty()) << bad << ": nothing is typed";
    }
    // The error is that of the last text tried, the brace never closed.
    EXPECT_EQ(error, "'{' without '}' in \"x{Home\"");
    probe.DestroyWindow();
}

TEST(UiScript, FileChoosersAndCommandsAreAccepted)
{
    UiDriver driver;
    std::string error;
    // The folder line comes before the file lines, yet a file chooser is opened first below: a
    // line waits for a chooser of its own kind. Within a kind the order counts, first the path and
    // then the cancel.
    ASSERT_TRUE(LoadUiScript("folder /tmp/backups\nfile /tmp/a.mdb\nfile-cancel\nfolder-cancel\noptional command 57665\n", driver, error))
        << error;
    CFileDialog open(TRUE, "mdb");
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), "/tmp/a.mdb");
    EXPECT_EQ(open.GetFileTitle(), "a");
    EXPECT_EQ(CFileDialog(TRUE).DoModal(), IDCANCEL);

    BROWSEINFO browse;
    browse.lpszTitle = "Select the Backup Directory";
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST folder = SHBrowseForFolder(&browse);
    ASSERT_NE(folder, nullptr);
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDList(folder, path));
    EXPECT_STREQ(path, "/tmp/backups");
    // The caller owns the item list that SHBrowseForFolder returns and must free it.
    CoTaskMemFree(folder);
    EXPECT_EQ(SHBrowseForFolder(&browse), nullptr);
    // The optional command never ran, and being optional it is not listed as unused.
    EXPECT_TRUE(driver.Unused().empty());
}

TEST(UiScript, ExpectationsNeverMetFailWhenTheDriverGoesUnlessOptional)
{
    // Declared outside the block, so the failures can still be looked at after the driver is gone.
    std::vector<std::string> failures;
    {
        UiDriver driver;
        std::string error;
        ASSERT_TRUE(LoadUiScript("dialog 11\n  click 1\nmessage \"gone\" answer IDOK\nfile /tmp/a.mdb\n"
                                 "folder-cancel\ncommand 57665\n"
                                 "optional dialog 25\n  click 1123\noptional message \"automatic backup\" answer IDOK\n"
                                 "optional file-cancel\noptional folder /tmp\noptional command 57600\n",
                                 driver, error))
            << error;
        // What is left comes in script order without the optional lines. A folder-cancel shows as
        // "folder " with an empty path.
        EXPECT_EQ(driver.Unused(), (std::vector<std::string>{"dialog 11", "message \"gone\"", "file /tmp/a.mdb", "folder ",
                                                              "command 57665"}));
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(&results);
            // The second call must add nothing, which the single result below proves. A report
            // made when the driver is destroyed would come after the fake reporter has gone and
            // fail this test.
            driver.CheckAllUsed();
            driver.CheckAllUsed();
        }
        failures = driver.Failures();
        ASSERT_EQ(results.size(), 1);
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "expected but never shown: dialog 11, message \"gone\", file /tmp/a.mdb, folder , command 57665");
}

namespace {
// The processor time the process has used, user and system.
std::chrono::microseconds CpuTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds are added up as whole numbers: 2 s and 500000 us give 2500000 us.
    const auto micros = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}

// Counts its timer's ticks in field 1001 and ends itself at the last one; notes the processor and
// the wall time at each tick.
class CCountingDlg : public CDialog {
public:
    CCountingDlg(UINT nInterval, int nLastTick) : CDialog(kFormTemplate), m_nInterval(nInterval), m_nLastTick(nLastTick) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The base class goes first, so field 1001 exists before a tick can write to it.
        SetTimer(1, m_nInterval);
        return TRUE;
    }
    void OnTimer(UINT_PTR)
    {
        // The times are taken before the text changes, as that change may end a script's wait.
        // Entry 0 belongs to tick 1, so entry 3 is the time of tick 4.
        m_cpu.push_back(CpuTime());
        m_wall.push_back(std::chrono::steady_clock::now());
        SetDlgItemText(1001, std::to_string(++m_nTicks).c_str());
        if (m_nTicks == m_nLastTick)
            EndDialog(IDOK);
    }
    const UINT m_nInterval;
    const int m_nLastTick;
    int m_nTicks = 0;
    std::vector<std::chrono::microseconds> m_cpu;
    std::vector<std::chrono::steady_clock::time_point> m_wall;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// The failures of one run of the counting dialog under the script.
std::vector<std::string> RunCounting(const std::string& script, CCountingDlg& dlg)
{
    // The driver has to be in place before DoModal, which blocks until the script or the last tick
    // ends the dialog. The dialog belongs to the caller, who can read its ticks and times
    // afterwards.
    UiDriver driver;
    std::string error;
    EXPECT_TRUE(LoadUiScript(script, driver, error)) << error;
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(&results);
        dlg.DoModal();
    }
    return driver.Failures();
}

std::vector<std::string> RunCounting(const std::string& script, int* ticks)
{
    // Five ticks 10 ms apart: without a click from the script the dialog ends itself after about
    // 50 ms.
    CCountingDlg dlg(10, 5);
    std::vector<std::string> failures = RunCounting(script, dlg);
    *ticks = dlg.m_nTicks;
    return failures;
}
}  // namespace

// A control's state holds or fails the run with what it is: a check box before and after a click, a
// button enabled and shown, and a state that a push button cannot have.
TEST(UiScript, AnExpectedStateHoldsOrFailsWithTheStateShown)
{
    const struct {
        const char* steps;
        const char* failure;  // "" when the steps hold
    } cases[] = {
        {"  expect-state 1003 unchecked\n  check 1003 1\n  expect-state 1003 checked\n  expect-state 1 enabled\n", ""},
        {"  expect-state 1003 checked\n", "dialog 9001, control 1003: is unchecked, expected checked"},
        {"  expect-state 1 disabled\n", "dialog 9001, control 1: is enabled, expected disabled"},
        {"  expect-state 1 checked\n", "dialog 9001, control 1: is not a check box or radio button"},
        {"  expect-state 1 shown\n", ""},
        {"  expect-state 1 hidden\n", "dialog 9001, control 1: is shown, expected hidden"},
    };
    for (const auto& c : cases) {
        UiDriver driver;
        std::string error;
        // The added click 1 closes the form when the states hold; without it DoModal would have
        // nothing to end it.
        ASSERT_TRUE(LoadUiScript(std::string("dialog 9001\n") + c.steps + "  click 1\n", driver, error)) << error;
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(&results);
            CFormDlg dlg;
            dlg.DoModal();
        }
        const std::vector<std::string> failures = driver.Failures();
        if (*c.failure == '\0') {
            // The message is put together only when the check fails, so front() is not called on
            // an empty list.
            EXPECT_TRUE(failures.empty()) << c.steps << failures.front();
        } else {
            ASSERT_FALSE(failures.empty()) << c.steps;
            EXPECT_EQ(failures.front(), c.failure);
        }
    }
}

TEST(UiScript, AWaitCanEndAsSoonAsAControlShowsATextOrTheDialogEnds)
{
    int ticks = 0;
    // The second line expects 2 straight after the wait, so the wait has to end before tick 3,
    // some 10 ms later. The last wait ends when the dialog closes itself at tick 5, long before
    // its 20 s are up.
    EXPECT_EQ(RunCounting("dialog 9001\n  wait 20000 until 1001 2\n  expect 1001 2\n  wait 20000 until closed\n", &ticks),
              std::vector<std::string>{});
    EXPECT_EQ(ticks, 5);
    // The text 4 needs about 40 ms and the wait allows 1 ms, so it must fail.
    const std::vector<std::string> late = RunCounting("dialog 9001\n  wait 1 until 1001 4\n  click 2\n", &ticks);
    ASSERT_FALSE(late.empty());
    // A search from the end that may start only at position 0 tests for a prefix; what follows in
    // the message is left open.
    EXPECT_EQ(late[0].rfind("dialog 9001, control 1001: does not show \"4\" after 1 ms", 0), 0u) << late[0];
    // Fewer than 4 ticks show that the script's click ended the dialog, not the timer at tick 5.
    EXPECT_LT(ticks, 4);
    const std::vector<std::string> open = RunCounting("dialog 9001\n  wait 1 until closed\n  click 2\n", &ticks);
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(open[0], "dialog 9001 is still open after 1 ms");
}

// A wait for a state that comes after a while waits for events: the process uses little processor
// time while it waits, and the wait still ends at the tick that brings the state, before the next.
TEST(UiScript, AWaitUntilAStateLeavesTheProcessorIdleAndEndsWithTheState)
{
    // Ticks 300 ms apart bring the text 4 after about 1.2 s. The dialog would end itself only at
    // tick 100, after about 30 s, so the script's click is what closes it.
    CCountingDlg dlg(300, 100);
    EXPECT_EQ(RunCounting("dialog 9001\n  wait 60000 until 1001 4\n  expect 1001 4\n  click 2\n", dlg),
              std::vector<std::string>{});
    // Stops the test here if the fourth tick never came, as entry 3 is read below.
    ASSERT_GE(dlg.m_nTicks, 4);
    // From the first tick to the fourth the process only waited.
    const double busy = std::chrono::duration<double>(dlg.m_cpu[3] - dlg.m_cpu[0]).count() /
                        std::chrono::duration<double>(dlg.m_wall[3] - dlg.m_wall[0]).count();
    // Three intervals last about 0.9 s, so the limit allows some 0.22 s of processor time. A wait
    // that polled without sleeping would come close to 1.
    EXPECT_LT(busy, 0.25) << "processor time per wall time while waiting";
}

namespace {
struct ProgramRun {
    // As the tests below expect it: 0 for a script carried out, 2 for one that cannot be read, 3
    // for a run that failed. It is -1 when the shell did not exit normally.
    int status;
    std::string output;
};

// Runs the scripted test program under a script and collects its exit status and stderr.
ProgramRun RunScripted(const std::string& script)
{
    const std::string dir = TAVOLEN_BINARY_DIR "/tests/platform/testing";
    // The process id keeps test processes apart. Runs within one process follow each other, so
    // they can use the same name again.
    const std::string scriptPath = dir + "/script-" + std::to_string(::getpid()) + ".txt";
    const std::string outputPath = scriptPath + ".out";
    FILE* f = std::fopen(scriptPath.c_str(), "w");
    std::fputs(script.c_str(), f);
    // Closing writes out what is still buffered; the program started below must find the whole
    // script.
    std::fclose(f);
    // A run that hangs is killed (status 137) rather than waited for.
    const std::string command = "TAVOLEN_UI_SCRIPT='" + scriptPath + "' QT_QPA_PLATFORM=offscreen timeout -s KILL 300 '" +
                                dir + "/scripted_program' 2>'" + outputPath + "' >/dev/null";
    const int raw = std::system(command.c_str());
    std::ifstream in(outputPath);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(scriptPath.c_str());
    std::remove(outputPath.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}
}  // namespace

TEST(UiScriptProgram, RunsToTheEndUnderAScriptThatExpectsEverything)
{
    // Save, 57603, is disabled by its update handler, while Exit, 57665, is enabled. The first
    // Exit is answered with No and leaves the frame open, so the same command can run again and be
    // answered with Yes.
    const ProgramRun run = RunScripted(R"(dialog 9001
  set 1001 ANN
  click 1
message "Hello ANN" answer IDOK
expect-command 57603 disabled
expect-command 57665 enabled
command 57665
message "Exit Tavolen Application?" answer IDNO
command 57665
message "Exit Tavolen Application?" answer IDYES
)");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[ui] message \"Hello ANN\" answer IDOK"), std::string::npos) << run.output;
    // Each step echoed as it is taken, before what it brings.
    EXPECT_NE(run.output.find("[ui-step] set 1001\n[ui-step] click 1\n[ui] message \"Hello ANN\""), std::string::npos)
        << run.output;
}

TEST(UiScriptProgram, UnexpectedBoxEndsTheProgramWithAFailureStatus)
{
    // The same start without a line for the greeting: the box that opens after OK has no answer
    // and must end the run.
    const ProgramRun run = RunScripted("dialog 9001\n  set 1001 ANN\n  click 1\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.output.find("TAVOLEN_UI_SCRIPT: unexpected message box \"Hello ANN\""), std::string::npos) << run.output;
}

TEST(UiScriptProgram, ALineNeverUsedEndsTheProgramWithAFailureStatus)
{
    // A format string: its one %s takes the lines under test, so the rest may hold no other
    // percent sign. The result has to fit in script, as snprintf cuts off what does not.
    const char* run = R"(dialog 9001
  set 1001 ANN
  click 1
message "Hello ANN" answer IDOK
%s
command 57665
message "Exit Tavolen Application?" answer IDYES
)";
    char script[512];
    // The program has no dialog 11, so these lines stay unused although the commands after them
    // still have to be reached.
    std::snprintf(script, sizeof script, run, "dialog 11\n  click 1");
    const ProgramRun unused = RunScripted(script);
    EXPECT_EQ(unused.status, 3) << unused.output;
    EXPECT_NE(unused.output.find("TAVOLEN_UI_SCRIPT: expected but never shown: dialog 11"), std::string::npos)
        << unused.output;
    // The same kind of lines in the same place, now optional: left unused, they must not change
    // the exit status.
    std::snprintf(script, sizeof script, run, "optional dialog 11\n  click 1\noptional message \"automatic backup\" answer IDOK");
    const ProgramRun optional = RunScripted(script);
    EXPECT_EQ(optional.status, 0) << optional.output;
}

TEST(UiScriptProgram, MalformedScriptEndsTheProgramBeforeAnythingIsShown)
{
    // Status 2 sets a script that cannot be read apart from a run that failed, which gives 3.
    const ProgramRun run = RunScripted("dialog nine\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("line 1: dialog <template id>"), std::string::npos) << run.output;
}

// The form a command opens (57600 sends it, 57601 posts it) is filled before the next command line.
static void ExpectTheFormBeforeTheNextCommand(int command)
{
    const std::string id = std::to_string(command);
    const ProgramRun run = RunScripted(R"(dialog 9001
  set 1001 ANN
  click 1
message "Hello ANN" answer IDOK
command )" + id + R"(
dialog 9001
  set 1001 BOB
  click 1
command 57665
message "Exit Tavolen Application?" answer IDYES
)");
    EXPECT_EQ(run.status, 0) << run.output;
    // The form also opens at the start of the program, so the search begins at the command's own
    // line to find the second one. A form that never came gives npos, the largest size_t, and
    // fails the comparison.
    const size_t form = run.output.find("dialog 9001", run.output.find("command " + id));
    EXPECT_LT(form, run.output.find("command 57665")) << run.output;
}

TEST(UiScriptProgram, EachCommandRunsAfterTheDialogsOfTheOneBefore)
{
    // This command opens the form inside its own handler, which returns only once the form is
    // closed.
    ExpectTheFormBeforeTheNextCommand(57600);
}

// What a command posts (here New, with its form) runs before the next command line, which therefore
// never fires inside the form's modal loop.
TEST(UiScriptProgram, ACommandLineWaitsForWhatTheOneBeforePosted)
{
    ExpectTheFormBeforeTheNextCommand(57601);
}

// A command line that cannot run, or a command not in the state expected, fails the run at once, and a run that reaches none of its remaining
// lines (a form that never comes) fails after the step time-out, instead of idling for ever.
TEST(UiScriptProgram, ACommandThatCannotRunOrARunThatIdlesFails)
{
    // Added to the cases that must fail at once: if the line before were let pass, the program
    // could still end normally, and the status would be 0 instead of 3.
    const std::string exit = "command 57665\nmessage \"Exit Tavolen Application?\" answer IDYES\n";
    // Save is disabled, 4321 is not in the frame's message map, and Close, 57602, has a handler
    // that does nothing. After Close the expected form never comes, so only the 300 ms time-out
    // can end that run.
    const struct {
        std::string lines;
        const char* failure;
    } cases[] = {
        {"command 57603\n" + exit, "TAVOLEN_UI_SCRIPT: command 57603: it is disabled"},
        {"command 4321\n" + exit, "TAVOLEN_UI_SCRIPT: command 4321: nothing handles it"},
        {"expect-command 57603 enabled\n" + exit, "TAVOLEN_UI_SCRIPT: expect-command 57603: disabled (it is disabled), not enabled"},
        {"expect-command 57665 disabled\n" + exit, "TAVOLEN_UI_SCRIPT: expect-command 57665: enabled, not disabled"},
        {"timeout 300\ncommand 57602\ndialog 9001\n  click 1\n",
         "TAVOLEN_UI_SCRIPT: no step reached for 300 ms; still expected: dialog 9001"},
    };
    for (const auto& c : cases) {
        // Each case starts by getting past the form and the greeting, since the main frame that
        // takes the commands is created after them.
        const ProgramRun run = RunScripted("dialog 9001\n  set 1001 ANN\n  click 1\nmessage \"Hello ANN\" answer IDOK\n" + c.lines);
        EXPECT_EQ(run.status, 3) << c.lines << run.output;
        EXPECT_NE(run.output.find(c.failure), std::string::npos) << run.output;
    }
}
