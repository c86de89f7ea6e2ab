/*
 * Lets the user edit the daily check limits held in a CDailyCheckLimits object that the caller
 * owns and must keep alive. Opening the dialog reloads the limits and shows them; each edit then
 * copies the controls into that object and enables Save. Saving checks the ranges and writes the
 * INI file, or reports the first bad limit and moves the focus to its field. The Reset buttons
 * just fill an edit, so their values take the same path as typed ones.
 */
#include "instrument/DailyCheckSettingsDlg.h"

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

// One row: a label, the edit with its Reset button, the hint below.
constexpr int kRowHeight = 34;
// Each row lies 34 units below the one before, so the edit of row 2 is at 10 + 2 * 34 = 78. The
// hint of row 4 starts at 25 + 136 = 161 and ends at 171, just above the accessory text at 182; a
// sixth row would need that text and the buttons moved down.
DialogControl Label(int row, const char* text) { return {DlgCtl::LText, IDC_STATIC, text, {10, 12 + row * kRowHeight, 136, 10}}; }
DialogControl Edit(int row, UINT id) { return {DlgCtl::EditText, id, "", {150, 10 + row * kRowHeight, 50, 13}, ES_AUTOHSCROLL | WS_TABSTOP}; }
DialogControl Reset(int row, UINT id) { return {DlgCtl::PushButton, id, "Reset", {208, 10 + row * kRowHeight, 40, 13}, WS_TABSTOP}; }
DialogControl Hint(int row, UINT id) { return {DlgCtl::LText, id, "", {150, 25 + row * kRowHeight, 130, 10}}; }

// Save starts disabled and is enabled by the first change.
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
// Runs during static initialisation and reads kTemplate, so it must stay below it: objects in one
// source file are initialised in the order they are defined.
const bool kRegistered = AfxRegisterDialogTemplate(kTemplate);


// The edit of each limit field, in the fields' order.
constexpr UINT kFieldIds[] = {IDC_MIN_APL, IDC_MAX_PZC, IDC_MIN_FF, IDC_MIN_VCPL, IDC_MAX_VCPL};
}  // namespace

// The five edits share one handler, which needs no field id because it copies all the controls at
// once.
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

CDailyCheckSettingsDlg::CDailyCheckSettingsDlg(CDailyCheckLimits& limits, CWnd* pParent)
    : CDialog(IDD, pParent), m_limits(limits)
{
    (void)kRegistered;
}

// The controls are bound straight to the members of m_limits, so UpdateData(TRUE) changes the
// shared limits and not a private copy. Each length check must directly follow the exchange of its
// own field, because MFC validation acts on the control exchanged last.
void CDailyCheckSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MAX_VCPL, m_limits.m_strMaxVCPL);
    // Three characters hold one digit, the point and one decimal, as in "1.2", the form in which
    // ReadLimits writes the ratios.
    DDV_MaxChars(pDX, m_limits.m_strMaxVCPL, 3);
    DDX_Text(pDX, IDC_MAX_PZC, m_limits.m_strMaxPZC);
    DDV_MaxChars(pDX, m_limits.m_strMaxPZC, 2);
    DDX_Text(pDX, IDC_MIN_VCPL, m_limits.m_strMinVCPL);
    DDV_MaxChars(pDX, m_limits.m_strMinVCPL, 3);
    DDX_Text(pDX, IDC_MIN_APL, m_limits.m_strMinAPL);
    // Six characters allow at most 999999, just under the upper bound of 1000000 in LimitRanges.
    DDV_MaxChars(pDX, m_limits.m_strMinAPL, 6);
    DDX_Text(pDX, IDC_HINT_MAX_VCPL, m_limits.m_strHintMaxVCPL);
    DDX_Text(pDX, IDC_HINT_PZC, m_limits.m_strHintPZC);
    DDX_Text(pDX, IDC_HINT_MFFC, m_limits.m_strHintMFFC);
    DDX_Text(pDX, IDC_HINT_MIN_VCPL, m_limits.m_strHintMinVCPL);
    DDX_Text(pDX, IDC_HINT_APL, m_limits.m_strHintAPL);
    DDX_Text(pDX, IDC_ACCESSORY, m_limits.m_strAccessoryText);
    DDX_Text(pDX, IDC_MIN_FF, m_limits.m_strMinFF);
    DDV_MaxChars(pDX, m_limits.m_strMinFF, 6);
}

BOOL CDailyCheckSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // An instance can be shown more than once, so the change flag and the Save button are reset at
    // each opening.
    m_bModified = FALSE;
    GetDlgItem(IDC_SAVE)->EnableWindow(FALSE);
    // Needed in addition to LoadSettings, which does not refresh the instrument when a mode was
    // requested, although the zero check limit and its hint still depend on the model.
    m_limits.TakeInstrument();
    m_limits.LoadSettings();
    // The N95 fit factor is shown but not editable, so its edit and Reset button are disabled. The
    // mode is known only after LoadSettings.
    if (m_limits.m_bN95Mode) {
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
    // Filling the edits also raises change notices. Without this guard the handler could copy
    // edits that are not yet filled over the texts just loaded, and would enable Save before the
    // user had changed anything.
    if (m_bShowing)
        return;
    // Each keystroke reaches m_limits at once, before any range check; the INI file changes only
    // in Save.
    UpdateData(TRUE);
    m_bModified = TRUE;
    GetDlgItem(IDC_SAVE)->EnableWindow(TRUE);
}

// Setting the text raises the same change notice as typing, so OnChangeLimit updates the limits
// and enables Save without further calls here.
void CDailyCheckSettingsDlg::SetField(UINT id, LPCTSTR text) { GetDlgItem(id)->SetWindowText(text); }
// The reset values repeat the defaults in ReadLimits and must be changed together with them: 70 in
// N95 mode and 1000 for the instrument alone here, and 3, 0.8 and 1.2 for the zero and valve
// limits in both modes.
void CDailyCheckSettingsDlg::OnResetParticle() { SetField(IDC_MIN_APL, m_limits.m_bN95Mode ? "70" : "1000"); }
void CDailyCheckSettingsDlg::OnResetZero() { SetField(IDC_MAX_PZC, "3"); }
// This is the default for the instrument alone; the button is disabled in N95 mode.
void CDailyCheckSettingsDlg::OnResetFitFactor() { SetField(IDC_MIN_FF, "50000"); }
void CDailyCheckSettingsDlg::OnResetValveMin() { SetField(IDC_MIN_VCPL, "0.8"); }
void CDailyCheckSettingsDlg::OnResetValveMax() { SetField(IDC_MAX_VCPL, "1.2"); }

void CDailyCheckSettingsDlg::OnSave()
{
    CWaitCursor wait;
    Save();
}

BOOL CDailyCheckSettingsDlg::Save()
{
    m_bModified = FALSE;
    UpdateData(TRUE);
    // Nothing is written unless all five limits pass. On a failure only the first one is reported.
    if (const std::optional<CDailyCheckLimits::TY_LIMIT_RANGE> invalid = m_limits.FirstInvalidLimit()) {
        AfxMessageBox(invalid->message);
        // The field number indexes kFieldIds, so that array must keep the order of EField:
        // kValveMin is 3 and gives IDC_MIN_VCPL.
        GotoDlgCtrl(GetDlgItem(kFieldIds[invalid->field]));
        return FALSE;
    }
    m_limits.Write();
    m_bModified = FALSE;
    GetDlgItem(IDC_SAVE)->EnableWindow(FALSE);
    return TRUE;
}

void CDailyCheckSettingsDlg::OnExit()
{
    UpdateData(TRUE);
    // The question is whether to discard, so No is the answer that saves.
    if (m_bModified && MessageBox("Discard Changes?", "Daily Check Settings", MB_ICONWARNING | MB_YESNO) == IDNO)
        OnSave();
    m_bModified = FALSE;
    EndDialog(IDOK);
}
