/*
 * Lets the operator choose between a serial port and TCP/IP and try the connection before saving.
 * OnInitDialog borrows the host's serial link or makes one, tries the link type the host reports
 * and shows the outcome; the radio buttons, Test and the search buttons repeat such trials.
 * m_nPort counts from 0, with -1 for no port, while port names and the INI entry count from 1.
 * m_nTestedPort records the port a trial found, and OnSave compares the chosen port with it. The
 * serial port is open only during a trial.
 */
#include "instrument/CommPortDlg.h"

#include "core/AppHost.h"
#include "instrument/InstrumentHost.h"
#include "instrument/NetLink.h"
#include "core/WaitDlg.h"
#include "instrument/AmbrixCommDlg.h"
#include "instrument/InstrumentAddress.h"
#include "platform/base/Profile.h"

namespace {
constexpr UINT IDC_SERIAL_RADIO = 1206;
constexpr UINT IDC_TCP_RADIO = 1207;
constexpr UINT IDC_COM1 = 341;
constexpr UINT IDC_COM_STATUS = 438;
constexpr UINT IDC_TEST = 399;
constexpr UINT IDC_AUTO_SEARCH = 401;
constexpr UINT IDC_COMM_GROUP = 1215;
constexpr UINT IDC_SEARCH = 478;
constexpr UINT IDC_TCP_GROUP = 1205;
constexpr UINT IDC_TCP_STATUS = 1208;
constexpr UINT IDC_SERIAL_LABEL = 1209;
constexpr UINT IDC_MODEL_LABEL = 1210;
constexpr UINT IDC_SERIAL_NUMBER = 1211;
constexpr UINT IDC_MODEL_NUMBER = 1212;
constexpr UINT IDC_ADDRESS = 1213;
constexpr UINT IDC_BUILD = 1214;
constexpr UINT IDC_BUILD_LABEL = 1216;
constexpr UINT IDC_PORT_NUMBER = 1217;
constexpr UINT IDC_SAVE = 1122;
constexpr UINT IDC_EXIT = 1123;
constexpr UINT IDS_CHECK_CABLE = 772;

const char* const kNotFound = "Ambrix could not be found.";
const char* const kSetupWait = "Please wait for Ambrix communication setup...";

// WS_GROUP on Com1 and on the Test button bounds the group that DDX_Radio counts through, so Com1
// to Com8 stand for 0 to 7 in m_nPort. The eight buttons have to keep this order.
const DialogTemplate kTemplate = {
    CCommPortDlg::IDD,
    "Select Communication Port",
    322,
    184,
    {},
    {
        {DlgCtl::RadioButton, IDC_SERIAL_RADIO, "Ambrix 6410/6415", {14, 10, 100, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, IDC_TCP_RADIO, "Ambrix 6420/6425", {160, 10, 100, 10}},
        {DlgCtl::GroupBox, IDC_COMM_GROUP, "Comm Port", {7, 28, 140, 122}},
        {DlgCtl::RadioButton, 341, "Com1", {16, 42, 40, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, 342, "Com2", {16, 54, 40, 10}},
        {DlgCtl::RadioButton, 343, "Com3", {16, 66, 40, 10}},
        {DlgCtl::RadioButton, 344, "Com4", {16, 78, 40, 10}},
        {DlgCtl::RadioButton, 345, "Com5", {76, 42, 40, 10}},
        {DlgCtl::RadioButton, 346, "Com6", {76, 54, 40, 10}},
        {DlgCtl::RadioButton, 347, "Com7", {76, 66, 40, 10}},
        {DlgCtl::RadioButton, 348, "Com8", {76, 78, 40, 10}},
        {DlgCtl::PushButton, IDC_TEST, "&Test", {16, 94, 50, 14}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_AUTO_SEARCH, "&Auto Search", {76, 94, 60, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_COM_STATUS, "", {16, 114, 126, 32}},
        {DlgCtl::GroupBox, IDC_TCP_GROUP, "TCP/IP", {153, 28, 162, 122}},
        {DlgCtl::EditText, IDC_ADDRESS, "", {161, 42, 90, 12}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_PORT_NUMBER, "Port 3602", {256, 44, 54, 10}},
        {DlgCtl::PushButton, IDC_SEARCH, "Search", {161, 58, 50, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_SERIAL_LABEL, "Serial Number", {161, 78, 56, 10}},
        {DlgCtl::LText, IDC_SERIAL_NUMBER, "", {220, 78, 90, 10}},
        {DlgCtl::LText, IDC_MODEL_LABEL, "Model Number", {161, 90, 56, 10}},
        {DlgCtl::LText, IDC_MODEL_NUMBER, "", {220, 90, 90, 10}},
        {DlgCtl::LText, IDC_BUILD_LABEL, "Build", {161, 102, 56, 10}},
        {DlgCtl::LText, IDC_BUILD, "", {220, 102, 90, 10}},
        {DlgCtl::LText, IDC_TCP_STATUS, "", {161, 116, 148, 30}},
        {DlgCtl::LText, IDC_STATIC, "Make sure Ambrix is powered ON and\r\n60-second warm-up is complete.", {7, 158, 200, 20}},
        {DlgCtl::PushButton, IDC_SAVE, "&Save", {214, 162, 48, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "E&xit", {267, 162, 48, 14}, WS_TABSTOP},
    },
};
const bool kRegistered = AfxRegisterDialogTemplate(kTemplate) &&
                         AfxRegisterString(IDS_CHECK_CABLE, "Check cable connections and power to Ambrix.");

// The two link radio buttons are in neither list, so the operator can always switch over. The
// status texts are left out too and stay readable while their group is disabled.
const UINT kSerialControls[] = {341, 342, 343, 344, 345, 346, 347, 348, IDC_TEST, IDC_AUTO_SEARCH, IDC_COMM_GROUP};
const UINT kTcpControls[] = {IDC_SEARCH, IDC_TCP_GROUP, IDC_SERIAL_LABEL, IDC_MODEL_LABEL, IDC_BUILD_LABEL,
                             IDC_ADDRESS, IDC_BUILD, IDC_MODEL_NUMBER, IDC_SERIAL_NUMBER};
}  // namespace

BEGIN_MESSAGE_MAP(CCommPortDlg, CDialog)
    ON_BN_CLICKED(IDC_SERIAL_RADIO, OnSerialRadio)
    ON_BN_CLICKED(IDC_TCP_RADIO, OnTcpRadio)
    ON_BN_CLICKED(IDC_TEST, OnTest)
    ON_BN_CLICKED(IDC_AUTO_SEARCH, OnAutoSearch)
    ON_BN_CLICKED(IDC_SEARCH, OnSearch)
    ON_BN_CLICKED(IDC_SAVE, OnSave)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CCommPortDlg::CCommPortDlg(CInstrumentHost* pHost, CWnd* pParent) : CDialog(IDD, pParent), m_pHost(pHost)
{
    (void)kRegistered;
}

CCommPortDlg::~CCommPortDlg()
{
    // Runs while a link of the dialog's own still exists, since members are destroyed after this
    // body. A link borrowed from the host has its port closed as well.
    ClosePort();
}


void CCommPortDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_SERIAL_RADIO, m_nLinkRadio);
    DDX_Radio(pDX, IDC_COM1, m_nPort);
    DDX_Text(pDX, IDC_COM_STATUS, m_strComStatus);
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
}

// The index of [CommPort] "valid port" (COM1 is 0); -1 when none is stored.
int CCommPortDlg::StoredPortIndex() const
{
    // Room for a one-digit name such as "COM3" and its terminator. That name gives atoi("3") - 1 =
    // 2; text with no digit in the fourth place gives 0 - 1 = -1, the same as no entry.
    char port[5] = {};
    GetPrivateProfileString(CAmbrixSerialLink::kCommPortSection, CAmbrixSerialLink::kValidPortKey, "", port,
                            sizeof port, CAppHost::Get().GetIniPath());
    return port[0] == '\0' ? -1 : std::atoi(port + 3) - 1;
}

void CCommPortDlg::RememberPort(int nIndex) const
{
    // The index must not be negative, as -1 would be stored as "COM0".
    CString port;
    port.Format("COM%d", nIndex + 1);
    WritePrivateProfileString(CAmbrixSerialLink::kCommPortSection, CAmbrixSerialLink::kValidPortKey, port, CAppHost::Get().GetIniPath());
}

void CCommPortDlg::ClosePort()
{
    // There may be no link yet, and the port may be closed already, so this can be called at any
    // time.
    if (m_pLink != nullptr && m_pLink->m_port.m_bOpen)
        m_pLink->m_port.Close();
}

// The port the link reaches the instrument on, beside its address.
void CCommPortDlg::ShowInstrumentPort()
{
    CString text;
    text.Format("Port %u", InstrumentPort(CNetLink::kInstrumentPort));
    SetDlgItemText(IDC_PORT_NUMBER, text);
}

BOOL CCommPortDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitDlg wait(this);
    // Shown before the link is made, because constructing one searches the ports and can take a
    // while.
    wait.Show(kSetupWait);
    ShowInstrumentPort();
    m_pLink = m_pHost->GetSerialLink();
    if (m_pLink == nullptr) {
        // m_pOwnLink keeps this link alive as long as the dialog; m_pLink is only a pointer to
        // whichever link is in use.
        m_pOwnLink = std::make_unique<CAmbrixSerialLink>(CAppHost::Get().GetIniPath());
        m_pLink = m_pOwnLink.get();
    }
    // The stored port is shown even when TCP/IP is in use; on the serial path SerialSetUp replaces
    // it with the port it finds.
    const int stored = StoredPortIndex();
    if (stored != -1)
        m_nPort = stored;
    if (m_pHost->GetLinkType() != 0)
        QueryTcp(TRUE);
    else
        SerialSetUp();
    // Both sides start as not found, and only the side that was found gets another text below.
    SetDlgItemText(IDC_TCP_STATUS, kNotFound);
    m_strComStatus = kNotFound;
    // When the host uses TCP/IP but no instrument was reached that way, the dialog falls back to
    // the serial side.
    if (m_pHost->GetLinkType() != 0 && m_bTcpFound) {
        m_nLinkRadio = 1;
        EnableTcpControls(TRUE);
        EnableSerialControls(FALSE);
        SetDlgItemText(IDC_TCP_STATUS, "Connected...");
    } else {
        m_nLinkRadio = 0;
        EnableSerialControls(TRUE);
        EnableTcpControls(FALSE);
        if (m_pHost->GetLinkType() == 0 && m_bFound)
            m_strComStatus.Format("COM%u is currently selected", static_cast<UINT>(m_nPort + 1));
    }
    // Carries the radio buttons, the serial status and the address to the controls; the other
    // TCP/IP texts were written to theirs directly.
    UpdateData(FALSE);
    ClosePort();
    // From here on OnTest reads the controls before it uses the chosen port.
    m_bFirstUpdate = FALSE;
    wait.Close();
    return TRUE;
}

void CCommPortDlg::SerialSetUp()
{
    const int stored = StoredPortIndex();
    BOOL found;
    // An index outside 0 to 7 would run past kPortNames, so it leads to a search instead. A stored
    // port that does not answer leads there too; ConnectPort has closed it by then, so AutoConnect
    // really searches.
    if (stored < 0 || stored > 7)
        found = !m_pLink->m_port.m_bOpen && m_pLink->AutoConnect();
    else
        found = m_pLink->ConnectPort(CAmbrixSerialLink::kPortNames[stored]) || m_pLink->AutoConnect();
    m_bFound = found;
    // COM3 has number 3 and becomes index 2.
    m_nPort = found ? m_pLink->m_port.m_nPort - 1 : -1;
    // A port found here counts as tested, so it can be saved without pressing Test.
    m_nTestedPort = m_nPort;
}

// Finds the address, connects, asks whether control is allowed and only then reads the
// instrument's details; a step that fails shows its own status and ends the query. With bFresh the
// old texts are cleared first and success is recorded in m_bTcpFound. The Search button passes
// FALSE, so earlier details stay until new ones replace them.
void CCommPortDlg::QueryTcp(BOOL bFresh)
{
    if (bFresh) {
        for (UINT id : {IDC_TCP_STATUS, IDC_SERIAL_NUMBER, IDC_MODEL_NUMBER, IDC_BUILD, IDC_ADDRESS})
            SetDlgItemText(id, "");
        m_bTcpFound = FALSE;
        EnableTcpControls(FALSE);
    }
    if (!m_pHost->GetNetLink().FindInstrumentAddress(&m_strAddress)) {
        SetDlgItemText(IDC_TCP_STATUS, "No TCP/IP connection found");
        return;
    }
    CString status;
    if (!m_pHost->GetNetLink().ConnectNet(TRUE, &m_strAddress, &status)) {
        SetDlgItemText(IDC_TCP_STATUS, status);
        return;
    }
    // The instrument was reached but does not accept control, so it does not count as found. Its
    // address is still shown, to tell the operator which one it is.
    if (m_pHost->GetNetLink().SendNetCommand("RSLOCK") == "LOCAL") {
        SetDlgItemText(IDC_TCP_STATUS, "Ambrix is set to 'LOCAL'. Control Blocked!");
        SetDlgItemText(IDC_ADDRESS, m_strAddress);
        return;
    }
    SetDlgItemText(IDC_SERIAL_NUMBER, m_pHost->GetNetLink().SendNetCommand("RDSN"));
    SetDlgItemText(IDC_MODEL_NUMBER, m_pHost->GetNetLink().SendNetCommand("RDMN"));
    SetDlgItemText(IDC_BUILD, m_pHost->GetNetLink().SendNetCommand("RDBS"));
    SetDlgItemText(IDC_TCP_STATUS, status);
    SetDlgItemText(IDC_ADDRESS, m_strAddress);
    if (bFresh)
        m_bTcpFound = TRUE;
}

void CCommPortDlg::EnableSerialControls(BOOL bEnable)
{
    for (UINT id : kSerialControls)
        GetDlgItem(id)->EnableWindow(bEnable);
}

void CCommPortDlg::EnableTcpControls(BOOL bEnable)
{
    for (UINT id : kTcpControls)
        GetDlgItem(id)->EnableWindow(bEnable);
}

void CCommPortDlg::OnSerialRadio()
{
    m_nLinkRadio = 0;
    // Choosing the serial side tests the selected port at once, message box included.
    OnTest();
    EnableSerialControls(TRUE);
    EnableTcpControls(FALSE);
    SetDlgItemText(IDC_TCP_STATUS, "");
    UpdateData(FALSE);
}

void CCommPortDlg::OnTcpRadio()
{
    m_nLinkRadio = 1;
    QueryTcp(TRUE);
    // Has to follow QueryTcp, which disables these controls when starting afresh. They are enabled
    // even if nothing was found, so that Search can be used.
    EnableTcpControls(TRUE);
    EnableSerialControls(FALSE);
    m_strComStatus.Empty();
    UpdateData(FALSE);
}

void CCommPortDlg::OnSearch() { QueryTcp(FALSE); }

// Without a link of its own the dialog works on the frame's, which connecting makes.
BOOL CCommPortDlg::UseFrameLink()
{
    if (m_pLink != nullptr)
        return TRUE;
    if (m_pHost->GetInstrument() == nullptr) {
        AfxMessageBox("Failed to get a Comm Port");
        return FALSE;
    }
    // Asked only after GetInstrument has succeeded, since the link does not exist before.
    m_pLink = m_pHost->GetSerialLink();
    return TRUE;
}

void CCommPortDlg::OnTest()
{
    CWaitCursor waitCursor;
    m_strComStatus.Empty();
    m_bFound = FALSE;
    // Taken before the controls are read, so a failed test can go back to the earlier port.
    m_nSavedPort = m_nPort;
    if (!m_bFirstUpdate)
        UpdateData(TRUE);
    if (m_nPort >= 0 && m_nPort <= 7)
        m_pszPortName = CAmbrixSerialLink::kPortNames[m_nPort];
    if (!UseFrameLink())
        return;
    // A port that is already open is taken as found without another probe. With no port chosen
    // nothing is tried, and the test ends as not found.
    if (!m_pLink->m_port.m_bOpen && m_nPort >= 0 && m_nPort <= 7)
        m_pLink->ConnectPort(m_pszPortName);
    if (m_pLink->m_port.m_bOpen) {
        // The index comes from the port the link is really on, and marks it as tested for OnSave.
        m_nPort = m_nTestedPort = m_pLink->m_port.m_nPort - 1;
        m_bFound = TRUE;
        CString text;
        text.Format("Ambrix found on %s", m_pLink->m_port.m_pszPortName);
        AfxMessageBox(text);
        RememberPort(m_nPort);
        m_strComStatus.Format("COM%u is currently selected", static_cast<UINT>(m_nPort + 1));
        // Closed so that the next test connects afresh to the port chosen then.
        ClosePort();
    } else {
        AfxMessageBox(CString(kNotFound) + "\r\n\r\nPlease select a different COM port\r\nOR " + AfxLoadString(IDS_CHECK_CABLE));
        m_strComStatus = CString(kNotFound) + "\r\n\r\n";
        // The port that did not answer is deselected in favour of the one from before the test.
        m_nPort = m_nSavedPort;
        if (m_nPort == -1)
            m_pszPortName = "NONE";
    }
    UpdateData(FALSE);
}

void CCommPortDlg::OnAutoSearch()
{
    CWaitCursor waitCursor;
    CWaitDlg wait(this);
    wait.Show(kSetupWait);
    m_strComStatus.Empty();
    if (!UseFrameLink()) {
        wait.Close();
        return;
    }
    // AutoConnect does not search while a port is open; it would only report the old one.
    ClosePort();
    m_pLink->FindPorts();
    if (m_pLink->AutoConnect()) {
        m_nPort = m_nTestedPort = m_pLink->m_port.m_nPort - 1;
        // Selects the found port's button before the message box holds things up.
        UpdateData(FALSE);
        RememberPort(m_nPort);
        wait.Close();
        CString text;
        text.Format(" Ambrix found on COM%d", m_nPort + 1);
        AfxMessageBox(text);
        m_strComStatus.Format("COM%u is currently selected", static_cast<UINT>(m_nPort + 1));
        ClosePort();
    } else {
        m_nPort = -1;
        // The wait window is taken down before another modal window opens; the branch above does
        // the same before its message.
        wait.Close();
        CAmbrixCommDlg notFound(TRUE, this);
        notFound.DoModal();
    }
    UpdateData(FALSE);
}

// Only a tested port is saved; with no port chosen nothing is written, so "COM0" never is.
void CCommPortDlg::OnSave()
{
    UpdateData(TRUE);
    // TCP/IP needs no tested port, so the dialog closes at once.
    if (m_nLinkRadio == 1) {
        EndDialog(IDOK);
        return;
    }
    m_nLinkRadio = 0;
    // With COM3 tested (2) and COM4 selected (3), nothing is saved and the dialog stays open with
    // a message. If no port was found and none is selected, both are -1 and the dialog closes
    // without writing.
    if (m_nPort == m_nTestedPort) {
        if (m_nPort >= 0)
            RememberPort(m_nPort);
        ClosePort();
        EndDialog(IDOK);
        return;
    }
    CString text;
    text.Format("Comm port%d was not tested.\nPlease test this port before exiting this screen.", m_nPort + 1);
    AfxMessageBox(text);
}

// The link type stays a valid one (0 serial, 1 TCP/IP) whatever closes the dialog.
void CCommPortDlg::OnExit()
{
    // Drops a selection that was not saved and returns to the port OnTest had noted.
    m_nPort = m_nSavedPort;
    if (m_nLinkRadio != 1)
        m_nLinkRadio = 0;
    ClosePort();
    EndDialog(IDCANCEL);
}
