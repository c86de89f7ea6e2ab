/*
 * Prints a grid that lives in a hidden dialog. Where a report query is used, CreateQueryGrid makes
 * its grid, and FillPage copies the record from there into m_wndGrid, the grid that is printed.
 * CreateReportWindow must come before printing, because it attaches m_wndGrid to the dialog's
 * control. Print then selects the printer, opens the document and takes the grid through
 * BeginPrinting, PrintPage and EndPrinting.
 */
#include "reports/DirectPrintBase.h"

#include <vector>

#include "core/FrameHost.h"
#include "platform/gdi/PrintDialog.h"
#include "platform/gdi/PrintInfo.h"
#include "platform/ui/Resources.h"
#include "reports/PrinterSelection.h"
#include "reports/PrinterSelectionHost.h"
#include "reports/ReportDlg.h"
#include "reports/ReportHost.h"
#include "reports/SingleTestFill.h"

namespace {

const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CDirectPrintBase::IDD,
    "",
    312,
    111,
    DialogFont{},
    {
        {DlgCtl::CText, CDirectPrintBase::IDC_GRID, "", {18, 23, 282, 65}},
    },
    WS_POPUP,
});
}  // namespace

CDirectPrintBase::CDirectPrintBase(CWnd* pParent, const char* fillFailure)
    : CDialog(IDD, pParent), m_szFillFailure(fillFailure)
{
    (void)g_registered;
}

CDirectPrintBase::~CDirectPrintBase() = default;

BOOL CDirectPrintBase::CreateQueryGrid(const char* failure)
{
    m_pGrid = std::make_unique<CReportGrid>();
    if (!m_pGrid) {
        AfxMessageBox(failure);
        return FALSE;
    }
    return TRUE;
}

BOOL CDirectPrintBase::CreateReportWindow(CReportGrid& grid)
{
    if (!Create(IDD, nullptr))
        return FALSE;
    // A window does not own the font given to SetFont, so the member keeps it alive. Without a
    // font the dialog's own stays in use.
    m_boldFont = CFrameHost::Get().GetBoldFont(20);
    if (m_boldFont) {
        SetFont(m_boldFont.get());
        GetDlgItem(IDC_GRID)->SetFont(m_boldFont.get());
    }
    return grid.AttachToDialogItem(this, IDC_GRID);
}

// Needs the query grid from CreateQueryGrid, since m_pGrid is dereferenced without a test.
// Painting stays off until both the date and the record are in place.
void CDirectPrintBase::FillPage(int nMove, UINT* pCurRecord)
{
    m_wndGrid.EnablePainting(FALSE);
    CSingleTestFill::PutToday(m_wndGrid, *CReportHost::Get().GetFitTestOptions());
    CSingleTestFill fill(m_wndGrid, *m_pGrid, CSingleTestFill::TY_MESSAGES{m_szFillFailure, m_szFillFailure});
    fill.Fill(pCurRecord, nMove);
    m_wndGrid.EnablePainting(TRUE);
}

void CDirectPrintBase::SetColumnWidths()
{
    const std::vector<int> widths = m_wndGrid.GetStoredColumnWidths();
    for (int col = 0; col < static_cast<int>(widths.size()); ++col)
        m_wndGrid.SetColWidth(col, widths[static_cast<size_t>(col)]);
}

void CDirectPrintBase::PrintRecord(int nMove, UINT* pCurRecord)
{
    FillPage(nMove, pCurRecord);
    m_wndGrid.RepaintAll();
    SetColumnWidths();
    m_wndGrid.EnableMergedCells(TRUE);
    Print(REPORT_PRINTER, m_nCopies);
}

BOOL CDirectPrintBase::SelectConfiguredPrinter(int nWhichPrinter)
{
    TY_PRINTER_CONFIG* config = CPrinterSelectionHost::Get().GetPrinterConfig(nWhichPrinter);
    // With no printer configured the answer is TRUE, and the job goes to the application's current
    // printer.
    if (!config || config->strDevice.IsEmpty() || !AfxGetApp())
        return TRUE;
    if (CPrinterSelection::SelectApplicationPrinter(nWhichPrinter))
        return TRUE;
    // Printing on another printer than the operator chose would go unnoticed.
    AfxMessageBox(CString("The printer \"") + config->strDevice + "\" is not available.", MB_OK | MB_ICONSTOP);
    return FALSE;
}

void CDirectPrintBase::Print(int nWhichPrinter, UINT nCopies)
{
    CWinApp* app = AfxGetApp();
    if (!app || !SelectConfiguredPrinter(nWhichPrinter))
        return;
    // This dialog is not shown; it only holds the printer defaults from which the device context
    // is made.
    CPrintDialog printDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION);
    if (!app->GetPrinterDeviceDefaults(&printDialog.m_pd)) {
        AfxMessageBox("No printers are installed.", MB_OK | MB_ICONSTOP);
        return;
    }
    CDC* pDC = printDialog.CreatePrinterDC();
    if (!pDC)
        return;
    // StartDoc, StartPage and EndPage report failure with zero or a negative value, hence the
    // tests against 0.
    bool failed = pDC->StartDoc(AfxLoadString(AFX_IDS_APP_TITLE)) <= 0;
    CPrintInfo info;
    info.m_rectDraw.SetRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    if (!failed) {
        // This has to run before the loops, because it sets the last page they count to.
        BeginPrinting(pDC, &info);
        // Pages run inside copies: 2 copies of 3 pages print as 1, 2, 3, 1, 2, 3. The failure flag
        // ends both loops.
        for (UINT copy = 1; copy <= nCopies && !failed; ++copy) {
            for (UINT page = info.GetMinPage(); page <= info.GetMaxPage() && !failed; ++page) {
                if (pDC->StartPage() <= 0) {
                    failed = true;
                    break;
                }
                info.m_nCurPage = page;
                PrintPage(pDC, &info);
                failed = pDC->EndPage() <= 0;
            }
        }
    }
    // This also runs after a failed page, so the printing flag does not stay set.
    EndPrinting(pDC, &info);
    if (failed)
        pDC->AbortDoc();
    else
        pDC->EndDoc();
}

void CDirectPrintBase::BeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // The grid's page count becomes the last page. An override has to set it too, since Print
    // relies on it.
    pInfo->SetMaxPage(static_cast<UINT>(m_wndGrid.BeginReportPrint(pDC, pInfo->m_pPD.get(), m_bPrintHeadings)));
    m_bPrinting = TRUE;
}

void CDirectPrintBase::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    m_rectPage = pInfo->m_rectDraw;
    m_nPage = pInfo->m_nCurPage;
    m_wndGrid.PrintOnePage(pDC, static_cast<int>(pInfo->m_nCurPage));
}

void CDirectPrintBase::EndPrinting(CDC*, CPrintInfo*)
{
    m_bPrinting = FALSE;
    m_wndGrid.EndReportPrint(m_bPrintHeadings);
}
