/*
 * Ties a view to its document, its frame and the print hooks. The document sets the view's back
 * pointer, and the view takes itself off the document when destroyed. Printing and preview go
 * through the hooks in Printing() and do nothing while those are empty.
 */
#include "platform/ui/View.h"

#include <QMainWindow>
#include <QMdiSubWindow>

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PrintHooks.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WindowWidget.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

using namespace tav::ui;

CView::CView() = default;

CView::~CView()
{
    // Keeps the document from holding a pointer to a deleted view.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const
{
    for (CWnd* parent = GetParent(); parent; parent = parent->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(parent))
            return frame;
    return nullptr;
}

// The view fills its frame: the child window's content or the main window's client area.
BOOL CView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID)
{
    if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    QWidget* parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    // A parent of neither kind leaves the view as CWnd::Create placed it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parent))
        sub->setWidget(m_hWnd);
    else if (auto* mainWindow = qobject_cast<QMainWindow*>(parent))
        mainWindow->setCentralWidget(m_hWnd);
    return TRUE;
}

// The view owns itself: it must be made with new, and not used once its window is destroyed.
void CView::PostNcDestroy() { delete this; }

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    const auto& hook = tav::ui::Printing().preparePrinting;
    // With no hook, FALSE tells the caller that printing was not prepared.
    return hook ? hook(*this, pInfo) : FALSE;
}

void CView::OnFilePrint()
{
    if (const auto& hook = tav::ui::Printing().print)
        hook(*this, false);
}

void CView::OnFilePrintPreview()
{
    if (const auto& hook = tav::ui::Printing().print)
        hook(*this, true);
}
