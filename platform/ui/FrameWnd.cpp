/*
 * Builds a frame window from the resources that share one id, routes its commands and takes it
 * down again. LoadFrame makes the widget first, then adds title, icon, menu and accelerators, and
 * only then sends WM_CREATE and asks for the client area; a timer started last keeps command
 * states current. Menu actions merely send WM_COMMAND to the frame, which offers commands to the
 * active view, itself and the application in turn. A frame must be created with new, because it
 * deletes itself once its window is gone.
 */
#include "platform/ui/FrameWnd.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWidget.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Resources.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CLOSE()
    ON_WM_SETFOCUS()
    ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

using namespace tav::ui;

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

namespace {
// The status-bar prompt of a command: its string-table text up to the line feed.
QString PromptOf(UINT nID)
{
    const QString text = ToQ(AfxLoadString(nID));
    return text.section(QLatin1Char('\n'), 0, 0);
}

void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items, CFrameWnd* frame);

// Serves both a menu bar and a menu, which is why the parent comes as a plain QWidget. Popups call
// back into AddMenuItems, so nested menus need no code of their own.
void AddMenuItem(QWidget* parent, const MenuItem& item, CFrameWnd* frame)
{
    if (item.flags & MF_SEPARATOR) {
        // A separator directly in a menu bar is dropped.
        if (auto* menu = qobject_cast<QMenu*>(parent))
            menu->addSeparator();
        return;
    }
    // An item with children is a popup even when MF_POPUP is not set.
    if ((item.flags & MF_POPUP) || !item.items.empty()) {
        auto* popup = new QMenu(ToQ(item.caption), parent);
        AddMenuItems(popup, item.items, frame);
        if (auto* bar = qobject_cast<QMenuBar*>(parent))
            bar->addMenu(popup);
        else
            static_cast<QMenu*>(parent)->addMenu(popup);
        return;
    }
    auto* action = new QAction(ToQ(item.caption), parent);
    // The handler run before the menu shows reads the command id back from this data.
    action->setData(item.id);
    action->setStatusTip(PromptOf(item.id));
    action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    if (item.flags & MF_CHECKED) {
        // Checkable must come first, since Qt ignores setChecked on an action that is not
        // checkable.
        action->setCheckable(true);
        action->setChecked(true);
    }
    const UINT id = item.id;
    // The frame is captured as a raw pointer, so the menu must not outlive it; LoadFrame ensures
    // this by making the bar a child of the frame's window.
    QObject::connect(action, &QAction::triggered, action, [frame, id] { frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); });
    parent->addAction(action);
}

void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items, CFrameWnd* frame)
{
    for (const MenuItem& item : items)
        AddMenuItem(menu, item, frame);
    // Before a popup shows, the update handlers decide its items' state.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, frame] {
        for (QAction* action : menu->actions()) {
            // Separators and popups carry no command id to ask about.
            if (action->isSeparator() || action->menu())
                continue;
            CCmdUI state(action->data().toUInt());
            state.DoUpdate(frame, TRUE);
            action->setEnabled(state.IsEnabled());
            // Check mark and text change only if a handler set them; otherwise the item keeps what
            // it had from the resource or an earlier showing.
            if (state.IsCheckSet()) {
                action->setCheckable(true);
                action->setChecked(state.GetCheck() != 0);
            }
            if (state.IsTextSet())
                action->setText(ToQ(state.GetText()));
        }
    });
}
}  // namespace

// LoadFrame uses m_hWnd as soon as this returns TRUE, so an override must have attached a window
// by then.
BOOL CFrameWnd::CreateFrameWidget(UINT nIDResource, DWORD dwStyle, CWnd* pParentWnd)
{
    auto* widget = new FrameWidget(pParentWnd ? pParentWnd->m_hWnd : nullptr);
    widget->resize(800, 600);
    AttachOwned(widget);
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CreateFrameWidget(nIDResource, dwDefaultStyle, pParentWnd))
        return FALSE;
    m_dwStyle = dwDefaultStyle;
    m_strTitle = FromQ(ToQ(AfxLoadString(nIDResource)).section(QLatin1Char('\n'), 0, 0));
    m_hWnd->setWindowTitle(ToQ(m_strTitle));
    if (XpmData icon = AfxFindIcon(nIDResource))
        m_hWnd->setWindowIcon(QPixmap(icon));
    // An override of CreateFrameWidget may make another kind of widget: the menu needs a
    // QMainWindow and the accelerators a FrameWidget, and each is skipped without it.
    auto* mainWindow = qobject_cast<QMainWindow*>(m_hWnd);
    if (const std::vector<MenuItem>* menu = AfxFindMenu(nIDResource); menu && mainWindow) {
        auto* bar = new QMenuBar(mainWindow);
        for (const MenuItem& item : *menu)
            AddMenuItem(bar, item, this);
        mainWindow->setMenuBar(bar);
        m_pMenu = std::make_unique<CMenu>(bar);
    }
    if (auto* frameWidget = dynamic_cast<FrameWidget*>(m_hWnd))
        if (const std::vector<ACCEL>* accelerators = AfxFindAccelerators(nIDResource))
            frameWidget->accelerators = *accelerators;

    CREATESTRUCT cs{m_strTitle, dwDefaultStyle, 0, 0, m_hWnd->width(), m_hWnd->height()};
    // OnCreateClient runs only if the WM_CREATE handler did not refuse with -1. A refusal by
    // either destroys the window, and the frame object goes with it, so the caller must not use
    // the frame afterwards.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !OnCreateClient(&cs, pContext)) {
        DestroyWindow();
        return FALSE;
    }
    // The toolbar follows the command states as the idle processing keeps them current.
    auto* idle = new QTimer(m_hWnd);
    // The timer is also the context of the connection, so deleting it in DestroyWindow ends the
    // calls on this frame.
    QObject::connect(idle, &QTimer::timeout, idle, [this] { OnIdleUpdateCmdUI(); });
    idle->start(250);
    m_pIdleTimer = idle;
    return TRUE;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) { return TRUE; }

// The frame given the focus (its window active again after a dialog, its child activated) hands it to
// the view it shows.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pActiveView && m_pActiveView->m_hWnd)
        m_pActiveView->SetFocus();
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = m_pActiveView;
    // The pointer changes before the views are told, so GetActiveView already gives the new view
    // inside both handlers. The old view hears first, and setting the same view again tells
    // nobody.
    m_pActiveView = pViewNew;
    if (bNotify && old != pViewNew) {
        if (old)
            old->OnActivateView(FALSE, pViewNew, old);
        if (pViewNew)
            pViewNew->OnActivateView(TRUE, pViewNew, old);
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetParentFrame() const
{
    // The search starts at the parent, so a frame is not its own parent frame; the nearest one
    // above wins.
    for (CWnd* parent = GetParent(); parent; parent = parent->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(parent))
            return frame;
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (pBar)
        pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

namespace {
// The dock sides in the order a bar without a chosen side takes them.
struct DockSide {
    UINT nDockBarID;
    DWORD dwAlign;
    Qt::ToolBarArea area;
};
constexpr DockSide kDockSides[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP, Qt::TopToolBarArea},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM, Qt::BottomToolBarArea},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT, Qt::LeftToolBarArea},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT, Qt::RightToolBarArea},
};
}  // namespace

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID)
{
    auto* mainWindow = qobject_cast<QMainWindow*>(m_hWnd);
    auto* bar = pBar ? qobject_cast<QToolBar*>(pBar->m_hWnd) : nullptr;
    if (!mainWindow || !bar)
        return;
    // A side counts only if both the bar and the frame allow it. Suppose they share top and left:
    // asking for left first takes top, then replaces it when the loop reaches left, while asking
    // for bottom finds no match and stays with top.
    const DWORD sides = pBar->GetDockStyle() & m_dwDockStyle;
    Qt::ToolBarAreas allowed;
    const DockSide* side = nullptr;
    for (const DockSide& s : kDockSides)
        if (sides & s.dwAlign) {
            allowed |= s.area;
            if (!side || s.nDockBarID == nDockBarID)
                side = &s;
        }
    // With no side in common the bar stays as it is.
    if (!side)
        return;
    bar->setAllowedAreas(allowed);
    bar->setMovable(true);
    bar->setFloatable(true);
    mainWindow->addToolBar(side->area, bar);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    // The message map sends only the ids from CAPS to SCRL here, so what is neither CAPS nor NUM
    // is taken as scroll lock.
    const UINT vk = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
    // The low bit of GetKeyState tells whether the lock is on, not whether the key is held down.
    pCmdUI->Enable(GetKeyState(static_cast<int>(vk)) & 1);
}

void CFrameWnd::RecalcLayout(BOOL bNotify)
{
    if (m_hWnd)
        m_hWnd->updateGeometry();
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    // Without a status bar the text is dropped.
    if (auto* status = dynamic_cast<CStatusBar*>(GetDlgItem(AFX_IDW_STATUS_BAR)))
        status->SetPaneText(0, lpszText);
}

void CFrameWnd::SetMessageText(UINT nID) { SetMessageText(AfxLoadString(nID)); }

void CFrameWnd::OnIdleUpdateCmdUI() { SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE); }


void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    // The views are set up before the frame is shown, so that they do not first appear without
    // their content.
    if (pDoc)
        for (CView* view : pDoc->GetViews())
            view->OnInitialUpdate();
    if (bMakeVisible)
        ActivateFrame();
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    if (m_hWnd) {
        m_hWnd->raise();
        m_hWnd->activateWindow();
    }
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The first taker ends the search, so a handler in the view hides one for the same command in
    // the frame or the application.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    // Closing the main frame closes the documents of the application first; other frames just
    // destroy themselves.
    if (app && app->m_pMainWnd == this)
        app->CloseAllDocuments(FALSE);
    DestroyWindow();
}

// Views and child frames go before the frame, at once, so that their objects are gone on return.
BOOL CFrameWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    for (QWidget* child : m_hWnd->findChildren<QWidget*>()) {
        CWnd* wnd = FromHandle(child);
        // Plain widgets have no CWnd, and bars and controls are passed over; they go with the
        // frame's own window.
        if (wnd && wnd != this && (dynamic_cast<CView*>(wnd) || dynamic_cast<CFrameWnd*>(wnd)))
            wnd->DestroyWindow();
    }
    // The view is gone by now, and messages sent during the rest of the teardown must not be
    // routed to it.
    m_pActiveView = nullptr;
    // The timer goes before the window, so that no update reaches a frame that is half taken down.
    delete m_pIdleTimer;
    m_pIdleTimer = nullptr;
    return CWnd::DestroyWindow();
}

void CFrameWnd::OnNcDestroy()
{
    m_pMenu.reset();
    CWnd::OnNcDestroy();
}

// This must stay the last step: no member may be touched after it, and nothing else may own the
// frame.
void CFrameWnd::PostNcDestroy() { delete this; }
