#include "instrument/RealTimeFFDlg.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/AppHost.h"
#include "core/FitTestOptions.h"
#include "core/FrameHost.h"
#include "instrument/FormattedText.h"
#include "instrument/InstrumentControl.h"
#include "instrument/InstrumentHost.h"
#include "platform/base/Tick.h"

namespace {
constexpr UINT IDC_STATUS = 332;
constexpr UINT IDC_REFRESH = 334;
constexpr UINT IDC_AMBIENT = 374;
constexpr UINT IDC_MASK = 377;
constexpr UINT IDC_FIT_FACTOR = 380;
constexpr UINT IDC_BAR = 382;
constexpr UINT kScaleIds[] = {384, 386, 389, 392, 394, 397};  // bottom to top
constexpr UINT IDC_N95_BOX = 1189;
constexpr UINT IDC_N95_STATUS = 1198;
constexpr UINT IDC_EXIT = 1123;
constexpr UINT kTimer = 1;
constexpr DWORD kRestartMs = 300 * 1000;
constexpr float kRaisedN95Limit = 99999.0f;

const char* const kWideScale[] = {"-- 1", "-- 10", "-- 100", "-- 1,000", "-- 10,000", "-- 100,000"};
const char* const kN95Scale[] = {"-- 1", "-- ", "-- 10", "-- ", "-- 100", "-- "};

// The scale labels sit beside the bar at the positions they name.
constexpr int kBarTop = 34;
constexpr int kBarHeight = 130;
DialogControl ScaleLabel(int n)
{
    return {DlgCtl::LText, kScaleIds[n], "", {222, kBarTop + kBarHeight - 5 - n * kBarHeight / 5, 50, 9}};
}

const DialogTemplate kTemplate = {
    CRealTimeFFDlg::IDD,
    "Real Time Fit Factor Display",
    280,
    218,
    {},
    {
        {DlgCtl::CText, IDC_STATUS, "", {7, 8, 266, 18}, SS_CENTER},
        {DlgCtl::LText, IDC_STATIC, "Ambient", {14, 44, 50, 10}},
        {DlgCtl::EditText, IDC_AMBIENT, "", {70, 42, 70, 13}, ES_READONLY},
        {DlgCtl::LText, IDC_STATIC, "Mask", {14, 66, 50, 10}},
        {DlgCtl::EditText, IDC_MASK, "", {70, 64, 70, 13}, ES_READONLY},
        {DlgCtl::LText, IDC_STATIC, "Fit Factor", {14, 88, 50, 10}},
        {DlgCtl::EditText, IDC_FIT_FACTOR, "", {70, 86, 70, 13}, ES_READONLY},
        {DlgCtl::Progress, IDC_BAR, "", {200, kBarTop, 18, kBarHeight}, PBS_VERTICAL},
        ScaleLabel(0), ScaleLabel(1), ScaleLabel(2), ScaleLabel(3), ScaleLabel(4), ScaleLabel(5),
        {DlgCtl::CheckBox, IDC_N95_BOX, "N95-Vantor", {14, 112, 80, 10}, WS_TABSTOP, true},
        {DlgCtl::RText, IDC_N95_STATUS, "", {14, 128, 170, 10}},
        {DlgCtl::LText, IDC_STATIC, "Display lags real time by about 15 seconds", {14, 146, 170, 10}},
        {DlgCtl::LText, IDC_STATIC, "Note:\r\nThis feature is intended only for training.", {14, 160, 170, 20}},
        {DlgCtl::PushButton, IDC_REFRESH, "&Refresh", {150, 196, 56, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {214, 196, 56, 14}, WS_TABSTOP},
    },
};
const bool kRegistered = AfxRegisterDialogTemplate(kTemplate);

}  // namespace

BEGIN_MESSAGE_MAP(CRealTimeFFDlg, CDialog)
    ON_BN_CLICKED(IDC_REFRESH, OnRefresh)
    ON_BN_CLICKED(IDC_N95_BOX, OnN95Box)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CRealTimeFFDlg::CRealTimeFFDlg(CInstrumentHost* pHost, CWnd* pParent) : CDialog(IDD, pParent), m_pHost(pHost)
{
    (void)kRegistered;
}

void CRealTimeFFDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
    DDX_Text(pDX, IDC_AMBIENT, m_strAmbient);
    DDX_Text(pDX, IDC_MASK, m_strMask);
    DDX_Text(pDX, IDC_FIT_FACTOR, m_strFitFactor);
    DDX_Text(pDX, IDC_N95_STATUS, m_strN95Status);
}

BOOL CRealTimeFFDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_timeStart = GetTickCount();
    m_pOptions = m_pHost->GetFitTestOptions();
    m_pInstrument = m_pHost->GetInstrument();
    if (!m_pInstrument) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_pState = m_pInstrument->m_pState;
    m_pInstrument->IdentifyModel();
    m_bN95 = !m_pState->Model().bN95Capable ? FALSE : SwitchesN95Mode() ? N95BoxChecked() : m_pState->m_bAccessoryAttached;
    ShowN95Status();
    if (m_pInstrument->EnterRemoteMode())
        m_pInstrument->StopDataStream();
    if (SwitchesN95Mode())
        m_pInstrument->DisableDpHv();
    GetDlgItem(IDC_N95_BOX)->ShowWindow(SwitchesN95Mode() ? SW_SHOW : SW_HIDE);
    for (float& mask : m_afMaskRing)
        mask = 0;
    m_nRingSize = kRingSize;
    m_nRingIndex = 0;
    if (CFrameHost* frame = CFrameHost::Get()) {
        m_statusFont = frame->GetBoldFont(20);
        GetDlgItem(IDC_STATUS)->SetFont(m_statusFont.get());
    }
    m_bRunning = TRUE;
    m_nState = kStarting;
    SetTimer(kTimer, 1000);
    m_bTicksEnabled = TRUE;
    RefreshControls();
    return TRUE;
}

BOOL CRealTimeFFDlg::SwitchesN95Mode() const { return m_pState->Model().bSwitchableN95; }
BOOL CRealTimeFFDlg::N95BoxChecked() { return static_cast<CButton*>(GetDlgItem(IDC_N95_BOX))->GetCheck() == BST_CHECKED; }

void CRealTimeFFDlg::ShowN95Status()
{
    m_strN95Status.Format(m_bN95 ? "N95-Vantor Detected (%d)" : "N95-Vantor NOT Detected (%d)", m_pState->m_nModel);
}

void CRealTimeFFDlg::RefreshControls() { UpdateData(FALSE); }

void CRealTimeFFDlg::SetBar(int position) { static_cast<CProgressCtrl*>(GetDlgItem(IDC_BAR))->SetPos(position); }

int CRealTimeFFDlg::BarPosition(float ratio)
{
    if (!(ratio > 1.0f))  // also NaN
        return 0;
    const double position = 100.0 * std::log10(static_cast<double>(ratio));
    return position >= INT_MAX ? INT_MAX : static_cast<int>(position);
}

void CRealTimeFFDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimer)
        return;
    if (m_bTicksEnabled)
        Step();
    else if (m_pInstrument)
        m_pInstrument->EndRemoteSession();
}

// Rule 3 of CNetLink::OnWaitForReply: a tick that fires while the step waits for a reply does not
// run a step inside the step.
void CRealTimeFFDlg::Step()
{
    if (m_bInStep)
        return;
    m_bInStep = TRUE;
    if (!m_bRunning) {
        m_pInstrument->StopDataStream();
        SetBar(0);
        m_strStatus.Empty();
        ClearReadings();
        KillTimer(kTimer);
        m_bTicksEnabled = FALSE;
        RefreshControls();
        m_bInStep = FALSE;
        OnExit();
        return;
    }
    if (GetTickCount() - m_timeStart >= kRestartMs)
        Restart();
    switch (m_nState) {
    case kStarting:
        m_strStatus = "Request Settings - Please Wait";
        m_nState = kSetUp;
        break;
    case kSetUp:
        SetUp();
        break;
    case kAmbientPurge:
        ReadAmbientPurge();
        break;
    case kAmbientSample:
        ReadAmbientSample();
        break;
    case kMaskPurge:
        ReadMaskPurge();
        break;
    case kFitFactors:
        OneFitFactor();
        break;
    default:
        break;
    }
    RefreshControls();
    m_bInStep = FALSE;
}

void CRealTimeFFDlg::ResetCounters()
{
    m_nAmbientPurgeLeft = m_bN95 ? 6 : 5;
    m_nAmbientSampleLeft = m_bN95 ? 15 : 10;
    m_nMaskPurgeLeft = m_bN95 ? 15 : 11;
    m_nFitFactorsLeft = 300;
}

void CRealTimeFFDlg::SetScale()
{
    const BOOL wide = !m_bN95 || CAppHost::Get().GetMaxN95FitFactor() == kRaisedN95Limit;
    for (int n = 0; n < 6; ++n)
        SetDlgItemText(kScaleIds[n], wide ? kWideScale[n] : kN95Scale[n]);
    static_cast<CProgressCtrl*>(GetDlgItem(IDC_BAR))->SetRange32(0, wide ? 500 : 250);
}

void CRealTimeFFDlg::ClearReadings()
{
    m_strAmbient.Empty();
    m_strMask.Empty();
    m_strFitFactor.Empty();
}

BOOL CRealTimeFFDlg::SwitchDpHv(BOOL bEnable)
{
    if (bEnable ? m_pInstrument->EnableDpHv() : m_pInstrument->DisableDpHv())
        return TRUE;
    m_bTicksEnabled = FALSE;
    MessageBox(m_pInstrument->DpHvFailureText(bEnable) + "\n\nThe display is stopped.", "Real Time Fit Factor Display",
               MB_ICONWARNING);
    m_bTicksEnabled = TRUE;
    m_bRunning = FALSE;
    return FALSE;
}

void CRealTimeFFDlg::SetUp()
{
    if (SwitchesN95Mode() && !SwitchDpHv(N95BoxChecked()))
        return;
    m_pInstrument->EnterRemoteMode();
    if (!m_pState->m_bDataStream)
        m_pInstrument->StartDataStream();
    m_strStatus = "Ambient Purge - Please Wait";
    m_fAmbient = -1;
    m_fMask = -1;
    m_fAmbientSum = 0;
    ResetCounters();
    ClearReadings();
    SetScale();
    SetBar(0);
    GetDlgItem(IDC_REFRESH)->EnableWindow(TRUE);
    GetDlgItem(IDC_EXIT)->EnableWindow(TRUE);
    m_pInstrument->SelectAmbientSample();
    m_nState = kAmbientPurge;
}

BOOL CRealTimeFFDlg::Read(float* value)
{
    CString reading;
    if (!m_pInstrument->ReadConcentration(&reading))
        return FALSE;
    *value = static_cast<float>(std::atof(reading));
    return TRUE;
}

void CRealTimeFFDlg::ReadAmbientPurge()
{
    if (m_nAmbientPurgeLeft == 0) {
        m_strStatus = "Ambient Sample - Please Wait";
        m_nAmbientPurgeLeft = m_bN95 ? 6 : 5;
        m_nState = kAmbientSample;
        return;
    }
    float value = 0;
    if (Read(&value))
        --m_nAmbientPurgeLeft;
}

void CRealTimeFFDlg::ReadAmbientSample()
{
    if (m_nAmbientSampleLeft == 0) {
        m_fAmbient = m_fAmbientSum * (m_bN95 ? 1.0f / 15 : 1.0f / 10);
        m_strAmbient = FormattedText("%1.0f", m_fAmbient);
        m_strStatus = "Mask Purge - Please Wait";
        m_nAmbientSampleLeft = m_bN95 ? 15 : 10;
        m_pInstrument->SelectMaskSample();
        if (!SwitchDpHv(TRUE))
            return;
        m_nState = kMaskPurge;
        return;
    }
    float value = 0;
    if (!Read(&value)) {
        m_bRunning = FALSE;
        return;
    }
    m_fAmbientSum += value;
    --m_nAmbientSampleLeft;
    if (value >= 10) {
        m_strAmbient = FormattedText("%1.0f", value);
        return;
    }
    m_strAmbient = FormattedText(value == 0 ? "%1.2f" : "%1.1f", value);
    RefreshControls();
    m_bTicksEnabled = FALSE;
    MessageBox("Check Ambient Sample Tube\nRemove Filter if Attached", "Ambient Concentration Error", MB_ICONWARNING);
    Restart();
    m_strStatus = "Paused - press 'Refresh' to continue";
    m_bTicksEnabled = TRUE;
    m_nState = kPaused;
}

void CRealTimeFFDlg::ReadMaskPurge()
{
    if (m_nMaskPurgeLeft == 0) {
        m_nMaskPurgeLeft = m_bN95 ? 15 : 11;
        if (SwitchesN95Mode() && !N95BoxChecked() && !SwitchDpHv(FALSE))
            return;
        m_strStatus = "Fit Factor";
        m_strMask.Empty();
        m_strFitFactor.Empty();
        SetBar(0);
        m_nState = kFitFactors;
        return;
    }
    float value = 0;
    if (Read(&value))
        --m_nMaskPurgeLeft;
    else
        m_bRunning = FALSE;
}

void CRealTimeFFDlg::OneFitFactor()
{
    if (m_nFitFactorsLeft == 0) {
        m_strStatus = "Ambient Purge - Please Wait";
        m_nFitFactorsLeft = 300;
        m_fAmbientSum = 0;
        ClearReadings();
        SetBar(0);
        m_pInstrument->SelectAmbientSample();
        m_nState = kAmbientPurge;
        return;
    }
    float value = 0;
    if (!Read(&value)) {
        m_bRunning = FALSE;
        --m_nFitFactorsLeft;
        return;
    }
    m_afMaskRing[m_nRingIndex] = value;
    float sum = 0;
    for (float mask : m_afMaskRing)
        sum += mask;
    m_fMask = sum / m_nRingSize;
    m_nRingIndex = (m_nRingIndex + 1) % m_nRingSize;
    m_strStatus = m_fAmbient < m_fMask ? "Tubes Reversed?" : "Fit Factor";
    m_strMask = FormattedText(m_fMask >= 10 ? "%1.0f" : "%1.1f", m_fMask);
    if (m_fMask == 0)
        m_fMask = 0.01f;
    float fitFactor = m_fAmbient / m_fMask;
    const float unformatted = fitFactor;
    char buffer[64];
    m_pOptions->FormatFitFactor(buffer, &fitFactor, SwitchesN95Mode() && N95BoxChecked());
    m_strFitFactor = buffer;
    const float limit = CAppHost::Get().GetMaxN95FitFactor();
    if (m_bN95 && unformatted > limit)
        m_strFitFactor = FormattedText("%.0f+", limit);
    SetBar(BarPosition(m_fAmbient / m_fMask));
    --m_nFitFactorsLeft;
}

void CRealTimeFFDlg::Restart()
{
    if (!m_bRunning)
        return;
    m_bN95 = SwitchesN95Mode() ? N95BoxChecked() : m_pState->m_bAccessoryAttached;
    ShowN95Status();
    m_pInstrument->EnterRemoteMode();
    if (!m_pState->m_bDataStream)
        m_pInstrument->StartDataStream();
    m_timeStart = GetTickCount();
    m_nState = kSetUp;
    SetTimer(kTimer, 1000);
    m_bTicksEnabled = TRUE;
}

void CRealTimeFFDlg::OnRefresh()
{
    CWaitCursor wait;
    Restart();
}

void CRealTimeFFDlg::OnN95Box()
{
    GetDlgItem(IDC_N95_BOX)->EnableWindow(FALSE);
    KillTimer(kTimer);
    Sleep(1000);
    m_bN95 = N95BoxChecked();
    Restart();
    RefreshControls();
}

void CRealTimeFFDlg::OnExit()
{
    KillTimer(kTimer);
    Sleep(1000);
    if (SwitchesN95Mode())
        m_pInstrument->EnableDpHv();
    m_pInstrument->EndRemoteSession();
    m_pHost->ShowToolbarReleased();
    EndDialog(IDOK);
}
