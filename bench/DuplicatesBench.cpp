// The duplicate removal of the Fittest table on 100,000 and 1,000,000 rows of which a tenth are copies
// of other rows, beside its anchor: one SQL statement that deletes the same copies through the raw
// SQLite C API. Each iteration starts from a fresh copy of the file, made outside the timed region.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench/BenchDatabase.h"
#include "database/DuplicatePass.h"
#include "database/FitTestDbSet.h"
#include "platform/data/Afxdb.h"
#include "tests/support/NoDeleteDupsDisplay.h"

using namespace tav::bench;
namespace fs = std::filesystem;

namespace {

// The benchmark database's tests, and for more rows copies of them under other last names, with a
// tenth of the tests replaced by copies of another tenth: of 100,000 rows 10,000 are copies.
const std::string& DuplicatesPath(long rows)
{
    static std::map<long, std::string> paths;
    std::string& path = paths[rows];
    if (!path.empty()) return path;
    path = Folder() + "/Duplicates" + std::to_string(rows) + ".mdb";
    fs::copy_file(DatabasePath(), path, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "CREATE TEMP TABLE Base AS SELECT * FROM Fittest", nullptr, nullptr, nullptr);
    for (long generation = 1; generation * 100000 < rows; ++generation)
        sqlite3_exec(db,
                     ("UPDATE temp.Base SET LASTNAME = substr(LASTNAME, 1, 9) || 'G" + std::to_string(generation) +
                      "'; INSERT INTO Fittest SELECT * FROM temp.Base")
                         .c_str(),
                     nullptr, nullptr, nullptr);
    sqlite3_exec(db, "DELETE FROM Fittest WHERE rowid % 10 = 5; INSERT INTO Fittest SELECT * FROM Fittest WHERE rowid % 10 = 0",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

std::string FreshCopy(long rows)
{
    const std::string work = Folder() + "/DuplicatesWork.mdb";
    fs::copy_file(DuplicatesPath(rows), work, fs::copy_options::overwrite_existing);
    return work;
}


void BM_FittestDuplicatePass(benchmark::State& state)
{
    const long rows = state.range(0);
    FreshCopy(rows);
    ResetPeakResident();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string work = FreshCopy(rows);
        state.ResumeTiming();
        CDatabase db;
        db.OpenEx(("DBQ=" + work).c_str());
        CFitTestDbSet set(&db);
        set.m_strSort = kSort;
        set.Open(CRecordset::snapshot, "SELECT * FROM Fittest", CRecordset::none);
        NoDeleteDupsDisplay display;
        CDuplicatePass pass(FITTEST_DUPS, display);
        if (pass.Run(set) != CDuplicatePass::Done || pass.m_nDeleted != rows / 10) state.SkipWithError("wrong result");
        set.Close();
        db.Close();
    }
    state.counters["peak_rss_mb"] = PeakResidentMb();
}

void BM_RawOneStatement(benchmark::State& state)
{
    const long rows = state.range(0);
    FreshCopy(rows);
    ResetPeakResident();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string work = FreshCopy(rows);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(work.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db,
                     "DELETE FROM Fittest WHERE rowid NOT IN (SELECT min(rowid) FROM Fittest GROUP BY LASTNAME, "
                     "FIRSTNAME, IDNUMBER, TESTDATE, DESCRIPT, TESTTIME, PROTOCOL)",
                     nullptr, nullptr, nullptr);
        if (sqlite3_changes(db) != rows / 10) state.SkipWithError("wrong result");
        sqlite3_close(db);
    }
    state.counters["peak_rss_mb"] = PeakResidentMb();
}

// Interleaved: each size's pass beside its anchor.
BENCHMARK(BM_FittestDuplicatePass)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawOneStatement)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FittestDuplicatePass)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawOneStatement)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);  // the pass lets pending events through as it walks
    return RunBenchmarks(argc, argv);
}
