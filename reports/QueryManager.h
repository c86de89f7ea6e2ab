#pragma once
// CQueryManager: the definition of the report being edited or shown (its table, report columns, up
// to two selection criteria joined by AND or OR, and sort columns) and the SQL statement built from
// it. The main frame owns one; the Report dialog and every step of the report wizard use it.
#include <memory>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CDatabase;
class CFitTestOptions;
class CODBCtableManager;

// One comparison the criteria step offers: its display name and its SQL operator.
struct TY_COMPARISON {
    const char* szName;
    const char* szOperator;
};

// In alphabetical order of the names, so a sorted list of them shows them in table order.
inline constexpr int NUM_COMPARISONS = 5;
extern const TY_COMPARISON COMPARISON_TABLE[NUM_COMPARISONS];

class CQueryManager {
public:
    CQueryManager();
    virtual ~CQueryManager();
    CQueryManager(const CQueryManager&) = delete;
    CQueryManager& operator=(const CQueryManager&) = delete;

    // Rebuilds the catalogue object on the active database.
    void Initialize();
    // Makes the table the chosen one and fetches its columns; the chosen columns, criteria and sorts stay.
    void SetSelTable(CString t);
    CString GetSelTable() const { return m_strTable; }
    std::vector<CString> GetColumnNames() const { return m_astrColumnNames; }
    std::vector<CString> GetSelColumns() const { return m_astrSelColumns; }
    std::vector<CString> GetSortColumns() const { return m_astrSortColumns; }
    // "AND", "OR" or empty.
    CString GetUnionText() const;
    // Runs the report wizard from its table step; m_bCancelled tells whether it was left by Exit.
    void SelectTable();
    // The statement of the definition; every value goes in as a literal, escaped.
    CString BuildSQL(BOOL bAllColumns);

    // The value of a criterion as the criteria step shows it, and the value the step chose. A date is
    // kept year first ("yyyy-mm-dd") and shown in the display format, so that a change of the format
    // never changes the rows a saved report selects.
    CString GetShownValue(int i) const;
    void SetShownValue(int i, const CString& shown);
    // A definition written before dates were kept year first holds a date criterion as it was shown
    // then; its statement holds the date month first, and the criterion takes it from there.
    void KeepCriterionDates(const CString& sql);

    CString m_strTable;
    std::vector<CString> m_astrColumnNames;
    std::vector<CString> m_astrSelColumns;
    CString m_astrFilterColumn[2];
    CString m_astrCondition[2];
    CString m_astrValue[2];  // a date year first (see GetShownValue)
    int m_nUnion = 0;  // 0 none, 1 AND, 2 OR
    std::vector<CString> m_astrSortColumns;
    BOOL m_bCancelled = FALSE;
    std::unique_ptr<CODBCtableManager> m_pTableManager;
    CDatabase* m_pDatabase = nullptr;
    CString m_strSQL;

private:
    static BOOL IsDateColumn(const CString& column);
    // "(column op literal)": a date written month first.
    CString CriterionText(int i) const;
};
