#pragma once
// System colours, metrics and the key state. Colours and metrics come from one replaceable service
// (the desktop's style by default), so tests can fix them.
#include <functional>
#include <memory>

#include "platform/base/WinTypes.h"
#include "platform/ui/AfxConst.h"

// The colour of a display element (COLOR_WINDOW, COLOR_HIGHLIGHT ...) from the desktop's palette.
COLORREF GetSysColor(int nIndex);
// A size of the desktop (SM_CXVSCROLL, SM_CXSCREEN ...) from its style; 0 for unknown indices.
int GetSystemMetrics(int nIndex);
// The state of a key: negative (high bit set) while it is down; bit 0 set while a lock key is on
// (the display's keyboard lights where it has them, else the presses seen by the program).
short GetKeyState(int nVirtKey);

namespace tav::ui {

class SystemValuesService {
public:
    virtual ~SystemValuesService() = default;
    virtual COLORREF Color(int nIndex) const;
    virtual int Metric(int nIndex) const;
};

// Replaces the service (tests); null restores the desktop's. Windows are told with WM_SYSCOLORCHANGE
// by whoever changes colours at run time.
void SetSystemValuesService(std::shared_ptr<SystemValuesService> service);

// From now on GetKeyState answers from the modifiers and buttons that came with the input event being
// handled (the toolkit application exists; InitToolkit calls it).
void WatchInputState();
// A modal window opening while a mouse button is held (a press that opened it) takes that click: the
// rest of the press and its release reach no control, as on Windows.
void TakeHeldClick();
// Replaces the keyboard behind GetKeyState (tests); an empty function restores the real one.
void SetKeyStateSource(std::function<bool(int nVirtKey)> isDown);
// Replaces the state of the lock keys (VK_CAPITAL, VK_NUMLOCK, VK_SCROLL) behind GetKeyState
// (tests); an empty function restores the display's (or, where it keeps none, the keys seen).
void SetLockKeySource(std::function<bool(int nVirtKey)> isOn);
}  // namespace tav::ui
