#pragma once
// System colours, metrics and the key state.
#include <functional>

#include "platform/base/WinTypes.h"
#include "platform/ui/AfxConst.h"

// The colour of a display element (COLOR_WINDOW, COLOR_HIGHLIGHT ...) from the desktop's palette.
COLORREF GetSysColor(int nIndex);
// SM_CXSCREEN, SM_CYSCREEN, SM_CXVSCROLL, SM_CYHSCROLL; 0 for others.
int GetSystemMetrics(int nIndex);
// The state of a key: negative (high bit set) while it is down. Shift and Ctrl are known.
short GetKeyState(int nVirtKey);

namespace tav::ui {
// Replaces the keyboard behind GetKeyState (tests); an empty function restores the real one.
void SetKeyStateSource(std::function<bool(int nVirtKey)> isDown);
}  // namespace tav::ui
