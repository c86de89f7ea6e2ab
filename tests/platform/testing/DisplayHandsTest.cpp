// The hands themselves, as the tests rely on them: what a click or a key gives has been handled when
// the hands return, and a key is tapped, not held. CTest runs these also through the display server,
// with and without a window manager (DisplayHands.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>
#include <chrono>
#include <thread>

#include "../ui/TestDialogs.h"
#include "platform/testing/DisplayHands.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/UiHooks.h"

using namespace uitest;
using tav::testing::ClickControl;

namespace {
const bool registered = RegisterTestTemplates();

// Stands for a program that is busy a while with each key it reads: longer than a keyboard waits
// before it repeats a key held down.
class BusyWithEachKey : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            std::this_thread::sleep_for(std::chrono::seconds(1));
        return false;
    }
};

// A button that ends its dialog and posts work for later, as a button that opens the dialog again
// once this one is gone does; the work notes whether the ended dialog was still on the screen.
class CEndsAndPostsDlg : public CDialog {
public:
    CEndsAndPostsDlg() : CDialog(kFormTemplate) {}
    bool m_bPostedRan = false;
    bool m_bShownWhenPostedRan = false;

private:
    void OnNested()
    {
        EndDialog(IDOK);
        QMetaObject::invokeMethod(
            qApp,
            [this, window = QPointer<QWidget>(m_hWnd)] {
                m_bPostedRan = true;
                m_bShownWhenPostedRan = window && window->isVisible();
            },
            Qt::QueuedConnection);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CEndsAndPostsDlg, CDialog)
    ON_BN_CLICKED(IDC_NESTED, OnNested)
END_MESSAGE_MAP()
}  // namespace

// What a click that ends a dialog posts runs from the loop that runs once the dialog is gone, not
// while the hand waits for the click to be handled, with the ended dialog still shown.
TEST(DisplayHands, WhatTheEndOfADialogPostsRunsOnceTheDialogIsGone)
{
    for (int round = 0; round < 3; ++round) {
        tav::testing::UiDriver driver;
        driver.OnDialog(kFormTemplate).Click(IDC_NESTED);
        CEndsAndPostsDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDOK);
        tav::ui::PumpEventsFor(10000, [&dialog] { return dialog.m_bPostedRan; });
        ASSERT_TRUE(dialog.m_bPostedRan) << "round " << round;
        EXPECT_FALSE(dialog.m_bShownWhenPostedRan) << "round " << round;
    }
}

// A window shown while none of the program is active becomes the active one, as a program's first
// window does on Windows, also where no window manager gives it the focus: keys typed go to it.
TEST(DisplayHands, AWindowShownWhileNoneIsActiveTakesTheKeys)
{
    for (int round = 0; round < 2; ++round) {
        tav::ui::PumpEventsFor(10000, [] { return QApplication::activeWindow() == nullptr; });
        CFormDlg form;
        ASSERT_TRUE(form.Create(kFormTemplate));
        form.ShowWindow(SW_SHOW);
        tav::ui::PumpEventsFor(10000, [&form] { return QApplication::activeWindow() == form.m_hWnd; });
        EXPECT_EQ(QApplication::activeWindow(), form.m_hWnd) << "round " << round;
        form.GetDlgItem(IDC_NAME)->SetFocus();
        std::string error;
        EXPECT_TRUE(tav::testing::TypeKeys("ann", error)) << error;
        CString name;
        form.GetDlgItemText(IDC_NAME, name);
        EXPECT_EQ(name.MakeUpper(), "ANN") << "round " << round;
        form.DestroyWindow();
    }
}

// Each click is handled before the hands return: the control clicked has the focus and shows what
// the clicks so far give. A window manager holds each click a moment before it lets it go on.
TEST(DisplayHands, EachClickIsHandledWhenTheHandsReturn)
{
    CFormDlg form;
    ASSERT_TRUE(form.Create(kFormTemplate));
    form.ShowWindow(SW_SHOW);
    const struct {
        int control;
        int check;  // what the control shows after the click
    } clicks[] = {
        {IDC_UPPER, BST_CHECKED}, {IDC_PORT2, BST_CHECKED}, {IDC_UPPER, BST_UNCHECKED}, {IDC_LINK2, BST_CHECKED},
        {IDC_PORT3, BST_CHECKED}, {IDC_UPPER, BST_CHECKED}, {IDC_PORT1, BST_CHECKED}, {IDC_LINK1, BST_CHECKED},
        {IDC_UPPER, BST_UNCHECKED},
    };
    int n = 0;
    for (int round = 0; round < 3; ++round)
        for (const auto& click : clicks) {
            auto* control = static_cast<CButton*>(form.GetDlgItem(click.control));
            ASSERT_EQ(ClickControl(control->m_hWnd), "");
            ++n;
            EXPECT_EQ(QApplication::focusWidget(), control->m_hWnd) << "click " << n << " on control " << click.control;
            EXPECT_EQ(control->GetCheck(), click.check) << "click " << n << " on control " << click.control;
        }
    form.DestroyWindow();
}

// A click goes where the window manager puts the window the program moved, however late the manager
// carries the move out: a click aimed before is let go on at the same point of the screen, another
// place of the window.
TEST(DisplayHands, AClickAfterTheProgramMovedItsWindowLandsWhereTheWindowManagerPutIt)
{
    if (!tav::testing::DisplayHandsOn() || !tav::testing::DisplayHandsMode().windowManager)
        GTEST_SKIP() << "a window manager carries out moves only through the display server";
    CFormDlg form;
    ASSERT_TRUE(form.Create(kFormTemplate));
    form.ShowWindow(SW_SHOW);
    auto* first = static_cast<CButton*>(form.GetDlgItem(IDC_PORT1));
    auto* second = static_cast<CButton*>(form.GetDlgItem(IDC_PORT2));
    ASSERT_EQ(ClickControl(second->m_hWnd), "");
    // One move takes the first button where the second was, the other back.
    const int apart = second->m_hWnd->y() - first->m_hWnd->y();
    for (int round = 0; round < 4; ++round) {
        CButton* aimed = round % 2 ? second : first;
        ASSERT_EQ(tav::testing::HoldTheWindowManager(500), "");
        form.m_hWnd->move(form.m_hWnd->pos() + QPoint(0, round % 2 ? apart : -apart));
        ASSERT_EQ(ClickControl(aimed->m_hWnd), "");
        EXPECT_EQ(aimed->GetCheck(), BST_CHECKED) << "round " << round;
    }
    form.DestroyWindow();
}

// Counts the double clicks a control is given.
class DoubleClicks : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::MouseButtonDblClick;
        return false;
    }
};

// Two clicks at one place are two clicks however late the busy server reads the first: it stamps a
// press with its own time when it reads it, so the second may follow closely by that time.
TEST(DisplayHands, TwoClicksAtOnePlaceAreNoDoubleClickWhenTheServerReadsTheFirstLate)
{
    if (!tav::testing::DisplayHandsOn())
        GTEST_SKIP() << "the server's time stamps clicks only through the display server";
    CFormDlg form;
    ASSERT_TRUE(form.Create(kFormTemplate));
    form.ShowWindow(SW_SHOW);
    QWidget* name = form.GetDlgItem(IDC_NAME)->m_hWnd;
    ASSERT_EQ(ClickControl(name), "");
    DoubleClicks doubles;
    name->installEventFilter(&doubles);
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(tav::testing::HoldTheServerAtTheNextPress(3 * interval), "");
        ASSERT_EQ(ClickControl(name), "");
        ASSERT_EQ(ClickControl(name), "");
    }
    name->removeEventFilter(&doubles);
    EXPECT_EQ(doubles.count, 0);
    form.DestroyWindow();
}

// A key is typed once however long the program takes to handle it.
TEST(DisplayHands, AKeyABusyProgramTakesLongToHandleIsTypedOnce)
{
    CFormDlg form;
    ASSERT_TRUE(form.Create(kFormTemplate));
    form.ShowWindow(SW_SHOW);
    CWnd* name = form.GetDlgItem(IDC_NAME);
    ASSERT_EQ(ClickControl(name->m_hWnd), "");
    BusyWithEachKey busy;
    name->m_hWnd->installEventFilter(&busy);
    std::string error;
    ASSERT_TRUE(tav::testing::TypeText("J", error)) << error;
    name->m_hWnd->removeEventFilter(&busy);
    CString typed;
    form.GetDlgItemText(IDC_NAME, typed);
    EXPECT_EQ(typed, "J");
    form.DestroyWindow();
}
