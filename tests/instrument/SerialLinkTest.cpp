// Finding the older instrument on COM1 to COM8 and carrying commands over the serial link.
#include "instrument/AmbrixSerialLink.h"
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

    instrument.InjectFault(sim::Fault::Silence, 0);
    EXPECT_EQ(link.SendCommand("VF", &reply), CSerialPort::kNothingReceived);
    EXPECT_EQ(reply, "Unable to read response to command VF: retCode=4");
    EXPECT_EQ(link.ReadResponse(&reply), CSerialPort::kNothingReceived);
    EXPECT_EQ(reply, "Unable to read response to command: retCode=4");
    EXPECT_EQ(link.SendCommand("OS", &reply, CAmbrixSerialLink::kReadCount, 11), 0);
    EXPECT_EQ(reply, "");

    instrument.ClearFaults();
    EXPECT_EQ(link.SendCommand("VF", &reply), 0);
    EXPECT_EQ(reply, "VF");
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
