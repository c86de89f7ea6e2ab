/*
 * Checks that MFC-style windows running on Qt widgets behave as on Windows: commands, timers,
 * subclassed controls, spin buttons, upper-case edits, fonts and scroll bars. The tests create
 * windows, drive them with messages, Qt events or widget calls, and read the counters that small
 * window classes keep in their handlers. Sent messages are handled before the call returns, while
 * posted ones and running timers need the event pump. Dialog templates are registered by
 * namespace-scope constants, before the tests run.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QFont>
#include <QFontInfo>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include "platform/base/Tick.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Afxwin.h"

namespace {
constexpr UINT ID_DO_IT = 360;
constexpr UINT ID_APP_THING = 390;

// Records what its handlers receive, so a test can tell a message that arrived from one that was
// held back.
class CModeWnd : public CWnd {
public:
    int m_nMode = 1;
    int m_nDone = 0;
    std::vector<UINT_PTR> m_ticks;
    int m_nUser = 0;

    void OnDoIt() { ++m_nDone; }
    // Only mode 2 disables the command; the tests switch m_nMode to open or close this gate.
    void OnUpdateDoIt(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nMode != 2); }
    void OnTimer(UINT_PTR nIDEvent) { m_ticks.push_back(nIDEvent); }
    // The fixed 7 lets a test see that the handler's result travels back through SendMessage.
    LRESULT OnUser(WPARAM w, LPARAM) { m_nUser += static_cast<int>(w); return 7; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModeWnd, CWnd)
    ON_COMMAND(ID_DO_IT, OnDoIt)
    ON_UPDATE_COMMAND_UI(ID_DO_IT, OnUpdateDoIt)
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER + 100, OnUser)
END_MESSAGE_MAP()
}  // namespace

TEST(Commands, DisabledCommandIsNotExecutedAlsoWhenSent)
{
    CModeWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "w", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    wnd.SendMessage(WM_COMMAND, ID_DO_IT);
    EXPECT_EQ(wnd.m_nDone, 1);
    // Nothing refreshes a menu between this change and the next send, so the count stays at 1 only
    // if the update handler is asked when the command arrives.
    wnd.m_nMode = 2;
    wnd.SendMessage(WM_COMMAND, ID_DO_IT);
    EXPECT_EQ(wnd.m_nDone, 1);
    wnd.m_nMode = 0;
    wnd.PostMessage(WM_COMMAND, ID_DO_IT);
    EXPECT_EQ(wnd.m_nDone, 1) << "a posted command waits for the queue";
    tav::ui::PumpPendingEvents();
    EXPECT_EQ(wnd.m_nDone, 2);
}

TEST(Commands, UpdateWindowPaintsButRunsNoPostedCommand)
{
    CModeWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "w", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    wnd.PostMessage(WM_COMMAND, ID_DO_IT);
    wnd.ShowWindow(SW_SHOWNORMAL);
    // Painting at once must not be done by emptying the whole event queue, or the command posted
    // above would run here and m_nDone would be 1 too early.
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.m_nDone, 0) << "posted commands wait for the message loop";
    tav::ui::PumpPendingEvents();
    EXPECT_EQ(wnd.m_nDone, 1);
}

TEST(Commands, UserMessagesReachTheirHandlerWithTheirResult)
{
    CModeWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "w", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(wnd.SendMessage(WM_USER + 100, 3), 7);
    EXPECT_EQ(wnd.m_nUser, 3);
}

TEST(Timers, StepDirectlyAndRunForReal)
{
    CModeWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "w", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    wnd.SetTimer(1, 1000);
    EXPECT_EQ(wnd.GetTimerInterval(1), 1000);
    // Sent by hand, the tick arrives without waiting out the 1000 ms, and since no events were
    // pumped it is the only one.
    wnd.SendMessage(WM_TIMER, 1);
    ASSERT_EQ(wnd.m_ticks.size(), 1u);
    EXPECT_TRUE(wnd.KillTimer(1));
    // An interval of -1 means that no such timer runs; killing it a second time returns false.
    EXPECT_EQ(wnd.GetTimerInterval(1), -1);
    EXPECT_FALSE(wnd.KillTimer(1));
    // One tick is already stored, so reaching three takes two real ones from timer 2, and the last
    // id must be 2.
    wnd.SetTimer(2, 5);
    tav::ui::PumpEventsFor(2000, [&] { return wnd.m_ticks.size() >= 3; });
    EXPECT_GE(wnd.m_ticks.size(), 3u);
    EXPECT_EQ(wnd.m_ticks.back(), 2u);
    wnd.DestroyWindow();
    // Counted after the window is gone; the 30 ms that follow would have room for about six ticks
    // of 5 ms.
    const size_t after = wnd.m_ticks.size();
    tav::ui::PumpEventsFor(30);
    EXPECT_EQ(wnd.m_ticks.size(), after) << "timers end with their window";
}

TEST(Timers, RunOnTheProgramsClock)
{
    // At this scale 10000 ms pass in 10 ms, so three ticks need about 30 ms, while
    // GetTimerInterval still reports the unscaled 10000.
    tav::SetClockScale(0.001);
    CModeWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "w", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    wnd.SetTimer(1, 10000);
    EXPECT_EQ(wnd.GetTimerInterval(1), 10000);
    tav::ui::PumpEventsFor(2000, [&] { return wnd.m_ticks.size() >= 3; });
    EXPECT_GE(wnd.m_ticks.size(), 3u) << "ten-second ticks every 10 ms";
    wnd.DestroyWindow();
    // The scale is not tied to the window, so it is put back for the tests that follow.
    tav::SetClockScale(1.0);
}

namespace {
// A bar that keeps its own position and label and paints itself, as subclassing controls do.
class CCountingBar : public CProgressCtrl {
public:
    int m_nPos = 0;
    int m_nPaints = 0;
    CString m_strLabel;
    // Answers with the previous position, as PBM_SETPOS does: setting 40 and then 50 returns 0 and
    // then 40. Default() is not called, so the position is kept only in m_nPos.
    LRESULT OnSetPos(WPARAM w, LPARAM)
    {
        const int old = m_nPos;
        m_nPos = static_cast<int>(w);
        return old;
    }
    LRESULT OnSetText(WPARAM w, LPARAM l)
    {
        // Copied into the CString because the pointer belongs to the sender; Default() then passes
        // the same message on to the control.
        m_strLabel = reinterpret_cast<LPCTSTR>(l);
        return Default();
    }
    void OnPaint() { ++m_nPaints; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingBar, CProgressCtrl)
    ON_MESSAGE(PBM_SETPOS, OnSetPos)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CClickLabel : public CStatic {
public:
    int m_nClicks = 0;
    int m_nReflected = 0;
    void OnLButtonDown(UINT, CPoint)
    {
        ++m_nClicks;
        // Lets the label handle the press itself as well, since a handler replaces the control's
        // own treatment of the message.
        Default();
    }
    void OnClicked() { ++m_nReflected; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CClickLabel, CStatic)
    ON_WM_LBUTTONDOWN()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

class CLinkParent : public CModeWnd {
public:
    int m_nParentSaw = 0;
    void OnLinkClicked() { ++m_nParentSaw; }
    DECLARE_MESSAGE_MAP()
};
// The parent maps the same click that CClickLabel reflects, so its counter shows which of the two
// received it.
BEGIN_MESSAGE_MAP(CLinkParent, CModeWnd)
    ON_STN_CLICKED(3001, OnLinkClicked)
END_MESSAGE_MAP()
}  // namespace

TEST(Subclassing, ControlMessagesAndEventsReachTheSubclassingObject)
{
    CLinkParent parent;
    ASSERT_TRUE(parent.Create(nullptr, "p", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CCountingBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 3000));
    bar.SetRange32(0, 100);
    EXPECT_EQ(bar.SetPos(40), 0);
    EXPECT_EQ(bar.SetPos(50), 40);
    EXPECT_EQ(bar.m_nPos, 50);
    bar.SetWindowText("Exercise 1");
    EXPECT_EQ(bar.m_strLabel, "Exercise 1");
    CString text;
    bar.GetWindowText(text);
    EXPECT_EQ(text, "") << "a progress bar shows no text of its own";
    bar.RedrawWindow();
    EXPECT_GE(bar.m_nPaints, 1);

    CStatic plain;
    // Without SS_NOTIFY a static control sends its parent no click notifications.
    ASSERT_TRUE(plain.Create("Link", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 40, 110, 60), &parent, 3001));
    CClickLabel link;
    // No second window is made: link takes over the one that plain created, and plain.m_hWnd stays
    // usable below.
    ASSERT_TRUE(link.SubclassDlgItem(3001, &parent));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(link.m_hWnd, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link.m_hWnd, &release);
    EXPECT_EQ(link.m_nClicks, 1);
    EXPECT_EQ(link.m_nReflected, 1) << "the click notification is reflected to the control";
    EXPECT_EQ(parent.m_nParentSaw, 0) << "a reflected notification does not reach the parent";
    // Detach ends the subclassing but leaves the window alive, so the next click is no longer
    // reflected and m_nParentSaw goes from 0 to 1.
    link.Detach();
    QApplication::sendEvent(plain.m_hWnd, &release);
    EXPECT_EQ(parent.m_nParentSaw, 1);
    parent.DestroyWindow();
}

namespace {
// In the template below the edit has to come before the spin button, because UDS_AUTOBUDDY takes
// the preceding control as the buddy; UDS_SETBUDDYINT then writes the position into it.
constexpr UINT kSpinTemplate = 9010;
class CSpinDlg : public CDialog {
public:
    CSpinDlg() : CDialog(kSpinTemplate) {}
    std::vector<int> m_deltas;
    void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // iDelta is the step about to be made, not the new position; the result 0 lets it go
        // ahead, where another value would refuse it.
        m_deltas.push_back(reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSpinDlg, CDialog)
    ON_NOTIFY(UDN_DELTAPOS, 1101, OnDeltaPos)
END_MESSAGE_MAP()
const bool spinRegistered = AfxRegisterDialogTemplate({kSpinTemplate, "Sample Timing", 120, 40, {},
    {
        {DlgCtl::EditText, 1100, "", {7, 7, 40, 12}, ES_NUMBER},
        {DlgCtl::UpDown, 1101, "", {47, 7, 10, 12}, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT},
    }});
}  // namespace

TEST(Spin, StepsNotifyTheParentAndShowThePositionInTheBuddy)
{
    CSpinDlg dlg;
    ASSERT_TRUE(dlg.Create(kSpinTemplate));
    auto* spin = static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(1101));
    spin->SetRange32(0, 60);
    spin->SetPos(5);
    CString text;
    dlg.GetDlgItemText(1100, text);
    EXPECT_EQ(text, "5");
    // The position goes from 5 to 6 and back to 5, so the deltas depend on the up arrow being
    // found first.
    for (QAbstractButton* arrow : spin->m_hWnd->findChildren<QAbstractButton*>())
        arrow->click();  // up, then down
    EXPECT_EQ(dlg.m_deltas, (std::vector<int>{1, -1}));
    EXPECT_EQ(spin->GetPos(), 5);
    spin->SetPos(99);
    EXPECT_EQ(spin->GetPos(), 60) << "the position stays in the range";
    dlg.DestroyWindow();
}

namespace {
constexpr UINT kUpperCaseTemplate = 9019;
// Registering in an initialiser puts the template in place before the test that creates the
// dialog.
const bool upperCaseRegistered = AfxRegisterDialogTemplate({kUpperCaseTemplate, "Person", 160, 40, {},
    {
        {DlgCtl::EditText, 1100, "", {7, 7, 80, 12}, ES_UPPERCASE},
        {DlgCtl::ComboBox, 1101, "", {7, 22, 80, 60}, CBS_DROPDOWN | CBS_UPPERCASE},
        {DlgCtl::EditText, 1102, "", {90, 7, 60, 28}, ES_MULTILINE | ES_UPPERCASE},
    }});
}  // namespace

// Typed or set, an upper-case edit maps each letter to one letter, as Windows does: "ß" and the
// letters whose upper case is two letters elsewhere stay as they are.
TEST(Edit, UpperCaseEditsMapEachLetterToOneLetter)
{
    (void)upperCaseRegistered;
    CDialog dlg(kUpperCaseTemplate);
    ASSERT_TRUE(dlg.Create(kUpperCaseTemplate));
    // The cast gives null when a control is built from another widget class, which the assertion
    // below catches.
    auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItem(1100)->m_hWnd);
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(1101)->m_hWnd);
    ASSERT_TRUE(edit && combo && combo->lineEdit());
    for (QLineEdit* line : {edit, combo->lineEdit()}) {
        // Inserts at the cursor, as typing does. Full upper-casing would turn ß into SS and the ﬁ
        // ligature into FI, making the text longer; here only letters with a single-letter upper
        // case change, such as the final x.
        line->insert(QString::fromUtf8("straße ŉ ﬁx"));
        EXPECT_EQ(line->text().toStdString(), "STRAßE ŉ ﬁX");
    }
    auto* note = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(1102)->m_hWnd);
    ASSERT_TRUE(note);
    note->insertPlainText(QString::fromUtf8("straße"));
    // A second insert shows that the conversion left the cursor at the end: six letters and then
    // one make position 7.
    note->insertPlainText("n");
    EXPECT_EQ(note->toPlainText().toStdString(), "STRAßEN");
    EXPECT_EQ(note->textCursor().position(), 7) << "typing goes on where it was";
    // Covers text set by the program rather than typed, for the single-line and the multi-line
    // edit.
    for (UINT id : {1100, 1102}) {
        dlg.SetDlgItemText(static_cast<int>(id), "müller straße");
        CString text;
        dlg.GetDlgItemText(static_cast<int>(id), text);
        EXPECT_EQ(text, "MÜLLER STRAßE") << id;
    }
    dlg.DestroyWindow();
}

TEST(Toolkit, WindowsFontFacesAreDrawnWithLiberationSans)
{
    // QFontInfo tells the family really used, whereas QFont would just repeat the face asked for.
    for (const char* face : {"Arial", "MS Sans Serif"})
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(face), 10)).family(), QStringLiteral("Liberation Sans")) << face;
}

// A scroll bar keeps its groove and arrows between paints and draws only its thumb anew: at every
// position, at both ends and for an empty range it shows the pixels the style draws for it whole.
TEST(ScrollBarLook, KeptGrooveShowsWhatTheStyleDraws)
{
    CWnd parent;
    parent.Create(nullptr, "bars", WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 1);
    for (const bool vertical : {true, false}) {
        CScrollBar bar;
        // Both bars are 17 pixels thick and 240 long, one upright and one lying.
        const CRect rect = vertical ? CRect(10, 10, 27, 250) : CRect(10, 10, 250, 27);
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ), rect, &parent, 7));
        auto* kept = static_cast<QScrollBar*>(bar.m_hWnd);
        // The reference is an ordinary QScrollBar of the same size and parent, drawn whole by the
        // style.
        QScrollBar plain(vertical ? Qt::Vertical : Qt::Horizontal, parent.m_hWnd);
        plain.setGeometry(kept->geometry());
        plain.show();
        // The same bar goes through the cases in turn, so a thumb left over from the previous
        // position would show up as a difference. They cover both ends, one step, the middle, a
        // larger page and an empty range.
        const struct {
            int min, max, page, pos;
        } cases[] = {{0, 1000, 1, 0}, {0, 1000, 1, 1}, {0, 1000, 1, 500}, {0, 1000, 1, 1000}, {0, 100, 20, 40}, {0, 0, 0, 0}};
        for (const auto& c : cases) {
            SCROLLINFO info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMin = c.min;
            info.nMax = c.max;
            info.nPage = static_cast<UINT>(c.page);
            info.nPos = c.pos;
            bar.SetScrollInfo(&info);
            // Copied from the tested bar, not from the case, because the two ranges differ:
            // Windows counts the page within the range, so 0 to 100 with a page of 20 scrolls no
            // further than 81, while Qt's maximum is the last position itself.
            plain.setRange(kept->minimum(), kept->maximum());
            plain.setPageStep(kept->pageStep());
            plain.setValue(kept->value());
            EXPECT_TRUE(kept->grab().toImage() == plain.grab().toImage())
                << (vertical ? "vertical" : "horizontal") << " bar at " << c.pos << " of " << c.min << "-" << c.max;
        }
    }
}
