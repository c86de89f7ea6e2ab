/*
 * Copies the current fit test into the shared card record, builds the hidden card grid and sends
 * it to the card printer. PrintCard runs the steps in order: select the card report, fill the
 * record, create the window, then apply the stored sizes and print.
 */
#include "reports/FTCardDirectPrint.h"

#include "database/DataManagerHost.h"
#include "database/FitTestRecord.h"
#include "reports/FtCard.h"
#include "reports/PrinterSelection.h"
#include "reports/ReportDlg.h"
#include "reports/ReportHost.h"

CFTCardDirectPrint::CFTCardDirectPrint(CWnd* pParent) : CDirectPrintBase(pParent, "")
{
    m_nCopies = 1;
    m_pFitTest = CDataManagerHost::Get().GetCurFitTest();
}

void CFTCardDirectPrint::PrintCard()
{
    CReportHost& host = CReportHost::Get();
    CReportDlg* report = host.GetReportDlg();
    // Without a report dialog or a current test the call ends with no message.
    if (!report || !m_pFitTest)
        return;
    // The report must be selected before the window is created, because the grid lays itself out
    // for the selected report.
    report->m_nReportIndex = FIT_TEST_CARD;
    FillCardRecord();
    if (!CreateReportWindow(m_wndGrid))
        return;
    m_wndGrid.RepaintAll();
    if (CReportGrid::GetReportType() == FIT_TEST_CARD)
        TY_FTCARD::LoadSizes(m_wndGrid, CReportDlg::GetReportIniPath());
    m_wndGrid.EnableMergedCells(TRUE);
    Print(CARD_PRINTER, 1);
}

// PrintCard has already ruled out a null test, which is dereferenced here.
void CFTCardDirectPrint::FillCardRecord()
{
    CReportHost& host = CReportHost::Get();
    TY_FTCARD* card = host.GetCard();
    if (!card)
        return;
    const TY_FITTEST& test = *m_pFitTest;
    card->strName = test.Person.FIRSTNAME + " " + test.Person.LASTNAME;
    card->strIdNumber = test.Person.IDNUMBER;
    card->strTestDate = host.FormatReadDate(test.TESTDATE, "");
    card->strDueDate = host.FormatReadDate(test.DUEDATE, "");
    card->strManufacturer = test.MANUFACTUR;
    card->strModel = test.MODEL;
    card->strStyle = test.MASKSTYLE;
    card->strSize = test.MASKSIZE;
    card->strOverallFF.Format("%u", static_cast<unsigned>(test.OVERALLFF));
    card->strPassLevel.Format("%d", test.FFPASSLEV);
    card->strPassed = test.OVERALLPAS ? "YES" : "NO";
    card->strOperator = test.OPERATOR;
    card->strProtocol = test.PROTOCOL;
    // Marks a real card; the options dialog sets this flag to TRUE for its sample.
    card->bViewOnly = FALSE;
}
