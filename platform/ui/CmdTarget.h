/*
 * Turns per-class tables into calls on member functions, without a virtual function for each
 * message. BEGIN_MESSAGE_MAP opens a static table, the ON_ macros add rows whose captureless
 * lambdas unpack WPARAM and LPARAM and call the named member, and END_MESSAGE_MAP closes the table
 * and links it to the base class. A search reads the most derived map's rows in order and then
 * moves to the base, so the first match wins and a derived row shadows a base one. Senders must
 * pack the two parameters just as these lambdas unpack them.
 */
#pragma once
// CCmdTarget: the message map. A class lists its handlers between BEGIN_MESSAGE_MAP and
// END_MESSAGE_MAP; each entry binds a message (and for WM_COMMAND a control or command id and a
// notification code) to a member function. Maps chain to the base class's map.
#include "platform/base/WinTypes.h"
#include "platform/ui/AfxConst.h"
#include "platform/ui/Object.h"

class CCmdTarget;
class CCmdUI;
struct NMHDR;

// Calls the bound member on the target; the two parameters carry the message's data.
using AFX_PMSG = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// The macros below fill this struct by position, so the fields must keep their order. Rows for
// window messages leave nCode and both ids at 0.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND, WM_NOTIFY, WM_TIMER, WM_CLOSE, a user message ...
    UINT nCode;     // notification code (WM_COMMAND, WM_NOTIFY); CN_UPDATE_COMMAND_UI for update handlers
    UINT nID;       // first control or command id
    UINT nLastID;   // last id of a range (== nID otherwise)
    // The search tests this field alone to find the end, so a row with a null function would hide
    // those after it.
    AFX_PMSG pfn;   // null ends the table
};

struct AFX_MSGMAP {
    // Holds a function instead of a map address, so tables in different source files do not depend
    // on which is set up first. Null, as in CCmdTarget's map, ends the chain.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Data of WM_NOTIFY.
struct NMHDR {
    void* hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// Filled instead of running the handler when OnCmdMsg is only asked whether one exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    // Points into a static table, so it stays valid; calling its pfn needs pTarget as the first
    // argument.
    const AFX_MSGMAP_ENTRY* pEntry = nullptr;
};

class CCmdTarget : public CObject {
public:
    static const CRuntimeClass classCCmdTarget;
    const CRuntimeClass* GetRuntimeClass() const override;

    // Routes a command (nCode CN_COMMAND or a control notification code) or an update request
    // (nCode CN_UPDATE_COMMAND_UI, pExtra the CCmdUI) to a handler. TRUE when one was found.
    // With pHandlerInfo the handler is only looked up, not run.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo = nullptr);

    // TRUE when the map chain binds a handler to a window message (not a command).
    BOOL HandlesMessage(UINT nMessage) const { return FindMessageEntry(nMessage, 0, 0) != nullptr; }
    // The entry of a reflected notification (WM_REFLECT_COMMAND / WM_REFLECT_NOTIFY), or null.
    const AFX_MSGMAP_ENTRY* FindReflectEntry(UINT nMessage, UINT nCode) const { return FindMessageEntry(nMessage, nCode, 0); }

    void BeginWaitCursor();
    void EndWaitCursor();
    // Sets the top override cursor back to the wait shape without adding a level, so it needs no
    // EndWaitCursor of its own. With nothing on the stack it has no effect.
    void RestoreWaitCursor();

protected:
    // Static so that a derived class's map can name it as its base link without an object.
    static const AFX_MSGMAP* GetThisMessageMap();
    // Virtual so that a search begun in CCmdTarget code starts at the most derived class that has
    // a map.
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // Finds the entry for a message in this object's map chain.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};

// Leaves the access level at protected, so members that follow it in the class body need their own
// label to be public. A class that uses it needs one BEGIN_MESSAGE_MAP block in a source file to
// define the two functions.
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

// Leaves the table's braces open, so only entry macros belong between this and END_MESSAGE_MAP.
// Each entry brings its own trailing comma and is written without separators. The lambdas are
// created inside a member function of theClass, so they may call its private and protected
// handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }              \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                \
    {                                                                                              \
        using ThisClass = theClass;                                                                \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the null row that stops the search, then closes the function opened by BEGIN_MESSAGE_MAP.
// If baseClass has no map of its own, the name GetThisMessageMap resolves to the nearest ancestor
// that has one, so the chain skips over it.
#define END_MESSAGE_MAP()                                                                          \
        {0, 0, 0, 0, nullptr}};                                                                    \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                        \
    }

// An unchecked downcast. It holds because a row is found through the target's own map chain, so
// the target is a ThisClass or derived from it; naming the wrong class in BEGIN_MESSAGE_MAP, or
// calling pfn with another object, breaks that.
#define AFX_THIS_(t) static_cast<ThisClass*>(t)

// Commands and control notifications.
#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),                        \
     [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { AFX_THIS_(t)->memberFxn(); return 0; }},
// The id arrives in wParam, where OnCmdMsg puts it, so one member can serve the whole range. Both
// ends are included: with ids 100 to 109, command 105 matches and the member is called with 105.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                    \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast),                    \
     [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT { AFX_THIS_(t)->memberFxn(static_cast<UINT>(w)); return 0; }},
// Shares WM_COMMAND with ON_COMMAND but has its own code, so the same id can have one row to run
// the command and another to update its state. OnCmdMsg's pExtra arrives here as lParam and must
// point to a CCmdUI.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id),              \
     [](CCmdTarget* t, WPARAM, LPARAM l) -> LRESULT { AFX_THIS_(t)->memberFxn(reinterpret_cast<CCmdUI*>(l)); return 0; }},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                          \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(idLast),          \
     [](CCmdTarget* t, WPARAM, LPARAM l) -> LRESULT { AFX_THIS_(t)->memberFxn(reinterpret_cast<CCmdUI*>(l)); return 0; }},
// Matches on the notification code and the control id together. The member gets no arguments, so
// it has to ask the control for its new text or selection.
#define ON_CONTROL(code, id, memberFxn)                                                            \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),           \
     [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { AFX_THIS_(t)->memberFxn(); return 0; }},
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                              \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast),       \
     [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT { AFX_THIS_(t)->memberFxn(static_cast<UINT>(w)); return 0; }},
// The macros from here to ON_STN_CLICKED only fix the code for ON_CONTROL, so each expects a
// handler callable without arguments.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
// Windows gives combo and list boxes overlapping codes: CBN_SELCHANGE and LBN_SELCHANGE are both
// 1. The id in the row, not the code, tells which control is meant.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// WM_NOTIFY: handler void memberFxn(NMHDR* pNMHDR, LRESULT* pResult).
#define ON_NOTIFY(code, id, memberFxn)                                                             \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),            \
     [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                                           \
         LRESULT result = 0;                                                                       \
         AFX_THIS_(t)->memberFxn(reinterpret_cast<NMHDR*>(l), &result);                            \
         return result;                                                                            \
     }},
// Reflected notifications: the control handles its own notification; the parent does not see it.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                         \
    {WM_REFLECT_NOTIFY, static_cast<UINT>(code), 0, 0,                                             \
     [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                                           \
         LRESULT result = 0;                                                                       \
         AFX_THIS_(t)->memberFxn(reinterpret_cast<NMHDR*>(l), &result);                            \
         return result;                                                                            \
     }},
// The ids stay 0: the map searched is that of the control itself, so there is no other control to
// tell apart.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                        \
    {WM_REFLECT_COMMAND, static_cast<UINT>(code), 0, 0,                                            \
     [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { AFX_THIS_(t)->memberFxn(); return 0; }},

// User and registered messages: LRESULT memberFxn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                             \
    {static_cast<UINT>(message), 0, 0, 0,                                                          \
     [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT { return AFX_THIS_(t)->memberFxn(w, l); }},

// Window messages with their cracked handlers.
#define ON_WM_TIMER()                                                                              \
    {WM_TIMER, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT { AFX_THIS_(t)->OnTimer(static_cast<UINT_PTR>(w)); return 0; }},
// Colours of an edit or static control: HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor).
#define ON_WM_CTLCOLOR()                                                                           \
    AFX_CTLCOLOR_ENTRY_(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)                                            \
    AFX_CTLCOLOR_ENTRY_(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)
// The handler is not told the message number, so kind tells the edit and static rows apart. lParam
// holds a window handle, not a CWnd pointer; since FromHandle converts it, CWnd must be fully
// defined wherever the macro is used.
#define AFX_CTLCOLOR_ENTRY_(message, kind)                                                         \
    {message, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                         \
         return reinterpret_cast<LRESULT>(AFX_THIS_(t)->OnCtlColor(reinterpret_cast<CDC*>(w),      \
                                                                   CWnd::FromHandle(reinterpret_cast<HWND>(l)), kind)); }},
// The control's own colours: HBRUSH CtlColor(CDC* pDC, UINT nCtlColor).
#define ON_WM_CTLCOLOR_REFLECT()                                                                   \
    {WM_REFLECT_CTLCOLOR, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {             \
         return reinterpret_cast<LRESULT>(AFX_THIS_(t)->CtlColor(reinterpret_cast<CDC*>(w), static_cast<UINT>(l))); }},
// WM_SHOWWINDOW, sent before the window is shown or hidden: void OnShowWindow(BOOL bShow, UINT nStatus).
#define ON_WM_SHOWWINDOW()                                                                         \
    {WM_SHOWWINDOW, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                   \
         AFX_THIS_(t)->OnShowWindow(static_cast<BOOL>(w), static_cast<UINT>(l)); return 0; }},
#define ON_WM_CLOSE()                                                                              \
    {WM_CLOSE, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { AFX_THIS_(t)->OnClose(); return 0; }},
#define ON_WM_DESTROY()                                                                            \
    {WM_DESTROY, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { AFX_THIS_(t)->OnDestroy(); return 0; }},
// Unlike the rows that return 0, this one passes OnCreate's result back to the sender; by Windows
// convention -1 stops the creation.
#define ON_WM_CREATE()                                                                             \
    {WM_CREATE, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM l) -> LRESULT {                         \
         return AFX_THIS_(t)->OnCreate(reinterpret_cast<LPCREATESTRUCT>(l)); }},
#define ON_WM_PAINT()                                                                              \
    {WM_PAINT, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { AFX_THIS_(t)->OnPaint(); return 0; }},
// wParam is a CDC pointer here, not a raw device context handle. The member's result goes back to
// the sender: nonzero says, by Windows convention, that the background is done.
#define ON_WM_ERASEBKGND()                                                                         \
    {WM_ERASEBKGND, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT {                     \
         return AFX_THIS_(t)->OnEraseBkgnd(reinterpret_cast<CDC*>(w)); }},
// Width is the low word and height the high word, both unsigned: lParam 0x00C80140 gives 320 by
// 200.
#define ON_WM_SIZE()                                                                               \
    {WM_SIZE, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                         \
         AFX_THIS_(t)->OnSize(static_cast<UINT>(w), LOWORD(static_cast<UINT_PTR>(l)), HIWORD(static_cast<UINT_PTR>(l))); return 0; }},
// The sender must put a CWnd pointer in wParam, not a window handle, since it is cast without a
// lookup. ON_WM_KILLFOCUS has the same rule.
#define ON_WM_SETFOCUS()                                                                           \
    {WM_SETFOCUS, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT {                       \
         AFX_THIS_(t)->OnSetFocus(reinterpret_cast<CWnd*>(w)); return 0; }},
#define ON_WM_KILLFOCUS()                                                                          \
    {WM_KILLFOCUS, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT {                      \
         AFX_THIS_(t)->OnKillFocus(reinterpret_cast<CWnd*>(w)); return 0; }},
// wParam is the key or character, the low word of lParam the repeat count and the high word the
// flags: lParam 0x001E0001 gives a count of 1 and flags 0x1E.
#define AFX_KEY_ENTRY_(msg, fn)                                                                    \
    {msg, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                             \
         AFX_THIS_(t)->fn(static_cast<UINT>(w), static_cast<UINT>(l & 0xFFFF), static_cast<UINT>((l >> 16) & 0xFFFF)); return 0; }},
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY_(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY_(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY_(WM_CHAR, OnChar)
// Each coordinate is a signed 16-bit word, since a point can lie left of or above the origin.
// lParam 0x0014FFF6 gives x = -10 and y = 20; without the cast to short, x would be 65526.
#define AFX_MOUSE_ENTRY_(msg, fn)                                                                  \
    {msg, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                             \
         AFX_THIS_(t)->fn(static_cast<UINT>(w), CPoint(static_cast<short>(l & 0xFFFF), static_cast<short>((l >> 16) & 0xFFFF))); return 0; }},
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY_(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY_(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY_(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY_(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY_(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY_(WM_MOUSEMOVE, OnMouseMove)
// The flags are wParam's low word and the signed wheel distance its high word: 0xFF880008 gives
// flags 8 and distance -120. The member must return a value, which goes back to the sender.
#define ON_WM_MOUSEWHEEL()                                                                         \
    {WM_MOUSEWHEEL, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                   \
         return AFX_THIS_(t)->OnMouseWheel(static_cast<UINT>(w & 0xFFFF), static_cast<short>((w >> 16) & 0xFFFF), \
                                           CPoint(static_cast<short>(l & 0xFFFF), static_cast<short>((l >> 16) & 0xFFFF))); }},
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY_(WM_RBUTTONDBLCLK, OnRButtonDblClk)
// WM_HSCROLL / WM_VSCROLL: void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar). The position
// travels with all its 32 bits (a Windows position is cut to 16; SIF_TRACKPOS gives the rest there).
#define AFX_SCROLL_ENTRY_(msg, fn)                                                                 \
    {msg, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                             \
         AFX_THIS_(t)->fn(static_cast<UINT>(w & 0xFFFF), static_cast<UINT>(w >> 16), reinterpret_cast<CScrollBar*>(l)); return 0; }},
// The code is the low word and the bits above it are the position: with code 5 and position
// 100000, wParam is 6553600005. Keeping such positions whole needs a WPARAM wider than 32 bits.
#define ON_WM_HSCROLL() AFX_SCROLL_ENTRY_(WM_HSCROLL, OnHScroll)
// An lParam of 0 becomes a null pScrollBar, which Windows sends for a window's own scroll bars, so
// the member must check before using it.
#define ON_WM_VSCROLL() AFX_SCROLL_ENTRY_(WM_VSCROLL, OnVScroll)
// WM_SETCURSOR: BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message).
#define ON_WM_SETCURSOR()                                                                          \
    {WM_SETCURSOR, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                    \
         return AFX_THIS_(t)->OnSetCursor(reinterpret_cast<CWnd*>(w), LOWORD(static_cast<UINT_PTR>(l)), HIWORD(static_cast<UINT_PTR>(l))); }},
// WM_CAPTURECHANGED: void OnCaptureChanged(CWnd* pWnd), the window that takes the capture (or null).
#define ON_WM_CAPTURECHANGED()                                                                     \
    {WM_CAPTURECHANGED, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM l) -> LRESULT {                 \
         AFX_THIS_(t)->OnCaptureChanged(reinterpret_cast<CWnd*>(l)); return 0; }},
// WM_CONTEXTMENU: void OnContextMenu(CWnd* pWnd, CPoint pos), the position in screen coordinates.
#define ON_WM_CONTEXTMENU()                                                                        \
    {WM_CONTEXTMENU, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                  \
         AFX_THIS_(t)->OnContextMenu(reinterpret_cast<CWnd*>(w), CPoint(static_cast<short>(l & 0xFFFF), static_cast<short>((l >> 16) & 0xFFFF))); return 0; }},
// WM_SYSCOMMAND: void OnSysCommand(UINT nID, LPARAM lParam), a choice of the window menu.
#define ON_WM_SYSCOMMAND()                                                                         \
    {WM_SYSCOMMAND, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                   \
         AFX_THIS_(t)->OnSysCommand(static_cast<UINT>(w), l); return 0; }},
#define ON_WM_SYSCOLORCHANGE()                                                                     \
    {WM_SYSCOLORCHANGE, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { AFX_THIS_(t)->OnSysColorChange(); return 0; }},
// Returns the member's answer, by Windows convention a set of DLGC_ flags telling the dialog which
// keys the control wants for itself.
#define ON_WM_GETDLGCODE()                                                                         \
    {WM_GETDLGCODE, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT { return AFX_THIS_(t)->OnGetDlgCode(); }},
