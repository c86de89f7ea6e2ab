#pragma once
// CGridDemoFrame: the demo's top-level window; the grid fills its client area. It is the grid's
// host, with no help to show.
#include "grid/GridHost.h"
#include "grid/demo/DemoGrid.h"

class CGridDemoFrame : public CWnd, public CGridHost {
public:
    CGridDemoFrame() { CGridHost::Set(this); }
    ~CGridDemoFrame() override { CGridHost::Set(nullptr); }
    void ShowHelp(DWORD) override {}
    BOOL CreateFrame(int rows, int cols);
    CDemoGrid m_grid;

protected:
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
