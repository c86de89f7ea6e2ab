// The daily checks' machine without its dialog, stepped against a newer instrument on loopback.
#include "database/DailyCheckDb.h"
#include "instrument/DailyChecksEngine.h"
#include "tests/fittest/RunTestFixture.h"

namespace {

// The engine's view: keeps the timer's state, records the message boxes and answers them.
class ChecksView : public CDailyChecksEngine::CView {
public:
    void ShowState() override {}
    void StartTimer() override { m_bTimer = TRUE; }
    void StopTimer() override { m_bTimer = FALSE; }
    void FocusStart() override {}
    int ShowMessage(LPCTSTR text, LPCTSTR caption, UINT) override
    {
        m_messages.push_back(std::string(text) + " | " + (caption ? caption : ""));
        return m_nAnswer;
    }

    BOOL m_bTimer = FALSE;
    int m_nAnswer = IDOK;
    std::vector<std::string> m_messages;
};

class DailyChecksEngineTest : public RunTestFixture {
protected:
    CDailyChecksEngine& Open(int model)
    {
        sim::AmbrixSimulator& simulator = StartTcpInstrument(model);
        simulator.SetAmbient(1200);
        simulator.Detach();
        m_checks = std::make_unique<CDailyChecksEngine>(m_host, m_checksView);
        m_checks->Open();
        return *m_checks;
    }
    // Steps until the stage is reached, recording each stage entered; false when it is not reached.
    bool RunToStage(int stage)
    {
        for (int n = 0; n < 400 && m_checks->m_nStage != stage; ++n) {
            m_checks->Step();
            if (m_stages.empty() || m_stages.back() != m_checks->m_nStage)
                m_stages.push_back(m_checks->m_nStage);
        }
        return m_checks->m_nStage == stage;
    }
    std::vector<std::string> Rows() { return Column("SELECT PARTICLE & '|' & ZERO & '|' & MAXFF & '|' & MINFF FROM Daily"); }
    // The buttons enabled, as S(tart), T (settings), A(dvanced).
    std::string Buttons() const
    {
        const auto& b = m_checks->m_buttons;
        return std::string(b.bStart ? "S" : "") + (b.bSettings ? "T" : "") + (b.bAdvanced ? "A" : "");
    }

    ChecksView m_checksView;
    std::unique_ptr<CDailyChecksEngine> m_checks;
    std::vector<int> m_stages;
};

// A whole run: each prompt waits for Start, the checks follow in their order, the maximum fit factor
// check follows the zero check without a prompt of its own, and each saving stores one row.
TEST_F(DailyChecksEngineTest, TheChecksFollowTheirStagesAndEachRunStoresARow)
{
    CDailyChecksEngine& checks = Open(6420);
    EXPECT_EQ(checks.m_strStatus, "Remove HEPA filter or mask. Press start to begin particle check.");
    EXPECT_EQ(Buttons(), "ST");
    EXPECT_FALSE(m_checksView.m_bTimer) << "a prompt waits for Start";
    checks.Start();
    EXPECT_EQ(Buttons(), "T") << "Settings goes with the check's first step";
    ASSERT_TRUE(RunToStage(TY_DAILYCHECKS::kZeroPrompt));
    checks.Step();
    EXPECT_EQ(checks.m_strStatus, "Attach HEPA filter. Press start to begin zero check.");
    EXPECT_EQ(Buttons(), "ST");
    m_tcp->AttachFilter(0);
    checks.Start();
    ASSERT_TRUE(RunToStage(TY_DAILYCHECKS::kWaitAdvanced));
    EXPECT_EQ(checks.m_strStatus, "Checks are complete.");
    EXPECT_EQ(Buttons(), "TA");
    EXPECT_EQ(Rows(), std::vector<std::string>{"1200|0.0|120000|0"});

    checks.Advanced();
    ASSERT_TRUE(RunToStage(TY_DAILYCHECKS::kValvePrompt));
    checks.Step();
    EXPECT_EQ(checks.m_strStatus, "Remove HEPA filter or mask. Press start to begin valve check.");
    EXPECT_EQ(Buttons(), "ST");
    m_tcp->Detach();
    checks.Start();
    ASSERT_TRUE(RunToStage(TY_DAILYCHECKS::kIdle));
    EXPECT_EQ(checks.m_strValveResult, "Valve Check = 1.0 <PASS>");
    EXPECT_EQ(Buttons(), "T");
    EXPECT_EQ(m_stages, (std::vector<int>{7, 2, 8, 3, 9, 20, 4, 5, 10, 6, 10, 20, 0}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1200|0.0|120000|0", "1200|0.0|120000|1.0"}));
    EXPECT_EQ(m_checksView.m_messages, std::vector<std::string>{});
    checks.Exit();
    EXPECT_FALSE(m_tcp->Remote());
}

// On a 6425 the N95 box sets the mode: DP and HV on for the whole check, or on only for the mask
// purges. A switch the instrument does not confirm (its model replies lost from the first mask purge
// on) stops the checks with the mode named, and nothing is stored.
TEST_F(DailyChecksEngineTest, OnA6425TheN95BoxSetsDpAndHvAndAnUnconfirmedSwitchStopsTheChecks)
{
    CDailyChecksEngine& checks = Open(6425);
    EXPECT_TRUE(checks.m_bShowN95Box);
    m_tcp->SetAmbient(8000);
    checks.SetN95Box(TRUE);
    EXPECT_TRUE(checks.m_bN95);
    EXPECT_EQ(checks.m_nMinAPL, 70);
    checks.Start();
    EXPECT_TRUE(m_tcp->N95Mode());
    ASSERT_TRUE(RunToStage(TY_DAILYCHECKS::kZeroPrompt));
    EXPECT_EQ(checks.m_strParticleResult, "Particle Check = 400 <PASS>");

    CDailyChecksEngine& ordinary = Open(6425);
    m_tcp->Steer("at command \"WSDPEN 1\" 1 fault missing 0 0 RDMN");
    ordinary.Start();
    EXPECT_FALSE(m_tcp->N95Mode());
    ASSERT_TRUE(RunToStage(TY_DAILYCHECKS::kZeroPrompt));
    EXPECT_EQ(ordinary.m_strParticleResult, "Particle Check = 1200 <PASS>");
    m_tcp->AttachFilter(0);
    ordinary.Start();
    for (int n = 0; n < 100 && ordinary.m_bRunning; ++n)
        ordinary.Step();
    EXPECT_FALSE(ordinary.m_bRunning);
    EXPECT_EQ(m_checksView.m_messages,
              std::vector<std::string>{"The Ambrix did not confirm leaving N95 mode (DP and HV off): it may still count "
                                       "only one particle in twenty.\n\nThe check is stopped. | Daily Checks"});
    EXPECT_EQ(ordinary.m_strZeroResult, "Zero Check <STOPPED>");
    EXPECT_EQ(Rows(), std::vector<std::string>{});
}

// A connection the instrument closes at the DP and HV switch is told once, by the link; a reading that
// fails stops the checks without a box (the link is still up). Either way the running check's line and
// the status say that the check stopped, and nothing is stored.
TEST_F(DailyChecksEngineTest, ALostLinkIsToldOnceAndAStoppedCheckSaysSo)
{
    {
        SCOPED_TRACE("closed at the switch");
        tav::testing::UiDriver driver;
        driver.OnMessage("The connection to the Ambrix at 127.0.0.1 was lost: the instrument closed the connection.", IDOK);
        CDailyChecksEngine& checks = Open(6425);
        m_tcp->InjectFault(sim::Fault::Close, 1, 0, "WSDPEN 0");
        checks.Start();
        for (int n = 0; n < 5; ++n)
            checks.Step();
        ExpectDone(driver);
        EXPECT_EQ(m_checksView.m_messages, std::vector<std::string>{});
        EXPECT_FALSE(checks.m_bRunning);
        EXPECT_EQ(checks.m_strStatus, "The connection to the Ambrix was lost. The check is stopped.");
        EXPECT_EQ(checks.m_strParticleResult, "Particle Check <STOPPED>");
        EXPECT_EQ(Buttons(), "");
    }
    {
        SCOPED_TRACE("a reading that failed");
        CDailyChecksEngine& checks = Open(6420);
        checks.Start();
        checks.Step();
        EXPECT_EQ(checks.m_strParticleResult, "Particle Check <IN PROGRESS>");
        m_tcp->InjectFault(sim::Fault::Missing, 1, 0, "RMCONC");
        for (int n = 0; n < 3; ++n)
            checks.Step();
        EXPECT_FALSE(checks.m_bRunning);
        EXPECT_EQ(m_checksView.m_messages, std::vector<std::string>{}) << "the check stops without a message";
        EXPECT_EQ(checks.m_strStatus, "The Ambrix gave no reading. The check is stopped.");
        EXPECT_EQ(checks.m_strParticleResult, "Particle Check <STOPPED>");
    }
    EXPECT_EQ(Rows(), std::vector<std::string>{});
}

// A valve switch the instrument does not confirm (it switched the other valve) would measure the zero
// check on the room's air: the checks stop with the switch named, and nothing is stored.
TEST_F(DailyChecksEngineTest, AValveSwitchTheInstrumentDoesNotConfirmStopsTheChecksAndIsNamed)
{
    CDailyChecksEngine& checks = Open(6420);
    checks.Start();
    ASSERT_TRUE(RunToStage(TY_DAILYCHECKS::kZeroPrompt));
    checks.Step();
    m_tcp->AttachFilter(0);
    m_tcp->InjectFault(sim::Fault::OtherValve, 1, 0, "WSVALVE M");
    checks.Start();
    for (int n = 0; n < 5; ++n)
        checks.Step();
    EXPECT_FALSE(checks.m_bRunning);
    EXPECT_EQ(m_checksView.m_messages,
              std::vector<std::string>{"The Ambrix did not confirm the switch to its mask sample: it may still sample the "
                                       "ambient air.\n\nThe check is stopped. | Daily Checks"});
    EXPECT_EQ(checks.m_strZeroResult, "Zero Check <STOPPED>");
    EXPECT_EQ(checks.m_strStatus, "The Ambrix did not confirm the switch to its mask sample: it may still sample the "
                                  "ambient air. The check is stopped.");
    EXPECT_EQ(Rows(), std::vector<std::string>{});
}

// Each check's figure at its limit passes, one below or above it on the failing side fails, one on
// the other side passes: the particle mean against the minimum, the zero rate against the maximum, the
// maximum fit factor against its minimum (the valve's ratios: InstrumentDialogsTest).
TEST_F(DailyChecksEngineTest, EachChecksFigureAtItsLimitPasses)
{
    struct Case {
        const char* what;
        int stage;
        int step;
        std::vector<double> readings;
        const char* passed;  // the result line of a pass; empty: the check fails
    };
    std::vector<double> zeroAtLimit(30, 0.0), zeroAbove(30, 0.0), zeroBelow(30, 0.0);
    std::fill(zeroAtLimit.begin(), zeroAtLimit.begin() + 15, 0.1);  // 3 particles a minute
    std::fill(zeroAbove.begin(), zeroAbove.begin() + 16, 0.1);
    std::fill(zeroBelow.begin(), zeroBelow.begin() + 14, 0.1);
    const Case cases[] = {
        {"particle mean at 1000", TY_DAILYCHECKS::kParticle, TY_DAILYCHECKS::kAmbientSampleSetUp,
         {990, 1010, 1000, 1000, 1000}, "Particle Check = 1000 <PASS>"},
        {"particle mean 998", TY_DAILYCHECKS::kParticle, TY_DAILYCHECKS::kAmbientSampleSetUp,
         {990, 1000, 1000, 1000, 1000}, ""},
        {"particle mean 1002", TY_DAILYCHECKS::kParticle, TY_DAILYCHECKS::kAmbientSampleSetUp,
         {1010, 1000, 1000, 1000, 1000}, "Particle Check = 1000 <PASS>"},
        {"zero rate 3", TY_DAILYCHECKS::kZero, TY_DAILYCHECKS::kMaskSampleSetUp, zeroAtLimit,
         "Zero Check = 3 particles per minute <PASS>"},
        {"zero rate 3.2", TY_DAILYCHECKS::kZero, TY_DAILYCHECKS::kMaskSampleSetUp, zeroAbove, ""},
        {"zero rate 2.8", TY_DAILYCHECKS::kZero, TY_DAILYCHECKS::kMaskSampleSetUp, zeroBelow,
         "Zero Check = 3 particles per minute <PASS>"},
        {"maximum fit factor 30000", TY_DAILYCHECKS::kMaxFF, TY_DAILYCHECKS::kAmbientSampleSetUp,
         {1000, 1000, 1000, 1000, 1000}, "Maximum Fit Factor Check = 30000 <PASS>"},
        {"maximum fit factor 29700", TY_DAILYCHECKS::kMaxFF, TY_DAILYCHECKS::kAmbientSampleSetUp,
         {990, 990, 990, 990, 990}, ""},
        {"maximum fit factor 30300", TY_DAILYCHECKS::kMaxFF, TY_DAILYCHECKS::kAmbientSampleSetUp,
         {1010, 1010, 1010, 1010, 1010}, "Maximum Fit Factor Check = 30300 <PASS>"},
    };
    CDailyChecksEngine& checks = Open(6420);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_checksView.m_messages.clear();
        checks.m_nMinAPL = 1000;
        checks.m_nMaxPZC = 3;
        checks.m_nMinFF = 30000;
        checks.m_fMaskSum = 1.0;  // the zero check's: a mask mean of 1/30
        checks.m_nStage = c.stage;
        checks.m_nStep = c.step;
        checks.m_bStartPressed = FALSE;
        Script(c.readings);
        for (int n = 0; n < 40 && checks.m_nStage == c.stage; ++n)
            checks.Step();
        const CString line = c.stage == TY_DAILYCHECKS::kParticle ? checks.m_strParticleResult
                             : c.stage == TY_DAILYCHECKS::kZero   ? checks.m_strZeroResult
                                                                  : checks.m_strMaxFFResult;
        if (*c.passed) {
            EXPECT_EQ(line, c.passed);
            EXPECT_EQ(m_checksView.m_messages, std::vector<std::string>{});
        } else {
            ASSERT_EQ(m_checksView.m_messages.size(), 1u);
            EXPECT_NE(m_checksView.m_messages[0].find("<FAIL> | Daily Checks"), std::string::npos)
                << m_checksView.m_messages[0];
        }
    }
}

}  // namespace
