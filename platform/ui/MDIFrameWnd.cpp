#include "platform/ui/MDIFrameWnd.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/ui/QtBridge.h"

#include "platform/ui/FrameWidget.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

using namespace tav::ui;

namespace {
// Writes the frame's title again whenever it changes.
class TitleKeeper : public QObject {
public:
    TitleKeeper(CMDIFrameWnd* frame, QObject* parent) : QObject(parent), m_frame(frame) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange && watched == m_frame->m_hWnd)
            m_frame->ShowActiveDocumentInTitle();
        return false;
    }

private:
    CMDIFrameWnd* m_frame;
};
}  // namespace

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::CreateFrameWidget(UINT nIDResource, DWORD dwStyle, CWnd* pParentWnd)
{
    if (!CFrameWnd::CreateFrameWidget(nIDResource, dwStyle, pParentWnd))
        return FALSE;
    auto* area = new QMdiArea(m_hWnd);
    area->setBackground(QColor(128, 128, 128));
    // A closed child hands the activation to the one active before it, as in a Windows MDI client.
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    static_cast<QMainWindow*>(m_hWnd)->setCentralWidget(area);
    m_pMdiArea = area;
    QObject::connect(area, &QMdiArea::subWindowActivated, m_hWnd, [this] { ShowActiveDocumentInTitle(); });
    // The toolkit writes a maximized child's title into the frame's by its own rule, which mixes
    // the documents of two windows: the frame writes it again.
    m_hWnd->installEventFilter(new TitleKeeper(this, m_hWnd));
    return TRUE;
}

void CMDIFrameWnd::ShowActiveDocumentInTitle()
{
    const QString own = ToQ(m_strTitle), shown = m_hWnd->windowTitle();
    if (!(GetStyle() & FWS_ADDTOTITLE) || (shown != own && !shown.startsWith(own + QStringLiteral(" - "))))
        return;
    BOOL maximized = FALSE;
    CMDIChildWnd* child = MDIGetActive(&maximized);
    const QString document = child && child->m_hWnd ? child->m_hWnd->windowTitle() : QString();
    if (document.isEmpty())
        m_hWnd->setWindowTitle(own);
    else
        m_hWnd->setWindowTitle(maximized ? own + QStringLiteral(" - [%1]").arg(document) : own + QStringLiteral(" - ") + document);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    auto* area = qobject_cast<QMdiArea*>(m_pMdiArea);
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    if (!sub && area && !area->subWindowList().isEmpty())
        sub = area->subWindowList(QMdiArea::ActivationHistoryOrder).last();
    if (pbMaximized)
        *pbMaximized = sub && sub->isMaximized();
    return sub ? dynamic_cast<CMDIChildWnd*>(FromHandle(sub)) : nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    auto* area = qobject_cast<QMdiArea*>(m_pMdiArea);
    if (auto* sub = pWndActivate ? qobject_cast<QMdiSubWindow*>(pWndActivate->m_hWnd) : nullptr; area && sub)
        area->setActiveSubWindow(sub);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (pWnd && pWnd->m_hWnd)
        pWnd->m_hWnd->showMaximized();
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : CFrameWnd::GetActiveView();
}

// The active child (its view, then itself) comes first, then the frame and the application.
BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
