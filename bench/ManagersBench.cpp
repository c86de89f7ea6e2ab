// The table managers' own operations on the engine benchmark's database (100,000 Fittest rows,
// 20,000 People rows), each beside the same work through the raw SQLite C API: the fit-test name
// list beside a walk of its six columns in its order making the same entries, the person update
// beside the same look-ups and write; the first update after the People list was loaded is timed on
// its own. The look-ups have their anchors in bench_engine. The Merge dialog's list of test dates at
// 10,000, 100,000 and 1,000,000 tests beside one SELECT DISTINCT of the dates.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchDatabase.h"
#include "bench/BenchHost.h"
#include "database/DataManagerHost.h"
#include "database/FitTestDataManager.h"
#include "database/PeopleDataManager.h"
#include "database/PeopleDbSet.h"
#include "platform/data/Afxdb.h"
#include "platform/ui/UiHooks.h"

using namespace tav::bench;

namespace {

TY_PERSON PersonKey(int n)
{
    TY_PERSON person;
    person.LASTNAME = Person("LAST%05d", n).c_str();
    person.FIRSTNAME = Person("FIRST%d", n % 97).c_str();
    person.IDNUMBER = Person("%09d", n).c_str();
    return person;
}

// The respirator description every test of the database carries.
CString StoredDescription(BenchHost& host)
{
    CFitTestDbSet set(host.GetDatabase());
    set.Open(CRecordset::snapshot, "SELECT * FROM Fittest");
    CString description = set.m_DESCRIPT;
    set.Close();
    host.CloseDatabase();
    return description;
}

void BM_FitTestNameList(benchmark::State& state)
{
    BenchHost host;
    CFitTestDataManager manager;
    for (auto _ : state) {
        manager.InitializeDatabase();
        benchmark::DoNotOptimize(manager.GetNameList().size());
    }
    state.counters["entries"] = static_cast<double>(manager.GetNameList().size());
}

// The anchor of the name list: the same six columns of every Fittest row walked in the same order
// through raw SQLite, each row made into the same entry text (its date as month/day/year).
std::vector<std::string> RawNameList(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT TESTDATE, LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTTIME FROM Fittest ORDER BY ") + kSort).c_str(),
                       -1, &stmt, nullptr);
    std::vector<std::string> entries;
    auto text = [stmt](int i) {
        const unsigned char* value = sqlite3_column_text(stmt, i);
        return std::string(value ? reinterpret_cast<const char*>(value) : "");
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string date = text(0);
        const std::string shown = date.size() >= 10 ? date.substr(5, 2) + "/" + date.substr(8, 2) + "/" + date.substr(0, 4) : date;
        entries.push_back(text(1) + ", " + text(2) + ", " + text(3) + ", " + shown + ", " + text(4) + ", " + text(5));
    }
    sqlite3_finalize(stmt);
    return entries;
}

void BM_RawNameList(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    size_t entries = 0;
    for (auto _ : state) entries = RawNameList(db).size();
    sqlite3_close(db);
    state.counters["entries"] = static_cast<double>(entries);
}

void BM_PeopleLookUp(benchmark::State& state)
{
    BenchHost host;
    CPeopleDataManager manager;
    int n = 0;
    for (auto _ : state) {
        TY_PERSON person = PersonKey(n++ * 7919 % kPeople);
        if (!manager.LoadPerson(&person)) state.SkipWithError("person not found");
    }
}

void BM_FitTestLookUp(benchmark::State& state)
{
    BenchHost host;
    const CString description = StoredDescription(host);
    CFitTestDataManager manager;
    int n = 0;
    for (auto _ : state) {
        const int person = n++ * 7919 % kPeople;
        const TY_PERSON key = PersonKey(person);
        const CTime date(2020 + person % kTestsPerPerson, 3, 1, 0, 0, 0);
        if (!manager.GetFitTestForPerson(&key, date, description, ""))
            state.SkipWithError("fit test not found");
    }
}

// A person's company changed through the manager, the name list loaded beforehand (outside timing).
void BM_PeopleUpdate(benchmark::State& state)
{
    BenchHost host;
    CPeopleDataManager manager;
    manager.Initialize();
    TY_PERSON person = PersonKey(4242);
    manager.LoadPerson(&person);
    const CString entry = CPeopleDataManager::MakeNameListEntry(person.LASTNAME, person.FIRSTNAME, person.IDNUMBER);
    static int n = 0;  // the stored value changes at every write, across runs too
    for (auto _ : state) {
        person.COMPANY = n++ % 2 ? "EAST" : "WEST";
        if (!manager.UpdateCurrentEntry(&person, entry)) state.SkipWithError("update failed");
    }
}

// The first update after the list was loaded, each time with a freshly loaded list: it changes the
// list's entry, it does not build the list again.
void BM_PeopleFirstUpdateAfterLoad(benchmark::State& state)
{
    BenchHost host;
    static int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CPeopleDataManager manager;
        manager.Initialize();
        TY_PERSON person = PersonKey(4243);
        manager.LoadPerson(&person);
        const CString entry = CPeopleDataManager::MakeNameListEntry(person.LASTNAME, person.FIRSTNAME, person.IDNUMBER);
        person.COMPANY = n++ % 2 ? "EAST" : "WEST";
        state.ResumeTiming();
        if (!manager.UpdateCurrentEntry(&person, entry)) state.SkipWithError("update failed");
    }
}

// The anchor of an update: what the manager asks of the file, through raw SQLite on an open
// connection: the new key looked up (no duplicate), the old one looked up, the row written, in one
// transaction; each statement prepared each time, as the engine does.
void BM_RawPeopleUpdate(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    static int n = 0;
    auto run = [db](const std::string& sql, bool wantRow) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        bool row = false;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            row = true;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
        }
        sqlite3_finalize(stmt);
        return row == wantRow;
    };
    const std::string key = "LASTNAME = '" + Person("LAST%05d", 4242) + "' AND FIRSTNAME = '" + Person("FIRST%d", 4242 % 97) +
                            "' AND IDNUMBER = '" + Person("%09d", 4242) + "'";
    for (auto _ : state) {
        const std::string company = n++ % 2 ? "EAST" : "WEST";
        bool ok = run("SELECT * FROM People WHERE " + key, true) && run("SELECT * FROM People WHERE " + key, true);
        ok = ok && run("BEGIN", false) && run("UPDATE People SET COMPANY = '" + company + "' WHERE " + key, false) && run("COMMIT", false);
        if (!ok) state.SkipWithError("raw update failed");
    }
    sqlite3_close(db);
}

// A copy of the database with that many tests, their dates spread over ten years (3,650 days) as a
// site's are; made once for each number.
const std::string& SpreadDatesPath(long rows)
{
    static std::map<long, std::string> paths;
    if (auto it = paths.find(rows); it != paths.end()) return it->second;
    const std::string path = Folder() + "/dates" + std::to_string(rows) + ".mdb";
    std::filesystem::copy_file(FittestCopy(rows), path, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "UPDATE Fittest SET TESTDATE = date('2016-01-01', '+' || (rowid * 7919 % 3650) || ' days') || ' 00:00:00'",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return paths.emplace(rows, path).first->second;
}

// What the Merge dialog reads when it opens (once for both rows of its record filter): the test
// dates of the fit-test manager, each once, in the display format; the shared connection opened
// and closed around it, as the dialog has it.
void BM_MergeDateList(benchmark::State& state)
{
    BenchHost host(SpreadDatesPath(state.range(0)));
    CFitTestDataManager manager;
    size_t dates = 0;
    for (auto _ : state) dates = manager.DistinctColumnValues("TESTDATE").size();
    state.counters["dates"] = static_cast<double>(dates);
}

// The read the dialog made before, twice: every test's date through the working set of all columns.
void BM_MergeDateListEveryRow(benchmark::State& state)
{
    BenchHost host(SpreadDatesPath(state.range(0)));
    CFitTestDataManager manager;
    for (auto _ : state) benchmark::DoNotOptimize(manager.GetDataForColumn("TESTDATE").size());
}

// The anchor: one SELECT DISTINCT of the dates through raw SQLite, on a connection opened for it.
void BM_RawDistinctDates(benchmark::State& state)
{
    const std::string path = SpreadDatesPath(state.range(0));
    size_t dates = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT DISTINCT TESTDATE FROM Fittest ORDER BY TESTDATE", -1, &stmt, nullptr);
        std::vector<std::string> values;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        dates = values.size();
    }
    state.counters["dates"] = static_cast<double>(dates);
}

void Tests(benchmark::internal::Benchmark* b) { b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond); }

}  // namespace

BENCHMARK(BM_MergeDateList)->Apply(Tests);
BENCHMARK(BM_MergeDateListEveryRow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawDistinctDates)->Apply(Tests);
BENCHMARK(BM_FitTestNameList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawNameList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeopleLookUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitTestLookUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeopleUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeopleFirstUpdateAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RawPeopleUpdate)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
