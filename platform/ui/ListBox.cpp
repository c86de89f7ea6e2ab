#include "platform/ui/ListBox.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "platform/ui/ControlFactory.h"
#include "platform/ui/QtBridge.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

using namespace tav::ui;

namespace {
QListWidget* List(HWND hWnd) { return qobject_cast<QListWidget*>(hWnd); }

EntryText EntriesOf(const QListWidget* list)
{
    return [list](int i) { return list->item(i)->text(); };
}
}  // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(*this, DlgCtl::ListBox, "", dwStyle, rect, pParentWnd, nID);
}

int CListBox::AddString(LPCTSTR lpszItem)
{
    QListWidget* list = List(m_hWnd);
    if (!list)
        return LB_ERR;
    const int index = (m_dwStyle & LBS_SORT) ? SortedIndex(list->count(), EntriesOf(list), ToQ(lpszItem)) : list->count();
    return InsertString(index, lpszItem);
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    QListWidget* list = List(m_hWnd);
    if (!list || nIndex > list->count())
        return LB_ERR;
    const int index = nIndex < 0 ? list->count() : nIndex;
    const QSignalBlocker block(list);
    list->insertItem(index, ToQ(lpszItem));
    return index;
}

int CListBox::DeleteString(UINT nIndex)
{
    QListWidget* list = List(m_hWnd);
    if (!list || static_cast<int>(nIndex) >= list->count())
        return LB_ERR;
    const QSignalBlocker block(list);
    delete list->takeItem(static_cast<int>(nIndex));
    return list->count();
}

void CListBox::ResetContent()
{
    if (QListWidget* list = List(m_hWnd)) {
        const QSignalBlocker block(list);
        list->clear();
    }
}

int CListBox::GetCount() const
{
    QListWidget* list = List(m_hWnd);
    return list ? list->count() : 0;
}

int CListBox::GetCurSel() const
{
    QListWidget* list = List(m_hWnd);
    if (!list || list->currentRow() < 0 || !list->currentItem()->isSelected())
        return LB_ERR;
    return list->currentRow();
}

int CListBox::SetCurSel(int nSelect)
{
    QListWidget* list = List(m_hWnd);
    if (!list)
        return LB_ERR;
    const QSignalBlocker block(list);
    if (nSelect < 0 || nSelect >= list->count()) {
        list->clearSelection();
        list->setCurrentRow(-1);
        return nSelect < 0 ? 0 : LB_ERR;
    }
    list->setCurrentRow(nSelect);
    list->scrollToItem(list->item(nSelect));
    return nSelect;
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    QListWidget* list = List(m_hWnd);
    rString = list && nIndex >= 0 && nIndex < list->count() ? FromQ(list->item(nIndex)->text()) : CString();
}

int CListBox::GetTextLen(int nIndex) const
{
    CString text;
    GetText(nIndex, text);
    return nIndex >= 0 && nIndex < GetCount() ? text.GetLength() : LB_ERR;
}

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    QListWidget* list = List(m_hWnd);
    return list ? FindEntry(list->count(), EntriesOf(list), nStartAfter, ToQ(lpszItem), false) : LB_ERR;
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    QListWidget* list = List(m_hWnd);
    return list ? FindEntry(list->count(), EntriesOf(list), nIndexStart, ToQ(lpszFind), true) : LB_ERR;
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    const int index = FindString(nStartAfter, lpszItem);
    return index == LB_ERR ? LB_ERR : SetCurSel(index);
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    QListWidget* list = List(m_hWnd);
    return list && list->item(nIndex) ? static_cast<DWORD_PTR>(list->item(nIndex)->data(Qt::UserRole).toULongLong()) : 0;
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    QListWidget* list = List(m_hWnd);
    if (!list || !list->item(nIndex))
        return LB_ERR;
    list->item(nIndex)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(dwItemData));
    return 0;
}

int CListBox::GetSel(int nIndex) const
{
    QListWidget* list = List(m_hWnd);
    return list && list->item(nIndex) ? (list->item(nIndex)->isSelected() ? 1 : 0) : LB_ERR;
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    QListWidget* list = List(m_hWnd);
    if (!list)
        return LB_ERR;
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count(); ++i)
        if (nIndex == -1 || i == nIndex)
            list->item(i)->setSelected(bSelect != FALSE);
    return 0;
}

int CListBox::GetSelCount() const
{
    QListWidget* list = List(m_hWnd);
    return list ? static_cast<int>(list->selectedItems().size()) : LB_ERR;
}

int CListBox::SetTopIndex(int nIndex)
{
    QListWidget* list = List(m_hWnd);
    if (!list || !list->item(nIndex))
        return LB_ERR;
    list->scrollToItem(list->item(nIndex), QAbstractItemView::PositionAtTop);
    return 0;
}
