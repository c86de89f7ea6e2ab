#pragma once
// CReportGrid: the grid on which every report and the fit-test card are shown and printed. When its
// window is created (or a dialog control attached) it lays itself out for the report type selected
// in the report dialog: title, heading rows, fixed labels, fonts and sizes. The report view and the
// direct printers write the values into the laid-out cells. A window-less instance holds a report
// query: it counts the query's records on the main frame's report source.
// The fit-test card layout is in ReportGridCard.cpp.
#include <memory>
#include <vector>

#include "grid/SheetCellEdit.h"
#include "grid/SheetGrid.h"
#include "platform/gdi/Afxgdi.h"

class CFitTestOptions;
class CReportDlg;
class CSheetOdbcDataSource;
class CSheetOdbcRecordset;

class CReportGrid : public CSheetGrid {
public:
    CReportGrid();
    ~CReportGrid() override;

    // The report dialog's selected report index: 0 to 6 built-in, 7 and up user-defined, 99 the card.
    static int GetReportType();
    // The report type this grid was laid out for. The dialog's selection may change while its window is
    // open (another window, the card options), so the window's own report is read here.
    int GetLayoutType() const { return m_nLayoutType; }
    // Runs the selected report's query; sets m_nNumRows to its record count. Non-zero when it ran.
    int GetReportData();
    // The record count of a query; 0 when the text is empty or the query fails.
    int GetNumRecords(const CString& strSQL);
    // A font of the cache equal to the description; created and kept when there is none.
    CFont* CreateCachedFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                            BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                            BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    // Replaces the report layout by the fit-test card of the main frame's card record.
    void SetupFitTestCard();

    // The column widths kept for the grid's report type in the report INI, one per grid column:
    // "COLWDTH%d " of section "REPORT" + type; 90 for an even and 8 for an odd column never kept.
    std::vector<int> GetStoredColumnWidths();
    void StoreColumnWidths();

    // Lays the grid out on the device for printing and answers the page count. A report (not the card)
    // prints with 10 mm margins, without frame lines or side heading, and with its top heading cut to 4
    // rows when bPrintHeadings is set; the card prints with the options it has.
    int BeginReportPrint(CDC* pDC, CPrintDialog* pPrintDialog, BOOL bPrintHeadings);
    // After a print with headings: the 5 heading rows and their heights as they were.
    void EndReportPrint(BOOL bPrintHeadings);

    // Writes a label cell: the text in black with the font and alignment.
    void SetLabel(int col, int row, const CString& text, CFont* pFont, WORD align);

    CFont m_fontDefault;
    CFont m_fontLabel;
    CFont m_fontHeading;
    CFont m_fontTitle;
    CSheetOdbcDataSource* m_pQuerySource = nullptr;
    CSheetOdbcRecordset* m_pQueryRecordset = nullptr;
    int m_nNumCols = 0;
    int m_nNumRows = 0;
    CFitTestOptions* m_pFitTestOptions = nullptr;
    CSheetCellEdit m_wndAlignedEdit;

    // The control id of the edit re-created for right-aligned and centred cells.
    static constexpr UINT IDC_ALIGNED_EDIT = 320001;

protected:
    void OnGridSetup() override;
    void OnRowsBeyondEnd(int rowCount, int rowsPast, int rowsAdded) override;
    void OnCellDoubleClick(int col, int row, LPRECT rect, POINT point, int processed) override;
    void OnKeyPressed(UINT* pKey, int processed) override;
    void OnCharTyped(UINT* pChar, int processed) override;
    int OnCellTypeEvent(int typeIndex, int col, int row, int code, LPARAM value) override { return 1; }
    int OnEditBegin(int col, int row, CWnd** ppEdit) override;
    int OnEditKey(int col, int row, CWnd* pEdit, UINT* pKey) override { return 1; }
    int OnEditEnd(int col, int row, CWnd* pEdit, const char* text, BOOL bCancelled) override { return 1; }
    int OnEditNextCell(int col, int row, int* pNewCol, int* pNewRow) override { return 1; }
    COLORREF OnGetDefaultBackColor(int section) override { return RGB(255, 255, 255); }

private:
    int m_nLayoutType = 0;
    int m_nSavedHeadingRowHeight = 0;
    int m_nSavedHeadingHeight = 0;

    static CReportDlg* ReportDlg();
    void CreateReportFonts();
    void SetSizeForType(int type, int nColumns);
    void PutTitle(int type);
    void PutColumnHeadings(const std::vector<CString>& titles);
    void PutProtocolLabels();
    void PutSingleTestLabels();
    void PutSignatureRow(int row, const CString& label);
    // Runs a query on the report source and answers its record count; -1 when it did not run.
    int CountQuery(const CString& sql, const char* failure);

    std::vector<std::unique_ptr<CFont>> m_fontCache;
};
