#include "platform/ui/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/ui/QtBridge.h"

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
