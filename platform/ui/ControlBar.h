#pragma once
// CControlBar: the common part of the toolbar and the status bar.
#include "platform/ui/Wnd.h"

class CFrameWnd;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    ~CControlBar() override;
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwBarStyle = dwStyle; }
    // Asks the update handlers of the target (the frame) for every item of the bar.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {}

protected:
    DWORD m_dwBarStyle = 0;
    DWORD m_dwDockStyle = 0;
};
