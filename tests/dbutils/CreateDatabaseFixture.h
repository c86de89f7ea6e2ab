#pragma once
// A folder with a copy of the shipped database holding a fit test, a person, a respirator and a daily
// check besides its protocols and custom labels, and readers of what a database file holds.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/FitTestApp.h"
#include "platform/data/Afxdao.h"
#include "platform/data/EngineDatabase.h"
#include "tests/support/TempFolder.h"

struct CreateDatabaseFixture {
    TempFolder folder;

    std::string FilledDatabase(const std::string& name)
    {
        const std::string path = folder.File(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(std::filesystem::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", path);
        CDaoDatabase db;
        db.Open(path.c_str());
        db.Execute("INSERT INTO Fittest (LASTNAME, TESTDATE, OVERALLFF) VALUES ('SMITH', #03/04/2024#, '250')");
        db.Execute("INSERT INTO People (LASTNAME, FIRSTNAME) VALUES ('SMITH', 'ANN')");
        db.Execute("INSERT INTO Respirat (MANUFACTUR, MODEL) VALUES ('ACME', 'M1')");
        db.Execute("INSERT INTO Daily (SERIALNO) VALUES ('1234')");
        db.Execute("UPDATE Custom SET CUSTOM1LABEL = 'BADGE'");
        db.Close();
        return path;
    }

    // Every row of the table as text, in a fixed order.
    static std::vector<std::vector<std::string>> Rows(const std::string& path, const std::string& table)
    {
        CEngineDatabase db(path.c_str(), CEngineDatabase::Mode::Open);
        std::vector<std::vector<std::string>> rows;
        for (const auto& row : db.QueryNative("SELECT * FROM " + table + " ORDER BY 1, 2").rows) {
            std::vector<std::string> texts;
            for (size_t i = 0; i < row.size(); ++i) texts.push_back(row[i].value_or("<null>"));
            rows.push_back(texts);
        }
        return rows;
    }

    static std::vector<std::string> DataTableCounts(const std::string& path)
    {
        std::vector<std::string> counts;
        for (const char* table : {"Fittest", "People", "Respirat", "Daily"})
            counts.push_back(table + std::string("=") + std::to_string(Rows(path, table).size()));
        return counts;
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
            if (entry.is_regular_file()) names.push_back(std::filesystem::relative(entry.path(), folder.Path()).string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The same, with the application object's start-up folder and main INI in the folder.
struct AppDatabaseFixture : CreateDatabaseFixture {
    CFitTestApp app;

    AppDatabaseFixture()
    {
        app.m_strStartDir = folder.Path().c_str();
        app.m_strIniPath = folder.File("Tavolen.ini").c_str();
    }
};
