/*
 * Draws a cell with a drop button, opens a list for it and stores the entry chosen there. A press
 * in the button goes through PressAt to ShowList, which lets the owner edit or refuse the choices
 * before the list box is filled; the list box answers through OnChoice. One object can serve many
 * cells, so m_nListCol and m_nListRow name the cell the list belongs to, and m_nPressedCol,
 * m_nPressedRow and m_rcButton the button last pressed. The ellipsis type reuses DrawWithButton,
 * PressAt and that pressed state.
 */
#include "grid/DropListCellType.h"

#include <algorithm>

#include "grid/SheetCellArea.h"
#include "grid/SheetGrid.h"

IMPLEMENT_DYNAMIC(CDropListCellType, CCellType)

int CDropListCellType::ButtonWidth() const
{
    return static_cast<int>(GetSystemMetrics(SM_CXVSCROLL) * m_dPrintScale);
}

std::vector<CString> CDropListCellType::Choices(const CString& typeText)
{
    std::vector<CString> choices;
    int start = 0;
    // Only text that ends in a line feed becomes an entry: Red, line feed, Blue yields just Red,
    // and an empty text yields none.
    for (int end = typeText.Find('\n'); end >= 0; end = typeText.Find('\n', start)) {
        choices.push_back(typeText.Mid(start, end - start));
        start = end + 1;
    }
    return choices;
}

int CDropListCellType::AdjustEditRect(LPRECT rect)
{
    // The same width DrawWithButton takes off the text, so the editor leaves the button uncovered.
    rect->right -= ButtonWidth() + 1;
    return 0;
}

void CDropListCellType::DrawWithButton(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected,
                                       int current, bool bDots)
{
    const bool isCurrent = m_pGrid && col == m_pGrid->GetCurrentCol() && row == m_pGrid->GetCurrentRow();
    if (((pCell->GetCellTypeStyle() & CT_BUTTON_CURRENTONLY) && !isCurrent) || pDC->IsPrinting()) {
        DrawPlainCell(pDC, rect, 0, col, row, pCell, selected, current);
        return;
    }
    CRect inner;
    DrawBorder(pDC, rect, &inner, pCell);
    CRect text(inner);
    text.right -= ButtonWidth() + 1;
    DrawCellText(pDC, &text, 0, col, row, pCell, selected, current);
    CRect button(inner.right - ButtonWidth(), inner.top, inner.right, inner.bottom);
    const bool pressed = m_bPressed && col == m_nPressedCol && row == m_nPressedRow;
    pDC->FillSolidRect(&button, GetSysColor(COLOR_BTNFACE));
    CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)), dark(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* old = pDC->SelectObject(pressed ? &dark : &light);
    pDC->MoveTo(button.left, button.bottom - 1);
    pDC->LineTo(button.left, button.top);
    pDC->LineTo(button.right, button.top);
    pDC->SelectObject(pressed ? &light : &dark);
    pDC->MoveTo(button.right - 1, button.top);
    pDC->LineTo(button.right - 1, button.bottom - 1);
    pDC->LineTo(button.left, button.bottom - 1);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    pDC->SelectObject(&black);
    const int cx = button.left + button.Width() / 2;
    if (bDots) {
        const int y = button.top + button.Height() * 3 / 4 - 2;
        for (int i = -1; i <= 1; ++i)
            pDC->FillSolidRect(cx + i * 3 - 1, y, 2, 2, RGB(0, 0, 0));
    } else {
        const int cy = button.top + button.Height() / 2 - 1;
        for (int i = 0; i < 4; ++i) {
            pDC->MoveTo(cx - 3 + i, cy - 1 + i);
            pDC->LineTo(cx + 4 - i, cy - 1 + i);
        }
    }
    pDC->SelectObject(old);
}

void CDropListCellType::DrawCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current)
{
    DrawWithButton(pDC, rect, col, row, pCell, selected, current, false);
}

void CDropListCellType::PressAt(int col, int row, const RECT& rect, bool pressed)
{
    m_bPressed = pressed;
    m_nPressedCol = col;
    m_nPressedRow = row;
    // Kept in the coordinates of rect, which have to be those of the points OnPointerMove gets.
    m_rcButton = CRect(rect.right - ButtonWidth(), rect.top, rect.right, rect.bottom);
    m_pGrid->RepaintCell(col, row);
}

void CDropListCellType::ShowList(int col, int row)
{
    CSheetCell cell;
    m_pGrid->GetResolvedCell(col, row, &cell);
    if (cell.GetReadOnly() || m_nListCol >= 0)
        return;
    CString typeText;
    cell.GetTypeText(typeText);
    std::vector<CString> choices = Choices(typeText);
    // The owner gets a pointer to the local vector, valid only during the call; what it leaves
    // there is listed, and 0 cancels the list.
    if (NotifyOwner(m_nIndex, col, row, 100, reinterpret_cast<LPARAM>(&choices)) == 0)
        return;
    m_nListCol = col;
    m_nListRow = row;
    CSheetCellArea* area = m_pGrid->GetCellArea();
    if (!area || !area->m_hWnd)
        return;
    CRect cellRect;
    m_pGrid->GetCellRect(col, row, &cellRect);
    const int itemHeight = ItemHeight(cell);
    const int shown = std::min(static_cast<int>(choices.size()), 15);
    CRect list(cellRect.left + 10, cellRect.bottom, cellRect.right + 10, cellRect.bottom + shown * itemHeight + 6);
    const CSheetGridState& s = *m_pGrid->GetState();
    // Moves an overhanging list back into the area, but not past its left or top edge: one from
    // 200 to 320 in an area 300 wide moves 20 left, one from 50 to 170 in an area 100 wide moves
    // 50, not 70.
    list.OffsetRect(-std::min(std::max(list.right - s.m_nCellAreaWidth, 0), list.left),
                    -std::min(std::max(list.bottom - s.m_nCellAreaHeight, 0), list.top));
    if (m_listBox.m_hWnd)
        m_listBox.CloseList();
    if (!m_listBox.Create(WS_CHILD | WS_BORDER | WS_VSCROLL, list, area, 123))
        return;
    CFont* font = cell.GetFont() ? cell.GetFont() : s.m_pDefaultFont;
    if (font)
        m_listBox.SetFont(font, FALSE);
    for (const CString& choice : choices)
        m_listBox.AddString(choice);
    m_listBox.ShowWindow(SW_SHOW);
    m_listBox.SetFocus();
    PressAt(col, row, cellRect, false);
}

int CDropListCellType::ItemHeight(CSheetCell& cell) const
{
    CFont* font = cell.GetFont() ? cell.GetFont() : m_pGrid->GetState()->m_pDefaultFont;
    if (!font)
        font = static_cast<CFont*>(GetStockObject(SYSTEM_FONT));
    LOGFONT logFont;
    if (!font || !font->GetLogFont(&logFont))
        return 12;
    if (logFont.lfHeight < 0) {
        CClientDC dc(nullptr);
        // Multiplies before dividing to lose less in the integer division: -12 at 96 dots per inch
        // gives 16.
        return -logFont.lfHeight * dc.GetDeviceCaps(LOGPIXELSY) / 72;
    }
    return logFont.lfHeight > 0 ? logFont.lfHeight : 12;
}

void CDropListCellType::CloseList()
{
    m_nListCol = m_nListRow = -1;
    if (m_listBox.m_hWnd)
        m_listBox.CloseList();
}

void CDropListCellType::OnChoice(int index, const CString& chosen)
{
    // Copies, so that the notices and the store keep to one cell even if a handler changes the
    // members.
    const int col = m_nListCol, row = m_nListRow;
    CSheetCell cell;
    m_pGrid->GetResolvedCell(col, row, &cell);
    if (!cell.GetReadOnly()) {
        NotifyOwner(m_nIndex, col, row, 102, index);
        CString text = chosen;
        // The owner may change text through the pointer; what it leaves is stored and reported by
        // 103. Returning 0 skips both the store and 103.
        if (NotifyOwner(m_nIndex, col, row, 101, reinterpret_cast<LPARAM>(&text)) != 0) {
            CSheetCell stored;
            m_pGrid->GetCell(col, row, &stored);
            stored.SetText(text);
            m_pGrid->SetCell(col, row, &stored);
            NotifyOwner(m_nIndex, col, row, 103, reinterpret_cast<LPARAM>(&text));
            m_pGrid->RepaintCell(col, row);
        }
    }
    // Cleared last: while the column is still set, ShowList refuses to open a second list from
    // within a handler.
    m_nListCol = m_nListRow = -1;
}

int CDropListCellType::OnLButton(int col, int row, int down, LPRECT rect, POINT point)
{
    if (!m_pGrid)
        return 0;
    // In multi-select mode a click with Shift or Ctrl held is taken here without moving the
    // button.
    if (m_pGrid->GetState()->m_nMultiSelectMode && (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0))
        return 1;
    if (!down) {
        if (!m_bPressed)
            return 0;
        PressAt(col, row, *rect, false);
        return 1;
    }
    if (!InButton(*rect, point)) {
        if (m_nListCol == -2)
            m_nListCol = m_nListRow = -1;
        return 0;
    }
    // A second press on the same button closes the list instead of opening it again.
    if (m_nListCol == col && m_nListRow == row) {
        CloseList();
        return 1;
    }
    PressAt(col, row, *rect, true);
    ShowList(col, row);
    return 1;
}

int CDropListCellType::OnDoubleClick(int col, int row, LPRECT rect, POINT point)
{
    return InButton(*rect, point) ? OnLButton(col, row, 1, rect, point) : 0;
}

int CDropListCellType::OnKeyPressed(int col, int row, UINT* pKey)
{
    if (*pKey == VK_RETURN || (*pKey == VK_DOWN && GetKeyState(VK_CONTROL) < 0)) {
        ShowList(col, row);
        return 1;
    }
    return 0;
}

int CDropListCellType::OnCharTyped(int col, int row, UINT* pChar) { return *pChar == 13 || *pChar == 40 ? 1 : 0; }

int CDropListCellType::OnPointerMove(int col, int row, POINT point, UINT keyFlags)
{
    if (!(keyFlags & MK_LBUTTON))
        return 1;
    // While the mouse button is held, the drawn button comes up outside m_rcButton and goes down
    // again inside, with a repaint only on a change. The cell is the recorded one, not the one
    // under the pointer.
    if (m_nPressedCol >= 0 && m_bPressed != static_cast<bool>(m_rcButton.PtInRect(point))) {
        m_bPressed = !m_bPressed;
        m_pGrid->RepaintCell(m_nPressedCol, m_nPressedRow);
    }
    return 0;
}

void CDropListCellType::OnCellUnfocused(int col, int row, CSheetCell* pCell) { CloseList(); }

void CDropListCellType::GetBestSize(CDC* pDC, LPSIZE size, CSheetCell* pCell)
{
    CCellType::GetBestSize(pDC, size, pCell);
    // A button shown only in the current cell gets no room of its own.
    if (!(pCell->GetCellTypeStyle() & CT_BUTTON_CURRENTONLY))
        size->cx += ButtonWidth();
}
