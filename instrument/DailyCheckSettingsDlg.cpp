#include "instrument/DailyCheckSettingsDlg.h"

#include <cstdlib>

#include "core/AppHost.h"
#include "core/IniFunctions.h"
#include "instrument/FormattedText.h"
#include "instrument/InstrumentControl.h"
#include "instrument/InstrumentHost.h"
#include "platform/base/Profile.h"

namespace {
constexpr UINT IDC_RESET_PARTICLE = 425;
constexpr UINT IDC_RESET_ZERO = 428;
constexpr UINT IDC_RESET_FF = 431;
constexpr UINT IDC_RESET_VALVE_MIN = 434;
constexpr UINT IDC_RESET_VALVE_MAX = 437;
constexpr UINT IDC_MIN_APL = 446;
constexpr UINT IDC_MAX_PZC = 448;
constexpr UINT IDC_MIN_FF = 450;
constexpr UINT IDC_MIN_VCPL = 451;
constexpr UINT IDC_MAX_VCPL = 452;
constexpr UINT IDC_HINT_APL = 453;
constexpr UINT IDC_HINT_PZC = 454;
constexpr UINT IDC_HINT_MFFC = 455;
constexpr UINT IDC_HINT_MIN_VCPL = 457;
constexpr UINT IDC_HINT_MAX_VCPL = 459;
constexpr UINT IDC_ACCESSORY = 461;
constexpr UINT IDC_SAVE = 1122;
constexpr UINT IDC_EXIT = 1123;

constexpr char kSection[] = "DailyCheckSettings";
constexpr float kN95ShownFitFactor = 200.0f;

// One row: a label, the edit with its Reset button, the hint below.
constexpr int kRowHeight = 34;
DialogControl Label(int row, const char* text) { return {DlgCtl::LText, IDC_STATIC, text, {10, 12 + row * kRowHeight, 136, 10}}; }
DialogControl Edit(int row, UINT id) { return {DlgCtl::EditText, id, "", {150, 10 + row * kRowHeight, 50, 13}, ES_AUTOHSCROLL | WS_TABSTOP}; }
DialogControl Reset(int row, UINT id) { return {DlgCtl::PushButton, id, "Reset", {208, 10 + row * kRowHeight, 40, 13}, WS_TABSTOP}; }
DialogControl Hint(int row, UINT id) { return {DlgCtl::LText, id, "", {150, 25 + row * kRowHeight, 130, 10}}; }

const DialogTemplate kTemplate = {
    CDailyCheckSettingsDlg::IDD,
    "Daily Check Settings for Ambrix Alone",
    288,
    222,
    {},
    {
        Label(0, "Particle Check (#/cc minimum):"), Edit(0, IDC_MIN_APL), Reset(0, IDC_RESET_PARTICLE), Hint(0, IDC_HINT_APL),
        Label(1, "Zero Check (#/min maximum):"), Edit(1, IDC_MAX_PZC), Reset(1, IDC_RESET_ZERO), Hint(1, IDC_HINT_PZC),
        Label(2, "Maximum Fit Factor Check (minimum):"), Edit(2, IDC_MIN_FF), Reset(2, IDC_RESET_FF), Hint(2, IDC_HINT_MFFC),
        Label(3, "Minimum Valve Check ratio:"), Edit(3, IDC_MIN_VCPL), Reset(3, IDC_RESET_VALVE_MIN), Hint(3, IDC_HINT_MIN_VCPL),
        Label(4, "Maximum Valve Check ratio:"), Edit(4, IDC_MAX_VCPL), Reset(4, IDC_RESET_VALVE_MAX), Hint(4, IDC_HINT_MAX_VCPL),
        {DlgCtl::LText, IDC_ACCESSORY, "", {10, 182, 200, 10}},
        {DlgCtl::PushButton, IDC_SAVE, "&Save", {176, 200, 50, 14}, WS_TABSTOP | WS_DISABLED},
        {DlgCtl::PushButton, IDC_EXIT, "E&xit", {230, 200, 50, 14}, WS_TABSTOP},
    },
};
const bool kRegistered = AfxRegisterDialogTemplate(kTemplate);


CString IntText(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

CString UnsignedText(unsigned value)
{
    CString text;
    text.Format("%u", value);
    return text;
}

int IniInt(LPCTSTR key, int def) { return static_cast<int>(GetPrivateProfileInt(kSection, key, def, CAppHost::Get().GetIniPath())); }
float IniReal(LPCTSTR key, double def) { return GetProfileDouble(kSection, key, def, CAppHost::Get().GetIniPath()); }
}  // namespace

BEGIN_MESSAGE_MAP(CDailyCheckSettingsDlg, CDialog)
    ON_EN_CHANGE(IDC_MIN_APL, OnChangeLimit)
    ON_EN_CHANGE(IDC_MAX_PZC, OnChangeLimit)
    ON_EN_CHANGE(IDC_MIN_FF, OnChangeLimit)
    ON_EN_CHANGE(IDC_MIN_VCPL, OnChangeLimit)
    ON_EN_CHANGE(IDC_MAX_VCPL, OnChangeLimit)
    ON_BN_CLICKED(IDC_RESET_PARTICLE, OnResetParticle)
    ON_BN_CLICKED(IDC_RESET_ZERO, OnResetZero)
    ON_BN_CLICKED(IDC_RESET_FF, OnResetFitFactor)
    ON_BN_CLICKED(IDC_RESET_VALVE_MIN, OnResetValveMin)
    ON_BN_CLICKED(IDC_RESET_VALVE_MAX, OnResetValveMax)
    ON_BN_CLICKED(IDC_SAVE, OnSave)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CDailyCheckSettingsDlg::CDailyCheckSettingsDlg(CInstrumentHost* pHost, CWnd* pParent)
    : CDialog(IDD, pParent), m_pHost(pHost)
{
    (void)kRegistered;
}

void CDailyCheckSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MAX_VCPL, m_strMaxVCPL);
    DDV_MaxChars(pDX, m_strMaxVCPL, 3);
    DDX_Text(pDX, IDC_MAX_PZC, m_strMaxPZC);
    DDV_MaxChars(pDX, m_strMaxPZC, 2);
    DDX_Text(pDX, IDC_MIN_VCPL, m_strMinVCPL);
    DDV_MaxChars(pDX, m_strMinVCPL, 3);
    DDX_Text(pDX, IDC_MIN_APL, m_strMinAPL);
    DDV_MaxChars(pDX, m_strMinAPL, 6);
    DDX_Text(pDX, IDC_HINT_MAX_VCPL, m_strHintMaxVCPL);
    DDX_Text(pDX, IDC_HINT_PZC, m_strHintPZC);
    DDX_Text(pDX, IDC_HINT_MFFC, m_strHintMFFC);
    DDX_Text(pDX, IDC_HINT_MIN_VCPL, m_strHintMinVCPL);
    DDX_Text(pDX, IDC_HINT_APL, m_strHintAPL);
    DDX_Text(pDX, IDC_ACCESSORY, m_strAccessoryText);
    DDX_Text(pDX, IDC_MIN_FF, m_strMinFF);
    DDV_MaxChars(pDX, m_strMinFF, 6);
}

void CDailyCheckSettingsDlg::TakeInstrument()
{
    m_pInstrument = m_pHost ? m_pHost->GetCommandLayer() : nullptr;
    m_pState = m_pInstrument ? m_pInstrument->m_pState : nullptr;
}

const TY_AMBRIX_MODEL& CDailyCheckSettingsDlg::Model() const { return m_pState ? m_pState->Model() : kAmbrixModels[0]; }

void CDailyCheckSettingsDlg::LoadSettings()
{
    m_strAccessoryText.Empty();
    if (!m_bUseRequestedMode) {
        TakeInstrument();
        if (!m_pInstrument)
            return;
        m_pInstrument->IdentifyModel();
        m_bAccessoryDetected = Model().bN95ByAccessory;
        m_strAccessoryText.Format(m_bAccessoryDetected ? "N95-Vantor Detected ( %d )" : "N95-Vantor NOT Detected ( %d )",
                                  Model().nModel);
    }
    m_bN95Mode = m_bUseRequestedMode ? m_bN95Requested : m_bAccessoryDetected;
    ReadLimits();
    SetHints();
}

void CDailyCheckSettingsDlg::LoadMode(BOOL bN95)
{
    m_bUseRequestedMode = TRUE;
    m_bN95Requested = bN95;
    m_bAccessoryDetected = bN95;
    LoadSettings();
}

void CDailyCheckSettingsDlg::ReadLimits()
{
    if (m_bN95Mode) {
        m_strMinAPL = IntText(static_cast<int>(IniReal("N95minAPL", 70)));
        m_strMaxPZC = IntText(static_cast<int>(IniReal("N95maxPZC", 3)));
        const float minFF = IniReal("N95minFF_MFFC", 0);
        m_strMinFF = UnsignedText(static_cast<unsigned>(minFF == 0 ? kN95ShownFitFactor : minFF));
        m_strMinVCPL = FormattedText("%01.1f", IniReal("N95minVCPL", 0.8));
        m_strMaxVCPL = FormattedText("%01.1f", IniReal("N95maxVCPL", 1.2));
        return;
    }
    m_strMinAPL = IntText(IniInt("minAPL", 1000));
    int maxPZC = IniInt("maxPZC", 3);
    if (Model().bCapsStoredZeroCheck && maxPZC > Model().nMaxZeroCheck)
        maxPZC = Model().nMaxZeroCheck;
    m_strMaxPZC = IntText(maxPZC);
    m_strMinFF = UnsignedText(static_cast<unsigned>(IniInt("minFF_MFFC", 50000)));
    m_strMinVCPL = FormattedText("%01.1f", IniReal("minVCPL", 0.8));
    m_strMaxVCPL = FormattedText("%01.1f", IniReal("maxVCPL", 1.2));
}

void CDailyCheckSettingsDlg::SetHints()
{
    m_strHintAPL = m_bN95Mode ? "Value must be >= 70" : "Value must be >= 1000";
    m_strHintPZC = FormattedText("Value must be 1 to %.0f #/min", m_bN95Mode ? Model().nMaxZeroCheckN95Hint : Model().nMaxZeroCheck);
    m_strHintMFFC = m_bN95Mode ? FormattedText("Value must be = %.0f", kN95ShownFitFactor) : CString("Value must be >= 10,000");
    m_strHintMinVCPL = "Value must be between 0.5 to 0.8";
    m_strHintMaxVCPL = "Value must be between 1.2 to 2.0";
}

BOOL CDailyCheckSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bModified = FALSE;
    GetDlgItem(IDC_SAVE)->EnableWindow(FALSE);
    TakeInstrument();
    LoadSettings();
    if (m_bN95Mode) {
        SetWindowText("Daily Checks Settings for N95-Vantor");
        GetDlgItem(IDC_MIN_FF)->EnableWindow(FALSE);
        GetDlgItem(IDC_RESET_FF)->EnableWindow(FALSE);
    }
    m_bShowing = TRUE;  // showing the texts is no change
    UpdateData(FALSE);
    m_bShowing = FALSE;
    return TRUE;
}

void CDailyCheckSettingsDlg::OnChangeLimit()
{
    if (m_bShowing)
        return;
    UpdateData(TRUE);
    m_bModified = TRUE;
    GetDlgItem(IDC_SAVE)->EnableWindow(TRUE);
}

void CDailyCheckSettingsDlg::SetField(UINT id, LPCTSTR text) { GetDlgItem(id)->SetWindowText(text); }
void CDailyCheckSettingsDlg::OnResetParticle() { SetField(IDC_MIN_APL, m_bN95Mode ? "70" : "1000"); }
void CDailyCheckSettingsDlg::OnResetZero() { SetField(IDC_MAX_PZC, "3"); }
void CDailyCheckSettingsDlg::OnResetFitFactor() { SetField(IDC_MIN_FF, "50000"); }
void CDailyCheckSettingsDlg::OnResetValveMin() { SetField(IDC_MIN_VCPL, "0.8"); }
void CDailyCheckSettingsDlg::OnResetValveMax() { SetField(IDC_MAX_VCPL, "1.2"); }

void CDailyCheckSettingsDlg::OnSave()
{
    CWaitCursor wait;
    Save();
}

// The N95 fit-factor field may lie anywhere from 1 to the application's N95 limit, so that a raised
// limit does not refuse the stored 200.
std::vector<CDailyCheckSettingsDlg::TY_LIMIT_RANGE> CDailyCheckSettingsDlg::LimitRanges() const
{
    const double n95Limit = CAppHost::Get().GetMaxN95FitFactor();
    return {
        {IDC_MIN_APL, std::atof(m_strMinAPL), m_bN95Mode ? 70.0 : 1000.0, 1000000,
         "Particle Check setting not in valid range."},
        {IDC_MAX_PZC, static_cast<double>(std::atoi(m_strMaxPZC)), 1, static_cast<double>(Model().nMaxZeroCheck),
         "Zero Check setting not in valid range."},
        m_bN95Mode ? TY_LIMIT_RANGE{IDC_MIN_FF, std::atof(m_strMinFF), 1, n95Limit,
                                    FormattedText("Maximum Fit Factor Check setting not in valid range:1 to %.0f.",
                                                  n95Limit)}
                   : TY_LIMIT_RANGE{IDC_MIN_FF, std::atof(m_strMinFF), 10000, 1000000,
                                    "Maximum Fit Factor Check setting not in valid range."},
        {IDC_MIN_VCPL, std::atof(m_strMinVCPL), 0.5, m_bN95Mode ? 1.2 : 0.8,
         "Minimum Valve Check setting not in valid range."},
        {IDC_MAX_VCPL, std::atof(m_strMaxVCPL), m_bN95Mode ? 0.8 : 1.2, 2.0,
         "Maximum Valve Check setting not in valid range."},
    };
}

std::optional<CDailyCheckSettingsDlg::TY_LIMIT_RANGE> CDailyCheckSettingsDlg::FirstInvalidLimit() const
{
    for (const TY_LIMIT_RANGE& limit : LimitRanges())
        if (!(limit.value >= limit.low && limit.value <= limit.high))
            return limit;
    return std::nullopt;
}

CString CDailyCheckSettingsDlg::InvalidLimitMessage() const
{
    const std::optional<TY_LIMIT_RANGE> invalid = FirstInvalidLimit();
    return invalid ? invalid->message : CString();
}

BOOL CDailyCheckSettingsDlg::Save()
{
    m_bModified = FALSE;
    UpdateData(TRUE);
    if (const std::optional<TY_LIMIT_RANGE> invalid = FirstInvalidLimit()) {
        AfxMessageBox(invalid->message);
        GotoDlgCtrl(GetDlgItem(invalid->id));
        return FALSE;
    }
    const double particle = std::atof(m_strMinAPL);
    const int zero = std::atoi(m_strMaxPZC);
    const double fitFactor = std::atof(m_strMinFF);
    const double valveMin = std::atof(m_strMinVCPL);
    const double valveMax = std::atof(m_strMaxVCPL);
    const CString prefix = m_bN95Mode ? "N95" : "";
    WriteProfileInt(kSection, prefix + "minAPL", static_cast<int>(particle), CAppHost::Get().GetIniPath());
    WriteProfileInt(kSection, prefix + "maxPZC", zero, CAppHost::Get().GetIniPath());
    WriteProfileInt(kSection, prefix + "minFF_MFFC", static_cast<int>(fitFactor), CAppHost::Get().GetIniPath());
    WriteProfileDouble(kSection, prefix + "minVCPL", valveMin, CAppHost::Get().GetIniPath());
    WriteProfileDouble(kSection, prefix + "maxVCPL", valveMax, CAppHost::Get().GetIniPath());
    m_bModified = FALSE;
    GetDlgItem(IDC_SAVE)->EnableWindow(FALSE);
    return TRUE;
}

void CDailyCheckSettingsDlg::OnExit()
{
    UpdateData(TRUE);
    if (m_bModified && MessageBox("Discard Changes?", "Daily Check Settings", MB_ICONWARNING | MB_YESNO) == IDNO)
        OnSave();
    m_bModified = FALSE;
    EndDialog(IDOK);
}
