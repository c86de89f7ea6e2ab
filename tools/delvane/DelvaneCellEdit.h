#pragma once
// CDelvaneCellEdit: the record editor's in-cell edit. The keys that move the sheet by rows (Page Up,
// Page Down, Ctrl+Home, Ctrl+End) end the edit in its cell and then move the current row as the
// sheet's own keys do, so that they act the same whether or not an edit is open.
#include "grid/SheetCellEdit.h"

class CDelvaneCellEdit : public CSheetCellEdit {
protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
