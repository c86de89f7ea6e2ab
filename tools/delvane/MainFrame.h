#pragma once
// The record editor's main frame: an MDI frame with the toolbar and the status bar, shown
// maximized. Building it tells the main program that editing has begun (the end signal 0). It is
// the sheets' grid host: the record editor has no help, so help asked in a sheet shows nothing.
#include "grid/GridHost.h"
#include "platform/ui/Afxwin.h"

class CMainFrame : public CMDIFrameWnd, public CGridHost {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    void ShowHelp(DWORD) override {}

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Closes the active document, which ends the program as closing its window does.
    void OnFileClose();
    void OnViewToolBar();
    void OnViewStatusBar();
    void OnUpdateViewToolBar(CCmdUI* pCmdUI);
    void OnUpdateViewStatusBar(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
