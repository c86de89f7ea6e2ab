#include "grid/demo/GridDemoApp.h"

#include <cstdio>

#include "grid/SheetCellArea.h"
#include "grid/SheetTopHeading.h"
#include "grid/SheetVScroll.h"
#include "platform/ui/UiHooks.h"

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
    CDemoGrid& grid = m_pFrame->m_grid;
    CWnd* pictured = m_pFrame.get();
    if (line.Find("--snapshot-edit ") == 0) {
        // An edit in the notes column of row 5, grown over the empty cells by its text.
        grid.SetCurrentCell(7, 5);
        grid.BeginCellEditWithKey('T');
        for (const char* c = "he edit grows as the text gets longer"; *c; ++c)
            grid.GetEditWindow()->SendMessage(WM_CHAR, static_cast<WPARAM>(*c), 1);
    } else if (line.Find("--snapshot-find ") == 0) {
        grid.SetCurrentCell(0, 40);
        grid.ShowReplaceDialog();
        pictured = &grid.m_findDialog;
    } else if (line.Find("--snapshot-scene ") == 0) {
        ShowBusyScene();
    } else if (line.Find("--snapshot-menu ") == 0) {
        return SnapshotMenu(line.Mid(line.Find(' ') + 1).Trim());
    }
    const int blank = line.Find(' ');
    if (line.Find("--snapshot") == 0 && blank > 0) {
        const CString path = line.Mid(blank + 1).Trim();
        if (!tav::testing::SnapshotWindow(pictured, path)) {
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

// The popup menu of a right click on a cell, pictured open over the grid and then dismissed.
BOOL CGridDemoApp::SnapshotMenu(const CString& path)
{
    CDemoGrid& grid = m_pFrame->m_grid;
    CRect cell;
    grid.GetCellRect(1, 4, &cell);
    BOOL saved = FALSE;
    tav::ui::SetPopupMenuHook([&](CMenu& menu, POINT at) {
        saved = tav::testing::SnapshotPopupMenu(m_pFrame.get(), menu, at, path);
        return 0u;
    });
    grid.GetCellArea()->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(static_cast<UINT>(cell.CenterPoint().x), static_cast<UINT>(cell.CenterPoint().y)));
    tav::ui::SetPopupMenuHook({});
    if (!saved) {
        std::fprintf(stderr, "griddemo: cannot save a picture to %s\n", path.c_str());
        SetExitCode(1);
    }
    return FALSE;
}

// A column being moved (its drop marker standing), the drop list of a colour cell open, and the
// hint of a vertical thumb drag.
void CGridDemoApp::ShowBusyScene()
{
    CDemoGrid& grid = m_pFrame->m_grid;
    CSheetVScroll* bar = grid.GetVScroll();
    bar->OnScroll(SB_THUMBTRACK, 250);
    CRect barRect;
    bar->GetWindowRect(&barRect);
    grid.ScreenToClient(&barRect);
    bar->m_hint.ShowAt(barRect.left - 1, barRect.Height() / 2, 40);  // as if the pointer were halfway down
    CWnd* top = grid.GetTopHeading();
    CRect moved, target;
    grid.GetCellRect(2, 1, &moved);
    grid.GetCellRect(3, 1, &target);
    top->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<UINT>(moved.CenterPoint().x), 5));
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<UINT>(target.right - 5), 5));
    grid.SetCurrentCell(5, 6);
    grid.GetCellArea()->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    // Once everything is painted, the pointer goes on to the next column: the marker follows.
    tav::ui::PumpPendingEvents();
    grid.GetCellRect(4, 1, &target);
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<UINT>(target.right - 5), 5));
}
