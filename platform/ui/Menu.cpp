#include "platform/ui/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/ui/QtBridge.h"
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
    UINT id = 0;
    if (const PopupMenuHook& hook = GetPopupMenuHook()) {
        id = hook(*this, CPoint(x, y));
    } else {
        QPoint at(x, y);
        const QSize size = menu->sizeHint();
        if (nFlags & TPM_RIGHTALIGN)
            at.rx() -= size.width();
        else if (nFlags & TPM_CENTERALIGN)
            at.rx() -= size.width() / 2;
        if (nFlags & TPM_BOTTOMALIGN)
            at.ry() -= size.height();
        else if (nFlags & TPM_VCENTERALIGN)
            at.ry() -= size.height() / 2;
        const QAction* chosen = menu->exec(at);
        id = chosen && !chosen->menu() ? chosen->data().toUInt() : 0;
    }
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
