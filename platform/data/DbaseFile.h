#pragma once
// One dBase III table file (.dbf, with its .dbt memo file when there is one), read whole or a row at a time.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

    // The rows of a file read one at a time, as Read gives them, through buffers of one row that are
    // used again for the next: what it holds does not grow with the file. The header is read and
    // checked when it opens; a file shorter than the rows its header names is damaged. A file whose
    // header names no code page has its texts looked over once before the first row.
    class Reader {
    public:
        // Throws CEngineError as Read does.
        explicit Reader(const CString& path);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        const std::vector<Field>& Fields() const { return m_fields; }
        // The code page the texts are read in, known once the first row has been asked for.
        const std::string& CodePage() const { return m_codePage; }
        // Moves to the next row not marked deleted; false after the last. Throws CEngineError when the
        // file ends, or its end-of-file mark comes, before the rows its header names.
        bool Next();
        // Field i of the row: nullopt for NULL. The text stays valid until the next call of Next. A
        // number field filled with asterisks (what dBase writes for a number too large for its field)
        // and a date field that holds no date are NULL, and noted.
        std::optional<std::string_view> Value(size_t i);
        // What the file gave cause to note, each naming the file, in the order met: rows stored after
        // those the header names, which are not read (as no dBase reader reads them), and each
        // number read as NULL for its asterisks and each date read as NULL for holding no date, with
        // its row (counted from 1, deleted rows included) and field.
        const std::vector<std::string>& Notes() const { return m_notes; }

    private:
        struct Files;
        bool ReadRow(size_t index);
        void FindCodePage();
        void NoteRowsAfterTheNamedOnes(size_t wholeRows);
        void NoteEmptied(size_t i, std::string_view raw, const char* what);

        CString m_path;
        std::unique_ptr<Files> m_files;
        std::vector<Field> m_fields;
        std::vector<size_t> m_offsets;  // of each field in a row
        std::string m_codePage;
        size_t m_rowCount = 0, m_headerLength = 0, m_rowLength = 0, m_next = 0;
        std::string m_row;
        std::vector<std::string> m_values;  // a field's text where it is not the file's bytes
        // Each field's value once read for the row m_next - 1 (m_read names that row): a statement may
        // ask for a field more than once.
        std::vector<std::optional<std::string_view>> m_read;
        std::vector<size_t> m_readFor;
        std::vector<std::string> m_notes;
    };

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
