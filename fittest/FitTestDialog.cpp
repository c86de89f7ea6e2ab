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
