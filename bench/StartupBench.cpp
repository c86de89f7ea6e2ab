// Start-up of Tavolen3 up to its first dialog, beside a minimal Qt Widgets program that shows an
// empty main window (and, as the like-for-like anchor, one that shows a maximised window and then a
// dialog, and ends when the dialog is shown as Tavolen3 does): all started as processes in the same run, on Qt's offscreen platform. Tavolen3
// runs in a fresh copy of the run folder with a UI script that expects nothing, so that the first
// dialog or message box ends it (status 3) as soon as it is shown: once as a first start finds the
// folder, once with a report and a card printer stored (the PDF printer of the folder's printers.ini,
// named by TAVOLEN_PRINTERS as the run script does). The runs of the programs are interleaved at
// random and repeated, so that a change of the machine's load meets all of them alike.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/InterleavedArgs.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder()
{
    static const fs::path folder = fs::temp_directory_path() / "tavolen-startup-bench";
    return folder;
}

// A fresh run folder, as a first start finds it; with storedPrinters, the main INI names the PDF
// printer as report and card printer.
void PrepareRunFolder(bool storedPrinters)
{
    fs::remove_all(Folder() / "run");
    fs::create_directories(Folder() / "run");
    fs::copy(TAVOLEN_SHARE_DIR, Folder() / "run", fs::copy_options::recursive);
    if (storedPrinters)
        std::ofstream(Folder() / "run" / "Tavolen.ini", std::ios::binary)
            << "[PrinterConfig]\r\nCardPrinterName=PDF\r\nCardSpooler=winspool\r\nCardPort=printouts\r\n"
               "CardLandscape=2\r\nPrinterName=PDF\r\nSpooler=winspool\r\nPort=printouts\r\nLandscape=1\r\n";
}

// Runs the program in the run folder, its output discarded; returns its exit status (-1: a signal).
int Run(const char* program, const char* argument = nullptr)
{
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (chdir((Folder() / "run").c_str()) != 0) _exit(127);
        execl(program, program, argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The processor time of the programs run so far, in ms.
double ChildrenCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Times the program's runs (wall clock) and counts their processor time per run.
enum class RunFolder { kAsItIs, kFirstStart, kStoredPrinters };

void TimeRuns(benchmark::State& state, const char* program, const char* argument, int status, RunFolder folder)
{
    double cpu = 0;
    for (auto _ : state) {
        if (folder != RunFolder::kAsItIs) {
            state.PauseTiming();
            PrepareRunFolder(folder == RunFolder::kStoredPrinters);
            state.ResumeTiming();
        }
        const double before = ChildrenCpuMs();
        if (Run(program, argument) != status) state.SkipWithError("the program did not end as expected");
        cpu += ChildrenCpuMs() - before;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void BM_MinimalQtMainWindow(benchmark::State& state) { TimeRuns(state, MINIMAL_QT_PROGRAM, nullptr, 0, RunFolder::kAsItIs); }

void BM_MinimalQtMainWindowMaximized(benchmark::State& state)
{
    TimeRuns(state, MINIMAL_QT_PROGRAM, "maximized", 0, RunFolder::kAsItIs);
}

// Ends as Tavolen3 ends below: when its first dialog is shown, at once, status 3.
void BM_MinimalQtMaximizedThenDialog(benchmark::State& state)
{
    TimeRuns(state, MINIMAL_QT_PROGRAM, "dialog", 3, RunFolder::kAsItIs);
}

void BM_StartupToFirstDialog(benchmark::State& state)
{
    TimeRuns(state, TAVOLEN_PROGRAM, nullptr, 3, RunFolder::kFirstStart);
}

void BM_StartupWithStoredPrinters(benchmark::State& state)
{
    TimeRuns(state, TAVOLEN_PROGRAM, nullptr, 3, RunFolder::kStoredPrinters);
}

}  // namespace

BENCHMARK(BM_MinimalQtMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_MinimalQtMainWindowMaximized)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_MinimalQtMaximizedThenDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_StartupToFirstDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_StartupWithStoredPrinters)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

int main(int argc, char** argv)
{
    std::vector<char*> args = tav::bench::InterleavedArgs(argc, argv, 8);
    int count = static_cast<int>(args.size());
    fs::create_directories(Folder());
    const std::string script = (Folder() / "expect-nothing.txt").string();
    std::ofstream(script) << "# no dialog, box or command is expected: the first one ends the program\n";
    setenv("TAVOLEN_UI_SCRIPT", script.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TAVOLEN_PRINTERS", (Folder() / "run" / "printers.ini").c_str(), 1);
    PrepareRunFolder(false);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(Folder());
    return 0;
}
