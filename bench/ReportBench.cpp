// A report of 10,000 rows out of the 100,000 Fittest rows of the benchmark database: the statement the
// query manager builds, its record count as the Report dialog takes it (one count statement) and the
// first page of rows as a report shows it, beside the same statements stepped and read through the raw
// SQLite C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchDatabase.h"
#include "bench/BenchHost.h"
#include "core/FitTestOptions.h"
#include "grid/SheetGrid.h"
#include "platform/data/Afxdb.h"
#include "reports/QueryManager.h"
#include "reports/ReportPageSource.h"
#include "reports/ReportQuery.h"

using namespace tav::bench;

namespace {

constexpr int kPageRows = 40;

// The texts of a statement's next page of rows, stepped through the raw C API.
std::string RawPage(sqlite3_stmt* stmt)
{
    std::string page;
    for (int row = 0; row < kPageRows && sqlite3_step(stmt) == SQLITE_ROW; ++row)
        for (int field = 0; field < sqlite3_column_count(stmt); ++field)
            if (const unsigned char* text = sqlite3_column_text(stmt, field)) page += reinterpret_cast<const char*>(text);
    return page;
}

// Six columns of the tests of the first 2,000 people (five tests each), sorted by name.
CString ReportStatement()
{
    CQueryManager query;
    query.m_strTable = "Fittest";
    query.m_astrSelColumns = {"LASTNAME", "FIRSTNAME", "IDNUMBER", "COMPANY", "DESCRIPT", "DUEDATE"};
    query.m_astrFilterColumn[0] = "LASTNAME";
    query.m_astrCondition[0] = "<";
    query.m_astrValue[0] = Person("LAST%05d", 2000).c_str();
    query.m_astrSortColumns = {"LASTNAME", "FIRSTNAME"};
    return query.BuildSQL(FALSE);
}

// The count as the Report dialog and the report window take it: the count statement through a record set.
long EngineCount(CDatabase* db, const CString& sql)
{
    CRecordset counter(db);
    counter.Open(CRecordset::snapshot, CReportQuery::CountStatement(sql), CRecordset::readOnly);
    CString text;
    counter.GetFieldValue(static_cast<short>(0), text);
    return std::atol(text.c_str());
}

// The count statement stepped raw.
long RawCount(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, CReportQuery::CountStatement(sql.c_str()).c_str(), -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const long count = static_cast<long>(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    return count;
}

void BM_ReportCountAndFirstPage(benchmark::State& state)
{
    BenchHost host;
    const CString sql = ReportStatement();
    long count = 0;
    for (auto _ : state) {
        count = EngineCount(host.GetDatabase(), sql);
        host.CloseDatabase();
        CRecordset set(host.GetDatabase());
        set.Open(CRecordset::snapshot, sql, CRecordset::readOnly);
        std::string page;
        for (int row = 0; row < kPageRows && !set.IsEOF(); ++row, set.MoveNext())
            for (short field = 0; field < set.GetODBCFieldCount(); ++field) {
                CString value;
                set.GetFieldValue(field, value);
                page += value.c_str();
            }
        set.Close();
        host.CloseDatabase();
        benchmark::DoNotOptimize(page);
    }
    if (count != 10000) state.SkipWithError("the report does not hold 10,000 rows");
    state.counters["rows"] = static_cast<double>(count);
}

void BM_RawCountAndFirstPage(benchmark::State& state)
{
    const std::string sql = ReportStatement().c_str();
    long count = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        count = RawCount(db, sql);
        sqlite3_close(db);
        sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        const std::string page = RawPage(stmt);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        benchmark::DoNotOptimize(page);
    }
    state.counters["rows"] = static_cast<double>(count);
}

// --- The report window's first page at 10,000 / 100,000 / 1,000,000 rows --------------------------

const std::vector<CString> kReportColumns = {"LASTNAME", "FIRSTNAME", "IDNUMBER", "COMPANY", "DESCRIPT", "DUEDATE"};
const char kAllTestsByName[] = "SELECT * FROM Fittest ORDER BY LASTNAME, FIRSTNAME";

// The benchmark database with its tests repeated or cut to the rows, built outside every timed region.
std::string ScaledPath(long rows)
{
    const std::string file = Folder() + "/Report" + std::to_string(rows) + ".mdb";
    if (std::filesystem::exists(file)) return file;
    std::filesystem::copy_file(DatabasePath(), file, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (long have = 100000; have < rows; have *= 2)
        sqlite3_exec(db, "INSERT INTO Fittest SELECT * FROM Fittest", nullptr, nullptr, nullptr);
    sqlite3_exec(db, ("DELETE FROM Fittest WHERE rowid > " + std::to_string(rows)).c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
}

long CountOf(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const long count = RawCount(db, kAllTestsByName);
    sqlite3_close(db);
    return count;
}

// What the report window does before it shows, the rows counted (the Report dialog counts them before
// the window opens): the grid takes that many rows and reads the cells of a page from the query, the
// first page, or the last one as a jump to the end shows it.
void ReportWindowPage(benchmark::State& state, bool last)
{
    const long rows = state.range(0);
    const std::string path = ScaledPath(rows);
    const CString connect = ("ODBC;DBQ=" + path).c_str();
    const long count = CountOf(path);
    CFitTestOptions options;
    ResetPeakResident();
    for (auto _ : state) {
        CSheetGrid grid;
        grid.SetColCount(2 * static_cast<int>(kReportColumns.size()) - 1);
        grid.SetRowCount(static_cast<int>(count));
        CReportPageSource source(grid, kReportColumns, FALSE, options);
        source.OpenQuery(connect, kAllTestsByName, static_cast<int>(count));
        std::string page;
        const int first = last ? static_cast<int>(count) - kPageRows : 0;
        for (int row = first; row < first + kPageRows; ++row)
            for (int col = 0; col < grid.GetColCount(); col += 2) page += grid.GetCellText(col, row);
        benchmark::DoNotOptimize(page);
    }
    if (count != rows) state.SkipWithError("the report does not hold every test");
    state.counters["peak_rss_mb"] = PeakResidentMb();
}
void BM_ReportWindowFirstPage(benchmark::State& state) { ReportWindowPage(state, false); }
void BM_ReportWindowLastPage(benchmark::State& state) { ReportWindowPage(state, true); }

// The anchor: the raw statement's first page, or its last page (the rows before it stepped over by the
// database itself, LIMIT ... OFFSET).
void RawPage(benchmark::State& state, bool last)
{
    const std::string path = ScaledPath(state.range(0));
    const long count = CountOf(path);
    const std::string sql = last ? std::string(kAllTestsByName) + " LIMIT " + std::to_string(kPageRows) + " OFFSET " +
                                       std::to_string(count - kPageRows)
                                 : std::string(kAllTestsByName);
    ResetPeakResident();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        const std::string page = RawPage(stmt);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        benchmark::DoNotOptimize(page);
    }
    state.counters["peak_rss_mb"] = PeakResidentMb();
}
void BM_RawFirstPage(benchmark::State& state) { RawPage(state, false); }
void BM_RawLastPage(benchmark::State& state) { RawPage(state, true); }

// The count as the Report dialog takes it (one statement through a record set) and its raw anchor.
void BM_ReportCount(benchmark::State& state)
{
    const CString connect = ("ODBC;DBQ=" + ScaledPath(state.range(0))).c_str();
    for (auto _ : state) {
        CDatabase db;
        db.OpenEx(connect);
        benchmark::DoNotOptimize(EngineCount(&db, kAllTestsByName));
    }
}
void BM_RawCount(benchmark::State& state)
{
    const std::string path = ScaledPath(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(CountOf(path));
}

}  // namespace

BENCHMARK(BM_ReportCountAndFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCountAndFirstPage)->Unit(benchmark::kMillisecond);
// Interleaved: each size's report beside its anchors.
BENCHMARK(BM_ReportWindowFirstPage)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFirstPage)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWindowLastPage)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLastPage)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCount)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCount)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWindowFirstPage)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFirstPage)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWindowLastPage)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLastPage)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCount)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCount)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWindowFirstPage)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFirstPage)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWindowLastPage)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLastPage)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCount)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCount)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The count shows the wait cursor: the window layer needs its application object.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RunBenchmarks(argc, argv);
}
