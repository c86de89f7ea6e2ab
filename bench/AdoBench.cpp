// The ADO keyset record set on the Fittest table (all columns) against its anchor, one full
// SELECT COUNT(*) scan of the same table through the raw SQLite C API, at 100,000 rows and at 10 and
// 100 times that (the argument; 100x only with TAVOLEN_BENCH_HUGE set, it needs about 10 GB of disk).
// Opening with the first page of 100 rows, a page forward, backward and the last page, reopening
// sorted on a column without an index, committing one edited row and deleting a row near the end.
// Beside the anchor, the raw SQLite work that each step cannot do without (the values of a page of
// neighbouring rows as texts, the sorted keys, the commit of one changed row, of one deleted row)
// shows the floor under them.
// "grown_MB" is the growth of the peak resident memory over the benchmark.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <random>

#include "bench/BenchDatabase.h"
#include "bench/InterleavedArgs.h"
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

const std::string& ScaledPath(int scale) { return FittestCopy(static_cast<long>(scale) * kPeople * kTestsPerPerson); }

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

// The floors: the same statements through the raw SQLite C API on one open connection.
void RawStatement(benchmark::State& state, const char* sql, const std::function<void(sqlite3_stmt*, long)>& bind)
{
    if (Skipped(state)) return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(ScaledPath(Scale(state)).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT max(rowid) FROM Fittest", -1, &rows, nullptr);
    sqlite3_step(rows);
    const long last = static_cast<long>(sqlite3_column_int64(rows, 0));
    sqlite3_finalize(rows);
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        bind(stmt, last);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, c));
            }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_close(db);
}

void BM_RawPage(benchmark::State& state)
{
    long at = 0;
    RawStatement(state, "SELECT * FROM Fittest WHERE rowid BETWEEN ? AND ?", [&](sqlite3_stmt* stmt, long last) {
        at = (at + 3 * kPage) % (last - kPage);
        sqlite3_bind_int64(stmt, 1, at + 1);
        sqlite3_bind_int64(stmt, 2, at + kPage);
    });
}

void BM_RawSortedKeys(benchmark::State& state)
{
    RawStatement(state, "SELECT rowid FROM Fittest ORDER BY OPERATOR", [](sqlite3_stmt*, long) {});
}

// A text no row holds yet: the engine does not write a row again with the value it has, so each
// commit, in every repetition, must change what is stored.
std::string NewOperator()
{
    static long n = 0;
    return "op" + std::to_string(++n);
}

void BM_RawCommitRow(benchmark::State& state)
{
    static std::mt19937 random(11);
    RawStatement(state, "UPDATE Fittest SET OPERATOR = ? WHERE rowid = ?", [&](sqlite3_stmt* stmt, long last) {
        const std::string text = NewOperator();
        sqlite3_bind_text(stmt, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, std::uniform_int_distribution<long>(1, last)(random));
    });
}

void BM_RawDeleteRow(benchmark::State& state)
{
    // Rows of the middle, away from those the record set deletes; each once over all repetitions.
    static long n = 0;
    RawStatement(state, "DELETE FROM Fittest WHERE rowid = ?",
                 [&](sqlite3_stmt* stmt, long last) { sqlite3_bind_int64(stmt, 1, last / 2 - n++); });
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
    static std::mt19937 random(7);
    std::uniform_int_distribution<long> row(0, records->GetRecordCount() - 1);
    for (auto _ : state) {
        records->Move(row(random), _variant_t(static_cast<long>(adBookmarkFirst)));
        records->PutCollect("OPERATOR", _variant_t(NewOperator().c_str()));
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
BENCHMARK(BM_RawPage)->Apply(Sizes);
BENCHMARK(BM_RawSortedKeys)->Apply(Sizes);
BENCHMARK(BM_RawCommitRow)->Apply(Sizes);
BENCHMARK(BM_RawDeleteRow)->Apply(Sizes);
BENCHMARK(BM_AdoOpenFirstPage)->Apply(Sizes);
BENCHMARK(BM_AdoPageForward)->Apply(Sizes);
BENCHMARK(BM_AdoPageBackward)->Apply(Sizes);
BENCHMARK(BM_AdoLastPage)->Apply(Sizes);
BENCHMARK(BM_AdoReopenSortedWithoutIndex)->Apply(Sizes);
BENCHMARK(BM_AdoCommitEditedRow)->Apply(Sizes);
BENCHMARK(BM_AdoDeleteNearEnd)->Apply(Sizes);
int main(int argc, char** argv)
{
    std::vector<char*> args = InterleavedArgs(argc, argv, 3);
    return RunBenchmarks(static_cast<int>(args.size()), args.data());
}
