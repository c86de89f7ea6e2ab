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
    EXPECT_EQ(ordinary.m_strZeroResult, "Zero Check <IN PROGRESS>");
    EXPECT_EQ(Rows(), std::vector<std::string>{});
}

}  // namespace
