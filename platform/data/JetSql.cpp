/*
 * Turns Jet SQL into the dialect of the storage engine, SQLite. Tokenize cuts a statement into
 * tokens that carry both a translated and a bare form; table definitions, index statements and
 * DROPs are then rewritten by short pattern functions, while queries and row changes go through
 * Translator, a recursive-descent reader that writes engine text as it advances. TranslateFull
 * picks the path once RequireJetVerb has accepted the verb. SplitClauses, ParseSingleTable,
 * ParseInto and FilesWritten answer questions about a statement from the same tokens. Refusals are
 * thrown as CEngineError, whereas the date functions return an empty text for what they cannot
 * read.
 */
#include "platform/data/JetSql.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/data/EngineError.h"
#include "platform/data/JetFunctions.h"

namespace {

// Word covers keywords, plain names and numbers alike; the reader decides by position which one it
// is. Name is set for [bracketed] names, which keeps a column called [ORDER] apart from the
// keyword ORDER.
enum class Kind { Word, Text, Name, Symbol, Space, Date };

// One piece of a statement in two forms: text can be pasted into the output, raw is for comparing.
// The name [My Col] has raw My Col and text "My Col" in double quotes; the word from has text from
// and raw FROM.
struct Token {
    Kind kind;
    std::string text;  // translated form
    std::string raw;   // Word: upper-cased; Name: the bare name; Text: the bare text
    // SplitClauses cuts the original text at these offsets, so they must count from the start of
    // the string given to Tokenize, blanks included.
    size_t at = 0;     // where it starts in the statement
};

// The dot belongs to a word, so T.C and 1.5 are one token each. Column and QualifiedName split
// such words at the dots again.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$'; }
// A dot opens a word only before a digit: .5 is a number, while the dot in [T].[C] becomes a
// symbol of its own, which Column and TableReference look for. Bytes from 0x80 up count as
// letters, so names with other than ASCII characters stay whole.
bool StartsWord(const std::string& s, size_t i)
{
    const char c = s[i];
    if (c == '.') return i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]));
    return IsWordChar(c) || static_cast<unsigned char>(c) >= 0x80;
}

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Builds an engine text literal by doubling the quotes inside. Jet also allows double quotes
// around a text, and both forms end up here: "it's" becomes 'it''s'.
std::string SqlText(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// Reads a quoted run starting at s[i] (the opening char); the closing char doubled stands for itself
// (also "]]" in a name, so that a name can hold any character).
std::string ReadQuoted(const std::string& s, size_t& i, char close)
{
    std::string value;
    for (++i; i < s.size(); ++i) {
        if (s[i] == close) {
            if (i + 1 < s.size() && s[i + 1] == close) {
                value += close;
                ++i;
                continue;
            }
            // Leaves i just behind the closing char, which is where Tokenize continues.
            ++i;
            return value;
        }
        value += s[i];
    }
    throw CEngineError("Syntax error in query: unterminated quote or bracket.", "42000");
}

// Each branch appends exactly one token and moves i forward by at least one character. The first
// lets the line at the end of the loop stamp the position on tokens.back(), the second ends the
// loop; a new branch has to keep both.
std::vector<Token> Tokenize(const std::string& s)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
            tokens.push_back({Kind::Space, " ", " "});
            i = j;
        } else if (c == '\'' || c == '"') {
            std::string value = ReadQuoted(s, i, c);
            tokens.push_back({Kind::Text, SqlText(value), value});
        } else if (c == '[') {
            std::string name = ReadQuoted(s, i, ']');
            tokens.push_back({Kind::Name, CJetSql::Identifier(name), name});
        } else if (c == '#') {
            // A date has no escape for #, so the next # closes it. A missing # and an unreadable
            // date both leave the text empty and throw, which means end is a real position when i
            // is moved behind it.
            size_t end = s.find('#', i + 1);
            std::string date = end == std::string::npos ? "" : CJetSql::LiteralDate(s.substr(i + 1, end - i - 1));
            if (date.empty())
                throw CEngineError("Syntax error in date in query expression '" +
                                       s.substr(i, end == std::string::npos ? std::string::npos : end - i + 1) + "'.",
                                   "22008");
            tokens.push_back({Kind::Date, SqlText(date), date});
            i = end + 1;
        } else if (StartsWord(s, i)) {
            size_t j = i;
            while (j < s.size() && (IsWordChar(s[j]) || static_cast<unsigned char>(s[j]) >= 0x80)) ++j;
            std::string word = s.substr(i, j - i);
            tokens.push_back({Kind::Word, word, Upper(word)});
            i = j;
        } else {
            // Joins the operators of two characters, such as <> and <=, into one token. Comparison
            // matches whole tokens, so without this "a <= 3" would be read as a < followed by a
            // stray =.
            size_t length = i + 1 < s.size() && std::strchr("<>!=|", c) && std::strchr("<>=|", s[i + 1]) ? 2 : 1;
            std::string symbol = s.substr(i, length);
            tokens.push_back({Kind::Symbol, symbol, symbol});
            i += length;
        }
        tokens.back().at = start;
    }
    return tokens;
}

// Significant tokens only (no blanks), which is what the patterns look at.
std::vector<Token> Significant(std::vector<Token> tokens)
{
    std::erase_if(tokens, [](const Token& t) { return t.kind == Kind::Space; });
    return tokens;
}

// Compares keywords and symbols with the upper-cased raw form, so word must be given in capitals.
// An index past the end is simply no match, which lets callers look ahead without a check of their
// own. Bracketed names and quoted texts do not match, even when they spell a keyword.
bool Is(const std::vector<Token>& t, size_t i, const char* word)
{
    return i < t.size() && (t[i].kind == Kind::Word || t[i].kind == Kind::Symbol) && t[i].raw == word;
}

bool IsName(const std::vector<Token>& t, size_t i)
{
    return i < t.size() && (t[i].kind == Kind::Word || t[i].kind == Kind::Name);
}

// For a plain word the text is taken, since raw has lost the letter case the user wrote.
std::string BareName(const Token& t) { return t.kind == Kind::Name ? t.raw : t.text; }

// Writes the tokens from..to-1 in their translated form with one blank between them, except after
// an opening bracket or a dot and before a comma, closing bracket or dot: "( A , B )" comes out as
// "(A, B)".
std::string Join(const std::vector<Token>& t, size_t from, size_t to)
{
    std::string out;
    for (size_t i = from; i < to && i < t.size(); ++i) {
        bool glue = out.empty() || out.back() == '(' || out.back() == '.' || t[i].text == "," ||
                    t[i].text == ")" || t[i].text == ".";
        if (!glue) out += ' ';
        out += t[i].text;
    }
    return out;
}

// One column definition of CREATE TABLE or ALTER TABLE ADD: "C TEXT(10) NULL" and the like.
std::string ColumnDefinition(const std::vector<Token>& t, size_t from, size_t to)
{
    if (from >= to) return "";
    // A table constraint is no column and is passed on as it stands. A column that bears such a
    // word as its name can still be defined in brackets, since Is does not match a Name token.
    if (Is(t, from, "CONSTRAINT") || Is(t, from, "PRIMARY") || Is(t, from, "UNIQUE")) return Join(t, from, to);
    std::string name = CJetSql::Identifier(BareName(t[from]));
    size_t i = from + 1;
    std::string type = i < to ? t[i].raw : "";
    ++i;
    int width = -1;
    // The width is read for whatever type it follows, but only the text types below use it; for
    // the others the brackets are skipped and dropped.
    if (Is(t, i, "(") && i + 2 < to && Is(t, i + 2, ")")) {
        width = std::atoi(t[i + 1].text.c_str());
        i += 3;
    }
    std::string out = name + " ";
    if (type == "TEXT" || type == "CHAR" || type == "VARCHAR" || type == "STRING" || type == "ALPHANUMERIC") {
        // Without a width a Jet text column holds 255 characters. SQLite does not enforce the
        // length in VARCHAR(n), so the CHECK does: C TEXT(10) becomes "C" VARCHAR(10) COLLATE
        // NOCASE CHECK(length("C")<=10). NOCASE gives the column Jet's comparison without regard
        // to case for ASCII letters.
        if (width <= 0) width = 255;
        out += "VARCHAR(" + std::to_string(width) + ") COLLATE NOCASE CHECK(length(" + name + ")<=" + std::to_string(width) + ")";
    } else if (type == "MEMO" || type == "LONGTEXT" || type == "LONGCHAR" || type == "NOTE") {
        out += "LONGCHAR COLLATE NOCASE";
    } else if (type == "DATETIME" || type == "DATE" || type == "TIME" || type == "TIMESTAMP") {
        out += "DATETIME";
    } else if (type == "LONG" || type == "INTEGER" || type == "INT" || type == "INTEGER4") {
        out += "INTEGER";
    } else if (type == "SHORT" || type == "SMALLINT" || type == "INTEGER2") {
        out += "SMALLINT";
    } else if (type == "BYTE" || type == "TINYINT") {
        out += "BYTE";
    } else if (type == "DOUBLE" || type == "FLOAT" || type == "NUMBER") {
        out += "DOUBLE";
    } else if (type == "SINGLE" || type == "REAL") {
        out += "REAL";
    } else if (type == "BIT" || type == "YESNO" || type == "LOGICAL" || type == "BOOLEAN") {
        out += "BIT";
    } else if (type == "COUNTER" || type == "AUTOINCREMENT") {
        // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY, so a
        // counter is the table's primary key as soon as it is defined.
        out += "INTEGER PRIMARY KEY AUTOINCREMENT";
    } else if (type == "CURRENCY" || type == "MONEY") {
        out += "CURRENCY";
    } else if (type == "GUID") {
        out += "GUID";
    } else if (type == "LONGBINARY" || type == "BINARY" || type == "OLEOBJECT" || type == "IMAGE") {
        out += "LONGBINARY";
    } else {
        throw CEngineError("Syntax error in field definition.", "42000");
    }
    // What follows the type, such as NOT NULL or PRIMARY KEY, goes through unchanged behind the
    // translated type.
    std::string rest = Join(t, i, to);
    return rest.empty() ? out : out + " " + rest;
}

// Expects the tokens CREATE and TABLE at 0 and 1, which TranslateFull has checked, so the table's
// name is at 2 and the list of definitions opens at 3.
std::string CreateTable(const std::vector<Token>& t)
{
    // CREATE TABLE name ( def, def, ... )
    size_t open = 3;
    if (!IsName(t, 2) || !Is(t, open, "(") || !Is(t, t.size() - 1, ")"))
        throw CEngineError("Syntax error in CREATE TABLE statement.", "42000");
    std::string out = "CREATE TABLE " + CJetSql::Identifier(BareName(t[2])) + " (";
    size_t start = open + 1;
    int depth = 0;
    bool first = true;
    // Cuts the list at commas outside inner brackets. In CREATE TABLE T (A LONG, B TEXT(5)) the
    // comma at token 6 ends the definition 4..5; the bracket of TEXT(5) raises depth to 1 and
    // lowers it again, and the closing bracket at token 12, the last one, ends the definition
    // 7..11.
    for (size_t i = start; i < t.size(); ++i) {
        if (Is(t, i, "(")) ++depth;
        if (Is(t, i, ")") && depth > 0) {
            --depth;
            continue;
        }
        if ((Is(t, i, ",") && depth == 0) || i == t.size() - 1) {
            out += (first ? "" : ", ") + ColumnDefinition(t, start, i);
            first = false;
            start = i + 1;
        }
    }
    return out + ")";
}

std::string AlterTable(const std::vector<Token>& t)
{
    // ALTER TABLE name ADD [COLUMN] def | DROP [COLUMN] name
    if (!IsName(t, 2)) throw CEngineError("Syntax error in ALTER TABLE statement.", "42000");
    std::string out = "ALTER TABLE " + CJetSql::Identifier(BareName(t[2])) + " ";
    // COLUMN is optional in the input, so the definition or name starts at token 4 or 5. The
    // output has the word COLUMN in both cases.
    size_t i = 4 + (Is(t, 4, "COLUMN") ? 1 : 0);
    if (Is(t, 3, "ADD")) return out + "ADD COLUMN " + ColumnDefinition(t, i, t.size());
    if (Is(t, 3, "DROP") && IsName(t, i)) return out + "DROP COLUMN " + CJetSql::Identifier(BareName(t[i]));
    throw CEngineError("Syntax error in ALTER TABLE statement.", "42000");
}

}  // namespace

const char CJetSql::kTooComplex[] = "Query is too complex.";

// Quotes a name for the engine and doubles a double quote inside it, so that blanks, keywords and
// other characters can be part of a name: a"b becomes "a""b".
std::string CJetSql::Identifier(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

namespace {
// Checks a calendar date and time, with 100 to 9999 as the range of years. The table gives
// February 29 days and the leap year test then takes the last one back: 1900 divides by 100 but
// not by 400 and has no 29 February, 2000 has one. The month is tested before it is used as an
// index.
bool IsValidDate(int year, int month, int day, int hour, int minute, int second)
{
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return false;
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// The stored form has a fixed width with the largest unit first, so comparing two such texts as
// strings also compares them in time. This relies on a four-digit year, which IsValidDate's range
// ensures.
std::string FormatStored(int year, int month, int day, int hour, int minute, int second)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}
}  // namespace

// Reads month/day/year with an optional time and AM or PM, and returns the stored form, or "" if
// it is no valid date. "1/5/24 2:30 PM" gives 2024-01-05 14:30:00; without a time the result is
// midnight.
std::string CJetSql::DateText(const std::string& jetDate)
{
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
    if (std::sscanf(jetDate.c_str(), " %d/%d/%d%n", &month, &day, &year, &used) != 3) return "";
    std::string rest = jetDate.substr(static_cast<size_t>(used));
    // Fewer than two parts of a time are accepted only if nothing but blanks follows the date, so
    // "1/5/2024 5" is refused instead of losing the 5.
    if (std::sscanf(rest.c_str(), " %d:%d:%d", &hour, &minute, &second) < 2 &&
        rest.find_first_not_of(' ') != std::string::npos)
        return "";
    std::string upperRest = Upper(rest);
    // On the twelve-hour clock 12 PM stays 12 and 12 AM becomes 0; the other PM hours gain 12.
    if (upperRest.find("PM") != std::string::npos && hour < 12) hour += 12;
    if (upperRest.find("AM") != std::string::npos && hour == 12) hour = 0;
    // Two-digit years are split at 30: 29 becomes 2029 and 30 becomes 1930.
    if (year >= 0 && year < 100) year += year < 30 ? 2000 : 1900;
    if (!IsValidDate(year, month, day, hour, minute, second)) return "";
    return FormatStored(year, month, day, hour, minute, second);
}


// Normalises a date text to the stored form. It tries year first, then Jet's month/day/year if
// there is a slash, and last a time alone; "" means that none of them fits or that the date does
// not exist.
std::string CJetSql::StoredDate(const std::string& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    char separator = 0;
    std::string rest;
    // The position of the first separator is tested as well, because "12/31/2024" also fills all
    // four fields here: 12, a slash, 31 and the 20 of the year. Its first separator is at 2 and
    // not at 4, so it goes on to the month-first branch below.
    if (std::sscanf(text.c_str(), " %4d%c%2d%*[-/]%2d%n", &year, &separator, &month, &day, &used) == 4 &&
        (separator == '-' || separator == '/') && text.find_first_of("-/") == text.find_first_not_of(' ') + 4) {
        rest = text.substr(static_cast<size_t>(used));
        if (!rest.empty() && (rest[0] == 'T' || rest[0] == ' ')) rest[0] = ' ';
        const size_t start = rest.find_first_not_of(' ');
        if (start != std::string::npos) {
            int end = 0;
            // end is set after the minutes and moved on if seconds follow, so whatever stands
            // behind it is unread text. "10:30" and "10:30:15" pass, while "10:30:" and
            // "10:30:15.5" leave a rest and are refused. With fewer than two parts end is not
            // looked at.
            const int parts = std::sscanf(rest.c_str(), " %2d:%2d%n:%2d%n", &hour, &minute, &end, &second, &end);
            if (parts < 2 || rest.find_first_not_of(' ', static_cast<size_t>(end)) != std::string::npos) return "";
        }
    } else if (text.find('/') != std::string::npos) {
        const std::string jet = DateText(text);
        if (jet.empty() || std::sscanf(jet.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6)
            return "";
    } else {
        int end = 0;
        // A time without a date lies on 30 December 1899, the day zero of Jet's dates: "10:30"
        // becomes 1899-12-30 10:30:00.
        year = 1899, month = 12, day = 30;
        const int parts = std::sscanf(text.c_str(), " %2d:%2d%n:%2d%n", &hour, &minute, &end, &second, &end);
        if (parts < 2 || text.find_first_not_of(' ', static_cast<size_t>(end)) != std::string::npos) return "";
    }
    return IsValidDate(year, month, day, hour, minute, second) ? FormatStored(year, month, day, hour, minute, second) : "";
}

namespace {

const char kInvalidStatement[] = "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'.";
// Levels of nesting (parentheses, subqueries, function arguments, NOT, signs) a statement may have:
// each level is a few calls deep in the reader, and beyond this the stack could run out.
constexpr int kMaxNesting = 100;

// The functions of the Jet dialect an operator may call: the engine's name and the arguments taken.
struct JetFunction {
    const char* jet;
    const char* engine;
    int minArgs;
    int maxArgs;
};
// This table is the complete list of functions a statement may call: Function refuses a name that
// is not in it, even one the engine would know. Names in the first column must be in capitals,
// since they are compared with the upper-cased word. The counts are those of the arguments
// written, and COUNT(*) counts as one.
const JetFunction kFunctions[] = {
    {"COUNT", "count", 1, 1},       {"SUM", "sum", 1, 1},           {"AVG", "avg", 1, 1},
    {"MIN", "min", 1, 1},           {"MAX", "max", 1, 1},           {"FIRST", "jet_first", 1, 1},
    {"LAST", "jet_last", 1, 1},     {"IIF", "jet_iif", 3, 3},       {"NZ", "jet_nz", 1, 2},
    {"UCASE", "upper", 1, 1},       {"LCASE", "lower", 1, 1},       {"LEN", "jet_len", 1, 1},
    {"LEFT", "jet_left", 2, 2},     {"RIGHT", "jet_right", 2, 2},   {"MID", "jet_mid", 2, 3},
    {"TRIM", "jet_trim", 1, 1},     {"LTRIM", "jet_ltrim", 1, 1},   {"RTRIM", "jet_rtrim", 1, 1},
    {"INSTR", "jet_instr", 2, 3},   {"VAL", "jet_val", 1, 1},       {"CSTR", "jet_cstr", 1, 1},
    {"FORMAT", "jet_format", 1, 2}, {"YEAR", "jet_year", 1, 1},     {"MONTH", "jet_month", 1, 1},
    {"DAY", "jet_day", 1, 1},       {"HOUR", "jet_hour", 1, 1},     {"MINUTE", "jet_minute", 1, 1},
    {"SECOND", "jet_second", 1, 1}, {"WEEKDAY", "jet_weekday", 1, 1}, {"NOW", "jet_now", 0, 0},
    {"DATE", "jet_date", 0, 0},     {"TIME", "jet_time", 0, 0},     {"DATEADD", "jet_dateadd", 3, 3},
    {"DATEDIFF", "jet_datediff", 3, 3}, {"DATEPART", "jet_datepart", 2, 2}, {"DATEVALUE", "jet_datevalue", 1, 1},
    {"CDATE", "jet_datevalue", 1, 1}, {"CINT", "jet_cint", 1, 1},   {"CLNG", "jet_cint", 1, 1},
    {"CDBL", "jet_cdbl", 1, 1},     {"INT", "jet_int", 1, 1},       {"FIX", "jet_fix", 1, 1},
    {"ABS", "abs", 1, 1},           {"SGN", "sign", 1, 1},          {"ROUND", "jet_round", 1, 2},
    {"ISNULL", "jet_isnull", 1, 1}, {"SPACE", "jet_space", 1, 1},   {"REPLACE", "jet_replace", 3, 3},
    {"STRCOMP", "jet_strcomp", 2, 3}, {"ASC", "jet_asc", 1, 1},     {"CHR", "jet_chr", 1, 1},
    {"SQR", "jet_sqr", 1, 1},
};

// Words of a statement that go into the translation as they are (LEFT and RIGHT unless they call a
// function).
bool IsKeptWord(const std::string& w)
{
    static const char* const kWords[] = {"UNION", "GROUP", "ORDER", "AS",     "ASC",    "DESC", "INNER",
                                         "LEFT",  "RIGHT", "OUTER", "INSERT", "DELETE", "ALL"};
    for (const char* word : kWords)
        if (w == word) return true;
    return false;
}

// Words that end an expression and belong to the statement around it.
bool IsClauseWord(const std::string& w)
{
    static const char* const kWords[] = {"FROM", "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "AS", "ASC", "DESC",
                                         "INTO", "SET", "VALUES", "INNER", "LEFT", "RIGHT", "JOIN", "ON", "SELECT",
                                         "BY", "THEN", "ELSE", "END", "WHEN", "IN"};
    for (const char* word : kWords)
        if (w == word) return true;
    return false;
}

// Numbers arrive as words; the first character tells them apart.
bool IsNumberWord(const Token& t)
{
    return t.kind == Kind::Word && !t.text.empty() &&
           (std::isdigit(static_cast<unsigned char>(t.text[0])) || t.text[0] == '.');
}

// A translated piece of an expression together with what is known of its kind. Type serves two
// purposes: CheckComparable finds a text or number set against the wrong sort of column, and
// Statement notes select columns that are dates. As soon as an operator joins two pieces, Make
// sets the type back to Other.
struct Expr {
    enum class Type { Other, Number, Text, Date, Column, Null } type = Type::Other;
    std::string sql;
    std::string qualifier, column;  // a column reference
};

// Reads a statement once from left to right, with m_i at the next token to read, and returns
// engine text. Statement handles the clauses and calls Expression for the values; Expression
// descends through one method per level of precedence, from Or down to Primary, and Primary climbs
// back to Expression or Statement for brackets. Nearly every combined piece is returned in
// brackets or as a function call, so the engine's own precedence does not regroup what Jet's
// precedence has grouped.
class Translator {
public:
    Translator(const std::vector<Token>& t, const CJetSql::ColumnKinds* catalog, std::vector<CString>* external)
        : m_t(t), m_catalog(catalog), m_external(external)
    {
        FindTables();
    }

    // The statement from the current token up to the end, or up to a ")" that closes an outer one.
    std::string Statement(bool inner = false)
    {
        const Nesting nesting(m_depth);
        std::string out;
        // Tells what a comma or an opening bracket means at this point: expressions after SELECT,
        // BY and VALUES, tables or a nested statement after FROM, JOIN, INTO, UPDATE and TABLE. At
        // the start it is false, so a statement may begin with a bracketed SELECT.
        bool expressions = false;
        std::string top;
        bool percent = false;
        bool distinct = false;
        bool selectList = false;  // in the first select list of the whole statement
        size_t fromAt = std::string::npos, orderAt = std::string::npos;  // where FROM and ORDER BY begin in out
        while (m_i < m_t.size()) {
            const Token& tok = m_t[m_i];
            if (Is(m_t, m_i, ")")) {
                // An inner statement stops in front of its closing bracket and leaves it to the
                // caller, who checks it with Expect. At the outermost level nobody has opened one.
                if (inner) break;
                Syntax();
            }
            // The callers have removed semicolons at the end, so one met here has something behind
            // it.
            if (Is(m_t, m_i, ";")) Syntax("Characters found after end of SQL statement.");
            const std::string w = tok.kind == Kind::Word ? tok.raw : "";
            if (w == "SELECT") {
                // Only the first select list of the whole statement describes the result's
                // columns. m_listed is set by any SELECT, so the later parts of a UNION and
                // subqueries add nothing to m_dates.
                selectList = !inner && !m_listed;
                m_listed = true;
                SelectHead(out, top, percent, distinct);
                expressions = true;
                continue;
            }
            if (w == "WHERE" || w == "HAVING" || w == "ON") {
                Emit(out, w);
                ++m_i;
                Emit(out, Expression().sql);
                continue;
            }
            if (w == "BY" || w == "VALUES") {
                Emit(out, w);
                ++m_i;
                expressions = true;
                continue;
            }
            if (w == "FROM" || w == "JOIN" || w == "INTO" || w == "UPDATE" || w == "TABLE") {
                selectList = false;
                // Remembers the length of out before the word is written. Emit then puts one blank
                // in front of it, which is why the TOP code at the end cuts at fromAt + 1 and
                // orderAt + 1. A subquery has its own call of Statement and its own out, so its
                // FROM does not disturb these marks.
                if (w == "FROM" && fromAt == std::string::npos) fromAt = out.size();
                Emit(out, w);
                ++m_i;
                expressions = false;
                if (m_i < m_t.size() && !Is(m_t, m_i, "(")) Emit(out, TableReference());
                continue;
            }
            // Jet allows DELETE * FROM T, the engine wants DELETE FROM T, so the star is dropped.
            if (w == "DELETE" && Is(m_t, m_i + 1, "*")) {
                Emit(out, "DELETE");
                m_i += 2;
                continue;
            }
            // LEFT and RIGHT are words of a join as well as functions; the bracket behind them
            // decides, and LEFT(A, 2) is left to Expression.
            const bool call = Is(m_t, m_i + 1, "(");
            if (w == "SET") {
                Emit(out, "SET");
                ++m_i;
                Emit(out, Assignments());
                continue;
            }
            if (IsKeptWord(w) && !(call && (w == "LEFT" || w == "RIGHT"))) {
                if (w == "UNION" && !top.empty()) Syntax();  // a TOP of a part of a union is not kept
                if (w == "ORDER") orderAt = out.size();
                Emit(out, w);
                ++m_i;
                if (w == "AS" && m_i < m_t.size()) Emit(out, Alias());
                continue;
            }
            if (Is(m_t, m_i, ",")) {
                out += ",";
                ++m_i;
                // In a list of tables the next one is read right here, so that a table of another
                // file is recognised after a comma too. A bracket is left to the loop, which reads
                // it as a nested statement.
                if (!expressions && m_i < m_t.size() && !Is(m_t, m_i, "(")) Emit(out, TableReference());
                continue;
            }
            // Besides a nested SELECT this also reads the column list of INSERT INTO T (A, B):
            // there the first name is emitted as written further down, and those after a comma are
            // quoted by TableReference.
            if (Is(m_t, m_i, "(") && !expressions) {
                ++m_i;
                Emit(out, "(" + Statement(true) + ")");
                Expect(")");
                continue;
            }
            if (expressions) {
                const Expr item = Expression();
                if (selectList) {
                    // A star stands for an unknown number of columns, so positions in m_dates
                    // would no longer match. It is emptied, which leaves the whole result without
                    // date marks. COUNT(*) ends with a bracket and is not caught by this test.
                    if (!item.sql.empty() && item.sql.back() == '*') {  // the columns behind * are not known here
                        m_dates.clear();
                        selectList = false;
                    } else {
                        m_dates.push_back(item.type == Expr::Type::Date);
                    }
                }
                Emit(out, item.sql);
                if (StartsAnExpression())
                    Syntax();  // two expressions without an operator between them
                continue;
            }
            Emit(out, tok.kind == Kind::Name ? tok.text : tok.text);
            ++m_i;
        }
        if (top.empty()) return out;
        // The engine has no TOP, so the count becomes a LIMIT at the end. For PERCENT it is worked
        // out by a subquery over the statement as translated so far, which is why this happens
        // after the loop.
        std::string count = percent ? Share(out, top) : top;
        // TOP does not choose between equal values: the rows that tie with the last one in the ORDER BY
        // come along, as many as rank within the count.
        if (orderAt != std::string::npos && fromAt != std::string::npos && fromAt < orderAt && !distinct)
            count = "(SELECT COUNT(*) FROM (SELECT RANK() OVER (" + out.substr(orderAt + 1) + ") AS tav_rank " +
                    out.substr(fromAt + 1, orderAt - fromAt - 1) + ") WHERE tav_rank <= " + count + ")";
        return out + " LIMIT " + count;
    }

    // SELECT with its DISTINCT (noted), DISTINCTROW or ALL, and its TOP n [PERCENT], which the statement
    // keeps for its end.
    void SelectHead(std::string& out, std::string& top, bool& percent, bool& distinct)
    {
        Emit(out, "SELECT");
        ++m_i;
        // DISTINCTROW and ALL are read and dropped; only DISTINCT has a counterpart in the output.
        while (Is(m_t, m_i, "DISTINCT") || Is(m_t, m_i, "DISTINCTROW") || Is(m_t, m_i, "ALL")) {
            if (Is(m_t, m_i, "DISTINCT")) {
                Emit(out, "DISTINCT");
                distinct = true;
            }
            ++m_i;
        }
        if (Is(m_t, m_i, "TOP")) {
            // The count is pasted into the LIMIT as text, so it has to be a number written in the
            // statement.
            if (m_i + 1 >= m_t.size() || !IsNumberWord(m_t[m_i + 1])) Syntax();
            top = m_t[m_i + 1].text;
            m_i += 2;
            percent = Is(m_t, m_i, "PERCENT");
            if (percent) ++m_i;
        }
    }

    // True when the current token can start an expression: a name, a literal or a word that is no
    // clause word.
    bool StartsAnExpression() const
    {
        if (m_i >= m_t.size()) return false;
        const Token& t = m_t[m_i];
        return t.kind == Kind::Name || t.kind == Kind::Text || t.kind == Kind::Date || IsNumberWord(t) ||
               (t.kind == Kind::Word && !IsClauseWord(t.raw) && t.raw != "OUTER" && t.raw != "ALL");
    }

    // Per column of the statement's result: whether its value is a date that an expression makes.
    const std::vector<bool>& Dates() const { return m_dates; }

    size_t Position() const { return m_i; }
    void Seek(size_t i) { m_i = i; }

    Expr Expression()
    {
        const Nesting nesting(m_depth);
        return Or();
    }

    // A table after FROM, JOIN, UPDATE or INTO: [;DATABASE=path].T, T IN 'path', or a plain name.
    std::string TableReference()
    {
        // Returns "" and reads nothing if no name follows. Emit ignores the empty text, and the
        // loop in Statement deals with the token itself.
        if (m_i >= m_t.size() || !IsName(m_t, m_i)) return "";
        const Token& tok = m_t[m_i++];
        std::string name = BareName(tok);
        std::string path;
        // The bracketed part is one Name token, the dot a symbol and the table a token of its own.
        // The prefix ;DATABASE= has 10 characters, so the path starts at 10.
        if (tok.kind == Kind::Name && Upper(name).rfind(";DATABASE=", 0) == 0 && Is(m_t, m_i, ".") && IsName(m_t, m_i + 1)) {
            path = name.substr(10);
            name = BareName(m_t[m_i + 1]);
            m_i += 2;
        } else if (Is(m_t, m_i, "IN") && m_i + 1 < m_t.size() && m_t[m_i + 1].kind == Kind::Text) {
            path = m_t[m_i + 1].raw;
            m_i += 2;
        }
        if (path.empty()) return QualifiedName(name);
        if (!m_external) Syntax("Tables of another file cannot be reached here.");
        m_external->push_back(path.c_str());
        // The number is the path's index in the list: the first foreign table is in schema
        // tav_ext0, the second in tav_ext1, even if both name the same file. Whoever runs the
        // statement needs the paths under these names, so the order of the list matters.
        return "tav_ext" + std::to_string(m_external->size() - 1) + "." + CJetSql::Identifier(name);
    }

private:
    // One level of nesting while it is read; a level beyond kMaxNesting refuses the statement.
    class Nesting {
    public:
        // The check comes before the increment. If it throws, the destructor does not run for the
        // unfinished object, and the count stays balanced.
        explicit Nesting(int& depth) : m_depth(depth)
        {
            if (m_depth >= kMaxNesting) throw CEngineError(CJetSql::kTooComplex, "42000");
            ++m_depth;
        }
        ~Nesting() { --m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        int& m_depth;
    };

    // Without a text of its own the message quotes up to four tokens from m_i on, so callers
    // should raise it before they move past the offending token.
    [[noreturn]] void Syntax(const std::string& text = "") const
    {
        if (!text.empty()) throw CEngineError(text, "42000");
        std::string near;
        for (size_t i = m_i; i < m_t.size() && i < m_i + 4; ++i) near += (near.empty() ? "" : " ") + m_t[i].raw;
        throw CEngineError("Syntax error (missing operator) in query expression '" + near + "'.", "42000");
    }

    void Expect(const char* symbol)
    {
        if (!Is(m_t, m_i, symbol)) Syntax();
        ++m_i;
    }

    // Appends with one blank in between, except after an opening bracket or before a lone comma or
    // closing bracket. The rank count of TOP relies on this single blank when it cuts pieces out
    // of the text.
    static void Emit(std::string& out, const std::string& text)
    {
        if (text.empty()) return;
        if (!out.empty() && out.back() != '(' && text != ")" && text != ",") out += ' ';
        out += text;
    }

    // SET C = expression, ...
    std::string Assignments()
    {
        std::string out;
        do {
            // From the second round on the current token is the comma that kept the loop going; it
            // is stepped over here.
            if (!out.empty()) {
                ++m_i;
                out += ", ";
            }
            if (m_i >= m_t.size() || !IsName(m_t, m_i)) Syntax();
            Expr column = Column();
            // The first = is the assignment, a later one belongs to the expression and compares:
            // SET A = B = 1 gives "A" = ("B" = 1).
            Expect("=");
            Expr value = Expression();
            // A value of the wrong kind is refused on assignment with the same rule as in a
            // comparison.
            CheckComparable(column, value);
            out += column.sql + " = " + value.sql;
        } while (Is(m_t, m_i, ","));
        return out;
    }

    std::string Alias()
    {
        const Token& tok = m_t[m_i++];
        return tok.kind == Kind::Name || tok.kind == Kind::Word ? CJetSql::Identifier(BareName(tok)) : tok.text;
    }

    // "T.C" and the like as engine identifiers.
    static std::string QualifiedName(const std::string& word)
    {
        std::string out;
        size_t start = 0;
        while (true) {
            const size_t dot = word.find('.', start);
            const std::string part = word.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            out += (out.empty() ? "" : ".") + (part == "*" ? part : CJetSql::Identifier(part));
            if (dot == std::string::npos) return out;
            start = dot + 1;
        }
    }

    // The rows of TOP n PERCENT: Jet rounds a share of the rows up to the next whole row.
    static std::string Share(const std::string& select, const std::string& top)
    {
        // Adding almost 100 before the division makes the cast round up: 25 percent of 10 rows is
        // (250 + 99.999999) / 100 = 3.49..., hence 3 rows, while 25 percent of 20 rows is 5.99...
        // and stays at 5.
        return "(SELECT CAST((COUNT(*) * " + top + " + 99.999999) / 100 AS INTEGER) FROM (" + select + "))";
    }

    // Tables the statement names, with their aliases, for the type of a column in a comparison.
    void FindTables()
    {
        // Runs in the constructor, before any translation, because the select list is read before
        // the FROM that explains its columns. It looks at the tokens at every depth, so tables of
        // subqueries are in the list as well.
        for (size_t i = 0; i + 1 < m_t.size(); ++i) {
            if (!(Is(m_t, i, "FROM") || Is(m_t, i, "JOIN") || Is(m_t, i, "UPDATE") || Is(m_t, i, "INTO"))) continue;
            for (size_t j = i + 1; j < m_t.size() && IsName(m_t, j);) {
                std::string name = BareName(m_t[j]);
                std::string alias = name;
                size_t k = j + 1;
                if (Is(m_t, k, "AS")) ++k;
                // A second name behind the table is its alias unless it is a word of the next
                // clause: in "FROM T WHERE" the alias stays T, in "FROM T AS X" and "FROM T X" it
                // is X.
                if (IsName(m_t, k) && !IsClauseWord(m_t[k].raw) && m_t[k].raw != "INNER" && m_t[k].raw != "WHERE") alias = BareName(m_t[k++]);
                m_tables.push_back({name, alias});
                if (!Is(m_t, k, ",")) break;
                j = k + 1;
            }
        }
    }

    // 'T' text, 'N' number, 'D' date, 0 unknown.
    char KindOf(const Expr& e) const
    {
        if (e.type != Expr::Type::Column || !m_catalog) return 0;
        char found = 0;
        for (const auto& [table, alias] : m_tables) {
            // A qualifier may be the alias or the table's own name, in either letter case. An
            // unqualified column is looked up in all tables found.
            if (!e.qualifier.empty() && CString(e.qualifier.c_str()).CompareNoCase(alias.c_str()) != 0 &&
                CString(e.qualifier.c_str()).CompareNoCase(table.c_str()) != 0)
                continue;
            const char kind = (*m_catalog)(table, e.column);
            if (!kind) continue;
            // If two tables disagree, say Id is a number in one and a text in the other, the kind
            // counts as unknown and no mismatch is raised.
            if (found && found != kind) return 0;
            found = kind;
        }
        return found;
    }

    // A text column compared with a number, or a number column with a text, is Jet's type mismatch.
    void CheckComparable(const Expr& a, const Expr& b) const
    {
        // Tries both orders, so that 5 = T.Name is caught like T.Name = 5. Without a catalog
        // KindOf gives 0 and nothing is refused.
        for (const auto& [column, value] : {std::pair(&a, &b), std::pair(&b, &a)}) {
            const char kind = KindOf(*column);
            if ((kind == 'T' && value->type == Expr::Type::Number) || (kind == 'N' && value->type == Expr::Type::Text))
                throw CEngineError::TypeMismatch();
        }
    }

    static Expr Make(std::string sql) { return {Expr::Type::Other, std::move(sql), "", ""}; }

    // The left side of a comparison. The text columns' NOCASE folds ASCII letters only: where a side
    // holds other characters, the comparison takes the collation that folds every letter (the
    // column's index, ordered by NOCASE, cannot serve it). ASCII comparisons stay as they are.
    static std::string Compared(const Expr& left, std::initializer_list<const Expr*> others)
    {
        // Looks at the translated text of the operands, not at stored values, so a column name
        // with such a letter also switches the collation. An explicit COLLATE on the left side
        // governs the whole comparison in SQLite, and for BETWEEN both of its bounds.
        bool ascii = IsAscii(left.sql);
        for (const Expr* other : others) ascii = ascii && IsAscii(other->sql);
        return ascii ? left.sql : "(" + left.sql + ") COLLATE " + kJetNoCase;
    }

    static bool IsAscii(const std::string& sql)
    {
        return std::all_of(sql.begin(), sql.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }

    // OR and XOR share the weakest level and group from left to right. AND is read one level
    // below, so A OR B AND C becomes (A OR (B AND C)).
    Expr Or()
    {
        Expr left = And();
        while (Is(m_t, m_i, "OR") || Is(m_t, m_i, "XOR")) {
            const bool exclusive = Is(m_t, m_i, "XOR");
            ++m_i;
            Expr right = And();
            left = Make(exclusive ? "((" + left.sql + ") <> (" + right.sql + "))" : "(" + left.sql + " OR " + right.sql + ")");
        }
        return left;
    }

    Expr And()
    {
        Expr left = Not();
        while (Is(m_t, m_i, "AND")) {
            ++m_i;
            Expr right = Not();
            left = Make("(" + left.sql + " AND " + right.sql + ")");
        }
        return left;
    }

    Expr Not()
    {
        // NOT binds weaker than a comparison: NOT A = B is read as NOT (A = B). Each further NOT
        // is a recursive call and therefore counts as a level of nesting.
        if (Is(m_t, m_i, "NOT")) {
            const Nesting nesting(m_depth);
            ++m_i;
            return Make("(NOT " + Not().sql + ")");
        }
        return Comparison();
    }

    Expr Comparison()
    {
        Expr left = Concatenation();
        while (m_i < m_t.size()) {
            static const char* const kOperators[] = {"=", "<>", "<", ">", "<=", ">="};
            const char* op = nullptr;
            for (const char* candidate : kOperators)
                if (Is(m_t, m_i, candidate)) op = candidate;
            if (op) {
                ++m_i;
                Expr right = Concatenation();
                CheckComparable(left, right);
                left = Make("(" + Compared(left, {&right}) + " " + op + " " + right.sql + ")");
                continue;
            }
            // A NOT at this place is taken only if LIKE, BETWEEN or IN follows. Otherwise nothing
            // is consumed and the loop ends at it.
            const bool negated = Is(m_t, m_i, "NOT") && (Is(m_t, m_i + 1, "LIKE") || Is(m_t, m_i + 1, "BETWEEN") ||
                                                         Is(m_t, m_i + 1, "IN"));
            const size_t at = m_i + (negated ? 1 : 0);
            const std::string no = negated ? "NOT " : "";
            if (Is(m_t, at, "LIKE")) {
                m_i = at + 1;
                Expr right = Concatenation();
                left = Make("(" + left.sql + " " + no + "LIKE " + right.sql + ")");
            } else if (Is(m_t, at, "BETWEEN")) {
                m_i = at + 1;
                // The bounds are read at the level below comparisons, which does not know AND.
                // That leaves the AND between them for Expect, and a later AND joins conditions as
                // usual.
                Expr low = Concatenation();
                Expect("AND");
                Expr high = Concatenation();
                CheckComparable(left, low);
                CheckComparable(left, high);
                left = Make("(" + Compared(left, {&low, &high}) + " " + no + "BETWEEN " + low.sql + " AND " + high.sql + ")");
            } else if (Is(m_t, at, "IN") && Is(m_t, at + 1, "(")) {
                m_i = at + 1;
                // Primary reads the bracket, whether it holds a list of values or a SELECT, and
                // returns it with its brackets.
                Expr list = Primary();
                left = Make("(" + Compared(left, {&list}) + " " + no + "IN " + list.sql + ")");
            } else if (Is(m_t, m_i, "IS")) {
                ++m_i;
                const bool isNot = Is(m_t, m_i, "NOT");
                if (isNot) ++m_i;
                Expect("NULL");
                left = Make("(" + left.sql + (isNot ? " IS NOT NULL)" : " IS NULL)"));
            } else {
                break;
            }
        }
        return left;
    }

    // A level of operators that bind left to right and become one function each: a & b & c.
    Expr LeftToRight(Expr (Translator::*next)(), const char* op, const char* function)
    {
        // Wraps from the inside out: A & B & C becomes jet_concat(jet_concat(A, B), C). next names
        // the level that binds tighter and supplies each operand.
        Expr left = (this->*next)();
        while (Is(m_t, m_i, op)) {
            ++m_i;
            Expr right = (this->*next)();
            left = Make(std::string(function) + "(" + left.sql + ", " + right.sql + ")");
        }
        return left;
    }

    Expr Concatenation() { return LeftToRight(&Translator::Additive, "&", "jet_concat"); }

    Expr Additive()
    {
        Expr left = Modulo();
        while (Is(m_t, m_i, "+") || Is(m_t, m_i, "-")) {
            const bool plus = Is(m_t, m_i, "+");
            ++m_i;
            Expr right = Modulo();
            // The plus goes through a function of the dialect, because in Jet it also joins texts;
            // minus can stay the engine's operator.
            left = Make(plus ? "jet_add(" + left.sql + ", " + right.sql + ")" : "(" + left.sql + " - " + right.sql + ")");
        }
        return left;
    }

    Expr Modulo() { return LeftToRight(&Translator::IntegerDivision, "MOD", "jet_mod"); }

    Expr IntegerDivision() { return LeftToRight(&Translator::Multiplicative, "\\", "jet_idiv"); }

    Expr Multiplicative()
    {
        Expr left = Unary();
        while (Is(m_t, m_i, "*") || Is(m_t, m_i, "/")) {
            const bool times = Is(m_t, m_i, "*");
            ++m_i;
            Expr right = Unary();
            // SQLite divides two whole numbers without a fraction, 5 / 2 = 2, where Jet gives 2.5;
            // hence the function for the slash.
            left = Make(times ? "(" + left.sql + " * " + right.sql + ")" : "jet_div(" + left.sql + ", " + right.sql + ")");
        }
        return left;
    }

    Expr Unary()
    {
        if (Is(m_t, m_i, "-") || Is(m_t, m_i, "+")) {
            const Nesting nesting(m_depth);
            const bool minus = Is(m_t, m_i, "-");
            ++m_i;
            Expr operand = Unary();
            if (!minus) return operand;
            // A signed number stays a Number, so that CheckComparable still recognises -5 against
            // a text column. With a second minus, "5" becomes "-5" and then "- -5".
            if (operand.type == Expr::Type::Number) {
                // Apart from a minus of its own: "--" starts a comment in the engine.
                operand.sql = (operand.sql[0] == '-' ? "- " : "-") + operand.sql;
                return operand;
            }
            return Make("(- " + operand.sql + ")");
        }
        // The sign is applied after the power: -2 ^ 2 is minus (2 ^ 2).
        return Power();
    }

    Expr Power()
    {
        Expr left = Primary();
        // Powers group from the left as well: 2 ^ 3 ^ 2 becomes jet_pow(jet_pow(2, 3), 2), which
        // is 64 and not 512.
        while (Is(m_t, m_i, "^")) {
            ++m_i;
            Expr right = Primary();
            left = Make("jet_pow(" + left.sql + ", " + right.sql + ")");
        }
        return left;
    }

    // Translates a call. Primary has seen the name at m_i and a bracket behind it, and passes the
    // name in capitals.
    Expr Function(const std::string& name)
    {
        const JetFunction* function = nullptr;
        for (const JetFunction& f : kFunctions)
            if (name == f.jet) function = &f;
        if (!function) throw CEngineError("Undefined function '" + m_t[m_i].text + "' in expression.", "42000");
        m_i += 2;  // name and "("
        std::vector<std::string> args;
        if (name == "COUNT" && Is(m_t, m_i, "*")) {
            ++m_i;
            args.push_back("*");
        }
        const bool distinct = args.empty() && Is(m_t, m_i, "DISTINCT");
        if (distinct) ++m_i;
        // If the statement ends before the closing bracket, Expect or Expression throws, so the
        // loop does not run past the tokens.
        while (!Is(m_t, m_i, ")")) {
            if (!args.empty()) Expect(",");
            args.push_back(Expression().sql);
        }
        ++m_i;
        if (static_cast<int>(args.size()) < function->minArgs || static_cast<int>(args.size()) > function->maxArgs)
            throw CEngineError("Wrong number of arguments used with function in query expression '" + name + "'.", "42000");
        std::string out = std::string(function->engine) + "(" + (distinct ? "DISTINCT " : "");
        for (size_t k = 0; k < args.size(); ++k) out += (k ? ", " : "") + args[k];
        Expr call = Make(out + ")");
        // Marks the calls whose result is a date, for the column marks of Statement. A plain date
        // column has the type Column and is not marked.
        for (const char* dated : {"NOW", "DATE", "TIME", "DATEADD", "DATEVALUE", "CDATE"})
            if (name == dated) call.type = Expr::Type::Date;
        return call;
    }

    Expr Primary()
    {
        if (m_i >= m_t.size()) Syntax();
        const Token& tok = m_t[m_i];
        if (tok.kind == Kind::Text) {
            ++m_i;
            return {Expr::Type::Text, tok.text, "", ""};
        }
        if (tok.kind == Kind::Date) {
            ++m_i;
            return {Expr::Type::Date, tok.text, "", ""};
        }
        if (Is(m_t, m_i, "?") || Is(m_t, m_i, "*")) {
            ++m_i;
            return Make(tok.text);
        }
        if (Is(m_t, m_i, "(")) {
            ++m_i;
            if (Is(m_t, m_i, "SELECT")) {
                // Statement stops at the closing bracket, and Expect then consumes it or refuses a
                // statement that ended without one.
                std::string select = Statement(true);
                Expect(")");
                return Make("(" + select + ")");
            }
            std::string list = Expression().sql;
            // More than one value in brackets is needed for IN (1, 2) and VALUES (1, 2).
            while (Is(m_t, m_i, ",")) {
                ++m_i;
                list += ", " + Expression().sql;
            }
            Expect(")");
            return Make("(" + list + ")");
        }
        if (IsNumberWord(tok)) {
            ++m_i;
            return {Expr::Type::Number, tok.text, "", ""};
        }
        if (tok.kind == Kind::Word) {
            const std::string& w = tok.raw;
            if (w == "NULL") {
                ++m_i;
                return {Expr::Type::Null, "NULL", "", ""};
            }
            if (w == "TRUE" || w == "YES" || w == "ON" || w == "FALSE" || w == "NO" || w == "OFF") {
                ++m_i;
                // Jet's true is -1. The type Number makes a text column compared with TRUE a
                // mismatch, like any other number.
                return {Expr::Type::Number, w == "TRUE" || w == "YES" || w == "ON" ? "-1" : "0", "", ""};
            }
            // Has to come before the test for a function, since EXISTS with its bracket looks like
            // a call and is not in kFunctions.
            if (w == "EXISTS" && Is(m_t, m_i + 1, "(")) {
                ++m_i;
                return Make("EXISTS " + Primary().sql);
            }
            // Comes before the refusal of keywords, because LEFT and RIGHT are clause words and
            // functions at the same time.
            if (Is(m_t, m_i + 1, "(")) return Function(w);
            if (IsClauseWord(w) || w == "AND" || w == "OR" || w == "NOT" || w == "LIKE" || w == "IS" || w == "MOD")
                Syntax();
        }
        if (tok.kind == Kind::Word || tok.kind == Kind::Name) return Column();
        Syntax();
    }

    // [T].[C], T.C, [C], C and T.*.
    Expr Column()
    {
        std::vector<std::string> parts;
        // Takes one token and adds its parts. A bracketed name is a single part even with dots in
        // it, while a plain word is split: T.C gives T and C, and T. with nothing behind the dot
        // gives only T.
        auto take = [&] {
            const Token& tok = m_t[m_i++];
            if (tok.kind == Kind::Name) {
                parts.push_back(tok.raw);
                return;
            }
            size_t start = 0;
            const std::string& w = tok.text;
            while (start <= w.size()) {
                const size_t dot = w.find('.', start);
                const std::string part = w.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
                if (!part.empty()) parts.push_back(part);
                if (dot == std::string::npos) break;
                start = dot + 1;
            }
        };
        take();
        bool star = false;
        // A name goes on after a dot symbol, as in [T].[C], or after a word that ends with a dot,
        // as in T.[C] and T.*, where the tokenizer has made the dot part of the word.
        while (m_i < m_t.size() && (Is(m_t, m_i, ".") || (m_t[m_i - 1].kind == Kind::Word && m_t[m_i - 1].text.back() == '.'))) {
            if (Is(m_t, m_i, ".")) ++m_i;
            if (Is(m_t, m_i, "*")) {
                ++m_i;
                star = true;
                break;
            }
            if (!IsName(m_t, m_i)) Syntax();
            take();
        }
        std::string sql;
        for (const std::string& part : parts) sql += (sql.empty() ? "" : ".") + CJetSql::Identifier(part);
        if (star) return Make(sql + ".*");
        // The last part is the column and the one before it the qualifier; for T.C that is C and
        // T. KindOf uses both, and an empty qualifier means that any table may own the column.
        Expr e{Expr::Type::Column, sql, parts.size() > 1 ? parts[parts.size() - 2] : "", parts.back()};
        return e;
    }

    // A reference, not a copy: the tokens must outlive the translator.
    const std::vector<Token>& m_t;
    const CJetSql::ColumnKinds* m_catalog;
    // Null means that the caller has no way to reach other files; TableReference then refuses
    // them.
    std::vector<CString>* m_external;
    std::vector<std::pair<std::string, std::string>> m_tables;
    size_t m_i = 0;
    int m_depth = 0;              // levels of nesting being read
    bool m_listed = false;        // the first select list was met
    std::vector<bool> m_dates;    // its columns that are dates made by an expression
};

// The statement's verb is Jet's; anything the storage engine alone knows is refused.
void RequireJetVerb(const std::vector<Token>& t)
{
    if (t.empty()) throw CEngineError(kInvalidStatement, "42000");
    const std::string verb = t[0].kind == Kind::Word ? t[0].raw : t[0].text;
    if (verb == "SELECT" || verb == "INSERT" || verb == "UPDATE" || verb == "DELETE" || verb == "(") return;
    // These are let through here so that TranslateFull can refuse them with a message that says
    // the kind of statement is not supported, not that it is invalid.
    if (verb == "TRANSFORM" || verb == "PARAMETERS" || verb == "PROCEDURE") return;
    if ((verb == "CREATE" || verb == "DROP") &&
        (Is(t, 1, "TABLE") || Is(t, 1, "INDEX") || (Is(t, 1, "UNIQUE") && Is(t, 2, "INDEX"))))
        return;
    if (verb == "ALTER" && Is(t, 1, "TABLE")) return;
    throw CEngineError(kInvalidStatement, "42000");
}

// CREATE [UNIQUE] INDEX i ON T (C [ASC|DESC], ...), DROP INDEX i [ON T], DROP TABLE T.
std::string IndexOrDrop(const std::vector<Token>& t)
{
    std::string out;
    size_t i = 0;
    // Copies the word to the output if it is the next token and tells whether it was, so an
    // optional word such as UNIQUE is one call with the result ignored.
    auto word = [&](const char* w) {
        if (!Is(t, i, w)) return false;
        out += (out.empty() ? "" : " ") + std::string(w);
        ++i;
        return true;
    };
    auto name = [&] {
        if (!IsName(t, i)) throw CEngineError("Syntax error in CONSTRAINT clause.", "42000");
        out += " " + t[i++].text;  // as written: a [name] quoted, a plain word as it stands
    };
    if (word("DROP")) {
        if (word("TABLE")) {
            if (Is(t, i, "IF") && Is(t, i + 1, "EXISTS")) {  // tolerated, as the engine's own scripts write it
                out += " IF EXISTS";
                i += 2;
            }
            name();
        } else {
            word("INDEX");
            name();
            if (Is(t, i, "ON")) i += 2;  // the engine's index names are unique in the file
        }
    } else {
        word("CREATE");
        word("UNIQUE");
        word("INDEX");
        name();
        if (!word("ON")) throw CEngineError("Syntax error in CREATE INDEX statement.", "42000");
        name();
        if (!Is(t, i, "(")) throw CEngineError("Syntax error in CREATE INDEX statement.", "42000");
        out += " (";
        // Copies the columns with their ASC or DESC. If the closing bracket is absent, the loop
        // stops at the end and the step over the bracket makes i one too large, which the final
        // comparison with t.size() refuses.
        for (++i; i < t.size() && !Is(t, i, ")"); ++i) {
            if (Is(t, i, ",")) out += ", ";
            else if (Is(t, i, "ASC") || Is(t, i, "DESC")) out += " " + t[i].raw;
            else if (IsName(t, i)) out += t[i].text;
            else throw CEngineError("Syntax error in CREATE INDEX statement.", "42000");
        }
        out += ")";
        ++i;
        if (Is(t, i, "WITH")) i = t.size();  // WITH PRIMARY / DISALLOW NULL: not kept
    }
    if (i != t.size()) throw CEngineError("Syntax error in DROP TABLE or DROP INDEX.", "42000");
    return out;
}

// Removes blanks and any semicolons at the end, so patterns may rely on the last token being part
// of the statement.
std::vector<Token> StatementTokens(const CString& jet)
{
    std::vector<Token> t = Significant(Tokenize(jet.str()));
    while (!t.empty() && Is(t, t.size() - 1, ";")) t.pop_back();
    return t;
}

}  // namespace

// The verb is checked first, since the branches below assume one of the accepted forms. The
// definitions set ddl and leave external and dates empty; the others are filled by Translator.
// Refused statements throw.
CJetSql::Translation CJetSql::TranslateFull(const CString& jet, const ColumnKinds* catalog)
{
    std::vector<Token> t = StatementTokens(jet);
    RequireJetVerb(t);
    Translation translation;
    if (Is(t, 0, "CREATE") && Is(t, 1, "TABLE")) {
        translation.sql = CreateTable(t);
        translation.ddl = true;
        return translation;
    }
    if (Is(t, 0, "ALTER") && Is(t, 1, "TABLE")) {
        translation.sql = AlterTable(t);
        translation.ddl = true;
        return translation;
    }
    if (Is(t, 0, "CREATE") || Is(t, 0, "DROP")) {
        translation.sql = IndexOrDrop(t);
        translation.ddl = true;
        return translation;
    }
    if (Is(t, 0, "TRANSFORM") || Is(t, 0, "PARAMETERS") || Is(t, 0, "PROCEDURE"))
        throw CEngineError("This kind of statement is not supported by this database engine.", "42000");
    Translator translator(t, catalog, &translation.external);
    translation.sql = translator.Statement();
    translation.dates = translator.Dates();
    return translation;
}

std::string CJetSql::Translate(const CString& jet)
{
    Translation translation = TranslateFull(jet, nullptr);
    // The caller gets only the text and would not learn which files the tav_ext schemas stand for,
    // so such a statement is refused here.
    if (!translation.external.empty()) throw CEngineError("Tables of another file cannot be reached here.", "42000");
    return translation.sql;
}

// Cuts the original Jet text without translating it. "SELECT A FROM T WHERE X=1 ORDER BY A;" gives
// "SELECT A FROM T", "X=1" and "A". Words inside brackets are passed over, so the WHERE of a
// subquery does not split the outer statement; a clause that is absent stays empty.
CJetSql::Clauses CJetSql::SplitClauses(const CString& jet)
{
    const std::vector<Token> t = Significant(Tokenize(jet.str()));
    size_t where = t.size(), orderBy = t.size(), end = t.size();
    int depth = 0;
    for (size_t i = 0; i < t.size() && end == t.size(); ++i) {
        if (Is(t, i, "(")) ++depth;
        else if (Is(t, i, ")")) --depth;
        else if (Is(t, i, ";")) end = i;
        else if (depth == 0 && where == t.size() && orderBy == t.size() && Is(t, i, "WHERE")) where = i;
        else if (depth == 0 && orderBy == t.size() && Is(t, i, "ORDER") && Is(t, i + 1, "BY")) orderBy = i++;
    }
    // An index past the last token stands for the end of the text, which lets an absent clause
    // serve as a boundary.
    const auto offset = [&](size_t i) { return i < t.size() ? static_cast<int>(t[i].at) : jet.GetLength(); };
    const auto part = [&](size_t from, size_t to) {
        CString text = jet.Mid(offset(from), offset(to) - offset(from));
        text.Trim();
        return text;
    };
    Clauses clauses;
    clauses.select = part(0, std::min({where, orderBy, end}));
    if (where < t.size()) clauses.where = part(where + 1, std::min(orderBy, end));
    if (orderBy < t.size()) clauses.orderBy = part(orderBy + 2, end);
    return clauses;
}

namespace {
// The first name of a table's row identity that none of its columns takes; "" when they take all.
std::string RowIdentityName(const std::string& table, const CJetSql::ColumnKinds* catalog)
{
    // SQLite knows the row identity under these three names, but a column with the same name hides
    // it. A kind of 0 from the catalog is taken as no such column; without a catalog the first
    // name is used.
    for (const char* name : {"rowid", "_rowid_", "oid"}) {
        if (!catalog || (*catalog)(table, name) == 0) return name;
    }
    return "";
}
}  // namespace

// Recognises a SELECT over one table whose rows can be traced back to stored rows, and builds the
// query for their identities. Another shape gives no value; an error found while tokenizing or
// translating is still thrown as CEngineError.
std::optional<CJetSql::SingleTable> CJetSql::ParseSingleTable(const CString& jet, const ColumnKinds* catalog)
{
    std::vector<Token> t = StatementTokens(jet);
    if (t.size() < 4 || !Is(t, 0, "SELECT")) return std::nullopt;
    SingleTable single;
    size_t i = 1;
    if (Is(t, i, "DISTINCTROW") || Is(t, i, "ALL")) ++i;
    const size_t topAt = i;
    if (Is(t, i, "TOP") && i + 1 < t.size() && IsNumberWord(t[i + 1])) {
        i += 2;
        if (Is(t, i, "PERCENT")) ++i;
    }
    const size_t topEnd = i;
    single.top = topEnd > topAt;
    // The select list: * or plain names of the table's columns.
    bool all = false;
    for (bool first = true; !Is(t, i, "FROM"); first = false) {
        if (i >= t.size()) return std::nullopt;
        // The comma test also refuses SELECT DISTINCT A and an alias without AS: the first word is
        // taken for a name, and then no comma follows.
        if (!first) {
            if (!Is(t, i, ",")) return std::nullopt;
            ++i;
        }
        if (Is(t, i, "*")) {
            all = true;
            ++i;
            continue;
        }
        if (!IsName(t, i) || IsClauseWord(t[i].raw) || Is(t, i + 1, "(")) return std::nullopt;
        std::string name = BareName(t[i]);
        if (t[i].kind == Kind::Word && name.find('.') != std::string::npos) {
            const std::string last = name.substr(name.rfind('.') + 1);
            if (last.empty()) {  // T.*
                if (!Is(t, i + 1, "*")) return std::nullopt;
                all = true;
                i += 2;
                continue;
            }
            name = last;
        }
        ++i;
        if (Is(t, i, ".")) {  // [T].[C] or [T].*
            if (Is(t, i + 1, "*")) {
                all = true;
                i += 2;
                continue;
            }
            if (!IsName(t, i + 1)) return std::nullopt;
            name = BareName(t[i + 1]);
            i += 2;
        }
        if (Is(t, i, "AS")) return std::nullopt;  // a renamed column is read-only here
        single.columns.push_back(name);
    }
    // A star anywhere in the list makes it empty, which stands for all columns.
    if (all) single.columns.clear();
    const size_t from = i;
    if (!IsName(t, from + 1)) return std::nullopt;
    single.table = BareName(t[from + 1]);
    // A name that starts with a semicolon is the path of another file, not a table here.
    if (single.table.rfind(";", 0) == 0) return std::nullopt;
    single.key = RowIdentityName(single.table, catalog);
    if (single.key.empty()) return std::nullopt;
    size_t rest = from + 2;
    if (IsName(t, rest) && !IsClauseWord(t[rest].raw) && t[rest].raw != "WHERE") ++rest;  // alias
    int depth = 0;
    for (size_t k = rest; k < t.size(); ++k) {
        if (Is(t, k, "GROUP") || Is(t, k, "HAVING") || Is(t, k, "UNION") || Is(t, k, "JOIN") || Is(t, k, "DISTINCT"))
            return std::nullopt;
        // Behind the table and its alias only WHERE or ORDER may begin. This one test refuses a
        // second table after a comma as well as T IN 'path'.
        if (k == rest && !(Is(t, k, "WHERE") || Is(t, k, "ORDER"))) return std::nullopt;
        depth += Is(t, k, "(") ? 1 : Is(t, k, ")") ? -1 : 0;
        if (depth == 0 && Is(t, k, "ORDER")) single.ordered = true;
    }
    // The rows' identities in the statement's order, TOP included; the first rows of a TOP without
    // ORDER BY are the first ones stored.
    std::vector<Token> keys;
    keys.push_back({Kind::Word, "SELECT", "SELECT"});
    // Builds SELECT [TOP n] key FROM ... from the original tokens: the select list is replaced by
    // the key, while conditions and order stay the same, so the keys come in the order of the
    // rows.
    keys.insert(keys.end(), t.begin() + static_cast<long>(topAt), t.begin() + static_cast<long>(topEnd));
    keys.push_back({Kind::Word, single.key, Upper(single.key)});
    keys.insert(keys.end(), t.begin() + static_cast<long>(from), t.end());
    // The key is unique, so with this order no two rows tie and TOP n yields n keys at most.
    if (topEnd > topAt && !single.ordered)
        for (const std::string& word : {std::string("ORDER"), std::string("BY"), single.key})
            keys.push_back({Kind::Word, word, Upper(word)});
    std::vector<CString> external;
    Translator translator(keys, catalog, &external);
    single.keySql = translator.Statement();
    if (!external.empty()) return std::nullopt;
    return single;
}

// Reads what stands between two # signs. A month name is tried first, then a slash means
// month/day/year, a hyphen means year first, and what is left must be a time. "" makes Tokenize
// report the literal as a syntax error.
std::string CJetSql::LiteralDate(const std::string& literal)
{
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::string text = literal;
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) return "";
    // dd-Mon-yyyy [time]
    int day = 0, year = 0, used = 0;
    char month[16] = {};
    // The first three letters decide, so Jan and January both work. "5-Jan-2024 10:30" is rebuilt
    // as "1/5/2024 10:30" and read again, which takes the slash branch and leaves the time and
    // two-digit years to DateText.
    if (std::sscanf(text.c_str(), "%d%*[- ]%15[A-Za-z]%*[- ]%d%n", &day, month, &year, &used) == 3) {
        const std::string name = Upper(month).substr(0, 3);
        for (int m = 0; m < 12; ++m)
            if (name == kMonths[m]) {
                char rebuilt[96];
                std::snprintf(rebuilt, sizeof rebuilt, "%d/%d/%d%s", m + 1, day, year, text.substr(static_cast<size_t>(used)).c_str());
                return LiteralDate(rebuilt);
            }
        return "";
    }
    if (text.find('/') != std::string::npos) return DateText(text);
    if (text.find('-') != std::string::npos) return StoredDate(text);
    // A time alone, on the day the dialect counts from.
    int hour = 0, minute = 0, second = 0, end = 0;
    if (std::sscanf(text.c_str(), "%d:%d%n:%d%n", &hour, &minute, &end, &second, &end) < 2) return "";
    const std::string suffix = Upper(text.substr(static_cast<size_t>(end)));
    const size_t at = suffix.find_first_not_of(' ');
    if (at != std::string::npos) {
        const std::string half = suffix.substr(at);
        // With AM or PM the hour must be 1 to 12. The remainder by 12 then turns 12 AM into 0, 12
        // PM into 12 and 2 PM into 14.
        if ((half != "AM" && half != "PM") || hour < 1 || hour > 12) return "";
        hour = half == "PM" ? hour % 12 + 12 : hour % 12;
    }
    char stored[32];
    std::snprintf(stored, sizeof stored, "%02d:%02d:%02d", hour, minute, second);
    return StoredDate(stored);
}

// Recognises INSERT INTO T IN 'path' SELECT ... and SELECT ... INTO T [IN 'path' ['type']] FROM
// ..., and translates the SELECT part alone. kind stays None for other statements; path may
// already be filled in that case, so callers have to test kind first.
CJetSql::Into CJetSql::ParseInto(const CString& jet)
{
    // Both forms have the word INTO: a statement without it is not read any further.
    if (CString(jet).MakeUpper().Find("INTO") < 0) return Into();
    std::vector<Token> t = Significant(Tokenize(jet.str()));
    while (!t.empty() && Is(t, t.size() - 1, ";")) t.pop_back();
    Into into;
    if (Is(t, 0, "INSERT") && Is(t, 1, "INTO") && IsName(t, 2) && Is(t, 3, "IN") && t.size() > 5 &&
        t[4].kind == Kind::Text && Is(t, 5, "SELECT")) {
        into.kind = Into::Kind::InsertSelect;
        into.table = BareName(t[2]);
        into.path = t[4].raw.c_str();
        into.select = Translator(std::vector<Token>(t.begin() + 5, t.end()), nullptr, nullptr).Statement();
        return into;
    }
    if (!Is(t, 0, "SELECT")) return into;
    size_t at = 0;
    int depth = 0;
    // Looks for INTO outside brackets and before the FROM of the same level. 0 can mean "not
    // found" because token 0 is SELECT.
    for (size_t i = 1; i < t.size() && !at; ++i) {
        if (Is(t, i, "(")) ++depth;
        if (Is(t, i, ")")) --depth;
        if (depth == 0 && Is(t, i, "FROM")) break;
        if (depth == 0 && Is(t, i, "INTO")) at = i;
    }
    if (!at || !IsName(t, at + 1)) return into;
    size_t from = at + 2;
    if (Is(t, from, "IN") && from + 1 < t.size() && t[from + 1].kind == Kind::Text) {
        into.path = t[from + 1].raw.c_str();
        from += 2;
        if (from < t.size() && t[from].kind == Kind::Text) into.isam = t[from++].raw;
    }
    if (!Is(t, from, "FROM")) return into;
    into.kind = Into::Kind::SelectInto;
    into.table = BareName(t[at + 1]);
    // Leaves out the tokens from INTO up to FROM, which makes a plain SELECT of the rest. No list
    // for other files is passed, so a source table in another file is refused.
    std::vector<Token> select(t.begin(), t.begin() + static_cast<long>(at));
    select.insert(select.end(), t.begin() + static_cast<long>(from), t.end());
    into.select = Translator(select, nullptr, nullptr).Statement();
    return into;
}

std::vector<CString> CJetSql::FilesWritten(const CString& jet)
{
    try {
        // Has to come first: SELECT ... INTO begins with SELECT and would otherwise count as a
        // statement that only reads.
        const Into into = ParseInto(jet);
        if (into.kind != Into::Kind::None) {
            if (into.isam.empty() && !into.path.IsEmpty()) return {into.path};
            return {};
        }
        const std::vector<Token> t = StatementTokens(jet);
        if (t.empty() || Is(t, 0, "SELECT") || Is(t, 0, "(")) return {};
        return TranslateFull(jet, nullptr).external;
    } catch (const CEngineError&) {
        return {};  // the statement is refused before it writes anything
    }
}
