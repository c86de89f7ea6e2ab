#pragma once
// A database file with the six tables of the schema, for the tests of the database layer.
#include <string>

#include "database/TableDefs.h"
#include "platform/data/Afxdao.h"

inline void CreateSchemaFile(const std::string& path)
{
    CDaoDatabase db;
    db.Create(path.c_str());
    for (const CString& table : GetTableNamesOfSchema()) db.Execute(BuildCreateTableSql(table));
}
