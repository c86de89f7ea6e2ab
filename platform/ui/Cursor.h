#pragma once
// Cursors: the standard shapes and SetCursor for the window under the mouse.
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

using HCURSOR = const void*;

inline LPCTSTR MAKEINTRESOURCE(int id) { return reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(id)); }
inline const LPCTSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCTSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCTSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCTSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCTSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const LPCTSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const LPCTSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const LPCTSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const LPCTSTR IDC_HAND = MAKEINTRESOURCE(32649);

// The standard cursor named by an IDC_ value (the arrow for others).
HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName);
// Shows the cursor over the window under the mouse (and the window that has the mouse captured);
// returns the cursor shown before.
HCURSOR SetCursor(HCURSOR hCursor);
// The pointer's position on the screen.
BOOL GetCursorPos(LPPOINT lpPoint);
