#pragma once
// CScrollBar: a scroll-bar control with a 32-bit range. It tells its parent of every request with
// WM_HSCROLL or WM_VSCROLL (the SB_ code, the position, the CScrollBar as lParam) and moves its
// thumb only where the parent puts it, except while the thumb is dragged, as Windows does.
#include "platform/ui/Wnd.h"

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    using CWnd::Create;
    // SBS_VERT for a vertical bar, SBS_HORZ otherwise.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    // nPage shortens the thumb's way: the largest position is nMax - nPage + 1.
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
    int GetScrollLimit() const;
    void ShowScrollBar(BOOL bShow = TRUE) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }
    BOOL EnableScrollBar(UINT nArrowFlags = 0) { return EnableWindow(nArrowFlags == 0); }
};

namespace tav::ui {
// Layer internals: the toolkit control of a scroll bar, wired to notify its parent.
QWidget* MakeScrollBarWidget(DWORD style, QWidget* parent);
}  // namespace tav::ui
