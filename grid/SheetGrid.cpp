/*
 * Sets up the grid, keeps its sheets and handles its window messages. The constructor needs no
 * window: it makes the edits, the first sheet and the built-in cell types. CreateGridWindow or
 * AttachToDialogItem then adds the part windows, runs the setup notifications and only afterwards
 * turns painting on and lays out. m_pState points at the current sheet's state, through which the
 * code here works, so changing sheets means swapping that pointer and laying out again. Focus and
 * scroll messages are passed on to the parts, and cell type messages to the type registered under
 * the index they carry.
 */
#include "grid/SheetGrid.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
    // The edits must exist by now, because each new sheet state stores pointers to them. A virtual
    // call from a constructor does not reach a derived class, so an owner's OnSheetSetup first
    // runs for sheet 0 when the window is created or attached.
    SetSheetCount(1);
    for (CCellType* type : std::initializer_list<CCellType*>{&m_normalType, &m_dropListType, &m_checkBoxType, &m_arrowType})
        RegisterCellType(type);
    // Slot 0 stays empty, so that index 0 can mean no registered source.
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
    // The cell's type may draw its own mark; a nonzero result says it did, and the standard focus
    // rectangle is left out.
    if (CCellType* type = TypeOfCell(*cell))
        if (const int done = type->DrawFocusMark(pDC, rect, m_pState->m_nCurrentCol, m_pState->m_nCurrentRow))
            return done;
    CRect frame(*rect);
    frame.right -= 1;
    frame.bottom -= 1;
    pDC->DrawFocusRect(&frame);
    return 0;
}

// Gives 1 when a sorts after b. Null cells are judged before the descending swap, so they go last
// in both directions. For the numbers 3 and 5 the result is -1 ascending; descending swaps them
// and gives 1.
int CSheetGrid::CompareCells(CSheetCell* a, CSheetCell* b, int flags)
{
    if (!a)
        return b ? 1 : 0;
    if (!b)
        return -1;
    if (flags & SDS_SORT_DESC)
        std::swap(a, b);
    // The type of the first cell, after any swap, chooses between number and text. Text is
    // compared byte by byte, so "B" comes before "a".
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
        // The parts come before the setup notifications, so an owner can already reach them there.
        // Painting is turned on only after setup, which keeps half-configured sheets off the
        // screen.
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
    // From here on the existing dialog control's messages come to this object, so the styles the
    // grid needs are added to that window afterwards.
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
        // Headings use the dialog's font with 200 more weight, so a weight of 400 becomes 600.
        // Without a dialog font both defaults stay as they are.
        m_pState->m_headingDefault.SetFont(GetFontAt(add(font.lfWeight + 200)));
    }
    CreateParts();
    OnGridSetup();
    OnSheetSetup(0);
    m_pState->m_bPainting = 1;
    UpdateLayout();
    return TRUE;
}

// Creates the part windows with empty rectangles; UpdateLayout gives them their places later. The
// IDs tell the children of the grid apart.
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
    // Both edits are created without WS_VISIBLE, so they stay hidden until a cell is edited.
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
    // The index is also what a posted cell type message carries in wParam to find this type again.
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
    // Grows the table while one usable slot is still free, so the search below cannot fail. The
    // first 16 slots hold 15 sources at most: the fifteenth finds one slot left and the table
    // grows to 32. Growing comes before the search because resize invalidates iterators.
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
    // An index without a type falls back to the type in slot 0.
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
        // The new sheet is made current while OnSheetSetup runs, so the owner's calls on the grid
        // configure that sheet and not the one shown.
        m_pState = m_sheets.back().get();
        m_pState->m_pCellEdit = m_pCellEdit.get();
        m_pState->m_pMaskedEdit = m_pMaskedEdit.get();
        m_nSheet = static_cast<int>(m_sheets.size()) - 1;
        OnSheetSetup(m_nSheet);
        m_pState->m_bPainting = m_hWnd ? 1 : 0;
    }
    // The sheet that was current still exists, so it is shown again as before.
    if (before < count) {
        m_nSheet = before;
        m_pState = m_sheets[static_cast<size_t>(before)].get();
    } else {
        // The current sheet was removed and m_pState points at freed memory, so it is set to the
        // first sheet before SetCurrentSheet reads through it. Going from 3 sheets to 2 with sheet
        // 2 current ends on sheet 1.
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
    // Taking the focus ends an open edit, and this has to happen before the swap so that its text
    // goes to the sheet it was typed in.
    if (m_pCellArea)
        m_pCellArea->SetFocus();
    // The tab bar's width is stored in each state but is carried along, so the bar does not change
    // size with the sheet.
    const int tabBarWidth = m_pState->m_nTabBarWidth;
    m_nSheet = index;
    m_pState = m_sheets[static_cast<size_t>(index)].get();
    m_pState->m_nTabBarWidth = tabBarWidth;
    // No row or column is -1, so the view remembered from the last time this sheet was shown no
    // longer counts.
    m_pState->m_nPrevTopRow = -1;
    m_pState->m_nPrevLeftCol = -1;
    UpdateLayout();
    m_bRedraw = redraw;
    return 0;
}

// --- Window messages ------------------------------------------------------------------------------

void CSheetGrid::OnSize(UINT nType, int cx, int cy)
{
    Invalidate(FALSE);
    // Redrawing is held off while the parts move, so the repaint comes after the layout and not
    // during it.
    m_bRedraw = 0;
    UpdateLayout();
    m_bRedraw = 1;
    RepaintAll();
}

void CSheetGrid::OnPaint()
{
    // Constructed even when painting is off, because it validates the window; without it Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_pState->m_bPainting)
        return;
    CRect client;
    GetClientRect(&client);
    // Fills only the square where the two scroll bars meet, which no part covers. In a 300 by 200
    // client with bars 16 thick it starts at 284, 184.
    dc.FillSolidRect(client.right - m_pState->m_rcVScroll.Width(), client.bottom - m_pState->m_rcHScroll.Height(),
                     m_pState->m_rcVScroll.Width(), m_pState->m_rcHScroll.Height(), GetSysColor(COLOR_BTNFACE));
}

// The cell area repaints what the focus changes, the current cell, as it gains the focus.
void CSheetGrid::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pCellArea)
        m_pCellArea->SetFocus();
}

void CSheetGrid::OnSysColorChange()
{
    for (int i = 0; i < m_cellTypes.GetSlotCount(); ++i)
        if (auto* type = static_cast<CCellType*>(m_cellTypes.GetAt(i)))
            type->OnSystemColorsChanged();
    m_pState->m_headingDefault.SetBackColor(GetSysColor(COLOR_BTNFACE));
    // The old pen has to be deleted before the object can hold a new one. The CPen objects stay
    // the same, so pointers from GetHighlightPen and GetShadowPen remain valid.
    m_penHighlight.DeleteObject();
    m_penHighlight.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    m_penShadow.DeleteObject();
    m_penShadow.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
}

void CSheetGrid::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A scroll bar control notifies its parent, so the grid hands the action back to the bar's own
    // object.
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
    // Looks in the list directly, because GetCellType would give a message for an empty slot to
    // the type in slot 0.
    auto* type = static_cast<CCellType*>(m_cellTypes.GetAt(static_cast<int>(wParam)));
    if (!type)
        return 1;
    return type->OnPostedMessage(lParam);
}
