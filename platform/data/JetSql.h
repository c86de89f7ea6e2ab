#pragma once
// The Jet dialect of SQL, translated in one place into the engine's SQL.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/String.h"

class CJetSql {
public:
    // Jet's refusal of a statement nested too deeply to be read.
    static const char kTooComplex[];

    // A statement that writes into a table, possibly of another file ("IN 'path'").
    struct Into {
        enum class Kind { None, InsertSelect, SelectInto } kind = Kind::None;
        std::string table;  // target table, as an engine identifier
        CString path;       // external file; empty for the same file
        std::string isam;   // the external file's kind ("Text;", "Excel 8.0;"); empty for a database
        std::string select; // the SELECT that gives the rows, translated
    };

    // The kind of a table's column ('T' text, 'N' number, 'D' date, 'B' other), for the type checks
    // of comparisons; 0 for an unknown table or column.
    using ColumnKinds = std::function<char(const std::string& table, const std::string& column)>;

    struct Translation {
        std::string sql;
        std::vector<CString> external;  // files the statement reaches, to attach as tav_ext0, tav_ext1, ...
        bool ddl = false;               // changes the schema: affects no records
        std::vector<bool> dates;        // per result column: a date made by an expression (Now, DateAdd, ...)
    };
    // One Jet statement in the engine's SQL: only Jet's verbs; date literals, [names], "texts", the
    // operators and functions of the dialect, LIKE patterns, TOP n [PERCENT], DELETE *, TEXT(n)/DATETIME
    // DDL, ALTER TABLE ADD/DROP, tables of other files (T IN 'path', [;DATABASE=path].T). Throws
    // CEngineError with Jet's text for what Jet refuses.
    static Translation TranslateFull(const CString& jet, const ColumnKinds* catalog);
    // The same without a catalogue, for a statement of the file itself.
    static std::string Translate(const CString& jet);

    // A SELECT of plain columns (or *) of one table, with WHERE and ORDER BY at most: what a keyset
    // record set opens by row identity. keySql gives the rows' identities in the statement's order.
    // None for a table whose columns take every name of its row identity (rowid, _rowid_, oid).
    struct SingleTable {
        std::string table;
        std::vector<std::string> columns;  // empty: all
        std::string key;                   // the name of the row identity that no column of the table takes
        std::string keySql;
        bool ordered = false;  // ORDER BY: keySql gives the keys in the statement's order
        bool top = false;      // TOP n [PERCENT]
    };
    static std::optional<SingleTable> ParseSingleTable(const CString& jet, const ColumnKinds* catalog);
    // A statement's own clauses as typed: its text before WHERE (the select list and FROM), the WHERE
    // condition and the ORDER BY list, each trimmed and in the statement's letters; it ends at its first
    // ";". A WHERE or ORDER BY in a text, a name, a date or parentheses stays in its clause. Throws
    // CEngineError when the statement cannot be read (an unclosed quote, an impossible date).
    struct Clauses {
        CString select;
        CString where;
        CString orderBy;
    };
    static Clauses SplitClauses(const CString& jet);
    // The stored form of a date literal's text (#...#): mm/dd/yyyy, yyyy-mm-dd, dd-Mon-yyyy, each with
    // an optional time, or a time alone; empty for an impossible date.
    static std::string LiteralDate(const std::string& literal);
    // The database files other than the connection's own that a statement may write (T IN 'path',
    // [;DATABASE=path].T after INSERT, UPDATE, DELETE or SELECT ... INTO); none for a SELECT, for an
    // export to a text file or a workbook, and for a statement that does not read.
    static std::vector<CString> FilesWritten(const CString& jet);
    // Recognises INSERT INTO T IN 'path' SELECT ... and SELECT ... INTO T [IN 'path' ['isam']] FROM ...
    static Into ParseInto(const CString& jet);
    // "mm/dd/yyyy[ hh:mm[:ss][ AM|PM]]" to the stored form "YYYY-MM-DD HH:MM:SS"; empty when not a date.
    static std::string DateText(const std::string& jetDate);
    // A text written into a date column in the stored form: the stored form itself or its date alone
    // ("YYYY-MM-DD", also with "/"), a Jet date ("mm/dd/yyyy" as above) or a time alone ("hh:mm[:ss]",
    // on the day the Jet dialect counts from, 1899-12-30). Empty when the text is no valid date.
    static std::string StoredDate(const std::string& text);
    // A name as an engine identifier ("name" with inner quotes doubled).
    static std::string Identifier(const std::string& name);
};
