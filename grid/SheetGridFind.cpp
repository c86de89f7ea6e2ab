// The grid's members for the popup menu, find and replace, paste.
#include <algorithm>
#include <set>
#include <utility>

#include "grid/GridHost.h"
#include "grid/SheetGrid.h"

// --- Popup menu, find and replace, paste ----------------------------------------------------------

int CSheetGrid::ShowPopupMenu(int col, int row, POINT screenPoint, int section)
{
    // The results tell the stages apart: 1 when the popup menu is switched off, 2 when
    // OnPopupMenuOpening refuses, 3 when no menu is loaded, 0 once the menu has been shown.
    if (!m_pState->m_bPopupMenu)
        return 1;
    // Inside a merge the handlers get the origin cell; an unmerged cell keeps its col and row, so
    // the result needs no check.
    MoveToMergeOrigin(&col, &row);
    if (!OnPopupMenuOpening(col, row, section))
        return 2;
    // A menu command carries only its id, so the cell is kept here before the menu opens and
    // OnCommand hands it on together with the id.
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
    // Ids from 1000 up belong to the popup menu; they still go on to the base class afterwards, as
    // the lower ones do.
    if (id >= 1000)
        OnPopupMenuCommand(m_nPopupCol, m_nPopupRow, m_nPopupSection, id);
    return CWnd::OnCommand(wParam, lParam);
}

// --- Find and replace, paste ----------------------------------------------------------------------

int CSheetGrid::FindNextInSource(CString& text, int* pCol, int* pRow, int flags)
{
    *pCol = GetSourceColumn(*pCol);
    // The column goes in and comes back as a source column, so callers map a hit with
    // GridColumnOf. They take 0 as a hit.
    return SourceOf(*pCol)->FindNext(text, pCol, pRow, flags);
}

BOOL CSheetGrid::CellMatches(int col, int row, CString search, int flags)
{
    CString text = GetCellText(col, row);
    // Both sides are raised to upper case; search is passed by value, so the caller's string stays
    // as it was. With both flags set, "total" matches "Subtotal 3".
    if (flags & SDS_FIND_NOCASE) {
        text.MakeUpper();
        search.MakeUpper();
    }
    return (flags & SDS_FIND_PART) ? text.Find(search) >= 0 : text == search;
}

int CSheetGrid::GridColumnOf(int sourceCol) const
{
    // Reverses GetSourceColumn by trying each grid column; the first match wins, and -1 means that
    // the grid doesn't show the source column.
    for (int col = 0; col < m_pState->m_nColCount; ++col)
        if (GetSourceColumn(col) == sourceCol)
            return col;
    return -1;
}

LRESULT CSheetGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The number of the find message is known only at run time, so it is registered once and
    // compared here before the normal dispatch.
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
    // Three dialog choices are stored inverted: an unticked "whole word" gives SDS_FIND_PART, an
    // unticked "match case" gives SDS_FIND_NOCASE, and searching up gives SDS_FIND_BACK.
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
    // FindNext takes the text by non-const reference, so each search gets a fresh copy.
    CString text = search;
    int col = s.m_nCurrentCol, row = s.m_nCurrentRow;
    if (FindNextInSource(text, &col, &row, flags) != 0) {
        dialog->MessageBox("Item not found", "Not Found", MB_OK);
        dialog->SetFocus();
        return 0;
    }
    // A hit in a column that isn't shown becomes -1, which SetCurrentCell refuses and which keeps
    // the loop below from starting.
    col = GridColumnOf(col);
    SetCurrentCell(col, row);
    if (!dialog->ReplaceAll())
        return 0;
    // Every hit is replaced once: the search ends when it comes back to a cell it replaced (a
    // replacement that still matches, a source that wraps around).
    std::set<std::pair<int, int>> replaced;
    // With hits A, B and C in a source that wraps around, the fourth search returns A again,
    // insert reports it as known and the loop ends.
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
    // Fields that fall outside the sheet are dropped. The cell is read first, so that only its
    // text changes and its other properties are written back as they were.
    const auto write = [&](const std::string& field) {
        if (col >= 0 && col < s.m_nColCount && row >= 0 && row < s.m_nRowCount) {
            CSheetCell cell;
            GetCell(col, row, &cell);
            cell.SetText(field.c_str());
            SetCell(col, row, &cell);
        }
        // Only fields with text widen the final selection, so trailing empty fields don't count.
        if (!field.empty()) {
            lastCol = std::max(lastCol, std::min(col, s.m_nColCount - 1));
            lastRow = std::max(lastRow, std::min(row, s.m_nRowCount - 1));
        }
    };
    std::string field;
    // Pasting "a", tab, "b", line end, "c" at column 2, row 5 fills (2,5), (3,5) and (2,6), and
    // the selection becomes (2,5) to (3,6).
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
            // A CR LF pair ends one row, not two.
            if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
                ++i;
        }
    }
    // Text without a closing line end leaves its last field here.
    if (!field.empty())
        write(field);
    ClearSelection();
    SelectRange(startCol, startRow, lastCol, lastRow);
    RepaintAll();
    return 0;
}
