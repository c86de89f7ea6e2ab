/*
 * Describes the layout of the six tables in code and derives the CREATE TABLE statement and the
 * column name check from it. Small builder functions append the columns in table order, and
 * GetColumnDefs keeps the finished lists in a map for the rest of the run. The order and the names
 * matter to the record sets, so a change here has to be matched there.
 */
#include "database/TableDefs.h"

#include <map>

#include "core/Constants.h"

namespace {

using Defs = std::vector<TY_COLUMN_DEF>;

// The name may come from a temporary CString of Numbered: it lives until the call ends, and the
// entry keeps its own copy.
void Text(Defs& defs, const char* name, int width) { defs.push_back({name, "VARCHAR", width}); }
void Date(Defs& defs, const char* name) { defs.push_back({name, "DATETIME", 19}); }

// The format takes exactly one %d, wherever it stands: "MASKSMP%dN" with 3 gives MASKSMP3N.
CString Numbered(const char* format, int n)
{
    CString name;
    name.Format(format, n);
    return name;
}

Defs Custom()
{
    Defs d;
    for (int n = 1; n <= 4; ++n) Text(d, Numbered("CUSTOM%dLABEL", n), 10);
    return d;
}

Defs Daily()
{
    Defs d;
    Text(d, "SERIALNO", 11);
    Date(d, "DATE");
    for (const char* name : {"PARTICLE", "ZERO", "MAXFF", "AMBIENT", "SAMPLE", "MINFF"}) Text(d, name, 11);
    for (const char* name : {"DBINFO", "FUTURE1", "FUTURE2"}) Text(d, name, 25);
    Text(d, "N95VANT", 1);
    return d;
}

// Shared by People and Fittest, so a change here alters both tables.
void PersonColumns(Defs& d)
{
    for (const char* name : {"FIRSTNAME", "LASTNAME"}) Text(d, name, 25);
    Text(d, "IDNUMBER", 11);
    for (const char* name : {"COMPANY", "LOCATION"}) Text(d, name, 25);
    Text(d, "PEOPNOTE", 128);
}

// Label and data alternate, CUSTOM1LABEL, CUSTOM1DATA, CUSTOM2LABEL and so on, 8 columns in all;
// Custom() has the labels only.
void CustomDataColumns(Defs& d)
{
    for (int n = 1; n <= 4; ++n) {
        Text(d, Numbered("CUSTOM%dLABEL", n), 10);
        Text(d, Numbered("CUSTOM%dDATA", n), 25);
    }
}

Defs People()
{
    Defs d;
    PersonColumns(d);
    CustomDataColumns(d);
    return d;
}

// Gives 57 columns, the m_nFields of CProtocolDbSet, in the order of its member list.
Defs Protocol()
{
    Defs d;
    Text(d, "PROTOCOL", 25);
    for (const char* name : {"AMBPURGE", "AMBSAMPLE", "MASKPURGE"}) Text(d, name, 3);
    for (int n = 1; n <= 12; ++n) {
        Text(d, Numbered("EXERCISE%d", n), 25);
        Text(d, Numbered("MASKSAMP%d", n), 3);
        Text(d, Numbered("EXCLUDE%d", n), 1);
    }
    Text(d, "PERIOD", 2);
    for (const char* name : {"AMBPURGEN", "AMBSAMPLEN", "MASKPURGEN"}) Text(d, name, 3);
    for (int n = 1; n <= 12; ++n) Text(d, Numbered("MASKSMP%dN", n), 3);
    Text(d, "ENDONEXFFFAIL", 1);
    return d;
}

Defs Respirat()
{
    Defs d;
    for (const char* name : {"MANUFACTUR", "MODEL", "MASKSTYLE"}) Text(d, name, 25);
    Text(d, "APPROVAL", 15);
    Text(d, "FFPASSLEV", 6);
    Text(d, "DESCRIPT", 60);
    for (const char* name : {"DBINFO", "FUTURE1", "FUTURE2", "CLASS"}) Text(d, name, 25);
    return d;
}

Defs Fittest()
{
    Defs d;
    Date(d, "TESTDATE");
    Text(d, "TESTTIME", 5);
    Date(d, "DUEDATE");
    Text(d, "OPERATOR", 25);
    PersonColumns(d);
    // APPROVAL is 25 wide here and 15 in Respirat, so a value that fits there fits here too.
    for (const char* name : {"MANUFACTUR", "MODEL", "MASKSTYLE", "MASKSIZE", "APPROVAL"}) Text(d, name, 25);
    Text(d, "FFPASSLEV", 6);
    Text(d, "DESCRIPT", 60);
    Text(d, "PROTOCOL", 25);
    for (const char* name : {"AMBPURGE", "AMBSAMPLE", "MASKPURGE"}) Text(d, name, 6);
    // Five columns for each exercise, kept together, make 60 in this loop.
    for (int n = 1; n <= 12; ++n) {
        Text(d, Numbered("EXERCISE%d", n), 25);
        Text(d, Numbered("MASKSAMP%d", n), 6);
        Text(d, Numbered("EXCLUDE%d", n), 1);
        Text(d, Numbered("FITFACT%d", n), 6);
        Text(d, Numbered("PASS%d", n), 1);
    }
    Text(d, "PERIOD", 2);
    Text(d, "AVGAMBIENT", 6);
    Text(d, "OVERALLFF", 15);
    Text(d, "OVERALLPAS", 1);
    Text(d, "SERIALNO", 15);
    Text(d, "CLASS", 25);
    Text(d, "VANTOR", 1);
    CustomDataColumns(d);
    return d;
}

}  // namespace

const std::vector<CString>& GetTableNamesOfSchema()
{
    static const std::vector<CString> names = {CUSTOM_TABLE, DAILY_TABLE, PEOPLE_TABLE, PROTOCOL_TABLE,
                                               RESPIRATOR_TABLE, FITTEST_TABLE};
    return names;
}

const std::vector<TY_COLUMN_DEF>& GetColumnDefs(const CString& table)
{
    static const std::map<CString, Defs> defs = {
        {CUSTOM_TABLE, Custom()},     {DAILY_TABLE, Daily()},         {PEOPLE_TABLE, People()},
        {PROTOCOL_TABLE, Protocol()}, {RESPIRATOR_TABLE, Respirat()}, {FITTEST_TABLE, Fittest()},
    };
    // Lets an unknown table name return a valid reference too. Both statics last until the program
    // ends, so callers may keep the reference.
    static const Defs none;
    auto it = defs.find(table);
    return it == defs.end() ? none : it->second;
}

const std::vector<TY_COLUMN_DEF>& GetReplicationColumnDefs()
{
    // Kept apart from GetColumnDefs, so IsColumnOfTable answers FALSE for s_GUID and
    // BuildCreateTableSql does not create it.
    static const Defs defs = {{"s_Generation", "INTEGER", 10}, {"s_GUID", "GUID", 36}, {"s_Lineage", "LONGBINARY", 1}};
    return defs;
}

BOOL IsColumnOfTable(const CString& table, const CString& column)
{
    for (const TY_COLUMN_DEF& def : GetColumnDefs(table))
        if (def.name == column) return TRUE;
    return FALSE;
}

CString BuildCreateTableSql(const CString& table, const CString& name)
{
    // The optional name replaces only the title; the columns still come from table. Custom with
    // the name Copy starts "CREATE TABLE [Copy] ([CUSTOM1LABEL] TEXT(10) NULL, ".
    CString sql = "CREATE TABLE [" + (name.IsEmpty() ? table : name) + "] (";
    // Empty for the first column only, so no comma follows the opening parenthesis.
    const char* separator = "";
    for (const TY_COLUMN_DEF& def : GetColumnDefs(table)) {
        CString column;
        // A date column takes no length, so its width is not used here.
        if (def.type == "DATETIME")
            column.Format("%s[%s] DATETIME NULL", separator, def.name.c_str());
        else
            column.Format("%s[%s] TEXT(%d) NULL", separator, def.name.c_str(), def.width);
        sql += column;
        separator = ", ";
    }
    return sql + ")";
}
