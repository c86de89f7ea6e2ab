/*
 * Shows a modeless box in a fixed order: the window is created first, then its control gets the
 * font and the text, and only then is it shown and painted.
 */
#include "core/WaitDlg.h"

#include "core/FrameHost.h"

namespace {
const DialogTemplate kTemplate = {
    CWaitDlg::IDD,
    "Wait",
    220,
    52,
    {},
    {{DlgCtl::CText, CWaitDlg::IDC_WAIT_TEXT, "", {6, 8, 208, 36}, SS_CENTER | SS_CENTERIMAGE}},
    WS_CAPTION | DS_MODALFRAME | DS_CENTER,
};
const bool kRegistered = AfxRegisterDialogTemplate(kTemplate);
}  // namespace

CWaitDlg::CWaitDlg(CWnd* pParent) : CDialog(IDD, pParent) { (void)kRegistered; }

void CWaitDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WAIT_TEXT, m_strText);
}

void CWaitDlg::Show(LPCTSTR text)
{
    Create(IDD, nullptr);
    m_strText = text;
    // The control uses the font without owning it, so the shared pointer keeps it alive. If there
    // is none, the template's font stays.
    m_pFont = CFrameHost::Get().GetBoldFont(20);
    if (m_pFont)
        GetDlgItem(IDC_WAIT_TEXT)->SetFont(m_pFont.get(), TRUE);
    UpdateData(FALSE);
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
}

void CWaitDlg::Close() { DestroyWindow(); }
