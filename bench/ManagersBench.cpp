// The table managers' own operations on the engine benchmark's database (100,000 Fittest rows,
// 20,000 People rows), each beside the engine work it stands on: the fit-test name list beside the
// sorted walk, the look-ups beside the keyed record-set look-up, the person update beside a keyed
// Edit/Update.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

std::string LookupSql(int n)
{
    return "SELECT * FROM People WHERE LASTNAME = '" + Person("LAST%05d", n) + "' AND FIRSTNAME = '" +
           Person("FIRST%d", n % 97) + "' AND IDNUMBER = '" + Person("%09d", n) + "'";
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

// The anchor of the name list: every Fittest row walked in the same order through raw SQLite.
void BM_RawSortedWalk(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(RawSortedWalk());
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

void BM_PeopleUpdate(benchmark::State& state)
{
    BenchHost host;
    CPeopleDataManager manager;
    TY_PERSON person = PersonKey(4242);
    manager.LoadPerson(&person);
    const CString entry = CPeopleDataManager::MakeNameListEntry(person.LASTNAME, person.FIRSTNAME, person.IDNUMBER);
    static int n = 0;  // the stored value changes at every write, across runs too
    for (auto _ : state) {
        person.COMPANY = n++ % 2 ? "EAST" : "WEST";
        if (!manager.UpdateCurrentEntry(&person, entry)) state.SkipWithError("update failed");
    }
}

// The engine's part of an update: the row found by its key, edited and written.
void BM_RecordsetKeyedUpdate(benchmark::State& state)
{
    CDatabase db;
    db.OpenEx(("DBQ=" + DatabasePath()).c_str());
    static int n = 0;
    for (auto _ : state) {
        CPeopleDbSet set(&db);
        set.Open(CRecordset::snapshot, LookupSql(4242).c_str());
        set.Edit();
        set.m_COMPANY = n++ % 2 ? "EAST" : "WEST";
        set.Update();
    }
}

}  // namespace

BENCHMARK(BM_FitTestNameList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSortedWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeopleLookUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitTestLookUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeopleUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsetKeyedUpdate)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
