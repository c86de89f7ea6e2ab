#pragma once
// CGridDemoApp: the grid demo program. "griddemo" shows a 100,000 x 50 sheet; "griddemo --snapshot
// file.png" saves a picture of the window and ends; "--snapshot-scene file.png" does so with a column
// being moved, a drop list open and a thumb's hint shown; "--snapshot-menu file.png" with the popup
// menu of a right-clicked cell open.
#include <memory>

#include "grid/demo/GridDemoFrame.h"
#include "platform/ui/Afxwin.h"

class CGridDemoApp : public CWinApp {
public:
    CGridDemoApp() : CWinApp("Grid demo") {}
    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    void ShowBusyScene();
    BOOL SnapshotMenu(const CString& path);
    std::unique_ptr<CGridDemoFrame> m_pFrame;
};
