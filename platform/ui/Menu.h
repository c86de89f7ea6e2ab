#pragma once
// CMenu: the frame's menu bar and its popups, built from a registered menu, and popup menus made
// at run time and shown with TrackPopupMenu.
#include <memory>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/String.h"
#include "platform/ui/AfxConst.h"

class QWidget;
class CWnd;

class CMenu {
public:
    CMenu() = default;
    explicit CMenu(QWidget* menuWidget) : m_hMenu(menuWidget) {}
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    QWidget* m_hMenu = nullptr;  // the menu bar or popup

    // An empty popup menu owned by this object (destroyed with it or by DestroyMenu).
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    // MF_STRING (with MF_GRAYED, MF_CHECKED), MF_SEPARATOR, or MF_POPUP with the popup's m_hMenu as
    // nIDNewItem (the popup object must live as long as this menu).
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    // The popup at a position; owned by the menu (valid while the menu lives).
    CMenu* GetSubMenu(int nPos) const;

    // Shows the popup at the screen point until a choice or a dismissal. The chosen command is
    // posted to pWnd as WM_COMMAND, unless TPM_NONOTIFY or TPM_RETURNCMD; with TPM_RETURNCMD the
    // result is the command id (0 when nothing was chosen), else TRUE when something was chosen.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

private:
    bool m_bOwned = false;
    mutable std::vector<std::unique_ptr<CMenu>> m_subMenus;
};
