// The model table against what each model is known to do.
#include <iterator>

#include <gtest/gtest.h>

#include "instrument/AmbrixState.h"

namespace {
// One line a model: its family, what identifying it sets, whether it runs N95 tests (the N95
// daily-check settings command is enabled for it), whether its N95 mode is the accessory's or
// switched by the operator, the zero-check limits and the stand-alone settings.
struct ModelFacts {
    int model;
    bool tcp;
    bool accessoryFlag;
    bool n95Settings;
    bool n95AsIdentified;
    bool dpHvSwitch;
    int zeroCheckMax;
    int zeroCheckN95Hint;
    bool storedZeroCheckCapped;
    bool standAlone;
};

const ModelFacts kFacts[] = {
    {6410, false, false, true, false, false, 10, 10, false, true},
    {6415, false, true, true, true, false, 10, 10, true, true},
    {6420, true, false, false, false, false, 20, 10, false, false},
    {6425, true, true, true, false, true, 20, 20, false, false},
};

TEST(AmbrixModelsTest, EachModelsRowHoldsItsFacts)
{
    ASSERT_EQ(std::size(kAmbrixModels), std::size(kFacts));
    for (const ModelFacts& facts : kFacts) {
        const TY_AMBRIX_MODEL& row = AmbrixModel(facts.model);
        EXPECT_EQ(row.nModel, facts.model);
        EXPECT_EQ(!!row.bNewerFamily, facts.tcp) << facts.model;
        EXPECT_EQ(!!row.bAccessoryAttached, facts.accessoryFlag) << facts.model;
        EXPECT_EQ(!!row.bN95Capable, facts.n95Settings) << facts.model;
        EXPECT_EQ(!!row.bN95ByAccessory, facts.n95AsIdentified) << facts.model;
        EXPECT_EQ(!!row.bSwitchableN95, facts.dpHvSwitch) << facts.model;
        EXPECT_EQ(row.nMaxZeroCheck, facts.zeroCheckMax) << facts.model;
        EXPECT_EQ(row.nMaxZeroCheckN95Hint, facts.zeroCheckN95Hint) << facts.model;
        EXPECT_EQ(!!row.bCapsStoredZeroCheck, facts.storedZeroCheckCapped) << facts.model;
        EXPECT_EQ(!!row.bStandAloneSettings, facts.standAlone) << facts.model;
    }
}

// The older family reports the accessory with "QY", the newer one its model's number; each answer
// names one model.
TEST(AmbrixModelsTest, AFamilyAndTheAccessoryNameOneModelAndANewStateTheFirst)
{
    EXPECT_EQ(IdentifiedModel(FALSE, FALSE).nModel, 6410);
    EXPECT_EQ(IdentifiedModel(FALSE, TRUE).nModel, 6415);
    EXPECT_EQ(IdentifiedModel(TRUE, FALSE).nModel, 6420);
    EXPECT_EQ(IdentifiedModel(TRUE, TRUE).nModel, 6425);
    CAmbrixState state;
    EXPECT_EQ(state.m_nModel, 6410);
    EXPECT_EQ(&state.Model(), &AmbrixModel(6410));
    state.m_nModel = 0;
    EXPECT_EQ(&state.Model(), &AmbrixModel(6410)) << "a number outside the table reads as the first model";
}
}  // namespace
