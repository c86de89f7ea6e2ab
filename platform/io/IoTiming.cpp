/*
 * Keeps one atomic time scale for the whole process and applies it to waits. The first use settles
 * its starting value, and SetTimeScale replaces it for later calls; SteadyMs itself is not scaled.
 */
#include "platform/io/IoTiming.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/base/EnvironmentNames.h"
#include "platform/base/Tick.h"

namespace tav::io {
namespace {
std::atomic<double>& Scale()
{
    // The links' own scale from the environment; otherwise they follow the program's clock.
    static std::atomic<double> scale{[] {
        const double links = ScaleFromEnvironment(tav::env::kIoTimeScale);
        return links > 0.0 ? links : ClockScale();
    }()};
    return scale;
}
}  // namespace

// Zero, negative and NaN scales become 1.0, which leaves waits at full length.
void SetTimeScale(double scale) { Scale() = scale > 0.0 ? scale : 1.0; }

DWORD ScaledMs(DWORD ms) { return ScaleMs(ms, Scale()); }

void CommSleep(DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ScaledMs(ms))); }

long long SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace tav::io
