// CMainFrame as the fit-test dialogs' host: the wizard's person flag, the application's last operator
// and printers, the printing after and of a test, and the record picker.
#include "app/MainFrame.h"

#include "app/FitTestApp.h"
#include "core/Resource.h"
#include "dbutils/DbSearch.h"
#include "reports/FTCardDirectPrint.h"
#include "reports/FTdirectPrint.h"
#include "reports/FtCard.h"
#include "reports/ReportDlg.h"

// Keeps the state the fit-test dialogs share and prints for them in two ways. PrintFitTestReport
// and the PrintFitTestCard without values run a print object of their own; the calls that bring
// their data select the printer, set the report command and then go through the report dialog. The
// last operator and the printers belong to the application object, so the frame only passes them
// on.
BOOL CMainFrame::IsPersonChosen() { return m_bPersonChosen; }
void CMainFrame::SetPersonChosen(BOOL bChosen) { m_bPersonChosen = bChosen; }

CString CMainFrame::GetLastOperator() { return GetFitTestApp()->m_strLastOperator; }

void CMainFrame::SetLastOperator(const CString& strOperator) { GetFitTestApp()->m_strLastOperator = strOperator; }

CString CMainFrame::GetCardPrinterName()
{
    // No configured printer gives an empty name, not an error.
    const TY_PRINTER_CONFIG* printer = GetFitTestApp()->m_pCardPrinter;
    return printer ? printer->strDevice : CString();
}

CString CMainFrame::GetReportPrinterName()
{
    const TY_PRINTER_CONFIG* printer = GetFitTestApp()->m_pReportPrinter;
    return printer ? printer->strDevice : CString();
}

void CMainFrame::SetSingleFitTestQuery(const CString& sql)
{
    if (CReportDlg* reportDlg = GetReportDlg())
        reportDlg->SetSingleFitTestSql(sql);
}

void CMainFrame::PrintFitTestReport(int nCopies)
{
    CFTdirectPrint printer;
    printer.m_nCopies = static_cast<UINT>(nCopies);
    printer.PrintReport();
    // The window ends while the whole print object still exists; from a base class destructor its
    // overrides would no longer be reached.
    printer.DestroyWindow();
}

void CMainFrame::PrintFitTestCard()
{
    CFTCardDirectPrint printer;
    printer.PrintCard();
    printer.DestroyWindow();
}

void CMainFrame::PrintSingleFitTest(const CString& lastName, const CString& firstName, const CString& idNumber,
                                    const CString& storedTestDate, const CString& description, const CString& testTime,
                                    const CString& storedResults)
{
    // The printer and the report command are set before the dialog prints and stay set afterwards,
    // even when there is no dialog and nothing is printed.
    GetFitTestApp()->SelectPrinter(GetFitTestApp()->m_pReportPrinter);
    m_nReportCommand = ID_REPORT_SINGLE_FITTEST;
    if (const std::shared_ptr<CReportDlg> reportDlg = m_pReportDlg)
        reportDlg->PrintSingleFitTest(lastName, firstName, idNumber, storedTestDate, description, testTime, storedResults);
}

void CMainFrame::PrintFitTestCard(const std::vector<CString>& values)
{
    GetFitTestApp()->SelectPrinter(GetFitTestApp()->m_pCardPrinter);
    m_nReportCommand = ID_REPORT_SINGLE_FITTEST;
    // The shorter length ends the loop: 3 values fill entries 0 to 2, and values past
    // NUM_CARD_VALUES are ignored. An entry without a value keeps its text, so a blank field needs
    // an empty string.
    for (int i = 0; i < TY_FTCARD::NUM_CARD_VALUES && i < static_cast<int>(values.size()); ++i)
        m_pCard->Value(i) = values[static_cast<size_t>(i)];
    m_pCard->bViewOnly = FALSE;
    if (const std::shared_ptr<CReportDlg> reportDlg = m_pReportDlg)
        reportDlg->PrintFitTestCard();
}

BOOL CMainFrame::SearchRecord(const CString& table, CString& key) { return CDbSearch::PickRecord(table, key); }

// Sent, not posted: the command's handler has returned before the caller goes on.
void CMainFrame::SendFitTestCommand() { SendMessage(WM_COMMAND, ID_AMBRIX_FITTEST); }

void CMainFrame::SendCardOptionsCommand() { SendMessage(WM_COMMAND, ID_CARD_OPTIONS); }
