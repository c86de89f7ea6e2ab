#pragma once
// CODBCtableManager: reads a data source's catalogue. It lists table and column names for the report
// builder, the search and the move/copy utility, and runs the structure check that decides whether a
// file may become the active database.
#include <memory>
#include <vector>

#include "database/ColumnInfoSet.h"
#include "database/TableInfoSet.h"
#include "database/TableDefs.h"

class CODBCtableManager {
public:
    // Keeps the database and lists its tables (Initialize).
    explicit CODBCtableManager(CDatabase* pDatabase);
    // No database; used by the structure check.
    CODBCtableManager();
    ~CODBCtableManager();
    CODBCtableManager(const CODBCtableManager&) = delete;
    CODBCtableManager& operator=(const CODBCtableManager&) = delete;

    BOOL Initialize();
    BOOL FetchTableList();
    std::vector<CString> GetTableNames();
    void FetchColumnInfo(LPCSTR lpszName);
    std::vector<CString> GetColumnNames() const { return m_columnNames; }
    // The structure check: TRUE when the database may be activated.
    BOOL CheckTables();

private:
    struct TY_TABLE_CHECK {
        const char* table;         // name in the file
        const char* label;         // name in the messages
        const char* failedText;    // message of a database error while the table is checked
    };
    void CloseRecordSets();
    BOOL OpenTableSet();
    BOOL CheckTable(const TY_TABLE_CHECK& check);

    std::vector<CString> m_tableNames;
    std::vector<CString> m_columnNames;
    CDatabase* m_pDatabase = nullptr;
    std::unique_ptr<CTableInfoSet> m_pTableSet;
    std::unique_ptr<CColumnInfoSet> m_pColumnSet;
};
