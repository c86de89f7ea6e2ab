// Makes the older version's empty daily-check table, which the conversion tool finds beside itself:
//   make_daily_dbf <file>
#include <cstdio>

#include "platform/data/DbaseFile.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    // The older version's daily checks had the columns of today's Daily table.
    std::vector<CDbaseFile::Field> fields = {{"SERIALNO", 'C', 11}, {"DATE", 'D', 8}};
    for (const char* name : {"PARTICLE", "ZERO", "MAXFF", "AMBIENT", "SAMPLE", "MINFF"}) fields.push_back({name, 'C', 11});
    for (const char* name : {"DBINFO", "FUTURE1", "FUTURE2"}) fields.push_back({name, 'C', 25});
    fields.push_back({"N95VANT", 'C', 1});
    try {
        CDbaseFile::Write(argv[1], fields, {});
    } catch (const CEngineError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
