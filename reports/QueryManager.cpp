/*
 * Builds a SELECT statement from the chosen table, columns, criteria and sorts, and keeps
 * criterion dates independent of the display format. A date takes three forms: the display format
 * on the criteria step, year first in m_astrValue, and month first between # signs in the
 * statement. GetShownValue and SetShownValue convert between the first two, CriterionText writes
 * the third, and KeepCriterionDates recovers a date from an older statement.
 */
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

constexpr int kMonthFirst = 0;
constexpr int kYearFirst = 2;

int DisplayFormat()
{
    // Month first serves while the host has no options to ask.
    const CFitTestOptions* options = CReportHost::Get().GetFitTestOptions();
    return options ? options->m_options.nDateFormat : kMonthFirst;
}

// The date of a text in one format written in another; empty when the text is no date of that format.
CString DateIn(const CString& text, int from, int to)
{
    int year = 0, month = 0, day = 0;
    if (!CFitTestOptions::ReadCalendarDate(text, from, year, month, day))
        return "";
    return CFitTestOptions::FormatCalendarDateIn(to, year, month, day);
}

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
    // A manager made earlier is kept, so a table can be set whether or not Initialize has run.
    if (!m_pTableManager)
        m_pTableManager = std::make_unique<CODBCtableManager>(m_pDatabase);
    m_pTableManager->FetchColumnInfo(t);
    // Copied into the member before the database is closed, so GetColumnNames needs no open
    // database.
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
    // Also clears m_bCancelled, so an Exit from an earlier run is not taken for this one.
    Initialize();
    CSelectTableDlg table;
    table.DoModal();
}

// The name alone decides: DUEDATE is a date column, and so is any other name containing DATE in
// capitals.
BOOL CQueryManager::IsDateColumn(const CString& column) { return column.Find("DATE") >= 0; }

CString CQueryManager::GetShownValue(int i) const
{
    if (IsDateColumn(m_astrFilterColumn[i]))
        if (const CString shown = DateIn(m_astrValue[i], kYearFirst, DisplayFormat()); !shown.IsEmpty())
            return shown;
    return m_astrValue[i];
}

void CQueryManager::SetShownValue(int i, const CString& shown)
{
    // Kept as typed first, so a text that is no date in the display format is not lost and
    // CriterionText can still try to parse it.
    m_astrValue[i] = shown;
    if (IsDateColumn(m_astrFilterColumn[i]))
        if (const CString kept = DateIn(shown, DisplayFormat(), kYearFirst); !kept.IsEmpty())
            m_astrValue[i] = kept;
}

void CQueryManager::KeepCriterionDates(const CString& sql)
{
    int from = 0;
    for (int i = 0; i < 2; ++i) {
        // A value that already reads as a year-first date is skipped, so running this again
        // changes nothing.
        if (!IsDateColumn(m_astrFilterColumn[i]) || !DateIn(m_astrValue[i], kYearFirst, kYearFirst).IsEmpty())
            continue;
        // Must match what CriterionText writes: for DUEDATE and >= the head is "(DUEDATE >= #",
        // and the ten characters after it are read as the date.
        const CString head = "(" + m_astrFilterColumn[i] + " " + m_astrCondition[i] + " #";
        const int at = sql.Find(head, from);
        CString kept = at < 0 ? CString() : DateIn(sql.Mid(at + head.GetLength(), 10), kMonthFirst, kYearFirst);
        // With no date found in the statement, the value itself is read in the display format.
        // After a hit the search moves on, so two criteria with the same column and operator take
        // their dates in order.
        if (kept.IsEmpty())
            kept = DateIn(m_astrValue[i], DisplayFormat(), kYearFirst);
        else
            from = at + head.GetLength();
        if (!kept.IsEmpty())
            m_astrValue[i] = kept;
    }
}

CString CQueryManager::CriterionText(int i) const
{
    CString text = "(" + m_astrFilterColumn[i] + " " + m_astrCondition[i];
    if (IsDateColumn(m_astrFilterColumn[i])) {
        CString date = DateIn(m_astrValue[i], kYearFirst, kMonthFirst);
        if (date.IsEmpty()) {
            // Not a date as the criteria step keeps it: read in the display format, as typed there.
            const CFitTestOptions* options = CReportHost::Get().GetFitTestOptions();
            date = FormatDateMDY(options ? options->ParseDate(m_astrValue[i]) : CTime());
        }
        text += " #" + date + "#";
    } else {
        CString value = m_astrValue[i];
        // Escapes a copy: m_astrValue keeps the text as typed, and the next build does not escape
        // it twice.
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
    // Cuts the separator after the last column: "SELECT LASTNAME, DUEDATE, " becomes "SELECT
    // LASTNAME, DUEDATE".
    TrimCommas(sql);
    sql += " FROM " + m_strTable;

    // The union word joins two criteria; with one criterion alone it would leave the statement malformed.
    CString selection;
    // An empty condition switches a criterion off, whatever its column and value still hold.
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
    // With no sort column, trimming leaves 9 of the 10 characters of " ORDER BY " and the clause
    // is dropped; with DUEDATE the text has 21 and is added.
    if (ordering.GetLength() > orderBy.GetLength())
        sql += ordering;

    m_strSQL = sql;
    return sql;
}
