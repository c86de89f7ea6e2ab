#include "platform/data/JetSql.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/data/EngineDatabase.h"

namespace {

enum class Kind { Word, Text, Name, Symbol, Space };

struct Token {
    Kind kind;
    std::string text;  // translated form
    std::string raw;   // Word: upper-cased; Name: the bare name; Text: the bare text
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$'; }

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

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
            ++i;
            return value;
        }
        value += s[i];
    }
    throw CEngineError("Syntax error in query: unterminated quote or bracket.", "42000");
}

std::vector<Token> Tokenize(const std::string& s)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < s.size()) {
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
            size_t end = s.find('#', i + 1);
            std::string date = end == std::string::npos ? "" : CJetSql::DateText(s.substr(i + 1, end - i - 1));
            if (date.empty()) throw CEngineError("Syntax error in date in query expression.", "22008");
            tokens.push_back({Kind::Text, SqlText(date), date});
            i = end + 1;
        } else if (IsWordChar(c)) {
            size_t j = i;
            while (j < s.size() && IsWordChar(s[j])) ++j;
            std::string word = s.substr(i, j - i);
            tokens.push_back({Kind::Word, word, Upper(word)});
            i = j;
        } else {
            size_t length = i + 1 < s.size() && std::strchr("<>!=|", c) && std::strchr("<>=|", s[i + 1]) ? 2 : 1;
            std::string symbol = s.substr(i, length);
            tokens.push_back({Kind::Symbol, symbol, symbol});
            i += length;
        }
    }
    return tokens;
}

// Significant tokens only (no blanks), which is what the patterns look at.
std::vector<Token> Significant(const std::vector<Token>& tokens)
{
    std::vector<Token> out;
    for (const Token& t : tokens)
        if (t.kind != Kind::Space) out.push_back(t);
    return out;
}

bool Is(const std::vector<Token>& t, size_t i, const char* word)
{
    return i < t.size() && (t[i].kind == Kind::Word || t[i].kind == Kind::Symbol) && t[i].raw == word;
}

bool IsName(const std::vector<Token>& t, size_t i)
{
    return i < t.size() && (t[i].kind == Kind::Word || t[i].kind == Kind::Name);
}

std::string BareName(const Token& t) { return t.kind == Kind::Name ? t.raw : t.text; }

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
    if (Is(t, from, "CONSTRAINT") || Is(t, from, "PRIMARY") || Is(t, from, "UNIQUE")) return Join(t, from, to);
    std::string name = CJetSql::Identifier(BareName(t[from]));
    size_t i = from + 1;
    std::string type = i < to ? t[i].raw : "";
    ++i;
    int width = -1;
    if (Is(t, i, "(") && i + 2 < to && Is(t, i + 2, ")")) {
        width = std::atoi(t[i + 1].text.c_str());
        i += 3;
    }
    std::string out = name + " ";
    if (type == "TEXT" || type == "CHAR" || type == "VARCHAR" || type == "STRING" || type == "ALPHANUMERIC") {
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
    std::string rest = Join(t, i, to);
    return rest.empty() ? out : out + " " + rest;
}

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
    size_t i = 4 + (Is(t, 4, "COLUMN") ? 1 : 0);
    if (Is(t, 3, "ADD")) return out + "ADD COLUMN " + ColumnDefinition(t, i, t.size());
    if (Is(t, 3, "DROP") && IsName(t, i)) return out + "DROP COLUMN " + CJetSql::Identifier(BareName(t[i]));
    throw CEngineError("Syntax error in ALTER TABLE statement.", "42000");
}

}  // namespace

std::string CJetSql::Identifier(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

std::string CJetSql::DateText(const std::string& jetDate)
{
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
    if (std::sscanf(jetDate.c_str(), " %d/%d/%d%n", &month, &day, &year, &used) != 3) return "";
    std::string rest = jetDate.substr(static_cast<size_t>(used));
    if (std::sscanf(rest.c_str(), " %d:%d:%d", &hour, &minute, &second) < 2 &&
        rest.find_first_not_of(' ') != std::string::npos)
        return "";
    std::string upperRest = Upper(rest);
    if (upperRest.find("PM") != std::string::npos && hour < 12) hour += 12;
    if (upperRest.find("AM") != std::string::npos && hour == 12) hour = 0;
    if (year >= 0 && year < 100) year += year < 30 ? 2000 : 1900;
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return "";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

namespace {
bool IsValidDate(int year, int month, int day, int hour, int minute, int second)
{
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return false;
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::string FormatStored(int year, int month, int day, int hour, int minute, int second)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}
}  // namespace

std::string CJetSql::StoredDate(const std::string& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    char separator = 0;
    std::string rest;
    if (std::sscanf(text.c_str(), " %4d%c%2d%*[-/]%2d%n", &year, &separator, &month, &day, &used) == 4 &&
        (separator == '-' || separator == '/') && text.find_first_of("-/") == text.find_first_not_of(' ') + 4) {
        rest = text.substr(static_cast<size_t>(used));
        if (!rest.empty() && (rest[0] == 'T' || rest[0] == ' ')) rest[0] = ' ';
        const size_t start = rest.find_first_not_of(' ');
        if (start != std::string::npos) {
            int end = 0;
            const int parts = std::sscanf(rest.c_str(), " %2d:%2d%n:%2d%n", &hour, &minute, &end, &second, &end);
            if (parts < 2 || rest.find_first_not_of(' ', static_cast<size_t>(end)) != std::string::npos) return "";
        }
    } else if (text.find('/') != std::string::npos) {
        const std::string jet = DateText(text);
        if (jet.empty() || std::sscanf(jet.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6)
            return "";
    } else {
        int end = 0;
        year = 1899, month = 12, day = 30;
        const int parts = std::sscanf(text.c_str(), " %2d:%2d%n:%2d%n", &hour, &minute, &end, &second, &end);
        if (parts < 2 || text.find_first_not_of(' ', static_cast<size_t>(end)) != std::string::npos) return "";
    }
    return IsValidDate(year, month, day, hour, minute, second) ? FormatStored(year, month, day, hour, minute, second) : "";
}

std::string CJetSql::Translate(const CString& jet)
{
    std::vector<Token> t = Significant(Tokenize(jet.str()));
    while (!t.empty() && Is(t, t.size() - 1, ";")) t.pop_back();
    if (Is(t, 0, "CREATE") && Is(t, 1, "TABLE")) return CreateTable(t);
    if (Is(t, 0, "ALTER") && Is(t, 1, "TABLE")) return AlterTable(t);
    if (Is(t, 0, "DELETE") && Is(t, 1, "*")) t.erase(t.begin() + 1);
    return Join(t, 0, t.size());
}

CJetSql::Into CJetSql::ParseInto(const CString& jet)
{
    std::vector<Token> t = Significant(Tokenize(jet.str()));
    while (!t.empty() && Is(t, t.size() - 1, ";")) t.pop_back();
    Into into;
    if (Is(t, 0, "INSERT") && Is(t, 1, "INTO") && IsName(t, 2) && Is(t, 3, "IN") && t.size() > 5 &&
        t[4].kind == Kind::Text && Is(t, 5, "SELECT")) {
        into.kind = Into::Kind::InsertSelect;
        into.table = BareName(t[2]);
        into.path = t[4].raw.c_str();
        into.select = Join(t, 5, t.size());
        return into;
    }
    if (!Is(t, 0, "SELECT")) return into;
    size_t at = 0;
    int depth = 0;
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
    into.select = Join(t, 0, at) + " " + Join(t, from, t.size());
    return into;
}
