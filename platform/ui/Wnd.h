#pragma once
// CWnd: a window of the layer. It wraps one toolkit widget (m_hWnd) and dispatches the messages of
// that widget through the message map. Messages sent are direct calls; messages posted are queued.
#include <memory>

#include "platform/base/Geometry.h"
#include "platform/base/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Resources.h"

class QWidget;
using HWND = QWidget*;

class CDC;
class CFont;
class CMenu;
class CDataExchange;
class CScrollBar;

// A tool of a window's tool tips: the area it covers (client coordinates) and its text; an empty
// text is asked for when the tip is shown (OnToolTipNeedText).
struct TOOLINFO {
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect{};
    CString text;
};

struct CREATESTRUCT {
    LPCTSTR lpszName = nullptr;
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The window object that owns or subclassed the widget, null when there is none.
    static CWnd* FromHandle(HWND hWnd);
    // Binds this object to an existing widget without taking it over (controls of a dialog).
    BOOL Attach(HWND hWnd);
    HWND Detach();
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    // A plain child window that forwards painting, sizes, keys, mouse and focus as messages.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID);
    // With WS_POPUP a top-level window (rect in screen coordinates) owned by pParentWnd's window,
    // without frame; WS_EX_TOPMOST keeps it above the others, WS_EX_NOACTIVATE (and
    // WS_EX_TOOLWINDOW) make it a window that never takes the focus.
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID);
    virtual BOOL DestroyWindow();

    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetParent() const;
    // Moves the window into another parent window (it keeps its visibility); returns the old parent.
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetTopLevelParent() const;

    void SetWindowText(LPCTSTR lpszString);
    // The text travels as WM_SETTEXT / WM_GETTEXT, so a subclassing window object can answer.
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    // Checks nIDCheckButton and clears the other buttons of the range; an id outside it clears all.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;

    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsZoomed() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    // The window that has the mouse captured, null when none does.
    static CWnd* GetCapture();
    DWORD GetStyle() const { return m_dwStyle; }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    // Takes the rectangle (the whole client area when null) out of the pending update area.
    void ValidateRect(LPCRECT lpRect);
    void Validate() { ValidateRect(nullptr); }
    // The bounding box of the pending update area; FALSE when nothing waits to be painted.
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE) const;
    // Moves the window's pixels inside lpRectScroll (the client area when null), clipped to
    // lpRectClip, by dx, dy. The uncovered area goes into lpRectUpdate and, with SW_INVALIDATE,
    // into the pending update area; otherwise the caller paints it.
    int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, void* prgnUpdate,
                       LPRECT lpRectUpdate, UINT flags);
    void ScrollWindow(int dx, int dy, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr)
    {
        ScrollWindowEx(dx, dy, lpRect, lpClipRect, nullptr, nullptr, SW_INVALIDATE);
    }
    // The scroll-bar control that stands for the window's bar nBar (SB_HORZ, SB_VERT): by default
    // the bar of the WS_HSCROLL / WS_VSCROLL style, which tells the window of requests with
    // WM_HSCROLL / WM_VSCROLL (no control named) and takes its room from the client area.
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;
    // The window's scroll bar nBar, through GetScrollBarCtrl; FALSE / 0 when it has none.
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;
    int GetScrollLimit(int nBar);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    // Paints the pending update area at once, outside the event loop.
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

    // Tool tips: while enabled, a pointer resting on a tool (OnToolHitTest) for the initial delay
    // shows its text for the pop-up time; moving to another tool hides the tip and waits again.
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    void SetToolTipTimes(int nInitialMs, int nAutoPopMs);
    // The tool under the point: its id, or -1 for none.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const { return -1; }
    // The text of a tool whose hit test left none; FALSE shows no tip.
    virtual BOOL OnToolTipNeedText(UINT_PTR nID, CString& text) { return FALSE; }
    // Hides a tip that is shown.
    static void CancelToolTips();

    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    // The font set with SetFont, else the font the window is drawn with.
    CFont* GetFont() const;

    // Starts (or restarts) timer nIDEvent; WM_TIMER reaches OnTimer every nElapse milliseconds.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);
    // The interval of a running timer, -1 when it is not running (for tests).
    int GetTimerInterval(UINT_PTR nIDEvent) const;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sends the message to the window objects of the child windows (and theirs when bDeep).
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    CMenu* GetMenu() const;
    // The window menu, built from the window's style as Windows builds it (WindowMenu.h), to which a
    // window may add its own items (bRevert drops them and returns null). The window manager owns the
    // menu of the title bar, so once a dialog has asked for its window menu, a right click on the
    // dialog that no control takes (an edit has its own menu) shows it; the choice is sent as
    // WM_SYSCOMMAND.
    CMenu* GetSystemMenu(BOOL bRevert);
    // The window's icons (the big one for the task switcher, the small one for the title bar); the
    // window manager shows them for the minimised window too. Returns the icon it replaces.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // In a handler of a control's own input or painting: the control handles the event as well.
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual void DoDataExchange(CDataExchange* pDX) {}
    virtual void PostNcDestroy() {}

    // Default handlers; a class binds its own with ON_WM_... and may call these.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) { return 0; }
    void OnDestroy() {}
    void OnClose();
    void OnTimer(UINT_PTR nIDEvent) {}
    void OnPaint() {}
    BOOL OnEraseBkgnd(CDC* pDC) { return TRUE; }
    void OnSize(UINT nType, int cx, int cy) {}
    void OnSetFocus(CWnd* pOldWnd) {}
    void OnKillFocus(CWnd* pNewWnd) {}
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {}
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {}
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {}
    void OnLButtonDown(UINT nFlags, CPoint point) {}
    void OnLButtonUp(UINT nFlags, CPoint point) {}
    void OnLButtonDblClk(UINT nFlags, CPoint point) {}
    void OnRButtonDown(UINT nFlags, CPoint point) {}
    void OnRButtonUp(UINT nFlags, CPoint point) {}
    void OnMouseMove(UINT nFlags, CPoint point) {}
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) { return FALSE; }
    UINT OnGetDlgCode() { return 0; }
    void OnRButtonDblClk(UINT nFlags, CPoint point) {}
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {}
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {}
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) { return FALSE; }
    void OnCaptureChanged(CWnd* pWnd) {}
    void OnContextMenu(CWnd* pWnd, CPoint pos) {}
    // The window menu's commands: SC_CLOSE sends WM_CLOSE (as the close box does), SC_MINIMIZE,
    // SC_MAXIMIZE and SC_RESTORE show the window so, SC_MOVE and SC_SIZE move or size it by the keys.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnSysColorChange() {}
    void OnShowWindow(BOOL bShow, UINT nStatus) {}
    // The colours of a child control: by default those the control gives itself (reflected).
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    // Layer internals: binds a widget this object created and owns.
    void AttachOwned(HWND hWnd);
    // Layer internals: places the bars of the WS_HSCROLL / WS_VSCROLL styles at the client edges.
    void LayoutWindowBars();
    // Layer internals: the pointer moved to a point of the window (tool tips follow it).
    void TrackToolTip(CPoint point);
    // Layer internals: shows the window menu at a screen point (lParam, as WM_CONTEXTMENU gives
    // it; -1 for the window's corner), if the window asked for it.
    void TrackSystemMenu(LPARAM lParam);

protected:
    // Runs WM_DESTROY, deletes the widget when owned, then PostNcDestroy.
    void DestroyHandle();
    virtual void OnNcDestroy();

    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    CFont* m_pFont = nullptr;

private:
    void RunSystemCommand(UINT nCommand);

    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

// Ends the mouse capture of SetCapture.
BOOL ReleaseCapture();
// TRUE while the handle names a live window of the layer.
BOOL IsWindow(HWND hWnd);
