// The main program's wait for the record editor (Advanced Edit/Delete): the real Tavolen3 under a UI
// script starts a stand-in editor (bench_editor_standin, copied into its folder as Delvane), which
// reads the processor time the main program uses while it waits and then ends the wait, by the end
// signal or by its process ending (killed). Figures: the main program's processor seconds per minute
// of waiting, and the time from the end to the main program's next step (the picture of its window
// that the script takes right after the save question, which comes when the wait is over).
// TAVOLEN_BENCH_WAIT_SECONDS sets how long the stand-in lets it wait (20 s unless given).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/Program.h"

namespace fs = std::filesystem;

namespace {
// The main program's start-up in a fresh folder, up to its main window, then Advanced Edit/Delete;
// the wait may outlast the script's usual step time-out.
const char kScript[] = "timeout 600000\n"
                       "optional dialog 237\n  click 1159\n"
                       "dialog 192\n  click 1129\n"
                       "message \"Perform Daily Checks?\" answer IDNO\n"
                       "optional dialog 25\n  click 1123\noptional dialog 25\n  click 1123\n"
                       "optional dialog 25\n  click 1123\n"
                       "dialog 14\n  click 1123\n"
                       "command 903\n"
                       "message \"This feature is for Advanced Users Only!\" answer IDYES\n"
                       "message \"Do You want to Save All the Changes\" answer IDYES\n"
                       "snapshot-main after.png\n"
                       "command 57665\nmessage \"Exit Tavolen Application?\" answer IDYES\n";

double Seconds(fs::file_time_type time)
{
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration<double>(system.time_since_epoch()).count();
}

void Wait(benchmark::State& state, const char* end)
{
    const char* given = std::getenv("TAVOLEN_BENCH_WAIT_SECONDS");
    const std::string seconds = given ? given : "20";
    for (auto _ : state) {
        tav::test::ProgramFolder folder;
        fs::copy_file(BENCH_EDITOR_STANDIN, folder.Path() / "Delvane");
        tav::test::ProgramOptions options;
        options.environment = {tav::test::kFastLinks, "TAVOLEN_BENCH_WAIT_SECONDS=" + seconds,
                               std::string("TAVOLEN_BENCH_WAIT_END=") + end};
        options.timeoutSeconds = std::atoi(seconds.c_str()) + 120;
        const tav::test::ProgramRun run = folder.Run(kScript, options);
        double waited = 0, cpu = 0, ended = 0;
        std::ifstream(folder.Path() / "wait.txt") >> waited >> cpu >> ended;
        if (run.status != 0 || waited <= 0) {
            state.SkipWithError(("Tavolen3 failed: " + run.output).c_str());
            break;
        }
        state.counters["waited_s"] = waited;
        state.counters["cpu_s_per_min"] = cpu / waited * 60.0;
        state.counters["cpu_per_wall"] = cpu / waited;
        state.counters["end_to_next_step_s"] = Seconds(fs::last_write_time(folder.Path() / "after.png")) - ended;
    }
}

void BM_WaitEndedBySignal(benchmark::State& state) { Wait(state, "signal"); }
void BM_WaitEndedByKill(benchmark::State& state) { Wait(state, "kill"); }

BENCHMARK(BM_WaitEndedBySignal)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WaitEndedByKill)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();
