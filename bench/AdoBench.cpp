// The ADO keyset record set on the Fittest table (all columns) against its anchor, one full
// SELECT COUNT(*) scan of the same table through the raw SQLite C API, at 100,000 rows and at 10 and
// 100 times that (the argument; 100x only with TAVOLEN_BENCH_HUGE set, it needs about 10 GB of disk).
// Opening with the first page of 100 rows, a page forward, backward and the last page, reopening
// sorted on a column without an index, committing one edited row and deleting a row near the end.
// "grown_MB" is the growth of the peak resident memory over the benchmark.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdlib>
#include <random>

#include "bench/BenchDatabase.h"
#include "platform/data/Ado.h"

using namespace tav::bench;

namespace {

constexpr long kPage = 100;

double PeakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const std::string& ScaledPath(int scale) { return ScaledDatabasePath(scale); }

int Scale(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

bool Skipped(benchmark::State& state)
{
    if (Scale(state) < 100 || std::getenv("TAVOLEN_BENCH_HUGE")) return false;
    state.SkipWithError("100x needs TAVOLEN_BENCH_HUGE");
    return true;
}

_ConnectionPtr Connect(int scale)
{
    _ConnectionPtr connection;
    connection.CreateInstance();
    connection->Open(("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ScaledPath(scale)).c_str());
    return connection;
}

_RecordsetPtr OpenSet(const _ConnectionPtr& connection, const char* sql)
{
    _RecordsetPtr records;
    records.CreateInstance();
    records->Open(_variant_t(sql), connection, adOpenKeyset, adLockOptimistic, adCmdUnknown);
    return records;
}

void Report(benchmark::State& state, double peakBefore) { state.counters["grown_MB"] = PeakMB() - peakBefore; }

// The anchor.
void BM_RawCountScan(benchmark::State& state)
{
    if (Skipped(state)) return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(ScaledPath(Scale(state)).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(RawCount(db));
    sqlite3_close(db);
}

void OpenFirstPage(benchmark::State& state, const char* sql)
{
    if (Skipped(state)) return;
    const double peak = PeakMB();
    _ConnectionPtr connection = Connect(Scale(state));
    for (auto _ : state) {
        _RecordsetPtr records = OpenSet(connection, sql);
        records->MoveFirst();
        benchmark::DoNotOptimize(records->GetRows(kPage));
    }
    Report(state, peak);
}

void BM_AdoOpenFirstPage(benchmark::State& state) { OpenFirstPage(state, "SELECT * FROM Fittest"); }
void BM_AdoReopenSortedWithoutIndex(benchmark::State& state) { OpenFirstPage(state, "SELECT * FROM Fittest ORDER BY OPERATOR"); }

// Pages read from an open set through the bookmark of the first page, as the grid reads them.
void Page(benchmark::State& state, int direction)
{
    if (Skipped(state)) return;
    const double peak = PeakMB();
    _ConnectionPtr connection = Connect(Scale(state));
    _RecordsetPtr records = OpenSet(connection, "SELECT * FROM Fittest");
    const long count = records->GetRecordCount();
    records->MoveFirst();
    const _variant_t first = records->GetBookmark();
    long at = direction > 0 ? 0 : count / 2;
    for (auto _ : state) {
        if (direction == 0)
            at = count - kPage;
        else
            at = (at + direction * 3 * kPage + count) % (count - kPage);
        records->Move(at, first);
        benchmark::DoNotOptimize(records->GetRows(kPage));
    }
    Report(state, peak);
}

void BM_AdoPageForward(benchmark::State& state) { Page(state, 1); }
void BM_AdoPageBackward(benchmark::State& state) { Page(state, -1); }
void BM_AdoLastPage(benchmark::State& state) { Page(state, 0); }

void BM_AdoCommitEditedRow(benchmark::State& state)
{
    if (Skipped(state)) return;
    const double peak = PeakMB();
    _ConnectionPtr connection = Connect(Scale(state));
    _RecordsetPtr records = OpenSet(connection, "SELECT * FROM Fittest");
    std::mt19937 random(7);
    std::uniform_int_distribution<long> row(0, records->GetRecordCount() - 1);
    long n = 0;
    for (auto _ : state) {
        records->Move(row(random), _variant_t(static_cast<long>(adBookmarkFirst)));
        records->PutCollect("OPERATOR", _variant_t(("op" + std::to_string(++n % 1000)).c_str()));
        records->Update();
    }
    Report(state, peak);
}

void BM_AdoDeleteNearEnd(benchmark::State& state)
{
    if (Skipped(state)) return;
    const double peak = PeakMB();
    _ConnectionPtr connection = Connect(Scale(state));
    _RecordsetPtr records = OpenSet(connection, "SELECT * FROM Fittest");
    for (auto _ : state) {
        records->MoveLast();
        records->Move(-10);
        records->Delete(adAffectCurrent);
    }
    Report(state, peak);
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond); }

}  // namespace

BENCHMARK(BM_RawCountScan)->Apply(Sizes);
BENCHMARK(BM_AdoOpenFirstPage)->Apply(Sizes);
BENCHMARK(BM_AdoPageForward)->Apply(Sizes);
BENCHMARK(BM_AdoPageBackward)->Apply(Sizes);
BENCHMARK(BM_AdoLastPage)->Apply(Sizes);
BENCHMARK(BM_AdoReopenSortedWithoutIndex)->Apply(Sizes);
BENCHMARK(BM_AdoCommitEditedRow)->Apply(Sizes);
BENCHMARK(BM_AdoDeleteNearEnd)->Apply(Sizes);
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
