/*
 * Holds the six recordset classes against the column definitions that the test schema is built
 * from. One test compares names, order and kinds without a connection; another writes and rereads
 * a row per table in a real file, reaching the members through the field list that DoFieldExchange
 * fills. The rest cover the column name check and the width limit. A column added to a table must
 * be bound in its set at the same position, or the comparison fails.
 */
#include <gtest/gtest.h>

#include <memory>

#include "database/CustomDbSet.h"
#include "database/DailyCheckDbSet.h"
#include "database/FitTestDbSet.h"
#include "database/PeopleDbSet.h"
#include "database/ProtocolDbSet.h"
#include "database/RespDbSet.h"
#include "tests/database/SchemaFile.h"
#include "tests/support/TempFolder.h"
#include "tests/platform/data/Throws.h"

namespace {

// Runs the set's own exchange in Name mode to list its bindings. Each entry's member points into
// the set, so the set must outlive the list.
std::vector<CFieldExchange::Field> BoundFields(CRecordset& set)
{
    CFieldExchange fx(CFieldExchange::Name, &set);
    set.DoFieldExchange(&fx);
    return fx.m_fields;
}

// A lower-case value that fills the column's width and differs per column.
CString ValueFor(const TY_COLUMN_DEF& def, size_t index)
{
    CString value;
    // For index 2 and width 8 this gives "c'2", then eight x's, cut to "c'2xxxxx". The apostrophe
    // checks that quotes in values survive the write.
    value.Format("%c'%zu", static_cast<char>('a' + index % 26), index);
    value += CString('x', def.width);
    return value.Left(def.width);
}

// Pairs a table name with a factory, so one loop can cover sets of different classes.
struct Table {
    const char* name;
    std::function<std::unique_ptr<CRecordset>(CDatabase*)> make;
};

const Table kTables[] = {
    {"People", [](CDatabase* db) { return std::make_unique<CPeopleDbSet>(db); }},
    {"Respirat", [](CDatabase* db) { return std::make_unique<CRespDbSet>(db); }},
    {"Protocol", [](CDatabase* db) { return std::make_unique<CProtocolDbSet>(db); }},
    {"Fittest", [](CDatabase* db) { return std::make_unique<CFitTestDbSet>(db); }},
    {"Daily", [](CDatabase* db) { return std::make_unique<CDailyCheckDbSet>(db); }},
    {"Custom", [](CDatabase* db) { return std::make_unique<CCustomDbSet>(db); }},
};

}  // namespace

TEST(DbSets, BindEveryColumnOfTheirTableInOrder)
{
    // Never opened: the default SQL and the bindings must be available without a connection.
    CDatabase none;
    for (const Table& table : kTables) {
        auto set = table.make(&none);
        EXPECT_EQ(set->GetDefaultSQL(), CString("[") + table.name + "]");
        EXPECT_EQ(set->GetDefaultConnect(), "ODBC;DSN=TavolenData");
        const auto& defs = GetColumnDefs(table.name);
        auto fields = BoundFields(*set);
        // Asserted, since the loop below indexes both lists with the same i.
        ASSERT_EQ(fields.size(), defs.size()) << table.name;
        // The recordset relies on m_nFields matching the number of bound fields, so it must change
        // with the bindings.
        EXPECT_EQ(set->m_nFields, defs.size());
        for (size_t i = 0; i < defs.size(); ++i) {
            EXPECT_EQ(fields[i].name, defs[i].name) << table.name;
            EXPECT_EQ(fields[i].kind == CFieldExchange::Kind::Date, defs[i].type == "DATETIME") << defs[i].name;
        }
    }
}

TEST(DbSets, RoundTripEveryColumnUpperCasedThroughARealFile)
{
    TempFolder folder;
    std::string path = folder.File("Tavolen3Data.mdb");
    CreateSchemaFile(path);
    CDatabase db;
    db.OpenEx(("DBQ=" + path).c_str());
    const CTime date(2026, 2, 28, 0, 0, 0);
    for (const Table& table : kTables) {
        const auto& defs = GetColumnDefs(table.name);
        {
            auto set = table.make(&db);
            set->Open();
            EXPECT_TRUE(set->IsEOF());
            // AddNew resets the fields, so the values are assigned after it.
            set->AddNew();
            auto fields = BoundFields(*set);
            // The list's void pointers are cast by kind: CTime for dates, CString for the rest.
            // Column 1, when it is text, is left empty to cover an empty value.
            for (size_t i = 0; i < fields.size(); ++i) {
                if (fields[i].kind == CFieldExchange::Kind::Date)
                    *static_cast<CTime*>(fields[i].member) = date;
                else
                    *static_cast<CString*>(fields[i].member) = i == 1 ? CString() : ValueFor(defs[i], i);
            }
            ASSERT_TRUE(set->Update()) << table.name;
        }
        // A new set on the same connection, so the values come from the file and not from the
        // members just filled.
        auto set = table.make(&db);
        set->Open();
        ASSERT_FALSE(set->IsEOF()) << table.name;
        auto fields = BoundFields(*set);
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].kind == CFieldExchange::Kind::Date) {
                EXPECT_EQ(*static_cast<CTime*>(fields[i].member), date) << defs[i].name;
                continue;
            }
            CString expected = i == 1 ? CString() : ValueFor(defs[i], i);
            // "c'2xxxxx" must come back as "C'2XXXXX": full width, quote kept, upper-cased.
            EXPECT_EQ(*static_cast<CString*>(fields[i].member), expected.MakeUpper()) << table.name << "." << defs[i].name;
        }
        set->MoveNext();
        EXPECT_TRUE(set->IsEOF());
    }
}

// A name passes only when it equals a defined column of that very table, case included. So another
// table's column, added SQL text and an unknown table all give FALSE.
TEST(TableDefs, OnlyDefinedColumnsPassTheColumnCheck)
{
    EXPECT_TRUE(IsColumnOfTable("Fittest", "TESTDATE"));
    EXPECT_TRUE(IsColumnOfTable("Daily", "DATE"));
    EXPECT_FALSE(IsColumnOfTable("People", "TESTDATE"));
    EXPECT_FALSE(IsColumnOfTable("People", "lastname"));
    EXPECT_FALSE(IsColumnOfTable("People", "LASTNAME; DROP TABLE People"));
    EXPECT_FALSE(IsColumnOfTable("Nowhere", "LASTNAME"));
}

TEST(DbSets, ATextWiderThanItsColumnIsRefused)
{
    TempFolder folder;
    std::string path = folder.File("t.mdb");
    CreateSchemaFile(path);
    CDatabase db;
    db.OpenEx(("DBQ=" + path).c_str());
    CPeopleDbSet set(&db);
    set.Open();
    set.AddNew();
    // One character too many must raise a database error rather than be cut to fit.
    set.m_IDNUMBER = "123456789012";  // 12 characters into 11
    EXPECT_DB_ERROR(set.Update());
}
