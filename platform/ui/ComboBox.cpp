/*
 * Puts the Windows combo box calls on top of a QComboBox whose model is one of two kinds: an
 * EntryListModel that holds the entries, or an OwnerDataModel that asks the owner for them.
 * SetOwnerData installs the second, ResetContent goes back to the first, and the inserting and
 * deleting calls refuse to work while the second is in place. Reads and searches go through
 * whichever model is there. Calls that change entries or selection block the box's signals and put
 * the edit field's text right themselves.
 */
#include "platform/ui/ComboBox.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleFactory>

#include "platform/ui/ControlFactory.h"
#include "platform/ui/EntryListModel.h"
#include "platform/ui/OwnerDataModel.h"
#include "platform/ui/UniformListView.h"
#include "platform/ui/QtBridge.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

using namespace tav::ui;

namespace {
// Gives null for a null handle as well as for a widget that is no combo box, so one test in each
// caller covers both.
QComboBox* Combo(HWND hWnd) { return qobject_cast<QComboBox*>(hWnd); }

// The returned function holds a bare pointer to the model or the box: use it before the model is
// replaced.
EntryText EntriesOf(const QComboBox* combo)
{
    if (const auto* entries = dynamic_cast<const EntryListModel*>(combo->model()))
        return [entries](int i) { return entries->TextAt(i); };
    if (const auto* owned = dynamic_cast<const OwnerDataModel*>(combo->model()))
        return [owned](int i) { return owned->TextAt(i); };
    return [combo](int i) { return combo->itemText(i); };
}

// A list that drops below the box, as on Windows, measured by the rows it shows: the toolkit's popup
// list measures every entry before it opens.
class DropDownStyle : public QProxyStyle {
public:
    // The base style is a fresh instance by name because a proxy style takes ownership of its
    // base; handing it the application's own style object would take that from the application.
    DropDownStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
    {
        return hint == SH_ComboBox_Popup ? 0 : QProxyStyle::styleHint(hint, option, widget, data);
    }
};

bool HasOwnerData(const QComboBox* combo) { return dynamic_cast<const OwnerDataModel*>(combo->model()) != nullptr; }

// The box takes the model (and deletes the one it had) with nothing selected.
void ReplaceModel(QComboBox* combo, QAbstractItemModel* model)
{
    // Qt deletes the old model only when the box is its parent, so models made for the box must
    // get it as their parent.
    const QSignalBlocker block(combo);
    combo->setModel(model);
    combo->setCurrentIndex(-1);
}
}  // namespace

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(*this, DlgCtl::ComboBox, "", dwStyle, rect, pParentWnd, nID);
}

int CComboBox::AddString(LPCTSTR lpszString)
{
    QComboBox* combo = Combo(m_hWnd);
    if (!combo)
        return CB_ERR;
    const QString text = ToQ(lpszString);
    // The binary search relies on the entries being in order already. With "a" and "c" in a sorted
    // box, "B" gets index 1.
    const int index = (m_dwStyle & CBS_SORT) ? SortedIndex(combo->count(), EntriesOf(combo), text) : combo->count();
    return InsertString(index, lpszString);
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    QComboBox* combo = Combo(m_hWnd);
    // An index equal to the count is accepted and appends, as a negative one does.
    if (!combo || HasOwnerData(combo) || nIndex > combo->count())
        return CB_ERR;
    const int index = nIndex < 0 ? combo->count() : nIndex;
    // Inserting and setting the current index can overwrite the edit field, so its text is kept
    // here and put back at the end.
    const QString edit = combo->isEditable() ? combo->currentText() : QString();
    const QSignalBlocker block(combo);
    // Read before the insertion, since Qt may move the index itself. With entry 2 selected,
    // inserting at 1 makes it 3 and inserting at 3 leaves it 2.
    const int current = combo->currentIndex();
    combo->insertItem(index, ToQ(lpszString));
    // Inserting keeps what the box showed; a box without selection stays without one.
    combo->setCurrentIndex(current < 0 ? -1 : (current >= index ? current + 1 : current));
    if (combo->isEditable())
        combo->setEditText(edit);
    return index;
}

int CComboBox::DeleteString(UINT nIndex)
{
    QComboBox* combo = Combo(m_hWnd);
    if (!combo || HasOwnerData(combo) || static_cast<int>(nIndex) >= combo->count())
        return CB_ERR;
    const QSignalBlocker block(combo);
    const QString edit = combo->isEditable() ? combo->currentText() : QString();
    // Must be read before the removal: Qt then selects a neighbour of a removed current entry,
    // whereas here the box ends up with no selection.
    const bool wasCurrent = combo->currentIndex() == static_cast<int>(nIndex);
    combo->removeItem(static_cast<int>(nIndex));
    if (wasCurrent)
        combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(edit);
    return combo->count();
}

void CComboBox::ResetContent()
{
    if (QComboBox* combo = Combo(m_hWnd)) {
        const QSignalBlocker block(combo);
        // The owner's model goes first, so that the box has a list of its own to which entries can
        // be added again.
        if (HasOwnerData(combo))
            ReplaceModel(combo, new EntryListModel(combo));
        combo->clear();
        if (combo->isEditable())
            combo->setEditText(QString());
    }
}

void CComboBox::SetEntries(const std::vector<CString>& entries)
{
    // Besides emptying the box this ends owner data, so the cast below finds a model that can take
    // the entries.
    ResetContent();
    QComboBox* combo = Combo(m_hWnd);
    auto* model = combo ? dynamic_cast<EntryListModel*>(combo->model()) : nullptr;
    if (!model)
        return;
    // Pointers are sorted instead of strings, and the stable sort keeps entries that differ only
    // in case in the order given.
    std::vector<const CString*> order;
    order.reserve(entries.size());
    for (const CString& entry : entries)
        order.push_back(&entry);
    // Texts given in order (the usual case) are not sorted again.
    auto before = [](const CString* a, const CString* b) { return a->CompareNoCase(*b) < 0; };
    if ((m_dwStyle & CBS_SORT) && !std::is_sorted(order.begin(), order.end(), before))
        std::stable_sort(order.begin(), order.end(), before);
    std::vector<QString> texts;
    texts.reserve(order.size());
    for (const CString* entry : order)
        texts.push_back(ToQ(*entry));
    const QSignalBlocker block(combo);
    model->Assign(std::move(texts));
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

int CComboBox::GetCount() const
{
    QComboBox* combo = Combo(m_hWnd);
    return combo ? combo->count() : 0;
}

int CComboBox::GetCurSel() const
{
    QComboBox* combo = Combo(m_hWnd);
    return combo && combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect)
{
    QComboBox* combo = Combo(m_hWnd);
    if (!combo)
        return CB_ERR;
    const QSignalBlocker block(combo);
    // SetCurSel(-1) is the way to clear the selection and the edit field; it returns CB_ERR
    // although it did its work.
    if (nSelect < 0 || nSelect >= combo->count()) {
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(QString());
        return CB_ERR;
    }
    combo->setCurrentIndex(nSelect);
    if (combo->isEditable())
        combo->setEditText(combo->itemText(nSelect));
    return nSelect;
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    QComboBox* combo = Combo(m_hWnd);
    rString = combo && nIndex >= 0 && nIndex < combo->count() ? FromQ(combo->itemText(nIndex)) : CString();
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    CString text;
    GetLBText(nIndex, text);
    // Tells a missing entry (CB_ERR) from an empty one (0), which GetLBText gives out alike.
    return nIndex >= 0 && nIndex < GetCount() ? text.GetLength() : CB_ERR;
}

int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    QComboBox* combo = Combo(m_hWnd);
    if (!combo)
        return CB_ERR;
    const int found = FindEntry(combo->count(), EntriesOf(combo), nStartAfter, ToQ(lpszString), false);
    // When the miss made the model fetch the remaining entries, the search is run again over the
    // longer list.
    return OwnerDataModel::MadeWholeAfterMiss(combo->model(), found, nStartAfter) ? FindString(nStartAfter, lpszString) : found;
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    QComboBox* combo = Combo(m_hWnd);
    if (!combo)
        return CB_ERR;
    const int found = FindExactEntry(nIndexStart, lpszFind);
    return OwnerDataModel::MadeWholeAfterMiss(combo->model(), found, nIndexStart) ? FindExactEntry(nIndexStart, lpszFind) : found;
}

// Expects the caller to have checked that the box exists.
int CComboBox::FindExactEntry(int nIndexStart, LPCTSTR lpszFind) const
{
    QComboBox* combo = Combo(m_hWnd);
    if (const auto* owned = dynamic_cast<const OwnerDataModel*>(combo->model())) {
        // A start at or past the end becomes -1, the same meaning FindEntry gives it: search from
        // the first entry.
        const int found = owned->FindExact(ToQ(lpszFind), nIndexStart < combo->count() ? nIndexStart : -1);
        if (found == OwnerDataModel::kNoSuchRow)
            return CB_ERR;
        // Only -1, the owner cannot tell, falls through to the walk over the rows.
        if (found != -1)
            return found;
    }
    return FindEntry(combo->count(), EntriesOf(combo), nIndexStart, ToQ(lpszFind), true);
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    const int index = FindString(nStartAfter, lpszString);
    // A miss leaves the selection as it was, since SetCurSel(CB_ERR) would clear it.
    return index == CB_ERR ? CB_ERR : SetCurSel(index);
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    QComboBox* combo = Combo(m_hWnd);
    // An entry without data and an index out of range both give 0, like an entry whose data is 0.
    return combo ? static_cast<DWORD_PTR>(combo->itemData(nIndex).toULongLong()) : 0;
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    QComboBox* combo = Combo(m_hWnd);
    if (!combo || nIndex < 0 || nIndex >= combo->count())
        return CB_ERR;
    combo->setItemData(nIndex, QVariant::fromValue<qulonglong>(dwItemData));
    return 0;
}

// The owner's finder result reaches the model unchanged, so both constants must have the same
// value.
static_assert(CComboBox::kNoSuchEntry == OwnerDataModel::kNoSuchRow);

void CComboBox::SetOwnerData(int nCount, OwnerDataSource source, OwnerDataFinder finder, OwnerDataWhole whole)
{
    QComboBox* combo = Combo(m_hWnd);
    if (!combo)
        return;
    // The box and its list measure the rows they show, never every entry.
    if (!dynamic_cast<DropDownStyle*>(combo->style())) {
        // A widget does not own the style set on it; the parent makes the style go with the box.
        // Repeated calls reuse the style and the view.
        auto* style = new DropDownStyle;
        style->setParent(combo);
        combo->setStyle(style);
    }
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (!dynamic_cast<UniformListView*>(combo->view()))
        combo->setView(new UniformListView);
    // An absent finder stays an empty function: wrapped in the lambda it would look present and
    // throw when called.
    ReplaceModel(combo, new OwnerDataModel(nCount, ToOwnerDataSource(std::move(source)),
        finder ? OwnerDataModel::Finder([finder = std::move(finder)](const QString& text) { return finder(FromQ(text)); })
               : OwnerDataModel::Finder(), combo, std::move(whole)));
    if (combo->isEditable())
        combo->setEditText(QString());
}

void CComboBox::GrowOwnerData(int nCount, BOOL bWhole, BOOL bAnew)
{
    QComboBox* combo = Combo(m_hWnd);
    auto* owned = combo ? dynamic_cast<OwnerDataModel*>(combo->model()) : nullptr;
    if (!owned)
        return;
    const QSignalBlocker block(combo);
    // Signals are blocked, so neither the growth nor the cleared selection is told as a choice.
    owned->Grow(nCount, bWhole, bAnew);
    if (bAnew)
        combo->setCurrentIndex(-1);
}

BOOL CComboBox::LimitText(int nMaxChars)
{
    QComboBox* combo = Combo(m_hWnd);
    if (!combo || !combo->lineEdit())
        return FALSE;
    // Zero or less lifts the limit to 32767, the default of Qt's line edit. A drop list has no
    // edit field and returns FALSE above.
    combo->lineEdit()->setMaxLength(nMaxChars > 0 ? nMaxChars : 32767);
    return TRUE;
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    if (QComboBox* combo = Combo(m_hWnd))
        bShowIt ? combo->showPopup() : combo->hidePopup();
}

BOOL CComboBox::GetDroppedState() const
{
    QComboBox* combo = Combo(m_hWnd);
    return combo && combo->view() && combo->view()->isVisible();
}
