#pragma once
// Waits and time-outs of the device links, scaled together so that tests and demonstrations can run
// the links' slow time-outs fast. The scale is the program's clock scale (see platform/base/Tick.h)
// unless tav::env::kIoTimeScale or SetTimeScale changes it for the links alone
// (0.05 makes a 2000 ms read time-out 100 ms).
#include "platform/base/WinTypes.h"

namespace tav::io {
void SetTimeScale(double scale);
// The given milliseconds under the current scale (at least 1 when ms is not 0).
DWORD ScaledMs(DWORD ms);
// Sleeps for the scaled milliseconds.
void CommSleep(DWORD ms);
// Milliseconds of a steady clock, for deadlines.
long long SteadyMs();
}  // namespace tav::io
