#pragma once
// CStatusBar: the message pane and indicator panes (CAP, NUM, SCRL) at the bottom of a frame.
#include <vector>

#include "platform/ui/ControlBar.h"

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    using CWnd::Create;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    // ID_SEPARATOR is the stretching message pane; other ids show their string-table text.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    // SBPS_DISABLED hides the pane's text (an indicator whose key is off).
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);

    // Asks the frame's update handlers for the indicator panes (CFrameWnd::OnUpdateKeyIndicator for
    // CAP, NUM and SCRL): a pane they disable shows no text.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

private:
    struct PaneInfo {
        UINT nID = 0;
        UINT nStyle = SBPS_NORMAL;
        CString text;
    };
    void ShowPane(int nIndex);
    std::vector<PaneInfo> m_panes;
};
