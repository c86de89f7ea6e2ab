// Storing one fit test through the fit-test manager (its whole operation: the table opened, the row
// written, the connection closed) with 0, 100,000 and 1,000,000 tests stored, beside one INSERT and
// COMMIT through the raw SQLite C API on the same file; and choosing the oldest entry of the Fit Test
// Data list at 100,000 and 1,000,000 tests, beside the same choice read up to its place, and the read
// of the list's last part alone; a write while a sorted snapshot of every test is open on its first row.
// Peak memory of each timed region in the counter "peak_mb".
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <string>

#include "bench/BenchDatabase.h"
#include "bench/BenchHost.h"
#include "database/FitTestDataManager.h"
#include "platform/data/EngineSnapshot.h"

using namespace tav::bench;

namespace {

void FillTest(TY_FITTEST& test, int n)
{
    test.Person.LASTNAME = "SAVED";
    test.Person.FIRSTNAME = "ONE";
    test.Person.IDNUMBER = std::to_string(n).c_str();
    test.Person.COMPANY = "NORTHWIND";
    test.TESTDATE = CTime(2026, 3, 5, 0, 0, 0);
    test.DUEDATE = CTime(2027, 3, 5, 0, 0, 0);
    test.TESTTIME = "10:20";
    test.DESCRIPT = "HALF P100";
    test.PROTOCOL = "OSHA";
    test.OPERATOR = "OPERATOR ONE";
    test.FFPASSLEV = 100;
    test.OVERALLFF = 250;
    test.OVERALLPAS = TRUE;
    for (int i = 0; i < 7; ++i) {
        test.Exercise[i].EXERCISE = ("EXERCISE " + std::to_string(i + 1)).c_str();
        test.Exercise[i].FITFACT = 250;
        test.Exercise[i].PASS = TRUE;
    }
}

void BM_SaveTest(benchmark::State& state)
{
    BenchHost host(FittestCopy(state.range(0)));
    CFitTestDataManager manager;
    int n = 0;
    ResetPeakResident();
    const double before = PeakResidentMb();
    for (auto _ : state) {
        FillTest(host.m_fitTest, n++);
        if (!manager.AddNewEntry()) state.SkipWithError("not stored");
    }
    state.counters["peak_mb"] = PeakResidentMb() - before;
}

// The anchor: the same row's key columns inserted and committed on a connection kept open.
void BM_RawSaveTest(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(FittestCopy(state.range(0)).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    int n = 0;
    for (auto _ : state) {
        const std::string sql = "BEGIN; INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, TESTTIME, DESCRIPT) "
                                "VALUES ('RAW', 'ONE', '" + std::to_string(n++) + "', '2026-03-05 00:00:00', '10:20', 'HALF'); COMMIT";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("raw insert failed");
    }
    sqlite3_close(db);
}

// One row written while a sorted snapshot of every test is open on its first row, on the same
// connection (as a walk that writes as it goes meets it): the snapshot's rows are kept out of memory
// for the rest of its walk. Beside it, the same write with no snapshot open.
void WriteBesideSnapshot(benchmark::State& state, bool snapshotOpen)
{
    CEngineDatabase engine(FittestCopy(state.range(0)).c_str(), CEngineDatabase::Mode::Open);
    const std::string sorted = std::string("SELECT * FROM Fittest ORDER BY ") + kSort;
    int n = 0;
    ResetPeakResident();
    const double before = PeakResidentMb();
    for (auto _ : state) {
        std::unique_ptr<CEngineSnapshot> snapshot;
        if (snapshotOpen) {
            snapshot = engine.OpenSnapshot(sorted);
            if (!snapshot->Reach(0)) state.SkipWithError("no first row");
        }
        engine.ExecuteNative("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('DRAIN', 'ONE', '" +
                             std::to_string(n++) + "')");
    }
    state.counters["peak_mb"] = PeakResidentMb() - before;
}
void BM_WriteBesideSnapshot(benchmark::State& state) { WriteBesideSnapshot(state, true); }
void BM_WriteAlone(benchmark::State& state) { WriteBesideSnapshot(state, false); }

// The oldest entry chosen after the list read its last part, as the box reads it: loaded by the key
// read there; "walked": chosen where the list has not been read, so that it is read up to the entry's
// place first (the way every choice went before the keys were kept).
void ChooseOldestEntry(benchmark::State& state, bool walked)
{
    BenchHost host(FittestCopy(state.range(0)));
    CFitTestDataManager manager;
    manager.InitializeDatabase();
    const int size = manager.GetNameListSize();
    const std::vector<CString> last = manager.GetNameListEntries(size - 256, 256);
    ResetPeakResident();
    const double before = PeakResidentMb();
    for (auto _ : state) {
        if (walked) {
            state.PauseTiming();
            manager.InitializeDatabase();
            state.ResumeTiming();
        }
        CString storedDate;
        if (last.empty() || !manager.GetFitTestForListEntry(size - 1, last.back(), storedDate))
            state.SkipWithError("oldest entry not loaded");
    }
    state.counters["peak_mb"] = PeakResidentMb() - before;
}
void BM_ChooseOldestEntry(benchmark::State& state) { ChooseOldestEntry(state, false); }
void BM_ChooseOldestEntryWalked(benchmark::State& state) { ChooseOldestEntry(state, true); }

// Reading the list's last part alone, as the box does before an entry can be chosen.
void BM_ReadLastEntries(benchmark::State& state)
{
    BenchHost host(FittestCopy(state.range(0)));
    CFitTestDataManager manager;
    for (auto _ : state) {
        manager.InitializeDatabase();
        const int size = manager.GetNameListSize();
        benchmark::DoNotOptimize(manager.GetNameListEntries(size - 256, 256).size());
    }
}

}  // namespace

BENCHMARK(BM_SaveTest)->Arg(0)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSaveTest)->Arg(0)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBesideSnapshot)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAlone)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseOldestEntry)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooseOldestEntryWalked)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLastEntries)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
