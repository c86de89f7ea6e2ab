#include "reports/ReportQuery.h"

#include <cstdlib>

#include "grid/SheetOdbcDataSource.h"
#include "reports/ReportGrid.h"
#include "reports/ReportHost.h"

CReportQuery::CReportQuery(CReportGrid& queryGrid) : m_grid(queryGrid), m_pHost(CReportHost::Get()) {}

CReportQuery::~CReportQuery() { Close(); }

CRecordset* CReportQuery::Run(const CString& sql)
{
    m_pSource = m_pHost ? m_pHost->GetReportDatabase() : nullptr;
    CSheetOdbcRecordset* rs = m_pSource ? m_pSource->GetRecordset() : nullptr;
    m_grid.m_pQuerySource = m_pSource;
    m_grid.m_pQueryRecordset = rs;
    if (!rs || !rs->Open(CRecordset::snapshot, sql, CRecordset::none))
        return nullptr;
    m_nCount = m_pSource->CountRows();
    if (m_nCount > 0)
        rs->MoveFirst();
    return rs;
}

int CReportQuery::Count(const CString& sql)
{
    CRecordset* rs = Run("SELECT COUNT(*) FROM (" + sql + ")");
    if (!rs || rs->IsEOF())
        return -1;
    CString count;
    rs->GetFieldValue(static_cast<short>(0), count);
    m_nCount = std::atoi(count);
    return m_nCount;
}

CString CReportQuery::GetConnect()
{
    m_pSource = m_pHost ? m_pHost->GetReportDatabase() : nullptr;
    CSheetOdbcRecordset* rs = m_pSource ? m_pSource->GetRecordset() : nullptr;
    return rs && rs->m_pDatabase ? rs->m_pDatabase->GetConnect() : CString();
}

void CReportQuery::Close()
{
    if (m_pSource)
        m_pHost->CloseReportDatabase();
    m_pSource = nullptr;
    m_grid.m_pQuerySource = nullptr;
    m_grid.m_pQueryRecordset = nullptr;
}
