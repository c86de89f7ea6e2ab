#pragma once
// One dBase III table file (.dbf, with its .dbt memo file when there is one), read whole.
#include <string>
#include <vector>

#include "platform/base/String.h"
#include "platform/data/EngineDatabase.h"

class CDbaseFile {
public:
    struct Field {
        CString name;
        char type = 'C';  // C text, D date, N/F number, L logical, M memo
        int length = 0;
        int decimals = 0;
    };

    // Reads the file: rows marked deleted are skipped, texts are brought from the file's code page to
    // UTF-8 without their trailing blanks, logicals read "Y" or "N", blank dates, numbers and logicals
    // are NULL, dates take the engine's stored form. Throws CEngineError naming the file when it is
    // missing or damaged, also when it holds fewer rows than its header names.
    static CDbaseFile Read(const CString& path);

    const std::vector<Field>& Fields() const { return m_fields; }
    const std::vector<std::vector<CEngineValue>>& Rows() const { return m_rows; }
    // A row as it stands in the file: each field's text in the file's code page (padded or cut to
    // the field's length; dates as "YYYYMMDD", blank for none), and its deletion mark.
    struct Record {
        std::vector<std::string> values;
        bool deleted = false;
    };
    // Writes a dBase III file; languageDriver is the header's code-page byte (0: the OEM code page).
    // Throws CEngineError naming the file when it cannot be written.
    static void Write(const CString& path, const std::vector<Field>& fields, const std::vector<Record>& records,
                      unsigned char languageDriver = 0);

    // The code page the texts were read in ("CP437", "CP850", "CP1252", "UTF-8", ...): the one the
    // header names, or for a header that names none, the one its texts are written in.
    const std::string& CodePage() const { return m_codePage; }

private:
    std::vector<Field> m_fields;
    std::vector<std::vector<CEngineValue>> m_rows;
    std::string m_codePage;
};
