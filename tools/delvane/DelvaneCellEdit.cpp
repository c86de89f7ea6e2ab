/*
 * Ends the open edit at a key that moves rows and then sends the same key to the grid's cell area;
 * other keys go to the base class.
 */
#include "tools/delvane/DelvaneCellEdit.h"

#include "grid/SheetCellArea.h"
#include "grid/SheetGrid.h"

BEGIN_MESSAGE_MAP(CDelvaneCellEdit, CSheetCellEdit)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {
bool MovesRows(UINT key)
{
    // Home and End count only with Ctrl down, which GetKeyState shows as a negative value.
    return key == VK_PRIOR || key == VK_NEXT || ((key == VK_HOME || key == VK_END) && GetKeyState(VK_CONTROL) < 0);
}
}  // namespace

void CDelvaneCellEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CSheetGrid* grid = GetGrid();
    if (!grid || !MovesRows(nChar)) {
        CSheetCellEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // A text the field refuses keeps the edit open, and the row stays.
    EndInCell();
    if (!grid->IsEditing())
        grid->GetCellArea()->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}
