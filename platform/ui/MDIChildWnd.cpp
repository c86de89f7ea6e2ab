#include "platform/ui/MDIChildWnd.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QWindowStateChangeEvent>

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Resources.h"
#include "platform/ui/View.h"

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

using namespace tav::ui;

namespace {
// The child window's close box asks the child frame, which decides whether it closes.
class ChildWidget : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (CWnd* wnd = CWnd::FromHandle(this))
            wnd->SendMessage(WM_CLOSE);
    }
    // Given the focus itself (its window active again after a dialog, the control that had the focus
    // gone meanwhile), the child frame hands it to its view.
    void focusInEvent(QFocusEvent* event) override
    {
        QMdiSubWindow::focusInEvent(event);
        if (CWnd* wnd = CWnd::FromHandle(this); wnd && hasFocus())
            wnd->SendMessage(WM_SETFOCUS, 0, 0);
    }
    // Restored, the child shows its document at a size that holds it (it may have been made before
    // its frame had a size); the frame's title keeps naming the active document.
    void changeEvent(QEvent* event) override
    {
        QMdiSubWindow::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
            const bool wasMaximized = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized;
            if (wasMaximized && !isMaximized())
                if (QMdiArea* area = mdiArea(); area && (width() < area->width() / 4 || height() < area->height() / 4))
                    setGeometry(0, 0, area->width() * 3 / 4, area->height() * 3 / 4);
        }
        if (event->type() != QEvent::WindowStateChange && event->type() != QEvent::WindowTitleChange)
            return;
        if (auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(window())); frame && window() != this)
            frame->ShowActiveDocumentInTitle();
    }
};
}  // namespace

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::CreateFrameWidget(UINT nIDResource, DWORD dwStyle, CWnd* pParentWnd)
{
    m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
    auto* area = m_pMDIFrame ? qobject_cast<QMdiArea*>(m_pMDIFrame->GetMDIClientWidget()) : nullptr;
    if (!area)
        return FALSE;
    auto* sub = new ChildWidget();
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // Without an icon of its own the child shows none (not the toolkit's).
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    sub->setWindowIcon(AfxFindIcon(nIDResource) ? QIcon(QPixmap(AfxFindIcon(nIDResource))) : QIcon(blank));
    area->addSubWindow(sub);
    sub->resize(area->width() * 3 / 4, area->height() * 3 / 4);
    AttachOwned(sub);
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrameInMDI(UINT nIDResource, CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CreateFrameWidget(nIDResource, WS_CHILD | WS_OVERLAPPEDWINDOW, pParentWnd))
        return FALSE;
    m_dwStyle = WS_CHILD | WS_OVERLAPPEDWINDOW;
    m_strTitle = FromQ(ToQ(AfxLoadString(nIDResource)).section(QLatin1Char('\n'), 0, 0));
    CREATESTRUCT cs{m_strTitle, WS_CHILD, 0, 0, 0, 0};
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !OnCreateClient(&cs, pContext)) {
        DestroyWindow();
        return FALSE;
    }
    if (pContext && pContext->m_pNewViewClass) {
        auto* view = dynamic_cast<CView*>(pContext->m_pNewViewClass->CreateObject());
        if (!view || !view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST)) {
            delete view;
            DestroyWindow();
            return FALSE;
        }
        if (pContext->m_pCurrentDoc)
            pContext->m_pCurrentDoc->AddView(view);
        SetActiveView(view);
        if (CDocument* doc = pContext->m_pCurrentDoc) {
            if (doc->GetTitle().IsEmpty())
                doc->SetTitle("Untitled");
            m_hWnd->setWindowTitle(ToQ(doc->GetTitle()));
        }
    }
    return TRUE;
}

void CMDIChildWnd::MDIMaximize()
{
    if (m_hWnd)
        m_hWnd->showMaximized();
}

void CMDIChildWnd::MDIRestore()
{
    if (m_hWnd)
        m_hWnd->showNormal();
}

void CMDIChildWnd::MDIActivate()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    MDIActivate();
}
