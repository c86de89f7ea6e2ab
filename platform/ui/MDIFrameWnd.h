#pragma once
// CMDIFrameWnd: the main frame whose client area holds the MDI child windows.
#include "platform/ui/FrameWnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // The active child window, null when none; *pbMaximized tells whether it is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDIMaximize(CWnd* pWnd);
    CFrameWnd* GetActiveFrame() override;
    CView* GetActiveView() const override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo = nullptr) override;

    // Layer internals: the client area that holds the children.
    QWidget* GetMDIClientWidget() const { return m_pMdiArea; }
    // Where the frame shows its own title with the document's added, the title names the active
    // child's document: "<frame> - <document>", "<frame> - [<document>]" while it is maximized.
    void ShowActiveDocumentInTitle();

protected:
    BOOL CreateFrameWidget(UINT nIDResource, DWORD dwStyle, CWnd* pParentWnd) override;

private:
    QWidget* m_pMdiArea = nullptr;
};
