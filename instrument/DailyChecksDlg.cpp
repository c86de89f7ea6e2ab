/*
 * Shows the daily checks and passes the user's actions to m_engine, which holds the texts, button
 * states and progress shown here. Button clicks and timer ticks go into the engine; ShowState and
 * FocusStart bring its current state back to the controls. The dialog keeps no results of its own.
 * The host pointer is dereferenced in the constructor, so it must not be null.
 */
#include "instrument/DailyChecksDlg.h"

#include "instrument/DailyCheckSettingsDlg.h"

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

// Exit is the default button, so Enter chooses it unless another button has the focus.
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
// Must stay below kTemplate, which has to be initialised before it is registered.
const bool kRegistered = AfxRegisterDialogTemplate(kTemplate);
}  // namespace

BEGIN_MESSAGE_MAP(CDailyChecksDlg, CDialog)
    ON_BN_CLICKED(IDC_START, OnStart)
    ON_BN_CLICKED(IDC_SETTINGS, OnSettings)
    ON_BN_CLICKED(IDC_ADVANCED, OnAdvanced)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
    ON_BN_CLICKED(IDC_N95_BOX, OnN95Box)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDailyChecksDlg::CDailyChecksDlg(CInstrumentHost* pHost, CWnd* pParent)
    : CDialog(IDD, pParent), CTimedEngineDialogView(this), m_engine(*pHost, *this)
{
    (void)kRegistered;
}

// These fields are for display: the engine's texts flow to the controls through UpdateData(FALSE)
// in ShowState.
void CDailyChecksDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_STATUS, m_engine.m_strStatus);
    DDX_Text(pDX, IDC_PARTICLE_RESULT, m_engine.m_strParticleResult);
    DDX_Text(pDX, IDC_ZERO_RESULT, m_engine.m_strZeroResult);
    DDX_Text(pDX, IDC_MAXFF_RESULT, m_engine.m_strMaxFFResult);
    DDX_Text(pDX, IDC_VALVE_RESULT, m_engine.m_strValveResult);
    DDX_Text(pDX, IDC_N95_STATUS, m_engine.m_strN95Status);
}

BOOL CDailyChecksDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Comes after the base class has set up the dialog, since the engine is given this dialog as
    // its view and may update the controls.
    m_engine.Open();
    return TRUE;
}

// Kept apart from ShowState so that FocusStart can refresh the buttons without redrawing the texts
// and the progress bar.
void CDailyChecksDlg::ShowButtons()
{
    const CDailyChecksEngine::TButtons& buttons = m_engine.m_buttons;
    GetDlgItem(IDC_START)->EnableWindow(buttons.bStart);
    GetDlgItem(IDC_SETTINGS)->EnableWindow(buttons.bSettings);
    GetDlgItem(IDC_ADVANCED)->EnableWindow(buttons.bAdvanced);
    GetDlgItem(IDC_N95_BOX)->EnableWindow(buttons.bN95Box);
}

void CDailyChecksDlg::ShowState()
{
    UpdateData(FALSE);
    ShowButtons();
    GetDlgItem(IDC_N95_BOX)->ShowWindow(m_engine.m_bShowN95Box ? SW_SHOW : SW_HIDE);
    auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS));
    // The range goes first because a progress bar clamps its position to the current range: with
    // an old maximum of 100, setting 250 before raising the maximum to 300 would leave the bar at
    // 100.
    progress->SetRange32(0, m_engine.m_nProgressMax);
    progress->SetPos(m_engine.m_nProgress);
}

void CDailyChecksDlg::FocusStart()
{
    // A disabled button cannot take the focus, so the engine's button states are applied before
    // the focus moves to Start.
    ShowButtons();
    GotoDlgCtrl(GetDlgItem(IDC_START));
}

void CDailyChecksDlg::OnTimer(UINT_PTR nIDEvent)
{
    // Ticks from timers with another id are ignored.
    if (nIDEvent == kTimer)
        m_engine.OnTimer();
}

void CDailyChecksDlg::OnSettings()
{
    // The settings dialog works on the engine's own limits by reference, so m_pLimits must be set
    // and edits need no copying back.
    CDailyCheckSettingsDlg settings(*m_engine.m_pLimits);
    settings.DoModal();
    // Runs however the settings dialog was left, as its result is not examined.
    m_engine.ResumeWithLimits();
}

void CDailyChecksDlg::OnExit()
{
    // The engine is told first, while the dialog and its controls still exist.
    m_engine.Exit();
    EndDialog(IDOK);
}

void CDailyChecksDlg::OnN95Box()
{
    // Passes on the box's state after the click, so the engine receives the new choice and not a
    // toggle.
    m_engine.SetN95Box(static_cast<CButton*>(GetDlgItem(IDC_N95_BOX))->GetCheck() == BST_CHECKED);
}
