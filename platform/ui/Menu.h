#pragma once
// CMenu: the frame's menu bar and its popups, built from a registered menu.
#include <memory>
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/AfxConst.h"

class QWidget;

class CMenu {
public:
    CMenu() = default;
    explicit CMenu(QWidget* menuWidget) : m_hMenu(menuWidget) {}

    QWidget* m_hMenu = nullptr;  // the menu bar or popup

    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    // The popup at a position; owned by the menu (valid while the menu lives).
    CMenu* GetSubMenu(int nPos) const;

private:
    mutable std::vector<std::unique_ptr<CMenu>> m_subMenus;
};
