#pragma once
// CDateCalc: month arithmetic for due dates.
#include "platform/base/Time.h"
#include "platform/base/WinTypes.h"

class CDateCalc {
public:
    CDateCalc() = default;
    // The day months months after start at 00:00:00 local time, held to the reached month's length.
    CTime AddMonths(const CTime& start, int months) const;
    BOOL IsLeapYear(int year) const;
};
