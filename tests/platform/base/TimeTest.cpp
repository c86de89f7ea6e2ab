/*
 * Checks that CTime rolls out-of-range fields over, formats and subtracts times, reads a
 * replaceable clock and holds years past 2038.
 */
#include <gtest/gtest.h>

#include "platform/base/Time.h"

TEST(CTime, NormalisesFieldsLikeMktime)
{
    // February 2026 has 28 days, so its day 30 becomes 2 March; day 0 of January is 31 December.
    struct Case {
        int y, m, d;
        int ey, em, ed;
    } cases[] = {
        {2026, 2, 30, 2026, 3, 2},
        {2024, 2, 30, 2024, 3, 1},
        {2026, 13, 1, 2027, 1, 1},
        {2026, 1, 0, 2025, 12, 31},
    };
    for (const Case& c : cases) {
        const CTime t(c.y, c.m, c.d, 12, 0, 0);
        EXPECT_EQ(t.GetYear(), c.ey);
        EXPECT_EQ(t.GetMonth(), c.em);
        EXPECT_EQ(t.GetDay(), c.ed);
    }
}

TEST(CTime, FormatsSpansAndReplaceableClock)
{
    const CTime t(2026, 12, 14, 9, 5, 7);
    EXPECT_EQ(t.Format("%Y%m%d_%H%M%S_"), "20261214_090507_");
    EXPECT_EQ((t + CTimeSpan(1, 0, 0, 0)).GetDay(), 15);
    EXPECT_EQ((CTime(2026, 12, 15, 9, 5, 7) - t).GetTotalSeconds(), 86400);
    CTime::SetClock([&] { return t.GetTime(); });
    EXPECT_EQ(CTime::GetCurrentTime(), t);
    // The clock outlives the test and its lambda refers to the local t, so it must be reset before
    // t goes away.
    CTime::SetClock({});
    EXPECT_NE(CTime::GetCurrentTime(), t);
}

TEST(CTime, HandlesYearsBeyond2038)
{
    const CTime t(2100, 6, 1, 0, 0, 0);
    EXPECT_EQ(t.GetYear(), 2100);
    EXPECT_GT(t.GetTime(), std::int64_t{1} << 31);
}
