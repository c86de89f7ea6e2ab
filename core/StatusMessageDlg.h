#pragma once
// The status window: a modeless message that stays on screen while a test goes on. At most one is
// open; the main frame's m_bStatusMsgShown tells whether one is.
#include "platform/ui/Afxwin.h"

class CStatusMessageDlg : public CDialog {
public:
    enum { IDD = 1176 };
    static constexpr UINT IDC_STATUS_TEXT = 1177;
    static constexpr UINT IDC_CLOSE_WINDOW = 478;

    explicit CStatusMessageDlg(CWnd* pParent = nullptr);
    ~CStatusMessageDlg() override;

    void Show(LPCTSTR text);
    void SetMessage(LPCTSTR text);
    void SetCaption(LPCTSTR text);

    CString m_strText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCloseWindow();

    DECLARE_MESSAGE_MAP()

private:
    void CloseWindow();
};
