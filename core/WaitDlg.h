#pragma once
// The wait box: a modeless window with one centred text, shown while the program does something
// slow without processing messages (searching for the instrument, reading its settings).
#include <memory>

#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CWaitDlg : public CDialog {
public:
    enum { IDD = 11 };
    static constexpr UINT IDC_WAIT_TEXT = 81;

    explicit CWaitDlg(CWnd* pParent = nullptr);

    // Creates the window without owner, shows the text and paints it at once.
    void Show(LPCTSTR text);
    void Close();

    CString m_strText;
    std::shared_ptr<CFont> m_pFont;  // the main frame's bold font, while the box shows it

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
