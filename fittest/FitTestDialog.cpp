#include "fittest/FitTestDialog.h"

#include <algorithm>

CFitTestDialog::CFitTestDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

BOOL CFitTestDialog::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    // Enter sends the default id; IDOK reaches the empty OnOK.
    if (!m_bEnterPressesDefault)
        SetDefID(IDOK);
    return result;
}

BOOL CFitTestDialog::AskDiscardChanges(LPCTSTR caption)
{
    return MessageBox("Discard Changes?", caption, MB_ICONWARNING | MB_YESNO) == IDYES;
}

BOOL CFitTestDialog::ConfirmDelete()
{
    return AfxMessageBox("Please Confirm to delete this record", MB_YESNO) == IDYES;
}

void CFitTestDialog::WhileFilling(const std::function<void()>& work)
{
    const BOOL wasFilling = m_bFilling;
    m_bFilling = TRUE;
    work();
    m_bFilling = wasFilling;
}

void CFitTestDialog::UpdateFields(BOOL bSave)
{
    WhileFilling([this, bSave] { UpdateData(bSave); });
}

namespace {
// Whether each of the entries from `from` up to `to` follows the one before in the box's order (any
// order does in a box that does not sort).
bool KeepsOrder(const CComboBox& combo, const std::vector<CString>& entries, size_t from, size_t to)
{
    if (!(combo.GetStyle() & CBS_SORT))
        return true;
    for (size_t i = from; i < entries.size() && i < to; ++i)
        if (entries[i - 1].CompareNoCase(entries[i]) > 0)
            return false;
    return true;
}
}  // namespace

void CFitTestDialog::FillCombo(UINT nID, const std::vector<CString>& entries)
{
    CComboBox* combo = Combo(nID);
    combo->SetEntries(entries);
    m_inOrder[nID] = combo->GetCount();
}

bool CFitTestDialog::InOrder(UINT nID) const
{
    const auto it = m_inOrder.find(nID);
    return it != m_inOrder.end() && it->second == Combo(nID)->GetCount();
}

void CFitTestDialog::RefillCombo(UINT nID, const std::vector<CString>& entries)
{
    CComboBox* combo = Combo(nID);
    const size_t count = static_cast<size_t>(combo->GetCount());
    auto shows = [combo](size_t index, const CString& entry) {
        CString text;
        combo->GetLBText(static_cast<int>(index), text);
        return text == entry;
    };
    size_t front = 0, back = 0;
    while (front < count && front < entries.size() && shows(front, entries[front]))
        ++front;
    while (back < count - front && back < entries.size() - front &&
           shows(count - 1 - back, entries[entries.size() - 1 - back]))
        ++back;
    if (!InOrder(nID) || !KeepsOrder(*combo, entries, std::max<size_t>(front, 1), entries.size() - back + 1)) {
        FillCombo(nID, entries);
        return;
    }
    for (size_t i = front; i < count - back; ++i)
        combo->DeleteString(static_cast<UINT>(front));
    for (size_t i = front; i < entries.size() - back; ++i)
        combo->InsertString(static_cast<int>(i), entries[i]);
    m_inOrder[nID] = combo->GetCount();
}

BOOL CFitTestDialog::ReplaceEntry(UINT nID, const CString& removed, const CString& inserted)
{
    CComboBox* combo = Combo(nID);
    const int index = removed.IsEmpty() ? CB_ERR : FindExact(nID, removed);
    if (!removed.IsEmpty() && index == CB_ERR)
        return FALSE;
    const bool inOrder = InOrder(nID);
    if (index != CB_ERR)
        combo->DeleteString(static_cast<UINT>(index));
    combo->AddString(inserted);
    if (inOrder)
        m_inOrder[nID] = combo->GetCount();
    return TRUE;
}

void CFitTestDialog::SelectEntryOrFirst(UINT nID, const CString& entry)
{
    CComboBox* combo = Combo(nID);
    const int index = entry.IsEmpty() ? CB_ERR : FindExact(nID, entry);
    combo->SetCurSel(index == CB_ERR ? 0 : index);
}

int CFitTestDialog::FindExact(UINT nID, const CString& entry) const
{
    CComboBox* combo = Combo(nID);
    if (!(combo->GetStyle() & CBS_SORT) || !InOrder(nID))
        return combo->FindStringExact(-1, entry);
    // The box's entries each follow the one before in its order: the first equal one is found by halving.
    int low = 0, high = combo->GetCount();
    CString text;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        combo->GetLBText(middle, text);
        if (text.CompareNoCase(entry) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < combo->GetCount())
        combo->GetLBText(low, text);
    return low < combo->GetCount() && text.CompareNoCase(entry) == 0 ? low : CB_ERR;
}

CString CFitTestDialog::SelectedText(UINT nID) const
{
    CComboBox* combo = Combo(nID);
    CString text;
    if (combo->GetCurSel() != CB_ERR)
        combo->GetLBText(combo->GetCurSel(), text);
    return text;
}

CString CFitTestDialog::FormatUnsigned(unsigned value)
{
    CString text;
    text.Format("%u", value);
    return text;
}
