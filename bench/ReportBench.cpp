// A report of 10,000 rows out of the 100,000 Fittest rows of the benchmark database: the statement the
// query manager builds, its record count as the Report dialog takes it and the first page of rows as a
// report shows it, beside the same statement stepped and read through the raw SQLite C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <string>

#include "bench/BenchDatabase.h"
#include "bench/BenchHost.h"
#include "platform/data/Afxdb.h"
#include "reports/QueryManager.h"
#include "reports/ReportDlg.h"

using namespace tav::bench;

namespace {

constexpr int kPageRows = 40;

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

void BM_ReportCountAndFirstPage(benchmark::State& state)
{
    BenchHost host;
    const CString sql = ReportStatement();
    long count = 0;
    for (auto _ : state) {
        count = CReportDlg::CountRecords(sql);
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
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        count = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) ++count;
        sqlite3_finalize(stmt);
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        std::string page;
        for (int row = 0; row < kPageRows && sqlite3_step(stmt) == SQLITE_ROW; ++row)
            for (int field = 0; field < sqlite3_column_count(stmt); ++field)
                if (const unsigned char* text = sqlite3_column_text(stmt, field)) page += reinterpret_cast<const char*>(text);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        benchmark::DoNotOptimize(page);
    }
    state.counters["rows"] = static_cast<double>(count);
}

}  // namespace

BENCHMARK(BM_ReportCountAndFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCountAndFirstPage)->Unit(benchmark::kMillisecond);

// The count shows the wait cursor: the window layer needs its application object.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RunBenchmarks(argc, argv);
}
