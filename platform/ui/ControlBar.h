#pragma once
// CControlBar: the common part of the toolbar and the status bar.
#include "platform/ui/Wnd.h"

class CFrameWnd;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    // The sides (CBRS_ALIGN_...) at which the bar may dock (CFrameWnd::DockControlBar).
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwBarStyle = dwStyle; }
    // Asks the update handlers of the target (the frame) for every item of the bar.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {}
    // WM_IDLEUPDATECMDUI asks the bar's frame.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    DWORD m_dwBarStyle = 0;
    DWORD m_dwDockStyle = 0;
};
