// The CSV and Excel exports of the Fittest table (all columns, in the table's order) at 10,000,
// 100,000 and 1,000,000 rows, beside the sqlite3 tool writing the same rows as CSV into a file
// (`sqlite3 -csv -header FILE "SELECT * FROM Fittest" > out.csv`). Each side is a process of its own,
// started and waited for in the timed region, and its file is flushed to the disk before the clock
// stops (the export does it itself; for the tool the benchmark does it), so both end the same way.
// The export runs as the CSV dialog runs it: a DAO connection to the file and the engine's
// SELECT ... INTO ... IN statement. "peak_MB" is the peak resident memory of the process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchDatabase.h"
#include "bench/InterleavedArgs.h"
#include "platform/data/Afxdao.h"

extern char** environ;

using namespace tav::bench;

namespace {

enum Kind { kCsv, kXls, kTool };

// Runs the program with its standard output into the file (or discarded); gives its resources used.
rusage Run(const std::vector<std::string>& args, const std::string& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.empty() ? "/dev/null" : output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    rusage usage{};
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "%s failed\n", argv[0]);
    }
    posix_spawn_file_actions_destroy(&actions);
    return usage;
}

void FlushToDisk(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    fsync(fd);
    close(fd);
}

void BM_Export(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const long rows = state.range(1);
    const std::string source = FittestCopy(rows);
    const std::string csv = Folder() + "/Export.csv", xls = Folder() + "/Export.xls";
    double peak = 0, cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(csv);
        std::filesystem::remove(xls);
        state.ResumeTiming();
        rusage usage{};
        if (kind == kTool) {
            usage = Run({"/usr/bin/sqlite3", "-csv", "-header", source, "SELECT * FROM Fittest"}, csv);
            FlushToDisk(csv);
        } else {
            usage = Run({"/proc/self/exe", "--export", kind == kCsv ? "csv" : "xls", source}, "");
        }
        peak = std::max(peak, static_cast<double>(usage.ru_maxrss) / 1024.0);
        cpu += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    state.counters["peak_MB"] = peak;
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// The child: the export as the dialogs make it, into the source's folder. An Excel export of more
// rows than a sheet holds is refused, as it must be.
int ExportChild(const std::string& kind, const std::string& source)
{
    const std::string folder = std::filesystem::path(source).parent_path().string();
    CDaoDatabase db;
    db.Open(source.c_str(), FALSE, FALSE, "");
    const std::string statement = kind == "csv" ? "SELECT * INTO [Export.csv] IN '" + folder + "' 'Text;' FROM [Fittest]"
                                                : "SELECT * INTO [Fittest] IN '" + folder + "/Export.xls' 'Excel 8.0;' FROM [Fittest]";
    try {
        db.Execute(statement.c_str(), dbFailOnError);
    } catch (CDaoException* e) {
        const bool refused = e->m_errorInfo.m_strDescription.Find("more rows than a sheet holds") >= 0;
        e->Delete();
        return refused ? 0 : 1;
    }
    return 0;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (long rows : {10000L, 100000L, 1000000L})
        for (Kind kind : {kCsv, kXls, kTool}) b->Args({kind, rows});
    b->ArgNames({"kind", "rows"})->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Export)->Apply(Sizes);

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--export") == 0) return ExportChild(argv[2], argv[3]);
    std::vector<char*> args = InterleavedArgs(argc, argv, 3);
    return RunBenchmarks(static_cast<int>(args.size()), args.data());
}
