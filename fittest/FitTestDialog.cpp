/*
 * Carries out what the fit-test dialogs have in common: default-button setup, the yes/no
 * questions, guarded field exchange and combo box look-ups. FillCombo notes how many entries it
 * left in a box, and FindExact later uses that count to choose between halving and a linear
 * search. SelectEntryOrFirst builds on FindExact.
 */
#include "fittest/FitTestDialog.h"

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
    // Putting back the earlier value instead of FALSE lets calls nest: an UpdateFields inside a
    // WhileFilling leaves the outer one still filling.
    const BOOL wasFilling = m_bFilling;
    m_bFilling = TRUE;
    work();
    m_bFilling = wasFilling;
}

void CFitTestDialog::UpdateFields(BOOL bSave)
{
    WhileFilling([this, bSave] { UpdateData(bSave); });
}

void CFitTestDialog::FillCombo(UINT nID, const std::vector<CString>& entries)
{
    CComboBox* combo = Combo(nID);
    combo->SetEntries(entries);
    m_inOrder[nID] = combo->GetCount();
}

// A box that FillCombo did not fill, or whose count has changed since, makes FindExact fall back
// to the linear search.
bool CFitTestDialog::InOrder(UINT nID) const
{
    const auto it = m_inOrder.find(nID);
    return it != m_inOrder.end() && it->second == Combo(nID)->GetCount();
}

void CFitTestDialog::SelectEntryOrFirst(UINT nID, const CString& entry)
{
    CComboBox* combo = Combo(nID);
    // An empty text goes straight to the first entry without a search.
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
    // With Adams, Baker, Baker, Clark and the text baker, middle runs 2, 1, 0 and low ends at 1,
    // the first of the equal entries.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        combo->GetLBText(middle, text);
        if (text.CompareNoCase(entry) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // When every entry sorts before the text, low equals the count and there is no entry to read.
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

void CFitTestDialog::TrimTypedKeyPart(CString& field, const CString& stored)
{
    if (field != stored)
        field.Trim();
}
