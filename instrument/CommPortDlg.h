#pragma once
// Dialog 25 "Select Communication Port": chooses the older models on a COM port or the newer
// models over TCP/IP, tests a COM port or searches all of them, and shows what the TCP/IP
// instrument reports.
#include <memory>

#include "instrument/AmbrixSerialLink.h"
#include "platform/ui/Afxwin.h"

class CInstrumentHost;

class CCommPortDlg : public CDialog {
public:
    enum { IDD = 25 };

    CCommPortDlg(CInstrumentHost* pHost, CWnd* pParent = nullptr);
    ~CCommPortDlg() override;

    CString m_strAddress;
    int m_nPort = -1;
    int m_nLinkRadio = -1;
    int m_nSavedPort = -1;
    int m_nTestedPort = -1;
    const char* m_pszPortName = "NONE";
    CAmbrixSerialLink* m_pLink = nullptr;
    std::unique_ptr<CAmbrixSerialLink> m_pOwnLink;  // the link the dialog made itself
    BOOL m_bFound = FALSE;
    BOOL m_bTcpFound = FALSE;
    BOOL m_bFirstUpdate = TRUE;
    CString m_strComStatus;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSerialRadio();
    void OnTcpRadio();
    void OnTest();
    void OnAutoSearch();
    void OnSearch();
    void OnSave();
    void OnExit();

    DECLARE_MESSAGE_MAP()

private:
    void SerialSetUp();
    void QueryTcp(BOOL bFresh);
    void EnableSerialControls(BOOL bEnable);
    void EnableTcpControls(BOOL bEnable);
    BOOL UseFrameLink();
    void ClosePort();
    void ShowInstrumentPort();
    int StoredPortIndex() const;
    void RememberPort(int nIndex) const;

    CInstrumentHost* m_pHost;
};
