// The test runner's state machine, without its dialog, against a scripted newer instrument.
#include <cmath>

#include "core/StatusMessageDlg.h"
#include "database/FitTestDataManager.h"
#include "tests/fittest/RunTestFixture.h"

namespace {

// Tests take these names whole for three exercises, or pick single entries when they need fewer,
// so the number of names here is the number of exercises in many of the expected sums below.
const std::vector<const char*> kThree = {"NORMAL_BREATHING", "DEEP_BREATHING", "TALKING"};

// The default instrument is started for every test of this class. Tests that need a 6425 use the
// other fixture class further down, which leaves starting the instrument to each test.
class RunTestEngineTest : public RunTestFixture {
protected:
    void SetUp() override
    {
        RunTestFixture::SetUp();
        StartTcpInstrument();
    }
};

// Drives the timer by hand so that ticks can be counted exactly. The last four protocol numbers
// are the seconds of ambient purge, ambient sample, mask purge and mask sample, with one reading
// per second. A phase's start tick, the initialisation and the final states take no reading, which
// is why there are 197 ticks but only 189 readings.
TEST_F(RunTestEngineTest, TheExampleProtocolRunsItsPhasesTicksAndReadings)
{
    UseProtocol({kThree, {}, 4, 5, 11, 40});
    Script(Readings({1000, 1000, 1000, 1000}, {5, 5, 5}));
    CRunTestEngine& engine = Engine();
    ASSERT_TRUE(engine.Start());
    std::vector<UINT> totals;
    int ticks = 0;
    // The loop leaves as soon as the run state is no longer running, although the timer is still
    // on. The tick that finishes the test is left for RunToEnd below.
    while (m_view.m_bTimer && engine.m_nRunState == CRunTestEngine::kRunning) {
        engine.OnTimer();
        ++ticks;
        // An exercise passes through this state once: its start tick has set the phase lengths and
        // no reading has been counted yet. The closing phase is an ambient purge too and would add
        // a fourth total, so its flag keeps it out.
        if (engine.m_nStep == TY_RUNTEST::kAmbientPurge && engine.m_nPhaseTicks == 0 && !engine.m_bClosingPhase)
            totals.push_back(engine.m_nPhaseTotal);
    }
    // Initialisation, 3 x (start, 4 + 5 + 11 + 40 readings), the closing phase (start, 4 + 5), states 7, 8, 9.
    EXPECT_EQ(ticks, 1 + 3 * 61 + 10 + 3);
    EXPECT_EQ(m_tcp->Readings(), 3 * 60 + 9);
    EXPECT_EQ(totals, (std::vector<UINT>{60, 60, 60}));
    // Three exercises each switch to ambient once, and the closing phase, which measures the room
    // after the last exercise, makes the fourth.
    EXPECT_EQ(Count("WSVALVE A"), 4);
    EXPECT_EQ(Count("WSVALVE M"), 4);
    // The final status and the overall fit factor are checked after this one remaining tick,
    // because the run state changes before the ending has been carried out.
    EXPECT_EQ(RunToEnd(), 1);  // the ending tick
    EXPECT_EQ(engine.m_strStatus, "Fit Test Completed");
    EXPECT_EQ(engine.m_strOverallFF, "200");
    EXPECT_EQ(m_view.m_periods.front(), CRunTestEngine::kNormalPeriod);
}

// One scripted test and what must come of it. There is one more ambient value than mask values,
// because an exercise's fit factor uses the ambient phase before it and the one after it, and the
// closing phase supplies the last. Shown texts and stored numbers are separate fields since they
// can differ, as "200+" and 200 do.
struct FitFactorCase {
    const char* name;
    BOOL bN95;
    std::vector<double> ambient;
    std::vector<double> mask;
    std::vector<std::string> shown;
    std::string overall;
    std::vector<std::string> stored;
    int avgAmbient;  // of the ambient phases before the exercises, not the closing one
    int endOnFailedOverall = 0;
};

// Checks the same result in three places: the engine's texts, the record in the host and its pass
// flags. All cases pass, so an abort message would mean that a value at the level was taken for a
// failing one.
TEST_F(RunTestEngineTest, FitFactorsAndTheOverallFitFactorComeFromTheShownValues)
{
    // Worked values: (1000 + 1200) / 2 / 2 = 550; 3 / (1/100 + 1/200 + 1/400) = 171.4, shown as
    // 171; 123456 / 10 = 12345.6, shown as 12300. In N95 mode 700 / 1 exceeds the limit of 200. At
    // the pass level, 1100 / 11 and 1300 / 13 both give exactly 100.
    const std::vector<FitFactorCase> cases = {
        {"mean of the ambient phases over the mask", FALSE, {1000, 1200}, {2.0}, {"550"}, "550", {"550"}, 1000},
        {"harmonic mean", FALSE, {1000, 1000, 1000, 1000}, {10, 5, 2.5}, {"100", "200", "400"}, "171",
         {"100", "200", "400"}, 1000},
        {"three significant digits", FALSE, {123456, 123456}, {10}, {"12300"}, "12300", {"12300"}, 123456},
        {"N95 capped at the limit", TRUE, {700, 700}, {1}, {"200+"}, "200", {"200"}, 700},
        {"the pass level itself passes", FALSE, {1000, 1200, 1400}, {11, 13}, {"100", "100"}, "100", {"100", "100"},
         1100},
        {"an overall at the pass level aborts nothing where a failing one ends the test", FALSE, {1000, 1200, 1400},
         {11, 13}, {"100", "100"}, "100", {"100", "100"}, 1100, 1},
    };
    for (const FitFactorCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetN95(c.bN95);
        // Set anew for each case, because the options belong to the host and outlive the engine.
        m_host.m_pOptions->m_options.nEndOnFailedOverall = c.endOnFailedOverall;
        m_view.m_messages.clear();
        // The protocol gets as many exercises as the case has mask values, so the script and the
        // phases stay in step.
        std::vector<const char*> names(kThree.begin(), kThree.begin() + static_cast<long>(c.mask.size()));
        UseProtocol({names});
        // Drops the engine of the previous case, so that none of its texts or sums can satisfy the
        // checks of this one.
        m_engine.reset();
        RunTest(c.ambient, c.mask);
        CRunTestEngine& engine = Engine();
        for (size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(engine.m_astrFitFactor[i], c.shown[i]);
        EXPECT_EQ(engine.m_strOverallFF, c.overall);
        EXPECT_EQ(engine.m_strStatus, "Fit Test Completed");
        EXPECT_EQ(m_view.m_messages, std::vector<std::string>{}) << "no abort";
        for (size_t i = 0; i < c.stored.size(); ++i)
            EXPECT_EQ(std::to_string(static_cast<int>(m_host.m_fitTest.Exercise[i].FITFACT)), c.stored[i]);
        EXPECT_EQ(std::to_string(m_host.m_fitTest.OVERALLFF), c.overall);
        // The closing ambient phase is left out of this average: 1000, 1200 and 1400 give 1100,
        // the mean of the first two, although 1400 does count in the second exercise's fit factor.
        EXPECT_EQ(m_host.m_fitTest.AVGAMBIENT, c.avgAmbient);
        EXPECT_TRUE(m_host.m_fitTest.OVERALLPAS);
        for (size_t i = 0; i < c.stored.size(); ++i)
            EXPECT_TRUE(m_host.m_fitTest.Exercise[i].PASS) << "exercise " << i + 1;
    }
}

// Fit factors at the pass level pass, one below fails, one above passes: for each exercise's fit
// factor (an ambient of the level times a mask with decimals), the running and the final overall fit
// factor (seven equal exercises: a float sum of 1/500 gave 499) and the N95 cap (exactly the limit is
// the limit, not "200+").
TEST_F(RunTestEngineTest, FitFactorsAtThePassLevelAreThatLevelOneBelowFailsAndOneAbovePasses)
{
    // With the same ambient in every phase and the same mask in every exercise, each fit factor
    // and the overall are the same number, so one expected text serves for both.
    struct Case {
        const char* name;
        BOOL bN95;
        int passLevel;
        int exercises;
        double ambient;
        double mask;
        const char* shown;
        bool passes;
    };
    // The ambient is the wanted fit factor times the mask: 1190 / 1.7 = 700 and 1188.3 / 1.7 =
    // 699. A mask of 1.7 has no exact binary form, so a careless division could land just under
    // the level. The last case comes to 499.99999 and must show 499: rounding it up would display
    // the pass level for a failed exercise.
    const Case cases[] = {
        {"seven at 500", FALSE, 500, 7, 2000, 4, "500", true},
        {"seven at 499", FALSE, 500, 7, 1996, 4, "499", false},
        {"seven at 501", FALSE, 500, 7, 2004, 4, "501", true},
        {"seven at 250", FALSE, 250, 7, 2000, 8, "250", true},
        {"seven at 249", FALSE, 250, 7, 1992, 8, "249", false},
        {"three at 700 over a mask of 1.7", FALSE, 700, 3, 1190, 1.7, "700", true},
        {"three at 699", FALSE, 700, 3, 1188.3, 1.7, "699", false},
        {"three at 701", FALSE, 700, 3, 1191.7, 1.7, "701", true},
        {"N95 at the limit", TRUE, 200, 2, 340, 1.7, "200", true},
        {"N95 below the limit", TRUE, 200, 2, 338.3, 1.7, "199", false},
        {"N95 above the limit", TRUE, 200, 2, 341.7, 1.7, "200+", true},
        {"seven a hair below 500", FALSE, 500, 7, 499999.99, 1000, "499", false},
    };
    std::vector<const char*> names;
    for (int i = 0; i < 12; ++i)
        names.push_back(DEFAULT_EXERCISE_NAMES[i]);
    // Failed tests must be stored as well, since the failing cases read their row back from the
    // table.
    m_host.m_pOptions->m_options.nSaveOption = 0;
    m_host.m_pOptions->m_options.nEndOnFailedOverall = 1;  // a running overall below the level ends the test
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetN95(c.bN95);
        SetPassLevel(c.passLevel);
        m_view.m_messages.clear();
        UseProtocol({std::vector<const char*>(names.begin(), names.begin() + c.exercises)});
        m_engine.reset();
        // One ambient phase before each exercise and one after the last: seven exercises need
        // eight ambient values.
        RunTest(std::vector<double>(static_cast<size_t>(c.exercises) + 1, c.ambient),
                std::vector<double>(static_cast<size_t>(c.exercises), c.mask));
        CRunTestEngine& engine = Engine();
        // The plus sign is only for the exercise's shown text. The overall fit factor and the
        // stored numbers hold the bare limit, so "200+" is compared as "200" there.
        const std::string whole = c.bN95 && std::string(c.shown) == "200+" ? "200" : c.shown;
        if (c.passes) {
            for (int i = 0; i < c.exercises; ++i)
                EXPECT_EQ(engine.m_astrFitFactor[i], c.shown) << "exercise " << i + 1;
            EXPECT_EQ(m_view.m_messages, std::vector<std::string>{});
            EXPECT_EQ(engine.m_strOverallFF, whole);
            EXPECT_EQ(engine.m_strStatus, "Fit Test Completed");
            EXPECT_EQ(engine.m_strLargeStatus, "Fit Test Completed Passed");
        } else {
            // A failing case ends after its first exercise, because the running overall is already
            // below the level. The later exercises have no fit factor to compare.
            EXPECT_EQ(engine.m_astrFitFactor[0], c.shown);
            EXPECT_EQ(engine.m_strLargeStatus, "Fit Test Complete Failed");
        }
        // The rows of the earlier cases stay in the table, so the last one is the test just run.
        EXPECT_EQ(Stored("FITFACT1").back(), whole);
        EXPECT_EQ(Stored("PASS1").back(), c.passes ? "Y" : "N");
        EXPECT_EQ(Stored("OVERALLFF").back(), whole);
        EXPECT_EQ(Stored("OVERALLPAS").back(), c.passes ? "Y" : "N");
    }
}

// The substitute stands in for the sum of the whole phase, not for each zero reading: five zeros
// give 0.5988024 / 5, about 0.12. Replacing each reading would give 0.5988024 instead. A fit
// factor of zero ambient never has to be formed this way.
TEST_F(RunTestEngineTest, AnAmbientPhaseOfZeroReadingsAveragesTheZeroSubstitute)
{
    // Without a minimum of zero, the low ambient check would stop the test at the end of this
    // phase, before the average could be used.
    WritePrivateProfileString("DailyCheckSettings", "minAPL", "0", m_host.m_iniPath);
    UseProtocol({{kThree[0]}, {}, 1, 5, 1, 2});
    RunTest({0, 1000}, {10});
    EXPECT_FLOAT_EQ(Engine().m_afAmbient[0], 0.5988024f / 5);
}

// The phase holds the five readings of the ambient sample, in order. Where the low value stands is
// the point of each case.
struct AmbientCase {
    BOOL bN95;
    std::vector<double> phase;
    bool stops;
};

// A low first reading is let through while a low last one stops the test, so neither the average
// nor the lowest value decides. The comparison accepts the minimum itself: in N95 mode 70.0 goes
// on and 69.9 stops.
TEST_F(RunTestEngineTest, TheLastReadingOfAnAmbientPhaseIsComparedWithTheMinimum)
{
    const std::vector<AmbientCase> cases = {
        {FALSE, {1500, 1500, 1500, 1500, 900}, true},
        {FALSE, {900, 1500, 1500, 1500, 1500}, false},
        {TRUE, {100, 100, 100, 100, 69.9}, true},
        {TRUE, {100, 100, 100, 100, 70.0}, false},
    };
    for (const AmbientCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bN95 << " " << c.phase.back());
        // The daily checks ran last in the other mode: the runner reads the limits of its own test.
        m_host.m_dailyLimits.LoadMode(!c.bN95);
        SetN95(c.bN95);
        UseProtocol({{kThree[0]}, {}, 1, 5, 1, 2});
        // Written out reading by reading, since the values differ within a phase: one for the
        // ambient purge, five for the sample, three for the mask purge and sample (1 + 2), then
        // six for the closing phase (1 + 5).
        std::vector<double> readings = {c.phase.front()};
        readings.insert(readings.end(), c.phase.begin(), c.phase.end());
        for (double v : {1.0, 1.0, 1.0, 1000.0, 1000.0, 1000.0, 1000.0, 1000.0, 1000.0})
            readings.push_back(v);
        Script(readings);
        m_view.m_messages.clear();
        m_engine.reset();
        ASSERT_TRUE(Engine().Start());
        RunToEnd();
        CRunTestEngine& engine = Engine();
        if (c.stops) {
            EXPECT_EQ(m_view.m_messages, std::vector<std::string>{"Ambient concentration was below minimum. | Abort test"});
            EXPECT_EQ(engine.m_strStatus, "Fit Test stopped due to low ambient concentration");
            EXPECT_EQ(engine.m_strLargeStatus, "Test Stopped");
            EXPECT_FALSE(engine.m_buttons.bViewRecord);  // nothing was stored
            EXPECT_TRUE(engine.m_buttons.bNewTest && engine.m_buttons.bRedoTest && engine.m_buttons.bBack);
        } else {
            EXPECT_EQ(m_view.m_messages, std::vector<std::string>{});
            EXPECT_EQ(engine.m_strStatus, "Fit Test Completed");
        }
    }
    // Counted after the loop over all four cases: the two that ran to their end left one row each,
    // the two that stopped left none.
    EXPECT_EQ(Stored("OVERALLFF").size(), 2u);
}

// A failed reading does not move the phase on: its tick is repeated, so a phase still gets its
// full number of readings. A good reading sets the failure count back to zero, which means three
// failures must follow one another to abort the test.
TEST_F(RunTestEngineTest, TwoFailedReadingsChangeNothingAndThreeAbort)
{
    UseProtocol({{kThree[0]}, {}, 2, 2, 1, 2});
    Script(Readings({1000, 1000}, {10}));
    CRunTestEngine& engine = Engine();
    ASSERT_TRUE(engine.Start());
    // Initialisation and the phase's start take no reading. They are run first so that the missing
    // replies below fall on readings.
    engine.OnTimer();  // initialisation
    engine.OnTimer();  // start of the phase
    m_tcp->Steer("fault missing 2");
    engine.OnTimer();
    engine.OnTimer();
    EXPECT_EQ(engine.m_nPhaseTicks, 0u);
    EXPECT_EQ(engine.m_nRunState, CRunTestEngine::kRunning);
    engine.OnTimer();
    EXPECT_EQ(engine.m_nPhaseTicks, 1u);
    EXPECT_EQ(engine.m_nFailedReads, 0);

    // The good reading above cleared the count, so this round needs its own three failures. Were
    // the two earlier ones still counted, the first miss here would abort.
    m_tcp->Steer("fault missing 3");
    for (int i = 0; i < 3; ++i)
        engine.OnTimer();
    EXPECT_EQ(engine.m_nRunState, CRunTestEngine::kAborted);
    EXPECT_EQ(engine.m_nPhaseTicks, 1u);
    // The third failure only marks the test as aborted. The ending that follows sets the final
    // status, returns the state to idle and leaves Exit as the way out: unlike a stopped test, an
    // aborted one offers neither a new test, nor a redo, nor Back.
    RunToEnd();
    EXPECT_EQ(engine.m_strStatus, "Fit Test aborted");
    EXPECT_EQ(engine.m_nRunState, CRunTestEngine::kIdle);
    EXPECT_FALSE(engine.m_buttons.bStart || engine.m_buttons.bNewTest || engine.m_buttons.bRedoTest ||
                 engine.m_buttons.bBack || engine.m_buttons.bViewRecord);
    EXPECT_EQ(engine.m_buttons.strExit, "Exit");
    EXPECT_TRUE(Stored("OVERALLFF").empty());
}

// The readings are constant for each valve, so every exercise must come to exactly 100. A fragment
// of a split reply, a junk number or a late reply taken for the next command's answer would shift
// an average and show in a fit factor.
TEST_F(RunTestEngineTest, JunkAndLateRepliesNeverBecomeAReading)
{
    // The instrument's own readings: the room's 8000 particles, an eightieth of them in the mask.
    m_tcp->Steer("attach respirator 100");
    UseProtocol({kThree, {}, 1, 2, 1, 2});
    CRunTestEngine& engine = Engine();
    ASSERT_TRUE(engine.Start());
    // Six ticks lie between one disturbance and the next, more than the three replies the longest
    // of them touches, so that they do not run together into a longer row of failed readings. The
    // last one plays out in RunToEnd.
    for (const char* fault : {"fault junk 3", "fault late 2 120", "fault split 2 20", "fault missing 1"}) {
        for (int i = 0; i < 6; ++i)
            engine.OnTimer();
        m_tcp->Steer(fault);
    }
    RunToEnd();
    EXPECT_EQ(engine.m_strStatus, "Fit Test Completed");
    EXPECT_EQ(engine.m_astrFitFactor[0], "100");
    EXPECT_EQ(engine.m_astrFitFactor[1], "100");
    EXPECT_EQ(engine.m_astrFitFactor[2], "100");
    EXPECT_EQ(engine.m_strOverallFF, "100");
}

// An excluded exercise keeps its length but never needs the mask: its 40 seconds are the 5 of the
// ambient purge plus an ambient sample stretched to 35. The configured sample of 2 seconds is not
// used for it.
TEST_F(RunTestEngineTest, AnExcludedExerciseSpendsItsTimeOnAmbientAir)
{
    UseProtocol({kThree, {2}, 5, 2, 1, 40});
    // Two mask values for three exercises, because the excluded one takes none. The third exercise
    // therefore gets 2.5 and a fit factor of 400.
    Script(Readings({1000, 1000, 1000, 1000}, {10, 2.5}));
    CRunTestEngine& engine = Engine();
    ASSERT_TRUE(engine.Start());
    // The exercise index counts from zero, so 1 is the excluded second exercise. The phase lengths
    // are set by its start tick and can be read once its purge has begun.
    while (!(engine.m_nExercise == 1 && engine.m_nStep == TY_RUNTEST::kAmbientPurge))
        engine.OnTimer();
    EXPECT_EQ(engine.m_nPhaseAmbientSample, 35u);
    EXPECT_EQ(engine.m_nPhaseTotal, 40u);
    RunToEnd();
    EXPECT_EQ(engine.m_astrFitFactor[1], "Excl.");
    EXPECT_EQ(engine.m_strOverallFF, "160");  // 2 / (1/100 + 1/400)
    // In the record, -1 marks an excluded exercise, which counts as passed. A slot that never ran
    // holds 0 and is not passed, so the two can be told apart. The table holds the text "EXCL."
    // instead of the number.
    EXPECT_FLOAT_EQ(m_host.m_fitTest.Exercise[1].FITFACT, -1.0f);
    EXPECT_TRUE(m_host.m_fitTest.Exercise[1].PASS);
    EXPECT_FLOAT_EQ(m_host.m_fitTest.Exercise[3].FITFACT, 0.0f);
    EXPECT_FALSE(m_host.m_fitTest.Exercise[3].PASS);
    EXPECT_EQ(Stored("FITFACT2"), std::vector<std::string>{"EXCL."});
}

// The excluded exercise has 0 seconds of which the purge alone wants 3. The phase lengths are
// unsigned, so a plain 0 - 3 would wrap round to billions of readings; the limit of 100 ticks
// catches a test that does not end.
TEST_F(RunTestEngineTest, PhasesOfNoTimeStillTakeOneReading)
{
    // An excluded exercise no longer than the ambient purge, and phases of 0 seconds.
    SetPassLevel(1);
    // Every reading is 1000, whichever valve is open, so the fit factor is 1000 / 1000 = 1.0. That
    // is why the pass level is lowered to 1 first.
    UseProtocol({kThree, {2}, 3, 0, 0, 0});
    Script(std::vector<double>(60, 1000));
    CRunTestEngine& engine = Engine();
    ASSERT_TRUE(engine.Start());
    EXPECT_LT(RunToEnd(100), 100);
    EXPECT_EQ(engine.m_strStatus, "Fit Test Completed");
    EXPECT_EQ(engine.m_astrFitFactor[0], "1.0");
    EXPECT_EQ(engine.m_astrFitFactor[1], "Excl.");
}

// With both exercises excluded, the overall would be a count of zero over a sum of zero. It must
// come out as a failing 0.0, not as NaN or a pass. The ambient phases did run, so their average is
// still recorded.
TEST_F(RunTestEngineTest, AProtocolWithoutCountedExercisesFails)
{
    UseProtocol({{kThree[0], kThree[1]}, {1, 2}, 1, 2, 1, 3});
    Script(std::vector<double>(40, 1000));
    CRunTestEngine& engine = Engine();
    ASSERT_TRUE(engine.Start());
    RunToEnd();
    EXPECT_FALSE(std::isnan(engine.m_fOverallFF));
    EXPECT_EQ(engine.m_strOverallFF, "0.0") << "nothing was measured";
    EXPECT_FALSE(engine.m_bOverallPassed);
    EXPECT_EQ(m_host.m_fitTest.OVERALLFF, 0);
    EXPECT_FALSE(m_host.m_fitTest.OVERALLPAS);
    EXPECT_EQ(m_host.m_fitTest.AVGAMBIENT, 1000);
}

// Only the exercises that run count: a gap in the names ends the test there, and an exclude flag on an
// unnamed slot excludes nothing. Counting more would raise the overall fit factor over the pass level.
TEST_F(RunTestEngineTest, OnlyTheExercisesThatRunCountInTheOverallFitFactor)
{
    struct Case {
        const char* what;
        RunProtocol protocol;
        std::vector<double> ambient, mask;
        const char* overall;
    };
    const Case cases[] = {
        {"a gap after two exercises", {{"A", "B", "", "D", "E"}, {}}, {1180, 1180, 1180}, {20, 20}, "59"},
        {"flags on unnamed slots", {{"A"}, {2, 3}}, {1000, 1000}, {200}, "5.0"},
    };
    for (const Case& c : cases) {
        UseProtocol(c.protocol);
        Script(Readings(c.ambient, c.mask));
        CRunTestEngine& engine = Engine();
        ASSERT_TRUE(engine.Start()) << c.what;
        RunToEnd();
        EXPECT_EQ(engine.m_strOverallFF, c.overall) << c.what;
        EXPECT_FALSE(engine.m_bOverallPassed) << c.what;
        EXPECT_FALSE(m_host.m_fitTest.OVERALLPAS) << c.what;
        // A slot behind the last exercise that ran keeps an empty name in the record, so a named
        // exercise there would claim a measurement that was not made.
        for (int n = static_cast<int>(c.mask.size()) + 1; n <= 12; ++n)
            EXPECT_EQ(m_host.m_fitTest.Exercise[n - 1].EXERCISE, "") << c.what << ": exercise " << n << " never ran";
    }
}

// Either way the test counts as failed and ends as stopped. The flag decides whether the remaining
// exercises still run: with it, a message is shown and the overall text stays empty; without it,
// all three are measured and the overall includes the failed 10.
TEST_F(RunTestEngineTest, AFailedExerciseEndsTheTestOnlyUnderItsProtocolFlag)
{
    for (BOOL bEnd : {FALSE, TRUE}) {
        SCOPED_TRACE(bEnd);
        RunProtocol p{kThree, {}, 1, 2, 1, 2};
        p.endOnFailedExercise = bEnd;
        UseProtocol(p);
        m_view.m_messages.clear();
        m_engine.reset();
        RunTest({1000, 1000, 1000, 1000}, {100, 5, 5});  // exercise 1: 10
        CRunTestEngine& engine = Engine();
        EXPECT_EQ(engine.m_strStatus, "Fit Test stopped");
        EXPECT_EQ(engine.m_nRunState, CRunTestEngine::kStopped);
        EXPECT_TRUE(engine.m_buttons.bNewTest && engine.m_buttons.bRedoTest && engine.m_buttons.bBack);
        EXPECT_FALSE(m_host.m_fitTest.OVERALLPAS);
        if (bEnd) {
            EXPECT_EQ(m_view.m_messages,
                      std::vector<std::string>{"Fit Test aborted. Exercise fit factor is below pass level. | Abort"});
            EXPECT_EQ(engine.m_astrFitFactor[1], "");
            EXPECT_EQ(engine.m_strOverallFF, "");
        } else {
            EXPECT_EQ(engine.m_astrFitFactor[2], "200");
            EXPECT_EQ(engine.m_strOverallFF, "27");  // 3 / (1/10 + 1/200 + 1/200)
        }
    }
}

// An early end counts only the exercises measured: the whole protocol's count over the measured
// exercises' sum would store and print an overall fit factor above every one of them.
TEST_F(RunTestEngineTest, AFailingOverallUnderTheOptionEndsEarlyAndCountsOnlyTheMeasuredExercises)
{
    struct Case {
        const char* what;
        std::vector<const char*> names;
        std::vector<double> ambient, mask;
        const char* overall;
        int avgAmbient;
    };
    const Case cases[] = {
        {"two exercises, ended after the first", {kThree[0], kThree[1]}, {1000, 1000}, {25}, "40", 1000},
        {"three exercises, ended after the first", kThree, {1000, 3000}, {1000}, "2.0", 2000},
    };
    m_host.m_pOptions->m_options.nEndOnFailedOverall = 1;
    m_host.m_pOptions->m_options.nSaveOption = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseProtocol({c.names, {}, 1, 2, 1, 2});
        m_view.m_messages.clear();
        m_engine.reset();
        RunTest(c.ambient, c.mask);
        CRunTestEngine& engine = Engine();
        EXPECT_EQ(m_view.m_messages,
                  std::vector<std::string>{"Fit Test aborted. Overall fit factor is below pass level. | Abort"});
        EXPECT_EQ(engine.m_strLargeStatus, "Fit Test Complete Failed");
        EXPECT_EQ(engine.m_strOverallFF, c.overall);
        EXPECT_EQ(m_host.m_fitTest.OVERALLFF, std::atoi(c.overall));
        EXPECT_EQ(Stored("OVERALLFF").back(), std::to_string(std::atoi(c.overall)));
        // Here the second ambient phase counts in the average, (1000 + 3000) / 2 = 2000: it was
        // taken as the start of the next exercise, not as the closing phase.
        EXPECT_EQ(m_host.m_fitTest.AVGAMBIENT, c.avgAmbient);  // the measured phases only
        EXPECT_EQ(Stored("AVGAMBIENT").back(), std::to_string(c.avgAmbient));
    }
}

// The cases show the option values: for saving and printing, 0 takes every test, 1 the passed ones
// and 2 none; for the card, 0 prints and 1 does not. The rows field is the number of rows this one
// test adds.
struct OutputCase {
    const char* name;
    int save;
    int print;
    int card;
    bool passes;
    const char* cardPrinter;
    const char* reportPrinter;
    size_t rows;
    std::vector<std::string> printed;
    std::vector<std::string> messages;
    bool viewRecord;
};

// Saving, the report and the card are decided separately: a report can be printed for a test that
// is not stored, and a failed test gets no card even with cards on. View Record follows the
// storing, not the printing. A missing printer is reported only for an output that is wanted.
TEST_F(RunTestEngineTest, SavingAndPrintingFollowTheOptions)
{
    const std::string noCard = "No printer has been assigned for fit test card.\r\n\nSelect global fit test options and "
                               "print a sample card to assign a fit test card printer. | Fit Test Run Error";
    const std::string noReport = "No Printer has been Assigned for Fit Test Reports.\r\n\nSelect Report Function and "
                                 "Print a Report to Assign a Fit Test Report Printer. | Fit Test Run Error";
    const std::vector<OutputCase> cases = {
        {"every output", 0, 0, 0, true, "CARDS", "REPORTS", 1, {"card", "report x2 of 200 Y"}, {}, true},
        {"failed, printed from a copy never in the table", 1, 0, 0, false, "CARDS", "REPORTS", 0, {"report x2 of 20 N"},
         {}, false},
        {"nothing", 2, 2, 0, true, "CARDS", "REPORTS", 0, {"card"}, {}, false},
        {"passed only", 1, 1, 1, true, "", "REPORTS", 1, {"report x2 of 200 Y"}, {}, true},
        {"a print option from an edited INI", 0, 7, 1, true, "CARDS", "REPORTS", 1, {}, {}, true},
        {"no printers", 2, 0, 0, true, "", "", 0, {}, {noCard, noReport}, false},
    };
    // The table keeps its rows from case to case, so the number added is the difference from the
    // count before.
    size_t rowsBefore = 0;
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        TY_FTOPTIONS& options = m_host.m_pOptions->m_options;
        options.nSaveOption = c.save;
        options.nPrintOption = c.print;
        options.nCardPrinting = c.card;
        options.nReportCopies = 2;
        m_host.m_strCardPrinter = c.cardPrinter;
        m_host.m_strReportPrinter = c.reportPrinter;
        m_host.m_printed.clear();
        m_view.m_messages.clear();
        UseProtocol({{kThree[0]}});
        m_engine.reset();
        RunTest({1000, 1000}, {c.passes ? 5.0 : 50.0});
        const size_t rows = Stored("OVERALLFF").size();
        EXPECT_EQ(rows - rowsBefore, c.rows);
        rowsBefore = rows;
        EXPECT_EQ(m_host.m_printed, c.printed);
        EXPECT_EQ(m_view.m_messages, c.messages);
        EXPECT_EQ(Engine().m_buttons.bViewRecord, c.viewRecord);
        // A failed exercise ends the test as stopped.
        EXPECT_EQ(Engine().m_strStatus, c.passes ? "Fit Test Completed" : "Fit Test stopped");
    }
}

// Two tests of one person and respirator in one minute: the report printed after the second, and its
// record, are the second test, not the first one of their key. The copy the report read is gone.
TEST_F(RunTestEngineTest, TheReportAndTheRecordOfATestAreThatTestNotAnEarlierOneOfItsMinute)
{
    TY_FTOPTIONS& options = m_host.m_pOptions->m_options;
    options.nSaveOption = 0;
    options.nPrintOption = 0;
    options.nCardPrinting = 1;
    options.nReportCopies = 1;
    m_host.m_strReportPrinter = "REPORTS";
    UseProtocol({{kThree[0]}});
    RunTest({1000, 1000}, {5.0});  // 200, passed
    m_engine.reset();
    RunTest({1000, 1000}, {25.6});  // 39, failed
    EXPECT_EQ(m_host.m_printed, (std::vector<std::string>{"report x1 of 200 Y", "report x1 of 39 N"}));
    EXPECT_EQ(Stored("OVERALLFF"), (std::vector<std::string>{"200", "39"}));
    EXPECT_EQ(Column("SELECT count(*) FROM MSysFittestPrint"), std::vector<std::string>{"0"});

    // The record in the host is both the key for the lookup and the place the stored values are
    // loaded into, so the checks after this read what came from the table.
    CFitTestDataManager manager;
    ASSERT_TRUE(manager.LoadStoredEntry(m_host.m_fitTest));
    EXPECT_EQ(m_host.m_fitTest.OVERALLFF, 39);
    EXPECT_FALSE(m_host.m_fitTest.OVERALLPAS);
}

// 9960 / 1000 = 9.96 is rounded to 10.0 for display and stored as 10, which equals the pass level,
// yet the exercise fails because the comparison uses 9.96. A pass worked out later from the stored
// number would therefore disagree with the stored flag.
TEST_F(RunTestEngineTest, TheStoredFitFactorIsTheShownOneWhileThePassComesFromTheMeasuredOne)
{
    m_host.m_pOptions->m_options.nSaveOption = 0;
    SetPassLevel(10);
    UseProtocol({{kThree[0], kThree[1]}});
    RunTest({9960, 9960, 9960}, {1000, 1});  // 9.96 shown as 10.0; 9960
    EXPECT_EQ(Engine().m_astrFitFactor[0], "10.0");
    EXPECT_EQ(Stored("FITFACT1"), std::vector<std::string>{"10"});
    EXPECT_EQ(Stored("PASS1"), std::vector<std::string>{"N"});
    EXPECT_EQ(Stored("PASS2"), std::vector<std::string>{"Y"});
    EXPECT_EQ(Stored("SERIALNO"), std::vector<std::string>{"64251234"});
}

// While the test runs, the overall divides the protocol's three exercises by the sum measured so
// far, so after one exercise of 30000 it reads 3 / (1/30000) = 90000. An open warning gets its
// text updated in place; a new window is made only once the operator has closed the old one.
TEST_F(RunTestEngineTest, TheFitFactorWarningOpensOnceAndIsReplacedOnlyAfterItsCloseWindow)
{
    TY_FTOPTIONS& options = m_host.m_pOptions->m_options;
    options.nFitFactorWarning = 1;
    options.nFitFactorWarningLevel = 10000;
    UseProtocol({kThree, {}, 1, 2, 1, 2});
    Script(Readings({150000, 150000, 150000, 150000}, {5, 10, 20}));
    CRunTestEngine& engine = Engine();
    ASSERT_TRUE(engine.Start());
    while (engine.m_astrFitFactor[0].IsEmpty())
        engine.OnTimer();
    CStatusMessageDlg* first = m_view.m_fitFactorWarning.Window();
    ASSERT_NE(first, nullptr);
    CString caption;
    first->GetWindowText(caption);
    EXPECT_EQ(caption, "Suspect Fit Factor Warning");
    EXPECT_EQ(first->m_strText.Find("Overall Fit Factor(90000) has Exceeded the Suspicious Fit Factor Level(10000)"), 0)
        << first->m_strText.str();
    while (engine.m_astrFitFactor[1].IsEmpty())
        engine.OnTimer();
    EXPECT_EQ(m_view.m_fitFactorWarning.Window(), first);
    // 3 / (1/30000 + 1/15000): exactly 30000.
    EXPECT_EQ(first->m_strText.Find("Overall Fit Factor(30000)"), 0) << first->m_strText.str();

    // Closing through the window's own button also clears the host's flag. The final overall, 3 /
    // (1/30000 + 1/15000 + 1/7500), is about 12857 and still above 10000, so the rest of the test
    // opens a new window.
    first->SendMessage(WM_COMMAND, CStatusMessageDlg::IDC_CLOSE_WINDOW);
    EXPECT_FALSE(m_host.m_bStatusShown);
    RunToEnd();
    ASSERT_NE(m_view.m_fitFactorWarning.Window(), nullptr);
    EXPECT_TRUE(m_host.m_bStatusShown);
    EXPECT_TRUE(m_view.m_fitFactorWarning.Window()->m_hWnd != nullptr);
    // Leaving the test takes the warning with it, so no window stays behind whose test is gone.
    engine.CloseTest();
    EXPECT_EQ(m_view.m_fitFactorWarning.Window(), nullptr);
    EXPECT_FALSE(m_host.m_bStatusShown);
}

// The operator's Stop is not the stop of a failed test: it cuts the run off at once, with no
// ending tick, so the status keeps the text of the phase, nothing is stored, and neither a new
// test nor a redo is offered.
TEST_F(RunTestEngineTest, StopLeavesTheTestAsItIsAndOnlyBackEnabled)
{
    UseProtocol({kThree});
    Script(Readings({1000, 1000, 1000, 1000}, {10, 10, 10}));
    CRunTestEngine& engine = Engine();
    ASSERT_TRUE(engine.Start());
    for (int i = 0; i < 8; ++i)
        engine.OnTimer();
    const CString status = engine.m_strStatus;
    engine.Stop();
    EXPECT_FALSE(m_view.m_bTimer);
    EXPECT_EQ(engine.m_nRunState, CRunTestEngine::kStopped);
    EXPECT_EQ(engine.m_strStatus, status);
    EXPECT_TRUE(engine.m_buttons.bBack);
    EXPECT_FALSE(engine.m_buttons.bStart || engine.m_buttons.bNewTest || engine.m_buttons.bRedoTest ||
                 engine.m_buttons.bViewRecord || engine.m_buttons.bFast || engine.m_buttons.bNormal);
    EXPECT_EQ(engine.m_buttons.strExit, "Exit");
    EXPECT_TRUE(Stored("OVERALLFF").empty());
}

// Start must be refused before the timer is set. A running timer would send ticks to an engine
// that has no instrument to read.
TEST_F(RunTestEngineTest, WithoutAnInstrumentStartDoesNothing)
{
    m_host.m_pInstrument.reset();
    UseProtocol({kThree});
    EXPECT_FALSE(Engine().Start());
    EXPECT_EQ(Engine().m_nRunState, CRunTestEngine::kIdle);
    EXPECT_FALSE(m_view.m_bTimer);
}

// The buttons offer the speed not in use, so fast mode enables Normal. A change of speed is seen
// in the period requested by the next tick.
TEST_F(RunTestEngineTest, FastModeTicksEveryTenthOfASecond)
{
    UseProtocol({{kThree[0]}});
    Script(Readings({1000, 1000}, {10}));
    CRunTestEngine& engine = Engine();
    ASSERT_TRUE(engine.Start());
    engine.SetFast(TRUE);
    EXPECT_TRUE(engine.m_buttons.bNormal && !engine.m_buttons.bFast);
    engine.OnTimer();
    EXPECT_EQ(m_view.m_periods.back(), CRunTestEngine::kFastPeriod);
    engine.SetFast(FALSE);
    engine.OnTimer();
    // The time the tick took beyond the fast period comes off the normal one.
    EXPECT_GT(m_view.m_periods.back(), CRunTestEngine::kFastPeriod);
    EXPECT_LE(m_view.m_periods.back(), CRunTestEngine::kNormalPeriod);
}

// Twelve is the full number of exercise slots, so the closing phase follows the last slot with no
// exercise of its own. The count expects one beep per exercise and three for the rest of the test;
// a beep for the closing phase would make sixteen.
TEST_F(RunTestEngineTest, TwelveExercisesCloseWithoutABeep)
{
    std::vector<const char*> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back(DEFAULT_EXERCISE_NAMES[i]);
    UseProtocol({twelve, {}, 1, 1, 1, 1});
    RunTest(std::vector<double>(13, 1000), std::vector<double>(12, 10));
    EXPECT_EQ(Engine().m_strStatus, "Fit Test Completed");
    EXPECT_EQ(Count("WSBEEP1"), 12 + 3);
}

// Values are rounded, not cut off: 999.6 becomes 1000 although that takes a fourth digit. Small
// values keep one decimal, so 0.05 shows as 0.1 and not as zero.
TEST(RunTestFormatting, ConcentrationsKeepThreeSignificantDigits)
{
    const std::vector<std::pair<float, const char*>> cases = {
        {1234.6f, "1230"}, {0.05f, "0.1"}, {9.94f, "9.9"}, {123456.0f, "123000"}, {999.6f, "1000"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(CRunTestEngine::FormatConcentration(value), text) << value;
}

// A valve switch the instrument does not confirm (it switched the other valve and named it) is
// taken again before the next reading and counts as a failed reading: once, and the exercise is
// measured on the right valve; every time, and the third failure aborts the test with the switch
// named, nothing stored, never a fit measured on the wrong valve or a low ambient blamed.
TEST_F(RunTestEngineTest, AValveSwitchTheInstrumentDoesNotConfirmIsAFailedReading)
{
    // The count says how many switches go to the wrong valve; 0 means every one of them.
    struct Case {
        const char* command;
        int count;
        const char* message;  // empty: the test completes
    };
    const Case cases[] = {
        {"WSVALVE M", 1, ""},
        {"WSVALVE A", 1, ""},
        {"WSVALVE M", 0,
         "The Ambrix did not confirm the switch to its mask sample: it may still sample the ambient air.\n\nThe test "
         "is aborted. | Abort test"},
        {"WSVALVE A", 0,
         "The Ambrix did not confirm the switch to its ambient sample: it may still sample the mask.\n\nThe test is "
         "aborted. | Abort test"},
    };
    m_host.m_pOptions->m_options.nSaveOption = 0;  // all fit tests
    // The instrument gives its own readings here, which depend on the valve really open. An
    // exercise measured on the wrong valve would therefore miss the expected 250.
    m_tcp->AttachRespirator(250);
    UseProtocol({{kThree[0], kThree[1]}});
    size_t rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.command << " " << c.count);
        m_view.m_messages.clear();
        // A disturbance with count 0 does not run out by itself, so it has to be cleared before
        // the next case.
        m_tcp->ClearFaults();
        m_tcp->InjectFault(sim::Fault::OtherValve, c.count, 0, c.command);
        m_engine.reset();
        ASSERT_TRUE(Engine().Start());
        RunToEnd();
        CRunTestEngine& engine = Engine();
        if (!*c.message) {
            EXPECT_EQ(m_view.m_messages, std::vector<std::string>{});
            EXPECT_EQ(engine.m_strStatus, "Fit Test Completed");
            EXPECT_EQ(engine.m_astrFitFactor[0], "250");
            EXPECT_EQ(engine.m_astrFitFactor[1], "250");
            EXPECT_EQ(Stored("FITFACT1").back(), "250");
            EXPECT_EQ(Stored("OVERALLPAS").back(), "Y");
            ++rows;
        } else {
            EXPECT_EQ(m_view.m_messages, std::vector<std::string>{c.message});
            EXPECT_EQ(engine.m_strStatus, "Fit Test aborted");
            EXPECT_EQ(engine.m_astrFitFactor[0], "") << "nothing measured on the wrong valve";
        }
        // Checked after every case: a completed test adds one row, an aborted one leaves the count
        // unchanged.
        EXPECT_EQ(Stored("OVERALLFF").size(), rows);
    }
}

// Nothing is started in a common set-up, since each test starts its own 6425, some with a
// disturbance already in place.
class RunTest6425 : public RunTestFixture {};

TEST_F(RunTest6425, DpAndHvFollowTheTestOnA6425)
{
    StartTcpInstrument(6425);
    UseProtocol({{kThree[0], kThree[1]}});
    // The pending switch outlives a test: the first one leaves it set, whatever ran before.
    RunTest({1000, 1000, 1000}, {10, 10});
    // The first test only sets the starting condition. Its commands are wiped from the log so that
    // the list below holds those of the second test alone.
    m_tcp->Steer("reset log");
    m_engine.reset();
    RunTest({1000, 1000, 1000}, {10, 10});
    std::vector<std::string> switches;
    for (const std::string& line : m_tcp->Log())
        if (line.rfind("WSDPEN", 0) == 0)
            switches.push_back(line);
    // START, each mask purge's first tick and its end, state 8.
    EXPECT_EQ(switches,
              (std::vector<std::string>{"WSDPEN 0", "WSDPEN 1", "WSDPEN 0", "WSDPEN 1", "WSDPEN 0", "WSDPEN 0"}));
}

// The instrument closes the connection on the mask valve, before the DP and HV switch of the mask
// purge: the link tells it once, and the test ends as on any lost link, by its failed readings:
// aborted, nothing stored.
TEST_F(RunTest6425, AConnectionClosedOnTheMaskValveIsToldOnceAndAbortsTheTest)
{
    StartTcpInstrument(6425).InjectFault(sim::Fault::Close, 1, 0, "WSVALVE M");
    UseProtocol({{kThree[0], kThree[1]}});
    Script(Readings({1000, 1000, 1000}, {10, 10}));
    tav::testing::UiDriver driver;
    driver.OnMessage("The connection to the Ambrix at 127.0.0.1 was lost: the instrument closed the connection.", IDOK);
    ASSERT_TRUE(Engine().Start());
    RunToEnd();
    ExpectDone(driver);
    EXPECT_EQ(m_view.m_messages, std::vector<std::string>{});
    EXPECT_EQ(Engine().m_strStatus, "Fit Test aborted");
    EXPECT_FALSE(Engine().m_buttons.bNewTest || Engine().m_buttons.bRedoTest || Engine().m_buttons.bBack);
    EXPECT_TRUE(Stored("OVERALLFF").empty());
}

// A lost reply to "RDMN" must not leave a 6425 counting in N95 mode (one particle in twenty) through
// the mask sample: the model is asked once more, and when its replies stay lost the test stops and
// says so, instead of running on into a low ambient.
TEST_F(RunTest6425, ALostModelReplyAtTheEndOfAMaskPurgeNeverLeavesTheTestInN95Mode)
{
    for (const int lost : {1, 0}) {  // one reply lost; every reply lost from the first mask purge on
        SCOPED_TRACE(lost);
        StartTcpInstrument(6425).AttachRespirator(200);
        // The loss begins only with the first switch to N95 mode, so the model queries before it
        // are answered and the test reaches its first mask purge. The later query is the one made
        // when leaving that mode.
        m_tcp->Steer("at command \"WSDPEN 1\" 1 fault missing " + std::to_string(lost) + " 0 RDMN");
        UseProtocol({{kThree[0], kThree[1]}});
        m_view.m_messages.clear();
        m_engine.reset();
        ASSERT_TRUE(Engine().Start());
        RunToEnd();
        if (lost == 1) {
            EXPECT_EQ(m_view.m_messages, std::vector<std::string>{});
            EXPECT_EQ(Engine().m_strStatus, "Fit Test Completed");
            EXPECT_EQ(Engine().m_strOverallFF, "200");
            // The second query got its answer, so the instrument was really switched back. A
            // result of 200 alone would not show the state it was left in.
            EXPECT_FALSE(m_tcp->DpEnabled() || m_tcp->HvEnabled());
        } else {
            EXPECT_EQ(m_view.m_messages,
                      std::vector<std::string>{"The Ambrix did not confirm leaving N95 mode (DP and HV off): it may still "
                                               "count only one particle in twenty.\n\nThe test is stopped. | Abort test"});
            EXPECT_EQ(Engine().m_strStatus, "Fit Test stopped");
            EXPECT_EQ(Engine().m_nExercise, 0u) << "no mask sample was taken";
        }
    }
    // One row for two runs: the completed test is stored, the one stopped in its first mask purge
    // is not.
    EXPECT_EQ(Stored("OVERALLFF"), std::vector<std::string>{"200"});
}

}  // namespace
