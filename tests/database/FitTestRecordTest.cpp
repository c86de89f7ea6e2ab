/*
 * Pins calendar month arithmetic and leap years with tables of dates, and checks which exercise
 * slots a fit test copy carries over.
 */
#include <gtest/gtest.h>

#include "database/DateCalc.h"
#include "database/FitTestRecord.h"

TEST(DateCalc, AddMonthsHoldsMonthEndsAndLeapYears)
{
    struct Case { int y, m, d, months, ry, rm, rd; };
    // A day past the target month's end becomes its last day: 31 January 2011 plus 1 gives 28
    // February. A count of -2 leaves the date unchanged.
    const Case cases[] = {
        {2011, 1, 31, 1, 2011, 2, 28}, {2012, 1, 31, 1, 2012, 2, 29}, {2012, 2, 29, 12, 2013, 2, 28},
        {2010, 11, 15, 3, 2011, 2, 15}, {2010, 12, 31, 0, 2010, 12, 31}, {2010, 3, 31, -2, 2010, 3, 31},
        {2011, 8, 31, 1, 2011, 9, 30},
    };
    CDateCalc calc;
    for (const Case& c : cases) {
        // Starting at 14:05 but expecting midnight shows that the time of day is dropped.
        CTime result = calc.AddMonths(CTime(c.y, c.m, c.d, 14, 5, 0), c.months);
        EXPECT_EQ(result, CTime(c.ry, c.rm, c.rd, 0, 0, 0)) << c.y << "-" << c.m << "-" << c.d << " + " << c.months;
    }
    for (auto [year, leap] : {std::pair{1900, FALSE}, {2000, TRUE}, {2012, TRUE}, {2013, FALSE}})
        EXPECT_EQ(calc.IsLeapYear(year), leap) << year;
}

TEST(FitTestRecord, CopyFitTestEntryLeavesSlot12)
{
    TY_FITTEST source;
    source.Person.LASTNAME = "L";
    source.Exercise[11].FITFACT = 5.5f;
    source.Exercise[12].EXERCISE = "SOURCE";
    TY_FITTEST target;
    // Differing texts in slot 12 make an overwrite visible.
    target.Exercise[12].EXERCISE = "TARGET";
    CopyFitTestEntry(&target, source);
    EXPECT_EQ(target.Person.LASTNAME, "L");
    EXPECT_EQ(target.Exercise[11].FITFACT, 5.5f);
    EXPECT_EQ(target.Exercise[12].EXERCISE, "TARGET");
}
