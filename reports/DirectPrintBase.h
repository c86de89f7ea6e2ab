#pragma once
// CDirectPrintBase: what the direct printers of the single fit-test report and of the fit-test card
// share. Each builds an invisible window whose control 81 becomes a report grid, fills it, and prints
// it without preview or print dialog on a configured printer: one job of whole collated copies of
// the grid's pages.
#include <memory>

#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"
#include "reports/ReportGrid.h"

struct CPrintInfo;

class CDirectPrintBase : public CDialog {
public:
    enum { IDD = 236 };
    static constexpr UINT IDC_GRID = 81;

    ~CDirectPrintBase() override;

    UINT m_nCopies = 0;  // copies per print job, set by the caller

protected:
    // fillFailure: the message, followed by the driver's text, when the record cannot be read.
    CDirectPrintBase(CWnd* pParent, const char* fillFailure);

    // The window-less grid that holds the report query; FALSE after the message when it cannot be made.
    BOOL CreateQueryGrid(const char* failure);
    // The invisible window, with the frame's bold font of height 20 on control 81, which then becomes
    // the grid and lays itself out for the selected report.
    BOOL CreateReportWindow(CReportGrid& grid);
    // Today's date into cell (0, 0) and the report record chosen by the move code into the grid.
    void FillPage(int nMove, UINT* pCurRecord);
    // The report's column widths as the report view last left them.
    void SetColumnWidths();
    // Fill, column widths and merges for one record, then its print job on the report printer.
    void PrintRecord(int nMove, UINT* pCurRecord);
    // One print job of m_wndGrid on the printer of that configuration (99 card, else report): every
    // page of every copy, aborted at the first page that fails.
    void Print(int nWhichPrinter, UINT nCopies);

    virtual void BeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    void PrintPage(CDC* pDC, CPrintInfo* pInfo);
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo);

    // The frame's bold font the window and its grid show; made before the grid and gone after it.
    std::shared_ptr<CFont> m_boldFont;
    CReportGrid m_wndGrid;
    std::unique_ptr<CReportGrid> m_pGrid;
    BOOL m_bPrintHeadings = FALSE;
    BOOL m_bPrinting = FALSE;
    CRect m_rectPage;
    UINT m_nPage = 0;

private:
    const char* m_szFillFailure;

    // Makes the configured printer (if any) the application's printer; FALSE after a message when it
    // is gone.
    static BOOL SelectConfiguredPrinter(int nWhichPrinter);

};
