// Makes the files that the conversion tool finds beside itself:
//   make_migrex_data mdb <file> <table> <script> [<statement prefix>]
//     a database with one table of the current layout, filled by the statements of a script (one a
//     line; "--" lines are comments), only those beginning with the prefix when one is given;
//   make_migrex_data daily <file>
//     the empty daily-check table of the older version, a dBase III file.
#include <cstdio>
#include <fstream>
#include <string>

#include "database/TableDefs.h"
#include "platform/data/Afxdao.h"
#include "platform/data/DbaseFile.h"

namespace {

int MakeDatabase(const std::string& target, const char* table, const char* scriptPath, const std::string& prefix)
{
    std::ifstream script(scriptPath);
    if (!script) {
        std::fprintf(stderr, "cannot read %s\n", scriptPath);
        return 1;
    }
    const std::string building = target + ".new";
    std::remove(building.c_str());
    try {
        {
            CDaoDatabase db;
            db.Create(building.c_str(), dbLangGeneral, 0);
            db.Execute(BuildCreateTableSql(table), dbFailOnError);
            for (std::string line; std::getline(script, line);)
                if (!line.empty() && line.rfind("--", 0) != 0 && line.rfind(prefix, 0) == 0)
                    db.Execute(line.c_str(), dbFailOnError);
        }
        std::remove(target.c_str());
        CDaoWorkspace::CompactDatabase(building.c_str(), target.c_str(), dbLangGeneral, 0);
        std::remove(building.c_str());
    } catch (CDaoException* e) {
        std::fprintf(stderr, "%s\n", e->m_pErrorInfo->m_strDescription.c_str());
        e->Delete();
        return 1;
    }
    return 0;
}

// The older version's daily checks had the columns of today's Daily table.
int MakeDaily(const char* target)
{
    std::vector<CDbaseFile::Field> fields = {{"SERIALNO", 'C', 11}, {"DATE", 'D', 8}};
    for (const char* name : {"PARTICLE", "ZERO", "MAXFF", "AMBIENT", "SAMPLE", "MINFF"}) fields.push_back({name, 'C', 11});
    for (const char* name : {"DBINFO", "FUTURE1", "FUTURE2"}) fields.push_back({name, 'C', 25});
    fields.push_back({"N95VANT", 'C', 1});
    try {
        CDbaseFile::Write(target, fields, {});
    } catch (const CEngineError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "mdb" && (argc == 5 || argc == 6)) return MakeDatabase(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : "");
    if (mode == "daily" && argc == 3) return MakeDaily(argv[2]);
    std::fprintf(stderr, "usage: %s mdb <file> <table> <script> [<prefix>] | daily <file>\n", argv[0]);
    return 2;
}
