/*
 * Runs one modeless window whose open state is kept in the main frame, not here. Show creates and
 * fills the window and sets that flag; CloseWindow, called by both the button and the destructor,
 * destroys the window and clears it.
 */
#include "core/StatusMessageDlg.h"

#include "core/FrameHost.h"

namespace {
const DialogTemplate kTemplate = {
    CStatusMessageDlg::IDD,
    "",
    240,
    84,
    {},
    {
        {DlgCtl::LText, CStatusMessageDlg::IDC_STATUS_TEXT, "", {8, 8, 224, 48}},
        {DlgCtl::DefPushButton, CStatusMessageDlg::IDC_CLOSE_WINDOW, "&Close Window", {86, 62, 68, 14}, WS_TABSTOP},
    },
};
const bool kRegistered = AfxRegisterDialogTemplate(kTemplate);
}  // namespace

BEGIN_MESSAGE_MAP(CStatusMessageDlg, CDialog)
    ON_BN_CLICKED(IDC_CLOSE_WINDOW, OnCloseWindow)
END_MESSAGE_MAP()

CStatusMessageDlg::CStatusMessageDlg(CWnd* pParent) : CDialog(IDD, pParent) { (void)kRegistered; }

CStatusMessageDlg::~CStatusMessageDlg() { CloseWindow(); }

void CStatusMessageDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_STATUS_TEXT, m_strText);
}

void CStatusMessageDlg::Show(LPCTSTR text)
{
    CFrameHost& frame = CFrameHost::Get();
    // While the flag is set, a further Show is ignored along with its text; SetMessage is the way
    // to change the text of an open window.
    if (frame.IsStatusMessageShown())
        return;
    // The window must exist before UpdateData can copy the text into its control.
    Create(IDD, nullptr);
    m_strText = text;
    UpdateData(FALSE);
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
    frame.SetStatusMessageShown(TRUE);
}

void CStatusMessageDlg::SetMessage(LPCTSTR text)
{
    // Keeping the member in step stops a later UpdateData(FALSE) from bringing the old text back.
    m_strText = text;
    SetDlgItemText(IDC_STATUS_TEXT, text);
}

void CStatusMessageDlg::SetCaption(LPCTSTR text) { SetWindowText(text); }

void CStatusMessageDlg::CloseWindow()
{
    // The destructor calls this again after the button has closed the window, when there is no
    // handle left to destroy.
    if (m_hWnd != nullptr)
        DestroyWindow();
    CFrameHost::Get().SetStatusMessageShown(FALSE);
}

void CStatusMessageDlg::OnCloseWindow() { CloseWindow(); }
