#pragma once
// The real Tavolen3 program run headless from a fresh folder under a UI script, as a user would start
// it there: the folder holds the shipped database and a "ports" folder for simulated serial
// instruments (TAVOLEN_COM_DIR=ports).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace tav::test {

struct ProgramRun {
    int status = -1;     // the exit status; -1 when the program did not end by itself
    std::string output;  // everything the program wrote to its error output
    // The script's record of every dialog, box and command, one a line, without the "[ui] " prefix.
    std::string Trace() const;
};

struct ProgramOptions {
    std::string arguments;                 // the program's command line
    std::vector<std::string> environment;  // further settings, e.g. "TAVOLEN_TIME_SCALE=0.01"
    int timeoutSeconds = 120;
    std::string program = "Tavolen3";      // a program of the build folder, or the path of one
};

// The links' time-outs scaled down, for runs whose instrument is absent or simulated in-process.
inline const char kFastLinks[] = "TAVOLEN_IO_TIME_SCALE=0.05";

// A new test through the wizard's first three steps, for a UI script. A person or respirator with its
// fields given is made with New (and saved); with none given the current one is taken as it stands.
struct WizardTest {
    std::string lastName, firstName, idNumber;
    std::string manufacturer, model, style, passLevel;
    std::string maskSize = "M";
    std::string operatorName;  // "" leaves the field as it is
};

// The script lines of steps 1 to 3; the run stands in step 3 with its fields set, where the caller goes
// on (to the instrument or to manual entry) with lines of that dialog.
std::string WizardFirstSteps(const WizardTest& test);

// The UI script of a manually entered test (tests/support/ManualTest.script), from the wizard's first
// step to the manual entry closed; each of its "@NAME@" lines is replaced by the lines added for NAME
// (each ending in a line break), or left out.
std::string ManualTestScript(const std::map<std::string, std::string>& added = {});

// Starts a program (its path and arguments) in the folder, sends it a fault once it catches faults,
// and gives the crash report it left there: "" when it wrote none. The test fails when the program
// installs no fault handler or does not die of the fault.
std::string CrashReportOfFault(const std::filesystem::path& folder, const std::vector<std::string>& command);

// The main program's first start in a folder, through its dialogs up to its main window.
inline const char kMainStartScript[] = "optional dialog 237\n  click 1159\n"
                                       "dialog 192\n  click 1129\n"
                                       "message \"Perform Daily Checks?\" answer IDNO\n"
                                       "optional dialog 25\n  click 1123\noptional dialog 25\n  click 1123\n"
                                       "optional dialog 25\n  click 1123\n"
                                       "dialog 14\n  click 1123\n";

// Writes the script as ui.script in the folder and runs the program there on it.
ProgramRun RunProgramIn(const std::filesystem::path& folder, const std::string& script, const ProgramOptions& options = {});

class ProgramFolder {
public:
    ProgramFolder();
    const std::filesystem::path& Path() const { return m_folder.Path(); }

    // Writes the script as ui.script and runs Tavolen3 in the folder on it.
    ProgramRun Run(const std::string& script, const ProgramOptions& options = {}) const;
    // The rows of a query on the folder's database, as the sqlite3 tool prints them ("|" between columns).
    std::string Query(const std::string& sql) const;
    // A value of the folder's Tavolen.ini; "" when it is missing.
    std::string Ini(const char* section, const char* key) const;

private:
    TempFolder m_folder;
};

}  // namespace tav::test
