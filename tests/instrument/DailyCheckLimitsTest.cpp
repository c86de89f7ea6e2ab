// The daily-check limits without their dialog: what the connected model changes in them.
#include <string>

#include "instrument/DailyCheckLimits.h"
#include "tests/fittest/FitTestFixture.h"

namespace {

class DailyCheckLimitsTest : public FitTestFixture {};

// The zero-check limit runs to 10 on the older models and to 20 on the newer ones, in both sets,
// while the N95 set's hint names 20 only where N95 mode is built in; a stored limit above 10 is cut
// only in the ordinary set of the model with the accessory.
TEST_F(DailyCheckLimitsTest, TheZeroCheckLimitFollowsTheModel)
{
    struct Case {
        int model;
        BOOL n95;
        const char* hint;
        int highest;
        const char* shown;  // the stored 15
    };
    const Case cases[] = {
        {6410, FALSE, "Value must be 1 to 10 #/min", 10, "15"}, {6415, FALSE, "Value must be 1 to 10 #/min", 10, "10"},
        {6420, FALSE, "Value must be 1 to 20 #/min", 20, "15"}, {6425, FALSE, "Value must be 1 to 20 #/min", 20, "15"},
        {6410, TRUE, "Value must be 1 to 10 #/min", 10, "15"},  {6415, TRUE, "Value must be 1 to 10 #/min", 10, "15"},
        {6420, TRUE, "Value must be 1 to 10 #/min", 20, "15"},  {6425, TRUE, "Value must be 1 to 20 #/min", 20, "15"},
    };
    WritePrivateProfileString("DailyCheckSettings", "maxPZC", "15", m_host.m_iniPath);
    WritePrivateProfileString("DailyCheckSettings", "N95maxPZC", "15", m_host.m_iniPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.model << " " << c.n95);
        m_host.m_state.m_nModel = c.model;
        CDailyCheckLimits limits(&m_host);
        limits.m_pState = &m_host.m_state;
        limits.LoadMode(c.n95);
        EXPECT_EQ(limits.m_strHintPZC, c.hint);
        EXPECT_EQ(limits.m_strMaxPZC, c.shown);
        limits.m_strMaxPZC.Format("%d", c.highest);
        EXPECT_EQ(limits.InvalidLimitMessage(), "");
        limits.m_strMaxPZC.Format("%d", c.highest + 1);
        EXPECT_EQ(limits.InvalidLimitMessage(), "Zero Check setting not in valid range.");
    }
}

}  // namespace
