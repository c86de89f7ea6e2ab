#pragma once
// CListBox: sorted or unsorted list boxes with the same operations as the combo box's list.
#include <functional>
#include <vector>

#include "platform/ui/Wnd.h"

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int AddString(LPCTSTR lpszItem);
    int InsertString(int nIndex, LPCTSTR lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    int SetTopIndex(int nIndex);
    // Owner data: nCount entries, none kept by the box, which asks the owner for the texts of the
    // entries it shows or reads (OwnerDataSource: entries nFirst .. nFirst + nCount - 1, fewer at the
    // end). The strings added or inserted are refused until ResetContent.
    // Entries still being read (OwnerDataWhole given): they grow at their end (GrowOwnerData), and a
    // search that finds no entry after its start among those so far first calls OwnerDataWhole, which
    // waits for the rest and grows the box to every entry.
    using OwnerDataSource = std::function<std::vector<CString>(int nFirst, int nCount)>;
    using OwnerDataWhole = std::function<void()>;
    void SetOwnerData(int nCount, OwnerDataSource source, OwnerDataWhole whole = nullptr);
    // The owner's entries grew at their end to nCount (every entry, with bWhole); the selection stays.
    void GrowOwnerData(int nCount, BOOL bWhole);
};
