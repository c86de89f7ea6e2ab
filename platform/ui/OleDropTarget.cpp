/*
 * Lets a window take dropped data by turning Qt drag events into calls on a COleDropTarget.
 * Register puts an event filter on the window's widget; the filter wraps the event's mime data,
 * asks the target's virtual methods and turns their answer into the event's drop action. The
 * effect given for the latest enter or move is remembered and handed to OnDrop. Revoke, or the end
 * of the target, removes the filter.
 */
#include "platform/ui/OleDropTarget.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include "platform/ui/AfxConst.h"
#include "platform/ui/Wnd.h"

namespace {

DWORD KeyStateOf(const QDropEvent* e)
{
    DWORD state = 0;
    if (e->buttons() & Qt::LeftButton) state |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton) state |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier) state |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) state |= MK_CONTROL;
    return state;
}

// Qt takes one action, so the first match in the order move, copy, link wins: copy and move
// together (3) give MoveAction. Without any of these three bits, as with DROPEFFECT_SCROLL alone,
// the result is IgnoreAction.
Qt::DropAction ActionOf(DROPEFFECT effect)
{
    if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Turns the drag events of the registered window into the target's calls.
class DropFilter : public QObject {
public:
    DropFilter(COleDropTarget* target, CWnd* wnd) : m_target(target), m_wnd(wnd), m_widget(wnd->m_hWnd) {}
    ~DropFilter() override
    {
        // The widget may be destroyed before the filter; the QPointer is null then.
        if (m_widget) m_widget->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_widget) return false;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            // The data object only borrows the event's mime data and lives on the stack, so a
            // target must not keep its pointer past the call.
            COleDataObject data(e->mimeData());
            const CPoint point(e->position().toPoint().x(), e->position().toPoint().y());
            if (event->type() == QEvent::DragMove) m_target->OnDragScroll(m_wnd, KeyStateOf(e), point);
            m_effect = event->type() == QEvent::DragEnter ? m_target->OnDragEnter(m_wnd, &data, KeyStateOf(e), point)
                                                          : m_target->OnDragOver(m_wnd, &data, KeyStateOf(e), point);
            Answer(e, m_effect);
            return true;
        }
        case QEvent::DragLeave:
            m_target->OnDragLeave(m_wnd);
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            COleDataObject data(e->mimeData());
            const CPoint point(e->position().toPoint().x(), e->position().toPoint().y());
            if (m_target->OnDrop(m_wnd, &data, m_effect, point)) {
                // A target can take the drop although its last effect names no action; the drop is
                // then reported as a copy.
                e->setDropAction(ActionOf(m_effect) == Qt::IgnoreAction ? Qt::CopyAction : ActionOf(m_effect));
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    static void Answer(QDropEvent* e, DROPEFFECT effect)
    {
        const Qt::DropAction action = ActionOf(effect);
        if (action == Qt::IgnoreAction) {
            e->ignore();
            return;
        }
        e->setDropAction(action);
        e->accept();
    }

    COleDropTarget* m_target;
    CWnd* m_wnd;
    QPointer<QWidget> m_widget;
    DROPEFFECT m_effect = DROPEFFECT_NONE;
};

}  // namespace

BOOL COleDataObject::IsDataAvailable(UINT cfFormat) const
{
    return cfFormat == CF_TEXT && m_pData && m_pData->hasText();
}

CString COleDataObject::GetText() const
{
    return m_pData && m_pData->hasText() ? CString(m_pData->text().toStdString().c_str()) : CString();
}

// Defined here, where QObject is a complete type, because the unique_ptr to it needs that for
// deletion.
COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    if (!pWnd || !pWnd->m_hWnd) return FALSE;
    // The old filter goes only once the new window has passed the check, so a failed call leaves
    // the earlier registration in place.
    Revoke();
    auto filter = std::make_unique<DropFilter>(this, pWnd);
    pWnd->m_hWnd->setAcceptDrops(true);
    pWnd->m_hWnd->installEventFilter(filter.get());
    m_pFilter = std::move(filter);
    return TRUE;
}

void COleDropTarget::Revoke() { m_pFilter.reset(); }

// The defaults refuse the drag and the drop; a derived target overrides what it wants to take.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }
