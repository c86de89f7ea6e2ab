/*
 * Gathers the report rows in a grid, then prints them one by one, passing 0 for the first record
 * and 1 after.
 */
#include "reports/ReportDirectPrint.h"

void CReportDirectPrint::PrintReport()
{
    if (!CreateQueryGrid("CReportDirectPrint::CReportDirectPrint() m_pGrid == NULL") || !CreateReportWindow(m_wndGrid))
        return;
    if (!m_pGrid->GetReportData())
        AfxMessageBox("could not open database");
    const int records = m_pGrid->m_nNumRows;
    for (int record = 0; record < records; ++record)
        PrintRecord(record == 0 ? 0 : 1, &m_nCurRecord);
}
