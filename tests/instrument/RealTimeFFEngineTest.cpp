// The real-time display's measurement without its dialog, stepped against a newer instrument on
// loopback.
#include "instrument/RealTimeFFEngine.h"
#include "tests/fittest/RunTestFixture.h"

namespace {

// The engine's view: keeps the timer's state, records the message boxes and whether it was closed.
class RealTimeView : public CRealTimeFFEngine::CView {
public:
    void ShowState() override {}
    void StartTimer() override { m_bTimer = TRUE; }
    void StopTimer() override { m_bTimer = FALSE; }
    int ShowMessage(LPCTSTR text, LPCTSTR caption, UINT) override
    {
        m_messages.push_back(std::string(text) + " | " + (caption ? caption : ""));
        return IDOK;
    }
    void Close() override { m_bClosed = TRUE; }

    BOOL m_bTimer = FALSE;
    BOOL m_bClosed = FALSE;
    std::vector<std::string> m_messages;
};

class RealTimeFFEngineTest : public RunTestFixture {
protected:
    CRealTimeFFEngine& Open(int model)
    {
        StartTcpInstrument(model);
        m_display = std::make_unique<CRealTimeFFEngine>(m_host, m_realTimeView);
        EXPECT_TRUE(m_display->Open());
        return *m_display;
    }
    // Steps until the state is reached; false when it is not.
    bool StepTo(int state)
    {
        for (int n = 0; n < 100 && m_display->m_nState != state && m_display->m_bRunning; ++n)
            m_display->Step();
        return m_display->m_nState == state;
    }
    // The DP switches sent since the last call.
    std::vector<std::string> DpSwitches()
    {
        std::vector<std::string> switches;
        for (const std::string& line : m_tcp->Log())
            if (line.rfind("WSDPEN", 0) == 0)
                switches.push_back(line);
        m_tcp->ClearLog();
        return switches;
    }

    RealTimeView m_realTimeView;
    std::unique_ptr<CRealTimeFFEngine> m_display;
};

// Without the N95 box DP and HV are on only for the mask purge; with it they stay on, the fit
// factors are N95 fit factors on the N95 scale. Exit turns them on and releases the instrument.
TEST_F(RealTimeFFEngineTest, OnA6425TheN95BoxSetsTheModeAndDpAndHvFollowThePhases)
{
    // Ambient purge and sample, mask purge and one fit factor; the same in N95 mode, whose phases
    // are longer.
    std::vector<double> readings(15, 2000.0);
    readings.insert(readings.end(), 12, 20.0);
    readings.insert(readings.end(), 21, 2000.0);
    readings.insert(readings.end(), 16, 5.0);
    CRealTimeFFEngine& display = Open(6425);
    m_tcp->SetScript(readings);
    EXPECT_FALSE(display.m_bShowN95Box) << "the model is asked at the first tick, once the window shows";
    display.Step();
    EXPECT_TRUE(display.m_bShowN95Box);
    EXPECT_FALSE(display.m_bN95);
    EXPECT_EQ(display.m_strN95Status, "N95-Vantor NOT Detected (6425)");
    EXPECT_TRUE(m_realTimeView.m_bTimer);
    ASSERT_TRUE(StepTo(TY_REALTIMEFF::kFitFactors));
    EXPECT_FALSE(m_tcp->N95Mode());
    EXPECT_EQ(display.m_eScale, TY_REALTIMEFF::kWideScale);
    EXPECT_EQ(DpSwitches(), (std::vector<std::string>{"WSDPEN 0", "WSDPEN 0", "WSDPEN 1", "WSDPEN 0"}));
    display.Step();
    EXPECT_EQ(display.m_strFitFactor, "400") << "the ring holds one reading of 20 and three of none";
    EXPECT_EQ(display.m_nBarPos, 260);

    display.SetN95Box(TRUE);
    EXPECT_TRUE(display.m_bN95);
    EXPECT_EQ(display.m_strN95Status, "N95-Vantor Detected (6425)");
    EXPECT_EQ(display.m_nState, TY_REALTIMEFF::kSetUp);
    ASSERT_TRUE(StepTo(TY_REALTIMEFF::kFitFactors));
    EXPECT_TRUE(m_tcp->N95Mode());
    EXPECT_EQ(display.m_eScale, TY_REALTIMEFF::kN95Scale);
    EXPECT_EQ(DpSwitches(), (std::vector<std::string>{"WSDPEN 1", "WSDPEN 1"}));
    display.Step();
    EXPECT_EQ(display.m_strFitFactor, "200+") << "2000 over a ring of 20 and 5: 320";

    display.Exit();
    EXPECT_EQ(DpSwitches(), std::vector<std::string>{"WSDPEN 1"});
    EXPECT_FALSE(m_tcp->Remote());
    EXPECT_FALSE(m_realTimeView.m_bTimer);
    EXPECT_EQ(m_realTimeView.m_messages, std::vector<std::string>{});
}

// After 300 fit factors the display samples the room again: the next cycle's fit factors are its own
// mask readings over its own ambient sample (the room halved, the mask halved: the same 100), not
// over the two samples summed (300) or over the first one (200).
TEST_F(RealTimeFFEngineTest, EachCycleDividesByItsOwnAmbientSample)
{
    const auto cycle = [](double ambient, double mask) {
        std::vector<double> readings(15, ambient);  // the ambient purge and sample
        readings.insert(readings.end(), 11, mask);  // the mask purge
        readings.insert(readings.end(), 300, mask);
        return readings;
    };
    std::vector<double> readings = cycle(2000.0, 20.0);
    const std::vector<double> second = cycle(1000.0, 10.0);
    readings.insert(readings.end(), second.begin(), second.end());
    CRealTimeFFEngine& display = Open(6420);
    m_tcp->SetScript(readings);
    ASSERT_TRUE(StepTo(TY_REALTIMEFF::kFitFactors));
    for (int n = 0; n < 300; ++n) display.Step();
    EXPECT_EQ(display.m_strAmbient, "2000");
    EXPECT_EQ(display.m_strFitFactor, "100");
    display.Step();
    ASSERT_EQ(display.m_nState, TY_REALTIMEFF::kAmbientPurge) << "a new cycle after 300 fit factors";
    ASSERT_TRUE(StepTo(TY_REALTIMEFF::kFitFactors));
    EXPECT_EQ(display.m_strAmbient, "1000");
    for (int n = 0; n < TY_REALTIMEFF::kRingSize; ++n) display.Step();
    EXPECT_EQ(display.m_strFitFactor, "100") << "the ring holds the new cycle's readings only";
    EXPECT_EQ(display.m_nBarPos, 200);
    EXPECT_EQ(m_realTimeView.m_messages, std::vector<std::string>{});
}

// An ambient sample reading of 10 or more counts on; one below 10 pauses the display with a warning
// until Refresh.
TEST_F(RealTimeFFEngineTest, AnAmbientSampleReadingBelowTenPausesTheDisplay)
{
    struct Case {
        double reading;
        const char* shown;
        bool pauses;
    };
    const Case cases[] = {{10.0, "10", false}, {9.9, "9.9", true}, {0.0, "0.00", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        std::vector<double> readings(5, 2000.0);  // the ambient purge
        readings.push_back(c.reading);
        readings.insert(readings.end(), 10, 2000.0);
        m_realTimeView.m_messages.clear();
        CRealTimeFFEngine& display = Open(6420);
        m_tcp->SetScript(readings);
        ASSERT_TRUE(StepTo(TY_REALTIMEFF::kAmbientSample));
        display.Step();
        EXPECT_EQ(display.m_strAmbient, c.shown);
        EXPECT_EQ(display.m_nState, c.pauses ? TY_REALTIMEFF::kPaused : TY_REALTIMEFF::kAmbientSample);
        EXPECT_EQ(m_realTimeView.m_messages,
                  c.pauses ? std::vector<std::string>{"Check Ambient Sample Tube\nRemove Filter if Attached | Ambient "
                                                      "Concentration Error"}
                           : std::vector<std::string>{});
    }
}

// Fit factors counted in the wrong mode are wrong: a switch the instrument does not confirm (its model
// replies lost once DP and HV went on) stops the display with the mode named, and the next tick
// releases the instrument and closes the view.
TEST_F(RealTimeFFEngineTest, AnUnconfirmedSwitchStopsTheDisplayAndClosesIt)
{
    CRealTimeFFEngine& display = Open(6425);
    m_tcp->Steer("at command \"WSDPEN 1\" 1 fault missing 0 0 RDMN");
    EXPECT_FALSE(StepTo(TY_REALTIMEFF::kFitFactors));
    EXPECT_FALSE(display.m_bRunning);
    EXPECT_EQ(m_realTimeView.m_messages,
              std::vector<std::string>{"The Ambrix did not confirm leaving N95 mode (DP and HV off): it may still count "
                                       "only one particle in twenty.\n\nThe display is stopped. | Real Time Fit Factor "
                                       "Display"});
    EXPECT_FALSE(m_realTimeView.m_bClosed);
    display.Step();
    EXPECT_TRUE(m_realTimeView.m_bClosed);
    EXPECT_FALSE(display.m_bTicksEnabled);
    EXPECT_FALSE(m_realTimeView.m_bTimer);
    EXPECT_TRUE(display.m_strStatus.IsEmpty());
    EXPECT_FALSE(m_tcp->Remote());
}

// A valve switch the instrument does not confirm (it switched the other valve) would show the room's
// air as the mask's: the display stops with the switch named and closes on the next tick.
TEST_F(RealTimeFFEngineTest, AnUnconfirmedValveSwitchStopsTheDisplay)
{
    CRealTimeFFEngine& display = Open(6420);
    m_tcp->InjectFault(sim::Fault::OtherValve, 1, 0, "WSVALVE M");
    EXPECT_FALSE(StepTo(TY_REALTIMEFF::kFitFactors));
    EXPECT_FALSE(display.m_bRunning);
    EXPECT_EQ(m_realTimeView.m_messages,
              std::vector<std::string>{"The Ambrix did not confirm the switch to its mask sample: it may still sample the "
                                       "ambient air.\n\nThe display is stopped. | Real Time Fit Factor Display"});
    display.Step();
    EXPECT_TRUE(m_realTimeView.m_bClosed);
    EXPECT_FALSE(m_tcp->Remote());
}

// A connection the instrument closes at the DP and HV switch is told once, by the link: the display
// stops and closes without a box of its own.
TEST_F(RealTimeFFEngineTest, AConnectionClosedAtTheSwitchIsToldOnce)
{
    tav::testing::UiDriver driver;
    driver.OnMessage("The connection to the Ambrix at 127.0.0.1 was lost: the instrument closed the connection.", IDOK);
    CRealTimeFFEngine& display = Open(6425);
    m_tcp->InjectFault(sim::Fault::Close, 1, 0, "WSDPEN 0");
    for (int n = 0; n < 4 && !m_realTimeView.m_bClosed; ++n)
        display.Step();
    ExpectDone(driver);
    EXPECT_EQ(m_realTimeView.m_messages, std::vector<std::string>{});
    EXPECT_TRUE(m_realTimeView.m_bClosed);
}

// N95 fit factors at the limit show the limit, one below shows below it, one above the limit with a
// "+": an ambient of 340 over a mask of 1.7 is exactly 200.
TEST_F(RealTimeFFEngineTest, AnN95FitFactorAtTheLimitIsTheLimit)
{
    struct Case {
        double ambient;
        const char* shown;
        int bar;
    };
    for (const Case& c : {Case{340, "200", 230}, Case{338.3, "199", 229}, Case{341.7, "200+", 230}}) {
        SCOPED_TRACE(c.shown);
        std::vector<double> readings(21, c.ambient);
        readings.insert(readings.end(), 19, 1.7);
        CRealTimeFFEngine& display = Open(6425);
        display.Step();
        m_tcp->SetScript(readings);
        display.SetN95Box(TRUE);
        ASSERT_TRUE(StepTo(TY_REALTIMEFF::kFitFactors));
        for (int n = 0; n < TY_REALTIMEFF::kRingSize; ++n)
            display.Step();
        EXPECT_EQ(display.m_strFitFactor, c.shown);
        EXPECT_EQ(display.m_nBarPos, c.bar);
        EXPECT_EQ(m_realTimeView.m_messages, std::vector<std::string>{});
    }
}

}  // namespace
