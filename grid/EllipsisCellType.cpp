/*
 * Draws a text cell with a three-dot button and sends event 100 when the mouse is released while
 * the button is down, tracking press, drag and release in the pressed state of the base class.
 */
#include "grid/EllipsisCellType.h"

#include "grid/SheetGrid.h"

IMPLEMENT_DYNAMIC(CEllipsisCellType, CDropListCellType)

void CEllipsisCellType::DrawCell(CDC* pDC, LPRECT rect, int col, int row, CSheetCell* pCell, int selected, int current)
{
    DrawWithButton(pDC, rect, col, row, pCell, selected, current, true);
}

int CEllipsisCellType::OnLButton(int col, int row, int down, LPRECT rect, POINT point)
{
    if (!m_pGrid)
        return 0;
    if (down) {
        if (!InButton(*rect, point)) {
            // Forgets the last pressed cell, so a drag begun here does not push that button down.
            m_nPressedCol = m_nPressedRow = -1;
            return 0;
        }
        PressAt(col, row, *rect, true);
        return 1;
    }
    if (!m_bPressed)
        return 0;
    // Dragging off the button clears m_bPressed, so a release out there does not get this far.
    NotifyOwner(m_nIndex, m_nPressedCol, m_nPressedRow, 100, 0);
    PressAt(m_nPressedCol, m_nPressedRow, m_rcButton, false);
    return 1;
}

int CEllipsisCellType::OnPointerMove(int col, int row, POINT point, UINT keyFlags)
{
    if (!(keyFlags & MK_LBUTTON) || m_nPressedCol < 0)
        return 0;
    const bool inside = m_rcButton.PtInRect(point);
    if (inside != m_bPressed) {
        m_bPressed = inside;
        m_pGrid->RepaintCell(m_nPressedCol, m_nPressedRow);
    }
    return inside ? 1 : 0;
}
