#pragma once
// CSheetGrid: a spreadsheet-like window control. It shows one of its sheets at a time through its
// part windows (cell area, headings, corner, tab bar, scroll bars); cells are read and written
// through each sheet's data source and drawn by cell types. An owner customises it by deriving
// and overriding the notifications. The grid also works without a window (report printing).
//
// Defined in SheetGrid.cpp (notifications, creation, sheets, window messages) and, by aspect, in
//   SheetGridCounts.cpp (counts of columns and rows, headings, options and defaults)
//   SheetGridCells.cpp (cells and their sizes)
//   SheetGridMoving.cpp (the current cell, moving and scrolling)
//   SheetGridPainting.cpp (fonts and repainting)
//   SheetGridEditing.cpp (in-cell editing)
//   SheetGridFind.cpp (the popup menu, find and replace, paste)
//   SheetGridLayout.cpp (the part windows' layout; the geometry of cells, merges and column fitting)
//   SheetGridRecords.cpp (record editing through a data source, sheet tabs)
#include <memory>
#include <vector>

#include "grid/CellType.h"
#include "grid/CheckBoxCellType.h"
#include "grid/ArrowCellType.h"
#include "grid/DropListCellType.h"
#include "grid/SheetCell.h"
#include "grid/SheetGridState.h"
#include "grid/SheetLayout.h"
#include "grid/SheetPrinter.h"
#include "grid/SheetPtrList.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"
#include "platform/ui/FindReplaceDialog.h"

class CSheetCellArea;
class CSheetTopHeading;
class CSheetSideHeading;
class CSheetCornerButton;
class CSheetVScroll;
class CSheetHScroll;
class CSheetTabBar;
class CSheetCellEdit;
class CSheetMaskedEdit;
class CSheetDropTarget;
class CPrintDialog;

// Sections of the grid named in notifications.
constexpr int SG_SECTION_CELLS = 1;
constexpr int SG_SECTION_TOPHEADING = 2;
constexpr int SG_SECTION_SIDEHEADING = 3;
constexpr int SG_SECTION_CORNER = 4;
constexpr int SG_SECTION_HSCROLL = 5;
constexpr int SG_SECTION_VSCROLL = 6;
constexpr int SG_SECTION_TABBAR = 7;

// Actions of MoveCurrentCol/Row and ScrollColumns/Rows.
constexpr int SG_BACK = 0;
constexpr int SG_FORWARD = 1;
constexpr int SG_PAGEBACK = 2;
constexpr int SG_PAGEFORWARD = 3;
constexpr int SG_FIRST = 4;
constexpr int SG_LAST = 5;

class CSheetGrid : public CWnd {
    DECLARE_DYNAMIC(CSheetGrid)
public:
    CSheetGrid();
    ~CSheetGrid() override;

    // --- Notifications, in their fixed order -------------------------------------------------
    virtual void OnFocusGained(int section) {}
    virtual int FitColumnsToWidth(int startCol, int endCol);
    virtual int FitColumnsToContent(int startCol, int endCol, int sampleRows, int flags);
    virtual void OnGridSetup() {}
    virtual void OnSheetSetup(int sheet) {}
    virtual int OnCurrentCellChanging(int oldCol, int oldRow, int newCol, int newRow) { return 1; }
    virtual int OnViewScrolling(int leftCol, int topRow, int col, int row) { return 1; }
    virtual void OnRowsBeyondEnd(int rowCount, int rowsPast, int rowsAdded) {}
    virtual void OnReserved1(int, int) {}
    virtual int OnColumnResizeAllowed(int col) { return 1; }
    virtual void OnColumnResizing(int col, int* pWidth) {}
    virtual void OnColumnResized(int col, int* pWidth) {}
    virtual int OnRowResizeAllowed(int row) { return 1; }
    virtual void OnRowResizing(int row, int* pHeight) {}
    virtual void OnRowResized(int row, int* pHeight) {}
    virtual int OnTopHeadingResizeAllowed() { return 1; }
    virtual int OnSideHeadingResizeAllowed() { return 1; }
    virtual int OnTopHeadingResizing(int* pHeight) { return 1; }
    virtual int OnSideHeadingResizing(int* pWidth) { return 1; }
    virtual int OnTopHeadingResized(int* pHeight) { return 1; }
    virtual int OnSideHeadingResized(int* pWidth) { return 1; }
    virtual void OnCurrentColumnChanged(int oldCol, int newCol) {}
    virtual void OnCurrentRowChanged(int oldRow, int newRow) {}
    virtual void OnCurrentCellChanged(int oldCol, int newCol, int oldRow, int newRow) {}
    virtual void OnLeftColumnChanged(int oldCol, int newCol) {}
    virtual void OnTopRowChanged(int oldRow, int newRow) {}
    virtual void OnSelectedRangeChanged(int rightCol, int topRow, int leftCol, int bottomRow, int blocks) {}
    virtual void OnCellLButton(int col, int row, int down, LPRECT rect, POINT point, int processed) {}
    virtual void OnCellRButton(int col, int row, int down, LPRECT rect, POINT point, int processed) {}
    virtual void OnCellDoubleClick(int col, int row, LPRECT rect, POINT point, int processed) {}
    virtual void OnCellMouseMove(int col, int row, POINT point, UINT keyFlags, int processed) {}
    virtual void OnTopHeadingLButton(int col, int row, int down, LPRECT rect, POINT point, int processed) {}
    virtual void OnTopHeadingRButton(int col, int row, int down, LPRECT rect, POINT point, int processed) {}
    virtual void OnTopHeadingDoubleClick(int col, int row, LPRECT rect, POINT point, int processed) {}
    virtual void OnSideHeadingLButton(int col, int row, int down, LPRECT rect, POINT point, int processed) {}
    virtual void OnSideHeadingRButton(int col, int row, int down, LPRECT rect, POINT point, int processed) {}
    virtual void OnSideHeadingDoubleClick(int col, int row, LPRECT rect, POINT point, int processed) {}
    virtual void OnCornerLButton(int down, LPRECT rect, POINT point, int sizing) {}
    virtual void OnCornerRButton(int down, LPRECT rect, POINT point, int zero) {}
    virtual void OnCornerDoubleClick(LPRECT rect, POINT point, int zero) {}
    virtual void OnKeyPressed(UINT* pKey, int processed) {}
    virtual void OnKeyReleased(UINT* pKey, int processed) {}
    virtual void OnCharTyped(UINT* pChar, int processed) {}
    virtual void OnCellRead(int sourceCol, int row, CSheetCell* pCell) {}
    virtual void OnCellWrite(int col, int row, CSheetCell* pCell) {}
    virtual void OnDataSourceEvent(int sourceIndex, int code, LPARAM value) {}
    virtual int OnCellTypeEvent(int typeIndex, int col, int row, int code, LPARAM value) { return 1; }
    virtual int OnEditBegin(int col, int row, CWnd** ppEdit) { return 1; }
    virtual int OnEditKey(int col, int row, CWnd* pEdit, UINT* pKey) { return 1; }
    virtual int OnEditEnd(int col, int row, CWnd* pEdit, const char* text, BOOL bCancelled) { return 1; }
    virtual int OnEditNextCell(int col, int row, int* pNewCol, int* pNewRow) { return 1; }
    virtual int OnReserved2(int, int, int, int) { return 1; }
    virtual int OnReserved3(int, int, int, int) { return 1; }
    virtual void OnPopupMenuCommand(int col, int row, int section, UINT id) {}
    virtual int OnPopupMenuOpening(int col, int row, int section) { return 1; }
    virtual int OnGetHelpContext(int col, int row, int section) { return 0; }
    virtual int OnGetTip(int col, int row, int section, CString& text);
    virtual int OnGetVScrollTip(int row, CString& text) { return 1; }
    virtual int OnGetHScrollTip(int col, CString& text) { return 1; }
    virtual int OnDropEnter(void* pData) { return 0; }
    virtual int OnDropOver(void* pData, int col, int row) { return 0; }
    virtual int OnDropped(void* pData, int col, int row) { return 0; }
    virtual int CompareCellsForSort(CSheetCell* a, CSheetCell* b, int flags) { return CompareCells(a, b, flags); }
    virtual void OnPreparePartDC(CDC* pDC, CDC* pMemDC, int section) {}
    virtual void OnLayoutParts(LPRECT cells, LPRECT top, LPRECT side, LPRECT corner, LPRECT vscroll, LPRECT hscroll,
                               LPRECT tabs) {}
    virtual void OnSheetTabClicked(int tabId) {}
    virtual COLORREF OnGetDefaultBackColor(int section);
    virtual int OnDrawCurrentCellFrame(CDC* pDC, LPRECT rect);
    virtual void OnFocusLostTo(int section, CWnd* pNewWnd) { OnFocusLost(section); }
    virtual void OnFocusLost(int section) {}
    virtual int OnColumnMoveStart(int col) { return 1; }
    virtual int OnColumnMoveAllowed(int fromCol, int toCol) { return 1; }
    virtual void OnColumnMoved(int fromCol, int toCol) {}
    virtual void OnTrackingWindowMoved(LPRECT oldRect, LPRECT newRect) {}

    // The sort order of two cells (-1, 0, 1) as the memory source sorts by default.
    static int CompareCells(CSheetCell* a, CSheetCell* b, int flags);

    // --- Creation and registration -----------------------------------------------------------
    BOOL CreateGridWindow(DWORD style, const RECT& rect, CWnd* pParent, UINT nID);
    BOOL AttachToDialogItem(CWnd* pDialog, UINT nID);
    int RegisterCellType(CCellType* pType);
    int AddDataSource(CSheetDataSource* pSource);
    CCellType* GetCellType(int index) const;
    CSheetDataSource* GetDataSource(int index) const;
    // Binds every column of the sheet to the source; null binds them to the sheet's own cells again.
    void SetColumnsSource(CSheetDataSource* pSource);
    // The source that holds the column's cells.
    CSheetDataSource* SourceOf(int col) const;

    // --- Sheets ------------------------------------------------------------------------------
    int SetSheetCount(int count);
    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    int SetCurrentSheet(int index, BOOL bRedraw = TRUE);
    int GetCurrentSheet() const { return m_nSheet; }
    CSheetGridState* GetState() const { return m_pState; }

    // --- Counts, headings, options -----------------------------------------------------------
    int SetRowCount(int count, BOOL bRedraw = TRUE);
    int SetColCount(int count, BOOL bRedraw = TRUE);
    int GetRowCount() const { return m_pState->m_nRowCount; }
    int GetColCount() const { return m_pState->m_nColCount; }
    int SetLockedColCount(int count);
    int SetLockedRowCount(int count);
    int UseUniformRowHeight(BOOL bUniform);
    int SetTopHeadingRows(int count);
    int SetSideHeadingCols(int count);
    int SetTopHeadingRowHeight(int row, int height);
    int SetSideHeadingColWidth(int col, int width);
    int SetTopHeadingHeight(int height);
    int SetSideHeadingWidth(int width);
    int GetTopHeadingHeight() const { return m_pState->m_nTopHeadingHeight; }
    int GetSideHeadingWidth() const { return m_pState->m_nSideHeadingWidth; }
    int GetVScrollWidth() const { return m_pState->m_nVScrollWidth; }
    int GetHScrollHeight() const { return m_pState->m_nHScrollHeight; }
    // The outermost heading row or column takes what the others leave of the total.
    void FillTopHeading();
    void FillSideHeading();
    int EnableMergedCells(BOOL bEnable) { m_pState->m_bMergedCells = bEnable ? 1 : 0; return 0; }
    int EnableColumnMoving(BOOL bEnable) { m_pState->m_bColumnMoving = bEnable ? 1 : 0; return 0; }
    int EnableGridLines(BOOL bEnable) { m_pState->m_bGridLines = bEnable ? 1 : 0; return 0; }
    int EnablePainting(BOOL bEnable);
    int SetDefaultColWidth(int width);
    int SetGridDefault(const CSheetCell* pCell) { pCell->CopyTo(&m_pState->m_gridDefault); return 0; }
    int GetGridDefault(CSheetCell* pCell) const { m_pState->m_gridDefault.CopyTo(pCell); return 0; }
    int SetHeadingDefault(const CSheetCell* pCell) { pCell->CopyTo(&m_pState->m_headingDefault); return 0; }
    int GetHeadingDefault(CSheetCell* pCell) const { m_pState->m_headingDefault.CopyTo(pCell); return 0; }
    int SetColDefault(int col, const CSheetCell* pCell);
    int SetDefaultFont(CFont* pFont);
    int SetDefaultFontIndex(int index);

    // --- Cells -------------------------------------------------------------------------------
    int GetCell(int col, int row, CSheetCell* pCell);
    int GetResolvedCell(int col, int row, CSheetCell* pCell);
    int SetCell(int col, int row, CSheetCell* pCell);
    const char* GetCellText(int col, int row);
    int SetCellText(int col, int row, const CString& text);
    int SetCellTextColor(int col, int row, COLORREF color);
    int SetCellBackColor(int col, int row, COLORREF color);
    int SetCellFont(int col, int row, CFont* pFont);
    int SetCellAlignment(int col, int row, WORD align);
    int SetCellBorder(int col, int row, WORD border);
    int GetSourceColumn(int col) const;
    // The memory source shifts the data-source columns at and after col by delta.
    void ShiftSourceColumns(int col, int delta);

    // --- Sizes -------------------------------------------------------------------------------
    int SetColWidth(int col, int width);
    int GetColWidth(int col, int* pWidth) const;
    int GetColumnWidth(int col) const;
    int SetRowHeight(int row, int height);
    int GetRowHeight(int row, int* pHeight) const;
    int GetRowHeightFast(int row) const { return m_pState->RowHeight(row); }

    // --- Current cell and scrolling ----------------------------------------------------------
    int SetCurrentCell(int col, int row);
    int SetCurrentCol(int col);
    int SetCurrentRow(int row);
    int MoveCurrentCol(int action);
    int MoveCurrentRow(int action);
    // Before a keyboard move without Shift or Ctrl: the pending cell goes back to where the
    // selection began, which the current cell shows. `bCtrlOfTheKey`: the Ctrl held belongs to the
    // key (Ctrl+Home, Ctrl+End), which is a move as it is without Shift.
    void AnchorCurrentCell(bool bCtrlOfTheKey = false);
    int ScrollColumns(int action);
    int ScrollRows(int action);
    int SetLeftCol(int col);
    int SetTopRow(int row);
    int GetCurrentCol() const { return m_pState->m_nCurrentCol; }
    int GetCurrentRow() const { return m_pState->m_nCurrentRow; }
    int GetLeftCol() const { return m_pState->m_nLeftCol; }
    int GetRightCol() const { return m_pState->m_nRightBound; }
    int GetTopRow() const { return m_pState->m_nTopRow; }
    int GetBottomRow() const { return m_pState->m_nBottomBound; }
    int ClearSelection();
    int SelectRange(int startCol, int startRow, int endCol, int endRow);
    // The notification pass after a change of the pending cell, the left column or the top row. Only a
    // move of the pending cell is a selecting action: a scroll or a change of the row count leaves the
    // selection and the current cell of a multiple selection where they are.
    void ApplyCurrentCell(bool bPendingMoved = true);

    // --- Layout and geometry -----------------------------------------------------------------
    void UpdateLayout();
    int GetCellFromPoint(int x, int y, int* pCol, int* pRow);
    int GetCellAtOffset(int x, int y, int* pCol, int* pRow, LPRECT pRect);
    int GetCellRect(int col, int row, LPRECT pRect);
    // The rectangle from one cell to a cell further right and down, whatever merges they are part of.
    void GetSpanRect(int col, int row, int farCol, int farRow, LPRECT pRect);
    int GetRangeRect(int startCol, int startRow, int endCol, int endRow, LPRECT pRect);
    int MergeCells(int startCol, int startRow, int endCol, int endRow);
    int GetMergeOrigin(int* pCol, int* pRow, int* pFarCol, int* pFarRow);
    int MoveToMergeOrigin(int* pCol, int* pRow);
    int MoveColumn(int col, int target, int before);

    // --- Fonts and repainting ----------------------------------------------------------------
    int AddFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                BYTE pitchAndFamily, const char* faceName);
    CFont* GetFontAt(int index) const;
    void RepaintAll();
    void RepaintCell(int col, int row);
    void RepaintRange(int startCol, int startRow, int endCol, int endRow);
    // Adds cells to the cell area's repaint hints (without painting).
    void HintCells(int startCol, int startRow, int endCol, int endRow);

    // --- Printing ----------------------------------------------------------------------------
    // Cuts the range into pages for the printer (or preview) DC; the number of pages. The print
    // dialog is not used.
    int PreparePrint(CDC* pDC, CPrintDialog* pPrintDialog, int startCol, int startRow, int endCol, int endRow);
    // Prints one page of the last layout; 1 when the layout has no such page.
    int PrintOnePage(CDC* pDC, int page) { return m_pPrinter->PrintOnePage(pDC, page); }
    int SetPrintOption(int option, int value) { return m_pPrinter->SetOption(option, value); }
    CSheetPrinter* GetPrinter() const { return m_pPrinter.get(); }

    CSheetCellArea* GetCellArea() const { return m_pCellArea.get(); }
    CSheetTopHeading* GetTopHeading() const { return m_pTopHeading.get(); }
    CSheetSideHeading* GetSideHeading() const { return m_pSideHeading.get(); }
    CSheetVScroll* GetVScroll() const { return m_pVScroll.get(); }
    CSheetHScroll* GetHScroll() const { return m_pHScroll.get(); }
    CSheetTabBar* GetTabBar() const { return m_pTabBar.get(); }
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    CPen* GetHighlightPen() { return &m_penHighlight; }
    CPen* GetShadowPen() { return &m_penShadow; }
    BOOL IsEditing() const { return m_bEditing; }

    // --- In-cell editing ---------------------------------------------------------------------
    int BeginCellEdit();
    int BeginCellEditWithKey(UINT key);
    int BeginCellEditAt(int col, int row, UINT key);
    // Called by the edit when editing ends; 0 when the end is refused and the edit stays open.
    int FinishCellEdit(const char* text, BOOL bCancelled, BOOL bMoveOn, int newCol, int newRow);
    // Ends an open in-cell edit in its cell with its text, as leaving it does; 1 when the end was
    // refused and the edit stays open, else 0.
    int EndCellEdit();
    CSheetCellEdit* GetInCellEdit() const;
    CSheetMaskedEdit* GetMaskedEdit() const;
    CWnd* GetEditWindow() const { return m_pEditWnd; }
    int GetEditCol() const { return m_nEditCol; }
    int GetEditRow() const { return m_nEditRow; }
    // Clears the editing flag; an edit about to begin in a cell the current cell moves to then
    // does not open (a source that leaves a row may ask for that).
    void StopEditing() { m_bEditing = FALSE; }

    // --- Popup menu, find and replace, drop and paste -----------------------------------------
    // Opens the popup menu for a right click in a section; 0, 1 with the sheet's popup option off,
    // 2 refused by the owner, 3 when the menu could not be shown.
    int ShowPopupMenu(int col, int row, POINT screenPoint, int section);
    // The popup menu, empty at first: the owner appends its commands (ids from 1000 up).
    CMenu* GetPopupMenu() { return &m_popupMenu; }
    // Shows the application's help with a context from OnGetHelpContext.
    void ShowContextHelp(int context);
    // The owner's help context for the current cell in a section.
    int GetCurrentHelpContext(int section) { return OnGetHelpContext(m_pState->m_nCurrentCol, m_pState->m_nCurrentRow, section); }
    // Searches the sheet's data source from (column, row) on; 0 with the hit's data-source column
    // and row.
    int FindNextInSource(CString& text, int* pCol, int* pRow, int flags);
    // Tab- and line-separated text into the cells from the current cell on, clipped at the sheet's edges.
    int PasteText(const CString& text);
    // The drop target, which the owner registers for the cell area to take drops.
    CSheetDropTarget* GetDropTarget() const { return m_pDropTarget.get(); }

    // --- Record editing through a sheet's data source ------------------------------------------
    // Rows: 1 for a bad row; else the source's result (0: the grid changed its row count with it).
    int InsertRow(int row);
    int AppendRow();
    int DeleteRow(int row);
    // Sorts through the current sheet's source by displayed columns; flags SDS_SORT_ASC or _DESC.
    int SortByColumn(int col, int flags);
    int SortByColumns(int* cols, int count, int flags);
    // Sheet options: the current cell in the highlight colours (mode bit 2), whole-row current
    // cell with its frame extent, multi-selection, the popup menu; 1 for a bad mode.
    int SetCurrentCellHighlight(int mode);
    int SelectWholeRows(BOOL bOn, int extent);
    int EnableMultiSelect(BOOL bOn);
    int EnablePopupMenu(BOOL bOn) { m_pState->m_bPopupMenu = bOn ? 1 : 0; return 0; }
    int RepaintRow(int row);
    // The current sheet reads through the registered source (0: its own memory source); 1 for a bad index.
    int UseDataSource(int index);
    int GetDataSourceIndex() const;
    // Column and row counts from the source: 1 without it, 2 when it has no columns.
    int LoadFromDataSource(int index);
    // Tabs: a new one (1 when 64 exist); selecting one raises OnSheetTabClicked (1 when no tab has the id).
    int AddSheetTab(const CString& text, int id);
    int SelectSheetTab(int id);

    int m_bRedraw = 1;
    // A window the owner keeps clear of the pending cell (none at first; the owner sets it).
    CWnd* m_pTrackingWnd = nullptr;
    int m_bConstructionFailed = 0;
    // The owner's find dialog (none until the owner gives one), set active while the dialog is open,
    // and whether its searches go along the rows.
    CFindReplaceDialog* m_pFindDialog = nullptr;
    int m_bFindActive = 0;
    int m_bFindAlongRows = 0;

protected:
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
    void OnSetFocus(CWnd* pOldWnd);
    void OnSysColorChange();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    UINT OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }
    LRESULT OnCellTypeMessage(WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Popup commands (1000 and up) go to the owner with the right click that opened the menu.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A message of the find dialog; see FindReplaceStep.
    LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateParts();
    void PointPartsAtState();
    // Moves the tracking window off the pending cell after a notification pass.
    void KeepTrackingWindowClear();
    // A multiple selection follows the pending cell as the last select action asks; the current
    // cell becomes the selection's anchor.
    void FollowWithSelection();
    // The notifications of a moved current cell or view, to the owner, the source and the cell types.
    void NotifyCurrentCellMoves();
    // Moves and shows the part windows as laid out, then keeps the view in range and repaints.
    void MoveParts(const SheetLayout& layout);
    void RecalcLastTopRow();
    void RecalcLastLeftCol();
    void ScrollPendingIntoView();
    int PageRows(int start, bool forward) const;
    int PageCols(int start, bool forward) const;
    bool KeyboardMoveWithoutModifiers(bool bCtrlOfTheKey) const;
    int AskCellChange(int col, int row, bool askSource);
    CCellType* TypeOfCell(const CSheetCell& cell) const;
    CSheetCell* ScratchCell() { return &m_scratch[0]; }
    // The edit rectangle of a cell and the part window that holds it; FALSE for the corner.
    BOOL EditRectOf(int col, int row, CRect* pRect, CWnd** ppPart);
    CWnd* EditWindowFor(const CSheetCell& cell) const;
    // The width of a text in the edit's font, as the cell area would show it.
    int EditTextWidth(const char* text);
    // Rows up to the row, past the rows the sheet knows, are asked of the source.
    void RequestRowsBeyondEnd(int row);
    // A new cell of a move out of an edit, adjusted to merged ranges and wrapped around the sheet.
    void NextEditCell(int* pCol, int* pRow);
    // Whether the cell's text is a hit of the search text with the find flags.
    BOOL CellMatches(int col, int row, CString search, int flags);
    // The first grid column that shows the data-source column; -1 when none does.
    int GridColumnOf(int sourceCol) const;

    std::vector<std::unique_ptr<CSheetGridState>> m_sheets;
    int m_nSheet = 0;
    CSheetGridState* m_pState = nullptr;
    std::vector<CSheetDataSource*> m_sources;  // index 0 never used
    int m_nSourceCount = 0;
    CSheetPtrList m_fonts;
    std::vector<std::unique_ptr<CFont>> m_ownedFonts;
    CSheetPtrList m_cellTypes;
    CCellType m_normalType;
    CDropListCellType m_dropListType;
    CCheckBoxCellType m_checkBoxType;
    CArrowCellType m_arrowType;
    CSheetCell m_scratch[2];
    CPen m_penHighlight;
    CPen m_penShadow;
    std::unique_ptr<CSheetCellArea> m_pCellArea;
    std::unique_ptr<CSheetTopHeading> m_pTopHeading;
    std::unique_ptr<CSheetSideHeading> m_pSideHeading;
    std::unique_ptr<CSheetCornerButton> m_pCorner;
    std::unique_ptr<CSheetTabBar> m_pTabBar;
    std::unique_ptr<CSheetVScroll> m_pVScroll;
    std::unique_ptr<CSheetHScroll> m_pHScroll;
    BOOL m_bEditing = FALSE;
    int m_nEditCol = -1, m_nEditRow = -1;
    CWnd* m_pEditWnd = nullptr;
    CWnd* m_pEditPart = nullptr;
    std::unique_ptr<CSheetCellEdit> m_pCellEdit;
    std::unique_ptr<CSheetMaskedEdit> m_pMaskedEdit;
    std::unique_ptr<CSheetDropTarget> m_pDropTarget;
    std::unique_ptr<CSheetPrinter> m_pPrinter;
    CMenu m_popupMenu;
    int m_nPopupCol = 0, m_nPopupRow = 0, m_nPopupSection = 0;
    bool m_bInLayout = false;
};
