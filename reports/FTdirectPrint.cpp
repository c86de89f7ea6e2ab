/*
 * Builds both grids, runs the report query and prints one record.
 */
#include "reports/FTdirectPrint.h"

void CFTdirectPrint::PrintReport()
{
    if (!CreateQueryGrid("CFTdirectPrint::CFTdirectPrint() m_pGrid == NULL") || !CreateReportWindow(m_wndGrid))
        return;
    if (!m_pGrid->GetReportData())
        AfxMessageBox("could not open database");
    PrintRecord(0, nullptr);
}
