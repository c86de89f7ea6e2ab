// The duplicate removal of the Fittest table on 100,000 rows of which 10,000 are copies of other
// rows, beside its anchor: one SQL statement that deletes the same copies through the raw SQLite C
// API. Each iteration starts from a fresh copy of the file, made outside the timed region.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchDatabase.h"
#include "database/DuplicatePass.h"
#include "database/FitTestDbSet.h"
#include "platform/data/Afxdb.h"

using namespace tav::bench;
namespace fs = std::filesystem;

namespace {

// A tenth of the benchmark database's tests replaced by copies of another tenth: 100,000 rows, 10,000
// of them copies.
const std::string& DuplicatesPath()
{
    static const std::string path = [] {
        const std::string file = Folder() + "/Duplicates.mdb";
        fs::copy_file(DatabasePath(), file, fs::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "DELETE FROM Fittest WHERE rowid % 10 = 5; INSERT INTO Fittest SELECT * FROM Fittest WHERE rowid % 10 = 0",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return file;
    }();
    return path;
}

std::string FreshCopy()
{
    const std::string work = Folder() + "/DuplicatesWork.mdb";
    fs::copy_file(DuplicatesPath(), work, fs::copy_options::overwrite_existing);
    return work;
}

// The window the pass reports to, without a window: the run is the walk's own cost.
class NoDisplay : public CDeleteDupsDisplay {
public:
    void UpdateCounts(TY_DELDUPS_PROGRESS) override {}
    void InitProgress(TY_DELDUPS_PROGRESS) override {}
    void SetProgress(TY_DELDUPS_PROGRESS) override {}
    BOOL IsAborted() override { return FALSE; }
    int GetTimeLimit() override { return 3540; }
};

void BM_FittestDuplicatePass(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::string work = FreshCopy();
        state.ResumeTiming();
        CDatabase db;
        db.OpenEx(("DBQ=" + work).c_str());
        CFitTestDbSet set(&db);
        set.m_strSort = kSort;
        set.Open(CRecordset::snapshot, "SELECT * FROM Fittest", CRecordset::none);
        NoDisplay display;
        CDuplicatePass pass(FITTEST_DUPS, display);
        if (pass.Run(set) != CDuplicatePass::Done || pass.m_nDeleted != 10000) state.SkipWithError("wrong result");
        set.Close();
        db.Close();
    }
}
BENCHMARK(BM_FittestDuplicatePass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawOneStatement(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::string work = FreshCopy();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(work.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db,
                     "DELETE FROM Fittest WHERE rowid NOT IN (SELECT min(rowid) FROM Fittest GROUP BY LASTNAME, "
                     "FIRSTNAME, IDNUMBER, TESTDATE, DESCRIPT, TESTTIME, PROTOCOL)",
                     nullptr, nullptr, nullptr);
        if (sqlite3_changes(db) != 10000) state.SkipWithError("wrong result");
        sqlite3_close(db);
    }
}
BENCHMARK(BM_RawOneStatement)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);  // the pass lets pending events through once per row
    return RunBenchmarks(argc, argv);
}
