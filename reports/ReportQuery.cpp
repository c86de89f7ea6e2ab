/*
 * Opens the host's report source on first use, runs or counts a statement on it and closes it at
 * the end. Run lends the source and record set to the query grid, and Close takes those pointers
 * back. Count shares its last result among all instances.
 */
#include "reports/ReportQuery.h"

#include <cctype>
#include <cstdlib>

#include "grid/SheetOdbcDataSource.h"
#include "reports/ReportGrid.h"
#include "reports/ReportHost.h"

CReportQuery::CReportQuery(CReportGrid& queryGrid) : m_grid(queryGrid), m_host(CReportHost::Get()) {}

CReportQuery::~CReportQuery() { Close(); }

CSheetOdbcRecordset* CReportQuery::OpenSource()
{
    if (!m_pSource)
        m_pSource = m_host.GetReportDatabase();
    return m_pSource ? m_pSource->GetRecordset() : nullptr;
}

CRecordset* CReportQuery::Run(const CString& sql)
{
    CSheetOdbcRecordset* rs = OpenSource();
    // Set even when the query fails to open; Close clears both pointers.
    m_grid.m_pQuerySource = m_pSource;
    m_grid.m_pQueryRecordset = rs;
    if (!rs || !rs->Open(CRecordset::snapshot, sql, CRecordset::none))
        return nullptr;
    m_nCount = m_pSource->CountRows();
    // Counting may move the position, so the set is put back on its first record.
    if (m_nCount > 0)
        rs->MoveFirst();
    return rs;
}

CString CReportQuery::CountStatement(const CString& sql)
{
    // The order does not change the count, and without it the database counts without sorting.
    int depth = 0;
    // The character that ends the quoted part being read, or 0 outside quotes.
    char quote = 0;
    // Start of the last ORDER BY outside quotes and brackets. In "SELECT A FROM T ORDER BY A" it
    // becomes 16, and the text before that is counted.
    int orderBy = -1;
    for (int i = 0; i < sql.GetLength(); ++i) {
        const char c = sql[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"' || c == '[') {
            quote = c == '[' ? ']' : c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && (i == 0 || std::isspace(static_cast<unsigned char>(sql[i - 1]))) &&
                   sql.Mid(i, 5).CompareNoCase("ORDER") == 0) {
            int at = i + 5;
            while (at < sql.GetLength() && std::isspace(static_cast<unsigned char>(sql[at])))
                ++at;
            if (at > i + 5 && sql.Mid(at, 2).CompareNoCase("BY") == 0)
                orderBy = i;
        }
    }
    return "SELECT COUNT(*) FROM (" + (orderBy < 0 ? sql : sql.Left(orderBy)) + ")";
}

CReportQuery::TY_COUNTED CReportQuery::s_lastCount;

int CReportQuery::Count(const CString& sql)
{
    CSheetOdbcRecordset* source = OpenSource();
    if (!source || !source->m_pDatabase)
        return -1;
    // Taken before counting, so a write made meanwhile does not pass as already counted.
    const CDbChangeStamp stamp = source->m_pDatabase->GetChangeStamp();
    if (s_lastCount.count >= 0 && s_lastCount.sql == sql && s_lastCount.stamp == stamp)
        return m_nCount = s_lastCount.count;
    // Forgotten first, so a failed run leaves no count to reuse.
    s_lastCount = TY_COUNTED();
    CRecordset* rs = Run(CountStatement(sql));
    if (!rs || rs->IsEOF())
        return -1;
    CString count;
    rs->GetFieldValue(static_cast<short>(0), count);
    m_nCount = std::atoi(count);
    s_lastCount = {sql, stamp, m_nCount};
    return m_nCount;
}

CString CReportQuery::GetConnect()
{
    CSheetOdbcRecordset* rs = OpenSource();
    return rs && rs->m_pDatabase ? rs->m_pDatabase->GetConnect() : CString();
}

void CReportQuery::Close()
{
    // Only a source this run opened is closed, so a second Close does nothing to the host.
    if (m_pSource)
        m_host.CloseReportDatabase();
    m_pSource = nullptr;
    m_grid.m_pQuerySource = nullptr;
    m_grid.m_pQueryRecordset = nullptr;
}
