#pragma once
// CListCtrl: the report view of a list control (columns, items, sub-item texts, selection).
#include <functional>
#include <vector>

#include "platform/ui/Wnd.h"

struct LVFINDINFO {
    UINT flags = 0;  // LVFI_STRING, LVFI_PARTIAL
    LPCTSTR psz = nullptr;
};
struct LVCOLUMN {
    UINT mask = 0;  // LVCF_FMT, LVCF_WIDTH
    int fmt = LVCFMT_LEFT;
    int cx = 0;
};

// What an owner-drawn list gives DrawItem for one row.
struct DRAWITEMSTRUCT {
    UINT CtlType = ODT_LISTVIEW;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;  // ODS_SELECTED, ODS_FOCUS
    HWND hwndItem = nullptr;
    CDC* hDC = nullptr;
    RECT rcItem{};  // the whole row
    DWORD_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

constexpr UINT LVFI_STRING = 0x2;
constexpr UINT LVFI_PARTIAL = 0x8;

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    int GetColumnCount() const;
    // Owner data, as a list view with LVS_OWNERDATA has it: the list keeps none of the rows' texts, and
    // asks the owner for the texts of the rows it needs (those it shows, those GetItemText or a Find
    // reads), a run of rows at a time, keeping the last few runs; a row is its texts in column order.
    // Selection and GetItemText work on these rows as on its own; InsertItem, SetItemText and
    // DeleteItem fail; DeleteAllItems ends owner data.
    using OwnerDataSource = std::function<std::vector<std::vector<CString>>(int nFirst, int nCount)>;
    void SetOwnerData(int nCount, OwnerDataSource source);
    // The owner's rows are nCount now (an owner-data list's item count set anew): rows are added or
    // taken at the end; the rows before, their selection and the view's place stay.
    void SetOwnerDataCount(int nCount);
    int InsertItem(int nItem, LPCTSTR lpszItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    int GetNextItem(int nItem, int nFlags) const;
    int GetSelectionMark() const;
    UINT GetSelectedCount() const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    DWORD GetExtendedStyle() const;
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    // Rows in the coordinates the rows are drawn in: LVIR_BOUNDS the whole row, LVIR_LABEL column 0.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    // The colours travel as LVM_ messages, so a subclassing window object can keep them.
    BOOL SetTextColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr))); }
    BOOL SetTextBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr))); }
    BOOL SetBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr))); }

    // With the style LVS_OWNERDRAWFIXED every row is drawn here instead of by the list.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {}
    // The list's own handling of the colour messages.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
