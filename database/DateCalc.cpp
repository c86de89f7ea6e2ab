/*
 * Steps a date forward month by month, then clamps the day to the reached month.
 */
#include "database/DateCalc.h"

namespace {
constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}

CTime CDateCalc::AddMonths(const CTime& start, int months) const
{
    int day = start.GetDay();
    int month = start.GetMonth();
    int year = start.GetYear();
    // A zero or negative count leaves month and year unchanged.
    for (int i = 0; i < months; ++i) {
        if (month == 12) {
            month = 1;
            ++year;
        } else {
            ++month;
        }
    }
    int length = kMonthLength[month - 1];
    if (month == 2 && IsLeapYear(year)) length = 29;
    // 31 January 2024 plus 1 month gives 29 February; plus 13, 28 February 2025.
    if (day > length) day = length;
    return CTime(year, month, day, 0, 0, 0);
}

BOOL CDateCalc::IsLeapYear(int year) const
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}
