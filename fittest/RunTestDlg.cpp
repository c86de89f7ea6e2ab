/*
 * Puts the engine's state on the screen and passes clicks and timer ticks to the engine. The
 * engine keeps its texts, progress, button flags and colours in its own members; ShowState, which
 * it reaches through its view interface, copies them to the controls, and OnCtlColor asks it for
 * colours when a field paints. Every button handler and the timer go through RunOrHold, so a
 * message that arrives while earlier work is still going on waits its turn. Leave ends the dialog,
 * and work still held at that point is dropped.
 */
#include "fittest/RunTestDlg.h"

#include "core/FrameHost.h"
#include "fittest/FitTestDataDlg.h"
#include "platform/gdi/ClientDC.h"

namespace {

enum {
    IDC_PROGRESS = 91,
    IDC_AMBIENT = 104,
    IDC_MASK = 110,
    IDC_OVERALL = 277,
    IDC_PASS_LEVEL = 279,
    IDC_START = 335,
    IDC_NEW_TEST = 336,
    IDC_REDO_TEST = 337,
    IDC_VIEW_RECORD = 338,
    IDC_BACK = 339,
    IDC_HEADER = 340,
    IDC_FAST = 478,
    IDC_FAIL_EXERCISE = 485,
    IDC_NORMAL = 508,
    IDC_LARGE_STATUS = 592,
    IDC_STATUS = 593,
    IDC_EXIT = 1122,
    IDC_VANTOR = 1188,
};

// Index i of both tables belongs to exercise i. The loops over CRunTestEngine::kExercises read
// these tables, so that count must not exceed their 12 entries.
constexpr UINT kNameIds[12] = {122, 128, 133, 138, 142, 152, 155, 162, 169, 175, 180, 187};
constexpr UINT kFitFactorIds[12] = {242, 247, 253, 257, 260, 263, 266, 267, 269, 271, 273, 275};

// The constructor makes the brushes from these colours, and OnCtlColor reads the text background
// back from the brush, so a change here reaches both.
constexpr COLORREF kRed = RGB(255, 40, 40);
constexpr COLORREF kGreen = RGB(100, 255, 100);
constexpr COLORREF kYellow = RGB(255, 255, 128);

// Pixels kept free at each side of the large status text, and the height it never goes below.
constexpr int kLargeStatusMargin = 4;
constexpr int kSmallestStatusHeight = 12;

constexpr int kRowTop = 200;
// Rows lie 16 units apart: row 0 is at 200 and row 5 at 280. With a field height of 13 the last
// row ends at 293, above the buttons at 304.
constexpr int RowY(int row) { return kRowTop + 16 * row; }

DialogTemplate MakeTemplate()
{
    DialogTemplate t{CRunTestDlg::IDD, "Run Test: Fit Test Step 4 of 4", 459, 326, DialogFont{}, {}};
    // The lambda holds a reference to t, so it may be used only inside this function.
    auto add = [&t](DlgCtl kind, UINT id, const char* text, DlgRect rect, DWORD style = 0) {
        t.controls.push_back({kind, id, text, rect, style});
    };
    add(DlgCtl::EditText, IDC_HEADER, "", {10, 8, 262, 42}, ES_MULTILINE | ES_READONLY);
    add(DlgCtl::CheckBox, IDC_VANTOR, "N95-Vantor", {282, 10, 56, 10}, WS_TABSTOP);
    add(DlgCtl::PushButton, IDC_START, "&START", {349, 8, 100, 38}, WS_TABSTOP);
    add(DlgCtl::CText, IDC_LARGE_STATUS, "", {10, 56, 439, 90});
    add(DlgCtl::EditText, IDC_STATUS, "", {10, 152, 439, 13}, ES_READONLY | ES_AUTOHSCROLL);
    add(DlgCtl::Progress, IDC_PROGRESS, "", {10, 170, 439, 12});
    add(DlgCtl::LText, IDC_STATIC, "Exercise", {10, 189, 120, 9});
    add(DlgCtl::LText, IDC_STATIC, "Fit Factor", {134, 189, 40, 9});
    add(DlgCtl::LText, IDC_STATIC, "Exercise", {182, 189, 120, 9});
    add(DlgCtl::LText, IDC_STATIC, "Fit Factor", {306, 189, 40, 9});
    // Exercises 0 to 5 fill the left column and 6 to 11 the right. For i = 7, x is 182 and the row
    // is 1, so the name is at (182, 216) and its fit factor at (306, 216), under the right-hand
    // headings.
    for (int i = 0; i < 12; ++i) {
        const int x = i < 6 ? 10 : 182;
        add(DlgCtl::EditText, kNameIds[i], "", {x, RowY(i % 6), 120, 13}, ES_READONLY | ES_AUTOHSCROLL);
        add(DlgCtl::EditText, kFitFactorIds[i], "", {x + 124, RowY(i % 6), 40, 13}, ES_READONLY | ES_AUTOHSCROLL);
    }
    add(DlgCtl::GroupBox, IDC_STATIC, "Fit Factor", {356, 184, 93, 54});
    add(DlgCtl::LText, IDC_STATIC, "Overall", {362, 203, 36, 9});
    add(DlgCtl::EditText, IDC_OVERALL, "", {402, 201, 40, 13}, ES_READONLY);
    add(DlgCtl::LText, IDC_STATIC, "Pass Level", {362, 219, 36, 9});
    add(DlgCtl::EditText, IDC_PASS_LEVEL, "", {402, 217, 40, 13}, ES_READONLY);
    add(DlgCtl::GroupBox, IDC_STATIC, "Concentration Values", {356, 242, 93, 54});
    add(DlgCtl::LText, IDC_STATIC, "Ambient", {362, 261, 36, 9});
    add(DlgCtl::EditText, IDC_AMBIENT, "", {402, 259, 40, 13}, ES_READONLY);
    add(DlgCtl::LText, IDC_STATIC, "Mask", {362, 277, 36, 9});
    add(DlgCtl::EditText, IDC_MASK, "", {402, 275, 40, 13}, ES_READONLY);
    add(DlgCtl::PushButton, IDC_FAST, "Fa&st", {10, 304, 40, 14}, WS_TABSTOP);
    add(DlgCtl::PushButton, IDC_NORMAL, "&Normal", {54, 304, 40, 14}, WS_TABSTOP);
    add(DlgCtl::PushButton, IDC_FAIL_EXERCISE, "&Fail Ex.", {98, 304, 40, 14}, WS_TABSTOP);
    add(DlgCtl::PushButton, IDC_BACK, "< &Back", {129, 304, 58, 14}, WS_TABSTOP);
    add(DlgCtl::PushButton, IDC_NEW_TEST, "&New Test", {193, 304, 58, 14}, WS_TABSTOP);
    add(DlgCtl::PushButton, IDC_REDO_TEST, "&Redo Test", {257, 304, 58, 14}, WS_TABSTOP);
    add(DlgCtl::PushButton, IDC_VIEW_RECORD, "&View Record", {321, 304, 58, 14}, WS_TABSTOP);
    // The caption is only the starting text; ShowState replaces it with the engine's, since the
    // same button stops a running test and leaves the dialog.
    add(DlgCtl::DefPushButton, IDC_EXIT, "&Exit", {391, 304, 58, 14}, WS_TABSTOP);
    return t;
}

// The template is built and registered during static initialisation, so it is in place before a
// dialog asks for it by IDD.
const bool g_registered = AfxRegisterDialogTemplate(MakeTemplate());

}  // namespace

BEGIN_MESSAGE_MAP(CRunTestDlg, CFitTestDialog)
    ON_BN_CLICKED(IDC_START, OnStart)
    ON_BN_CLICKED(IDC_NEW_TEST, OnNewTest)
    ON_BN_CLICKED(IDC_REDO_TEST, OnRedoTest)
    ON_BN_CLICKED(IDC_VIEW_RECORD, OnViewRecord)
    ON_BN_CLICKED(IDC_BACK, OnBack)
    ON_BN_CLICKED(IDC_EXIT, OnStop)
    ON_BN_CLICKED(IDC_FAST, OnFast)
    ON_BN_CLICKED(IDC_NORMAL, OnNormal)
    ON_BN_CLICKED(IDC_FAIL_EXERCISE, OnFailExercise)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CRunTestDlg::CRunTestDlg(CWnd* pParent)
    : CFitTestDialog(IDD, pParent), CTimedEngineDialogView(this), m_engine(Host(), *this), m_brRed(kRed),
      m_brGreen(kGreen), m_brYellow(kYellow)
{
    (void)g_registered;
}

// The engine's warning window goes with the engine; the window flag of the frame is cleared then.
CRunTestDlg::~CRunTestDlg() = default;

// The controls are bound straight to the engine's strings, with no copies in the dialog.
// UpdateData(FALSE) in ShowState is therefore enough to show whatever the engine has set.
void CRunTestDlg::DoDataExchange(CDataExchange* pDX)
{
    CFitTestDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HEADER, m_engine.m_strHeader);
    DDX_Text(pDX, IDC_LARGE_STATUS, m_engine.m_strLargeStatus);
    DDX_Text(pDX, IDC_STATUS, m_engine.m_strStatus);
    for (int i = 0; i < CRunTestEngine::kExercises; ++i) {
        DDX_Text(pDX, static_cast<int>(kNameIds[i]), m_engine.m_astrExercise[i]);
        DDX_Text(pDX, static_cast<int>(kFitFactorIds[i]), m_engine.m_astrFitFactor[i]);
    }
    DDX_Text(pDX, IDC_OVERALL, m_engine.m_strOverallFF);
    DDX_Text(pDX, IDC_PASS_LEVEL, m_engine.m_strPassLevel);
    DDX_Text(pDX, IDC_AMBIENT, m_engine.m_strAmbient);
    DDX_Text(pDX, IDC_MASK, m_engine.m_strMask);
}

BOOL CRunTestDlg::OnInitDialog()
{
    CFitTestDialog::OnInitDialog();
    // The progress bar has to be attached before the engine starts, because ShowState uses it.
    m_progress.SubclassDlgItem(IDC_PROGRESS, this);
    m_progress.SetShowText(TRUE);
    // In the template Fail Ex. reaches from 98 to 138 and Back begins at 129, so the two would
    // overlap if it were shown.
    for (UINT id : {IDC_FAST, IDC_NORMAL, IDC_FAIL_EXERCISE})
        Show(id, FALSE);
    SetBoldFont(IDC_START, 30, m_startFont);
    // Comes last, as the engine can call back into this dialog, which by now has its controls
    // ready.
    m_engine.Initialize();
    return TRUE;
}

void CRunTestDlg::SetBoldFont(UINT nID, int nHeight, std::shared_ptr<CFont>& font)
{
    // A control does not own the font it is given, so the caller's shared pointer keeps it alive.
    // Without a font the control stays as it was.
    font = CFrameHost::Get().GetBoldFont(nHeight);
    if (font)
        GetDlgItem(static_cast<int>(nID))->SetFont(font.get());
}

// The large status text in the engine's height, or, where the whole text would not lie inside the
// control (a long exercise name in one word), in the largest smaller height where it does.
void CRunTestDlg::ShowLargeStatusFont()
{
    // Measuring is skipped while text and height are unchanged, as when a refresh moves only the
    // progress bar.
    if (m_nShownStatusHeight == m_engine.m_nLargeStatusHeight && m_strShownStatus == m_engine.m_strLargeStatus)
        return;
    m_nShownStatusHeight = m_engine.m_nLargeStatusHeight;
    m_strShownStatus = m_engine.m_strLargeStatus;
    CWnd* control = GetDlgItem(IDC_LARGE_STATUS);
    CRect room;
    control->GetClientRect(&room);
    // Takes the margin off both sides: a control 400 pixels wide leaves 392 for the text.
    room.DeflateRect(kLargeStatusMargin, 0);
    CClientDC dc(control);
    std::shared_ptr<CFont> font;
    // Goes down one pixel at a time until the text fits. The smallest height is accepted without
    // measuring, so the loop ends even for a text that fits at no height; a starting height of 12
    // or less is used as it is.
    for (int height = m_nShownStatusHeight;; --height) {
        font = CFrameHost::Get().GetBoldFont(height);
        if (!font || height <= kSmallestStatusHeight)
            break;
        CFont* old = dc.SelectObject(font.get());
        CRect needed(0, 0, room.Width(), 0);
        // DT_CALCRECT draws nothing and only sets the rectangle. With DT_WORDBREAK lines wrap at
        // the given width, but a single word wider than that widens the rectangle, which is what
        // the width test below catches.
        dc.DrawText(m_strShownStatus, &needed, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        // The font must be out of the device context before the next round replaces the pointer,
        // which may release it.
        dc.SelectObject(old);
        if (needed.Width() <= room.Width() && needed.Height() <= room.Height())
            break;
    }
    if (!font)
        return;
    // The control gets the new font before m_statusFont lets go of the old one, so it does not
    // point to a released font in between.
    control->SetFont(font.get());
    m_statusFont = font;
}

void CRunTestDlg::ShowState(BOOL bNow)
{
    // The engine may report a change while there is no window; its state stays in its members and
    // is shown by a later call.
    if (!m_hWnd)
        return;
    UpdateData(FALSE);
    ShowLargeStatusFont();
    m_progress.SetRange32(0, static_cast<int>(m_engine.m_nProgressMax));
    m_progress.SetPos(static_cast<int>(m_engine.m_nProgressPos));
    m_progress.SetWindowText(m_engine.m_strProgressLabel);
    const CRunTestEngine::TButtons& buttons = m_engine.m_buttons;
    Enable(IDC_START, buttons.bStart);
    Enable(IDC_NEW_TEST, buttons.bNewTest);
    Enable(IDC_REDO_TEST, buttons.bRedoTest);
    Enable(IDC_VIEW_RECORD, buttons.bViewRecord);
    Enable(IDC_BACK, buttons.bBack);
    Enable(IDC_FAST, buttons.bFast);
    Enable(IDC_NORMAL, buttons.bNormal);
    Enable(IDC_FAIL_EXERCISE, buttons.bFailExercise);
    SetText(IDC_EXIT, buttons.strExit);
    // The coloured fields ask their colours again when they paint.
    for (int i = 0; i < CRunTestEngine::kExercises; ++i) {
        GetDlgItem(static_cast<int>(kNameIds[i]))->Invalidate();
        GetDlgItem(static_cast<int>(kFitFactorIds[i]))->Invalidate();
    }
    GetDlgItem(IDC_OVERALL)->Invalidate();
    // Paints at once instead of waiting for the next paint message, for callers that do not return
    // to the message loop soon.
    if (bNow)
        RedrawWindow();
}

// Runs one piece of work at a time. If a timer tick comes in while Start is still working, the
// tick is put in m_held and runs after Start has returned. Held work runs in the order it arrived,
// including work added during the loop.
void CRunTestDlg::RunOrHold(const std::function<void()>& work)
{
    if (m_bBusy) {
        m_held.push_back(work);
        return;
    }
    m_bBusy = TRUE;
    work();
    while (!m_held.empty() && !m_bLeft) {
        // The function is copied out before its element is erased, and it may add to m_held while
        // it runs, which can move the elements.
        const std::function<void()> next = m_held.front();
        m_held.erase(m_held.begin());
        next();
    }
    // After Leave the loop stops early, and the work still waiting must not run on a dialog that
    // is closing.
    m_held.clear();
    m_bBusy = FALSE;
}

void CRunTestDlg::Leave(EWizardStep next, int nResult)
{
    // Set before the dialog ends, so that RunOrHold starts no further held work and OnTimer stops
    // calling the engine. It is never set back.
    m_bLeft = TRUE;
    EndWithStep(next, nResult);
}

void CRunTestDlg::OnTimer(UINT_PTR)
{
    RunOrHold([this] {
        // RunOrHold itself does not check m_bLeft for work that runs at once, so a tick still on
        // its way after Leave is stopped here.
        if (!m_bLeft)
            m_engine.OnTimer();
    });
}

void CRunTestDlg::OnStart()
{
    RunOrHold([this] {
        // A click may have been held while other work disabled the button, so the flag is checked
        // when the work runs and not when the click came.
        if (m_engine.m_buttons.bStart)
            m_engine.Start();
    });
}

void CRunTestDlg::OnNewTest()
{
    RunOrHold([this] {
        m_engine.CloseTest();
        Leave(EWizardStep::NewTest, IDOK);
    });
}

// Also serves Redo Test, which calls this handler. The test is closed before the wizard returns to
// step 3.
void CRunTestDlg::OnBack()
{
    RunOrHold([this] {
        m_engine.CloseTest();
        m_engine.SwitchDpHvOnLeaving(FALSE);
        Leave(EWizardStep::ProtocolInfo, IDCANCEL);
    });
}

void CRunTestDlg::OnViewRecord()
{
    RunOrHold([this] {
        // The timer is stopped before the modal dialog opens. m_bBusy stays set until that dialog
        // closes, so other work arriving meanwhile is held.
        StopTimer();
        CFitTestDataDlg dataDlg;
        dataDlg.DoModal();
    });
}

void CRunTestDlg::OnStop()
{
    RunOrHold([this] {
        // During a test the button only stops it and the dialog stays open. A press when no test
        // is running leaves the wizard.
        if (m_engine.m_nRunState == CRunTestEngine::kRunning) {
            m_engine.Stop();
            return;
        }
        m_engine.Initialize();
        m_engine.CloseTest();
        m_engine.SwitchDpHvOnLeaving(TRUE);
        Leave(EWizardStep::End, IDCANCEL);
    });
}

void CRunTestDlg::OnFast()
{
    RunOrHold([this] { m_engine.SetFast(TRUE); });
}

void CRunTestDlg::OnNormal()
{
    RunOrHold([this] { m_engine.SetFast(FALSE); });
}

void CRunTestDlg::OnFailExercise()
{
    RunOrHold([this] {
        m_engine.FailExercise();
        // Shows the new state without forcing an immediate repaint.
        ShowState(FALSE);
    });
}

// Returns a pointer to one of the dialog's own brushes, or null for a colour without one, which
// OnCtlColor takes as a request for the default painting.
CBrush* CRunTestDlg::Brush(CRunTestEngine::EColour colour)
{
    switch (colour) {
    case CRunTestEngine::kRed: return &m_brRed;
    case CRunTestEngine::kGreen: return &m_brGreen;
    case CRunTestEngine::kYellow: return &m_brYellow;
    default: return nullptr;
    }
}

HBRUSH CRunTestDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Without a window the id is 0, which matches none of the fields below.
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    CRunTestEngine::EColour colour = CRunTestEngine::kNoColour;
    for (int i = 0; i < CRunTestEngine::kExercises; ++i) {
        if (id == static_cast<int>(kNameIds[i]))
            colour = m_engine.NameColour(i);
        // The two engine calls count differently: names from 0, fit factors from 1. For the first
        // exercise these are NameColour(0) and FitFactorColour(1).
        if (id == static_cast<int>(kFitFactorIds[i]))
            colour = m_engine.FitFactorColour(i + 1);
    }
    if (id == IDC_OVERALL)
        colour = m_engine.OverallColour();
    CBrush* brush = Brush(colour);
    // Read-only edit fields ask for their colours with the static message, so both kinds have to
    // be let through.
    if (!brush || (nCtlColor != CTLCOLOR_EDIT && nCtlColor != CTLCOLOR_STATIC))
        return CFitTestDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    LOGBRUSH logBrush;
    brush->GetLogBrush(&logBrush);
    // The brush fills the field, while the background colour is painted behind the letters.
    // Without this line the text would stand on a strip of another colour.
    pDC->SetBkColor(logBrush.lbColor);
    // The brush remains the dialog's member, since the system goes on using the returned handle
    // after this call.
    return *brush;
}
