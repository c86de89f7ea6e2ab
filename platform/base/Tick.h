#pragma once
// Waiting and the millisecond tick count.
#include "platform/base/WinTypes.h"

void Sleep(DWORD milliseconds);
// Milliseconds since the system started; wraps like the Windows counter.
DWORD GetTickCount();
// Sounds the terminal bell when the program has one; the type of sound is not told apart.
BOOL MessageBeep(UINT type);
