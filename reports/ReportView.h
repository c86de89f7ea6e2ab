#pragma once
// CReportView: the view of a report window. Its report grid covers the client area and shows the
// report selected in the report dialog: a built-in or user-defined report, or the fit-test card. The
// single fit-test report moves record by record with the main frame's Back and Forward. Closing the
// view keeps the column widths (or the sample card's layout) and sends the stored command.
#include <memory>
#include <vector>

#include "platform/ui/Afxwin.h"
#include "reports/ReportGrid.h"
#include "reports/ReportPageSource.h"

class CRecordset;

class CReportView : public CView {
    DECLARE_DYNCREATE(CReportView)
public:
    // The grid window ids.
    static constexpr UINT IDC_REPORT_GRID = 123;
    static constexpr UINT IDC_CARD_GRID = 1234;

    CReportView();
    ~CReportView() override;

    // Fills the grid for the selected report type; move code 0 first record, 1 next, 2 previous.
    void PopulateReport(int nMove);
    // The active view of the active MDI child window when it is a report view.
    static CReportView* GetActiveReportView();
    // A value cell: the text in black, alignment code 1.
    void SetCellText(int col, int row, const CString& text);
    std::vector<int> GetColumnWidths() { return m_wndGrid.GetStoredColumnWidths(); }
    void SaveColumnWidths() { m_wndGrid.StoreColumnWidths(); }
    void LoadCardSizes();
    void SaveCardLayout();

    CReportGrid m_wndGrid;
    std::unique_ptr<CReportGrid> m_pGrid;
    BOOL m_bPrinting = FALSE;
    BOOL m_bPrintHeadings = FALSE;
    BOOL m_bNoPrinter = FALSE;
    UINT m_nCurRecord = 0;
    CRect m_rectPage;
    UINT m_nPage = 0;

protected:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    void OnPaint();
    void OnFilePrintSetup();
    DECLARE_MESSAGE_MAP()

private:
    // This window shows the card: its grid was laid out for it, whatever is selected now.
    bool IsCard() const;
    void CreateReportGrid();
    void CreateCardGrid();
    void PopProtocolReport(int nMove);
    void PopSingleFTReport(int nMove);
    void PopColumnReport();
    void PopPastDueReport();
    void FillProtocol(CRecordset& rs);

    // The column report's rows; it goes before the grid whose columns it holds.
    std::unique_ptr<CReportPageSource> m_pPageSource;
};
