// The grid's ODBC data source against the raw SQLite C API on the benchmarks' database (20,000
// People rows): the report source's query opened with its first screen of cells read, and all its
// records counted as the report grid counts them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

#include "bench/BenchDatabase.h"
#include "grid/SheetCell.h"
#include "grid/SheetOdbcDataSource.h"

using namespace tav::bench;

namespace {

constexpr int kScreenRows = 40;
const char kQuery[] = "SELECT * FROM People";

void OpenSource(CSheetOdbcDataSource& source)
{
    source.m_strConnect = ("ODBC;DBQ=" + DatabasePath()).c_str();
    if (source.Open(nullptr, kQuery, 0, CRecordset::snapshot, 0, nullptr, nullptr) != 0)
        std::abort();
}

// The query on a raw connection of its own, stepped row by row until step says stop.
template <typename Step>
void RawWalk(Step step)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW && step(stmt)) {
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void BM_OdbcSourceOpenFirstScreen(benchmark::State& state)
{
    for (auto _ : state) {
        CSheetOdbcDataSource source;
        OpenSource(source);
        const int cols = source.GetColCount();
        size_t chars = 0;
        for (int row = 0; row < kScreenRows; ++row)
            for (int col = 0; col < cols; ++col) {
                CSheetCell cell;
                source.GetCell(col, row, &cell);
                chars += static_cast<size_t>(cell.GetTextLength());
            }
        benchmark::DoNotOptimize(chars);
    }
}

void BM_RawOpenFirstScreen(benchmark::State& state)
{
    for (auto _ : state) {
        size_t chars = 0;
        int rows = 0;
        RawWalk([&](sqlite3_stmt* stmt) {
            for (int col = 0; col < sqlite3_column_count(stmt); ++col) {
                const unsigned char* text = sqlite3_column_text(stmt, col);
                chars += text ? std::strlen(reinterpret_cast<const char*>(text)) : 0;
            }
            return ++rows < kScreenRows;
        });
        benchmark::DoNotOptimize(chars);
    }
}

void BM_OdbcSourceCountRows(benchmark::State& state)
{
    for (auto _ : state) {
        CSheetOdbcDataSource source;
        OpenSource(source);
        benchmark::DoNotOptimize(source.CountRows());
    }
}

void BM_RawCountRows(benchmark::State& state)
{
    for (auto _ : state) {
        long rows = 0;
        RawWalk([&](sqlite3_stmt* stmt) {
            for (int col = 0; col < sqlite3_column_count(stmt); ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, col));
            return ++rows > 0;
        });
        benchmark::DoNotOptimize(rows);
    }
}

}  // namespace

BENCHMARK(BM_OdbcSourceOpenFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawOpenFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OdbcSourceCountRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCountRows)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
