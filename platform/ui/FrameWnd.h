#pragma once
// CFrameWnd: a frame window with menu, accelerators, title, control bars and a client area.
// Commands route to the active view, then the frame, then the application; before a command runs,
// its update handler is asked, and a command it disables is not executed (also when sent).
#include <memory>

#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

class QObject;
class CCmdUI;
class CControlBar;
class CDocument;
class CView;
struct CCreateContext;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Builds the window with menu nIDResource, accelerator table nIDResource, icon nIDResource
    // and the title string nIDResource (text before the first line feed), then sends WM_CREATE.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    virtual CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    CFrameWnd* GetParentFrame() const;

    // The sides (CBRS_ALIGN_...) at which the frame takes control bars.
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    // Docks a toolbar at a side (AFX_IDW_DOCKBAR_...; 0: the first of top, bottom, left and right
    // that both allow). The user can then drag it to any side both allow, or float it.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    void RecalcLayout(BOOL bNotify = TRUE);
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    // Asks the update handlers of every toolbar button at once (as at idle time).
    void OnIdleUpdateCmdUI();
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    BOOL DestroyWindow() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo = nullptr) override;

    CString m_strTitle;
    CMenu* GetFrameMenu() const { return m_pMenu.get(); }

    void OnClose();
    void OnSetFocus(CWnd* pOldWnd);
    // The CAP, NUM and SCRL panes of the status bar show while their lock key is on.
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // Builds the toolkit window of the frame; the MDI frame and child make their own kinds.
    virtual BOOL CreateFrameWidget(UINT nIDResource, DWORD dwStyle, CWnd* pParentWnd);
    void OnNcDestroy() override;
    void PostNcDestroy() override;

    CView* m_pActiveView = nullptr;
    std::unique_ptr<CMenu> m_pMenu;
    QObject* m_pIdleTimer = nullptr;  // keeps the toolbar's command states current
    DWORD m_dwDockStyle = 0;

    DECLARE_MESSAGE_MAP()
};
