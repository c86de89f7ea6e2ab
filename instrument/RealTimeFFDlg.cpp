/*
 * Shows the real-time fit factor measurement and passes the user's clicks and the timer's ticks to
 * the engine, which does the measuring. The engine keeps the texts, scale and bar position and
 * calls back ShowState, which copies them into the controls, so the dialog holds no readings of
 * its own. The engine is opened last in OnInitDialog because it calls back at once to start the
 * timer and show the state, which needs the controls to exist.
 */
#include "instrument/RealTimeFFDlg.h"

#include "core/FrameHost.h"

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

const char* const kWideScale[] = {"-- 1", "-- 10", "-- 100", "-- 1,000", "-- 10,000", "-- 100,000"};
// The blank labels are half decades: on the range of 250 the labels lie 50 apart, so 10 (position
// 100) is the third and 100 (position 200) the fifth.
const char* const kN95Scale[] = {"-- 1", "-- ", "-- 10", "-- ", "-- 100", "-- "};

// The scale labels sit beside the bar at the positions they name.
constexpr int kBarTop = 34;
constexpr int kBarHeight = 130;
DialogControl ScaleLabel(int n)
{
    // Taking off 5 centres the 9-unit label on its level: label 0 starts at 159 for the bar's
    // bottom at 164, and label 5 at 29 for its top at 34.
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

CRealTimeFFDlg::CRealTimeFFDlg(CInstrumentHost* pHost, CWnd* pParent)
    : CDialog(IDD, pParent), CTimedEngineDialogView(this), m_engine(*pHost, *this)
{
    (void)kRegistered;
}

// The texts are bound to the engine's own strings, so UpdateData(FALSE) shows them and
// UpdateData(TRUE) would overwrite them.
void CRealTimeFFDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_STATUS, m_engine.m_strStatus);
    DDX_Text(pDX, IDC_AMBIENT, m_engine.m_strAmbient);
    DDX_Text(pDX, IDC_MASK, m_engine.m_strMask);
    DDX_Text(pDX, IDC_FIT_FACTOR, m_engine.m_strFitFactor);
    DDX_Text(pDX, IDC_N95_STATUS, m_engine.m_strN95Status);
}

BOOL CRealTimeFFDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Kept in a member because SetFont does not take ownership: the font must live as long as the
    // control uses it.
    m_statusFont = CFrameHost::Get().GetBoldFont(20);
    if (m_statusFont)
        GetDlgItem(IDC_STATUS)->SetFont(m_statusFont.get());
    if (!m_engine.Open())
        EndDialog(IDCANCEL);
    return TRUE;
}

void CRealTimeFFDlg::ShowScale()
{
    if (m_engine.m_eScale == CRealTimeFFEngine::kNoScale)
        return;
    const BOOL wide = m_engine.m_eScale == CRealTimeFFEngine::kWideScale;
    for (int n = 0; n < 6; ++n)
        SetDlgItemText(kScaleIds[n], wide ? kWideScale[n] : kN95Scale[n]);
    static_cast<CProgressCtrl*>(GetDlgItem(IDC_BAR))->SetRange32(0, wide ? 500 : 250);
}

void CRealTimeFFDlg::ShowState()
{
    UpdateData(FALSE);
    // The range goes first, since a progress bar clamps its position to the range in force.
    ShowScale();
    static_cast<CProgressCtrl*>(GetDlgItem(IDC_BAR))->SetPos(m_engine.m_nBarPos);
    GetDlgItem(IDC_N95_BOX)->ShowWindow(m_engine.m_bShowN95Box ? SW_SHOW : SW_HIDE);
}

void CRealTimeFFDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimer)
        m_engine.OnTimer();
}

void CRealTimeFFDlg::OnRefresh()
{
    CWaitCursor wait;
    m_engine.Restart();
}

void CRealTimeFFDlg::OnN95Box()
{
    // Disabled before the engine sleeps for a second, so that clicks queued meanwhile do not
    // toggle it again.
    GetDlgItem(IDC_N95_BOX)->EnableWindow(FALSE);
    m_engine.SetN95Box(static_cast<CButton*>(GetDlgItem(IDC_N95_BOX))->GetCheck() == BST_CHECKED);
}

void CRealTimeFFDlg::OnExit()
{
    m_engine.Exit();
    EndDialog(IDOK);
}
