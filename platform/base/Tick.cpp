/*
 * Scales waits and the tick count by one process-wide atomic factor, read from the environment on
 * first use and replaceable later. Sleep multiplies a wait by the factor and GetTickCount divides
 * real time by it, so the two agree on how fast program time passes.
 */
#include "platform/base/Tick.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include "platform/base/EnvironmentNames.h"

namespace tav {
namespace {
std::atomic<double>& Scale()
{
    static std::atomic<double> scale{[] {
        const double value = ScaleFromEnvironment(tav::env::kTimeScale);
        return value > 0.0 ? value : 1.0;
    }()};
    return scale;
}
}  // namespace

double ScaleFromEnvironment(const char* variable)
{
    const char* text = std::getenv(variable);
    if (text == nullptr || *text == '\0')
        return 0.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // NaN fails both comparisons and infinity the upper one, so either gives 0.
    return (end != text && value > 0.0 && value <= 100.0) ? value : 0.0;
}

double ClockScale() { return Scale(); }
void SetClockScale(double scale) { Scale() = scale > 0.0 ? scale : 1.0; }

DWORD ScaleMs(DWORD ms, double scale)
{
    if (ms == 0)
        return 0;
    const double scaled = ms * scale;
    // A short wait must not become none: 20 ms at 0.01 is 0.2 and gives 1.
    return scaled < 1.0 ? 1 : static_cast<DWORD>(scaled);
}

DWORD ClockMs(DWORD ms) { return ScaleMs(ms, ClockScale()); }
}  // namespace tav

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(tav::ClockMs(milliseconds)));
}

DWORD GetTickCount()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const double ms = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
    // Going through 64 bits makes the count wrap at 2^32; a double beyond the range of DWORD has
    // no defined direct conversion.
    return static_cast<DWORD>(static_cast<unsigned long long>(ms / tav::ClockScale()));
}

BOOL MessageBeep(UINT)
{
    if (isatty(STDERR_FILENO))
        return write(STDERR_FILENO, "\a", 1) == 1;
    return TRUE;
}
