/*
 * Checks the SQL built from a report definition, first as text against a table of cases, then by
 * running it on a small database and comparing the rows found. Both tests fill the query's
 * columns, criteria, union and sorts directly before calling BuildSQL. The last test checks that
 * an empty table name is refused without losing the table chosen before.
 */
#include "tests/reports/ReportFixture.h"

namespace {

// One row of the case table. Entries of filter, condition and value with the same index form one
// criterion; unionValue 1 joins the two with AND, 2 with OR.
struct Definition {
    const char* name;
    std::vector<CString> columns;
    BOOL allColumns;
    CString filter[2], condition[2], value[2];
    int unionValue;
    std::vector<CString> sorts;
    const char* sql;
};

}  // namespace

// Every case of the builder; values go in escaped, dates month first.
TEST_F(ReportTest, QueryManagerBuildsTheStatementOfEveryDefinition)
{
    // Matters to the two date cases: 01/03/2005 is read as 1 March and becomes #03/01/2005#, while
    // 2005-01-03 is taken year first in spite of this setting and becomes #01/03/2005#.
    m_pOptions->m_options.nDateFormat = 1;  // day first
    const Definition cases[] = {
        {"criteria joined by AND, sorted",
         {"LASTNAME", "FIRSTNAME"}, FALSE, {"LASTNAME", "COMPANY"}, {"=", ">"}, {"O'NEIL", "M"}, 1,
         {"LASTNAME", "FIRSTNAME"},
         "SELECT LASTNAME, FIRSTNAME FROM People WHERE (LASTNAME = 'O''NEIL') AND (COMPANY > 'M') ORDER BY LASTNAME "
         "ASC, FIRSTNAME ASC"},
        {"all columns, nothing else", {}, TRUE, {}, {}, {}, 0, {}, "SELECT * FROM People"},
        {"no columns", {}, FALSE, {}, {}, {}, 0, {}, "SELECT FROM People"},
        {"date read in the display format", {"LASTNAME"}, FALSE, {"TESTDATE", ""}, {">=", ""}, {"01/03/2005", ""}, 0,
         {}, "SELECT LASTNAME FROM People WHERE (TESTDATE >= #03/01/2005#)"},
        {"date kept year first", {"LASTNAME"}, FALSE, {"TESTDATE", ""}, {"<", ""}, {"2005-01-03", ""}, 0, {},
         "SELECT LASTNAME FROM People WHERE (TESTDATE < #01/03/2005#)"},
        {"a criterion without operator is skipped, and the union with it", {"LASTNAME"}, FALSE, {"LASTNAME", "COMPANY"},
         {"", "<"}, {"X", "Y"}, 2, {}, "SELECT LASTNAME FROM People WHERE (COMPANY < 'Y')"},
        {"OR with only the first criterion", {"LASTNAME"}, FALSE, {"LASTNAME", ""}, {"<=", ""}, {"B", ""}, 2, {},
         "SELECT LASTNAME FROM People WHERE (LASTNAME <= 'B')"},
        {"criteria joined by OR", {"LASTNAME"}, FALSE, {"LASTNAME", "COMPANY"}, {"<=", ">="}, {"B", "Y"}, 2, {},
         "SELECT LASTNAME FROM People WHERE (LASTNAME <= 'B') OR (COMPANY >= 'Y')"},
        {"a union without criteria", {"LASTNAME"}, FALSE, {"", ""}, {"", ""}, {"", ""}, 1, {},
         "SELECT LASTNAME FROM People"},
        {"quotes and a would-be statement stay inside the literal", {"LASTNAME"}, FALSE, {"COMPANY", ""}, {"=", ""},
         {"X'; DELETE * FROM People; --", ""}, 0, {},
         "SELECT LASTNAME FROM People WHERE (COMPANY = 'X''; DELETE * FROM People; --')"},
    };
    for (const Definition& d : cases) {
        CQueryManager query;
        query.m_strTable = "People";
        query.m_astrSelColumns = d.columns;
        for (int i = 0; i < 2; ++i) {
            query.m_astrFilterColumn[i] = d.filter[i];
            query.m_astrCondition[i] = d.condition[i];
            query.m_astrValue[i] = d.value[i];
        }
        query.m_nUnion = d.unionValue;
        query.m_astrSortColumns = d.sorts;
        EXPECT_EQ(query.BuildSQL(d.allColumns), d.sql) << d.name;
        // A second build must give the same text. If the first one had escaped the value in place,
        // O'NEIL would come out with four quotes here.
        EXPECT_EQ(query.BuildSQL(d.allColumns), d.sql) << d.name << " (built twice)";
        EXPECT_EQ(query.m_strSQL, d.sql) << d.name;
        EXPECT_EQ(query.m_astrValue[0], d.value[0]) << d.name << ": the value as chosen";
    }
}

// The statements run and find the rows each criterion means: a value holding a quote finds that row
// only, each comparison by its name keeps or leaves the equal row, one criterion with a union alone.
TEST_F(ReportTest, QueryManagerStatementsFindTheRowsTheCriteriaMean)
{
    // The first two names differ by the quote alone, so a statement that dropped it would find A2
    // instead of A1.
    AddPerson("O'NEIL", "SEAN", "A1", "ACME");
    AddPerson("ONEIL", "SEAN", "A2", "ACME");
    AddPerson("BAKER", "ANN", "A3", "ACME");
    AddPerson("ADAMS", "TOM", "A4", "ZETA");
    // The loop below does not set the table, so it has to be chosen here, before the first
    // statement is built.
    m_query->SetSelTable("People");
    ASSERT_FALSE(m_query->GetColumnNames().empty());
    // Turns a comparison's display name into its SQL operator. An unknown name gives an empty
    // operator; the builder then skips the criterion, and the case fails by finding all four
    // people.
    const auto comparison = [](const char* name) {
        const auto* end = COMPARISON_TABLE + NUM_COMPARISONS;
        const auto* entry = std::find_if(COMPARISON_TABLE, end, [&](const TY_COMPARISON& c) { return CString(c.szName) == name; });
        return entry == end ? CString() : CString(entry->szOperator);
    };
    // By last name the order is ADAMS (A4), BAKER (A3), O'NEIL (A1), ONEIL (A2), so "GREATER THAN"
    // BAKER means A1 and A2, and the "OR EQUAL TO" form adds A3.
    const struct {
        const char* name;
        const char* value;
        int unionValue;
        std::vector<CString> ids;
    } cases[] = {
        {"EQUAL TO", "O'NEIL", 0, {"A1"}},
        {"EQUAL TO", "BAKER", 2, {"A3"}},
        {"GREATER THAN", "BAKER", 0, {"A1", "A2"}},
        {"GREATER THAN OR EQUAL TO", "BAKER", 0, {"A1", "A2", "A3"}},
        {"LESS THAN", "BAKER", 0, {"A4"}},
        {"LESS THAN OR EQUAL TO", "BAKER", 1, {"A3", "A4"}},
    };
    for (const auto& c : cases) {
        m_query->m_astrSelColumns = {"IDNUMBER"};
        m_query->m_astrFilterColumn[0] = "LASTNAME";
        m_query->m_astrCondition[0] = comparison(c.name);
        m_query->m_astrValue[0] = c.value;
        m_query->m_nUnion = c.unionValue;
        // Sorting by the id fixes the row order, so the found ids can be compared as a list: A3
        // before A4, although ADAMS comes before BAKER.
        m_query->m_astrSortColumns = {"IDNUMBER"};
        CRecordset set(GetDatabase());
        set.Open(CRecordset::snapshot, m_query->BuildSQL(FALSE));
        std::vector<CString> ids;
        for (; !set.IsEOF(); set.MoveNext()) {
            CString id;
            // The cast selects the overload that takes a column index; a plain 0 could also be
            // read as a null column name.
            set.GetFieldValue(short(0), id);
            ids.push_back(id);
        }
        set.Close();
        EXPECT_EQ(ids, c.ids) << c.name << " " << c.value;
    }
    CloseDatabase();
}

TEST_F(ReportTest, QueryManagerRefusesAnEmptyTable)
{
    tav::testing::UiDriver driver;
    driver.OnMessage("CQueryManager::SetSelTable(CString t) empty string", IDOK);
    m_query->SetSelTable("Respirat");
    // Taken before the refused call, so the check below shows that the column list survived it as
    // well as the table name.
    const auto columns = m_query->GetColumnNames();
    m_query->SetSelTable("");
    EXPECT_EQ(m_query->GetSelTable(), "Respirat");
    EXPECT_EQ(m_query->GetColumnNames(), columns);
    EXPECT_EQ(m_query->GetUnionText(), "");
}
