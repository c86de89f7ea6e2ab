/*
 * Makes the demo's top-level window, fills the grid before giving it a child window, and keeps
 * that child as large as the client area.
 */
#include "grid/demo/GridDemoFrame.h"

BEGIN_MESSAGE_MAP(CGridDemoFrame, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CGridDemoFrame::CreateFrame(int rows, int cols)
{
    if (!Create(nullptr, "Grid demo", 0, CRect(0, 0, 980, 560), nullptr, 0))
        return FALSE;
    m_grid.Fill(rows, cols);
    return m_grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 980, 560), this, 100);
}

void CGridDemoFrame::OnSize(UINT nType, int cx, int cy)
{
    // A size message can arrive before the grid has its window.
    if (m_grid.m_hWnd)
        m_grid.MoveWindow(0, 0, cx, cy);
}
