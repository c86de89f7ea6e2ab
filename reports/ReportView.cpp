/*
 * Shows a report or the fit-test card in a child grid and prints it. OnCreate builds the grid for
 * the type selected in the dialog; after that the grid's own layout type decides how to fill,
 * print and save. The window-less grid m_pGrid carries the query and its record count, while
 * m_wndGrid shows the cells. Column and past-due reports stay bound to a page source that the view
 * owns; the others are written cell by cell. On closing, sizes are saved and a command is posted
 * to the main window.
 */
#include "reports/ReportView.h"

#include <algorithm>
#include <cstdlib>

#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "core/IniFunctions.h"
#include "database/FitTestDataManager.h"
#include "grid/SheetOdbcDataSource.h"
#include "platform/base/Profile.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WaitCursor.h"
#include "reports/FtCard.h"
#include "platform/gdi/PrintInfo.h"
#include "reports/PrinterSelection.h"
#include "reports/PrinterSelectionHost.h"
#include "reports/ReportDlg.h"
#include "reports/ReportHost.h"
#include "reports/PastDuePageSource.h"
#include "reports/ReportPageSource.h"
#include "reports/ReportQuery.h"
#include "reports/SingleTestFill.h"

IMPLEMENT_DYNCREATE(CReportView, CView)

BEGIN_MESSAGE_MAP(CReportView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

namespace {

// OnDestroy sends this unless the host holds one of the next two commands.
constexpr UINT kSelectReportCommand = 1131;
constexpr UINT kCardOptionsCommand = 1130;
constexpr UINT kSingleFitTestCommand = 367;
constexpr int kExercises = 12;

CReportHost& Host() { return CReportHost::Get(); }
CReportDlg& Dialog() { return *Host().GetReportDlg(); }
const CFitTestOptions& Options() { return *Host().GetFitTestOptions(); }

// The cells of the sample card whose texts the operator may change, with the record's text they keep.
struct TY_CARD_TEXT_CELL {
    int col;
    int row;
    int label;  // a card label, or -1 for the company and -2 for the method
};

// Negative, so that these two cannot be mistaken for an index into the card's labels.
constexpr int kCompanyText = -1;
constexpr int kMethodText = -2;

// Value cells such as column 1 are not listed, so what they show is never saved as card text.
const TY_CARD_TEXT_CELL kCardTextCells[] = {
    {0, 10, kCompanyText},        {2, 9, kMethodText},           {0, 0, CARD_MAIN_HEADING},
    {0, 1, CARD_NAME_LBL},        {0, 2, CARD_ID_NUM_LBL},       {0, 3, CARD_RESP_HEADING},
    {0, 4, CARD_MANUFACTUR_LBL},  {0, 5, CARD_MODEL_LBL},        {0, 6, CARD_MASK_STYLE_LBL},
    {0, 7, CARD_MASK_SIZE_LBL},   {0, 8, CARD_PROTOCOL_LBL},     {0, 9, CARD_TEST_METHOD_LBL},
    {2, 1, CARD_TEST_DATE_LBL},   {2, 2, CARD_DUE_DATE_LBL},     {2, 3, CARD_RESULTS_HEADING},
    {2, 4, CARD_OVERALL_FF_LBL},  {2, 5, CARD_FF_PASSLEV_LBL},   {2, 6, CARD_OVERALL_PASS_LBL},
    {2, 7, CARD_OPERATOR_LBL},
};

}  // namespace

// Printers are counted once here; OnPreparePrinting relies on the result for the life of the view.
CReportView::CReportView() : m_pGrid(std::make_unique<CReportGrid>())
{
    CPrinterSelection printers;
    m_bNoPrinter = printers.m_nPrinterCount == 0;
}

CReportView::~CReportView() = default;

// Null when the main window is no MDI frame, when no child is open or when the active child shows
// another kind of view.
CReportView* CReportView::GetActiveReportView()
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    return child ? dynamic_cast<CReportView*>(child->GetActiveView()) : nullptr;
}

void CReportView::SetCellText(int col, int row, const CString& text) { CSingleTestFill::SetValueCell(m_wndGrid, col, row, text); }

// --- Window ---------------------------------------------------------------------------------------

int CReportView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    Host().HideToolbar();
    Host().SetMode(2);
    CWaitCursor wait;
    // The dialog's selection is read here, before the grid has a layout; later code asks the grid.
    if (CReportGrid::GetReportType() == FIT_TEST_CARD)
        CreateCardGrid();
    else
        CreateReportGrid();
    return 0;
}

void CReportView::CreateCardGrid()
{
    CRect client;
    GetClientRect(&client);
    m_wndGrid.CreateGridWindow(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, client, this, IDC_CARD_GRID);
    // Creating the window lays out the card with its built-in sizes, so the stored sizes must be
    // loaded afterwards to replace them.
    LoadCardSizes();
    CPrinterSelection::SelectApplicationPrinter(CARD_PRINTER);
}

void CReportView::CreateReportGrid()
{
    CPrinterSelection::SelectApplicationPrinter(REPORT_PRINTER);
    CRect client;
    GetClientRect(&client);
    m_wndGrid.CreateGridWindow(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, this, IDC_REPORT_GRID);
    // Sets the record count in m_pGrid, from which the column fill takes its number of rows, so it
    // must run before PopulateReport.
    if (!m_pGrid->GetReportData())
        AfxMessageBox("could not open database");
    PopulateReport(0);
    m_wndGrid.RepaintAll();
    // Applied after the fill.
    const std::vector<int> widths = GetColumnWidths();
    for (size_t col = 0; col < widths.size(); ++col)
        m_wndGrid.SetColWidth(static_cast<int>(col), widths[col]);
    m_wndGrid.EnableMergedCells(TRUE);
    m_wndGrid.RepaintAll();
}

void CReportView::OnInitialUpdate()
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->ShowWindow(SW_SHOWMAXIMIZED);
}

void CReportView::OnSize(UINT nType, int cx, int cy)
{
    // A size message can arrive before the grid's window has been created.
    if (m_wndGrid.m_hWnd)
        m_wndGrid.MoveWindow(0, 0, cx, cy);
}

void CReportView::OnPaint()
{
    // Creating the paint DC marks the area as painted; without it Windows would keep sending paint
    // messages. The grid, a child window, draws itself.
    CPaintDC dc(this);
}

void CReportView::OnDraw(CDC* pDC)
{
    // OnPrint has set m_nPage just before; the grid draws that page on the printer or preview DC.
    if (m_bPrinting) {
        m_wndGrid.PrintOnePage(pDC, static_cast<int>(m_nPage));
        return;
    }
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
}

void CReportView::OnDestroy()
{
    // The parent gets this message before its child windows are destroyed, so the grid's sizes and
    // texts can still be read.
    UINT command = Host().GetReportCommand();
    if (command != kSingleFitTestCommand && command != kCardOptionsCommand)
        command = kSelectReportCommand;
    if (!IsCard())
        SaveColumnWidths();
    else if (command == kCardOptionsCommand)
        SaveCardLayout();
    Host().RestoreToolbar();
    // Posted rather than sent, so the command is handled after this window has finished closing.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, command);
}

// --- Printing -------------------------------------------------------------------------------------

bool CReportView::IsCard() const { return m_wndGrid.GetLayoutType() == FIT_TEST_CARD; }

// Returning FALSE cancels the print or preview. A preview leaves the printer choice and m_bDirect
// as they are.
BOOL CReportView::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (m_bNoPrinter) {
        MessageBox("Please Install a Printer.", "Reports", MB_ICONWARNING);
        return FALSE;
    }
    if (!pInfo->m_bPreview) {
        if (IsCard()) {
            CPrinterSelection::SelectApplicationPrinter(CARD_PRINTER);
            // Skips the print dialog, as the card goes straight to the card printer.
            pInfo->m_bDirect = TRUE;
        } else {
            const TY_PRINTER_CONFIG* report = CPrinterSelectionHost::Get().GetPrinterConfig(REPORT_PRINTER);
            // A report skips the dialog only if a device has been configured for reports;
            // otherwise the operator chooses one.
            pInfo->m_bDirect = report && !report->strDevice.IsEmpty();
        }
    }
    return DoPreparePrinting(pInfo);
}

void CReportView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // The number of pages depends on the device, so it is known only now that there is a DC to lay
    // out on.
    pInfo->SetMaxPage(static_cast<UINT>(m_wndGrid.BeginReportPrint(pDC, pInfo->m_pPD.get(), m_bPrintHeadings)));
    m_bPrinting = TRUE;
}

void CReportView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // OnDraw takes no page argument, so the page is handed over through these members.
    m_rectPage = pInfo->m_rectDraw;
    m_nPage = pInfo->m_nCurPage;
    OnDraw(pDC);
}

void CReportView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_bNoPrinter)
        return;
    m_bPrinting = FALSE;
    // The card's heading rows are not cut for printing, so FALSE is passed for it and nothing is
    // restored.
    m_wndGrid.EndReportPrint(!IsCard() && m_bPrintHeadings);
    // Keeps the printer used under the kind of document that was printed.
    CPrinterSelection::StoreApplicationPrinter(IsCard() ? CARD_PRINTER : REPORT_PRINTER);
}

void CReportView::OnFilePrintSetup()
{
    CPrinterSelection::RunPrintSetup(IsCard() ? CARD_PRINTER : REPORT_PRINTER, this);
}

// --- Card -----------------------------------------------------------------------------------------

void CReportView::LoadCardSizes() { TY_FTCARD::LoadSizes(m_wndGrid, CReportDlg::GetReportIniPath()); }

// Copies the operator's changes from the grid into both the card record and the INI file, so that
// the card in memory and the one loaded later agree. The sizes go first, then one text for each
// entry of the table.
void CReportView::SaveCardLayout()
{
    const CString ini = CReportDlg::GetReportIniPath();
    TY_FTCARD::SaveSizes(m_wndGrid, ini);
    TY_FTCARD& card = *Host().GetCard();
    for (const TY_CARD_TEXT_CELL& cell : kCardTextCells) {
        const CString text = m_wndGrid.GetCellText(cell.col, cell.row);
        const char* key = nullptr;
        if (cell.label == kCompanyText) {
            card.strTestCompany = text;
            key = "TEST_COMPANY";
        } else if (cell.label == kMethodText) {
            card.strTestMethod = text;
            key = "FITTEST_METHOD";
        } else {
            // For cell (2, 4), the text goes to strLabel[CARD_OVERALL_FF_LBL] and is stored under
            // the key LabelKey gives for that label.
            card.strLabel[cell.label] = text;
            key = TY_FTCARD::LabelKey(cell.label);
        }
        WriteProfileText(FITTEST_CARD_SECTION, key, text, ini);
    }
}

// --- Fills ----------------------------------------------------------------------------------------

void CReportView::PopulateReport(int nMove)
{
    // The card has no query to fill from; its cells were written when it was laid out.
    const int type = m_wndGrid.GetLayoutType();
    if (type == FIT_TEST_CARD)
        return;
    // Held off until the fill is done, so the grid does not redraw for each cell. The fills must
    // come back here rather than throw, or painting would stay off.
    m_wndGrid.EnablePainting(FALSE);
    switch (type) {
    case PROTOCOL_REPORT:
        // Each case sets this flag before printing can start, because OnBeginPrinting and
        // OnEndPrinting must work with the same value.
        m_bPrintHeadings = FALSE;
        CSingleTestFill::PutToday(m_wndGrid, Options());
        PopProtocolReport(nMove);
        Host().HideToolbar();
        break;
    case PAST_DUE_REPORT:
        m_bPrintHeadings = TRUE;
        PopPastDueReport();
        Host().HideToolbar();
        break;
    case FIT_TEST_REPORT:
        m_bPrintHeadings = FALSE;
        CSingleTestFill::PutToday(m_wndGrid, Options());
        PopSingleFTReport(nMove);
        // Of these cases, only this one shows the record toolbar.
        Host().ShowRecordToolbar();
        break;
    // Takes the daily report and the user-defined ones, which are all filled by columns.
    default:
        m_bPrintHeadings = TRUE;
        PopColumnReport();
        Host().HideToolbar();
        break;
    }
    m_wndGrid.EnablePainting(TRUE);
    m_wndGrid.RepaintAll();
}

void CReportView::PopSingleFTReport(int nMove)
{
    CSingleTestFill fill(m_wndGrid, *m_pGrid,
                         {"CReportView::PopSingleFTReport failed.", "CReportView::PopSingleFTReport() failed."});
    // The record number is passed by address, so the fill can change the view's place.
    fill.Fill(&m_nCurRecord, nMove, &Host());
}

// Fills the grid from one record of the protocol query: nMove 1 steps forward, 2 steps back, and
// another value stays on the record Run stands on.
void CReportView::PopProtocolReport(int nMove)
{
    const CString sql = Dialog().GetReportSQL();
    if (sql.IsEmpty())
        return;
    CWaitCursor wait;
    CReportQuery query(*m_pGrid);
    CRecordset* rs = nullptr;
    try {
        rs = query.Run(sql);
        if (!rs)
            return;
        m_pGrid->m_nNumRows = query.GetCount();
        if (nMove == 1 && !rs->IsEOF())
            rs->MoveNext();
        else if (nMove == 2 && !rs->IsBOF())
            rs->MovePrev();
    } catch (CDBException* e) {
        // Closed before the message, so the connection is not held while the operator reads it.
        // The destructor's second Close then finds nothing to do.
        query.Close();
        AfxMessageBox(CString("CReportView::PopProtocolReport failed.") + e->m_strError);
        e->Delete();
        return;
    }
    // Past either end there is no record to read: the button for that direction is disabled and
    // the cells keep what they show.
    if (rs->IsBOF()) {
        Host().SetBackEnabled(FALSE);
        return;
    }
    if (rs->IsEOF()) {
        Host().SetForwardEnabled(FALSE);
        return;
    }
    Host().SetBackEnabled(TRUE);
    Host().SetForwardEnabled(TRUE);
    try {
        // Needs the query still open, since rs belongs to its source. A missing or unreadable
        // field ends in the handler below.
        FillProtocol(*rs);
    } catch (CDBException* e) {
        query.Close();
        AfxMessageBox(CString("CReportView::PopProtocolReport() failed.") + e->m_strError);
        e->Delete();
    }
}

// Writes one protocol record into its fixed cells and adds up the test time, once for the normal
// times in column 2 and once for the N95 times in column 4. A database error is left to
// PopProtocolReport.
void CReportView::FillProtocol(CRecordset& rs)
{
    const auto field = [&rs](const CString& column) {
        CString text;
        rs.GetFieldValue(column, text);
        return text;
    };
    // Builds the field name for an exercise: number 3 gives EXERCISE3, and with the N95 format
    // MASKSMP3N.
    const auto numbered = [&field](const char* format, int n) {
        CString column;
        column.Format(format, n);
        return field(column);
    };
    SetCellText(2, 4, field("PROTOCOL"));
    SetCellText(2, 5, field("PERIOD") + " Months");
    SetCellText(2, 6, field("ENDONEXFFFAIL") + " ");
    const char* const purgeColumns[][2] = {{"AMBPURGE", "AMBPURGEN"}, {"AMBSAMPLE", "AMBSAMPLEN"}, {"MASKPURGE", "MASKPURGEN"}};
    int ambient = 0;
    int ambientN95 = 0;
    // Rows 10 to 12. Their sum is the time each exercise that is not excluded adds to its own
    // sample time.
    for (int i = 0; i < 3; ++i) {
        const CString time = field(purgeColumns[i][0]);
        const CString timeN95 = field(purgeColumns[i][1]);
        SetCellText(2, 10 + i, time);
        SetCellText(4, 10 + i, timeN95);
        ambient += std::atoi(time);
        ambientN95 += std::atoi(timeN95);
    }
    int total = 0;
    int totalN95 = 0;
    for (int n = 1; n <= kExercises; ++n) {
        // Exercises 1 to 12 take rows 15 to 26.
        const int row = 14 + n;
        const CString name = numbered("EXERCISE%d", n);
        const CString exclude = numbered("EXCLUDE%d", n);
        SetCellText(0, row, name);
        SetCellText(6, row, exclude);
        // An unused exercise must have its times blanked, or those of a record shown earlier would
        // remain. It adds nothing to the totals.
        if (name.IsEmpty()) {
            SetCellText(2, row, "");
            SetCellText(4, row, "");
            continue;
        }
        const CString sample = numbered("MASKSAMP%d", n);
        const CString sampleN95 = numbered("MASKSMP%dN", n);
        SetCellText(2, row, sample);
        SetCellText(4, row, sampleN95);
        const bool excluded = exclude == "X";
        // With 4, 5 and 11 in rows 10 to 12, ambient is 20. A sample of 40 then adds 60 to the
        // total, but only 40 when the exercise is marked X.
        total += std::atoi(sample) + (excluded ? 0 : ambient);
        totalN95 += std::atoi(sampleN95) + (excluded ? 0 : ambientN95);
    }
    CString text;
    text.Format("%d", total);
    SetCellText(2, 28, text);
    text.Format("%d", totalN95);
    SetCellText(4, 28, text);
}

void CReportView::PopColumnReport()
{
    CWaitCursor wait;
    // The old source goes first because its destructor unbinds the grid's columns; destroyed
    // later, it would unbind the new source instead.
    m_pPageSource.reset();
    m_wndGrid.SetRowCount(m_pGrid->m_nNumRows);
    std::vector<CString> columns = Dialog().GetColumnOrder();
    // A field without a title has no column to go in: six fields and five titles give five
    // columns.
    columns.resize(std::min(columns.size(), Dialog().GetColumnTitles().size()));
    const CString sql = Dialog().GetReportSQL();
    if (sql.IsEmpty())
        return;
    CReportQuery query(*m_pGrid);
    // The report source is opened just to learn its connect text and is closed again before the
    // page source connects for itself.
    const CString connect = query.GetConnect();
    query.Close();
    if (connect.IsEmpty())
        return;
    auto source = std::make_unique<CReportPageSource>(m_wndGrid, std::move(columns),
                                                      m_wndGrid.GetLayoutType() == DAILY_REPORT, Options());
    try {
        source->OpenQuery(connect, sql, m_pGrid->m_nNumRows);
        // The grid is now bound to this object, so the view keeps it. After a failure the local
        // pointer destroys it at the end of the method.
        m_pPageSource = std::move(source);
    } catch (CDBException* e) {
        AfxMessageBox(CString("CReportView::PopColumnReport() failed.") + e->m_strError);
        e->Delete();
    }
}

void CReportView::PopPastDueReport()
{
    CWaitCursor wait;
    // As in PopColumnReport, the old source has to unbind the grid before a new one is bound.
    m_pPageSource.reset();
    CString section;
    section.Format("REPORT%d", m_wndGrid.GetLayoutType());
    // Room for 63 characters; a longer stored date is cut.
    char start[64] = {};
    char end[64] = {};
    GetPrivateProfileString(section, "StartDate", "", start, sizeof start, CReportDlg::GetReportIniPath());
    GetPrivateProfileString(section, "EndDate", "", end, sizeof end, CReportDlg::GetReportIniPath());
    // Without a manager there is nothing to count or show, and the grid stays without a page
    // source.
    CFitTestDataManager* manager = Host().GetFitTestManager();
    if (!manager)
        return;
    if (!Dialog().GetReportSQL().IsEmpty()) {
        m_pGrid->m_nNumRows = manager->CountPastDueStatus(Options().ParseDate(start), Options().ParseDate(end));
        m_wndGrid.SetRowCount(m_pGrid->m_nNumRows + 1);
    }
    // The entries are read for the rows shown.
    auto source = std::make_unique<CPastDuePageSource>(m_wndGrid, *manager, Options());
    try {
        // An error while showing is reported here and does not reach PopulateReport, which still
        // has to turn painting back on.
        source->Show(manager->GetPastDueRows());
        m_pPageSource = std::move(source);
    } catch (CDBException* e) {
        AfxMessageBox(CString("CReportView::PopPastDueReport() failed.") + e->m_strError);
        e->Delete();
    }
}
