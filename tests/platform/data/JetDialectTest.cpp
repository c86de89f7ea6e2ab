// The Jet SQL an operator types: each statement gives Jet's result or Jet's error, never another answer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/data/Ado.h"
#include "platform/data/Afxdb.h"
#include "platform/data/EngineDatabase.h"
#include "tests/support/TempFolder.h"

namespace {

// Every test gets its own newly created database file with one table of five rows, and two helpers
// that turn the outcome of a statement into plain text. Values, nulls, empty row sets and engine
// errors all become strings, so a test can set statements beside the text each must give. Rows
// that one test deletes are back for the next.
class JetDialect : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<CEngineDatabase>(path.c_str(), CEngineDatabase::Mode::Create);
        db->Execute("CREATE TABLE People (ID COUNTER, NAME TEXT(20) NULL, AGE LONG NULL, BORN DATETIME NULL, "
                    "ACTIVE BIT NULL, SCORE DOUBLE NULL)");
        // The order of these rows matters: the counter numbers them from 1 to 5, and cases look up
        // Olsen as ID 1, ohara as 2, Brown7 as 3 and 100% as 4. Row 3 has no score and rows 4 and
        // 5 have no birth date, which feeds the null cases. A row added or changed here shifts the
        // counts, percentages and ties expected in the tests.
        for (const char* row : {"'Olsen', 42, #03/05/2009#, True, 1.5", "'ohara', 30, #2009-03-05 14:05#, False, 2",
                                "'Brown7', 25, #12/31/1999#, Yes, NULL", "'100%', 50, NULL, No, 3",
                                "'1000', 60, NULL, No, 4"})
            db->Execute(CString("INSERT INTO People (NAME, AGE, BORN, ACTIVE, SCORE) VALUES (") + row + ")");
    }

    // The first value of the first row, "<null>" for no value, "<no rows>"; or the error's text.
    std::string First(const char* sql)
    {
        // Null and empty text stay apart: a null cell gives "<null>", while an empty text comes
        // back as "", which the one-argument Nz case relies on. Only the first cell of the first
        // row is read, so further rows go unnoticed. Only a CEngineError becomes text; an
        // exception of another type leaves the helper and fails the test.
        try {
            CEngineResult result = db->Query(sql);
            if (result.rows.empty()) return "<no rows>";
            return result.rows[0][0].value_or("<null>");
        } catch (const CEngineError& e) {
            return std::string("error: ") + e.what();
        }
    }

    std::string Run(const char* sql)
    {
        // The count that Execute returns becomes the text, so deleting two rows gives "2" and
        // creating a table gives "0". Errors take the same "error: " prefix as in First, which
        // lets one expected text serve both helpers.
        try {
            return std::to_string(db->Execute(sql));
        } catch (const CEngineError& e) {
            return std::string("error: ") + e.what();
        }
    }

    // Members are initialised in this order and destroyed in reverse: path needs a finished
    // folder, and db is destroyed while folder still exists. Reordering them breaks both.
    TempFolder folder;
    std::string path = folder.File("jet.mdb");
    std::unique_ptr<CEngineDatabase> db;
};

// An expected text that starts with "error: " only has to be the beginning of the answer; any
// other has to be the whole answer.
struct Case {
    const char* sql;
    const char* expected;
};

// The cases run in list order on one database, so a case that changes data is seen by those after
// it. The runner is a parameter because queries, changing statements and a test's own lambda all
// share this table form.
void ExpectAll(const std::function<std::string(const char*)>& run, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        const std::string got = run(c.sql);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether an error is expected. The answer is then cut to the expected length: "error:
        // Undefined function" also accepts a message that goes on to name the function. An answer
        // shorter than expected stays whole and fails.
        if (std::string(c.expected).rfind("error: ", 0) == 0)
            EXPECT_EQ(got.substr(0, std::strlen(c.expected)), c.expected) << c.sql;
        else
            EXPECT_EQ(got, c.expected) << c.sql;
    }
}

}  // namespace

// Plus binds tighter than &, so 1 + 2 & 3 joins "3" and "3" into "33". With & a null counts as
// empty text unless both sides are null, while + gives null as soon as one side is. A stored True
// reads as -1, yet a LIKE in the select list gives 1.
TEST_F(JetDialect, OperatorsAndPatterns)
{
    // TOP keeps rows that tie with the last one taken. Ordered by ACTIVE the values are -1, -1, 0,
    // 0, 0, so TOP 3 ends inside the zeros and gives 5. Percentages round up: 50 percent of five
    // rows is 2.5 and gives 3. Twenty percent is one row, which becomes 2 through the tie on
    // ACTIVE and stays 1 once AGE DESC breaks it. The pattern '*#' also fits the name 1000, but
    // First shows only the earlier row, Brown7.
    ExpectAll([&](const char* sql) { return First(sql); },
              {
                  {"SELECT NAME & ' is ' & AGE FROM People WHERE ID = 1", "Olsen is 42"},
                  {"SELECT 'a' & NULL & 'b'", "ab"},
                  {"SELECT NULL & NULL", "<null>"},
                  {"SELECT 1 + 2 & 3", "33"},
                  {"SELECT 'ab' + 'cd'", "abcd"},
                  {"SELECT NULL + 'x'", "<null>"},
                  {"SELECT '2' + 3", "5"},
                  {"SELECT 7 / 2", "3.5"},
                  {"SELECT 7 \\ 2", "3"},
                  {"SELECT 7 MOD 3", "1"},
                  {"SELECT 2 ^ 10", "1024"},
                  {"SELECT 1 / 0", "error: Division by zero"},
                  {"SELECT COUNT(*) FROM People WHERE NAME LIKE 'O*'", "2"},
                  {"SELECT COUNT(*) FROM People WHERE NAME LIKE '?lsen'", "1"},
                  {"SELECT NAME FROM People WHERE NAME LIKE '*#'", "Brown7"},
                  {"SELECT NAME FROM People WHERE NAME LIKE '[a-c]*'", "Brown7"},
                  {"SELECT COUNT(*) FROM People WHERE NAME LIKE '[!o1]*'", "1"},
                  {"SELECT 'art' LIKE '[a-c]*'", "1"},
                  {"SELECT 'Cat' LIKE '[a-c]*'", "1"},
                  {"SELECT 'dog' LIKE '[a-c]*'", "0"},
                  {"SELECT 'c' LIKE '[!a-c]'", "0"},
                  {"SELECT NAME FROM People WHERE NAME LIKE '100%'", "100%"},
                  {"SELECT COUNT(*) FROM People WHERE NAME NOT LIKE 'O*'", "3"},
                  {"SELECT COUNT(*) FROM (SELECT TOP 2 NAME FROM People ORDER BY AGE)", "2"},
                  {"SELECT TOP 1 NAME FROM People ORDER BY AGE DESC", "1000"},
                  {"SELECT COUNT(*) FROM (SELECT TOP 50 PERCENT NAME FROM People)", "3"},
                  {"SELECT COUNT(*) FROM (SELECT TOP 3 NAME FROM People ORDER BY ACTIVE)", "5"},
                  {"SELECT COUNT(*) FROM (SELECT TOP 20 PERCENT NAME FROM People ORDER BY ACTIVE, AGE DESC)", "1"},
                  {"SELECT COUNT(*) FROM (SELECT TOP 20 PERCENT NAME FROM People ORDER BY ACTIVE)", "2"},
                  {"SELECT DISTINCTROW NAME FROM People WHERE ID = 2", "ohara"},
                  {"SELECT COUNT(*) FROM People WHERE ACTIVE = Yes", "2"},
                  {"SELECT ACTIVE FROM People WHERE ID = 1", "-1"},
                  {"SELECT COUNT(*) FROM People WHERE ACTIVE = False", "3"},
                  {"SELECT AGE FROM People WHERE AGE BETWEEN 26 AND 35", "30"},
                  {"SELECT COUNT(*) FROM People WHERE AGE IN (25, 30) AND NOT ACTIVE", "1"},
              });
}

// Text compares without regard to the case of any letter, as the stored file format's engine compares:
// accented capitals and small letters, "ß" and "ÿ" are found by a name in any case, also through the
// index of the column, while ASCII texts and the sort order stay as the columns' NOCASE gives them.
TEST_F(JetDialect, TextComparesWithoutCaseForEveryLetter)
{
    db->Execute("CREATE TABLE Names (ID COUNTER, NAME TEXT(20) NULL)");
    db->Execute("CREATE INDEX NamesByName ON Names (NAME)");
    // Eighteen names, so the negative cases can be checked by subtraction: three spellings of
    // élodie leave 15 for <>, and two of ärger besides leave 13 for NOT IN. The dotless "ıd" and
    // "ID" are different letters rather than two cases of one, so each is found alone.
    for (const char* name : {"Olsen", "élodie", "ÉLODIE", "olsen", "ßmith", "ÿ", "Ärger", "Émile", "OLSEN", "Élodie",
                             "ßMITH", "Ÿ", "ärger", "zoe", "_x", "Zz", "ıd", "ID"})
        db->Execute(CString("INSERT INTO Names (NAME) VALUES ('") + name + "')");
    // Joins the first column of all rows with "|", so one expected text checks both the set of
    // names and their order. A count is a single row and comes out as the bare number. Engine
    // errors are not turned into text here; they end the test.
    const auto all = [&](const char* sql) {
        std::string names;
        for (const auto& row : db->Query(sql).rows) names += (names.empty() ? "" : "|") + row[0].value_or("<null>");
        return names;
    };
    // Comparing and sorting differ on purpose in these cases. The sorted list folds ASCII letters
    // only, so Olsen, olsen and OLSEN tie and fall back to ID, while Ärger and ärger stand apart
    // with É and ß names between them. BETWEEN 'ÄRGER' AND 'äRGER' still gives just 2, because
    // there both bounds count as the same text.
    ExpectAll([&](const char* sql) { return all(sql); },
              {
                  {"SELECT COUNT(*) FROM Names WHERE NAME = 'ÉLODIE'", "3"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME = 'élodie'", "3"},
                  {"SELECT COUNT(*) FROM Names WHERE 'éLODIE' = NAME", "3"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME = 'ßMITH'", "2"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME = 'Ÿ'", "2"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME = 'ÿ'", "2"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME = 'ÄRGER'", "2"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME = 'ÉLODI'", "0"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME = 'olsen'", "3"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME = 'id'", "1"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME = 'ıD'", "1"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME <> 'ÉLODIE'", "15"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME IN ('ÉLODIE', 'ärger')", "5"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME NOT IN ('ÉLODIE', 'ärger')", "13"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME BETWEEN 'ÄRGER' AND 'äRGER'", "2"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME > 'Ÿ'", "0"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME LIKE 'É*'", "4"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME LIKE '*LODIE'", "3"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME LIKE 'ß?ITH'", "2"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME LIKE '[ÿ]'", "2"},
                  {"SELECT COUNT(*) FROM Names WHERE NAME LIKE 'o*'", "3"},
                  {"SELECT NAME FROM Names ORDER BY NAME, ID",
                   "_x|ID|Olsen|olsen|OLSEN|zoe|Zz|Ärger|ÉLODIE|Élodie|Émile|ßmith|ßMITH|ärger|élodie|ÿ|ıd|Ÿ"},
                  {"SELECT NAME FROM Names WHERE NAME = 'ÉLODIE' ORDER BY ID", "élodie|ÉLODIE|Élodie"},
              });
}

// Nesting that the storage engine's reader cannot take is Jet's "Query is too complex.", as the
// dialect's own reader says it; a pattern of very many "*" matches without running out of stack.
TEST_F(JetDialect, DeepStatementsAndLongPatterns)
{
    // The forty opening and closing parentheses balance, so the statement is well formed and only
    // its depth can be the reason for the error.
    std::string sums = "SELECT ";
    for (int i = 0; i < 40; ++i) sums += "1 + (";
    sums += "1";
    for (int i = 0; i < 40; ++i) sums += ")";
    EXPECT_EQ(First(sums.c_str()), "error: Query is too complex.");
    std::string stars, text;
    // The pattern has 300,000 stars, each followed by an "a", and the text has exactly as many
    // letters, so it matches only when each star stands for nothing.
    for (int i = 0; i < 300000; ++i) {
        stars += "*a";
        text += "a";
    }
    EXPECT_EQ(First(("SELECT '" + text + "' LIKE '" + stars + "'").c_str()), "1");
    // The added "*b" can never be met, as the text has no "b". A matcher that retried every way of
    // sharing the letters among the stars would not finish, so this also guards the running time
    // of a failed match.
    EXPECT_EQ(First(("SELECT '" + text + "' LIKE '" + stars + "*b'").c_str()), "0");
}

TEST_F(JetDialect, Functions)
{
    // For Olsen the four pieces are "Ol", "en", "lse" and "en", joined as "Olenlseen". InStr
    // ignores case and counts from the start of the text even when it begins searching later,
    // hence 5 and not 3. DateAdd holds January 31 plus a month at February 28. DateDiff counts
    // calendar boundaries crossed, so one day over New Year is a whole year. In Format, nn is
    // minutes and mm is months. The engine's own functions are as undefined as invented ones.
    ExpectAll([&](const char* sql) { return First(sql); },
              {
                  {"SELECT IIf(AGE > 40, 'old', 'young') FROM People WHERE ID = 1", "old"},
                  {"SELECT Nz(SCORE, 0) FROM People WHERE ID = 3", "0"},
                  {"SELECT Nz(BORN) FROM People WHERE ID = 4", ""},
                  {"SELECT UCase(NAME) & LCase('AB') FROM People WHERE ID = 2", "OHARAab"},
                  {"SELECT Len(NAME) FROM People WHERE ID = 1", "5"},
                  {"SELECT Left(NAME, 2) & Right(NAME, 2) & Mid(NAME, 2, 3) & Mid(NAME, 4) FROM People WHERE ID = 1",
                   "Olenlseen"},
                  {"SELECT '[' & Trim('  a b  ') & ']'", "[a b]"},
                  {"SELECT InStr(NAME, 'S') FROM People WHERE ID = 1", "3"},
                  {"SELECT InStr(3, 'abcabc', 'b')", "5"},
                  {"SELECT Val('  12.5 kg')", "12.5"},
                  {"SELECT Val('kg')", "0"},
                  {"SELECT CStr(SCORE) FROM People WHERE ID = 1", "1.5"},
                  {"SELECT Format(BORN, 'yyyy-mm-dd') FROM People WHERE ID = 1", "2009-03-05"},
                  {"SELECT Format(BORN, 'dd mmm yyyy hh:nn AM/PM') FROM People WHERE ID = 2", "05 Mar 2009 02:05 PM"},
                  {"SELECT Format(BORN, 'Short Date') FROM People WHERE ID = 3", "12/31/1999"},
                  {"SELECT Format(1234.5, '#,##0.00')", "1,234.50"},
                  {"SELECT Format(0.256, 'Percent')", "25.60%"},
                  {"SELECT Format(-3, '0.0')", "-3.0"},
                  {"SELECT Format(7, '000')", "007"},
                  {"SELECT Year(BORN) & '-' & Month(BORN) & '-' & Day(BORN) FROM People WHERE ID = 3", "1999-12-31"},
                  {"SELECT DateAdd('m', 1, #01/31/2009#)", "2009-02-28 00:00:00"},
                  {"SELECT DateAdd('d', 1, #12/31/1999#)", "2000-01-01 00:00:00"},
                  {"SELECT DateAdd('h', -2, #03/05/2009 01:00#)", "2009-03-04 23:00:00"},
                  {"SELECT DateDiff('d', #03/01/2009#, #03/05/2009#)", "4"},
                  {"SELECT DateDiff('yyyy', #12/31/2008#, #01/01/2009#)", "1"},
                  {"SELECT DateDiff('m', BORN, #05/01/2009#) FROM People WHERE ID = 1", "2"},
                  {"SELECT DatePart('q', #05/05/2009#)", "2"},
                  {"SELECT DatePart('w', #03/05/2009#)", "5"},
                  {"SELECT DatePart('y', #02/01/2009#)", "32"},
                  {"SELECT Len(Now()) = 19 AND Now() >= Date()", "1"},
                  {"SELECT Year(Date()) >= 2000", "1"},
                  {"SELECT NoSuch(1)", "error: Undefined function 'NoSuch' in expression."},
                  {"SELECT sqlite_version()", "error: Undefined function"},
                  {"SELECT load_extension('x')", "error: Undefined function"},
                  {"SELECT Left('a')", "error: Wrong number of arguments"},
              });
}

TEST_F(JetDialect, DateLiterals)
{
    // A literal without a time means midnight, so = #03/05/2009# finds Olsen alone, while >= also
    // finds ohara at 14:05. A time without a date falls on 1899-12-30. Two-digit years turn at 30:
    // 29 is 2029 and 30 is 1930. 12:00 AM is hour 0 and 12:30 PM stays hour 12. Days must exist in
    // their month, leap years included.
    ExpectAll([&](const char* sql) { return First(sql); },
              {
                  {"SELECT COUNT(*) FROM People WHERE BORN = #03/05/2009#", "1"},
                  {"SELECT COUNT(*) FROM People WHERE BORN >= #2009-03-05#", "2"},
                  {"SELECT COUNT(*) FROM People WHERE BORN >= #05-Mar-2009#", "2"},
                  {"SELECT COUNT(*) FROM People WHERE BORN = #5 March 2009 2:05 PM#", "1"},
                  {"SELECT Format(#14:05#, 'hh:nn')", "14:05"},
                  {"SELECT #2:05 PM#", "1899-12-30 14:05:00"},
                  {"SELECT #3/5/2009 12:00 AM#", "2009-03-05 00:00:00"},
                  {"SELECT #3/5/29#", "2029-03-05 00:00:00"},
                  {"SELECT #3/5/30#", "1930-03-05 00:00:00"},
                  {"SELECT #3/5/2009 12:30 PM#", "2009-03-05 12:30:00"},
                  {"SELECT #3/5/2009 11:59 PM#", "2009-03-05 23:59:00"},
                  {"SELECT #02/29/2008#", "2008-02-29 00:00:00"},
                  {"SELECT * FROM People WHERE BORN = #02/30/2009#",
                   "error: Syntax error in date in query expression '#02/30/2009#'."},
                  {"SELECT #02/29/2009#", "error: Syntax error in date in query expression"},
                  {"SELECT #31-Feb-2009#", "error: Syntax error in date in query expression"},
                  {"SELECT #25:00#", "error: Syntax error in date in query expression"},
              });
}

// Unknown names are Jet's parameter error wherever they stand, never a text or an empty result; a
// text column compared with a number is a type mismatch.
TEST_F(JetDialect, UnknownNamesAndMismatchesAreErrors)
{
    // The mismatch must be found through an alias, in any letter case and with the literal on
    // either side. The last two cases mark the limit: text with quoted digits and a number with a
    // number compare normally.
    ExpectAll([&](const char* sql) { return First(sql); },
              {
                  {"SELECT NOPE FROM People", "error: Too few parameters."},
                  {"SELECT [NO PE] FROM People", "error: Too few parameters."},
                  {"SELECT * FROM People WHERE [NOPE] = 'x'", "error: Too few parameters."},
                  {"SELECT * FROM People ORDER BY [NOPE]", "error: Too few parameters."},
                  {"SELECT * FROM Nope", "error: The database engine cannot find the input table or query 'Nope'."},
                  {"SELECT * FROM People WHERE NAME = 5", "error: Data type mismatch in criteria expression."},
                  {"SELECT * FROM People WHERE 5 < NAME", "error: Data type mismatch in criteria expression."},
                  {"SELECT * FROM People WHERE AGE = 'x'", "error: Data type mismatch in criteria expression."},
                  {"SELECT * FROM People P WHERE P.NAME = 1", "error: Data type mismatch in criteria expression."},
                  {"SELECT * FROM people p WHERE p.age = 'x'", "error: Data type mismatch in criteria expression."},
                  {"SELECT COUNT(*) FROM People WHERE NAME = '5'", "0"},
                  {"SELECT NAME FROM People WHERE AGE = 42", "Olsen"},
              });
    // Order counts here: the failing updates must leave the names alone, so that the later delete
    // still finds Olsen and ohara and returns 2.
    ExpectAll([&](const char* sql) { return Run(sql); },
              {
                  {"UPDATE People SET NAME = [NOPE]", "error: Too few parameters."},
                  {"UPDATE People SET [NOPE] = 'x'", "error: Too few parameters."},
                  {"UPDATE People SET AGE = 'x'", "error: Data type mismatch in criteria expression."},
                  {"DELETE FROM People WHERE NOPE LIKE 'O*'", "error: Too few parameters."},
                  {"DELETE FROM People WHERE NAME LIKE 'O*'", "2"},
                  {"CREATE TABLE Extra (A TEXT(5))", "0"},
                  {"DROP TABLE Extra", "0"},
              });
    // In quotes the same word is an ordinary text, so it gives a count instead of a parameter
    // error. Zero also shows that the failed updates wrote nothing.
    EXPECT_EQ(First("SELECT COUNT(*) FROM People WHERE NAME = 'NOPE'"), "0");
    // Five rows less the two deleted; the failed DELETE removed none.
    EXPECT_EQ(First("SELECT COUNT(*) FROM People"), "3");
}

// Statements of the storage engine itself are refused, whichever face sends them; the engine's own
// work with other files (IN 'path', compaction) goes on.
TEST_F(JetDialect, OnlyJetStatementsRun)
{
    const std::string other = folder.File("other.mdb");
    {
        // The inner scope destroys this second database object before the statements below name
        // its file.
        CEngineDatabase second(other.c_str(), CEngineDatabase::Mode::Create);
        second.Execute("CREATE TABLE Kept (A TEXT(5))");
        second.Execute("INSERT INTO Kept (A) VALUES ('x')");
    }
    const std::string invalid = "error: Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'.";
    const std::string attach = "ATTACH DATABASE '" + other + "' AS o";
    // The list includes a blank statement and words the engine would run by itself. Both Execute
    // and Query must give the identical full message, so here the whole text is compared and not
    // just its beginning.
    for (const std::string& sql : {attach, std::string("DETACH DATABASE o"), std::string("PRAGMA writable_schema = 1"),
                                   std::string("VACUUM"), std::string("REINDEX"), std::string("ANALYZE"),
                                   std::string("CREATE TRIGGER t AFTER INSERT ON People BEGIN SELECT 1; END"),
                                   std::string("BEGIN"), std::string("   "), std::string("EXPLAIN SELECT 1")}) {
        EXPECT_EQ(Run(sql.c_str()), invalid) << sql;
        EXPECT_EQ(First(sql.c_str()), invalid) << sql;
    }
    // The first statement is valid Jet, so the error is about the text after the semicolon; the
    // second statement must not run unnoticed.
    EXPECT_EQ(Run(("SELECT 1; " + attach).c_str()), "error: Characters found after end of SQL statement.");
    // Without an attached "o" this cannot find its table. Only the presence of an error is
    // checked, not its wording.
    EXPECT_EQ(Run("DROP TABLE o.Kept").substr(0, 6), "error:");

    // Through ADO and ODBC alike.
    _ConnectionPtr connection;
    connection.CreateInstance();
    connection->Open(("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path).c_str());
    try {
        // The call has to throw, and the next line records a failure if it returns. The error must
        // then show the same text in two places, the exception's description and the single entry
        // of the connection's Errors collection.
        connection->Execute(attach.c_str(), nullptr, adExecuteNoRecords);
        ADD_FAILURE() << "ATTACH ran through ADO";
    } catch (const _com_error& e) {
        EXPECT_EQ("error: " + e.Description().str(), invalid);
        EXPECT_EQ(connection->GetErrors()->GetCount(), 1);
        EXPECT_EQ(static_cast<CString>(connection->GetErrors()->GetItem(0L)->GetDescription()), e.Description());
    }
    CDatabase odbc;
    odbc.OpenEx(("Driver={Microsoft Access Driver (*.mdb)};Dbq=" + path + ";").c_str(), CDatabase::noOdbcDialog);
    try {
        odbc.ExecuteSQL(attach.c_str());
        ADD_FAILURE() << "ATTACH ran through ODBC";
    } catch (CDBException* e) {
        // Find returns -1 when the text is absent. Only part of the message is compared, so any
        // wording around it is accepted.
        EXPECT_NE(e->m_strError.Find("Invalid SQL statement"), -1) << e->m_strError;
        // MFC exceptions are caught by pointer, and the handler that ends one must release it with
        // Delete.
        e->Delete();
    }
    odbc.Close();

    // The other file is whole, and its tables are reached the Jet way.
    EXPECT_EQ(First(("SELECT COUNT(*) FROM Kept IN '" + other + "'").c_str()), "1");
    EXPECT_EQ(First(("SELECT A FROM [;DATABASE=" + other + "].Kept").c_str()), "x");
    // "Olsen" has five letters and just fits the TEXT(5) column. The one copied row takes the
    // count in the other file from 1 to 2.
    EXPECT_EQ(Run(("INSERT INTO Kept IN '" + other + "' SELECT NAME AS A FROM People WHERE ID = 1").c_str()), "1");
    EXPECT_EQ(First(("SELECT COUNT(*) FROM Kept IN '" + other + "'").c_str()), "2");
}
