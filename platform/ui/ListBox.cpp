/*
 * Gives a Qt list view the calls and return values of a Windows list box. The entries live in the
 * view's model, either an EntryListModel that the box edits or an OwnerDataModel that gets its
 * texts from a source; adding, deleting and setting item data work only on the first, while
 * counting, reading and searching serve both. Changes to entries or selection block the view's
 * signals meanwhile, so that they are not announced like a choice of the user.
 */
#include "platform/ui/ListBox.h"

#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/ui/ControlFactory.h"
#include "platform/ui/EntryListModel.h"
#include "platform/ui/ListBoxView.h"
#include "platform/ui/OwnerDataModel.h"
#include "platform/ui/QtBridge.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

using namespace tav::ui;

namespace {
ListBoxView* List(HWND hWnd) { return ListBoxOf(hWnd); }

// The box's own entries; null while it has owner data.
EntryListModel* OwnEntries(const ListBoxView* list) { return dynamic_cast<EntryListModel*>(list->model()); }

int Count(const ListBoxView* list) { return list->model()->rowCount(); }

QModelIndex Entry(const ListBoxView* list, int nIndex) { return list->model()->index(nIndex, 0); }

// The returned function holds a raw pointer to the current model, so it must be used before
// ResetContent or SetOwnerData puts another model in place.
EntryText EntriesOf(const ListBoxView* list)
{
    if (const auto* owned = dynamic_cast<const OwnerDataModel*>(list->model()))
        return [owned](int i) { return owned->TextAt(i); };
    const EntryListModel* entries = OwnEntries(list);
    return [entries](int i) { return entries->TextAt(i); };
}
}  // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(*this, DlgCtl::ListBox, "", dwStyle, rect, pParentWnd, nID);
}

int CListBox::AddString(LPCTSTR lpszItem)
{
    ListBoxView* list = List(m_hWnd);
    if (!list)
        return LB_ERR;
    // Sorting happens only here, by choosing the position; InsertString does not look at LBS_SORT,
    // so an explicit index can put an entry out of order.
    const int index = (m_dwStyle & LBS_SORT) ? SortedIndex(Count(list), EntriesOf(list), ToQ(lpszItem)) : Count(list);
    return InsertString(index, lpszItem);
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    ListBoxView* list = List(m_hWnd);
    EntryListModel* entries = list ? OwnEntries(list) : nullptr;
    if (!entries || nIndex > entries->rowCount())
        return LB_ERR;
    // A negative index appends, as does one equal to the count: with three entries, -1 and 3 both
    // insert at 3, while 4 was refused above.
    const int index = nIndex < 0 ? entries->rowCount() : nIndex;
    const QSignalBlocker block(list);
    entries->insertRows(index, 1);
    entries->setData(entries->index(index), ToQ(lpszItem), Qt::DisplayRole);
    return index;
}

int CListBox::DeleteString(UINT nIndex)
{
    ListBoxView* list = List(m_hWnd);
    EntryListModel* entries = list ? OwnEntries(list) : nullptr;
    if (!entries || static_cast<int>(nIndex) >= entries->rowCount())
        return LB_ERR;
    const QSignalBlocker block(list);
    entries->removeRows(static_cast<int>(nIndex), 1);
    // The result is the number of entries left, so deleting one of three gives 2.
    return entries->rowCount();
}

void CListBox::ResetContent()
{
    if (ListBoxView* list = List(m_hWnd)) {
        const QSignalBlocker block(list);
        // A fresh model replaces whichever was there, so this also ends owner data and lets the
        // box take its own entries again.
        list->SetEntries(new EntryListModel(list));
    }
}

int CListBox::GetCount() const
{
    ListBoxView* list = List(m_hWnd);
    return list ? Count(list) : 0;
}

int CListBox::GetCurSel() const
{
    ListBoxView* list = List(m_hWnd);
    const QModelIndex current = list ? list->currentIndex() : QModelIndex();
    // The current entry can be unselected, for example after SetSel cleared it, so being current
    // is not enough.
    if (!current.isValid() || !list->selectionModel()->isSelected(current))
        return LB_ERR;
    return current.row();
}

int CListBox::SetCurSel(int nSelect)
{
    ListBoxView* list = List(m_hWnd);
    if (!list)
        return LB_ERR;
    const QSignalBlocker block(list);
    // A negative index is a request to clear the selection and succeeds with 0. An index past the
    // end clears it too but reports an error: with three entries, 3 gives LB_ERR.
    if (nSelect < 0 || nSelect >= Count(list)) {
        list->selectionModel()->clear();
        return nSelect < 0 ? 0 : LB_ERR;
    }
    const QModelIndex entry = Entry(list, nSelect);
    // A single-selection box swaps its selection for the new entry; in the other modes the
    // selection is not cleared first.
    list->selectionModel()->setCurrentIndex(entry, list->selectionMode() == QAbstractItemView::SingleSelection
                                                       ? QItemSelectionModel::ClearAndSelect
                                                       : QItemSelectionModel::SelectCurrent);
    list->scrollTo(entry);
    return nSelect;
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    ListBoxView* list = List(m_hWnd);
    rString = list && nIndex >= 0 && nIndex < Count(list) ? FromQ(EntriesOf(list)(nIndex)) : CString();
}

int CListBox::GetTextLen(int nIndex) const
{
    CString text;
    GetText(nIndex, text);
    // GetText gives an empty text for a bad index, so the range is tested again to tell that from
    // an entry of length zero.
    return nIndex >= 0 && nIndex < GetCount() ? text.GetLength() : LB_ERR;
}

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    ListBoxView* list = List(m_hWnd);
    if (!list)
        return LB_ERR;
    const int found = FindEntry(Count(list), EntriesOf(list), nStartAfter, ToQ(lpszItem), false);
    // A miss in owner data can lead the model to complete itself. The search then starts over from
    // the same place and reads the count and the texts anew; otherwise the first result stands.
    return OwnerDataModel::MadeWholeAfterMiss(list->model(), found, nStartAfter) ? FindString(nStartAfter, lpszItem) : found;
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    ListBoxView* list = List(m_hWnd);
    if (!list)
        return LB_ERR;
    const int found = FindEntry(Count(list), EntriesOf(list), nIndexStart, ToQ(lpszFind), true);
    // Repeats the search after a miss in the same way as FindString.
    return OwnerDataModel::MadeWholeAfterMiss(list->model(), found, nIndexStart) ? FindStringExact(nIndexStart, lpszFind) : found;
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    const int index = FindString(nStartAfter, lpszItem);
    return index == LB_ERR ? LB_ERR : SetCurSel(index);
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    ListBoxView* list = List(m_hWnd);
    // An index out of range has no data and gives 0, so 0 does not prove that the entry exists.
    return list ? static_cast<DWORD_PTR>(Entry(list, nIndex).data(Qt::UserRole).toULongLong()) : 0;
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    ListBoxView* list = List(m_hWnd);
    EntryListModel* entries = list ? OwnEntries(list) : nullptr;
    // Stored as qulonglong, the type GetItemData converts back from, so that a pointer-sized value
    // survives whole. Boxes with owner data refuse.
    if (!entries || !entries->setData(entries->index(nIndex), QVariant::fromValue<qulonglong>(dwItemData), Qt::UserRole))
        return LB_ERR;
    return 0;
}

int CListBox::GetSel(int nIndex) const
{
    ListBoxView* list = List(m_hWnd);
    const QModelIndex entry = list ? Entry(list, nIndex) : QModelIndex();
    return entry.isValid() ? (list->selectionModel()->isSelected(entry) ? 1 : 0) : LB_ERR;
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    ListBoxView* list = List(m_hWnd);
    if (!list)
        return LB_ERR;
    const QSignalBlocker block(list);
    const auto command = bSelect ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    // Index -1 means all entries, done as one range from first to last. In an empty box there is
    // no such range, and -1 then falls through to the test below, which finds no entry and changes
    // nothing.
    if (nIndex == -1 && Count(list) > 0)
        list->selectionModel()->select(QItemSelection(Entry(list, 0), Entry(list, Count(list) - 1)), command);
    else if (Entry(list, nIndex).isValid())
        list->selectionModel()->select(Entry(list, nIndex), command);
    return 0;
}

int CListBox::GetSelCount() const
{
    ListBoxView* list = List(m_hWnd);
    return list ? static_cast<int>(list->selectionModel()->selectedIndexes().size()) : LB_ERR;
}

int CListBox::SetTopIndex(int nIndex)
{
    ListBoxView* list = List(m_hWnd);
    const QModelIndex entry = list ? Entry(list, nIndex) : QModelIndex();
    if (!entry.isValid())
        return LB_ERR;
    list->scrollTo(entry, QAbstractItemView::PositionAtTop);
    return 0;
}

void CListBox::SetOwnerData(int nCount, OwnerDataSource source, OwnerDataWhole whole)
{
    if (ListBoxView* list = List(m_hWnd)) {
        const QSignalBlocker block(list);
        // A negative count is taken as an empty box. The new model replaces the earlier entries,
        // whether they were the box's own or owner data.
        list->SetEntries(new OwnerDataModel(std::max(nCount, 0), ToOwnerDataSource(std::move(source)),
                                            OwnerDataModel::Finder(), list, std::move(whole)));
    }
}

void CListBox::GrowOwnerData(int nCount, BOOL bWhole)
{
    ListBoxView* list = List(m_hWnd);
    auto* owned = list ? dynamic_cast<OwnerDataModel*>(list->model()) : nullptr;
    // Boxes with their own entries ignore the call. Unlike SetOwnerData, this keeps the model in
    // place and only extends it.
    if (!owned)
        return;
    const QSignalBlocker block(list);
    owned->Grow(nCount, bWhole, false);
}
