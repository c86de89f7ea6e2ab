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
    Combo(nID)->SetEntries(entries);
}

void CFitTestDialog::SelectEntryOrFirst(UINT nID, const CString& entry)
{
    CComboBox* combo = Combo(nID);
    const int index = entry.IsEmpty() ? CB_ERR : combo->FindStringExact(-1, entry);
    combo->SetCurSel(index == CB_ERR ? 0 : index);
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
