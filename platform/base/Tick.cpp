#include "platform/base/Tick.h"

#include <ctime>
#include <unistd.h>

void Sleep(DWORD milliseconds)
{
    timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

DWORD GetTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(static_cast<unsigned long long>(now.tv_sec) * 1000ULL + now.tv_nsec / 1000000);
}

BOOL MessageBeep(UINT)
{
    if (isatty(STDERR_FILENO))
        return write(STDERR_FILENO, "\a", 1) == 1;
    return TRUE;
}
