#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ShownMenus.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/TypeAhead.h"
#include "platform/ui/Afxwin.h"

namespace {
constexpr UINT ID_FIT_TEST = 360;
constexpr UINT ID_HELP_FILE = 390;
constexpr UINT ID_NOT_HANDLED = 353;

const char* const kSquare[] = {"24 24 2 1", ". c #FFFFFF", "# c #1060C0",
    "########################", "#......................#", "#......................#", "#...################...#",
    "#...################...#", "#...##............##...#", "#...##............##...#", "#...##............##...#",
    "#...##............##...#", "#...##............##...#", "#...##............##...#", "#...##............##...#",
    "#...##............##...#", "#...##............##...#", "#...##............##...#", "#...##............##...#",
    "#...##............##...#", "#...##............##...#", "#...################...#", "#...################...#",
    "#......................#", "#......................#", "#......................#", "########################"};

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

int g_liveViews = 0;
class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    CTestView() { ++g_liveViews; }
    ~CTestView() override { --g_liveViews; }
    void OnDraw(CDC*) override {}
    int m_nPrints = 0;
    void OnFilePrint() { ++m_nPrints; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

// An edit on a view that goes once it loses the focus, as the sheet's cell edit ends then.
class CGoingEdit : public CEdit {
public:
    void OnKillFocus(CWnd*) { ShowWindow(SW_HIDE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CGoingEdit, CEdit)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

// A view with such an edit that notes the characters typed to it; Ctrl+P asks a box over it.
class CTypedView : public CView {
    DECLARE_DYNCREATE(CTypedView)
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override { m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), this, 1); }
    void OnChar(UINT nChar, UINT, UINT) { m_typed += static_cast<char>(nChar); }
    void OnFilePrint() { AfxMessageBox("Print the page?", MB_OKCANCEL); }
    CGoingEdit m_edit;
    std::string m_typed;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTypedView, CView)
BEGIN_MESSAGE_MAP(CTypedView, CView)
    ON_WM_CHAR()
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

class CTestChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTestChild)
};
IMPLEMENT_DYNCREATE(CTestChild, CMDIChildWnd)

class CTestFrame : public CMDIFrameWnd {
public:
    int m_nMode = 1;
    int m_nFitTests = 0;
    bool m_bClosing = false;
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1 || !m_wndToolBar.CreateEx(this) || !m_wndToolBar.LoadBitmap(1))
            return -1;
        m_wndToolBar.SetSizes(CSize(31, 31), CSize(24, 24));
        const UINT buttons[] = {ID_FIT_TEST, ID_SEPARATOR, ID_HELP_FILE, ID_NOT_HANDLED};
        m_wndToolBar.SetButtons(buttons, 4);
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
            return -1;
        return 0;
    }
    void OnFitTest() { ++m_nFitTests; }
    void OnUpdateNotReportMode(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nMode != 2); }
    void OnClose()
    {
        m_bClosing = true;
        if (AfxMessageBox("Exit Tavolen Application?", MB_YESNO | MB_ICONQUESTION) == IDYES)
            CMDIFrameWnd::OnClose();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_COMMAND(ID_FIT_TEST, OnFitTest)
    ON_UPDATE_COMMAND_UI(ID_FIT_TEST, OnUpdateNotReportMode)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    int m_nHelp = 0;
    void OnHelp() { ++m_nHelp; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_HELP_FILE, OnHelp)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
END_MESSAGE_MAP()

const bool registered = [] {
    AfxRegisterStrings({{1, "Tavolen459\n\nTavole"},
                        {ID_FIT_TEST, "Start a fit test\nStart a fit test"},
                        {ID_HELP_FILE, "Display Adobe Acrobat format help file\nHelp"},
                        {ID_INDICATOR_CAPS, "CAP"},
                        {ID_INDICATOR_NUM, "NUM"},
                        {ID_INDICATOR_SCRL, "SCRL"}});
    AfxRegisterMenu(1, {MenuPopup("&File", {MenuCommand(ID_FILE_PRINT, "&Print..."), MenuSeparator(),
                                            MenuCommand(ID_APP_EXIT, "E&xit...")}),
                        MenuPopup("&Ambrix", {MenuCommand(ID_FIT_TEST, "&Fit Test..."),
                                              MenuCommand(ID_NOT_HANDLED, "&Copy...", MF_GRAYED)}),
                        MenuPopup("&Help", {MenuCommand(ID_HELP_FILE, "Help &File Contents...")})});
    AfxRegisterAccelerators(1, {{FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW}, {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT}});
    AfxRegisterBitmap(1, {kSquare, kSquare, kSquare});
    return true;
}();

struct FrameFixture : ::testing::Test {
    CTestApp app;
    CTestFrame* frame = new CTestFrame;
    void SetUp() override
    {
        ASSERT_TRUE(frame->LoadFrame(1));
        app.m_pMainWnd = frame;
        app.AddDocTemplate(new CMultiDocTemplate(1, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild), RUNTIME_CLASS(CTestView)));
        frame->ShowWindow(SW_SHOWMAXIMIZED);
    }
    void TearDown() override
    {
        if (app.m_pMainWnd) {
            tav::testing::UiDriver driver;
            driver.OnMessage("Exit Tavolen Application?", IDYES);
            frame->SendMessage(WM_CLOSE);
        }
        tav::ui::PumpPendingEvents();
    }
    QAction* ToolbarAction(UINT id) { return frame->m_wndToolBar.m_hWnd->findChild<QAction*>(QString::number(id)); }
};
}  // namespace

// The frame's focus, also through the display server.
using FrameFocus = FrameFixture;

// A child frame given the focus hands it to its view: once a box asked over an edit that went as the
// box took the focus is answered, the keys typed after it reach the view.
TEST_F(FrameFocus, AChildFrameGivenTheFocusHandsItToItsView)
{
    auto* typed = new CMultiDocTemplate(1, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild), RUNTIME_CLASS(CTypedView));
    app.AddDocTemplate(typed);
    typed->OpenDocumentFile(nullptr);
    auto* view = dynamic_cast<CTypedView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(tav::testing::ClickControl(view->m_edit.m_hWnd), "");
    tav::testing::UiDriver driver;
    driver.OnMessageAnsweredByKeys("Print the page?");
    std::string error;
    ASSERT_TRUE(tav::testing::TypeKeys("{Ctrl+P}{Escape}abc", error)) << error;
    tav::ui::PumpEventsFor(10000, [view] { return view->m_typed == "abc"; });
    EXPECT_EQ(view->m_typed, "abc");
    EXPECT_FALSE(view->m_edit.IsWindowVisible());
}

TEST_F(FrameFixture, CommandsRouteToFrameAndApplicationAndObeyUpdateHandlers)
{
    frame->SendMessage(WM_COMMAND, ID_FIT_TEST);
    frame->SendMessage(WM_COMMAND, ID_HELP_FILE);
    EXPECT_EQ(frame->m_nFitTests, 1);
    EXPECT_EQ(app.m_nHelp, 1);
    frame->m_nMode = 2;
    frame->SendMessage(WM_COMMAND, ID_FIT_TEST);
    EXPECT_EQ(frame->m_nFitTests, 1);
    frame->OnIdleUpdateCmdUI();
    EXPECT_FALSE(ToolbarAction(ID_FIT_TEST)->isEnabled());
    EXPECT_TRUE(ToolbarAction(ID_HELP_FILE)->isEnabled());
    EXPECT_FALSE(ToolbarAction(ID_NOT_HANDLED)->isEnabled()) << "a command nothing handles is disabled";
    frame->m_nMode = 1;
    frame->OnIdleUpdateCmdUI();
    EXPECT_TRUE(ToolbarAction(ID_FIT_TEST)->isEnabled());
}


TEST_F(FrameFixture, TitleMenuToolbarTipsAndStatusBarComeFromTheResources)
{
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "Tavolen459");
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 3);
    CString caption;
    menu->GetSubMenu(1)->GetMenuString(0, caption, MF_BYPOSITION);
    EXPECT_EQ(caption, "&Fit Test...");
    EXPECT_EQ(menu->GetMenuState(ID_NOT_HANDLED, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(ToolbarAction(ID_FIT_TEST)->toolTip(), "Start a fit test");
    EXPECT_EQ(ToolbarAction(ID_HELP_FILE)->statusTip(), "Display Adobe Acrobat format help file");
    EXPECT_EQ(frame->m_wndToolBar.GetCount(), 4);
    EXPECT_EQ(frame->m_wndStatusBar.GetCount(), 4);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), "Ready");
    EXPECT_TRUE(frame->IsZoomed());
}

TEST_F(FrameFixture, DocumentTemplateOpensAViewThatTakesPrintAndClosesSynchronously)
{
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    ASSERT_EQ(g_liveViews, 1);
    auto* view = dynamic_cast<CTestView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CView)));
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(view->m_nPrints, 1) << "the frame routes print to the active view";
    app.CloseAllDocuments(FALSE);
    EXPECT_EQ(g_liveViews, 0);
    EXPECT_EQ(frame->GetActiveView(), nullptr);
}

TEST_F(FrameFixture, ExitAsksAndANoLeavesTheFrameOpen)
{
    {
        tav::testing::UiDriver driver;
        driver.OnMessage("Exit Tavolen Application?", IDNO);
        frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
        EXPECT_TRUE(frame->m_bClosing);
    }
    EXPECT_EQ(app.m_pMainWnd, frame);
    tav::testing::UiDriver driver;
    driver.OnMessage("Exit Tavolen Application?", IDYES);
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(app.m_pMainWnd, nullptr) << "the main window is gone";
}

// Alt+Space opens the window menu of the main frame, Alt+- that of its active document window, as
// the keyboard's window-menu keys do: Close there closes that window (the frame asks first), Escape
// leaves the menu; neither key reaches the view.
struct WindowMenuKeys : FrameFixture {};

TEST_F(WindowMenuKeys, AltSpaceOpensTheFramesMenuAndAltMinusTheDocumentWindows)
{
    const struct {
        const char* keys;
        bool frameAsked;
        int views;
    } cases[] = {{"{Alt+Space}c", true, 1}, {"{Alt+-}c", false, 0}, {"{Alt+Space}{Escape}", false, 1}, {"{Alt+-}{Escape}", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        frame->m_bClosing = false;
        frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
        tav::testing::UiDriver driver;
        driver.OnPopupMenuAnsweredByKeys();
        driver.OnMessage("Exit Tavolen Application?", IDNO, true);
        ASSERT_EQ(tav::testing::ClickControl(frame->GetActiveView()->m_hWnd), "");
        std::string error;
        EXPECT_TRUE(tav::testing::TypeKeys(c.keys, error)) << error;
        tav::ui::PumpPendingEvents();
        EXPECT_EQ(frame->m_bClosing, c.frameAsked);
        EXPECT_EQ(g_liveViews, c.views);
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        app.CloseAllDocuments(FALSE);
    }
}

// The window menus are built from the windows' style and state, as Windows builds them: the frame's
// (maximized) and the document window's (normal, then maximized or restored) offer Restore, Move,
// Size, Minimize and Maximize as each can take them. Move and Size work by the arrows until Enter;
// the keys typed on after the menus reach the view.
TEST_F(WindowMenuKeys, AreBuiltFromTheWindowsStyleAndState)
{
    const char* const kMaximized = "&Restore|&Move(g)|&Size(g)|Mi&nimize|Ma&ximize(g)|-|&Close";
    const char* const kNormal = "&Restore(g)|&Move|&Size|Mi&nimize|Ma&ximize|-|&Close";
    const struct {
        const char* keys;  // before "xyz"
        std::vector<std::string> menus;
        bool frameMaximized;
        bool childMaximized;
        QPoint childMoved;
        QPoint childSized;  // width and height
    } cases[] = {
        {"{Alt+Space}{Escape}", {kMaximized}, true, false, {}, {}},
        {"{Alt+Space}r{Alt+Space}{Escape}", {kMaximized, kNormal}, false, false, {}, {}},
        {"{Alt+-}{Escape}", {kNormal}, true, false, {}, {}},
        {"{Alt+-}m{Right}{Down}{Enter}", {kNormal}, true, false, {8, 8}, {}},
        {"{Alt+-}m{Right}{Escape}", {kNormal}, true, false, {}, {}},
        {"{Alt+-}s{Right}{Right}{Down}{Down}{Down}{Enter}", {kNormal}, true, false, {}, {8, 16}},
        {"{Alt+-}s{Left}{Left}{Escape}", {kNormal}, true, false, {}, {}},
        {"{Alt+-}x{Alt+-}{Escape}", {kNormal, kMaximized}, true, true, {}, {}},
    };
    auto* typed = new CMultiDocTemplate(1, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild), RUNTIME_CLASS(CTypedView));
    app.AddDocTemplate(typed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        typed->OpenDocumentFile(nullptr);
        auto* view = dynamic_cast<CTypedView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        CWnd* child = view->GetParent();
        tav::testing::UiDriver driver;
        driver.OnPopupMenuAnsweredByKeys();
        driver.OnPopupMenuAnsweredByKeys(true);
        ASSERT_EQ(tav::testing::ClickControl(view->m_hWnd), "");
        const QRect from = child->m_hWnd->geometry();
        const uitest::ShownMenus shown;
        std::string error;
        EXPECT_TRUE(tav::testing::TypeKeys(std::string(c.keys) + "xyz", error)) << error;
        tav::ui::PumpEventsFor(10000, [&] {
            return view->m_typed == "xyz" && !QApplication::activePopupWidget() && bool(frame->IsZoomed()) == c.frameMaximized
                && bool(child->IsZoomed()) == c.childMaximized;
        });
        EXPECT_EQ(view->m_typed, "xyz");
        EXPECT_EQ(shown.menus, c.menus);
        EXPECT_EQ(bool(frame->IsZoomed()), c.frameMaximized);
        EXPECT_EQ(bool(child->IsZoomed()), c.childMaximized);
        if (!c.childMaximized) {
            EXPECT_EQ(child->m_hWnd->pos() - from.topLeft(), c.childMoved);
            EXPECT_EQ(QPoint(child->m_hWnd->width() - from.width(), child->m_hWnd->height() - from.height()), c.childSized);
        }
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        app.CloseAllDocuments(FALSE);
    }
}

// A menu opened by keys shows its first item marked, as on Windows: Enter chooses it at once and Down
// moves to the second (past a separator), whether it was opened by its letter, by F10 and then Down
// or Enter, or as a window menu. A menu opened by a click marks nothing: Down marks its first item.
struct MenuByKeys : FrameFixture {};

TEST_F(MenuByKeys, ShowsItsFirstItemMarkedAndOneOpenedByAClickNothing)
{
    const struct {
        const char* keys;
        bool fileClicked;  // the keys follow a click on the menu bar's File
        int prints;
        int fitTests;
        bool frameAsked;
        int views;
    } cases[] = {
        {"{Alt+F}{Enter}", false, 1, 0, false, 1},
        {"{Alt+F}{Down}{Enter}", false, 0, 0, true, 1},
        {"{Alt+A}{Enter}", false, 0, 1, false, 1},
        {"{F10}{Enter}{Enter}", false, 1, 0, false, 1},
        {"{F10}{Down}{Down}{Enter}", false, 0, 0, true, 1},
        {"{F10}{Right}{Down}{Enter}", false, 0, 1, false, 1},
        {"{F10}a{Enter}", false, 0, 1, false, 1},
        {"{F10}{Escape}{Alt+A}{Enter}", false, 0, 1, false, 1},
        {"{Alt+Space}{Down}{Down}{Down}{Down}{Down}{Enter}", false, 0, 0, true, 1},
        {"{Alt+-}{Down}{Down}{Down}{Down}{Down}{Enter}", false, 0, 0, false, 0},
        {"{Down}{Enter}", true, 1, 0, false, 1},
        {"{Down}{Down}{Enter}", true, 0, 0, true, 1},
    };
    auto* bar = static_cast<QMainWindow*>(frame->m_hWnd)->menuBar();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fileClicked ? "File clicked, " : "") + c.keys);
        frame->m_bClosing = false;
        const int fitTests = frame->m_nFitTests;
        frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
        auto* view = dynamic_cast<CTestView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        tav::testing::UiDriver driver;
        driver.OnPopupMenuAnsweredByKeys(true);
        driver.OnMessage("Exit Tavolen Application?", IDNO, true);
        ASSERT_EQ(tav::testing::ClickControl(view->m_hWnd), "");
        if (c.fileClicked) {
            const QPoint file = bar->actionGeometry(bar->actions().front()).center();
            EXPECT_EQ(tav::testing::ClickThenTypeKeys(bar, {file.x(), file.y()}, tav::testing::MouseButton::Left, c.keys), "");
        } else {
            std::string error;
            EXPECT_TRUE(tav::testing::TypeKeys(c.keys, error)) << error;
        }
        tav::ui::PumpEventsFor(10000, [&] { return !QApplication::activePopupWidget() && !tav::ui::KeysWaiting(); });
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(g_liveViews == 1 ? view->m_nPrints : 0, c.prints);
        EXPECT_EQ(frame->m_nFitTests - fitTests, c.fitTests);
        EXPECT_EQ(frame->m_bClosing, c.frameAsked);
        EXPECT_EQ(g_liveViews, c.views);
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        app.CloseAllDocuments(FALSE);
    }
}

// Enter on a grayed item ends the menu and runs nothing, as on Windows, in a menu of the menu bar
// (opened by its letter or by F10) and in a window menu: no menu stays open, the menu bar is left, and
// the keys typed on reach the view; the bar's letters work again at once.
TEST_F(MenuByKeys, EnterOnAGrayedItemEndsTheMenuAndRunsNothing)
{
    const struct {
        const char* keys;  // before "xyz"
        int fitTests;
    } cases[] = {
        {"{Alt+A}{Down}{Enter}", 0},
        {"{F10}{Right}{Down}{Down}{Enter}", 0},
        {"{Alt+Space}{Down}{Enter}", 0},
        {"{Alt+-}{Enter}", 0},
        {"{Alt+A}{Down}{Enter}{Alt+A}{Enter}", 1},
    };
    auto* typed = new CMultiDocTemplate(1, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild), RUNTIME_CLASS(CTypedView));
    app.AddDocTemplate(typed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const int fitTests = frame->m_nFitTests;
        typed->OpenDocumentFile(nullptr);
        auto* view = dynamic_cast<CTypedView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        const QRect child = view->GetParent()->m_hWnd->geometry();
        tav::testing::UiDriver driver;
        driver.OnPopupMenuAnsweredByKeys(true);
        ASSERT_EQ(tav::testing::ClickControl(view->m_hWnd), "");
        std::string error;
        EXPECT_TRUE(tav::testing::TypeKeys(std::string(c.keys) + "xyz", error)) << error;
        tav::ui::PumpEventsFor(10000, [&] { return view->m_typed == "xyz" && !QApplication::activePopupWidget(); });
        EXPECT_EQ(view->m_typed, "xyz");
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(frame->m_nFitTests - fitTests, c.fitTests);
        EXPECT_TRUE(frame->IsZoomed());
        EXPECT_EQ(view->GetParent()->m_hWnd->geometry(), child);
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        app.CloseAllDocuments(FALSE);
    }
}

TEST_F(FrameFixture, RenderMainFrame)
{
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    frame->m_hWnd->resize(900, 600);
    tav::ui::PumpPendingEvents();
    const QPixmap image = frame->m_hWnd->grab();
    EXPECT_FALSE(image.isNull());
    image.save(QString::fromUtf8(TAVOLEN_BINARY_DIR) + "/ui-frame.png");
}

TEST_F(FrameFixture, AcceleratorRunsItsCommandOnlyWhenSomethingHandlesIt)
{
    QKeyEvent ctrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    QApplication::sendEvent(frame->m_hWnd, &ctrlN);
    EXPECT_EQ(g_liveViews, 1) << "Ctrl+N reached the application's new-document command";
    QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    QApplication::sendEvent(frame->m_hWnd, &ctrlP);
    auto* view = dynamic_cast<CTestView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_nPrints, 1);
    app.CloseAllDocuments(FALSE);
}

TEST_F(FrameFixture, ToolbarLayoutChangesAtRunTime)
{
    frame->m_wndToolBar.SetButtonInfo(3, ID_FIT_TEST, TBBS_BUTTON, 2);
    UINT id = 0, style = 0;
    int image = 0;
    frame->m_wndToolBar.GetButtonInfo(3, id, style, image);
    EXPECT_EQ(id, ID_FIT_TEST);
    EXPECT_EQ(image, 2);
    EXPECT_EQ(frame->m_wndToolBar.GetCount(), 4);
    EXPECT_EQ(frame->m_wndToolBar.CommandToIndex(ID_NOT_HANDLED), -1);
    EXPECT_EQ(frame->m_wndToolBar.GetButtonTip(3), "Start a fit test");
    // The button changed in place shows and runs its new command.
    QAction* changed = static_cast<QToolBar*>(frame->m_wndToolBar.m_hWnd)->actions().at(3);
    EXPECT_EQ(changed->toolTip(), "Start a fit test");
    EXPECT_EQ(changed->objectName(), QString::number(ID_FIT_TEST));
    const int fitTests = frame->m_nFitTests;
    changed->trigger();
    EXPECT_EQ(frame->m_nFitTests, fitTests + 1);
    const UINT report[] = {ID_HELP_FILE};
    frame->m_wndToolBar.SetButtons(report, 1);
    EXPECT_EQ(static_cast<QToolBar*>(frame->m_wndToolBar.m_hWnd)->actions().size(), 1);
}

// CAP, NUM and SCRL show while their lock key is on, as the frame's idle update finds them; the
// message pane keeps its text.
TEST_F(FrameFixture, KeyIndicatorsShowWhileTheirLockKeyIsOn)
{
    const auto shown = [this] {
        std::vector<QString> texts;
        for (int i = 0; i < 4; ++i)
            texts.push_back(frame->m_wndStatusBar.m_hWnd->findChild<QLabel*>(QStringLiteral("pane%1").arg(i))->text());
        return texts;
    };
    std::set<int> on;
    tav::ui::SetLockKeySource([&on](int vk) { return on.count(vk) > 0; });
    frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(shown(), (std::vector<QString>{"Ready", "", "", ""}));
    on = {VK_CAPITAL, VK_SCROLL};
    frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(shown(), (std::vector<QString>{"Ready", "CAP", "", "SCRL"}));
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    on = {VK_NUMLOCK};
    frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(shown(), (std::vector<QString>{"Ready", "", "NUM", ""}));
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneStyle(1) & SBPS_DISABLED, SBPS_DISABLED);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(1), "CAP") << "a hidden pane keeps its text";
    tav::ui::SetLockKeySource(nullptr);
}

// A docked toolbar moves to any side both the bar and the frame allow, keeps its side when its
// layout changes, and stays put where docking was never enabled.
TEST_F(FrameFixture, ToolbarDocksAtTheSidesItAllows)
{
    auto* window = static_cast<QMainWindow*>(frame->m_hWnd);
    auto* bar = static_cast<QToolBar*>(frame->m_wndToolBar.m_hWnd);
    EXPECT_FALSE(bar->isMovable()) << "not docked yet";
    frame->m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    frame->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT);
    frame->DockControlBar(&frame->m_wndToolBar);
    EXPECT_TRUE(bar->isMovable());
    EXPECT_EQ(window->toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_EQ(bar->allowedAreas(), Qt::TopToolBarArea | Qt::LeftToolBarArea) << "the frame's sides only";
    frame->DockControlBar(&frame->m_wndToolBar, AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_EQ(window->toolBarArea(bar), Qt::TopToolBarArea) << "a side the frame refuses";
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&frame->m_wndToolBar, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(window->toolBarArea(bar), Qt::LeftToolBarArea);
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
    const UINT report[] = {ID_HELP_FILE, ID_FIT_TEST};
    frame->m_wndToolBar.SetButtons(report, 2);
    EXPECT_EQ(window->toolBarArea(bar), Qt::LeftToolBarArea) << "a new layout stays where the bar is";
}

// On an X11 display the lock keys' state is the display's, whatever keys the program itself saw: a
// program started on our own X server sees the Caps Lock and Num Lock that another client locked. A
// key the display keeps no indicator for (Scroll Lock on this server) follows the program's presses,
// also those a frame with the focus takes.
TEST(LockKeys, AnX11DisplayTellsTheLockKeysState)
{
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb or xdotool missing (scripts/setup.sh installs them)";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tav_lock_keys_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A display number the server picks itself: a fixed one can be taken on a shared machine. The
    // server keeps its keyboard state when its last client goes (-noreset).
    std::ofstream(dir / "x.sh") << "Xvfb -displayfd 3 -noreset -screen 0 640x480x24 -nolisten tcp 3>display.txt 2>xvfb.txt &\n"
                                   "xvfb=$!\n"
                                   "for i in $(seq 150); do [ -s display.txt ] && break; sleep 0.2; done\n"
                                   "[ -s display.txt ] || { kill $xvfb; exit 77; }\n"
                                   "export DISPLAY=:$(cat display.txt) QT_QPA_PLATFORM=xcb\n"
                                   "\"$1\" > states.txt\n"
                                   "xdotool key Caps_Lock && \"$1\" >> states.txt\n"
                                   "xdotool key Num_Lock && \"$1\" >> states.txt\n"
                                   "\"$1\" window >> states.txt &\n"
                                   "probe=$!\n"
                                   "xdotool search --sync --class lock_keys_probe windowfocus --sync key Scroll_Lock\n"
                                   "wait $probe\n"
                                   "\"$1\" frame >> states.txt &\n"
                                   "probe=$!\n"
                                   "xdotool search --sync --name '^lock keys probe$' windowfocus --sync key Scroll_Lock\n"
                                   "wait $probe\n"
                                   "kill $xvfb\n";
    const std::string probe = std::string(TAVOLEN_BINARY_DIR) + "/tests/platform/ui/lock_keys_probe";
    const int raw = std::system(("cd '" + dir.string() + "' && timeout 60 sh x.sh '" + probe + "'").c_str());
    std::stringstream states;
    states << std::ifstream(dir / "states.txt").rdbuf();
    std::filesystem::remove_all(dir);
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == 77)
        GTEST_SKIP() << "Xvfb did not start";
    // The server's keyboard map has no Scroll Lock indicator: the key follows the presses the
    // program received, whether a window of its own or a frame that has the focus itself took them,
    // and the frame's SCRL pane shows it.
    EXPECT_EQ(states.str(), "000\n100\n110\n111\n111\nSCRL\n");
}
