// The real duration of an instrument fit test against its nominal duration (one tick a second), on
// the normal clock: the real Tavolen3 under a UI script, a newer instrument simulated over TCP. The
// test runs from START to "Fit Test Completed"; the script saves a picture of the dialog at both
// moments, and the time between the two files is the test's real duration.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/AmbrixSimulator.h"
#include "tests/support/Program.h"

namespace fs = std::filesystem;

namespace {

// Exercises of 4 + 5 + 11 + 40 ticks: 10 give a test of 625 ticks, a little over ten minutes.
int Exercises()
{
    const char* text = std::getenv("TAVOLEN_BENCH_RUN_EXERCISES");
    const int n = text ? std::atoi(text) : 10;
    return n >= 1 && n <= 12 ? n : 10;
}

// Initialisation, the exercises' phases, the closing ambient phase, the result states and the ending tick.
int NominalTicks(int exercises) { return 1 + 61 * exercises + 10 + 3 + 1; }

void AddProtocol(const fs::path& database, int exercises)
{
    std::string columns = "PROTOCOL, AMBPURGE, AMBSAMPLE, MASKPURGE, PERIOD, ENDONEXFFFAIL";
    std::string values = "'BENCH', '4', '5', '11', '12', 'N'";
    for (int i = 1; i <= exercises; ++i) {
        columns += ", EXERCISE" + std::to_string(i) + ", MASKSAMP" + std::to_string(i);
        values += ", 'EXERCISE " + std::to_string(i) + "', '40'";
    }
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_exec(db, ("INSERT INTO Protocol (" + columns + ") VALUES (" + values + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

const std::string kScript = R"(
dialog 192
  click 1129
message "Perform Daily Checks?" answer IDNO
)" + tav::test::WizardFirstSteps({"BENCH", "RUN", "1", "M1", "R2", "HALF", "100", "M", "OPERATOR"}) + R"(
  check 230 1
  click 1122
dialog 23
  click 335
  snapshot start.png
  wait 3600000 until 593 "Fit Test Completed"
  snapshot end.png
  click 1122
command 57665
message "Exit Tavolen Application?" answer IDYES
)";

void BM_RunTestDuration(benchmark::State& state)
{
    const int exercises = Exercises();
    const fs::path dir = fs::temp_directory_path() / ("tav_bench_run_" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(TAVOLEN_SHARE_DIR) / "Tavolen3Data.mdb", dir / "Tavolen3Data.mdb");
        AddProtocol(dir / "Tavolen3Data.mdb", exercises);
        std::ofstream(dir / "ui.script") << kScript;
        // The benchmark's protocol is the default one, and the instrument is reached over TCP.
        std::ofstream(dir / "Tavolen.ini") << "[TCPIPSelect]\r\nPort Type=1\r\n[SETUP_CONFIG]\r\nDEFAULT_PROTOCOL=1\r\n"
                                              "[FitTestProtocol]\r\nDEFAULT_PROTO_NAME=BENCH\r\n";
        sim::SimOptions options;
        options.model = 6420;
        options.noisePercent = 0;
        sim::AmbrixSimulator simulator(options);
        if (!simulator.Start()) {
            state.SkipWithError(simulator.Error().c_str());
            break;
        }
        simulator.Steer("attach respirator 100");
        const std::string command = "cd '" + dir.string() + "' && mkdir -p ports && TAVOLEN_COM_DIR=ports " +
                                    "TAVOLEN_AMBRIX_ADDRESS=127.0.0.1 TAVOLEN_AMBRIX_PORT=" +
                                    std::to_string(simulator.TcpPort()) +
                                    " TAVOLEN_UI_SCRIPT=ui.script QT_QPA_PLATFORM=offscreen '" TAVOLEN_PROGRAM
                                    "' 2> trace.txt";
        state.ResumeTiming();
        const int status = std::system(command.c_str());
        state.PauseTiming();
        if (status != 0) {
            state.SkipWithError(("Tavolen3 failed; see " + (dir / "trace.txt").string()).c_str());
            break;
        }
        const double real =
            std::chrono::duration<double>(fs::last_write_time(dir / "end.png") - fs::last_write_time(dir / "start.png"))
                .count();
        const double nominal = NominalTicks(exercises);
        state.counters["nominal_s"] = nominal;
        state.counters["real_s"] = real;
        state.counters["real_per_nominal"] = real / nominal;
        fs::remove_all(dir);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RunTestDuration)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
