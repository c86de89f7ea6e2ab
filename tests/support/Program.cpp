/*
 * Runs built programs headless in a folder and gathers what they leave there. WizardFirstSteps and
 * ManualTestScript put script text together; RunProgramIn writes a script to ui.script, runs the
 * program through the shell under a time limit and returns its exit status and error output, from
 * which Trace picks the script's record. ProgramFolder prepares a folder with its own database
 * copy, which Query and Ini can read after a run. CrashReportOfFault goes another way: it forks
 * and executes the program itself, so that it has the process id to signal.
 */
#include "tests/support/Program.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/base/Profile.h"
#include "tests/support/Files.h"
#include "tests/support/WaitFor.h"

namespace fs = std::filesystem;

namespace tav::test {

namespace {
// A word of a UI script: quoted, so that blanks and quotes in it stay part of it.
std::string ScriptWord(const std::string& text)
{
    std::string word = "\"";
    for (char c : text)
        word += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return word + "\"";
}

std::string SetLine(int control, const std::string& value) { return "  set " + std::to_string(control) + " " + ScriptWord(value) + "\n"; }
}  // namespace

std::string WizardFirstSteps(const WizardTest& test)
{
    // lastName and manufacturer alone decide whether a person or a respirator is entered; the
    // other fields of either are dropped when these are empty.
    std::string script = "dialog 14\n";
    if (!test.lastName.empty())
        script += "  click 93\n" + SetLine(591, test.lastName) + SetLine(559, test.firstName) + SetLine(560, test.idNumber) +
                  "  click 160\n";
    script += "  click 160\ndialog 16\n";
    if (!test.manufacturer.empty())
        script += "  click 182\n" + SetLine(204, test.manufacturer) + SetLine(207, test.model) + SetLine(210, test.style) +
                  SetLine(223, test.passLevel) + "  click 177\n";
    script += "  click 177\ndialog 18\n" + SetLine(264, test.maskSize);
    if (!test.operatorName.empty())
        script += SetLine(708, test.operatorName);
    return script;
}

std::string ManualTestScript(const std::map<std::string, std::string>& added)
{
    std::ifstream file(fs::path(TAVOLEN_SOURCE_DIR) / "tests" / "support" / "ManualTest.script");
    EXPECT_TRUE(file.is_open()) << "tests/support/ManualTest.script cannot be read";
    std::string script;
    std::map<std::string, std::string> left = added;
    for (std::string line; std::getline(file, line);) {
        // The shortest place is one like @A@, three characters long; a bare @@ is copied as an
        // ordinary line.
        if (line.size() > 2 && line.front() == '@' && line.back() == '@') {
            // A name without added lines gets an empty entry here, so its place vanishes from the
            // script. Erasing it leaves in the map just the names that found no place, which fail
            // the test below; a second place of the same name gets nothing.
            script += left[line.substr(1, line.size() - 2)];
            left.erase(line.substr(1, line.size() - 2));
        } else {
            script += line + "\n";
        }
    }
    for (const auto& [name, lines] : left) ADD_FAILURE() << "the manual test's script has no place @" << name << "@";
    return script;
}

std::string ProgramRun::Trace() const
{
    std::string trace;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[ui] ", 0) == 0)
            trace += line.substr(5) + "\n";
    return trace;
}

std::string CrashReportOfFault(const fs::path& folder, const std::vector<std::string>& command)
{
    // Set before the fork, the limit passes to the child, so the fault leaves no core file. It
    // also lowers the hard limit, so an unprivileged test process cannot raise it again.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const pid_t child = fork();
    if (child == 0) {
        // The child leaves by _exit, so it neither runs the test process's exit handlers nor
        // flushes its copied buffers.
        if (chdir(folder.c_str()) != 0)
            _exit(98);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("TAVOLEN_UI_SCRIPT");
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        // execv searches no PATH, and a relative program path is taken from the folder entered
        // above.
        execv(argv[0], argv.data());
        _exit(97);
    }
    // Once its fault handler is in place (the signal is caught), the fault is sent.
    const auto catchesFaults = [child] {
        std::ifstream status("/proc/" + std::to_string(child) + "/status");
        // SigCgt is a hexadecimal mask with signal n at bit n - 1: SIGSEGV is 11 on the usual
        // Linux platforms, so a mask of 400 shifted right by 10 leaves 1, a caught fault.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGSEGV - 1) & 1) != 0;
        return false;
    };
    const bool catches = WaitFor(catchesFaults);
    EXPECT_TRUE(catches) << command[0] << " installs no fault handler";
    // Without a handler the child is killed outright, so that the wait below cannot hang on a
    // program that goes on running.
    kill(child, catches ? SIGSEGV : SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The process must end by the signal itself: a handler that writes its report and then exits
    // normally fails here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << command[0] << " did not die of the fault";
    return fs::exists(folder / "ERRORLOG.TXT") ? ReadFile(folder / "ERRORLOG.TXT") : "";
}

ProgramFolder::ProgramFolder()
{
    fs::create_directories(Path() / "ports");
    fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", Path() / "Tavolen3Data.mdb");
}

ProgramRun ProgramFolder::Run(const std::string& script, const ProgramOptions& options) const
{
    return RunProgramIn(Path(), script, options);
}

ProgramRun RunProgramIn(const fs::path& folder, const std::string& script, const ProgramOptions& options)
{
    std::ofstream(folder / "ui.script") << script;
    std::string command = "cd " + ShellWord(folder.string()) +
                          " && TAVOLEN_COM_DIR=ports TAVOLEN_UI_SCRIPT=ui.script QT_QPA_PLATFORM=offscreen";
    // Settings go in unquoted, so a value with blanks must bring its own quotes; coming after the
    // fixed ones, they win over them on the same name.
    for (const std::string& setting : options.environment)
        command += " " + setting;
    command += " timeout " + std::to_string(options.timeoutSeconds) + " " +
               ShellWord(fs::path(options.program).is_absolute() ? options.program
                                                                 : std::string(TAVOLEN_BINARY_DIR) + "/" + options.program) +
               " " + options.arguments + " 2> trace.txt";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    // A run cut off by the time limit gives 124, the exit status of timeout itself.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = ReadFile(folder / "trace.txt");
    return run;
}

std::string ProgramFolder::Query(const std::string& sql) const
{
    // Despite its extension the database is opened as an SQLite file.
    const std::string command = "sqlite3 -separator '|' " + ShellWord((Path() / "Tavolen3Data.mdb").string()) + " " + ShellWord(sql);
    return Shell(command);
}

std::string ProgramFolder::Ini(const char* section, const char* key) const
{
    char text[1024] = {};
    // The buffer leaves room for 1023 characters and the closing zero; a longer value comes back
    // cut.
    GetPrivateProfileString(section, key, "", text, sizeof text, (Path() / "Tavolen.ini").c_str());
    return text;
}

}  // namespace tav::test
