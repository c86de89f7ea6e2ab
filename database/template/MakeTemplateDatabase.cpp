// Makes the default database: the six tables of the schema, then the statements of a script (one per
// line; lines beginning with "--" are comments), then a compaction. Given a table, only that table is
// made, and only the statements that begin with the prefix run (the conversion tool's files).
//   make_template_database <script> <database file> [<table> [<prefix>]]
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "database/TableDefs.h"
#include "platform/data/Afxdao.h"

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: %s <script> <database file> [<table> [<prefix>]]\n", argv[0]);
        return 2;
    }
    const std::string prefix = argc == 5 ? argv[4] : "";
    std::vector<CString> tables = GetTableNamesOfSchema();
    if (argc >= 4) tables = {argv[3]};
    std::ifstream script(argv[1]);
    if (!script) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::string target = argv[2], building = target + ".new";
    std::remove(building.c_str());
    try {
        {
            CDaoDatabase db;
            db.Create(building.c_str(), dbLangGeneral, 0);
            for (const CString& table : tables) db.Execute(BuildCreateTableSql(table), dbFailOnError);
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
