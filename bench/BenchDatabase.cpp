/*
 * Builds the databases that the benchmarks run on and provides raw SQLite reference queries and
 * memory readings. Everything lives in one folder per process: DatabasePath copies the shipped
 * database there and fills it once, and FittestCopy derives files of other sizes from that one and
 * remembers them. RunBenchmarks builds the base before any timing starts and deletes the folder at
 * the end, so the cached paths are of no use after it returns.
 */
#include "bench/BenchDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "database/TableDefs.h"

namespace tav::bench {

namespace {
// A value of the kind and length real rows hold, varying from row to row.
std::string RealisticValue(const CString& type, const CString& name, int width, int row, size_t column)
{
    // Mixes row and column by unsigned multiplication, where overflow wraps by definition. Nothing
    // is random, so each run gets the same data.
    const unsigned mix = static_cast<unsigned>(row) * 2654435761u + static_cast<unsigned>(column) * 40503u;
    char text[64];
    // Days stop at 28 so that the date exists in every month. A mix of 0 gives "2018-01-01
    // 00:00:00".
    if (type == "DATETIME") {
        std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 2018 + mix % 9, 1 + (mix >> 4) % 12,
                      1 + (mix >> 8) % 28, (mix >> 12) % 24, (mix >> 16) % 60, (mix >> 20) % 60);
        return text;
    }
    if (name.Find("FF") >= 0 || name.Find("AMB") >= 0 || name.Find("PERIOD") >= 0) {
        std::snprintf(text, sizeof text, "%u.%u", 1 + mix % 9000, (mix >> 10) % 10);
        return std::string(text).substr(0, static_cast<size_t>(std::max(width, 1)));
    }
    static const char* const words[] = {"NORTHWIND", "HALF", "FULL FACE", "OPERATOR", "MEDIUM", "SMALL", "LARGE",
                                        "P100", "N95", "ELASTOMERIC", "BUILDING 4", "NIGHT SHIFT", "QNFT", "PASSED"};
    std::string value;
    // The length is 3 to 20 characters, capped by the column width, with a width below 1 counted
    // as 1. Stepping by 7 through 14 words alternates between two of them: a mix of 0 starts with
    // NORTHWIND and, at length 3, is cut to "NOR".
    const size_t length = std::min<size_t>(static_cast<size_t>(std::max(width, 1)), 3 + (mix >> 3) % 18);
    for (unsigned k = 0; value.size() < length; ++k) value += std::string(value.empty() ? "" : " ") + words[(mix + k * 7) % 14];
    return value.substr(0, length);
}

void Fill(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // One transaction for all rows; otherwise SQLite would commit each insert separately, which is
    // far slower.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const char* table : {"People", "Fittest"}) {
        const auto& defs = GetColumnDefs(table);
        // The INSERT names no columns, so the definitions must match the table's columns in number
        // and order.
        std::string sql = std::string("INSERT INTO ") + table + " VALUES (";
        for (size_t i = 0; i < defs.size(); ++i) sql += i ? ",?" : "?";
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, (sql + ")").c_str(), -1, &insert, nullptr);
        int rows = std::string(table) == "People" ? kPeople : kPeople * kTestsPerPerson;
        for (int row = 0; row < rows; ++row) {
            // Fittest rows run through all people before the first one repeats, and row / kPeople
            // counts these rounds. Each round moves TESTDATE on by a year: 2020 in the first, 2021
            // in the second.
            int person = row % kPeople;
            for (size_t i = 0; i < defs.size(); ++i) {
                std::string value;
                const CString& name = defs[i].name;
                if (name == "LASTNAME") value = Person("LAST%05d", person);
                else if (name == "FIRSTNAME") value = Person("FIRST%d", person % 97);
                else if (name == "IDNUMBER") value = Person("%09d", person);
                else if (name == "DESCRIPT") value = "NORTHWIND HALF FACE";  // the look-ups' respirator
                else if (name == "TESTDATE") value = Person("20%02d-03-01 00:00:00", 20 + row / kPeople);
                else value = RealisticValue(defs[i].type, name, defs[i].width, row, i);
                // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, since
                // value is gone before the statement is stepped.
                sqlite3_bind_text(insert, static_cast<int>(i) + 1, value.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
}  // namespace

std::string Folder()
{
    // One folder per run, removed when the run ends: benchmarks running at the same time (and their
    // databases of several GB) do not meet.
    struct RunFolder {
        std::filesystem::path path = std::filesystem::temp_directory_path() / ("tavolen-bench-" + std::to_string(getpid()));
        RunFolder()
        {
            // A killed process may have left a folder behind under a process id that is now in use
            // again.
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        ~RunFolder() { std::filesystem::remove_all(path); }
    };
    static const RunFolder folder;
    return folder.path.string();
}

// The format must consume exactly one int; results are cut at 31 characters. "LAST%05d" with 7
// gives "LAST00007".
std::string Person(const char* format, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

const std::string& DatabasePath()
{
    static const std::string path = [] {
        // The default database a user starts from: its tables, indexes and standard protocols.
        std::string file = Folder() + "/Tavolen3Data.mdb";
        std::filesystem::copy_file(TAVOLEN_SOURCE_DIR "/share/Tavolen3Data.mdb", file);
        Fill(file);
        return file;
    }();
    return path;
}

// The returned reference stays valid when more sizes are added, because std::map does not move its
// elements.
const std::string& FittestCopy(long rows)
{
    static std::map<long, std::string> paths;
    auto it = paths.find(rows);
    if (it != paths.end()) return it->second;
    const std::string path = Folder() + "/fittest" + std::to_string(rows) + ".mdb";
    std::filesystem::remove(path);
    std::filesystem::copy_file(DatabasePath(), path);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const std::string limit = std::to_string(rows);
    // Keeps the base rows aside before the DELETE below can shorten the table, and serves as the
    // source for growing it.
    sqlite3_exec(db, "CREATE TEMP TABLE One AS SELECT * FROM Fittest", nullptr, nullptr, nullptr);
    sqlite3_exec(db, ("DELETE FROM Fittest WHERE rowid > " + limit).c_str(), nullptr, nullptr, nullptr);
    // Appends whole copies of the base, then a partial one. With a base of 1,000 rows and 2,500
    // wanted, the limits are 1,500 and 500, which add 1,000 and 500 rows.
    for (long have = std::min<long>(rows, kPeople * kTestsPerPerson); have < rows; have += kPeople * kTestsPerPerson)
        sqlite3_exec(db, ("INSERT INTO Fittest SELECT * FROM One LIMIT " + std::to_string(rows - have)).c_str(), nullptr,
                     nullptr, nullptr);
    sqlite3_close(db);
    return paths.emplace(rows, path).first->second;
}

long RawCount(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Fittest", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const long rows = static_cast<long>(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    return rows;
}

// Fetches each column as text and copies it, so the time includes reading the values and not just
// sorting. The buffer holds 96 columns, the most a row may have here; NULL becomes an empty
// string.
long RawSortedWalk(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT * FROM Fittest ORDER BY ") + kSort).c_str(), -1, &stmt, nullptr);
    long rows = 0;
    std::vector<std::string> values(96);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const unsigned char* text = sqlite3_column_text(stmt, i);
            values[static_cast<size_t>(i)] = text ? reinterpret_cast<const char*>(text) : "";
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Linux reports VmHWM, the peak resident size, in kB. The result is 0 if the file cannot be
// opened.
double PeakResidentMb()
{
    long peak = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld", &peak) == 1) break;
        std::fclose(status);
    }
    return static_cast<double>(peak) / 1024;
}

void ResetPeakResident()
{
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        // Writing 5 resets the kernel's peak to the current resident size, so a later
        // PeakResidentMb covers only what follows.
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

int RunBenchmarks(int argc, char** argv)
{
    // Called for its side effect: otherwise the first benchmark to ask for the path would include
    // the filling.
    DatabasePath();
    // Initialize removes the flags it knows from argv, so whatever is left counts as unrecognised
    // and ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}

}  // namespace tav::bench
