#include "tests/reports/ReportFixture.h"

namespace {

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
        {"a criterion without operator is skipped", {"LASTNAME"}, FALSE, {"LASTNAME", "COMPANY"}, {"", "<"},
         {"X", "Y"}, 2, {}, "SELECT LASTNAME FROM People WHERE  OR (COMPANY < 'Y')"},
        {"OR with only the first criterion", {"LASTNAME"}, FALSE, {"LASTNAME", ""}, {"<=", ""}, {"B", ""}, 2, {},
         "SELECT LASTNAME FROM People WHERE (LASTNAME <= 'B') OR "},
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
        EXPECT_EQ(query.BuildSQL(d.allColumns), d.sql) << d.name << " (built twice)";
        EXPECT_EQ(query.m_strSQL, d.sql) << d.name;
        EXPECT_EQ(query.m_astrValue[0], d.value[0]) << d.name << ": the value as chosen";
    }
}

// The escaped statement runs and finds the row whose value holds the quote, and only that one.
TEST_F(ReportTest, QueryManagerStatementWithQuotesRuns)
{
    AddPerson("O'NEIL", "SEAN", "A1", "ACME");
    AddPerson("ONEIL", "SEAN", "A2", "ACME");
    m_query->SetSelTable("People");
    EXPECT_FALSE(m_query->GetColumnNames().empty());
    m_query->m_astrSelColumns = {"IDNUMBER"};
    m_query->m_astrFilterColumn[0] = "LASTNAME";
    m_query->m_astrCondition[0] = "=";
    m_query->m_astrValue[0] = "O'NEIL";
    CRecordset set(GetDatabase());
    set.Open(CRecordset::snapshot, m_query->BuildSQL(FALSE));
    ASSERT_FALSE(set.IsEOF());
    CString id;
    set.GetFieldValue(short(0), id);
    EXPECT_EQ(id, "A1");
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    set.Close();
    CloseDatabase();
}

TEST_F(ReportTest, QueryManagerRefusesAnEmptyTable)
{
    tav::testing::UiDriver driver;
    driver.OnMessage("CQueryManager::SetSelTable(CString t) empty string", IDOK);
    m_query->SetSelTable("Respirat");
    const auto columns = m_query->GetColumnNames();
    m_query->SetSelTable("");
    EXPECT_EQ(m_query->GetSelTable(), "Respirat");
    EXPECT_EQ(m_query->GetColumnNames(), columns);
    EXPECT_EQ(m_query->GetUnionText(), "");
}
