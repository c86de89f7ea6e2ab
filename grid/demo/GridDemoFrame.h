#pragma once
// CGridDemoFrame: the demo's top-level window; the grid fills its client area.
#include "grid/demo/DemoGrid.h"

class CGridDemoFrame : public CWnd {
public:
    BOOL CreateFrame(int rows, int cols);
    CDemoGrid m_grid;

protected:
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
