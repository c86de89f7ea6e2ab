#include "bench/BenchDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "database/TableDefs.h"

namespace tav::bench {

namespace {
void Fill(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const char* table : {"People", "Fittest"}) {
        const auto& defs = GetColumnDefs(table);
        std::string sql = std::string("INSERT INTO ") + table + " VALUES (";
        for (size_t i = 0; i < defs.size(); ++i) sql += i ? ",?" : "?";
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, (sql + ")").c_str(), -1, &insert, nullptr);
        int rows = std::string(table) == "People" ? kPeople : kPeople * kTestsPerPerson;
        for (int row = 0; row < rows; ++row) {
            int person = row % kPeople;
            for (size_t i = 0; i < defs.size(); ++i) {
                std::string value;
                const CString& name = defs[i].name;
                if (name == "LASTNAME") value = Person("LAST%05d", person);
                else if (name == "FIRSTNAME") value = Person("FIRST%d", person % 97);
                else if (name == "IDNUMBER") value = Person("%09d", person);
                else if (defs[i].type == "DATETIME") value = Person("20%02d-03-01 00:00:00", 20 + row / kPeople);
                else value = std::string(static_cast<size_t>(std::min(defs[i].width, 4)), 'A' + static_cast<char>(i % 26));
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
    static const std::string folder = [] {
        auto path = std::filesystem::temp_directory_path() / "tavolen-bench";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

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

long RawSortedWalk()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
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
    sqlite3_close(db);
    return rows;
}

int RunBenchmarks(int argc, char** argv)
{
    DatabasePath();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tav::bench
