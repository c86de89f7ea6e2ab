#pragma once
// Waiting and the millisecond tick count, on the program's clock.
//
// The clock runs at real time unless tav::env::kTimeScale (or SetClockScale) scales it: at 0.01 a
// wait of 1000 ms lasts 10 ms, a 1000 ms timer fires every 10 ms and the tick count advances
// 1000 ms in 10 ms. It is for tests and demonstrations; set it before the program starts.
#include "platform/base/WinTypes.h"

namespace tav {
// The scale of the program's clock: 1 unless the environment gives another (0 < scale <= 100).
double ClockScale();
void SetClockScale(double scale);
// Reads a scale from an environment variable: the value when it is a number in (0, 100], else 0.
double ScaleFromEnvironment(const char* variable);
// Milliseconds times the scale, at least 1 when ms is not 0.
DWORD ScaleMs(DWORD ms, double scale);
// The given milliseconds of the program's clock in real milliseconds.
DWORD ClockMs(DWORD ms);
}  // namespace tav

void Sleep(DWORD milliseconds);
// Milliseconds since the system started; wraps like the Windows counter.
DWORD GetTickCount();
// Sounds the terminal bell when the program has one; the type of sound is not told apart.
BOOL MessageBeep(UINT type);
