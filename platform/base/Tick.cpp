#include "platform/base/Tick.h"

#include <chrono>
#include <thread>
#include <unistd.h>

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetTickCount()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

BOOL MessageBeep(UINT)
{
    if (isatty(STDERR_FILENO))
        return write(STDERR_FILENO, "\a", 1) == 1;
    return TRUE;
}
