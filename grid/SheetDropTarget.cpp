/*
 * Answers OLE drag and drop over the cell area by asking the grid's drop notifications, whose int
 * results go back to OLE as drop effects. Points are turned into cells first, so the owner judges
 * by column and row.
 */
#include "grid/SheetDropTarget.h"

#include "grid/SheetGrid.h"

DROPEFFECT CSheetDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint)
{
    return static_cast<DROPEFFECT>(m_pGrid->OnDropEnter(pDataObject));
}

DROPEFFECT CSheetDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint point)
{
    int col = -1, row = -1;
    m_pGrid->GetCellFromPoint(point.x, point.y, &col, &row);
    return static_cast<DROPEFFECT>(m_pGrid->OnDropOver(pDataObject, col, row));
}

BOOL CSheetDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint point)
{
    int col = -1, row = -1;
    m_pGrid->GetCellFromPoint(point.x, point.y, &col, &row);
    const int dropped = m_pGrid->OnDropped(pDataObject, col, row);
    if (!dropped)
        return FALSE;
    if (pDataObject->IsDataAvailable(CF_TEXT)) {
        // PasteText starts at the current cell, so the cell under the drop has to become current
        // first.
        m_pGrid->SetCurrentCell(col, row);
        m_pGrid->PasteText(pDataObject->GetText());
    }
    return dropped;
}

DROPEFFECT CSheetDropTarget::OnDragScroll(CWnd*, DWORD, CPoint point)
{
    const CSheetGridState& s = *m_pGrid->GetState();
    // Columns are tested before rows, so a corner scrolls sideways. With a cell area 200 wide, x
    // from 0 to 9 scrolls back and x from 191 on scrolls forward.
    if (point.x <= 9)
        m_pGrid->ScrollColumns(SG_BACK);
    else if (point.x > s.m_nCellAreaWidth - 10)
        m_pGrid->ScrollColumns(SG_FORWARD);
    else if (point.y <= 9)
        m_pGrid->ScrollRows(SG_BACK);
    else if (point.y > s.m_nCellAreaHeight - 10)
        m_pGrid->ScrollRows(SG_FORWARD);
    return DROPEFFECT_NONE;
}
