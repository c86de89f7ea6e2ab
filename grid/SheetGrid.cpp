#include "grid/SheetGrid.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "grid/GridHost.h"
#include "grid/SheetCellArea.h"
#include "grid/SheetCellEdit.h"
#include "grid/SheetMaskedEdit.h"
#include "grid/SheetCornerButton.h"
#include "grid/SheetDropTarget.h"
#include "grid/SheetHScroll.h"
#include "grid/SheetSideHeading.h"
#include "grid/SheetTabBar.h"
#include "grid/SheetTopHeading.h"
#include "grid/SheetVScroll.h"

IMPLEMENT_DYNAMIC(CSheetGrid, CWnd)

BEGIN_MESSAGE_MAP(CSheetGrid, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_GETDLGCODE()
    ON_MESSAGE(WM_USER + 100, OnCellTypeMessage)
END_MESSAGE_MAP()

namespace {
constexpr int kMaxSheets = 1024;
constexpr int kMaxCols = 32000;
constexpr int kUniformAbove = 64000;
constexpr int kMaxSources = 63;
}  // namespace

CSheetGrid::CSheetGrid()
    : m_penHighlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)), m_penShadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)),
      m_pCellEdit(std::make_unique<CSheetCellEdit>()), m_pMaskedEdit(std::make_unique<CSheetMaskedEdit>()),
      m_pDropTarget(std::make_unique<CSheetDropTarget>(this)), m_pPrinter(std::make_unique<CSheetPrinter>(this))
{
    m_pCellEdit->SetGrid(this);
    m_pMaskedEdit->SetGrid(this);
    m_popupMenu.CreatePopupMenu();
    SetSheetCount(1);
    for (CCellType* type : std::initializer_list<CCellType*>{&m_normalType, &m_dropListType, &m_checkBoxType, &m_arrowType})
        RegisterCellType(type);
    m_sources.resize(16, nullptr);
}

CSheetGrid::~CSheetGrid()
{
    // The edits and the parts go first, while the windows that hold them are still there.
    m_pDropTarget.reset();
    m_pCellEdit.reset();
    m_pMaskedEdit.reset();
    m_pCellArea.reset();
    m_pTopHeading.reset();
    m_pSideHeading.reset();
    m_pCorner.reset();
    m_pTabBar.reset();
    m_pVScroll.reset();
    m_pHScroll.reset();
    if (m_hWnd)
        DestroyWindow();
}

// --- Notifications with behaviour -----------------------------------------------------------------

int CSheetGrid::OnGetTip(int col, int row, int section, CString& text)
{
    text.Format("Col:%d Row:%ld", col, static_cast<long>(row));
    return 1;
}

COLORREF CSheetGrid::OnGetDefaultBackColor(int section)
{
    return GetSysColor(section == SG_SECTION_CELLS ? COLOR_WINDOW : COLOR_BTNFACE);
}

int CSheetGrid::OnDrawCurrentCellFrame(CDC* pDC, LPRECT rect)
{
    CSheetCell* cell = ScratchCell();
    GetResolvedCell(m_pState->m_nCurrentCol, m_pState->m_nCurrentRow, cell);
    if (CCellType* type = TypeOfCell(*cell))
        if (const int done = type->DrawFocusMark(pDC, rect, m_pState->m_nCurrentCol, m_pState->m_nCurrentRow))
            return done;
    CRect frame(*rect);
    frame.right -= 1;
    frame.bottom -= 1;
    pDC->DrawFocusRect(&frame);
    return 0;
}

int CSheetGrid::CompareCells(CSheetCell* a, CSheetCell* b, int flags)
{
    if (!a)
        return b ? 1 : 0;
    if (!b)
        return -1;
    if (flags & SDS_SORT_DESC)
        std::swap(a, b);
    const short type = a->GetDataType();
    if (type == SC_TYPE_NUMBER || type == SC_TYPE_BOOL || type == SC_TYPE_CURRENCY) {
        const double x = a->GetNumber(), y = b->GetNumber();
        return x > y ? 1 : (x < y ? -1 : 0);
    }
    const char* ta = a->GetDisplayText();
    const char* tb = b->GetDisplayText();
    if (!ta || !*ta)
        return 1;
    if (!tb || !*tb)
        return -1;
    const int c = std::strcmp(ta, tb);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

// --- Creation and registration --------------------------------------------------------------------

BOOL CSheetGrid::CreateGridWindow(DWORD style, const RECT& rect, CWnd* pParent, UINT nID)
{
    const BOOL created = Create(nullptr, "", style | WS_CLIPCHILDREN, rect, pParent, nID);
    if (created) {
        CreateParts();
        OnGridSetup();
        OnSheetSetup(0);
    }
    m_pState->m_bPainting = 1;
    UpdateLayout();
    return created;
}

BOOL CSheetGrid::AttachToDialogItem(CWnd* pDialog, UINT nID)
{
    if (!SubclassDlgItem(nID, pDialog))
        return FALSE;
    ModifyStyle(0, WS_CLIPCHILDREN | WS_TABSTOP);
    LOGFONT font;
    if (pDialog && pDialog->GetFont() && pDialog->GetFont()->GetLogFont(&font)) {
        const auto add = [this, &font](LONG weight) {
            return AddFont(font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation, weight, font.lfItalic,
                           font.lfUnderline, font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision, font.lfClipPrecision,
                           font.lfQuality, font.lfPitchAndFamily, font.lfFaceName);
        };
        SetDefaultFontIndex(add(font.lfWeight));
        m_pState->m_headingDefault.SetFont(GetFontAt(add(font.lfWeight + 200)));
    }
    CreateParts();
    OnGridSetup();
    OnSheetSetup(0);
    m_pState->m_bPainting = 1;
    UpdateLayout();
    return TRUE;
}

void CSheetGrid::CreateParts()
{
    const CRect none(0, 0, 0, 0);
    m_pCellArea = std::make_unique<CSheetCellArea>(this);
    m_pCellArea->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, none, this, 1);
    if (m_pState->m_bCellTips) {
        m_pCellArea->EnableToolTips(TRUE);
        m_pCellArea->SetToolTipTimes(200, 32767);
    }
    m_pTopHeading = std::make_unique<CSheetTopHeading>(this);
    m_pTopHeading->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, none, this, 2);
    m_pSideHeading = std::make_unique<CSheetSideHeading>(this);
    m_pSideHeading->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, none, this, 3);
    m_pCorner = std::make_unique<CSheetCornerButton>(this);
    m_pCorner->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, none, this, 4);
    m_pTabBar = std::make_unique<CSheetTabBar>(this);
    m_pTabBar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, none, this, 5);
    m_pVScroll = std::make_unique<CSheetVScroll>(this);
    m_pVScroll->Create(SBS_VERT | WS_CHILD | WS_VISIBLE, none, this, 6);
    m_pHScroll = std::make_unique<CSheetHScroll>(this);
    m_pHScroll->Create(SBS_HORZ | WS_CHILD | WS_VISIBLE, none, this, 7);
    m_pCellEdit->Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, none, this, 123);
    m_pMaskedEdit->Create(WS_CHILD | ES_AUTOHSCROLL, none, this, 124);
}

CScrollBar* CSheetGrid::GetScrollBarCtrl(int nBar) const
{
    return nBar == SB_VERT ? static_cast<CScrollBar*>(m_pVScroll.get()) : static_cast<CScrollBar*>(m_pHScroll.get());
}

int CSheetGrid::RegisterCellType(CCellType* pType)
{
    if (!pType)
        return -1;
    const int index = m_cellTypes.Add(pType);
    if (index >= 0)
        pType->SetGrid(this, index);
    return index;
}

int CSheetGrid::AddDataSource(CSheetDataSource* pSource)
{
    if (!pSource)
        return -1;
    pSource->SetGrid(this);
    if (m_nSourceCount >= kMaxSources)
        return -1;
    const auto freeSlots = std::count(m_sources.begin() + 1, m_sources.end(), nullptr);
    if (freeSlots <= 1)
        m_sources.resize(m_sources.size() + 16, nullptr);
    const auto slot = std::find(m_sources.begin() + 1, m_sources.end(), nullptr);
    *slot = pSource;
    ++m_nSourceCount;
    const int index = static_cast<int>(slot - m_sources.begin());
    pSource->SetIndex(index);
    return index;
}

CCellType* CSheetGrid::GetCellType(int index) const
{
    auto* type = static_cast<CCellType*>(m_cellTypes.GetAt(index));
    return type ? type : static_cast<CCellType*>(m_cellTypes.GetAt(0));
}

CSheetDataSource* CSheetGrid::GetDataSource(int index) const
{
    return index > 0 && index < static_cast<int>(m_sources.size()) ? m_sources[static_cast<size_t>(index)] : nullptr;
}

void CSheetGrid::SetColumnsSource(CSheetDataSource* pSource)
{
    for (SheetColumn& column : m_pState->m_cols)
        column.source = pSource ? pSource : m_pState->m_pDataSource;
}

CCellType* CSheetGrid::TypeOfCell(const CSheetCell& cell) const { return GetCellType(cell.GetCellType()); }

// --- Sheets ---------------------------------------------------------------------------------------

int CSheetGrid::SetSheetCount(int count)
{
    if (count < 1 || count > kMaxSheets)
        return 1;
    const int before = m_nSheet;
    m_sheets.resize(std::min(static_cast<size_t>(count), m_sheets.size()));
    while (static_cast<int>(m_sheets.size()) < count) {
        m_sheets.push_back(std::make_unique<CSheetGridState>(this));
        m_pState = m_sheets.back().get();
        m_pState->m_pCellEdit = m_pCellEdit.get();
        m_pState->m_pMaskedEdit = m_pMaskedEdit.get();
        m_nSheet = static_cast<int>(m_sheets.size()) - 1;
        OnSheetSetup(m_nSheet);
        m_pState->m_bPainting = m_hWnd ? 1 : 0;
    }
    if (before < count) {
        m_nSheet = before;
        m_pState = m_sheets[static_cast<size_t>(before)].get();
    } else {
        m_nSheet = 0;
        m_pState = m_sheets.front().get();
        SetCurrentSheet(count - 1, TRUE);
    }
    return 0;
}

int CSheetGrid::SetCurrentSheet(int index, BOOL bRedraw)
{
    if (index < 0 || index >= GetSheetCount())
        return 1;
    const int redraw = m_bRedraw;
    if (!bRedraw)
        m_bRedraw = 0;
    if (m_pCellArea)
        m_pCellArea->SetFocus();
    const int tabBarWidth = m_pState->m_nTabBarWidth;
    m_nSheet = index;
    m_pState = m_sheets[static_cast<size_t>(index)].get();
    m_pState->m_nTabBarWidth = tabBarWidth;
    m_pState->m_nPrevTopRow = -1;
    m_pState->m_nPrevLeftCol = -1;
    UpdateLayout();
    m_bRedraw = redraw;
    return 0;
}

// --- Counts ---------------------------------------------------------------------------------------

int CSheetGrid::SetRowCount(int count, BOOL bRedraw)
{
    if (count < 0)
        return 1;
    CSheetGridState& s = *m_pState;
    if (count > 0 && s.m_nLockedRows >= count)
        s.m_nLockedRows = count - 1;
    if (count > kUniformAbove && s.m_pRowHeights)
        UseUniformRowHeight(TRUE);
    if (s.m_pRowHeights)
        s.m_pRowHeights->resize(static_cast<size_t>(count), s.m_nDefRowHeight);
    s.m_nRowCount = count;
    const int top = s.m_nTopRow;
    RecalcLastTopRow();
    if (s.m_nTopRow != top)
        ApplyCurrentCell();
    if (s.m_nCurrentRow >= count)
        s.m_nCurrentRow = s.m_nPrevCurrentRow = s.m_nPendingRow = count - 1;
    if (s.m_nPendingRow >= count)
        s.m_nPendingRow = count - 1;
    s.RecalcLockedHeight();
    if (s.m_nCurrentRow < 0 && count > 0)
        SetCurrentRow(0);
    if (bRedraw && m_bRedraw)
        RepaintAll();
    return 0;
}

int CSheetGrid::SetColCount(int count, BOOL bRedraw)
{
    if (count < 0 || count > kMaxCols)
        return 1;
    CSheetGridState& s = *m_pState;
    if (count > 0 && s.m_nLockedCols >= count)
        s.m_nLockedCols = count - 1;
    const size_t old = s.m_cols.size();
    s.m_cols.resize(static_cast<size_t>(count));
    for (size_t c = old; c < s.m_cols.size(); ++c) {
        SheetColumn& column = s.m_cols[c];
        column.width = s.m_nDefColWidth;
        column.source = s.m_pDataSource;
        column.defaultCell = std::make_unique<CSheetCell>(s.m_gridDefault);
        column.sourceCol = static_cast<int>(c);
    }
    s.m_nColCount = count;
    RecalcLastLeftCol();
    if (s.m_nCurrentCol >= count)
        s.m_nCurrentCol = s.m_nPendingCol = count - 1;
    s.RecalcLockedWidth();
    if (s.m_nCurrentCol < 0 && count > 0)
        SetCurrentCol(0);
    if (bRedraw && m_bRedraw)
        RepaintAll();
    return 0;
}

int CSheetGrid::SetLockedColCount(int count)
{
    CSheetGridState& s = *m_pState;
    if (count < 0 || count > s.m_nColCount)
        return 1;
    if (count == s.m_nLockedCols)
        return 0;
    s.m_nLockedCols = count;
    s.RecalcLockedWidth();
    s.m_nLeftCol = s.m_nPrevLeftCol = count;
    RecalcLastLeftCol();
    return 0;
}

int CSheetGrid::SetLockedRowCount(int count)
{
    CSheetGridState& s = *m_pState;
    if (count < 0 || count > s.m_nRowCount)
        return 1;
    if (count == s.m_nLockedRows)
        return 0;
    s.m_nLockedRows = count;
    s.RecalcLockedHeight();
    s.m_nTopRow = s.m_nPrevTopRow = count;
    RecalcLastTopRow();
    return 0;
}

int CSheetGrid::UseUniformRowHeight(BOOL bUniform)
{
    CSheetGridState& s = *m_pState;
    s.m_bUniformRows = bUniform ? 1 : 0;
    if (bUniform)
        s.m_pRowHeights.reset();
    else if (!s.m_pRowHeights)
        s.m_pRowHeights = std::make_unique<std::vector<int>>(static_cast<size_t>(s.m_nRowCount), s.m_nDefRowHeight);
    return 0;
}

// --- Headings -------------------------------------------------------------------------------------

int CSheetGrid::SetTopHeadingRows(int count)
{
    if (count < 1 || count > 64)
        return 1;
    m_pState->m_topHeadingHeights.resize(static_cast<size_t>(count), m_pState->m_nDefRowHeight);
    m_pState->m_nTopHeadingRows = count;
    return 0;
}

int CSheetGrid::SetSideHeadingCols(int count)
{
    if (count < 1 || count > 64)
        return 1;
    m_pState->m_sideHeadingWidths.resize(static_cast<size_t>(count), m_pState->m_nDefColWidth);
    m_pState->m_nSideHeadingCols = count;
    return 0;
}

int CSheetGrid::SetTopHeadingRowHeight(int row, int height)
{
    if (row > -1 || row < -m_pState->m_nTopHeadingRows)
        return 1;
    if (height < 0 || height > 1024)
        return 2;
    m_pState->m_topHeadingHeights[static_cast<size_t>(-row - 1)] = height;
    return 0;
}

int CSheetGrid::SetSideHeadingColWidth(int col, int width)
{
    if (col > -1 || col < -m_pState->m_nSideHeadingCols)
        return 1;
    if (width < 0 || width > 1024)
        return 2;
    m_pState->m_sideHeadingWidths[static_cast<size_t>(-col - 1)] = width;
    if (m_pState->m_nSideHeadingCols == 1)
        m_pState->m_nSideHeadingWidth = width;
    return 0;
}

namespace {
// Every part keeps its share of the new total, to the nearest pixel.
void Rescale(std::vector<int>& parts, int total)
{
    long sum = 0;
    for (int part : parts)
        sum += part;
    if (sum == 0)
        return;
    for (int& part : parts)
        part = static_cast<int>(static_cast<double>(total) * part / sum + 0.5);
}

void FillOutermost(std::vector<int>& parts, int total)
{
    int others = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        others += parts[i];
    parts.back() = std::max(total - others, 0);
}
}  // namespace

int CSheetGrid::SetTopHeadingHeight(int height)
{
    if (height < 0 || height > 1024)
        return 1;
    m_pState->m_nTopHeadingHeight = height;
    Rescale(m_pState->m_topHeadingHeights, height);
    UpdateLayout();
    return 0;
}

int CSheetGrid::SetSideHeadingWidth(int width)
{
    if (width < 0 || width > 1024)
        return 1;
    m_pState->m_nSideHeadingWidth = width;
    Rescale(m_pState->m_sideHeadingWidths, width);
    UpdateLayout();
    return 0;
}

void CSheetGrid::FillTopHeading() { FillOutermost(m_pState->m_topHeadingHeights, m_pState->m_nTopHeadingHeight); }
void CSheetGrid::FillSideHeading() { FillOutermost(m_pState->m_sideHeadingWidths, m_pState->m_nSideHeadingWidth); }

// --- Options and defaults -------------------------------------------------------------------------

int CSheetGrid::EnablePainting(BOOL bEnable)
{
    m_pState->m_bPainting = bEnable ? 1 : 0;
    if (bEnable)
        UpdateLayout();
    return 0;
}

int CSheetGrid::SetDefaultColWidth(int width)
{
    if (width < 0)
        return 1;
    m_pState->m_nDefColWidth = width;
    return 0;
}

int CSheetGrid::SetColDefault(int col, const CSheetCell* pCell)
{
    if (col < 0 || col >= m_pState->m_nColCount)
        return 1;
    pCell->CopyTo(m_pState->m_cols[static_cast<size_t>(col)].defaultCell.get());
    return 0;
}

int CSheetGrid::SetDefaultFont(CFont* pFont)
{
    if (!pFont)
        return 1;
    m_pState->m_pDefaultFont = pFont;
    return 0;
}

int CSheetGrid::SetDefaultFontIndex(int index)
{
    return SetDefaultFont(GetFontAt(index));
}

// --- Cells ----------------------------------------------------------------------------------------

CSheetDataSource* CSheetGrid::SourceOf(int col) const
{
    if (col >= 0 && col < m_pState->m_nColCount)
        if (CSheetDataSource* source = m_pState->m_cols[static_cast<size_t>(col)].source)
            return source;
    return m_pState->m_pDataSource;
}

int CSheetGrid::GetSourceColumn(int col) const
{
    return col >= 0 && col < m_pState->m_nColCount ? m_pState->m_cols[static_cast<size_t>(col)].sourceCol : col;
}

void CSheetGrid::ShiftSourceColumns(int col, int delta)
{
    for (SheetColumn& column : m_pState->m_cols)
        if (column.sourceCol >= col)
            column.sourceCol += delta;
}

int CSheetGrid::GetCell(int col, int row, CSheetCell* pCell)
{
    if (col >= m_pState->m_nColCount)
        return 1;
    pCell->SetPropertyMask(0);
    return SourceOf(col)->GetCell(GetSourceColumn(col), row, pCell);
}

int CSheetGrid::GetResolvedCell(int col, int row, CSheetCell* pCell)
{
    CSheetGridState& s = *m_pState;
    pCell->SetPropertyMask(0);
    const bool heading = col < 0 || row < 0 || col >= s.m_nColCount;
    pCell->CopyFrom(heading ? &s.m_headingDefault : s.m_cols[static_cast<size_t>(col)].defaultCell.get());
    if (row >= s.m_nRowCount)
        return 0;
    const int sourceCol = GetSourceColumn(col);
    SourceOf(col)->GetCell(sourceCol, row, pCell);
    OnCellRead(sourceCol, row, pCell);
    if (CSheetCellReadHook* hook = pCell->GetReadHook())
        hook->OnCellRead(pCell);
    if (CSheetCell* style = pCell->GetStyleCell())
        pCell->MergeFrom(style);
    return 0;
}

int CSheetGrid::SetCell(int col, int row, CSheetCell* pCell)
{
    const CSheetGridState& s = *m_pState;
    if (col < -s.m_nSideHeadingCols || col >= s.m_nColCount || row < -s.m_nTopHeadingRows || row >= s.m_nRowCount)
        return 1;
    OnCellWrite(col, row, pCell);
    SourceOf(col)->SetCell(GetSourceColumn(col), row, pCell);
    return 0;
}

const char* CSheetGrid::GetCellText(int col, int row)
{
    CSheetCell* cell = &m_scratch[1];
    GetResolvedCell(col, row, cell);
    const char* text = cell->GetDisplayText();
    return text ? text : "";
}

namespace {
template <typename Set>
int UpdateStoredCell(CSheetGrid& grid, int col, int row, Set set)
{
    CSheetCell cell;
    grid.GetCell(col, row, &cell);
    set(cell);
    grid.SetCell(col, row, &cell);
    return 0;
}
}  // namespace

int CSheetGrid::SetCellText(int col, int row, const CString& text)
{
    return UpdateStoredCell(*this, col, row, [&](CSheetCell& c) { c.SetText(text); });
}
int CSheetGrid::SetCellTextColor(int col, int row, COLORREF color)
{
    return UpdateStoredCell(*this, col, row, [&](CSheetCell& c) { c.SetTextColor(color); });
}
int CSheetGrid::SetCellBackColor(int col, int row, COLORREF color)
{
    return UpdateStoredCell(*this, col, row, [&](CSheetCell& c) { c.SetBackColor(color); });
}
int CSheetGrid::SetCellFont(int col, int row, CFont* pFont)
{
    return UpdateStoredCell(*this, col, row, [&](CSheetCell& c) { c.SetFont(pFont); });
}
int CSheetGrid::SetCellAlignment(int col, int row, WORD align)
{
    return UpdateStoredCell(*this, col, row, [&](CSheetCell& c) { c.SetAlignment(align); });
}
int CSheetGrid::SetCellBorder(int col, int row, WORD border)
{
    return UpdateStoredCell(*this, col, row, [&](CSheetCell& c) { c.SetBorder(border); });
}

// --- Sizes ----------------------------------------------------------------------------------------

int CSheetGrid::SetColWidth(int col, int width)
{
    CSheetGridState& s = *m_pState;
    if (col < 0) {
        SetSideHeadingColWidth(col, width);
        return 1;
    }
    if (col >= s.m_nColCount)
        return 1;
    s.m_cols[static_cast<size_t>(col)].width = width;
    if (col < s.m_nLockedCols)
        s.RecalcLockedWidth();
    return 0;
}

int CSheetGrid::GetColWidth(int col, int* pWidth) const
{
    const CSheetGridState& s = *m_pState;
    if (col >= s.m_nColCount || col < -s.m_nSideHeadingCols)
        return 1;
    *pWidth = col < 0 ? s.m_sideHeadingWidths[static_cast<size_t>(-col - 1)] : s.ColWidth(col);
    return 0;
}

int CSheetGrid::GetColumnWidth(int col) const { return m_pState->ColWidth(col); }

int CSheetGrid::SetRowHeight(int row, int height)
{
    CSheetGridState& s = *m_pState;
    if (row < 0 || row >= s.m_nRowCount)
        return 1;
    if (s.m_pRowHeights)
        (*s.m_pRowHeights)[static_cast<size_t>(row)] = height;
    else
        s.m_nDefRowHeight = height;
    s.RecalcLockedHeight();
    return 0;
}

int CSheetGrid::GetRowHeight(int row, int* pHeight) const
{
    const CSheetGridState& s = *m_pState;
    if (row >= s.m_nRowCount || row < -s.m_nTopHeadingRows)
        return 1;
    *pHeight = row < 0 ? s.m_topHeadingHeights[static_cast<size_t>(-row - 1)] : s.RowHeight(row);
    return 0;
}

// --- Current cell ---------------------------------------------------------------------------------

bool CSheetGrid::KeyboardMoveWithoutModifiers() const
{
    return m_pState->m_nSelectAction == 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0;
}

void CSheetGrid::AnchorCurrentCell()
{
    int col = 0, row = 0;
    if (m_pState->m_nMultiSelectMode && KeyboardMoveWithoutModifiers() && m_pState->m_multiSelect.GetAnchor(&col, &row) == 0) {
        m_pState->m_nPendingCol = col;
        m_pState->m_nPendingRow = row;
    }
}

// The source (when asked) and then the owner must let the current cell move there.
int CSheetGrid::AskCellChange(int col, int row, bool askSource)
{
    CSheetGridState& s = *m_pState;
    if (askSource && s.m_pDataSource->OnCellChanging(s.m_nPendingCol, s.m_nPendingRow, col, row) != 1)
        return 2;
    if (!OnCurrentCellChanging(s.m_nPendingCol, s.m_nPendingRow, col, row))
        return 2;
    return 0;
}

int CSheetGrid::SetCurrentCell(int col, int row)
{
    CSheetGridState& s = *m_pState;
    // The target must be a cell of the sheet.
    if (col < 0 || col >= s.m_nColCount || row < 0 || row >= s.m_nRowCount)
        return 1;
    if (col == s.m_nPendingCol && row == s.m_nPendingRow) {
        if (GetKeyState(VK_SHIFT) < 0 && s.m_nMultiSelectMode) {
            s.m_multiSelect.SelectByClick(col, row, s.m_nSelectKeyFlags);
            RepaintAll();
        }
        return 0;
    }
    MoveToMergeOrigin(&col, &row);
    if (s.m_pDataSource->OnCellChanging(s.m_nCurrentCol, s.m_nCurrentRow, col, row) != 1)
        return 2;
    if (!OnCurrentCellChanging(s.m_nCurrentCol, s.m_nCurrentRow, col, row))
        return 2;
    const bool outside = col < s.m_nLeftCol && col >= s.m_nLockedCols ? true
                       : (col >= s.m_nRightBound && col >= s.m_nLockedCols)
                       || (row < s.m_nTopRow && row >= s.m_nLockedRows) || (row >= s.m_nBottomBound && row >= s.m_nLockedRows);
    if (outside && !OnViewScrolling(s.m_nLeftCol, s.m_nTopRow, col, row))
        return 2;
    s.m_nPendingCol = col;
    s.m_nPendingRow = row;
    ScrollPendingIntoView();
    ApplyCurrentCell();
    return 0;
}

int CSheetGrid::SetCurrentCol(int col)
{
    CSheetGridState& s = *m_pState;
    AnchorCurrentCell();
    if (col == s.m_nPendingCol)
        return 0;
    if (col >= s.m_nColCount) {
        if (s.m_nPendingCol == s.m_nColCount - 1)
            return 1;
        col = s.m_nColCount - 1;
    }
    col = std::max(col, 0);
    int originCol = col, originRow = s.m_nPendingRow, farCol = 0, farRow = 0;
    if (s.m_nPendingRow >= 0 && GetMergeOrigin(&originCol, &originRow, &farCol, &farRow) == 0) {
        if (col > s.m_nPendingCol)
            col = s.m_nPendingCol < originCol ? originCol : (farCol + 1 < s.m_nColCount ? farCol + 1 : col);
        else if (s.m_nPendingCol <= farCol && originCol - 1 >= 1)
            col = originCol - 1;
    }
    if (col == s.m_nPendingCol)
        return 0;
    if (const int refused = AskCellChange(col, s.m_nPendingRow, true))
        return refused;
    const bool outside = (col < s.m_nLeftCol && col >= s.m_nLockedCols) || (col >= s.m_nRightBound && col >= s.m_nLockedCols);
    if (outside && !OnViewScrolling(s.m_nLeftCol, s.m_nTopRow, col, s.m_nTopRow))
        return 2;
    s.m_nPendingCol = col;
    ScrollPendingIntoView();
    ApplyCurrentCell();
    return 0;
}

int CSheetGrid::SetCurrentRow(int row)
{
    CSheetGridState& s = *m_pState;
    AnchorCurrentCell();
    if (row == s.m_nPendingRow)
        return 0;
    if (row >= s.m_nRowCount) {
        int added = 0;
        s.m_pDataSource->OnRowsRequested(s.m_nRowCount, row - s.m_nRowCount + 1, &added);
        OnRowsBeyondEnd(s.m_nRowCount, row - s.m_nRowCount + 1, added);
        if (row >= s.m_nRowCount) {
            if (s.m_nPendingRow == s.m_nRowCount - 1)
                return 1;
            row = s.m_nRowCount - 1;
        }
    }
    row = std::max(row, 0);
    int originCol = s.m_nPendingCol, originRow = row, farCol = 0, farRow = 0;
    if (s.m_nPendingCol >= 0 && GetMergeOrigin(&originCol, &originRow, &farCol, &farRow) == 0) {
        if (row > s.m_nPendingRow)
            row = s.m_nPendingRow < originRow ? originRow : (farRow + 1 < s.m_nRowCount ? farRow + 1 : row);
        else if (s.m_nPendingRow <= farRow && originRow - 1 >= 1)
            row = originRow - 1;
    }
    if (row == s.m_nPendingRow)
        return 0;
    if (const int refused = AskCellChange(s.m_nPendingCol, row, false))
        return refused;
    const bool outside = (row < s.m_nTopRow && row >= s.m_nLockedRows) || (row >= s.m_nBottomBound && row >= s.m_nLockedRows);
    if (outside && !OnViewScrolling(s.m_nLeftCol, s.m_nTopRow, s.m_nLeftCol, row))
        return 2;
    s.m_nPendingRow = row;
    ScrollPendingIntoView();
    ApplyCurrentCell();
    return 0;
}

void CSheetGrid::ScrollPendingIntoView()
{
    CSheetGridState& s = *m_pState;
    const int availH = s.m_nCellAreaHeight - s.m_nLockedHeight;
    const int row = s.m_nPendingRow;
    if (row >= s.m_nLockedRows) {
        if (row < s.m_nTopRow) {
            s.m_nTopRow = row;
        } else if (!s.m_pRowHeights) {
            const int h = std::max(s.m_nDefRowHeight, 1);
            s.m_nTopRow = std::max(s.m_nTopRow, row - availH / h + 1);
        } else {
            int sum = 0, r = row;
            while (r >= s.m_nLockedRows && sum + s.RowHeight(r) <= availH)
                sum += s.RowHeight(r--);
            s.m_nTopRow = std::max(s.m_nTopRow, r + 1);
        }
        s.m_nTopRow = std::clamp(s.m_nTopRow, s.m_nLockedRows, std::max(s.m_nLastTopRow, s.m_nLockedRows));
        s.m_nTopRow = std::min(s.m_nTopRow, std::max(row, s.m_nLockedRows));
    }
    const int availW = s.m_nCellAreaWidth - s.m_nLockedWidth;
    const int col = s.m_nPendingCol;
    if (col >= s.m_nLockedCols) {
        if (col < s.m_nLeftCol) {
            s.m_nLeftCol = col;
        } else {
            int sum = 0, c = col;
            while (c >= s.m_nLockedCols && sum + s.ColWidth(c) <= availW)
                sum += s.ColWidth(c--);
            s.m_nLeftCol = std::max(s.m_nLeftCol, std::min(c + 1, col));
        }
        s.m_nLeftCol = std::clamp(s.m_nLeftCol, s.m_nLockedCols, std::max(s.m_nLastLeftCol, s.m_nLockedCols));
    }
}

void CSheetGrid::ApplyCurrentCell()
{
    CSheetGridState& s = *m_pState;
    if (!s.m_nMultiSelectMode || m_bEditing) {
        s.m_nCurrentCol = s.m_nPendingCol;
        s.m_nCurrentRow = s.m_nPendingRow;
    } else if (s.m_nPendingCol >= 0 && s.m_nPendingRow >= 0) {
        CSheetMultiSelect& select = s.m_multiSelect;
        switch (s.m_nSelectAction) {
        case 0: select.SelectByKey(s.m_nPendingCol, s.m_nPendingRow); break;
        case 1: select.SelectByClick(s.m_nPendingCol, s.m_nPendingRow, s.m_nSelectKeyFlags); break;
        case 2: select.SelectByRightClick(s.m_nPendingCol, s.m_nPendingRow, s.m_nSelectKeyFlags); break;
        case 3: select.ExtendByDrag(s.m_nPendingCol, s.m_nPendingRow); break;
        default: break;
        }
        int col = 0, row = 0;
        if (select.GetAnchor(&col, &row) == 0) {
            s.m_nCurrentCol = col;
            s.m_nCurrentRow = row;
        } else {
            s.m_nCurrentCol = s.m_nPendingCol;
            s.m_nCurrentRow = s.m_nPendingRow;
        }
    }
    const int oldCol = s.m_nPrevCurrentCol, oldRow = s.m_nPrevCurrentRow;
    const bool colChanged = oldCol != s.m_nCurrentCol, rowChanged = oldRow != s.m_nCurrentRow;
    if (colChanged) {
        s.m_pDataSource->OnColChanged(oldCol, s.m_nCurrentCol);
        OnCurrentColumnChanged(oldCol, s.m_nCurrentCol);
    }
    if (rowChanged) {
        s.m_pDataSource->OnRowChanged(oldRow, s.m_nCurrentRow);
        OnCurrentRowChanged(oldRow, s.m_nCurrentRow);
    }
    if (colChanged || rowChanged)
        OnCurrentCellChanged(oldCol, s.m_nCurrentCol, oldRow, s.m_nCurrentRow);
    const bool leftChanged = s.m_nPrevLeftCol != s.m_nLeftCol, topChanged = s.m_nPrevTopRow != s.m_nTopRow;
    if (leftChanged)
        OnLeftColumnChanged(s.m_nPrevLeftCol, s.m_nLeftCol);
    if (topChanged)
        OnTopRowChanged(s.m_nPrevTopRow, s.m_nTopRow);
    if (colChanged || rowChanged) {
        CSheetCell cell;
        if (oldCol >= 0 && oldRow >= 0 && oldCol < s.m_nColCount) {
            GetResolvedCell(oldCol, oldRow, &cell);
            TypeOfCell(cell)->OnCellUnfocused(oldCol, oldRow, &cell);
        }
        if (s.m_nCurrentCol >= 0 && s.m_nCurrentRow >= 0) {
            GetResolvedCell(s.m_nCurrentCol, s.m_nCurrentRow, &cell);
            TypeOfCell(cell)->OnCellFocused(s.m_nCurrentCol, s.m_nCurrentRow, &cell);
        }
    } else if ((leftChanged || topChanged) && s.m_nCurrentCol >= 0 && s.m_nCurrentRow >= 0) {
        CSheetCell cell;
        GetResolvedCell(s.m_nCurrentCol, s.m_nCurrentRow, &cell);
        TypeOfCell(cell)->OnViewMoved(s.m_nCurrentCol, s.m_nCurrentRow, &cell);
    }
    if (s.m_bPainting && m_pCellArea) {
        m_pCellArea->Refresh();
        m_pSideHeading->RepaintScrolled();
        m_pTopHeading->RepaintScrolled();
        m_pVScroll->UpdateRange();
        m_pHScroll->UpdateRange();
        m_pCorner->Invalidate();
        KeepTrackingWindowClear();
    }
    s.m_nPrevTopRow = s.m_nTopRow;
    s.m_nPrevCurrentRow = s.m_nCurrentRow;
    s.m_nPrevLeftCol = s.m_nLeftCol;
    s.m_nPrevCurrentCol = s.m_nCurrentCol;
}

// --- Moving and scrolling by action ---------------------------------------------------------------

int CSheetGrid::PageRows(int start, bool forward) const
{
    const CSheetGridState& s = *m_pState;
    const auto height = [&s](int r) { return r >= 0 && r < s.m_nRowCount ? s.RowHeight(r) : s.m_nDefRowHeight; };
    int rest = s.m_nCellAreaHeight - s.m_nLockedHeight, r = start;
    if (std::max(s.m_nDefRowHeight, 0) == 0)
        return start;
    while (rest >= height(r)) {
        rest -= height(r);
        r += forward ? 1 : -1;
    }
    return r;
}

int CSheetGrid::PageCols(int start, bool forward) const
{
    const CSheetGridState& s = *m_pState;
    int rest = s.m_nCellAreaWidth - s.m_nLockedWidth;
    for (int c = start;; c += forward ? 1 : -1) {
        if (forward && c >= s.m_nColCount)
            return s.m_nColCount - 1;
        rest -= c >= 0 ? s.ColWidth(c) : std::max(s.m_nDefColWidth, 1);
        if (rest < 0)
            return forward ? c + 1 : c - 1;
    }
}

int CSheetGrid::MoveCurrentCol(int action)
{
    const CSheetGridState& s = *m_pState;
    switch (action) {
    case SG_BACK: return SetCurrentCol(s.m_nPendingCol - 1);
    case SG_FORWARD: return SetCurrentCol(s.m_nPendingCol + 1);
    case SG_PAGEBACK: return SetCurrentCol(PageCols(s.m_nPendingCol, false));
    case SG_PAGEFORWARD: return SetCurrentCol(PageCols(s.m_nPendingCol, true));
    case SG_FIRST: return SetCurrentCol(0);
    case SG_LAST: return SetCurrentCol(s.m_nColCount - 1);
    default: return 0;
    }
}

int CSheetGrid::MoveCurrentRow(int action)
{
    const CSheetGridState& s = *m_pState;
    switch (action) {
    case SG_BACK: return SetCurrentRow(s.m_nPendingRow - 1);
    case SG_FORWARD: return SetCurrentRow(s.m_nPendingRow + 1);
    case SG_PAGEBACK: return SetCurrentRow(PageRows(s.m_nPendingRow, false));
    case SG_PAGEFORWARD: return SetCurrentRow(PageRows(s.m_nPendingRow, true));
    case SG_FIRST: return SetCurrentRow(0);
    case SG_LAST: return SetCurrentRow(s.m_nRowCount - 1);
    default: return 0;
    }
}

int CSheetGrid::ScrollColumns(int action)
{
    const CSheetGridState& s = *m_pState;
    switch (action) {
    case SG_BACK: return SetLeftCol(s.m_nLeftCol - 1);
    case SG_FORWARD: return SetLeftCol(s.m_nLeftCol + 1);
    case SG_PAGEBACK: return SetLeftCol(PageCols(s.m_nLeftCol, false));
    case SG_PAGEFORWARD: return SetLeftCol(PageCols(s.m_nLeftCol, true));
    case SG_FIRST: return SetLeftCol(0);
    case SG_LAST: return SetLeftCol(s.m_nColCount - 1);
    default: return 0;
    }
}

int CSheetGrid::ScrollRows(int action)
{
    const CSheetGridState& s = *m_pState;
    switch (action) {
    case SG_BACK:
    case SG_FORWARD: {
        // One row, passing over rows of height 0; a view that cannot move stays.
        const int step = action == SG_FORWARD ? 1 : -1;
        int r = s.m_nTopRow + step;
        while (r > 0 && r < s.m_nRowCount - 1 && s.RowHeight(r) == 0)
            r += step;
        if (r >= 0 && r < s.m_nRowCount && s.RowHeight(r) == 0)
            r = s.m_nTopRow;
        return SetTopRow(std::clamp(r, 0, std::max(s.m_nRowCount - 1, 0)));
    }
    case SG_PAGEBACK: return SetTopRow(PageRows(s.m_nTopRow, false));
    case SG_PAGEFORWARD: return SetTopRow(PageRows(s.m_nTopRow, true));
    case SG_FIRST: return SetTopRow(0);
    case SG_LAST: return SetTopRow(s.m_nRowCount - 1);
    default: return 0;
    }
}

int CSheetGrid::SetLeftCol(int col)
{
    CSheetGridState& s = *m_pState;
    col = std::clamp(col, s.m_nLockedCols, std::max(s.m_nLastLeftCol, s.m_nLockedCols));
    if (col == s.m_nLeftCol)
        return 0;
    if (!OnViewScrolling(s.m_nLeftCol, s.m_nTopRow, col, s.m_nTopRow))
        return 2;
    s.m_nLeftCol = col;
    ApplyCurrentCell();
    return 0;
}

int CSheetGrid::SetTopRow(int row)
{
    CSheetGridState& s = *m_pState;
    row = std::clamp(row, s.m_nLockedRows, std::max(s.m_nLastTopRow, s.m_nLockedRows));
    if (row == s.m_nTopRow)
        return 0;
    if (!OnViewScrolling(s.m_nLeftCol, s.m_nTopRow, s.m_nLeftCol, row))
        return 2;
    s.m_nTopRow = row;
    ApplyCurrentCell();
    return 0;
}

int CSheetGrid::ClearSelection()
{
    m_pState->m_multiSelect.Clear();
    m_pState->m_nPendingCol = m_pState->m_nCurrentCol;
    m_pState->m_nPendingRow = m_pState->m_nCurrentRow;
    return 0;
}

int CSheetGrid::SelectRange(int startCol, int startRow, int endCol, int endRow)
{
    CSheetMultiSelect& select = m_pState->m_multiSelect;
    if (select.GetSelectMode() & (SMS_CELLS | SMS_ROWS)) {
        select.StartBlock(startCol, startRow);
        select.ExtendBlock(endCol, endRow);
    }
    m_pState->m_nPendingCol = endCol;
    m_pState->m_nPendingRow = endRow;
    RepaintRange(startCol, startRow, endCol, endRow);
    return 0;
}

// --- Fonts and repainting -------------------------------------------------------------------------

int CSheetGrid::AddFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                        BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                        BYTE pitchAndFamily, const char* faceName)
{
    LOGFONT font;
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfUnderline = underline;
    font.lfStrikeOut = strikeOut;
    font.lfCharSet = charSet;
    font.lfOutPrecision = outPrecision;
    font.lfClipPrecision = clipPrecision;
    font.lfQuality = quality;
    font.lfPitchAndFamily = pitchAndFamily;
    if (faceName && std::strlen(faceName) < LF_FACESIZE)
        std::strcpy(font.lfFaceName, faceName);
    for (int i = 0; i < m_fonts.GetSlotCount(); ++i) {
        auto* existing = static_cast<CFont*>(m_fonts.GetAt(i));
        LOGFONT known;
        if (existing && existing->GetLogFont(&known) && known.lfHeight == font.lfHeight && known.lfWidth == font.lfWidth
            && known.lfEscapement == font.lfEscapement && known.lfOrientation == font.lfOrientation
            && known.lfWeight == font.lfWeight && known.lfItalic == font.lfItalic && known.lfUnderline == font.lfUnderline
            && known.lfStrikeOut == font.lfStrikeOut && known.lfCharSet == font.lfCharSet
            && known.lfOutPrecision == font.lfOutPrecision && known.lfClipPrecision == font.lfClipPrecision
            && known.lfQuality == font.lfQuality && known.lfPitchAndFamily == font.lfPitchAndFamily
            && std::strcmp(known.lfFaceName, font.lfFaceName) == 0) {
            m_fonts.SetValue(i, m_fonts.GetValue(i) + 1);
            return i;
        }
    }
    auto created = std::make_unique<CFont>();
    if (!created->CreateFontIndirect(&font))
        return -1;
    const int index = m_fonts.Add(created.get(), 1);
    if (index >= 0)
        m_ownedFonts.push_back(std::move(created));
    return index;
}

CFont* CSheetGrid::GetFontAt(int index) const { return static_cast<CFont*>(m_fonts.GetAt(index)); }

void CSheetGrid::RepaintAll()
{
    if (!m_bRedraw || !m_pCellArea || !m_pState->m_bPainting)
        return;
    m_pCellArea->RepaintAllCells();
    m_pCorner->Invalidate();
    m_pVScroll->UpdateRange();
    m_pHScroll->UpdateRange();
    m_pTabBar->Invalidate();
    m_pTopHeading->FillHeight();
    m_pSideHeading->FillWidth();
}

void CSheetGrid::RepaintCell(int col, int row)
{
    if (!m_pCellArea)
        return;
    if (col < 0)
        m_pSideHeading->Invalidate();
    else if (row < 0)
        m_pTopHeading->Invalidate();
    else
        m_pCellArea->RepaintCellAt(col, row);
}

void CSheetGrid::RepaintRange(int startCol, int startRow, int endCol, int endRow)
{
    if (m_pCellArea)
        m_pCellArea->RepaintRange(startCol, startRow, endCol, endRow);
}

void CSheetGrid::HintCells(int startCol, int startRow, int endCol, int endRow)
{
    if (m_pCellArea)
        m_pCellArea->Hints().AddRange(startCol, startRow, endCol, endRow);
}

// --- In-cell editing ------------------------------------------------------------------------------

CSheetCellEdit* CSheetGrid::GetInCellEdit() const { return m_pCellEdit.get(); }
CSheetMaskedEdit* CSheetGrid::GetMaskedEdit() const { return m_pMaskedEdit.get(); }

int CSheetGrid::BeginCellEdit() { return BeginCellEditAt(m_pState->m_nCurrentCol, m_pState->m_nCurrentRow, 0); }

int CSheetGrid::BeginCellEditWithKey(UINT key)
{
    return BeginCellEditAt(m_pState->m_nCurrentCol, m_pState->m_nCurrentRow, key);
}

BOOL CSheetGrid::EditRectOf(int col, int row, CRect* pRect, CWnd** ppPart)
{
    if (col >= 0 && row >= 0) {
        GetCellRect(col, row, pRect);
        *ppPart = m_pCellArea.get();
    } else if (col < 0 && row >= 0) {
        m_pSideHeading->GetHeadingCellRect(col, row, pRect);
        *ppPart = m_pSideHeading.get();
    } else if (row < 0 && col >= 0) {
        m_pTopHeading->GetHeadingCellRect(col, row, pRect);
        *ppPart = m_pTopHeading.get();
    } else {
        return FALSE;
    }
    pRect->right -= 1;
    pRect->bottom -= 1;
    return TRUE;
}

// The sheet's plain edit, or its masked edit for a cell with an input mask; an edit the owner put
// in place wins: a plain one over the grid's masked edit, a masked one over everything.
CWnd* CSheetGrid::EditWindowFor(const CSheetCell& cell) const
{
    const CSheetGridState& s = *m_pState;
    if (s.m_pMaskedEdit != m_pMaskedEdit.get())
        return s.m_pMaskedEdit;
    const bool masked = cell.GetLabel() && *cell.GetLabel();
    if (masked && s.m_pCellEdit == m_pCellEdit.get())
        return s.m_pMaskedEdit;
    return s.m_pCellEdit;
}

int CSheetGrid::BeginCellEditAt(int col, int row, UINT key)
{
    CSheetGridState& s = *m_pState;
    if (m_bEditing || !m_pCellArea)
        return 1;
    m_bEditing = TRUE;
    m_nEditCol = col;
    m_nEditRow = row;
    int lowCol = s.m_nCurrentCol, lowRow = s.m_nCurrentRow, highCol = lowCol, highRow = lowRow;
    s.m_multiSelect.GetBounds(&lowCol, &lowRow, &highCol, &highRow);
    s.m_multiSelect.Clear();
    if (lowCol != highCol || lowRow != highRow)
        RepaintRange(lowCol, lowRow, highCol, highRow);
    if ((col != s.m_nCurrentCol || row != s.m_nCurrentRow) && SetCurrentCell(col, row) != 0) {
        StopEditing();
        return 2;
    }
    CSheetCell cell;
    GetResolvedCell(col, row, &cell);
    CRect rect;
    CWnd* part = nullptr;
    if (!TypeOfCell(cell)->m_bEditable || cell.GetReadOnly() || !EditRectOf(col, row, &rect, &part)) {
        StopEditing();
        return 1;
    }
    TypeOfCell(cell)->AdjustEditRect(&rect);
    CWnd* edit = EditWindowFor(cell);
    if (!s.m_pDataSource->OnEditBegin(col, row, &edit) || !OnEditBegin(col, row, &edit) || !edit) {
        StopEditing();
        return 1;
    }
    if (cell.GetDataType() == SC_TYPE_NUMBER)
        cell.SetPropertyMask(cell.GetPropertyMask() | SC_UNFORMATTED);
    const char* text = cell.GetDisplayText();
    m_pEditWnd = edit;
    m_pEditPart = part;
    edit->SetWindowText(text ? text : "");
    if (CFont* font = cell.GetFont() ? cell.GetFont() : s.m_pDefaultFont)
        edit->SetFont(font);
    edit->SetParent(part);
    edit->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_SHOWWINDOW);
    edit->SetFocus();
    if (key > 0)
        edit->SendMessage(WM_CHAR, key, 1);
    return 0;
}

void CSheetGrid::NextEditCell(int* pCol, int* pRow)
{
    const CSheetGridState& s = *m_pState;
    if (s.m_bMergedCells && *pCol >= 0 && *pCol < s.m_nColCount && *pRow >= 0 && *pRow < s.m_nRowCount) {
        int originCol = *pCol, originRow = *pRow, farCol = 0, farRow = 0;
        if (GetMergeOrigin(&originCol, &originRow, &farCol, &farRow) == 0) {
            if (originCol != m_nEditCol)
                *pCol = originCol;
            if (originRow != m_nEditRow)
                *pRow = originRow;
        }
        int editCol = m_nEditCol, editRow = m_nEditRow, editFarCol = 0, editFarRow = 0;
        if (GetMergeOrigin(&editCol, &editRow, &editFarCol, &editFarRow) == 0 && *pCol > m_nEditCol && *pCol <= editFarCol)
            *pCol += editFarCol - editCol;
    }
    if (*pCol < 0)
        *pCol = s.m_nColCount - 1;
    else if (*pCol >= s.m_nColCount)
        *pCol = 0;
    if (*pRow < 0)
        *pRow = s.m_nRowCount - 1;
    else if (*pRow >= s.m_nRowCount)
        *pRow = 0;
}

int CSheetGrid::FinishCellEdit(const char* text, BOOL bCancelled, BOOL bMoveOn, int newCol, int newRow)
{
    CSheetGridState& s = *m_pState;
    const int col = m_nEditCol, row = m_nEditRow;
    if (!m_bEditing)
        bCancelled = TRUE;
    if (s.m_pDataSource->OnEditEnd(col, row, m_pEditWnd, text, bCancelled) != 1 ||
        !OnEditEnd(col, row, m_pEditWnd, text, bCancelled)) {
        if (m_bEditing)
            return 0;
        RepaintCell(col, row);
        return 1;
    }
    if (m_pEditWnd)
        m_pEditWnd->ShowWindow(SW_HIDE);
    if (!bCancelled) {
        CSheetCell cell;
        GetResolvedCell(col, row, &cell);
        const short type = cell.GetDataType();
        cell.SetText(text);
        if (type >= 2 && type <= 5)
            cell.SetDataType(type);
        SetCell(col, row, &cell);
        if (s.m_bOverflow && col + 1 < s.m_nColCount && col >= 0 && row >= 0 && *GetCellText(col + 1, row) == '\0') {
            CClientDC dc(m_pCellArea.get());
            CFont* font = m_pEditWnd ? m_pEditWnd->GetFont() : nullptr;
            CFont* old = font ? dc.SelectObject(font) : nullptr;
            const int width = dc.GetTextExtent(CString(text)).cx;
            if (old)
                dc.SelectObject(old);
            if (width > GetColumnWidth(col))
                RepaintAll();
        }
    }
    StopEditing();
    const bool inCells = m_pEditPart == m_pCellArea.get();
    m_pEditWnd = nullptr;
    m_pEditPart = nullptr;
    if (bMoveOn && inCells) {
        NextEditCell(&newCol, &newRow);
        if (s.m_pDataSource->OnEditNextCell(col, row, &newCol, &newRow) == 1 && OnEditNextCell(col, row, &newCol, &newRow)) {
            BeginCellEditAt(newCol, newRow, 0);
            return 1;
        }
    }
    RepaintCell(col, row);
    return 1;
}

// --- Popup menu, find and replace, paste ----------------------------------------------------------

int CSheetGrid::ShowPopupMenu(int col, int row, POINT screenPoint, int section)
{
    if (!m_pState->m_bPopupMenu)
        return 1;
    MoveToMergeOrigin(&col, &row);
    if (!OnPopupMenuOpening(col, row, section))
        return 2;
    m_nPopupCol = col;
    m_nPopupRow = row;
    m_nPopupSection = section;
    if (!m_popupMenu.m_hMenu)
        return 3;
    // The chosen command comes back to this window (OnCommand).
    m_popupMenu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
    return 0;
}

void CSheetGrid::ShowContextHelp(int context)
{
    CGridHost::Get().ShowHelp(static_cast<DWORD>(context));
}

BOOL CSheetGrid::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id >= 1000)
        OnPopupMenuCommand(m_nPopupCol, m_nPopupRow, m_nPopupSection, id);
    return CWnd::OnCommand(wParam, lParam);
}

// --- Find and replace, paste ----------------------------------------------------------------------

int CSheetGrid::FindNextInSource(CString& text, int* pCol, int* pRow, int flags)
{
    *pCol = GetSourceColumn(*pCol);
    return SourceOf(*pCol)->FindNext(text, pCol, pRow, flags);
}

BOOL CSheetGrid::CellMatches(int col, int row, CString search, int flags)
{
    CString text = GetCellText(col, row);
    if (flags & SDS_FIND_NOCASE) {
        text.MakeUpper();
        search.MakeUpper();
    }
    return (flags & SDS_FIND_PART) ? text.Find(search) >= 0 : text == search;
}

int CSheetGrid::GridColumnOf(int sourceCol) const
{
    for (int col = 0; col < m_pState->m_nColCount; ++col)
        if (GetSourceColumn(col) == sourceCol)
            return col;
    return -1;
}

LRESULT CSheetGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    static const UINT findMessage = RegisterWindowMessage(FINDMSGSTRING);
    if (message == findMessage)
        return OnFindReplace(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CSheetGrid::OnFindReplace(WPARAM, LPARAM)
{
    CFindReplaceDialog* dialog = m_pFindDialog;
    if (!dialog || !dialog->GetSafeHwnd())
        return 1;
    if (dialog->IsTerminating()) {
        m_bFindActive = 0;
        return 1;
    }
    const CSheetGridState& s = *m_pState;
    if (s.m_nCurrentCol < 0 || s.m_nCurrentRow < 0)
        return 0;
    const CString search = dialog->GetFindString();
    const CString replacement = dialog->GetReplaceString();
    const int flags = (dialog->MatchWholeWord() ? 0 : SDS_FIND_PART) | (dialog->MatchCase() ? 0 : SDS_FIND_NOCASE) |
                      (dialog->SearchDown() ? 0 : SDS_FIND_BACK) | (m_bFindAlongRows ? SDS_FIND_ALONGROWS : 0);
    if (dialog->ReplaceCurrent() || dialog->ReplaceAll()) {
        // Only a hit is replaced: the current cell may hold anything.
        if (dialog->ReplaceCurrent() && CellMatches(s.m_nCurrentCol, s.m_nCurrentRow, search, flags)) {
            SetCellText(s.m_nCurrentCol, s.m_nCurrentRow, replacement);
            RepaintCell(s.m_nCurrentCol, s.m_nCurrentRow);
        }
        if (replacement == search || ((flags & SDS_FIND_PART) && replacement.Find(search) >= 0))
            return 0;
    }
    CString text = search;
    int col = s.m_nCurrentCol, row = s.m_nCurrentRow;
    if (FindNextInSource(text, &col, &row, flags) != 0) {
        dialog->MessageBox("Item not found", "Not Found", MB_OK);
        dialog->SetFocus();
        return 0;
    }
    col = GridColumnOf(col);
    SetCurrentCell(col, row);
    if (!dialog->ReplaceAll())
        return 0;
    // Every hit is replaced once: the search ends when it comes back to a cell it replaced (a
    // replacement that still matches, a source that wraps around).
    std::set<std::pair<int, int>> replaced;
    while (col >= 0 && replaced.insert({col, row}).second) {
        SetCellText(col, row, replacement);
        RepaintCell(col, row);
        text = search;
        if (FindNextInSource(text, &col, &row, flags) != 0)
            break;
        col = GridColumnOf(col);
        SetCurrentCell(col, row);
    }
    return 0;
}

int CSheetGrid::PasteText(const CString& text)
{
    CSheetGridState& s = *m_pState;
    const int startCol = s.m_nCurrentCol, startRow = s.m_nCurrentRow;
    int col = startCol, row = startRow, lastCol = startCol, lastRow = startRow;
    const std::string& t = text.str();
    const auto write = [&](const std::string& field) {
        if (col >= 0 && col < s.m_nColCount && row >= 0 && row < s.m_nRowCount) {
            CSheetCell cell;
            GetCell(col, row, &cell);
            cell.SetText(field.c_str());
            SetCell(col, row, &cell);
        }
        if (!field.empty()) {
            lastCol = std::max(lastCol, std::min(col, s.m_nColCount - 1));
            lastRow = std::max(lastRow, std::min(row, s.m_nRowCount - 1));
        }
    };
    std::string field;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c != '\t' && c != '\n' && c != '\r') {
            field += c;
            continue;
        }
        write(field);
        field.clear();
        if (c == '\t') {
            ++col;
        } else {
            col = startCol;
            ++row;
            if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
                ++i;
        }
    }
    if (!field.empty())
        write(field);
    ClearSelection();
    SelectRange(startCol, startRow, lastCol, lastRow);
    RepaintAll();
    return 0;
}

// --- Window messages ------------------------------------------------------------------------------

void CSheetGrid::OnSize(UINT nType, int cx, int cy)
{
    Invalidate(FALSE);
    m_bRedraw = 0;
    UpdateLayout();
    m_bRedraw = 1;
    RepaintAll();
}

void CSheetGrid::OnPaint()
{
    CPaintDC dc(this);
    if (!m_pState->m_bPainting)
        return;
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client.right - m_pState->m_rcVScroll.Width(), client.bottom - m_pState->m_rcHScroll.Height(),
                     m_pState->m_rcVScroll.Width(), m_pState->m_rcHScroll.Height(), GetSysColor(COLOR_BTNFACE));
}

void CSheetGrid::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pCellArea) {
        m_pCellArea->SetFocus();
        m_pCellArea->RepaintAllCells();
    }
}

void CSheetGrid::OnSysColorChange()
{
    for (int i = 0; i < m_cellTypes.GetSlotCount(); ++i)
        if (auto* type = static_cast<CCellType*>(m_cellTypes.GetAt(i)))
            type->OnSystemColorsChanged();
    m_pState->m_headingDefault.SetBackColor(GetSysColor(COLOR_BTNFACE));
    m_penHighlight.DeleteObject();
    m_penHighlight.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    m_penShadow.DeleteObject();
    m_penShadow.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
}

void CSheetGrid::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pHScroll)
        m_pHScroll->OnScroll(nSBCode, static_cast<int>(nPos));
}

void CSheetGrid::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pVScroll)
        m_pVScroll->OnScroll(nSBCode, static_cast<int>(nPos));
}

LRESULT CSheetGrid::OnCellTypeMessage(WPARAM wParam, LPARAM lParam)
{
    auto* type = static_cast<CCellType*>(m_cellTypes.GetAt(static_cast<int>(wParam)));
    if (!type)
        return 1;
    return type->OnPostedMessage(lParam);
}

// --- Layout ---------------------------------------------------------------------------------------

void CSheetGrid::UpdateLayout()
{
    CSheetGridState& s = *m_pState;
    if (!m_hWnd || m_bInLayout)
        return;
    m_bInLayout = true;
    const int savedV = s.m_nVScrollWidth, savedH = s.m_nHScrollHeight, savedT = s.m_nTabBarWidth;
    int W = s.m_nVScrollWidth, H = s.m_nHScrollHeight, T = s.m_nTabBarWidth;
    CRect client;
    GetClientRect(&client);
    const int cw = client.Width(), ch = client.Height();
    int availW = cw - s.m_nSideHeadingWidth, availH = ch - s.m_nTopHeadingHeight;
    const auto fits = [](int avail, int count, const auto& size) {
        long sum = 0;
        for (int i = 0; i < count; ++i) {
            sum += size(i);
            if (sum > avail)
                return false;
        }
        return true;
    };
    const auto colsFit = [&] { return fits(availW, s.m_nColCount, [&s](int c) { return s.ColWidth(c); }); };
    const auto rowsFit = [&] {
        if (!s.m_pRowHeights)
            return static_cast<long>(s.m_nRowCount) * s.m_nDefRowHeight <= availH;
        return fits(availH, s.m_nRowCount, [&s](int r) { return s.RowHeight(r); });
    };
    const bool tabs = T > 0;
    const bool columnsFit = colsFit();
    if (tabs || !columnsFit)
        availH -= H;
    const bool rowsFitNow = rowsFit();
    if (!rowsFitNow)
        availW -= W;
    if (columnsFit && !tabs)
        H = 0;
    if (rowsFitNow)
        W = 0;
    if (tabs) {
        if (!colsFit()) {
            if (W == 0) {
                W = s.m_nVScrollWidth;
                availW -= W;
            }
            T = std::min(T, cw - W);
        } else {
            T = cw + 6;
        }
    }
    const int S = s.m_nSideHeadingWidth, U = s.m_nTopHeadingHeight;
    CRect vscroll(cw - W, 0, cw, ch - H), tabBar(0, ch - H, T, ch), hscroll(T, ch - H, std::max(cw - W, T), ch);
    CRect corner(0, 0, S, U), top(S, 0, cw - W, U), side(0, U, S, ch - H), cells(S, U, cw - W, ch - H);
    s.m_nCellAreaWidth = std::max(cells.Width(), 0);
    s.m_nCellAreaHeight = std::max(cells.Height(), 0);
    OnLayoutParts(&cells, &top, &side, &corner, &vscroll, &hscroll, &tabBar);
    s.m_rcCellArea = cells;
    s.m_rcTopHeading = top;
    s.m_rcSideHeading = side;
    s.m_rcCorner = corner;
    s.m_rcVScroll = vscroll;
    s.m_rcHScroll = hscroll;
    s.m_rcTabBar = tabBar;
    if (s.m_bPainting && m_pCellArea) {
        m_pCellArea->MoveWindow(&cells);
        m_pTopHeading->MoveWindow(&top);
        m_pSideHeading->MoveWindow(&side);
        m_pCorner->MoveWindow(&corner);
        m_pVScroll->MoveWindow(&vscroll);
        m_pHScroll->MoveWindow(&hscroll);
        m_pTabBar->MoveWindow(&tabBar);
        m_pVScroll->ShowWindow(W > 0 ? SW_SHOW : SW_HIDE);
        m_pHScroll->ShowWindow(H > 0 && hscroll.Width() > 0 ? SW_SHOW : SW_HIDE);
        m_pTabBar->ShowWindow(tabs ? SW_SHOW : SW_HIDE);
        m_bInLayout = false;
        RecalcLastTopRow();
        RecalcLastLeftCol();
        m_bInLayout = true;
        RepaintAll();
    }
    s.m_nVScrollWidth = savedV;
    s.m_nHScrollHeight = savedH;
    s.m_nTabBarWidth = savedT;
    s.m_nPrevTopRow = s.m_nTopRow;
    s.m_nPrevLeftCol = s.m_nLeftCol;
    m_bInLayout = false;
}

void CSheetGrid::RecalcLastTopRow()
{
    CSheetGridState& s = *m_pState;
    const int before = s.m_nLastTopRow;
    const int avail = s.m_nCellAreaHeight - s.m_nLockedHeight;
    int last = s.m_nLockedRows;
    long sum = 0;
    for (int r = s.m_nRowCount - 1; r >= s.m_nLockedRows; --r) {
        sum += s.RowHeight(r);
        if (sum > avail) {
            last = std::min(r + 1, s.m_nRowCount - 1);
            break;
        }
    }
    s.m_nLastTopRow = std::max(last, s.m_nLockedRows);
    s.m_nTopRow = std::min(std::max(s.m_nTopRow, s.m_nLockedRows), s.m_nLastTopRow);
    if ((before == 0) != (s.m_nLastTopRow == 0))
        UpdateLayout();
}

void CSheetGrid::RecalcLastLeftCol()
{
    CSheetGridState& s = *m_pState;
    const int avail = s.m_nCellAreaWidth - s.m_nLockedWidth;
    int last = s.m_nLockedCols;
    long sum = 0;
    for (int c = s.m_nColCount - 1; c >= s.m_nLockedCols; --c) {
        sum += s.ColWidth(c);
        if (sum > avail) {
            last = std::min(c + 1, s.m_nColCount - 1);
            break;
        }
    }
    s.m_nLastLeftCol = std::max(last, s.m_nLockedCols);
    s.m_nLeftCol = std::min(std::max(s.m_nLeftCol, s.m_nLockedCols), s.m_nLastLeftCol);
}

// --- Geometry -------------------------------------------------------------------------------------

namespace {
// Display order: the locked items, then the items from the first scrolling one shown.
int FirstShown(int locked, int first) { return locked > 0 ? 0 : first; }
int NextShown(int i, int locked, int first) { return i + 1 == locked ? std::max(first, locked) : i + 1; }

// The first item whose far edge lies beyond pos, with its edges; -1 when none.
template <typename Size>
int FindAt(int pos, int count, int locked, int first, Size size, int* pStart, int* pEnd)
{
    int edge = 0;
    for (int i = FirstShown(locked, first); i < count; i = NextShown(i, locked, first)) {
        const int next = edge + size(i);
        if (next > pos) {
            *pStart = edge;
            *pEnd = next;
            return i;
        }
        edge = next;
    }
    return -1;
}

// The edges of an item in display order; an item scrolled out sits at the locked edge.
template <typename Size>
void EdgesOf(int item, int count, int locked, int first, int lockedSize, Size size, int* pStart, int* pEnd)
{
    if (item >= locked && item < first) {
        *pStart = *pEnd = lockedSize;
        return;
    }
    int edge = 0;
    for (int i = FirstShown(locked, first); i < count && i != item; i = NextShown(i, locked, first))
        edge += size(i);
    *pStart = edge;
    *pEnd = edge + size(item);
}
}  // namespace

int CSheetGrid::GetCellFromPoint(int x, int y, int* pCol, int* pRow)
{
    CRect rect;
    return GetCellAtOffset(x, y, pCol, pRow, &rect);
}

int CSheetGrid::GetCellAtOffset(int x, int y, int* pCol, int* pRow, LPRECT pRect)
{
    const CSheetGridState& s = *m_pState;
    if (x < 0 || y < 0 || x > s.m_nCellAreaWidth || y > s.m_nCellAreaHeight)
        return 1;
    int left = 0, right = 0, top = 0, bottom = 0;
    const int col = FindAt(x, s.m_nColCount, s.m_nLockedCols, s.m_nLeftCol, [&s](int c) { return s.ColWidth(c); },
                           &left, &right);
    int row = -1;
    if (!s.m_pRowHeights && s.m_nDefRowHeight > 0) {
        // Uniform rows: the row follows from the offset.
        const int h = s.m_nDefRowHeight;
        const int index = y < s.m_nLockedHeight ? y / h : s.m_nTopRow + (y - s.m_nLockedHeight) / h;
        if (index < s.m_nRowCount && (y < s.m_nLockedHeight ? index < s.m_nLockedRows : true)) {
            row = index;
            top = y < s.m_nLockedHeight ? index * h : s.m_nLockedHeight + (index - s.m_nTopRow) * h;
            bottom = top + h;
        }
    } else {
        row = FindAt(y, s.m_nRowCount, s.m_nLockedRows, s.m_nTopRow, [&s](int r) { return s.RowHeight(r); }, &top, &bottom);
    }
    if (col < 0 || row < 0)
        return 1;
    *pCol = col;
    *pRow = row;
    *pRect = CRect(left, top, right, bottom);
    if (s.m_bMergedCells) {
        int c = col, r = row, farCol = 0, farRow = 0;
        if (GetMergeOrigin(&c, &r, &farCol, &farRow) == 0) {
            *pCol = c;
            *pRow = r;
            GetCellRect(c, r, pRect);
        }
    }
    return 0;
}

int CSheetGrid::GetCellRect(int col, int row, LPRECT pRect)
{
    const CSheetGridState& s = *m_pState;
    if (col < 0 || row < 0) {
        if (col < 0 && m_pSideHeading)
            return m_pSideHeading->GetHeadingCellRect(col, row, pRect);
        if (m_pTopHeading)
            return m_pTopHeading->GetHeadingCellRect(col, row, pRect);
        *pRect = CRect();
        return 0;
    }
    int farCol = col, farRow = row;
    if (s.m_bMergedCells) {
        int c = col, r = row, fc = 0, fr = 0;
        if (GetMergeOrigin(&c, &r, &fc, &fr) == 0) {
            col = c;
            row = r;
            farCol = fc;
            farRow = fr;
        }
    }
    int left = 0, right = 0, top = 0, bottom = 0, dummy = 0;
    const auto width = [&s](int c) { return s.ColWidth(c); };
    const auto height = [&s](int r) { return s.RowHeight(r); };
    EdgesOf(col, s.m_nColCount, s.m_nLockedCols, s.m_nLeftCol, s.m_nLockedWidth, width, &left, &dummy);
    EdgesOf(farCol, s.m_nColCount, s.m_nLockedCols, s.m_nLeftCol, s.m_nLockedWidth, width, &dummy, &right);
    if (!s.m_pRowHeights) {
        const int h = s.m_nDefRowHeight;
        const auto rowTop = [&](int r) {
            if (r < s.m_nLockedRows) return r * h;
            if (r < s.m_nTopRow) return s.m_nLockedHeight;
            return s.m_nLockedHeight + (r - s.m_nTopRow) * h;
        };
        top = rowTop(row);
        bottom = (farRow >= s.m_nLockedRows && farRow < s.m_nTopRow) ? s.m_nLockedHeight : rowTop(farRow) + h;
    } else {
        EdgesOf(row, s.m_nRowCount, s.m_nLockedRows, s.m_nTopRow, s.m_nLockedHeight, height, &top, &dummy);
        EdgesOf(farRow, s.m_nRowCount, s.m_nLockedRows, s.m_nTopRow, s.m_nLockedHeight, height, &dummy, &bottom);
    }
    *pRect = CRect(left, top, right, bottom);
    return 0;
}

int CSheetGrid::GetRangeRect(int startCol, int startRow, int endCol, int endRow, LPRECT pRect)
{
    const CSheetGridState& s = *m_pState;
    CRect r(-10, -10, s.m_nCellAreaWidth + 10, s.m_nCellAreaHeight + 10);
    if (s.m_nLockedCols > 0 && startCol >= s.m_nLockedCols)
        r.left = s.m_nLockedWidth;
    if (s.m_nLockedRows > 0 && startRow >= s.m_nLockedRows)
        r.top = s.m_nLockedHeight;
    int x = 0;
    for (int c = FirstShown(s.m_nLockedCols, s.m_nLeftCol); c < s.m_nColCount && x <= s.m_nCellAreaWidth;
         c = NextShown(c, s.m_nLockedCols, s.m_nLeftCol)) {
        if (c == startCol)
            r.left = x;
        x += s.ColWidth(c);
        if (c == endCol)
            r.right = x;
    }
    int y = 0;
    for (int row = FirstShown(s.m_nLockedRows, s.m_nTopRow); row < s.m_nRowCount && y <= s.m_nCellAreaHeight;
         row = NextShown(row, s.m_nLockedRows, s.m_nTopRow)) {
        if (row == startRow)
            r.top = y;
        y += s.RowHeight(row);
        if (row == endRow)
            r.bottom = y;
    }
    *pRect = r;
    return 0;
}

int CSheetGrid::MergeCells(int startCol, int startRow, int endCol, int endRow)
{
    const CSheetGridState& s = *m_pState;
    if (endCol < startCol || endRow < startRow || endCol >= s.m_nColCount || endRow >= s.m_nRowCount
        || startCol < -s.m_nSideHeadingCols || startRow < -s.m_nTopHeadingRows)
        return 1;
    CSheetCell cell;
    for (int row = startRow; row <= endRow; ++row)
        for (int col = startCol; col <= endCol; ++col) {
            GetCell(col, row, &cell);
            cell.SetMergeInfo(0, -(col - startCol), -(row - startRow));
            SetCell(col, row, &cell);
        }
    GetCell(startCol, startRow, &cell);
    cell.SetMergeInfo(1, endCol - startCol, endRow - startRow);
    SetCell(startCol, startRow, &cell);
    return 0;
}

int CSheetGrid::GetMergeOrigin(int* pCol, int* pRow, int* pFarCol, int* pFarRow)
{
    if (!m_pState->m_bMergedCells)
        return 1;
    CSheetCell* cell = &m_scratch[0];
    GetResolvedCell(*pCol, *pRow, cell);
    int origin = 0, colValue = 0, rowValue = 0;
    if (cell->GetMergeInfo(&origin, &colValue, &rowValue) != 0)
        return 2;
    if (origin) {
        *pFarCol = *pCol + colValue;
        *pFarRow = *pRow + rowValue;
        return 0;
    }
    *pCol += colValue;
    *pRow += rowValue;
    GetResolvedCell(*pCol, *pRow, cell);
    if (cell->GetMergeInfo(&origin, &colValue, &rowValue) != 0 || !origin)
        return 2;
    *pFarCol = *pCol + colValue;
    *pFarRow = *pRow + rowValue;
    return 0;
}

int CSheetGrid::PreparePrint(CDC* pDC, CPrintDialog*, int startCol, int startRow, int endCol, int endRow)
{
    return m_pPrinter->PreparePrint(pDC, startCol, startRow, endCol, endRow);
}

int CSheetGrid::MoveToMergeOrigin(int* pCol, int* pRow)
{
    int farCol = 0, farRow = 0;
    return GetMergeOrigin(pCol, pRow, &farCol, &farRow);
}

int CSheetGrid::FitColumnsToWidth(int startCol, int endCol)
{
    CSheetGridState& s = *m_pState;
    const int painting = s.m_bPainting;
    if (startCol < 0 || endCol < startCol || endCol >= s.m_nColCount)
        return 1;
    if (!painting) {
        s.m_bPainting = 1;
        UpdateLayout();
    }
    const int A = s.m_nCellAreaWidth;
    long S = 0;
    for (int c = startCol; c <= endCol; ++c)
        S += s.ColWidth(c);
    // Columns that are all 0 wide keep 0 and the last takes the whole width (no division by 0).
    const float factor = S > 0 ? static_cast<float>(A) / static_cast<float>(S) : 0.0f;
    int given = 0;
    for (int c = startCol; c < endCol; ++c) {
        const int width = static_cast<int>(static_cast<float>(s.ColWidth(c)) * factor);
        s.m_cols[static_cast<size_t>(c)].width = width;
        given += width;
    }
    s.m_cols[static_cast<size_t>(endCol)].width = A - given;
    s.RecalcLockedWidth();
    s.m_bPainting = painting;
    RecalcLastLeftCol();
    RepaintAll();
    return 0;
}

int CSheetGrid::FitColumnsToContent(int startCol, int endCol, int sampleRows, int flags)
{
    CSheetGridState& s = *m_pState;
    if (startCol < -s.m_nSideHeadingCols)
        return 1;
    if (endCol >= s.m_nColCount)
        return 2;
    if (endCol < startCol)
        return 3;
    std::vector<int> best(static_cast<size_t>(endCol - startCol + 1), 3);
    CDC measure;
    if (s.m_pDefaultFont)
        measure.SelectObject(s.m_pDefaultFont);
    int sampled = 0;
    int row = (flags & 0x1) ? -s.m_nTopHeadingRows : 0;
    CSheetCell cell;
    while (sampled < sampleRows && row < s.m_nRowCount) {
        for (int col = startCol; col <= endCol; ++col) {
            GetResolvedCell(col, row, &cell);
            int origin = 0;
            if (cell.GetMergeInfo(&origin, nullptr, nullptr) == 0)
                continue;
            int height = 0;
            GetRowHeight(row, &height);
            int width = 0;
            GetColWidth(col, &width);
            CSize size(width, height);
            TypeOfCell(cell)->GetBestSize(&measure, &size, &cell);
            int& b = best[static_cast<size_t>(col - startCol)];
            b = std::max(b, static_cast<int>(size.cx));
        }
        ++sampled;
        ++row;
        if (row == s.m_nLockedRows && s.m_nTopRow > row)
            row = s.m_nTopRow;
    }
    const int limit = s.m_nCellAreaWidth > 0 ? s.m_nCellAreaWidth - s.m_nVScrollWidth : 300;
    int sideWidth = 0;
    for (int col = startCol; col <= endCol; ++col) {
        const int b = best[static_cast<size_t>(col - startCol)];
        int width = b > limit ? limit : b + 2;
        for (int r = s.m_nTopRow; r < s.m_nBottomBound && r < s.m_nRowCount; ++r) {
            GetResolvedCell(col, r, &cell);
            TypeOfCell(cell)->OnColumnResized(col, r, &width);
        }
        OnColumnResized(col, &width);
        if (col < 0) {
            s.m_sideHeadingWidths[static_cast<size_t>(-col - 1)] = width;
            sideWidth += width;
        } else {
            SetColWidth(col, width);
        }
    }
    if (sideWidth > 0)
        SetSideHeadingWidth(sideWidth);
    UpdateLayout();
    RecalcLastLeftCol();
    return 0;
}

int CSheetGrid::MoveColumn(int col, int target, int before)
{
    CSheetGridState& s = *m_pState;
    if (col < 0 || col >= s.m_nColCount)
        return 1;
    const int position = before ? target : target + 1;
    if (position < 0 || position > s.m_nColCount)
        return 1;
    if (position == col || position == col + 1)
        return 0;
    SheetColumn moved = std::move(s.m_cols[static_cast<size_t>(col)]);
    s.m_cols.erase(s.m_cols.begin() + col);
    const int index = col < position ? position - 1 : position;
    s.m_cols.insert(s.m_cols.begin() + index, std::move(moved));
    s.RecalcLockedWidth();
    return 0;
}

void CSheetGrid::KeepTrackingWindowClear()
{
    CSheetGridState& s = *m_pState;
    if (!m_pTrackingWnd || !m_pTrackingWnd->m_hWnd || s.m_nPendingCol < 0 || s.m_nPendingRow < 0)
        return;
    CRect old, cell;
    m_pTrackingWnd->GetWindowRect(&old);
    GetCellRect(s.m_nPendingCol, s.m_nPendingRow, &cell);
    m_pCellArea->ClientToScreen(&cell);
    CRect placed = old;
    if (s.m_nTrackingFollow == 1)
        placed.OffsetRect(cell.right + 30 - placed.left, cell.top - placed.top);
    CRect overlap;
    if (overlap.IntersectRect(placed, cell)) {
        const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        // Right of the cell, else below it, else left of it, else above it; where nothing fits, it stays.
        CRect tried = placed;
        tried.OffsetRect(overlap.Width() + 5, 0);
        if (tried.right >= screen.right) {
            tried = placed;
            tried.OffsetRect(0, cell.bottom + 5 - placed.top);
        }
        if (tried.bottom >= screen.bottom) {
            tried = placed;
            tried.OffsetRect(cell.left - 5 - placed.right, 0);
        }
        if (tried.left < screen.left) {
            tried = placed;
            tried.OffsetRect(0, cell.top - 5 - placed.bottom);
            if (tried.bottom >= screen.bottom)
                tried = placed;
        }
        placed = tried;
    }
    if (placed == old)
        return;
    OnTrackingWindowMoved(&old, &placed);
    if ((m_pTrackingWnd->GetStyle() & WS_CHILD) && m_pTrackingWnd->GetParent())
        m_pTrackingWnd->GetParent()->ScreenToClient(&placed);
    m_pTrackingWnd->MoveWindow(&placed);
    m_pTrackingWnd->UpdateWindow();
    RepaintAll();
}
