// A stand-in for the record editor, started by the main program's Advanced Edit/Delete in its place
// (TAVOLEN_BENCH_WAIT_SECONDS and TAVOLEN_BENCH_WAIT_END come through the main program's
// environment). It lets the main program wait, reads the processor time the main program used
// meanwhile, then ends the wait one of two ways: "signal" writes the end signal 1 and stays alive
// until the main program has gone, "kill" kills itself without writing it. Into its folder it
// writes wait.txt: the seconds waited, the main program's processor seconds meanwhile, and the
// moment (seconds of the real-time clock) the wait was ended.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/Constants.h"
#include "platform/base/Profile.h"

namespace {
// The processor seconds of a process, user and system, from /proc.
double ProcessorSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }
}  // namespace

int main()
{
    const pid_t main = getppid();
    const char* seconds = std::getenv("TAVOLEN_BENCH_WAIT_SECONDS");
    const char* how = std::getenv("TAVOLEN_BENCH_WAIT_END");
    const std::string end = how ? how : "signal";
    // The main program settles into its wait first.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpuBefore = ProcessorSeconds(main), before = Now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds ? std::atof(seconds) : 10.0));
    const double waited = Now() - before, cpu = ProcessorSeconds(main) - cpuBefore;
    char folder[4096] = {};
    if (!getcwd(folder, sizeof folder)) return 1;
    std::ofstream report(std::string(folder) + "/wait.txt");
    report.precision(17);
    if (end == "signal")
        WritePrivateProfileString(SETUP_CONFIG_SECTION, DB_ADV_EDIT_DELETE_EXIT_KEY, "1", (std::string(folder) + INI_FILE_NAME).c_str());
    report << waited << " " << cpu << " " << Now() << "\n";
    report.close();
    if (end == "kill") raise(SIGKILL);
    while (getppid() == main) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}
