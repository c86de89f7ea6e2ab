/*
 * Checks the reader of Jet SQL mostly on texts alone, without opening a database. The tests cover
 * turning a statement into the engine's SQL, bringing dates to one stored form, and recognising
 * statements that name another file. They also cover refusing nesting that is too deep and cutting
 * a statement into its clauses. Failure shows in two ways: translating and splitting throw
 * CEngineError on a text they cannot read, while the date helpers return an empty text and the
 * list of written files stays empty.
 */
#include "platform/data/JetSql.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/data/EngineDatabase.h"

TEST(JetSql, TranslatesTheJetForms)
{
    struct Case {
        const char* jet;
        const char* engine;
    };
    // Outputs are compared character by character, so added parentheses, quoting and spacing are
    // part of what is fixed here. TOP with ORDER BY becomes a LIMIT that counts the rows ranked 3
    // or better: ranks 1, 2, 3, 3, 5 give 4, which keeps the tie. Without ORDER BY nothing can tie
    // and a plain LIMIT 3 is enough. The length check is written out because the engine does not
    // enforce the size in VARCHAR(10).
    const Case cases[] = {
        {"SELECT * FROM [Fittest] WHERE TESTDATE = #03/01/2026#",
         "SELECT * FROM \"Fittest\" WHERE (\"TESTDATE\" = '2026-03-01 00:00:00')"},
        {"SELECT * FROM Daily WHERE [DATE] >= #12/25/2026 13:05:09#;",
         "SELECT * FROM \"Daily\" WHERE (\"DATE\" >= '2026-12-25 13:05:09')"},
        {"DELETE * FROM People", "DELETE FROM \"People\""},
        {"SELECT * FROM People WHERE LASTNAME = 'O''BRIEN' AND COMPANY = \"A'B\"",
         "SELECT * FROM \"People\" WHERE ((\"LASTNAME\" = 'O''BRIEN') AND (\"COMPANY\" = 'A''B'))"},
        {"SELECT COUNT(*) FROM People WHERE A <> 'x#1' AND B<=2",
         "SELECT count(*) FROM \"People\" WHERE ((\"A\" <> 'x#1') AND (\"B\" <= 2))"},
        {"UPDATE Fittest SET CUSTOM1LABEL = CUSTOM2LABEL", "UPDATE \"Fittest\" SET \"CUSTOM1LABEL\" = \"CUSTOM2LABEL\""},
        {"SELECT A & B FROM T WHERE C LIKE 'O*'", "SELECT jet_concat(\"A\", \"B\") FROM \"T\" WHERE (\"C\" LIKE 'O*')"},
        {"SELECT TOP 3 T.* FROM [T] ORDER BY [T].[A] DESC",
         "SELECT \"T\".* FROM \"T\" ORDER BY \"T\".\"A\" DESC LIMIT (SELECT COUNT(*) FROM (SELECT RANK() OVER (ORDER BY "
         "\"T\".\"A\" DESC) AS tav_rank FROM \"T\") WHERE tav_rank <= 3)"},
        {"SELECT TOP 3 A FROM T", "SELECT \"A\" FROM \"T\" LIMIT 3"},
        {"CREATE UNIQUE INDEX I ON T (A, [B] DESC)", "CREATE UNIQUE INDEX I ON T (A, \"B\" DESC)"},
        {"DROP TABLE [My Table]", "DROP TABLE \"My Table\""},
        {"CREATE TABLE Notes (NOTE TEXT(10) NULL, [WHEN] DATETIME NULL, N LONG)",
         "CREATE TABLE \"Notes\" (\"NOTE\" VARCHAR(10) COLLATE NOCASE CHECK(length(\"NOTE\")<=10) NULL, "
         "\"WHEN\" DATETIME NULL, \"N\" INTEGER)"},
        {"ALTER TABLE Notes ADD EXTRA TEXT(5) NULL",
         "ALTER TABLE \"Notes\" ADD COLUMN \"EXTRA\" VARCHAR(5) COLLATE NOCASE CHECK(length(\"EXTRA\")<=5) NULL"},
        {"ALTER TABLE [Notes] DROP COLUMN [EXTRA]", "ALTER TABLE \"Notes\" DROP COLUMN \"EXTRA\""},
        {"alter table Notes drop EXTRA", "ALTER TABLE \"Notes\" DROP COLUMN \"EXTRA\""},
        // A minus before a negative number stays apart from it: "--" starts a comment in the engine.
        {"SELECT A FROM T WHERE B = - -5 AND C = 1", "SELECT \"A\" FROM \"T\" WHERE ((\"B\" = - -5) AND (\"C\" = 1))"},
        {"SELECT --5, -(-5), - - -5 FROM T", "SELECT - -5, (- (-5)), - - -5 FROM \"T\""},
    };
    for (const Case& c : cases) EXPECT_EQ(CJetSql::Translate(c.jet), c.engine) << c.jet;
}

TEST(JetSql, DateTextsAndBadDates)
{
    EXPECT_EQ(CJetSql::DateText("3/1/2026"), "2026-03-01 00:00:00");
    EXPECT_EQ(CJetSql::DateText("12/31/2026 11:30 PM"), "2026-12-31 23:30:00");
    // The month comes first and is not swapped with the day when it is out of range, so month 13
    // gives an empty text.
    EXPECT_EQ(CJetSql::DateText("13/01/2026"), "");
    EXPECT_EQ(CJetSql::DateText("hello"), "");
    EXPECT_EQ(CJetSql::DateText("1/1/-5"), "");
    EXPECT_EQ(CJetSql::DateText("1/1/2026 -1:00"), "");
    // Inside a statement an impossible date throws, where the helper above would return an empty
    // text.
    EXPECT_THROW(CJetSql::Translate("SELECT * FROM T WHERE D = #99/99/2026#"), CEngineError);
    EXPECT_THROW(CJetSql::Translate("SELECT * FROM T WHERE A = 'open"), CEngineError);
}

TEST(JetSql, TextsWrittenIntoDateColumnsTakeTheStoredForm)
{
    struct Case {
        const char* text;
        const char* stored;
    };
    // Year-first and month-first dates end in the same form, and a missing time becomes midnight.
    // "1/4/09 2:05 PM" is January 4, 2009 at 14:05. A time alone is put on 1899-12-30. One wrong
    // part, such as hour 25 or trailing words, empties the whole result instead of keeping the
    // readable half.
    const Case cases[] = {
        {"2009-01-04 10:20:30", "2009-01-04 10:20:30"}, {"2009-01-04", "2009-01-04 00:00:00"},
        {"2009/1/4", "2009-01-04 00:00:00"},            {"2009-01-04T10:20", "2009-01-04 10:20:00"},
        {"01/04/2009", "2009-01-04 00:00:00"},          {"1/4/09 2:05 PM", "2009-01-04 14:05:00"},
        {"13:45:10", "1899-12-30 13:45:10"},            {"2/29/2008", "2008-02-29 00:00:00"},
        {"2/29/2009", ""},                              {"4/31/2009", ""},
        {"2009-13-01", ""},                             {"not a date", ""},
        {"2009-01-04 25:00", ""},                       {"2009-01-04 10:20 junk", ""},
        {"12345", ""},                                  {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CJetSql::StoredDate(c.text), c.stored) << c.text;
}

TEST(JetSql, RecognisesStatementsIntoOtherFiles)
{
    // The target and its file are taken out, and what is left in select is already translated. The
    // doubled quote in the path stands for one quote.
    CJetSql::Into insert = CJetSql::ParseInto("INSERT INTO [Fittest] IN '/data/it''s.mdb' SELECT * FROM [Fittest]");
    EXPECT_EQ(insert.kind, CJetSql::Into::Kind::InsertSelect);
    EXPECT_EQ(insert.table, "Fittest");
    EXPECT_EQ(insert.path, "/data/it's.mdb");
    EXPECT_EQ(insert.select, "SELECT * FROM \"Fittest\"");

    CJetSql::Into selectInto = CJetSql::ParseInto("SELECT * INTO [People] IN '/x/y.mdb' FROM [People]");
    EXPECT_EQ(selectInto.kind, CJetSql::Into::Kind::SelectInto);
    EXPECT_EQ(selectInto.path, "/x/y.mdb");
    EXPECT_EQ(selectInto.select, "SELECT * FROM \"People\"");
    EXPECT_TRUE(selectInto.isam.empty());

    // Within brackets "]]" stands for one "]", so the table is "Fit_]x.csv" and the source is
    // "A]B". The second quoted text after IN goes to isam, apart from the path.
    CJetSql::Into text = CJetSql::ParseInto("SELECT * INTO [Fit_]]x.csv] IN '/it''s' 'Text;' FROM [A]]B]");
    EXPECT_EQ(text.kind, CJetSql::Into::Kind::SelectInto);
    EXPECT_EQ(text.table, "Fit_]x.csv");
    EXPECT_EQ(text.path, "/it's");
    EXPECT_EQ(text.isam, "Text;");
    EXPECT_EQ(text.select, "SELECT * FROM \"A]B\"");

    // Without an IN clause it is still a SELECT INTO; the empty path is what marks the target as
    // local.
    CJetSql::Into local = CJetSql::ParseInto("SELECT A, B INTO Copy FROM T WHERE A = 1");
    EXPECT_EQ(local.kind, CJetSql::Into::Kind::SelectInto);
    EXPECT_TRUE(local.path.IsEmpty());
    EXPECT_EQ(local.select, "SELECT \"A\", \"B\" FROM \"T\" WHERE (\"A\" = 1)");

    // IN before a list of values is a comparison, not the name of a file.
    EXPECT_EQ(CJetSql::ParseInto("SELECT * FROM T WHERE A IN (1, 2)").kind, CJetSql::Into::Kind::None);
}

// However deep a statement nests, it is read or refused with Jet's "Query is too complex." before the
// reader's stack can run out; a pattern of many "*" is matched without recursion.
TEST(JetSql, DeepNestingIsRefusedBeforeTheStackRunsOut)
{
    // Repeats open and close around the inner text: "(", "1", ")" at depth 2 gives "((1))". An
    // empty close serves prefix operators.
    const auto nested = [](const std::string& open, const std::string& inner, const std::string& close, int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += inner;
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    // Each text nests through a different construct: parentheses, function arguments, NOT, the
    // signs, IN, EXISTS and the FROM clause. A depth limit missing from just one of them would
    // show here.
    const std::string deep[] = {
        "SELECT " + nested("(", "1", ")", 2000) + " FROM T",
        "SELECT " + nested("IIf(A = 1, ", "1", ", 0)", 2000) + " FROM T",
        "SELECT * FROM T WHERE " + nested("NOT ", "A = 1", "", 20000),
        "SELECT " + nested("-", "A", "", 20000) + " FROM T",
        "SELECT " + nested("+", "A", "", 20000) + " FROM T",
        "SELECT * FROM T WHERE A IN " + nested("(SELECT A FROM T WHERE A IN ", "(1)", ")", 3000),
        "SELECT * FROM T WHERE " + nested("EXISTS (SELECT * FROM T WHERE ", "A = 1", ")", 3000),
        "SELECT * FROM " + nested("(", "T", ")", 3000),
    };
    // Returns the error's message, or "read" when nothing was thrown, so a statement accepted by
    // mistake fails with a clear text.
    const auto refused = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const CEngineError& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    for (const std::string& sql : deep) {
        EXPECT_EQ(refused([&] { CJetSql::Translate(sql.c_str()); }), "Query is too complex.") << sql.substr(0, 60);
        // ParseInto has to read the SELECT behind the target as well, so the same limit must hold
        // on that way in.
        EXPECT_EQ(refused([&] { CJetSql::ParseInto(("INSERT INTO X IN 'o.mdb' " + sql).c_str()); }), "Query is too complex.");
    }
    // What a report nests stays readable.
    EXPECT_NO_THROW(CJetSql::Translate(("SELECT " + nested("IIf(A = 1, ", "1", ", 0)", 30) + " FROM T").c_str()));
}

// The other database files a statement writes, which the record editor backs up before it runs one.
TEST(JetSql, FilesAStatementWrites)
{
    // Reading from another file does not count as writing it, and neither does an export to
    // 'Text;', whose path is a folder and no database. The last case has an unclosed text: it
    // gives an empty list and does not throw, although its target is readable.
    const struct {
        const char* jet;
        std::vector<CString> files;
    } cases[] = {
        {"SELECT * FROM People IN '/d/o.mdb'", {}},
        {"DELETE FROM Fittest IN '/d/o.mdb'", {"/d/o.mdb"}},
        {"UPDATE [;DATABASE=/d/o.mdb].People SET A = 1", {"/d/o.mdb"}},
        {"INSERT INTO People IN '/d/o.mdb' SELECT * FROM People", {"/d/o.mdb"}},
        {"SELECT * INTO People IN '/d/o.mdb' FROM People", {"/d/o.mdb"}},
        {"SELECT * INTO [p.csv] IN '/d' 'Text;' FROM People", {}},
        {"DELETE FROM People", {}},
        {"DELETE FROM People IN '/d/o.mdb' WHERE A = 'open", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(CJetSql::FilesWritten(c.jet), c.files) << c.jet;
}

// Only the statement's own WHERE and ORDER BY split it: those in texts, names, dates and parentheses
// stay in their clause, which keeps its letters as typed.
TEST(JetSql, SplitsAStatementIntoItsOwnClauses)
{
    struct Case {
        const char* jet;
        const char* select;
        const char* where;
        const char* orderBy;
    };
    // Keywords count only as whole words, so NOWHERE and BORDER BYTES split nothing, while "order
    // by" with two spaces does. The first semicolon outside a text ends the statement, and the
    // ORDER BY after it is dropped; the one in 'a;b' stays. Absent clauses are empty texts.
    const Case cases[] = {
        {"SELECT * FROM People", "SELECT * FROM People", "", ""},
        {"  select * from People where LastName = 'x' order  by FirstName desc; ", "select * from People",
         "LastName = 'x'", "FirstName desc"},
        {"SELECT * FROM People ORDER BY LastName", "SELECT * FROM People", "", "LastName"},
        {"SELECT * FROM P WHERE Company = 'WHERE ORDER BY' OR Note = \"order by\"", "SELECT * FROM P",
         "Company = 'WHERE ORDER BY' OR Note = \"order by\"", ""},
        {"SELECT [Order By], [Where] FROM T WHERE [Where] > 1 ORDER BY [Order By]", "SELECT [Order By], [Where] FROM T",
         "[Where] > 1", "[Order By]"},
        {"SELECT * FROM T WHERE A IN (SELECT A FROM U WHERE B = (SELECT 1 ORDER BY 1) ORDER BY A) ORDER BY A",
         "SELECT * FROM T", "A IN (SELECT A FROM U WHERE B = (SELECT 1 ORDER BY 1) ORDER BY A)", "A"},
        {"SELECT (SELECT MAX(D) FROM U WHERE U.K = T.K) FROM T", "SELECT (SELECT MAX(D) FROM U WHERE U.K = T.K) FROM T",
         "", ""},
        {"SELECT NOWHERE, BORDER BYTES FROM T", "SELECT NOWHERE, BORDER BYTES FROM T", "", ""},
        {"SELECT * FROM T WHERE D > #01/02/2026# AND Note = 'a;b'; ORDER BY X", "SELECT * FROM T",
         "D > #01/02/2026# AND Note = 'a;b'", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const CJetSql::Clauses clauses = CJetSql::SplitClauses(c.jet);
        EXPECT_EQ(clauses.select, c.select) << c.jet;
        EXPECT_EQ(clauses.where, c.where) << c.jet;
        EXPECT_EQ(clauses.orderBy, c.orderBy) << c.jet;
    }
    // An unclosed text or an impossible date throws, so a caller never gets clauses cut at a
    // doubtful place.
    for (const char* unreadable : {"SELECT * FROM T WHERE A = 'open", "SELECT * FROM T WHERE D = #99/99/2026#"})
        EXPECT_THROW(CJetSql::SplitClauses(unreadable), CEngineError) << unreadable;
}
