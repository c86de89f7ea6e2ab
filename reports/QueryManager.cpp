#include "reports/QueryManager.h"

#include "core/FitTestOptions.h"
#include "database/DatabaseHost.h"
#include "database/ODBCtableManager.h"
#include "database/SqlText.h"
#include "platform/ui/Afxwin.h"
#include "reports/ReportHost.h"
#include "reports/SelectTableDlg.h"

const TY_COMPARISON COMPARISON_TABLE[NUM_COMPARISONS] = {
    {"EQUAL TO", "="},
    {"GREATER THAN", ">"},
    {"GREATER THAN OR EQUAL TO", ">="},
    {"LESS THAN", "<"},
    {"LESS THAN OR EQUAL TO", "<="},
};

namespace {

// Removes every trailing comma and blank.
void TrimCommas(CString& text)
{
    while (!text.IsEmpty() && (text.Right(1) == "," || text.Right(1) == " "))
        text = text.Left(text.GetLength() - 1);
}

}  // namespace

CQueryManager::CQueryManager() = default;

CQueryManager::~CQueryManager() = default;

void CQueryManager::Initialize()
{
    CWaitCursor wait;
    m_bCancelled = FALSE;
    m_pDatabase = CDatabaseHost::Get().GetDatabase();
    m_pTableManager = std::make_unique<CODBCtableManager>(m_pDatabase);
    CDatabaseHost::Get().CloseDatabase();
}

void CQueryManager::SetSelTable(CString t)
{
    if (t.IsEmpty()) {
        AfxMessageBox("CQueryManager::SetSelTable(CString t) empty string");
        return;
    }
    m_pDatabase = CDatabaseHost::Get().GetDatabase();
    m_strTable = t;
    if (!m_pTableManager)
        m_pTableManager = std::make_unique<CODBCtableManager>(m_pDatabase);
    m_pTableManager->FetchColumnInfo(t);
    m_astrColumnNames = m_pTableManager->GetColumnNames();
    CDatabaseHost::Get().CloseDatabase();
}

CString CQueryManager::GetUnionText() const
{
    if (m_nUnion == 1) return "AND";
    if (m_nUnion == 2) return "OR";
    return "";
}

void CQueryManager::SelectTable()
{
    Initialize();
    CSelectTableDlg table;
    table.DoModal();
}

CString CQueryManager::CriterionText(int i) const
{
    CString text = "(" + m_astrFilterColumn[i] + " " + m_astrCondition[i];
    if (m_astrFilterColumn[i].Find("DATE") >= 0) {
        const CFitTestOptions* options = CReportHost::Get().GetFitTestOptions();
        const CTime date = options ? options->ParseDate(m_astrValue[i]) : CTime();
        text += " #" + FormatDateMDY(date) + "#";
    } else {
        CString value = m_astrValue[i];
        EscapeQuotes(value);
        text += " '" + value + "'";
    }
    return text + ")";
}

CString CQueryManager::BuildSQL(BOOL bAllColumns)
{
    CString sql = "SELECT ";
    if (bAllColumns)
        sql += "* ";
    else
        for (const CString& column : m_astrSelColumns)
            sql += column + ", ";
    TrimCommas(sql);
    sql += " FROM " + m_strTable;

    // The union word joins two criteria; with one criterion alone it would leave the statement malformed.
    CString selection;
    for (int i = 0; i < 2; ++i) {
        if (m_astrCondition[i].IsEmpty())
            continue;
        if (!selection.IsEmpty())
            selection += " " + GetUnionText() + " ";
        selection += CriterionText(i);
    }
    if (!selection.IsEmpty())
        sql += " WHERE " + selection;

    const CString orderBy = " ORDER BY ";
    CString ordering = orderBy;
    for (const CString& column : m_astrSortColumns)
        ordering += column + " ASC, ";
    TrimCommas(ordering);
    if (ordering.GetLength() > orderBy.GetLength())
        sql += ordering;

    m_strSQL = sql;
    return sql;
}
