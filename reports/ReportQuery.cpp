#include "reports/ReportQuery.h"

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

void CReportQuery::Close()
{
    if (m_pSource)
        m_pHost->CloseReportDatabase();
    m_pSource = nullptr;
    m_grid.m_pQuerySource = nullptr;
    m_grid.m_pQueryRecordset = nullptr;
}
