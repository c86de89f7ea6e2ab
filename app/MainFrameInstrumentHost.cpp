// CMainFrame as the instrument dialogs' host: the links, the command layer connected as the INI says
// (GetInstrument), the instrument state, and the Communication Ports command.
#include "app/MainFrame.h"

#include "core/AppHost.h"
#include "core/IniFunctions.h"
#include "core/WaitDlg.h"
#include "instrument/CommPortDlg.h"
#include "platform/base/Profile.h"

namespace {
const char* const kTcpSection = "TCPIPSelect";
}  // namespace

void CMainFrame::OnWaitForReply() { PumpMessages(); }

CNetLink& CMainFrame::GetNetLink() { return *this; }
CAmbrixSerialLink* CMainFrame::GetSerialLink() { return m_pSerialLink.get(); }
int CMainFrame::GetLinkType() { return m_nLinkType; }
std::shared_ptr<CInstrumentControl> CMainFrame::GetCommandLayer() { return m_pInstrument; }
CAmbrixState* CMainFrame::GetAmbrixState() { return m_pAmbrixState.get(); }
CDailyCheckLimits* CMainFrame::GetDailyCheckLimits() { return m_pDailyCheckLimits.get(); }

CString CMainFrame::InstrumentIniText(LPCTSTR section, LPCTSTR key, int characters) const
{
    CString text;
    GetPrivateProfileString(section, key, "", text, static_cast<DWORD>(characters) + 1, CAppHost::Get().GetIniPath());
    return text;
}

void CMainFrame::OnCommPorts()
{
    CCommPortDlg dialog(this);
    dialog.m_nLinkRadio = m_nLinkType;
    const CString address = InstrumentIniText(kTcpSection, "Port Octet", 15);
    dialog.m_strAddress = address.IsEmpty() ? CString("169.254.0.0") : address;
    dialog.DoModal();
    m_nLinkType = dialog.m_nLinkRadio == 1 ? 1 : 0;
    CString linkType;
    linkType.Format("%d", m_nLinkType);
    WritePrivateProfileString(kTcpSection, "Port Type", linkType, CAppHost::Get().GetIniPath());
    WriteProfileText(kTcpSection, "Port Octet", dialog.m_strAddress, CAppHost::Get().GetIniPath());
}

BOOL CMainFrame::MakeInstrument()
{
    if (m_pInstrument)
        return FALSE;
    m_pInstrument = std::make_shared<CInstrumentControl>(m_pSerialLink.get(), m_pAmbrixState.get(), this);
    return TRUE;
}

// A dialog that asked for the command layer earlier keeps it until it lets go.
void CMainFrame::ForgetInstrument() { m_pInstrument.reset(); }

void CMainFrame::ReadInstrumentSettings()
{
    CWaitDlg wait;
    wait.Show("Please wait for Ambrix settings...");
    m_pInstrument->ReadInstrumentInfo();
    wait.Close();
}

// Remote control, no data stream, the model; the settings only for a new command layer.
std::shared_ptr<CInstrumentControl> CMainFrame::TakeInstrument(BOOL bNew)
{
    m_pInstrument->StopDataStream();
    m_pInstrument->IdentifyModel();
    if (bNew)
        ReadInstrumentSettings();
    ShowToolbarControlled();
    return m_pInstrument;
}

std::shared_ptr<CInstrumentControl> CMainFrame::ConnectNetInstrument()
{
    CString status;
    if (!ConnectNet(TRUE, &m_strNetAddress, &status)) {
        OnCommPorts();
        ForgetInstrument();
        m_bNetConnected = FALSE;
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

// Without a stored port, or without an answer on it, the Communication Ports dialog opens twice in a row.
std::shared_ptr<CInstrumentControl> CMainFrame::ConnectSerialInstrument()
{
    const CString port = InstrumentIniText(CAmbrixSerialLink::kCommPortSection, CAmbrixSerialLink::kValidPortKey, 4);
    if (port.IsEmpty() || !m_pSerialLink->ConnectPort(port)) {
        OnCommPorts();
        ForgetInstrument();
        OnCommPorts();
        return nullptr;
    }
    const BOOL bNew = MakeInstrument();
    m_pInstrument->SelectFamily(FALSE);
    m_bNetConnected = FALSE;
    m_pInstrument->EnterRemoteMode();
    return TakeInstrument(bNew);
}

// Rule 2 of CNetLink::OnWaitForReply: a call made from a message dispatched while another call waits
// for the instrument gets none.
std::shared_ptr<CInstrumentControl> CMainFrame::GetInstrument()
{
    if (m_bGettingInstrument)
        return nullptr;
    CReentryGuard busy(m_bGettingInstrument);
    CWaitCursor waitCursor;
    if (!m_pSerialLink)
        m_pSerialLink = std::make_unique<CAmbrixSerialLink>(CAppHost::Get().GetIniPath());
    if (!m_pAmbrixState)
        m_pAmbrixState = std::make_unique<CAmbrixState>();
    if (InstrumentIniText(kTcpSection, "Port Type", 1).IsEmpty() &&
        InstrumentIniText(kTcpSection, "Port Octet", 15).IsEmpty() &&
        InstrumentIniText(CAmbrixSerialLink::kCommPortSection, CAmbrixSerialLink::kValidPortKey, 4).IsEmpty())
        OnCommPorts();
    return m_nLinkType != 0 ? ConnectNetInstrument() : ConnectSerialInstrument();
}

void CMainFrame::ReleaseInstrument()
{
    if (m_pAmbrixState && m_pAmbrixState->m_bRemoteControl && m_pInstrument)
        m_pInstrument->EndRemoteSession();
}

BOOL CMainFrame::ConnectedModelLacks(BOOL TY_AMBRIX_MODEL::*capability)
{
    if (!m_pInstrument || !m_pAmbrixState || !m_pInstrument->IsConnected())
        return FALSE;
    return !(m_pAmbrixState->Model().*capability);
}
