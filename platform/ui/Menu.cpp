#include "platform/ui/Menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include "platform/ui/QtBridge.h"
#include "platform/ui/TypeAhead.h"
#include "platform/ui/UiHooks.h"
#include "platform/ui/Wnd.h"

using namespace tav::ui;

namespace {
QList<QAction*> ActionsOf(QWidget* menu) { return menu ? menu->actions() : QList<QAction*>(); }

// The action of a command anywhere in the menu and its popups.
QAction* FindCommand(QWidget* menu, UINT nID)
{
    for (QAction* action : ActionsOf(menu)) {
        if (action->menu()) {
            if (QAction* found = FindCommand(action->menu(), nID))
                return found;
        } else if (!action->isSeparator() && action->data().toUInt() == nID) {
            return action;
        }
    }
    return nullptr;
}

QAction* FindItem(QWidget* menu, UINT nID, UINT nFlags)
{
    if (nFlags & MF_BYPOSITION) {
        const QList<QAction*> actions = ActionsOf(menu);
        return nID < static_cast<UINT>(actions.size()) ? actions[static_cast<qsizetype>(nID)] : nullptr;
    }
    return FindCommand(menu, nID);
}

// A press beside an open menu closes it and, as on Windows, goes on to the window under it once the
// menu has gone (the toolkit drops it here).
class PressBeside : public QObject {
public:
    explicit PressBeside(QMenu& menu) : m_menu(menu) { menu.installEventFilter(this); }
    ~PressBeside() override { m_menu.removeEventFilter(this); }
    PressBeside(const PressBeside&) = delete;
    PressBeside& operator=(const PressBeside&) = delete;

    void GoOn() const
    {
        QWidget* under = m_pressed ? QApplication::widgetAt(m_at.toPoint()) : nullptr;
        if (!under)
            return;
        QMouseEvent press(QEvent::MouseButtonPress, under->mapFromGlobal(m_at), m_at, m_button, m_button, m_modifiers);
        QApplication::sendEvent(under, &press);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() != QEvent::MouseButtonPress || m_menu.rect().contains(mouse->position().toPoint()))
            return false;
        m_pressed = true;
        m_at = mouse->globalPosition();
        m_button = mouse->button();
        m_modifiers = mouse->modifiers();
        return false;
    }

private:
    QMenu& m_menu;
    bool m_pressed = false;
    QPointF m_at;
    Qt::MouseButton m_button = Qt::NoButton;
    Qt::KeyboardModifiers m_modifiers;
};

// Shows the menu aligned at the point as the flags say until a choice or a dismissal; the command
// chosen, 0 for none. The menu gone, the keys after it wait.
UINT ShowTracked(QMenu& menu, UINT nFlags, QPoint at, TypeAheadModal& typeAhead)
{
    const QSize size = menu.sizeHint();
    if (nFlags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (nFlags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    if (nFlags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    else if (nFlags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;
    const QMetaObject::Connection gone = QObject::connect(&menu, &QMenu::aboutToHide, [&typeAhead] { typeAhead.Answered(); });
    const PressBeside beside(menu);
    const QAction* chosen = menu.exec(at);
    QObject::disconnect(gone);
    beside.GoOn();
    return chosen && !chosen->menu() ? chosen->data().toUInt() : 0;
}

UINT StateOf(const QAction* action)
{
    return (action->isEnabled() ? MF_ENABLED : MF_GRAYED) | (action->isChecked() ? MF_CHECKED : MF_UNCHECKED)
         | (action->isSeparator() ? MF_SEPARATOR : 0) | (action->menu() ? MF_POPUP : 0);
}
}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::CreatePopupMenu()
{
    DestroyMenu();
    m_hMenu = new QMenu;
    m_bOwned = true;
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_bOwned || !m_hMenu)
        return FALSE;
    delete m_hMenu;
    m_hMenu = nullptr;
    m_bOwned = false;
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    auto* menu = qobject_cast<QMenu*>(m_hMenu);
    if (!menu)
        return FALSE;
    if (nFlags & MF_SEPARATOR) {
        menu->addSeparator();
        return TRUE;
    }
    const QString text = ToQ(lpszNewItem ? lpszNewItem : "");
    if (nFlags & MF_POPUP) {
        auto* popup = qobject_cast<QMenu*>(reinterpret_cast<QWidget*>(nIDNewItem));
        if (!popup)
            return FALSE;
        popup->setTitle(text);
        menu->addMenu(popup)->setEnabled(!(nFlags & (MF_GRAYED | MF_DISABLED)));
        return TRUE;
    }
    QAction* action = menu->addAction(text);
    action->setData(static_cast<UINT>(nIDNewItem));
    action->setEnabled(!(nFlags & (MF_GRAYED | MF_DISABLED)));
    if (nFlags & MF_CHECKED) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    QAction* action = FindItem(m_hMenu, nPosition, nFlags);
    if (!action)
        return FALSE;
    m_hMenu->removeAction(action);
    if (action->parent() == m_hMenu)
        delete action;
    return TRUE;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    auto* menu = qobject_cast<QMenu*>(m_hMenu);
    if (!menu)
        return FALSE;
    // The keys and clicks read once the menu has gone wait until the command it posts has run (or,
    // with TPM_RETURNCMD, until its caller reads input again), as Windows reads its posted command
    // ahead of the input queued behind it.
    TypeAheadModal typeAhead;
    std::optional<UINT> answered;
    if (const PopupMenuHook& hook = GetPopupMenuHook())
        answered = hook(*this, CPoint(x, y));
    const UINT id = answered ? *answered : ShowTracked(*menu, nFlags, QPoint(x, y), typeAhead);
    if (nFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    if (id != 0 && pWnd && !(nFlags & TPM_NONOTIFY))
        pWnd->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return id != 0;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    QAction* action = FindItem(m_hMenu, nIDEnableItem, nEnable);
    if (!action)
        return static_cast<UINT>(-1);
    const UINT old = StateOf(action) & (MF_GRAYED | MF_DISABLED);
    action->setEnabled(!(nEnable & (MF_GRAYED | MF_DISABLED)));
    return old;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    QAction* action = FindItem(m_hMenu, nIDCheckItem, nCheck);
    if (!action)
        return static_cast<UINT>(-1);
    const UINT old = StateOf(action) & MF_CHECKED;
    action->setCheckable(true);
    action->setChecked((nCheck & MF_CHECKED) != 0);
    return old;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    QAction* action = FindItem(m_hMenu, nID, nFlags);
    return action ? StateOf(action) : static_cast<UINT>(-1);
}

int CMenu::GetMenuItemCount() const { return m_hMenu ? static_cast<int>(m_hMenu->actions().size()) : -1; }

UINT CMenu::GetMenuItemID(int nPos) const
{
    QAction* action = FindItem(m_hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
    if (!action || action->menu())
        return static_cast<UINT>(-1);
    return action->isSeparator() ? 0 : action->data().toUInt();
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    QAction* action = FindItem(m_hMenu, nIDItem, nFlags);
    rString = action ? FromQ(action->text()) : CString();
    return rString.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    QAction* action = FindItem(m_hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
    if (!action || !action->menu())
        return nullptr;
    m_subMenus.push_back(std::make_unique<CMenu>(action->menu()));
    return m_subMenus.back().get();
}
