#pragma once
// The benchmarks' database: 100,000 Fittest rows (five tests a person, one a year from 2020 to 2024)
// and 20,000 People rows, every column filled with values of the kinds and lengths real rows have
// (texts of 3 to 20 characters within their column's width, fit factors as numbers, dates spread
// over the years with their times), in a copy of the template database (its indexes and standard
// protocols). Built once per process in a temporary folder.
#include <string>

struct sqlite3;

namespace tav::bench {

constexpr int kPeople = 20000;
constexpr int kTestsPerPerson = 5;
// The fit-test manager's order of its working set.
inline constexpr char kSort[] = "TESTDATE DESC,LASTNAME DESC,FIRSTNAME DESC,IDNUMBER DESC";

// The folder of the database and the benchmarks' scratch files, made anew for each process and
// removed when its benchmarks end.
std::string Folder();
// The printf format filled with n: the key texts of person n are Person("LAST%05d", n),
// Person("FIRST%d", n % 97) and Person("%09d", n).
std::string Person(const char* format, int n);
// The file, built at the first call.
const std::string& DatabasePath();
// A copy of the database whose Fittest table holds that many rows: its first rows, or its rows
// repeated (and cut to the number). Made at the first call for each number.
const std::string& FittestCopy(long rows);
// One full SELECT COUNT(*) of the Fittest table on an open connection, prepared each time: the
// anchor of the record editor's steps.
long RawCount(sqlite3* db);
// The sorted walk of every Fittest row through the raw SQLite C API on an open connection, each field
// copied: the anchor of the walks. Returns the rows.
long RawSortedWalk(sqlite3* db);
// The process's peak resident memory from the last reset on, in MB; the reset sets it to what the
// process holds now.
double PeakResidentMb();
void ResetPeakResident();
// Builds the database, then runs the benchmarks of the command line: no timed region pays for it.
int RunBenchmarks(int argc, char** argv);

}  // namespace tav::bench
