#pragma once
// CComboBox: drop-down (with an edit field) and drop-list combo boxes. A sorted box inserts in
// the order of text compared without regard to case. Programmatic selection sends no CBN_SELCHANGE;
// nor does a text typed into the edit field, also when it equals an entry and the focus leaves.
#include <functional>
#include <vector>

#include "platform/ui/Wnd.h"

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    // ResetContent and AddString of each entry in turn, made one change of the box's list: a sorted
    // box puts them in order without regard to case, equal ones in the order given. No entry is
    // selected afterwards.
    void SetEntries(const std::vector<CString>& entries);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    // First entry starting with the text (ignoring case) after nStartAfter; CB_ERR when none.
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    // First entry equal to the text (ignoring case) after nStartAfter; CB_ERR when none.
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    BOOL LimitText(int nMaxChars);
    // Owner data, as a list view with LVS_OWNERDATA has it: the box keeps no entries of its own, only
    // their number, and asks the owner for the texts of the rows it needs (those it shows, those a
    // Find walks through), a run of rows at a time, keeping the last few runs. Selection, GetLBText and
    // the Find functions work on them as on its own; AddString, InsertString and DeleteString fail;
    // ResetContent ends owner data. No entry is selected afterwards. The owner may find an entry by
    // its text (OwnerDataFinder: its place; -1 when it cannot tell, and the rows are searched;
    // kNoSuchEntry when it holds none), which FindStringExact asks first.
    // Entries still being read (OwnerDataWhole given): they grow at their end (GrowOwnerData), and a
    // search that the entries so far cannot answer (the Find functions, a typed letter) first calls
    // OwnerDataWhole, which waits for the rest and grows the box to every entry.
    static constexpr int kNoSuchEntry = -2;
    using OwnerDataSource = std::function<std::vector<CString>(int nFirst, int nCount)>;
    using OwnerDataFinder = std::function<int(const CString& text)>;
    using OwnerDataWhole = std::function<void()>;
    void SetOwnerData(int nCount, OwnerDataSource source, OwnerDataFinder finder = nullptr, OwnerDataWhole whole = nullptr);
    // The owner's entries grew to nCount (every entry, with bWhole); the selection and the entries
    // shown stay. With bAnew they changed: the box shows them anew, with no entry selected.
    void GrowOwnerData(int nCount, BOOL bWhole, BOOL bAnew = FALSE);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;

private:
    // FindStringExact among the entries the box has now.
    int FindExactEntry(int nIndexStart, LPCTSTR lpszFind) const;
};
