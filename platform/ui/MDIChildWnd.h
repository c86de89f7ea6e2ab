#pragma once
// CMDIChildWnd: a child frame inside the MDI frame's client area, holding one view.
#include "platform/ui/FrameWnd.h"

class CMDIFrameWnd;

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    void MDIMaximize();
    void MDIRestore();
    void MDIActivate();
    void MDIDestroy() { DestroyWindow(); }
    // Creates the child in the MDI frame with a view of the context's class.
    virtual BOOL LoadFrameInMDI(UINT nIDResource, CMDIFrameWnd* pParentWnd, CCreateContext* pContext);
    void ActivateFrame(int nCmdShow = -1) override;

protected:
    BOOL CreateFrameWidget(UINT nIDResource, DWORD dwStyle, CWnd* pParentWnd) override;

private:
    CMDIFrameWnd* m_pMDIFrame = nullptr;
};
