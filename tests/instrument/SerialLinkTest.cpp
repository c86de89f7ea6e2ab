// Finding the older instrument on COM1 to COM8 and carrying commands over the serial link.
#include <atomic>
#include <thread>

#include "instrument/AmbrixSerialLink.h"
#include "instrument/InstrumentControl.h"
#include "platform/io/Comm.h"
#include "tests/instrument/SimFixture.h"

namespace {
using SerialLinkTest = SimFixture;

TEST_F(SerialLinkTest, SearchPassesASilentPortAndTakesTheInstrument)
{
    auto& silent = StartSim(6410, 1);
    silent.InjectFault(sim::Fault::Silence, 0);
    auto& instrument = StartSim(6410, 3);
    CAmbrixSerialLink link(m_ini);
    EXPECT_TRUE(link.m_port.m_bOpen);
    EXPECT_STREQ(link.m_port.m_pszPortName, "COM3");
    EXPECT_EQ(link.m_port.m_nPort, 3);
    EXPECT_EQ(std::vector<std::string>(link.m_arrCandidates.begin(), link.m_arrCandidates.end()),
              (std::vector<std::string>{"COM1", "COM3"}));
    EXPECT_EQ(IniValue("CommPort", "valid port"), "COM3");
    EXPECT_EQ(silent.Log(), (Commands{"J", "ZD", "J"}));
    EXPECT_EQ(instrument.Log(), (Commands{"J", "ZD", "J", "ZD", "B01"}));
    EXPECT_TRUE(m_messages.empty());

    EXPECT_TRUE(link.AutoConnect());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "Already connected on COM3");
}

TEST_F(SerialLinkTest, NoInstrumentAnywhereFindsNothingAndStoresNothing)
{
    CAmbrixSerialLink link(m_ini);
    EXPECT_FALSE(link.m_port.m_bOpen);
    EXPECT_TRUE(link.m_arrCandidates.empty());
    EXPECT_EQ(IniValue("CommPort", "valid port"), "");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SerialLinkTest, BusyPortIsReportedAndSkipped)
{
    StartSim(6410, 3);
    HANDLE other = CreateFile("COM3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    CAmbrixSerialLink link(m_ini);
    CloseHandle(other);
    EXPECT_FALSE(link.m_port.m_bOpen);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "The port is being used by some other application.");
}

TEST_F(SerialLinkTest, ConnectPortKeepsTheNamedPort)
{
    CAmbrixSerialLink link(m_ini);
    auto& instrument = StartSim(6415, 2);
    EXPECT_FALSE(link.ConnectPort("COM5"));
    EXPECT_TRUE(link.ConnectPort("COM2"));
    EXPECT_EQ(link.m_port.m_nPort, 2);
    EXPECT_EQ(IniValue("CommPort", "valid port"), "COM2");
    EXPECT_EQ(instrument.Log(), (Commands{"J", "ZD", "J", "ZD"}));
}

TEST_F(SerialLinkTest, ADeviceThatNeverSaysOkIsNotTheInstrument)
{
    auto& device = StartSim(6410, 4);
    device.SetLocal(true);  // answers "J" with "NO"
    device.InjectFault(sim::Fault::Junk, 0);
    ShortTimeOuts();
    CAmbrixSerialLink link(m_ini);
    EXPECT_FALSE(link.m_port.m_bOpen);
    EXPECT_FALSE(link.ProbePort("COM4"));
    EXPECT_FALSE(link.m_port.m_bOpen);
}

TEST_F(SerialLinkTest, RepliesAndFailuresOfSendCommand)
{
    auto& instrument = StartSim(6410, 3);
    CAmbrixSerialLink link(m_ini);
    ASSERT_TRUE(link.m_port.m_bOpen);
    CString reply;
    EXPECT_EQ(link.SendCommand("VN", &reply), 0);
    EXPECT_EQ(reply, "VN");
    EXPECT_EQ(link.SendCommand("S", &reply, CAmbrixSerialLink::kReadCount, 372), 0);
    EXPECT_EQ(reply.GetLength(), 372);
    EXPECT_EQ(reply.Left(12), "STPA 00004\r\n");
    EXPECT_EQ(link.SendCommand("OS", &reply, CAmbrixSerialLink::kReadCount, 11), 0);
    EXPECT_EQ(reply, "SS64112345\r");

    ShortTimeOuts();
    instrument.InjectFault(sim::Fault::Silence, 0);
    EXPECT_EQ(link.SendCommand("VF", &reply), CSerialPort::kNothingReceived);
    EXPECT_EQ(reply, "Unable to read response to command VF: retCode=4");
    EXPECT_EQ(link.ReadResponse(&reply), CSerialPort::kNothingReceived);
    EXPECT_EQ(reply, "Unable to read response to command: retCode=4");
    EXPECT_EQ(link.SendCommand("OS", &reply, CAmbrixSerialLink::kReadCount, 11), CSerialPort::kNothingReceived);
    EXPECT_EQ(reply, "Unable to read response to command OS: retCode=4");

    instrument.ClearFaults();
    FullTimeOuts();
    EXPECT_EQ(link.SendCommand("VF", &reply), 0);
    EXPECT_EQ(reply, "VF");
}

// A silent instrument ends the settings read after the silence of one byte (2 s), not after the
// whole count's time-out (373 s), and the read fails; no box shows an empty record.
TEST_F(SerialLinkTest, ASilentInstrumentFailsTheSettingsReadAfterTheSilence)
{
    auto& instrument = StartSim(6415, 3);
    CAmbrixSerialLink link(m_ini);
    ASSERT_TRUE(link.m_port.m_bOpen);
    CAmbrixState state;
    CInstrumentControl control(&link, &state, nullptr);
    ShortTimeOuts();
    instrument.InjectFault(sim::Fault::Silence, 0);
    const long long start = tav::io::SteadyMs();
    CString reply;
    EXPECT_EQ(link.SendCommand("S", &reply, CAmbrixSerialLink::kReadCount, 372), CSerialPort::kNothingReceived);
    EXPECT_EQ(reply, "Unable to read response to command S: retCode=4");
    control.ReadInstrumentInfo();
    EXPECT_LT(tav::io::SteadyMs() - start, tav::io::ScaledMs(372000) / 4);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(state.m_nAmbientPurge, 0);
    EXPECT_EQ(state.GetSerialNumber(), "");

    // A block that stops short still comes as it is.
    instrument.ClearFaults();
    FullTimeOuts();
    EXPECT_EQ(link.SendCommand("S", &reply, CAmbrixSerialLink::kReadCount, 373), 0);
    EXPECT_EQ(reply.GetLength(), 372);
}

// Replies that differ per command, under each fault, once and until cleared, at delays around the
// silence that ends a read (2000 ms): a command gets its own whole reply or fails, and once the fault
// is cleared the next commands get their own. This holds at the link's own time-outs only (at shorter
// ones a late reply that a loaded machine holds back a little longer passes for the next command's),
// so the runs keep them and go side by side, each instrument on its own port taking the next run.
struct FaultRun {
    sim::Fault fault;
    int delayMs;
    int count;  // 0: until cleared
};

void CommandsUnderFault(sim::AmbrixSimulator& instrument, CAmbrixSerialLink& link, const FaultRun& run)
{
    const std::vector<std::pair<const char*, CString>> rotation = {
        {"Q", "QN"}, {"VN", "VN"}, {"PTA0005", "PTA0005"}, {"VF", "VF"}, {"B05", "B05"}, {"PTPA004", "PTPA004"}};
    const bool replies = run.fault != sim::Fault::Silence && run.fault != sim::Fault::Missing;
    const std::string name = std::to_string(static_cast<int>(run.fault)) + " " + std::to_string(run.delayMs) +
                             (run.count == 0 ? " persistent" : " once");
    instrument.InjectFault(run.fault, run.count, run.delayMs);
    for (size_t i = 0; i < (replies ? rotation.size() : 2); ++i) {
        CString reply;
        if (link.SendCommand(rotation[i].first, &reply) == CSerialPort::kOk && reply != "#%JUNK&*") {
            EXPECT_EQ(CString(reply).Trim("\r\n"), rotation[i].second) << name << ", command " << i;
        }
    }
    instrument.ClearFaults();
    for (size_t i = 0; i < 2; ++i) {
        CString reply;
        EXPECT_EQ(link.SendCommand(rotation[i].first, &reply), 0) << name << ", after, " << i;
        EXPECT_EQ(CString(reply).Trim("\r\n"), rotation[i].second) << name << ", after, " << i;
    }
}

TEST_F(SerialLinkTest, UnderEveryFaultACommandGetsItsOwnReplyOrFails)
{
    std::vector<FaultRun> runs;
    for (int count : {0, 1}) {
        for (const auto& [fault, delayMs] : {std::pair{sim::Fault::Late, 1300}, {sim::Fault::Late, 2000},
                                             {sim::Fault::Late, 2600}, {sim::Fault::Split, 2600},
                                             {sim::Fault::Silence, 0}, {sim::Fault::Missing, 0}, {sim::Fault::Junk, 0}}) {
            if (fault != sim::Fault::Silence || count == 0)  // silence lasts until cleared
                runs.push_back({fault, delayMs, count});
        }
    }
    std::vector<std::unique_ptr<CAmbrixSerialLink>> links;
    for (size_t n = 0; n < std::size(CAmbrixSerialLink::kPortNames); ++n)
        links.push_back(std::make_unique<CAmbrixSerialLink>(m_ini));  // no instrument yet: none connects
    for (size_t n = 0; n < links.size(); ++n) {
        StartSim(6410, static_cast<int>(n) + 1);
        ASSERT_TRUE(links[n]->ConnectPort(CAmbrixSerialLink::kPortNames[n]));
    }
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (size_t n = 0; n < links.size(); ++n) {
        workers.emplace_back([&, n] {
            for (size_t run = next++; run < runs.size(); run = next++)
                CommandsUnderFault(*m_sims[n], *links[n], runs[run]);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
}

// A line that silence cuts before its CR is no reply, and its rest is no line of its own.
TEST_F(SerialLinkTest, ACutLineIsNeitherReplyNorLine)
{
    auto& instrument = StartSim(6410, 3);
    CAmbrixSerialLink link(m_ini);
    ASSERT_TRUE(link.m_port.m_bOpen);
    const int delay = static_cast<int>(tav::io::ScaledMs(2600));
    CString reply;
    instrument.InjectFault(sim::Fault::Split, 1, delay);
    EXPECT_EQ(link.SendCommand("PTA0005", &reply), CSerialPort::kNothingReceived);  // "PTA0" ... "005\r\n"
    EXPECT_EQ(link.ReadResponse(&reply), CSerialPort::kNothingReceived);
    EXPECT_EQ(link.SendCommand("VF", &reply), 0);
    EXPECT_EQ(reply, "VF");

    // The streamed reading behind a cut reply comes whole.
    instrument.SetScript({8000, 32});
    instrument.InjectFault(sim::Fault::Split, 1, delay);
    EXPECT_EQ(link.SendCommand("ZE", &reply), CSerialPort::kNothingReceived);  // "ZE" ... "\r\n"
    EXPECT_EQ(link.ReadResponse(&reply), 0);
    EXPECT_EQ(reply, "\n8000.00");
}

// A reply that silence cuts mid-text while the stream runs: the rest of the cut line, when it comes,
// is dropped, and the streamed line behind it is read alone, never joined to that rest.
TEST_F(SerialLinkTest, TheRestOfACutReplyIsNeverJoinedToTheStreamedLineBehindIt)
{
    // The first streamed reading is due 1.5 s after "ZE", well after the start of the reply that is cut.
    auto& instrument = StartSim(6410, 3, 1500);
    CAmbrixSerialLink link(m_ini);
    ASSERT_TRUE(link.m_port.m_bOpen);
    instrument.SetScript({8000, 32});
    CString reply;
    ASSERT_EQ(link.SendCommand("ZE", &reply), 0);
    instrument.InjectFault(sim::Fault::Split, 1, static_cast<int>(tav::io::ScaledMs(2600)));
    EXPECT_EQ(link.SendCommand("PTA0005", &reply), CSerialPort::kNothingReceived);  // "PTA0" ... "005\r\n"
    // The rest comes with the readings streamed meanwhile right behind it.
    EXPECT_EQ(link.ReadResponse(&reply), 0);
    EXPECT_EQ(reply.str(), "\n8000.00");
    EXPECT_EQ(link.ReadResponse(&reply), 0);
    EXPECT_EQ(reply.str(), "\n32.00");
}

TEST_F(SerialLinkTest, LongLinesAreCutAtTheBuffer)
{
    auto& instrument = StartSim(6410, 3);
    CAmbrixSerialLink link(m_ini);
    ASSERT_TRUE(link.m_port.m_bOpen);
    // A reply line of 1500 bytes without its end inside the buffer: the first 1023 come as a line.
    instrument.SetSerialReply(std::string(1500, 'A'));
    CString reply;
    EXPECT_EQ(link.SendCommand("OS", &reply), 0);
    EXPECT_EQ(reply.GetLength(), 1023);
    EXPECT_EQ(link.ReadResponse(&reply), 0);
    EXPECT_EQ(reply.GetLength(), 1500 - 1023);
}
}  // namespace

namespace {
TEST_F(SerialLinkTest, APortThatCannotBeConfiguredIsNotLost)
{
    StartSim(6410, 3);
    CSerialPort port;
    port.m_nBaudRate = 12345;
    EXPECT_EQ(port.Open("COM3"), CSerialPort::kCannotConfigure);
    EXPECT_FALSE(port.m_bOpen);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "Unable to configure communications port.");
    port.m_nBaudRate = 1200;
    EXPECT_EQ(port.Open("COM3"), CSerialPort::kOk);
    EXPECT_EQ(port.Open("COM3"), CSerialPort::kOk);
    port.Close();
    EXPECT_EQ(port.Open("COM9"), CSerialPort::kCannotOpen);
    EXPECT_EQ(m_messages.size(), 1u);
}
}  // namespace
