#pragma once
// CDefaultProtocolDlg: asked once per installation, before the active database is chosen: which of the
// four standard exercise protocols is the default ([FitTestProtocol] DEFAULT_PROTO_NAME).
#include "platform/ui/Afxwin.h"

class CDefaultProtocolDlg : public CDialog {
public:
    enum { IDD = 237 };
    explicit CDefaultProtocolDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnNext();
    DECLARE_MESSAGE_MAP()
};
