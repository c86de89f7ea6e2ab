/*
 * Turns a date text into a timestamp in three stages: the length and separators are checked,
 * Digits reads each part, and IsValid tests the calendar. A failure at any stage gives nullopt.
 */
#include "platform/data/DbDate.h"

namespace {
// The digits at text[at, at + count) as a number; -1 unless all are digits.
int Digits(std::string_view text, size_t at, size_t count)
{
    // Does no bounds check of its own: the caller has to verify the text's length first.
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool IsValid(int year, int month, int day, int hour, int minute, int second)
{
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes kDays. February allows 29 here, and the leap test
    // below settles it: 2000-02-29 passes, 1900-02-29 does not.
    if (year < 100 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return false;
    return hour <= 23 && minute <= 59 && second <= 59;
}
}  // namespace

std::optional<TIMESTAMP_STRUCT> ReadDbDate(std::string_view text)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    int hour = 0, minute = 0, second = 0;
    if (text.size() > 10) {
        // Seconds may be missing only after a "T": "2026-02-28T09:30" reads as 09:30:00, while the
        // same text with a blank is refused.
        const bool shortTime = text.size() == 16 && text[10] == 'T';
        if ((text.size() != 19 && !shortTime) || (text[10] != ' ' && text[10] != 'T') || text[13] != ':') return std::nullopt;
        if (!shortTime && text[16] != ':') return std::nullopt;
        hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = shortTime ? 0 : Digits(text, 17, 2);
    }
    // IsValid checks only upper limits for the time, so a -1 from Digits has to be caught before
    // it.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 ||
        !IsValid(year, month, day, hour, minute, second))
        return std::nullopt;
    return TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(year), static_cast<SQLUSMALLINT>(month), static_cast<SQLUSMALLINT>(day),
                            static_cast<SQLUSMALLINT>(hour), static_cast<SQLUSMALLINT>(minute),
                            static_cast<SQLUSMALLINT>(second), 0};
}
