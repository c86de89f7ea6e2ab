#pragma once
// CSheetDropTarget: takes text dropped on the grid's cell area (once the owner registers it for
// that window): the owner decides through its drop notifications, the text is pasted from the cell
// under the drop on, and the view scrolls while the drag nears an edge.
#include "platform/ui/OleDropTarget.h"

class CSheetGrid;

class CSheetDropTarget : public COleDropTarget {
public:
    explicit CSheetDropTarget(CSheetGrid* pGrid) : m_pGrid(pGrid) {}

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

private:
    CSheetGrid* m_pGrid;
};
