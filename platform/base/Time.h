/*
 * Holds a moment and a length of time as plain counts of seconds, so that adding, subtracting and
 * comparing are integer operations. Calendar fields are worked out when asked for: the getters of
 * CTime convert the count through Local(), and the constructor from fields goes the other way with
 * mktime. The current time comes from a replaceable clock shared by the whole program.
 */
#pragma once
// CTime and CTimeSpan: 64-bit seconds, local wall-clock time.
#include <ctime>
#include <cstdint>
#include <functional>

#include "platform/base/String.h"

class CTimeSpan {
public:
    CTimeSpan() = default;
    explicit CTimeSpan(std::int64_t seconds) : m_seconds(seconds) {}
    // Folds from days down to seconds: 1, 2, 3, 4 gives ((24 + 2) * 60 + 3) * 60 + 4 = 93784.
    // Widening days first keeps the sum in 64 bits.
    CTimeSpan(long days, int hours, int minutes, int seconds)
        : m_seconds(((static_cast<std::int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

    std::int64_t GetTimeSpan() const { return m_seconds; }
    std::int64_t GetDays() const { return m_seconds / 86400; }
    std::int64_t GetTotalHours() const { return m_seconds / 3600; }
    std::int64_t GetTotalMinutes() const { return m_seconds / 60; }
    std::int64_t GetTotalSeconds() const { return m_seconds; }
    // The hours left after whole days: 93784 s is 26 hours in all, so 2 here. Division truncates
    // toward zero, so a negative span has negative parts.
    int GetHours() const { return static_cast<int>(GetTotalHours() % 24); }
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() % 60); }
    int GetSeconds() const { return static_cast<int>(m_seconds % 60); }

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_seconds + other.m_seconds); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_seconds - other.m_seconds); }
    CTimeSpan& operator+=(CTimeSpan other) { m_seconds += other.m_seconds; return *this; }
    CTimeSpan& operator-=(CTimeSpan other) { m_seconds -= other.m_seconds; return *this; }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    std::int64_t m_seconds = 0;
};

class CTime {
public:
    using Clock = std::function<std::int64_t()>;

    CTime() = default;
    CTime(std::int64_t time) : m_time(time) {}
    // Local time; fields out of range are carried over like mktime (February 30 is 2 March).
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

    static CTime GetCurrentTime();
    // Replaces the clock behind GetCurrentTime (tests); an empty function restores the system clock.
    static void SetClock(Clock clock);

    std::int64_t GetTime() const { return m_time; }
    // The field getters each convert the time again; GetLocalTm gives all fields from one
    // conversion.
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }
    // tm_wday counts from Sunday as 0, so Sunday is 1 and Saturday 7.
    int GetDayOfWeek() const { return Local().tm_wday + 1; }
    struct tm* GetLocalTm(struct tm* out) const;

    // strftime formats in local time.
    CString Format(const char* format) const;

    // Moves by elapsed seconds, so a day is 86400 s and the wall-clock hour can shift across a
    // daylight saving change.
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime& operator+=(CTimeSpan span) { m_time += span.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan span) { m_time -= span.GetTimeSpan(); return *this; }
    auto operator<=>(const CTime&) const = default;

private:
    struct tm Local() const;
    std::int64_t m_time = 0;
};
