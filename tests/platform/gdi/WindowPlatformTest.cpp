// What a spreadsheet-like window needs of the window layer: scroll-bar controls with large ranges,
// drawing outside the paint handler, inverting mixes, scrolling a window's own pixels, the other
// window of focus changes, the characters and key state Windows gives, replaceable system values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWidget>

#include "platform/gdi/Afxgdi.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Afxwin.h"

namespace {
// One scroll request as CProbe received it. The bar is null when the request came from the
// window's own bar and not from a control.
struct ScrollNote {
    UINT message, code, pos;
    CScrollBar* bar;
};

// A window that records what reaches it and paints one colour.
class CProbe : public CWnd {
public:
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, m_colour);
        // Copied while the paint DC is alive, so a test can later compare the area that was due
        // for painting with the one it expected.
        m_painted = dc.m_ps.rcPaint;
        ++m_nPaints;
    }
    // Both directions go into one list, which keeps their order of arrival; the message field
    // tells them apart. The handler never moves the bar itself, and the scroll-bar test depends on
    // that.
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pBar) { m_scrolls.push_back({WM_VSCROLL, nSBCode, nPos, pBar}); }
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pBar) { m_scrolls.push_back({WM_HSCROLL, nSBCode, nPos, pBar}); }
    void OnSetFocus(CWnd* pOld) { m_focusFrom = pOld; }
    void OnKillFocus(CWnd* pNew) { m_focusTo = pNew; }
    void OnChar(UINT nChar, UINT, UINT) { m_chars.push_back(nChar); }
    void OnKeyDown(UINT nChar, UINT, UINT) { m_keys.push_back(nChar); }

    COLORREF m_colour = RGB(255, 255, 255);
    CRect m_painted;
    int m_nPaints = 0;
    std::vector<ScrollNote> m_scrolls;
    CWnd* m_focusFrom = nullptr;
    // Starts at an address that no window has, so a null delivered by OnKillFocus can be told from
    // a handler that never ran.
    CWnd* m_focusTo = reinterpret_cast<CWnd*>(1);
    std::vector<UINT> m_chars, m_keys;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CProbe, CWnd)
    ON_WM_PAINT()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// A window whose context menu is made at run time; the chosen command comes back through its map.
class CMenuOwner : public CWnd {
public:
    // Builds the menu anew for each request. Both CMenu objects are locals, so tracking has to
    // finish inside this handler, before they are destroyed.
    void OnContextMenu(CWnd* pWnd, CPoint pos)
    {
        m_from = pWnd;
        m_at = pos;
        CMenu sub, menu;
        sub.CreatePopupMenu();
        sub.AppendMenu(MF_STRING, 502, "Deeper");
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 500, "First");
        menu.AppendMenu(MF_STRING | MF_GRAYED, 501, "Greyed");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.m_hMenu), "More");
        menu.CheckMenuItem(500, MF_CHECKED);
        // The meaning of the result depends on m_nFlags: with TPM_RETURNCMD it is the chosen
        // command or 0, otherwise it only tells success and the command arrives later through the
        // message map.
        m_nReturned = menu.TrackPopupMenu(m_nFlags, pos.x, pos.y, this);
    }
    // The mapped range 500 to 502 also covers the greyed item and the one in the submenu, so a
    // command sent for the wrong item would be recorded too.
    void OnCommandRange(UINT nID) { m_commands.push_back(nID); }

    UINT m_nFlags = TPM_LEFTALIGN | TPM_RIGHTBUTTON;
    CWnd* m_from = nullptr;
    CPoint m_at;
    // Neither 0 nor a command ID, so it shows that no menu has been tracked yet.
    BOOL m_nReturned = -1;
    std::vector<UINT> m_commands;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
    ON_WM_CONTEXTMENU()
    ON_COMMAND_RANGE(500, 502, OnCommandRange)
END_MESSAGE_MAP()

// Tools 50 pixels wide, their texts asked for when shown.
class CTipped : public CWnd {
public:
    // Integer division numbers the tools: x = 10 and x = 20 both give tool 0, 60 gives tool 1 and
    // 160 gives tool 3.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override { return point.x / 50; }
    BOOL OnToolTipNeedText(UINT_PTR nID, CString& text) override
    {
        text.Format("tool %d", static_cast<int>(nID));
        // The return value decides whether there is a tip. Tool 3 refuses although its text has
        // been filled in, so x from 150 to 199 shows nothing.
        return nID != 3;
    }
};

// Renders the whole window and picks one pixel. The client DC test compares m_nPaints across such
// a call, so there the grab must show the kept pixels without running OnPaint again.
QColor PixelAt(CWnd& wnd, int x, int y) { return wnd.m_hWnd->grab().toImage().pixelColor(x, y); }

// Ties a visible 200 by 100 top-level window to a scope. The destructor also runs when an ASSERT
// leaves the test early. Child objects declared after it are destroyed first, before their parent
// window goes.
struct Shown {
    CProbe top;
    Shown() { top.Create(nullptr, "probe", WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 1); }
    ~Shown() { top.DestroyWindow(); }
};
}  // namespace

TEST(WindowPlatform, ScrollBarKeepsRangesAbove32767AndReportsEveryRequestWithItsCode)
{
    Shown shown;
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(SBS_VERT | WS_VISIBLE, CRect(180, 0, 200, 100), &shown.top, 6));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 100000;
    info.nPage = 10;
    info.nPos = 70000;
    bar.SetScrollInfo(&info);
    EXPECT_EQ(bar.GetScrollPos(), 70000);
    // The last reachable position is nMax - nPage + 1, here 100000 - 10 + 1 = 99991.
    EXPECT_EQ(bar.GetScrollLimit(), 99991) << "the page shortens the way";
    // The return value is the previous position, 70000; the new one is cut from 200000 to 99991.
    EXPECT_EQ(bar.SetScrollPos(200000), 70000);
    EXPECT_EQ(bar.GetScrollPos(), 99991) << "a position is kept within the range";

    auto* q = qobject_cast<QScrollBar*>(bar.m_hWnd);
    bar.SetScrollPos(50000);
    // Stands for a click on the arrow. One click makes two notes, the request itself and
    // SB_ENDSCROLL, both sent to the parent window.
    q->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(shown.top.m_scrolls.size(), 2u);
    EXPECT_EQ(shown.top.m_scrolls[0].code, SB_LINEDOWN);
    EXPECT_EQ(shown.top.m_scrolls[0].bar, &bar);
    EXPECT_EQ(shown.top.m_scrolls[1].code, SB_ENDSCROLL);
    // The bar only asks; moving the thumb is the parent's task. CProbe merely records, so the
    // position is still 50000.
    EXPECT_EQ(bar.GetScrollPos(), 50000) << "the thumb stays where the parent left it";
    shown.top.m_scrolls.clear();
    q->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(shown.top.m_scrolls[0].code, SB_PAGEUP);
    shown.top.m_scrolls.clear();
    // Imitates a drag: press the thumb, move it, let go. Moving yields SB_THUMBTRACK. Letting go
    // yields SB_THUMBPOSITION followed by one closing note, which is why the check below looks at
    // the last but one.
    q->setSliderDown(true);
    q->setSliderPosition(88888);
    q->setSliderDown(false);
    ASSERT_GE(shown.top.m_scrolls.size(), 2u);
    EXPECT_EQ(shown.top.m_scrolls.front().code, SB_THUMBTRACK);
    // Cut to 16 bits, 88888 would arrive as 88888 - 65536 = 23352.
    EXPECT_EQ(shown.top.m_scrolls.front().pos, 88888u) << "all 32 bits of the tracked position";
    EXPECT_EQ(shown.top.m_scrolls[shown.top.m_scrolls.size() - 2].code, SB_THUMBPOSITION);
}

TEST(WindowPlatform, WindowScrollBarsTakeTheirRoomFromTheClientAreaAndNameNoControl)
{
    CProbe wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "bars", WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 200, 100), nullptr, 1));
    // The thickness of the bars is asked for rather than written down, because it depends on the
    // style in use.
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 200 - cx, 100 - cy));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 40000;
    info.nPage = 100;
    info.nPos = 39000;
    EXPECT_TRUE(wnd.SetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 39000);
    // Same rule as for a bar control: 40000 - 100 + 1 = 39901.
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 39901);
    qobject_cast<QScrollBar*>(wnd.GetScrollBarCtrl(SB_VERT)->m_hWnd)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_FALSE(wnd.m_scrolls.empty());
    EXPECT_EQ(wnd.m_scrolls.front().message, WM_VSCROLL);
    EXPECT_EQ(wnd.m_scrolls.front().code, SB_PAGEDOWN);
    EXPECT_EQ(wnd.m_scrolls.front().bar, nullptr) << "a window's own bar is no control";
    // Hiding the horizontal bar gives back its height only; the vertical one still takes cx from
    // the width.
    wnd.ShowScrollBar(SB_HORZ, FALSE);
    wnd.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 200 - cx, 100));
    wnd.DestroyWindow();
}

TEST(WindowPlatform, ClientDcDrawsOutsideThePaintHandlerAndInvertsAndScrollsTheWindowsPixels)
{
    Shown shown;
    shown.top.m_colour = RGB(0, 0, 255);
    shown.top.UpdateWindow();
    EXPECT_EQ(PixelAt(shown.top, 10, 10), QColor(0, 0, 255));
    {
        // The inner scope ends the DC before any pixel is read back.
        CClientDC dc(&shown.top);
        dc.FillSolidRect(0, 0, 20, 20, RGB(255, 0, 0));
        // Inverts the right half of the red square: (255, 0, 0) becomes (0, 255, 255). The PatBlt
        // below does the same to untouched blue at x from 20 to 29, giving (255, 255, 0).
        dc.InvertRect(CRect(10, 0, 20, 20));
        dc.PatBlt(20, 0, 10, 10, DSTINVERT);
    }
    EXPECT_EQ(PixelAt(shown.top, 5, 5), QColor(255, 0, 0)) << "drawn outside the paint handler";
    EXPECT_EQ(PixelAt(shown.top, 15, 5), QColor(0, 255, 255)) << "inverted";
    EXPECT_EQ(PixelAt(shown.top, 25, 5), QColor(255, 255, 0));
    {
        CClientDC dc(&shown.top);
        // R2_NOT inverts what is already there and ignores the pen's colour. LineTo leaves out its
        // end point, so the first line covers y from 0 to 49 and the second 0 to 9. At y = 20 the
        // blue is inverted once, at y = 5 twice.
        dc.SetROP2(R2_NOT);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        dc.MoveTo(50, 0);
        dc.LineTo(50, 50);
        dc.MoveTo(50, 0);
        dc.LineTo(50, 10);  // twice inverted: back as it was
    }
    EXPECT_EQ(PixelAt(shown.top, 50, 20), QColor(255, 255, 0));
    EXPECT_EQ(PixelAt(shown.top, 50, 5), QColor(0, 0, 255));

    const int paints = shown.top.m_nPaints;
    CRect uncovered;
    // Everything moves down by 30, so the red from (5, 5) is now at (5, 35) and the top 30 rows
    // are uncovered. With flags 0 the caller only learns of that strip and has to repaint it
    // itself.
    shown.top.ScrollWindowEx(0, 30, nullptr, nullptr, nullptr, &uncovered, 0);
    EXPECT_EQ(uncovered, CRect(0, 0, 200, 30));
    EXPECT_EQ(PixelAt(shown.top, 5, 35), QColor(255, 0, 0)) << "the pixels moved down";
    EXPECT_EQ(shown.top.m_nPaints, paints) << "without SW_INVALIDATE nothing is repainted";
    // Moving up by 10 uncovers rows 90 to 99. SW_INVALIDATE marks just that strip for painting,
    // and it stays pending until UpdateWindow.
    shown.top.ScrollWindowEx(0, -10, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    CRect pending;
    EXPECT_TRUE(shown.top.GetUpdateRect(&pending));
    EXPECT_EQ(pending, CRect(0, 90, 200, 100));
    shown.top.UpdateWindow();
    EXPECT_EQ(shown.top.m_painted, CRect(0, 90, 200, 100)) << "the paint DC names the area painted";
    // Painting has validated the strip, so no update area is left.
    EXPECT_FALSE(shown.top.GetUpdateRect(nullptr));
}

TEST(WindowPlatform, FocusNamesTheOtherWindowAndKeysComeAsWindowsSendsThem)
{
    Shown shown;
    CProbe a, b;
    a.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 50, 50), &shown.top, 2);
    b.Create(nullptr, nullptr, WS_VISIBLE, CRect(60, 0, 110, 50), &shown.top, 3);
    // The focus events are sent by hand, so the test needs no activation by the window system. A
    // QFocusEvent does not name the other widget; the layer has to remember that a lost the focus
    // just before b gained it.
    QFocusEvent out(QEvent::FocusOut), in(QEvent::FocusIn);
    QApplication::sendEvent(a.m_hWnd, &in);
    QApplication::sendEvent(a.m_hWnd, &out);
    QApplication::sendEvent(b.m_hWnd, &in);
    EXPECT_EQ(b.m_focusFrom, &a);

    // Each row pairs a Qt key press with the virtual key and the character expected from it.
    // Ctrl+C carries no text, yet must give control character 3 ('C' is 67, less 64). Keypad keys
    // have virtual keys of their own but the same characters as the main keys.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        UINT vk, ch;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "\r", VK_RETURN, 13},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", VK_ESCAPE, 27},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", VK_BACK, 8},
        {Qt::Key_C, Qt::ControlModifier, "", 'C', 3},
        {Qt::Key_5, Qt::KeypadModifier, "5", VK_NUMPAD0 + 5, '5'},
        {Qt::Key_Comma, Qt::NoModifier, ",", VK_OEM_COMMA, ','},
        {Qt::Key_Minus, Qt::KeypadModifier, "-", VK_SUBTRACT, '-'},
    };
    for (const auto& c : cases) {
        b.m_keys.clear();
        b.m_chars.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, c.text);
        QApplication::sendEvent(b.m_hWnd, &press);
        // A negative result means the high bit is set: the key is down. It must be clear again
        // after the release.
        EXPECT_LT(GetKeyState(static_cast<int>(c.vk)), 0) << c.vk;
        QApplication::sendEvent(b.m_hWnd, &release);
        EXPECT_GE(GetKeyState(static_cast<int>(c.vk)), 0) << c.vk;
        EXPECT_EQ(b.m_keys, std::vector<UINT>{c.vk});
        EXPECT_EQ(b.m_chars, std::vector<UINT>{c.ch});
    }
    // The low bit holds the toggle state. It is compared with its earlier value because the test
    // can't assume that Caps Lock starts off.
    const bool capsBefore = GetKeyState(VK_CAPITAL) & 1;
    QKeyEvent caps(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier), capsUp(QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier);
    QApplication::sendEvent(b.m_hWnd, &caps);
    QApplication::sendEvent(b.m_hWnd, &capsUp);
    EXPECT_NE(static_cast<bool>(GetKeyState(VK_CAPITAL) & 1), capsBefore) << "a lock key toggles";
}

TEST(WindowPlatform, SystemValuesComeFromTheStyleAndCanBeReplaced)
{
    EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
    EXPECT_GT(GetSystemMetrics(SM_CXHSCROLL), 0) << "the arrow width of a horizontal bar";
    EXPECT_GT(GetSystemMetrics(SM_CYHSCROLL), 0);
    // Answers every query with one fixed value, so a result can only match if it came through the
    // replaced service.
    struct Fixed : tav::ui::SystemValuesService {
        COLORREF Color(int) const override { return RGB(1, 2, 3); }
        int Metric(int) const override { return 17; }
    };
    tav::ui::SetSystemValuesService(std::make_shared<Fixed>());
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(1, 2, 3));
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    // Null brings back the values of the style; otherwise the fixed ones would stay in force for
    // the tests that follow. The last check presumes that the style's own width is not 17.
    tav::ui::SetSystemValuesService(nullptr);
    EXPECT_NE(GetSystemMetrics(SM_CXVSCROLL), 17);
}

TEST(WindowPlatform, RightReleaseAsksTheParentForAContextMenuMadeAtRunTimeAndItsCommandIsRouted)
{
    tav::testing::UiDriver driver;
    CMenuOwner owner;
    ASSERT_TRUE(owner.Create(nullptr, "owner", WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 1));
    CProbe child;
    child.Create(nullptr, nullptr, WS_VISIBLE, CRect(20, 20, 120, 80), &owner, 2);
    // Sends a right click straight to the child. m_from is cleared first, so that each click
    // proves anew that the press alone opens no menu.
    const auto click = [&] {
        owner.m_from = nullptr;
        const QPointF local(10, 5);
        const QPointF global = child.m_hWnd->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(child.m_hWnd, &press);
        EXPECT_EQ(owner.m_from, nullptr) << "no menu before the button is up";
        QApplication::sendEvent(child.m_hWnd, &release);
    };

    // The answer has to be lined up before the click, because the menu is tracked, and returns,
    // while the release event is still being handled.
    driver.OnPopupMenu(500);
    click();
    EXPECT_EQ(owner.m_from, &child) << "the window clicked, which has no menu of its own";
    // The click at (10, 5) in the child, whose corner lies at (20, 20), is (30, 25) in the owner's
    // client area.
    CPoint expected(30, 25);
    owner.ClientToScreen(&expected);
    EXPECT_EQ(owner.m_at, expected) << "screen coordinates";
    EXPECT_TRUE(owner.m_nReturned);
    EXPECT_TRUE(owner.m_commands.empty()) << "the command is posted";
    // The posted command reaches OnCommandRange only once events are pumped.
    tav::ui::PumpPendingEvents();
    EXPECT_EQ(owner.m_commands, std::vector<UINT>{500});

    owner.m_nFlags = TPM_RETURNCMD;
    driver.OnPopupMenu(502);
    click();
    EXPECT_EQ(owner.m_nReturned, 502) << "an item of a popup inside the menu";
    driver.OnPopupMenu(0);
    click();
    EXPECT_EQ(owner.m_nReturned, 0) << "dismissed";
    tav::ui::PumpPendingEvents();
    // The single 500 is still the one from the first click; neither of the two later menus added
    // anything.
    EXPECT_EQ(owner.m_commands, std::vector<UINT>{500}) << "no command with TPM_RETURNCMD";
    owner.DestroyWindow();
}

TEST(WindowPlatform, PopupWindowsFloatAboveTheirOwnerWithoutTakingTheFocus)
{
    Shown shown;
    CProbe field;
    field.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 50, 50), &shown.top, 2);
    // The focus must really be on field before the popup appears, or the later check that it stays
    // there would prove nothing. Pumping lets the activation take effect.
    shown.top.m_hWnd->activateWindow();
    field.SetFocus();
    tav::ui::PumpPendingEvents();
    ASSERT_EQ(CWnd::GetFocus(), &field);

    CProbe hint;
    // The owner passed is a child window, but a popup is attached to that child's top-level
    // window. Without WS_VISIBLE it starts hidden.
    ASSERT_TRUE(hint.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP, CRect(300, 200, 360, 220), &field, 0));
    EXPECT_TRUE(hint.m_hWnd->isWindow()) << "a top-level window";
    EXPECT_EQ(hint.m_hWnd->parentWidget(), shown.top.m_hWnd) << "owned by the owner's top-level window";
    EXPECT_FALSE(hint.IsWindowVisible());
    hint.ShowWindow(SW_SHOWNOACTIVATE);
    tav::ui::PumpPendingEvents();
    EXPECT_TRUE(hint.IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), &field) << "the popup never takes the focus";
    CRect placed;
    hint.GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(300, 200, 360, 220)) << "placed in screen coordinates";
    hint.DestroyWindow();
}

TEST(WindowPlatform, ToolTipsShowTheToolsTextAfterTheDelayAndStartAfreshOnAnotherTool)
{
    CTipped wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "tips", WS_VISIBLE, CRect(0, 0, 200, 50), nullptr, 1));
    wnd.EnableToolTips(TRUE);
    wnd.SetToolTipTimes(30, 32767);
    // Sends a move with no button held straight to the widget, so the real pointer plays no part.
    const auto moveTo = [&](int x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), wnd.m_hWnd->mapToGlobal(QPointF(x, 10)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(wnd.m_hWnd, &move);
    };
    moveTo(10);
    EXPECT_FALSE(QToolTip::isVisible()) << "not before the delay";
    // The 2000 ms are an upper limit: the wait ends as soon as the condition holds. The
    // expectation after it is what reports a tip that never came.
    tav::ui::PumpEventsFor(2000, [] { return QToolTip::isVisible(); });
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QString("tool 0"));
    moveTo(20);
    EXPECT_TRUE(QToolTip::isVisible()) << "the same tool keeps its tip";
    moveTo(60);
    // Visibility alone would not do here, as the tip of tool 0 may still be showing; the text has
    // to change as well.
    tav::ui::PumpEventsFor(2000, [] { return QToolTip::isVisible() && QToolTip::text() == "tool 1"; });
    EXPECT_EQ(QToolTip::text(), QString("tool 1")) << "another tool gets a tip of its own";
    moveTo(160);
    tav::ui::PumpEventsFor(2000, [] { return !QToolTip::isVisible(); });
    EXPECT_FALSE(QToolTip::isVisible()) << "a tool without text shows nothing";
    wnd.DestroyWindow();
}
