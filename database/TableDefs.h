#pragma once
// The built-in column definitions of the six tables, one list per table in column order, and the
// replication columns that a replicated file adds to every table.
#include <vector>

#include "platform/base/String.h"

struct TY_COLUMN_DEF {
    CString name;   // column name
    CString type;   // ODBC type name: "VARCHAR" or "DATETIME"
    int width;      // maximum number of characters (19 for dates)
};

// The six tables in the order of their names in Constants.h: Custom, Daily, People, Protocol, Respirat, Fittest.
const std::vector<CString>& GetTableNamesOfSchema();
// The definitions of one of the six tables; empty for any other name (compared exactly).
const std::vector<TY_COLUMN_DEF>& GetColumnDefs(const CString& table);
// s_Generation, s_GUID, s_Lineage.
const std::vector<TY_COLUMN_DEF>& GetReplicationColumnDefs();
// TRUE when the name is exactly one of the table's defined columns: a column name that a caller
// hands over is checked with this before it goes into an SQL text (a sort "%s ASC", a column list).
BOOL IsColumnOfTable(const CString& table, const CString& column);
// "CREATE TABLE [T] (C TEXT(n) NULL, D DATETIME NULL, ...)" for one of the six tables; with a name,
// a table of that name laid out as the table.
CString BuildCreateTableSql(const CString& table, const CString& name = CString());
