#include "platform/io/IoTiming.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace tav::io {
namespace {
double ScaleFromEnvironment()
{
    const char* text = std::getenv("TAVOLEN_IO_TIME_SCALE");
    if (text == nullptr || *text == '\0')
        return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return (end != text && value > 0.0 && value <= 100.0) ? value : 1.0;
}

std::atomic<double>& Scale()
{
    static std::atomic<double> scale{ScaleFromEnvironment()};
    return scale;
}
}  // namespace

void SetTimeScale(double scale) { Scale() = scale > 0.0 ? scale : 1.0; }

DWORD ScaledMs(DWORD ms)
{
    if (ms == 0)
        return 0;
    const double scaled = ms * Scale();
    return scaled < 1.0 ? 1 : static_cast<DWORD>(scaled);
}

void CommSleep(DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ScaledMs(ms))); }

long long SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace tav::io
