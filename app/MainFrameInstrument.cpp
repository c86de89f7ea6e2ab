// CMainFrame's connection to the instrument: GetInstrument and the Communication Ports command.
#include "app/FitTestApp.h"
#include "app/MainFrame.h"
#include "core/WaitDlg.h"
#include "instrument/CommPortDlg.h"
#include "platform/base/Profile.h"

namespace {
// Connects the command layer to the instrument over TCP or a serial port, as the link type says.
// Each path opens its link, makes or keeps the command layer, selects the family, enters remote
// mode and ends in TakeInstrument; a failed connection sets the layer aside and gives null.
// Waiting for a reply dispatches messages, so handlers can run in the middle of this, and a busy
// flag turns away a nested GetInstrument.
const char* const kTcpSection = "TCPIPSelect";

// Holds the flag for one scope, so every return and exception clears it. It clears rather than
// restores, so the flag must be tested before one is made; a copy would clear it too early.
class CBusyFlag {
public:
    explicit CBusyFlag(BOOL& flag) : m_flag(flag) { m_flag = TRUE; }
    ~CBusyFlag() { m_flag = FALSE; }
    CBusyFlag(const CBusyFlag&) = delete;
    CBusyFlag& operator=(const CBusyFlag&) = delete;

private:
    BOOL& m_flag;
};

CString IniPath() { return static_cast<CFitTestApp*>(AfxGetApp())->m_strIniPath; }
}  // namespace

void CMainFrame::OnWaitForReply() { PumpMessages(); }

CString CMainFrame::InstrumentIniText(LPCTSTR section, LPCTSTR key, int characters) const
{
    CString text;
    GetPrivateProfileString(section, key, "", text, static_cast<DWORD>(characters) + 1, IniPath());
    return text;
}

void CMainFrame::OnCommPorts()
{
    CCommPortDlg dialog(this);
    dialog.m_nLinkRadio = m_nLinkType;
    const CString address = InstrumentIniText(kTcpSection, "Port Octet", 15);
    dialog.m_strAddress = address.IsEmpty() ? CString("169.254.0.0") : address;
    dialog.DoModal();
    // Anything but 1 becomes 0, the serial link. The stored digit also keeps GetInstrument from
    // opening this dialog as on a first use.
    m_nLinkType = dialog.m_nLinkRadio == 1 ? 1 : 0;
    CString linkType;
    linkType.Format("%d", m_nLinkType);
    WritePrivateProfileString(kTcpSection, "Port Type", linkType, IniPath());
    WritePrivateProfileString(kTcpSection, "Port Octet", dialog.m_strAddress, IniPath());
}

BOOL CMainFrame::MakeInstrument()
{
    if (m_pInstrument)
        return FALSE;
    // The link and the state are passed as plain pointers, so GetInstrument makes both before it
    // connects.
    m_pInstrument = std::make_unique<CInstrumentControl>(m_pSerialLink.get(), m_pAmbrixState.get(), this);
    return TRUE;
}

void CMainFrame::ForgetInstrument()
{
    // Moved aside, not deleted: a caller may still hold the plain pointer GetInstrument returned.
    // The next MakeInstrument then builds a new layer, whose settings are read again.
    if (m_pInstrument)
        m_retiredInstruments.push_back(std::move(m_pInstrument));
}

void CMainFrame::ReadInstrumentSettings()
{
    CWaitDlg wait;
    wait.Show("Please wait for Ambrix settings...");
    m_pInstrument->ReadInstrumentInfo();
    wait.Close();
}

// Remote control, no data stream, the model; the settings only for a new command layer.
CInstrumentControl* CMainFrame::TakeInstrument(BOOL bNew)
{
    m_pInstrument->StopDataStream();
    m_pInstrument->IdentifyModel();
    if (bNew)
        ReadInstrumentSettings();
    ShowToolbarControlled();
    return m_pInstrument.get();
}

CInstrumentControl* CMainFrame::ConnectNetInstrument()
{
    CString status;
    if (!ConnectNet(TRUE, &m_strNetAddress, &status)) {
        OnCommPorts();
        ForgetInstrument();
        m_bNetConnected = FALSE;
        // Set after the dialog, which writes this field itself; the INI keeps the user's choice.
        m_nLinkType = 0;
        return nullptr;
    }
    const BOOL bNew = MakeInstrument();
    m_pInstrument->SelectFamily(TRUE);
    m_bNetConnected = TRUE;
    if (!m_pInstrument->EnterRemoteMode()) {
        ForgetInstrument();
        m_bNetConnected = FALSE;
        return nullptr;
    }
    return TakeInstrument(bNew);
}

// Without an answer the Communication Ports dialog opens once.
CInstrumentControl* CMainFrame::ConnectSerialInstrument()
{
    const CString port = InstrumentIniText(CAmbrixSerialLink::kCommPortSection, CAmbrixSerialLink::kValidPortKey, 4);
    // An empty port name is not tried. After the dialog nothing is retried here; a changed port
    // counts from the next call.
    if (port.IsEmpty() || !m_pSerialLink->ConnectPort(port)) {
        OnCommPorts();
        ForgetInstrument();
        return nullptr;
    }
    const BOOL bNew = MakeInstrument();
    m_pInstrument->SelectFamily(FALSE);
    m_bNetConnected = FALSE;
    m_pInstrument->EnterRemoteMode();
    return TakeInstrument(bNew);
}

// A call made from a message dispatched while another call waits for the instrument gets none.
CInstrumentControl* CMainFrame::GetInstrument()
{
    if (m_bGettingInstrument)
        return nullptr;
    CBusyFlag busy(m_bGettingInstrument);
    CWaitCursor waitCursor;
    if (!m_pSerialLink)
        m_pSerialLink = std::make_unique<CAmbrixSerialLink>(IniPath());
    if (!m_pAmbrixState)
        m_pAmbrixState = std::make_unique<CAmbrixState>();
    // Asks only when all three entries are empty; a stored "0" for the port type is enough to skip
    // it.
    if (InstrumentIniText(kTcpSection, "Port Type", 1).IsEmpty() &&
        InstrumentIniText(kTcpSection, "Port Octet", 15).IsEmpty() &&
        InstrumentIniText(CAmbrixSerialLink::kCommPortSection, CAmbrixSerialLink::kValidPortKey, 4).IsEmpty())
        OnCommPorts();
    // Read after the dialog, which may have changed the link type.
    return m_nLinkType != 0 ? ConnectNetInstrument() : ConnectSerialInstrument();
}
