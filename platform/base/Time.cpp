#include "platform/base/Time.h"

#include <cstdlib>
#include <mutex>

namespace {
std::mutex g_clockMutex;
CTime::Clock g_clock;

// Without TZ, the C library looks at /etc/localtime again on every mktime (a file-status call per
// date read from a database). Naming the same zone file once keeps the zone and drops those calls.
const bool g_zoneNamed = [] {
    if (!std::getenv("TZ"))
        setenv("TZ", ":/etc/localtime", 0);
    tzset();
    return true;
}();
}  // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = dst;
    m_time = static_cast<std::int64_t>(mktime(&t));
}

CTime CTime::GetCurrentTime()
{
    std::lock_guard lock(g_clockMutex);
    if (g_clock)
        return CTime(g_clock());
    return CTime(static_cast<std::int64_t>(time(nullptr)));
}

void CTime::SetClock(Clock clock)
{
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(clock);
}

struct tm CTime::Local() const
{
    struct tm t {};
    const time_t value = static_cast<time_t>(m_time);
    localtime_r(&value, &t);
    return t;
}

struct tm* CTime::GetLocalTm(struct tm* out) const
{
    if (out)
        *out = Local();
    return out;
}

CString CTime::Format(const char* format) const
{
    const struct tm t = Local();
    char buffer[512];
    const size_t n = strftime(buffer, sizeof buffer, format ? format : "", &t);
    return CString(std::string(buffer, n));
}
