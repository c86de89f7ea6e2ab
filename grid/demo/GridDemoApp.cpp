#include "grid/demo/GridDemoApp.h"

#include <cstdio>

#include "grid/SheetCellArea.h"

#include "platform/testing/UiDriver.h"

BOOL CGridDemoApp::InitInstance()
{
    m_pFrame = std::make_unique<CGridDemoFrame>();
    if (!m_pFrame->CreateFrame(100000, 50))
        return FALSE;
    m_pFrame->ShowWindow(SW_SHOW);
    m_pFrame->UpdateWindow();
    m_pFrame->m_grid.GetCellArea()->SetFocus();
    const CString line(m_lpCmdLine ? m_lpCmdLine : "");
    if (line.Find("--snapshot ") == 0) {
        const CString path = line.Mid(11).Trim();
        if (!tav::testing::SnapshotWindow(m_pFrame.get(), path)) {
            std::fprintf(stderr, "griddemo: cannot save a picture to %s\n", path.c_str());
            SetExitCode(1);
        }
        return FALSE;
    }
    m_pMainWnd = m_pFrame.get();
    return TRUE;
}

int CGridDemoApp::ExitInstance()
{
    m_pMainWnd = nullptr;
    m_pFrame.reset();
    return CWinApp::ExitInstance();
}
