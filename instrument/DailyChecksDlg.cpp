#include "instrument/DailyChecksDlg.h"

#include <cmath>
#include <cstdlib>

#include "core/AppHost.h"
#include "core/FitTestOptions.h"
#include "database/DailyCheckDb.h"
#include "instrument/DailyCheckSettingsDlg.h"
#include "instrument/FormattedText.h"
#include "instrument/InstrumentControl.h"
#include "instrument/InstrumentHost.h"

namespace {
constexpr UINT IDC_SETTINGS = 85;
constexpr UINT IDC_ADVANCED = 86;
constexpr UINT IDC_START = 87;
constexpr UINT IDC_STATUS = 88;
constexpr UINT IDC_PROGRESS = 443;
constexpr UINT IDC_PARTICLE_RESULT = 444;
constexpr UINT IDC_ZERO_RESULT = 445;
constexpr UINT IDC_MAXFF_RESULT = 447;
constexpr UINT IDC_VALVE_RESULT = 449;
constexpr UINT IDC_N95_STATUS = 624;
constexpr UINT IDC_EXIT = 1122;
constexpr UINT IDC_N95_BOX = 1217;
constexpr UINT kTimer = 1;

enum Stage { kIdle = 0, kParticlePrompt = 1, kZeroPrompt = 2, kMaxFFPrompt = 3, kWaitAdvanced = 4, kValvePrompt = 5,
             kValveAmbientDone = 6, kParticle = 7, kZero = 8, kMaxFF = 9, kValve = 10, kSaving = 20 };
enum Step { kActOnStage = 0, kAmbientPurgeSetUp = 13, kAmbientSampleSetUp = 14, kMaskPurgeSetUp = 15,
            kMaskSampleSetUp = 16, kSave = 20, kAmbientPurge = 21, kAmbientSample = 22, kMaskPurge = 23,
            kMaskSample = 24 };

// A ratio of float means to six significant digits: the float steps leave it a little off its true
// value, and a ratio that shows as a limit must not fail it.
float WithoutFloatNoise(float value)
{
    if (value == 0.0f || !std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, 5 - std::floor(std::log10(std::fabs(static_cast<double>(value)))));
    return static_cast<float>(std::round(value * scale) / scale);
}

const DialogTemplate kTemplate = {
    CDailyChecksDlg::IDD,
    "Ambrix Daily Checks",
    300,
    176,
    {},
    {
        {DlgCtl::EditText, IDC_STATUS, "", {10, 10, 280, 14}, ES_READONLY | ES_AUTOHSCROLL},
        {DlgCtl::Progress, IDC_PROGRESS, "", {10, 30, 280, 10}},
        {DlgCtl::GroupBox, IDC_STATIC, "Results", {10, 46, 280, 66}},
        {DlgCtl::LText, IDC_PARTICLE_RESULT, "", {18, 58, 266, 10}},
        {DlgCtl::LText, IDC_ZERO_RESULT, "", {18, 71, 266, 10}},
        {DlgCtl::LText, IDC_MAXFF_RESULT, "", {18, 84, 266, 10}},
        {DlgCtl::LText, IDC_VALVE_RESULT, "", {18, 97, 266, 10}},
        {DlgCtl::LText, IDC_N95_STATUS, "", {10, 120, 180, 10}},
        {DlgCtl::CheckBox, IDC_N95_BOX, "N95 Vantor", {200, 119, 90, 10}, WS_TABSTOP, true},
        {DlgCtl::PushButton, IDC_START, "&Start", {10, 152, 60, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_SETTINGS, "&Settings", {80, 152, 60, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_ADVANCED, "&Advanced", {150, 152, 60, 14}, WS_TABSTOP | WS_DISABLED},
        {DlgCtl::DefPushButton, IDC_EXIT, "&Exit", {230, 152, 60, 14}, WS_TABSTOP},
    },
};
const bool kRegistered = AfxRegisterDialogTemplate(kTemplate);

// Zero-check mask purge in seconds, from the particle check's mean.
int ZeroPurgeSeconds(float ambient, BOOL bN95)
{
    if (bN95)
        return ambient < 70 ? 30 : ambient < 500 ? 40 : ambient <= 5000 ? 50 : 60;
    return ambient < 1000 ? 11 : ambient < 10000 ? 30 : ambient <= 50000 ? 40 : 50;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDailyChecksDlg, CDialog)
    ON_BN_CLICKED(IDC_START, OnStart)
    ON_BN_CLICKED(IDC_SETTINGS, OnSettings)
    ON_BN_CLICKED(IDC_ADVANCED, OnAdvanced)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
    ON_BN_CLICKED(IDC_N95_BOX, OnN95Box)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDailyChecksDlg::CDailyChecksDlg(CInstrumentHost* pHost, CWnd* pParent) : CDialog(IDD, pParent), m_pHost(pHost)
{
    (void)kRegistered;
}

void CDailyChecksDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
    DDX_Text(pDX, IDC_PARTICLE_RESULT, m_strParticleResult);
    DDX_Text(pDX, IDC_ZERO_RESULT, m_strZeroResult);
    DDX_Text(pDX, IDC_MAXFF_RESULT, m_strMaxFFResult);
    DDX_Text(pDX, IDC_VALVE_RESULT, m_strValveResult);
    DDX_Text(pDX, IDC_N95_STATUS, m_strN95Status);
}

BOOL CDailyChecksDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pOptions = m_pHost->GetFitTestOptions();
    m_pSettings = m_pHost->GetDailyCheckSettings();
    m_pDailyCheck = m_pHost->GetCurDailyCheck();
    m_pInstrument = m_pHost->GetCommandLayer();
    m_pState = m_pInstrument ? m_pInstrument->m_pState : nullptr;
    m_pSettings->LoadSettings();
    m_bN95 = FALSE;
    GetDlgItem(IDC_N95_BOX)->ShowWindow(SW_HIDE);
    if (!m_pInstrument)
        return TRUE;
    if (!m_pInstrument->IsConnected()) {
        m_strN95Status = "No Ambrix was Found!";
        UpdateData(FALSE);
        return TRUE;
    }
    if (m_pInstrument->EnterRemoteMode() && m_pInstrument->StopDataStream()) {
        m_bStartPressed = FALSE;
        m_bRunning = TRUE;
        m_nStep = kActOnStage;
        m_nStage = kParticlePrompt;
        m_nProgress = 0;
        m_pInstrument->IdentifyModel();
        m_bN95 = m_pState->m_nModel == 6415;
        ShowN95Status(m_bN95);
        GetDlgItem(IDC_N95_BOX)->ShowWindow(Is6425() ? SW_SHOW : SW_HIDE);
        ReloadLimits();
        SetProgressRange(m_bN95 ? 12 : 10);
    }
    m_bSaving = FALSE;
    m_bAdvanced = FALSE;
    m_bTicksEnabled = TRUE;
    Step();
    return TRUE;
}

void CDailyChecksDlg::ReloadLimits()
{
    m_pSettings->LoadMode(m_bN95);
    m_nMinAPL = std::atoi(m_pSettings->m_strMinAPL);
    m_nMaxPZC = std::atoi(m_pSettings->m_strMaxPZC);
    m_nMinFF = static_cast<int>(std::atol(m_pSettings->m_strMinFF));
    m_fMinVCPL = static_cast<float>(std::atof(m_pSettings->m_strMinVCPL));
    m_fMaxVCPL = static_cast<float>(std::atof(m_pSettings->m_strMaxVCPL));
}

void CDailyChecksDlg::ShowN95Status(BOOL bDetected)
{
    m_strN95Status.Format(bDetected ? "N95-Vantor Detected ( %d )" : "N95-Vantor NOT Detected ( %d )", m_pState->m_nModel);
}

BOOL CDailyChecksDlg::Is6425() const { return m_pState && m_pState->m_nModel == 6425; }
BOOL CDailyChecksDlg::N95BoxChecked() { return static_cast<CButton*>(GetDlgItem(IDC_N95_BOX))->GetCheck() == BST_CHECKED; }
void CDailyChecksDlg::Enable(UINT id, BOOL bEnable) { GetDlgItem(id)->EnableWindow(bEnable); }

void CDailyChecksDlg::SetProgressRange(int upper)
{
    static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS))->SetRange32(0, upper);
}

void CDailyChecksDlg::RefreshControls()
{
    UpdateData(FALSE);
    static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS))->SetPos(m_nProgress);
}

void CDailyChecksDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimer)
        return;
    KillTimer(kTimer);
    if (m_bTicksEnabled)
        Step();
    SetTimer(kTimer, 1000);
}

// A step waits for instrument replies and dispatches messages meanwhile; a click that arrives then
// does not start a second step inside it.
void CDailyChecksDlg::Step()
{
    if (m_bInStep)
        return;
    m_bInStep = TRUE;
    if (m_bRunning) {
        if (m_bSaving)
            m_strStatus.Empty();
        else if (m_nStep == kActOnStage)
            ActOnStage();
        else
            ActOnStep();
    }
    RefreshControls();
    m_bInStep = FALSE;
}

void CDailyChecksDlg::SwitchDpHvForBox()
{
    if (!Is6425())
        return;
    if (N95BoxChecked())
        m_pInstrument->EnableDpHv();
    else
        m_pInstrument->DisableDpHv();
}

void CDailyChecksDlg::ActOnStage()
{
    const BOOL firstTick = m_bPromptShown;
    switch (m_nStage) {
    case kParticlePrompt:
        m_strStatus = "Remove HEPA filter or mask. Press start to begin particle check.";
        Enable(IDC_SETTINGS, TRUE);
        Enable(IDC_START, TRUE);
        GotoDlgCtrl(GetDlgItem(IDC_START));
        m_pInstrument->StartDataStream();
        m_nProgress = 0;
        SetProgressRange(m_bN95 ? 21 : 10);
        if (m_bStartPressed) {
            m_nStage = kParticle;
            m_nStep = kAmbientPurgeSetUp;
            Enable(IDC_START, FALSE);
            SwitchDpHvForBox();
            m_pInstrument->SelectAmbientSample();
        }
        break;
    case kZeroPrompt:
        if (firstTick) {
            m_strStatus = "Attach HEPA filter. Press start to begin zero check.";
            Enable(IDC_START, TRUE);
            Enable(IDC_SETTINGS, TRUE);
        }
        m_nProgress = 0;
        SetProgressRange(120);
        if (m_bStartPressed) {
            m_nStage = kZero;
            m_nStep = kMaskPurgeSetUp;
            Enable(IDC_START, FALSE);
            m_pInstrument->SelectMaskSample();
        }
        break;
    case kMaxFFPrompt:
        if (firstTick) {
            m_strStatus = "Maximum Fit Factor Check";
            Enable(IDC_START, TRUE);
        }
        m_nProgress = 0;
        SetProgressRange(m_bN95 ? 21 : 10);
        if (m_bStartPressed) {
            m_nStage = kMaxFF;
            m_nStep = kAmbientPurgeSetUp;
            Enable(IDC_START, FALSE);
            m_pInstrument->SelectAmbientSample();
        }
        break;
    case kWaitAdvanced:
        if (m_bAdvanced) {
            m_nStage = kValvePrompt;
            m_bStartPressed = FALSE;
        }
        return;
    case kValvePrompt:
        if (firstTick) {
            m_strStatus = "Remove HEPA filter or mask. Press start to begin valve check.";
            Enable(IDC_START, TRUE);
            Enable(IDC_ADVANCED, FALSE);
            m_pInstrument->StartDataStream();
        }
        m_nProgress = 0;
        SetProgressRange(m_bN95 ? 132 : 130);
        if (m_bStartPressed) {
            m_nStage = kValve;
            m_nStep = kAmbientPurgeSetUp;
            Enable(IDC_START, FALSE);
            m_pInstrument->SelectAmbientSample();
        }
        break;
    case kValveAmbientDone:
        if (m_bStartPressed) {
            m_nStage = kValve;
            m_nStep = kMaskPurgeSetUp;
            m_pInstrument->SelectMaskSample();
        }
        return;
    default:
        return;
    }
    if (m_nStage >= kParticlePrompt && m_nStage <= kValvePrompt)
        m_bPromptShown = FALSE;
    if (!m_bStartPressed && m_nStage <= kMaxFFPrompt)
        KillTimer(kTimer);
}

BOOL CDailyChecksDlg::Read(float* value, CString* text)
{
    CString reading;
    if (!m_pInstrument->ReadConcentration(&reading)) {
        m_bRunning = FALSE;
        return FALSE;
    }
    *value = Rounded(static_cast<float>(std::atof(reading)));
    *text = Plain(*value);
    return TRUE;
}

void CDailyChecksDlg::Tick()
{
    --m_nSecondsLeft;
    ++m_nProgress;
}

void CDailyChecksDlg::ActOnStep()
{
    CString text;
    switch (m_nStep) {
    case kAmbientPurgeSetUp:
        Enable(IDC_SETTINGS, FALSE);
        m_bPromptShown = TRUE;
        if (m_nStage == kParticle)
            m_strParticleResult = "Particle Check <IN PROGRESS>";
        else if (m_nStage == kMaxFF)
            m_strMaxFFResult = "Maximum Fit Factor Check <IN PROGRESS>";
        else
            m_strValveResult = "Valve Check <IN PROGRESS>";
        m_strStatus = "Ambient Purge";
        m_nSecondsLeft = m_bN95 ? 6 : 5;
        m_pInstrument->SelectAmbientSample();
        m_nStep = kAmbientPurge;
        break;
    case kAmbientPurge:
        if (m_nSecondsLeft == 0) {
            m_nStep = kAmbientSampleSetUp;
            break;
        }
        if (Read(&m_fLastAmbient, &text))
            m_strStatus = "Ambient Purge " + text;
        Tick();
        break;
    case kAmbientSampleSetUp:
        m_strStatus = "Ambient Sample";
        m_nSecondsLeft = m_nStage == kValve ? 60 : (m_bN95 ? 15 : 5);
        m_fAmbientSum = 0;
        m_nStep = kAmbientSample;
        break;
    case kAmbientSample:
        if (m_nSecondsLeft == 0) {
            if (m_nStage == kParticle)
                EvaluateParticle();
            else if (m_nStage == kMaxFF)
                EvaluateMaxFitFactor();
            else
                EvaluateValveAmbient();
            break;
        }
        if (Read(&m_fLastAmbient, &text)) {
            m_strStatus = "Ambient Sample " + text;
            m_fAmbientSum += m_fLastAmbient;
        }
        Tick();
        break;
    case kMaskPurgeSetUp:
        m_bPromptShown = TRUE;
        m_strStatus = "Mask Purge";
        if (m_nStage == kZero) {
            m_strZeroResult = "Zero Check <IN PROGRESS>";
            m_nSecondsLeft = ZeroPurgeSeconds(m_fLastAmbient, m_bN95);
            SetProgressRange(m_nSecondsLeft + 30);
        } else {
            m_strValveResult = "Valve Check <IN PROGRESS>";
            m_nSecondsLeft = m_bN95 ? 6 : 5;
        }
        if (Is6425())
            m_pInstrument->EnableDpHv();
        m_pInstrument->SelectMaskSample();
        m_nStep = kMaskPurge;
        break;
    case kMaskPurge:
        if (m_nSecondsLeft == 0) {
            m_nStep = kMaskSampleSetUp;
            if (Is6425() && !N95BoxChecked())
                m_pInstrument->DisableDpHv();
            break;
        }
        if (Read(&m_fLastMask, &text))
            m_strStatus = "Mask Purge " + text;
        Tick();
        break;
    case kMaskSampleSetUp:
        if (m_nStage == kZero)
            m_strZeroResult = "Zero Check <IN PROGRESS>";
        else
            m_strValveResult = "Valve Check <IN PROGRESS>";
        m_strStatus = "Mask Sample";
        m_nSecondsLeft = m_nStage == kZero ? 30 : 60;
        m_fMaskSum = 0;
        m_nStep = kMaskSample;
        break;
    case kMaskSample:
        if (m_nSecondsLeft == 0) {
            if (m_nStage == kZero)
                EvaluateZero();
            else
                EvaluateValve();
            break;
        }
        if (Read(&m_fLastMask, &text)) {
            m_strStatus = "Mask Sample " + text;
            m_fMaskSum += m_fLastMask;
        }
        Tick();
        break;
    case kSave:
        Save();
        break;
    default:
        break;
    }
}

CString CDailyChecksDlg::Plain(float value) const
{
    char buffer[64];
    m_pOptions->FormatFitFactorPlain(buffer, &value);
    return buffer;
}

float CDailyChecksDlg::Rounded(float value) const { return static_cast<float>(std::atof(Plain(value))); }

CString CDailyChecksDlg::FitFactorText(float value) const
{
    char buffer[64];
    m_pOptions->FormatFitFactor(buffer, &value, m_bN95);
    return buffer;
}

int CDailyChecksDlg::AskRetry(const CString& text)
{
    m_bTicksEnabled = FALSE;
    const int answer = MessageBox(text, "Daily Checks", MB_ICONWARNING | MB_RETRYCANCEL);
    m_bTicksEnabled = TRUE;
    return answer;
}

void CDailyChecksDlg::EvaluateParticle()
{
    m_fParticleMean = m_fLastAmbient = Rounded(m_fAmbientSum * (m_bN95 ? 1.0f / 15 : 1.0f / 5));
    m_bParticlePass = m_fParticleMean >= m_nMinAPL;
    m_nStep = kActOnStage;
    if (m_bParticlePass) {
        m_strParticleResult = "Particle Check = " + Plain(m_fParticleMean) + " <PASS>";
        m_bStartPressed = FALSE;
        m_nStage = kZeroPrompt;
        return;
    }
    m_strParticleResult = "Particle Check = " + Plain(m_fParticleMean) + " <FAIL>";
    RefreshControls();
    const int answer = AskRetry(m_strParticleResult);
    m_strParticleResult.Empty();
    m_nStage = kParticlePrompt;
    m_bStartPressed = FALSE;
    if (answer == IDRETRY) {
        Enable(IDC_SETTINGS, TRUE);
        m_bInStep = FALSE;  // the particle check starts again at once
        OnStart();
        m_bInStep = TRUE;
    }
}

// The readings carry at most two decimals; the rate is rounded to them, so that float sums of them
// (30 x 0.1 is not exactly 3) do not fail a rate that shows as the limit.
void CDailyChecksDlg::EvaluateZero()
{
    m_fZeroRate = std::round(m_fMaskSum * 60 * (1.0f / 30) * 100.0f) / 100.0f;
    m_bZeroPass = m_fZeroRate <= m_nMaxPZC;
    m_nStep = kActOnStage;
    if (m_bZeroPass) {
        m_strZeroResult = FormattedText(m_fZeroRate == 1 ? "Zero Check = %1.0f particle per minute <PASS>"
                                                   : "Zero Check = %1.0f particles per minute <PASS>",
                                  m_fZeroRate);
        m_nStage = kMaxFFPrompt;
        return;
    }
    m_strZeroResult = FormattedText(m_fZeroRate == 1 ? "Zero Check = %1.0f Particle per Minute <FAIL>"
                                               : "Zero Check = %1.0f Particles per Minute <FAIL>",
                              m_fZeroRate);
    RefreshControls();
    if (AskRetry(m_strZeroResult) == IDRETRY) {
        m_strZeroResult.Empty();
        m_nStage = kZeroPrompt;
    } else {
        m_strParticleResult.Empty();
        m_strZeroResult.Empty();
        m_nStage = kParticlePrompt;
    }
    m_bStartPressed = FALSE;
    Enable(IDC_SETTINGS, TRUE);
}

void CDailyChecksDlg::EvaluateMaxFitFactor()
{
    m_fLastAmbient = m_fAmbientSum * (m_bN95 ? 1.0f / 15 : 1.0f / 5);
    m_fLastMask = m_fMaskSum * (1.0f / 30);
    if (m_fLastMask == 0)
        m_fLastMask = 0.01f;
    const CString text = FitFactorText(WithoutFloatNoise(m_fLastAmbient / m_fLastMask));
    m_fMaxFitFactor = static_cast<float>(std::atof(text));
    m_bMaxFFPass = m_fMaxFitFactor >= m_nMinFF;
    m_nStep = kActOnStage;
    if (m_bMaxFFPass) {
        m_strMaxFFResult = "Maximum Fit Factor Check = " + text + " <PASS>";
        m_bStartPressed = FALSE;
        Enable(IDC_ADVANCED, TRUE);
        m_pInstrument->StopDataStream();
        m_nStep = kSave;
        m_nStage = kSaving;
        return;
    }
    m_strMaxFFResult = "Maximum Fit Factor Check = " + text + " <FAIL>";
    RefreshControls();
    if (AskRetry(m_strMaxFFResult) == IDRETRY) {
        m_strMaxFFResult.Empty();
        m_nStage = kMaxFFPrompt;
    } else {
        m_strParticleResult.Empty();
        m_strZeroResult.Empty();
        m_strMaxFFResult.Empty();
        m_nStage = kParticlePrompt;
    }
    m_bStartPressed = FALSE;
    Enable(IDC_SETTINGS, TRUE);
}

void CDailyChecksDlg::EvaluateValveAmbient()
{
    m_fLastAmbient = m_fAmbientSum * (1.0f / 60);
    m_nStep = kActOnStage;
    m_nStage = kValveAmbientDone;
}

void CDailyChecksDlg::EvaluateValve()
{
    m_fLastMask = m_fMaskSum * (1.0f / 60);
    if (m_fLastMask == 0)
        m_fLastMask = 0.01f;
    m_fValveRatio = WithoutFloatNoise(m_fLastAmbient / m_fLastMask);
    m_bValvePass = m_fValveRatio >= m_fMinVCPL && m_fValveRatio <= m_fMaxVCPL;
    m_strValveResult = "Valve Check = " + FitFactorText(m_fValveRatio) + (m_bValvePass ? " <PASS>" : " <FAIL>");
    m_bStartPressed = m_bValvePass;
    m_pInstrument->StopDataStream();
    m_nStep = kSave;
    m_nStage = kSaving;
}

void CDailyChecksDlg::Save()
{
    m_bSaving = TRUE;
    m_strStatus = "Saving data now.";
    m_nProgress = 0;
    RefreshControls();
    TY_DAILYCHECK& check = *m_pDailyCheck;
    check.SERIALNO = m_pState->GetSerialNumber();
    check.DATE = m_pOptions->ParseDateMDY(FormatDateMDY(CTime::GetCurrentTime()));
    check.PARTICLE = m_bParticlePass ? Plain(m_fParticleMean) : CString("0");
    check.ZERO = m_bZeroPass ? Plain(m_fZeroRate) : CString("0");
    check.MAXFF = "0";
    if (m_bMaxFFPass) {
        check.MAXFF = FitFactorText(m_fMaxFitFactor);
        check.MAXFF.Remove('+');  // an N95 fit factor above the limit is stored as the limit
    }
    check.AMBIENT = Plain(m_fLastAmbient);
    check.SAMPLE = Plain(m_fLastMask);
    check.MINFF = m_bValvePass ? FitFactorText(m_fValveRatio) : CString("0");
    check.N95VANT = m_bN95;
    CDailyCheckDb db;
    if (!db.AddNewEntry(&check))
        AfxMessageBox("Error on storing daily check data to database");
    m_strStatus = "Checks are complete.";
    Enable(IDC_START, FALSE);
    Enable(IDC_SETTINGS, TRUE);
    Enable(IDC_ADVANCED, !m_bAdvanced);
    m_nStep = kActOnStage;
    m_nStage = m_bAdvanced ? kIdle : kWaitAdvanced;
    m_bSaving = FALSE;
}

void CDailyChecksDlg::OnStart()
{
    // An edited INI file may hold limits that Settings would refuse: no check runs on them.
    const CString invalid = m_pSettings->InvalidLimitMessage();
    if (!invalid.IsEmpty()) {
        AfxMessageBox(invalid);
        return;
    }
    SetTimer(kTimer, 1000);
    if (m_nStep != kActOnStage)
        return;
    Enable(IDC_SETTINGS, FALSE);
    Enable(IDC_ADVANCED, FALSE);
    Enable(IDC_N95_BOX, FALSE);
    m_bStartPressed = TRUE;
    Step();
}

void CDailyChecksDlg::OnSettings()
{
    m_pSettings->DoModal();
    ReloadLimits();
    m_bRunning = TRUE;
}

void CDailyChecksDlg::OnAdvanced() { m_bAdvanced = TRUE; }

void CDailyChecksDlg::OnExit()
{
    KillTimer(kTimer);
    if (m_pInstrument) {
        m_pInstrument->EndRemoteSession();
        m_pHost->ShowToolbarReleased();
        if (Is6425())
            m_pInstrument->EnableDpHv();
    }
    EndDialog(IDOK);
}

void CDailyChecksDlg::OnN95Box()
{
    if (!m_pInstrument || !m_pInstrument->m_bNetLink)
        return;
    m_bN95 = N95BoxChecked();
    const int model = m_pState->m_nModel;
    ShowN95Status((model == 6415 || model == 6425) && m_bN95);
    ReloadLimits();
    RefreshControls();
}
