// What the simulator measures and how it is steered before and during a run, seen through the
// instrument links.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "instrument/AmbrixSerialLink.h"
#include "instrument/NetLink.h"
#include "platform/io/IoTiming.h"
#include "sim/AmbrixSimulator.h"

namespace {
class SimModelTest : public ::testing::Test {
protected:
    // Replies within 400 ms, ample on a loaded machine; the scaled waits keep the tests short.
    void SetUp() override { tav::io::SetTimeScale(0.5); }
    void TearDown() override
    {
        tav::io::SetTimeScale(1.0);
        m_link.CloseNet();
        m_sim.reset();
        ::unsetenv("TAVOLEN_AMBRIX_ADDRESS");
        ::unsetenv("TAVOLEN_AMBRIX_PORT");
    }

    sim::AmbrixSimulator& StartTcp(int model)
    {
        sim::SimOptions options;
        options.model = model;
        options.noisePercent = 0;
        m_sim = std::make_unique<sim::AmbrixSimulator>(options);
        EXPECT_TRUE(m_sim->Start()) << m_sim->Error();
        ::setenv("TAVOLEN_AMBRIX_ADDRESS", "127.0.0.1", 1);
        ::setenv("TAVOLEN_AMBRIX_PORT", std::to_string(m_sim->TcpPort()).c_str(), 1);
        CString address, status;
        EXPECT_TRUE(m_link.ConnectNet(TRUE, &address, &status));
        return *m_sim;
    }

    std::string Send(const char* command) { return m_link.SendNetCommand(command).str(); }
    double Reading() { return std::atof(m_link.SendNetCommand("RMCONC")); }

    std::unique_ptr<sim::AmbrixSimulator> m_sim;
    CNetLink m_link;
};

TEST_F(SimModelTest, ReadingsFollowWhatIsAttachedAndTheModes)
{
    auto& simulator = StartTcp(6425);
    simulator.AttachRespirator(20);
    EXPECT_EQ(Send("RMCONC"), "8000.00");  // the ambient path sees the room
    Send("WSVALVE M");
    EXPECT_EQ(Send("RMCONC"), "400.00");
    // N95 mode (DP and HV on) counts a much lower range.
    Send("WSDPEN 1");
    EXPECT_EQ(Send("RMCONC"), "400.00");
    Send("WSHVEN 1");
    EXPECT_TRUE(simulator.N95Mode());
    EXPECT_EQ(Send("RMCONC"), "20.00");
    Send("WSVALVE A");
    EXPECT_EQ(Send("RMCONC"), "400.00");
    // A zero filter lets a few particles through: small counts, not all of them 0.
    simulator.AttachFilter();
    Send("WSVALVE M");
    double highest = 0;
    for (int i = 0; i < 20; ++i) {
        const double value = Reading();
        EXPECT_GE(value, 0.0);
        highest = std::max(highest, value);
    }
    EXPECT_GT(highest, 0.0);
    EXPECT_LE(highest, 0.04);
    EXPECT_EQ(simulator.Steer("attach filter 5"), "ok");
    EXPECT_GT(Reading(), 0.04);

    // A 6420 has no N95 mode.
    m_link.CloseNet();
    StartTcp(6420);
    Send("WSDPEN 1");
    Send("WSHVEN 1");
    EXPECT_EQ(Send("RMCONC"), "8000.00");
}

TEST_F(SimModelTest, TimedLinesRunAtTheirReading)
{
    auto& simulator = StartTcp(6420);
    for (const char* line : {"at reading 3 attach filter 0", "at reading 5 detach", "at reading 5 ambient 2000"})
        EXPECT_EQ(simulator.Steer(line), "ok") << line;
    for (const char* line : {"at reading 0 detach", "at 5 detach", "at reading 4", "attach filter x", "attach respirator"})
        EXPECT_EQ(simulator.Steer(line).rfind("usage", 0), 0u) << line;
    Send("WSVALVE M");
    std::vector<std::string> readings;
    for (int i = 0; i < 6; ++i)
        readings.push_back(Send("RMCONC"));
    EXPECT_EQ(readings, (std::vector<std::string>{"8000.00", "8000.00", "0.00", "0.00", "2000.00", "2000.00"}));
    EXPECT_EQ(simulator.Readings(), 6);

    // By the commands the program sends: the second mask valve sees a filter; the first ambient valve
    // after it takes it off.
    for (const char* line : {"at command \"WSVALVE M\" 2 attach filter 0", "at command \"WSVALVE A\" 1 detach"})
        EXPECT_EQ(simulator.Steer(line), "ok") << line;
    for (const char* line : {"at command \"WSVALVE M\" detach", "at command 2 detach", "at commands X 1 detach"})
        EXPECT_EQ(simulator.Steer(line).rfind("usage", 0), 0u) << line;
    simulator.SetAmbient(8000);
    Send("WSVALVE M");
    EXPECT_EQ(Send("RMCONC"), "0.00");
    Send("WSVALVE A");
    Send("WSVALVE M");
    EXPECT_EQ(Send("RMCONC"), "8000.00");
}

TEST_F(SimModelTest, SettingsServiceDateAndBeepsAreSetReadBackAndReset)
{
    auto& simulator = StartTcp(6425);
    const std::string initial = simulator.Steer("settings");
    for (const char* line : {"setting STPA 7", "setting STM 13 35", "setting SP 12 500", "service 07/25", "run-time 99"})
        EXPECT_EQ(simulator.Steer(line), "ok") << line;
    for (const char* line : {"setting STM 14 35", "setting SP 3", "setting XX 1", "service 13/25", "run-time x", "reset all"})
        EXPECT_EQ(simulator.Steer(line).rfind("usage", 0), 0u) << line;
    EXPECT_EQ(simulator.Setting("STPA"), 7);
    EXPECT_EQ(simulator.Setting("STM", 12), 35);
    EXPECT_EQ(simulator.Setting("SP", 11), 500);
    EXPECT_EQ(Send("RSLSDATE"), "07/25");
    EXPECT_EQ(Send("RSRTLSVC"), "99");
    Send("WSBEEP 1");
    Send("WSBEEP10");
    EXPECT_EQ(simulator.Steer("beeps"), "2");
    const std::string set = simulator.Steer("settings");
    EXPECT_NE(set.find("STPA 7 "), std::string::npos) << set;
    EXPECT_NE(set.find(" 35 SP"), std::string::npos) << set;
    EXPECT_NE(set.find(" 500 service 07/25 run-time 99"), std::string::npos) << set;

    EXPECT_EQ(simulator.Steer("reset beeps"), "ok");
    EXPECT_EQ(simulator.Beeps(), 0);
    EXPECT_EQ(simulator.Steer("settings"), set);
    EXPECT_EQ(simulator.Steer("reset"), "ok");
    EXPECT_EQ(simulator.Steer("settings"), initial);
    EXPECT_TRUE(simulator.Log().empty());
    EXPECT_EQ(Send("RSLSDATE"), "03/24");
}

// On the program's clock the stream interval and the fault delays shrink with the links' waits.
TEST(SimClockTest, StreamAndFaultDelaysFollowTheClock)
{
    const std::string dir = "/tmp/tav_simclock_" + std::to_string(::getpid());
    ::mkdir(dir.c_str(), 0700);
    ::setenv("TAVOLEN_COM_DIR", dir.c_str(), 1);
    tav::io::SetTimeScale(0.25);
    sim::SimOptions options;
    options.model = 6410;
    options.comPort = 5;
    options.noisePercent = 0;
    options.timeScale = 0.01;  // one reading each 10 ms, a late reply 10 ms; the link's read time-out is 500 ms
    sim::AmbrixSimulator simulator(options);
    ASSERT_TRUE(simulator.Start()) << simulator.Error();
    {
        CAmbrixSerialLink link("");
        ASSERT_TRUE(link.m_port.m_bOpen);
        simulator.InjectFault(sim::Fault::Late, 1, 1000);
        CString reply;
        EXPECT_EQ(link.SendCommand("ZE", &reply), 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(link.ReadResponse(&reply), 0) << i;
        EXPECT_EQ(std::atof(reply), 8000.0);
    }
    simulator.Stop();
    tav::io::SetTimeScale(1.0);
    ::unsetenv("TAVOLEN_COM_DIR");
    ::rmdir(dir.c_str());
}
}  // namespace
