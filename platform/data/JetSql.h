#pragma once
// The Jet dialect of SQL, translated in one place into the engine's SQL.
#include <string>
#include <vector>

#include "platform/base/String.h"

class CJetSql {
public:
    // A statement that writes into a table, possibly of another file ("IN 'path'").
    struct Into {
        enum class Kind { None, InsertSelect, SelectInto } kind = Kind::None;
        std::string table;  // target table, as an engine identifier
        CString path;       // external file; empty for the same file
        std::string isam;   // the external file's kind ("Text;", "Excel 8.0;"); empty for a database
        std::string select; // the SELECT that gives the rows, translated
    };

    // Date literals, [names], "texts", DELETE *, TEXT(n)/DATETIME DDL and ALTER TABLE ADD/DROP.
    static std::string Translate(const CString& jet);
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
