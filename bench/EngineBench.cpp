// The engine against the raw SQLite C API on a database of 100,000 Fittest and 20,000 People rows:
// a sorted snapshot walk, the same snapshot opened on its first row, a keyed look-up, a count query
// as the duplicate removal makes it, a connection opened and closed, compacting.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchDatabase.h"
#include "database/FitTestDbSet.h"
#include "database/PeopleDbSet.h"
#include "platform/data/Afxdao.h"
#include "platform/data/Afxdb.h"

using namespace tav::bench;

namespace {

struct Raw {
    Raw() { sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Raw() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

// The resident memory of the process now, in MB.
double ResidentMB()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

void BM_RecordsetSortedWalk(benchmark::State& state)
{
    CDatabase db;
    db.OpenEx(("DBQ=" + DatabasePath()).c_str());
    double held = 0;
    for (auto _ : state) {
        const double before = ResidentMB();
        CFitTestDbSet set(&db);
        set.m_strSort = kSort;
        set.Open(CRecordset::snapshot, "SELECT * FROM Fittest");
        long rows = 0;
        for (; !set.IsEOF(); set.MoveNext()) ++rows;
        held = std::max(held, ResidentMB() - before);  // what the set holds at its end, still open
        benchmark::DoNotOptimize(rows);
    }
    state.counters["held_MB"] = held;
}

// On a connection opened once, as the record set's is.
void BM_RawSortedWalk(benchmark::State& state)
{
    Raw raw;
    for (auto _ : state) benchmark::DoNotOptimize(RawSortedWalk(raw.db));
}

// What every table manager does first: its working set opened on the whole table, sorted, standing
// on the first row.
void BM_RecordsetSortedOpen(benchmark::State& state)
{
    CDatabase db;
    db.OpenEx(("DBQ=" + DatabasePath()).c_str());
    for (auto _ : state) {
        CFitTestDbSet set(&db);
        set.m_strSort = kSort;
        set.Open(CRecordset::snapshot, "SELECT * FROM Fittest");
        benchmark::DoNotOptimize(set.m_LASTNAME);
    }
}

void BM_RawSortedOpen(benchmark::State& state)
{
    Raw raw;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw.db, (std::string("SELECT * FROM Fittest ORDER BY ") + kSort).c_str(), -1, &stmt, nullptr);
        std::vector<std::string> values(96);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                values[static_cast<size_t>(i)] = text ? reinterpret_cast<const char*>(text) : "";
            }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(values);
    }
}

std::string LookupSql(int n)
{
    return "SELECT * FROM People WHERE LASTNAME = '" + Person("LAST%05d", n) + "' AND FIRSTNAME = '" +
           Person("FIRST%d", n % 97) + "' AND IDNUMBER = '" + Person("%09d", n) + "'";
}

void BM_RecordsetKeyedLookup(benchmark::State& state)
{
    CDatabase db;
    db.OpenEx(("DBQ=" + DatabasePath()).c_str());
    int n = 0;
    for (auto _ : state) {
        CPeopleDbSet set(&db);
        set.Open(CRecordset::snapshot, LookupSql(n++ * 7919 % kPeople).c_str());
        benchmark::DoNotOptimize(set.m_LASTNAME);
    }
}

void BM_RawKeyedLookup(benchmark::State& state)
{
    Raw raw;
    int n = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw.db, LookupSql(n++ * 7919 % kPeople).c_str(), -1, &stmt, nullptr);
        std::vector<std::string> values(14);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            for (int i = 0; i < 14; ++i) {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                values[static_cast<size_t>(i)] = text ? reinterpret_cast<const char*>(text) : "";
            }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(values);
    }
}

std::string CountSql(int n, bool jetDate)
{
    return "SELECT COUNT(*) AS N FROM Fittest WHERE LASTNAME = '" + Person("LAST%05d", n) + "' AND FIRSTNAME = '" +
           Person("FIRST%d", n % 97) + "' AND IDNUMBER = '" + Person("%09d", n) + "' AND TESTDATE = " +
           (jetDate ? "#03/01/2022#" : "'2022-03-01 00:00:00'");
}

void BM_RecordsetCountQuery(benchmark::State& state)
{
    CDatabase db;
    db.OpenEx(("DBQ=" + DatabasePath()).c_str());
    int n = 0;
    for (auto _ : state) {
        CRecordset set(&db);
        set.Open(CRecordset::snapshot, CountSql(n++ * 7919 % kPeople, true).c_str());
        CString count;
        set.GetFieldValue(static_cast<short>(0), count);
        benchmark::DoNotOptimize(count);
    }
}

void BM_RawCountQuery(benchmark::State& state)
{
    Raw raw;
    int n = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw.db, CountSql(n++ * 7919 % kPeople, false).c_str(), -1, &stmt, nullptr);
        sqlite3_step(stmt);
        benchmark::DoNotOptimize(sqlite3_column_int(stmt, 0));
        sqlite3_finalize(stmt);
    }
}

// A connection opened and closed, as the report window's page reads and the managers' operations
// open theirs: the file's mark, the engine's functions, the catalogue read.
void BM_ConnectionOpen(benchmark::State& state)
{
    const CString connect = ("DBQ=" + DatabasePath()).c_str();
    for (auto _ : state) {
        CDatabase db;
        db.OpenEx(connect);
        db.Close();
    }
}

// The anchor: a raw connection opened, its schema read (the first statement does it), closed.
void BM_RawConnectionOpen(benchmark::State& state)
{
    for (auto _ : state) {
        Raw raw;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw.db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        benchmark::DoNotOptimize(sqlite3_column_int(stmt, 0));
        sqlite3_finalize(stmt);
    }
}

void BM_CompactDatabase(benchmark::State& state)
{
    std::string temp = Folder() + "/compact.tmp";
    for (auto _ : state) {
        CDaoWorkspace::CompactDatabase(DatabasePath().c_str(), temp.c_str());
        state.PauseTiming();
        std::filesystem::remove(temp);
        state.ResumeTiming();
    }
}

void BM_RawVacuumInto(benchmark::State& state)
{
    std::string temp = Folder() + "/vacuum.tmp";
    for (auto _ : state) {
        {
            Raw raw;
            sqlite3_exec(raw.db, ("VACUUM INTO '" + temp + "'").c_str(), nullptr, nullptr, nullptr);
        }
        state.PauseTiming();
        std::filesystem::remove(temp);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_RecordsetSortedWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSortedWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetSortedOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSortedOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordsetKeyedLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawKeyedLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordsetCountQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawCountQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectionOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawConnectionOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompactDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawVacuumInto)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
