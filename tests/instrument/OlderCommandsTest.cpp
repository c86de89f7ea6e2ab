// Every command of the older models through the command layer, against the simulator on a
// pseudo-terminal: the exact command texts, the replies accepted and refused, and faults.
#include <cstdlib>
#include <functional>

#include "instrument/InstrumentControl.h"
#include "tests/instrument/SimFixture.h"
#include "tests/support/WaitFor.h"

namespace {
class OlderCommandsTest : public SimFixture {
protected:
    void Connect(int model = 6410)
    {
        m_sim = &StartSim(model, 3);
        m_link = std::make_unique<CAmbrixSerialLink>(m_ini);
        ASSERT_TRUE(m_link->m_port.m_bOpen);
        m_control = std::make_unique<CInstrumentControl>(m_link.get(), &m_state, nullptr);
        m_sim->ClearLog();
    }

    void TearDown() override
    {
        m_control.reset();
        m_link.reset();
        SimFixture::TearDown();
    }

    sim::AmbrixSimulator* m_sim = nullptr;
    std::unique_ptr<CAmbrixSerialLink> m_link;
    CAmbrixState m_state;
    std::unique_ptr<CInstrumentControl> m_control;
};

struct OlderCase {
    const char* name;
    std::function<BOOL(CInstrumentControl&)> operation;
    Commands sent;
    BOOL result;
};

TEST_F(OlderCommandsTest, EachOperationSendsItsCommandText)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const std::vector<OlderCase> cases = {
        {"ambient valve", [](auto& c) { return c.SelectAmbientSample(); }, {"VN"}, TRUE},
        {"mask valve", [](auto& c) { return c.SelectMaskSample(); }, {"VF"}, TRUE},
        {"mask sample", [](auto& c) { return c.SetMaskSampleTime(3, 40); }, {"PTM0340"}, TRUE},
        {"ambient sample", [](auto& c) { return c.SetAmbientSampleTime(5); }, {"PTA0005"}, TRUE},
        {"ambient purge", [](auto& c) { return c.SetAmbientPurgeTime(4); }, {"PTPA004"}, TRUE},
        {"mask purge", [](auto& c) { return c.SetMaskPurgeTime(11); }, {"PTPM011"}, TRUE},
        {"pass level", [](auto& c) { return c.SetPassLevel(1, 100); }, {"PP0100100"}, TRUE},
        {"beep 0", [](auto& c) { c.Beep(0); return TRUE; }, {"B01"}, TRUE},
        {"beep 10", [](auto& c) { c.Beep(10); return TRUE; }, {"B10"}, TRUE},
        {"beep 100", [](auto& c) { c.Beep(100); return TRUE; }, {"B01"}, TRUE},
        {"stop stream", [](auto& c) { return c.StopDataStream(); }, {"ZD"}, TRUE},
        {"identify", [](auto& c) { c.IdentifyModel(); return TRUE; }, {"Q"}, TRUE},
        {"serial number", [](auto& c) { return c.ReadSerialNumber(); }, {"OS"}, TRUE},
        {"release without control", [](auto& c) { return c.ReleaseRemoteMode(); }, {}, TRUE},
        {"enter remote", [](auto& c) { return c.EnterRemoteMode(); }, {"J"}, TRUE},
        {"enter again", [](auto& c) { return c.EnterRemoteMode(); }, {}, TRUE},
        {"end session", [](auto& c) { return c.EndRemoteSession(); }, {"ZD", "G"}, TRUE},
        {"dp hv", [](auto& c) { c.EnableDpHv(); c.DisableDpHv(); return TRUE; }, {}, TRUE},
    };
    for (const OlderCase& test : cases) {
        m_sim->ClearLog();
        EXPECT_EQ(test.operation(*m_control), test.result) << test.name;
        EXPECT_EQ(m_sim->Log(), test.sent) << test.name;
    }
    EXPECT_EQ(m_sim->Setting("STM", 2), 40);
    EXPECT_EQ(m_sim->Setting("STPM"), 11);
    EXPECT_EQ(m_state.m_nModel, 6410);
    EXPECT_FALSE(m_state.m_bAccessoryAttached);
    EXPECT_FALSE(m_state.m_bRemoteControl);
    EXPECT_EQ(m_state.m_strSerialNumber, "64112345");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(OlderCommandsTest, CommandsAreWrappedWhileTheStreamRuns)
{
    ASSERT_NO_FATAL_FAILURE(Connect(6415));
    EXPECT_TRUE(m_control->StartDataStream());
    EXPECT_TRUE(m_state.m_bDataStream);
    m_control->IdentifyModel();
    EXPECT_TRUE(m_control->SelectMaskSample());
    EXPECT_TRUE(m_control->SetPassLevel(12, 500));
    m_control->Beep(1);  // awaits no reply
    const Commands sent = {"ZE", "ZD", "Q", "ZE", "ZD", "VF", "ZE", "ZD", "PP1200500", "ZE", "B01"};
    tav::test::WaitFor([&] { return m_sim->Log() == sent; });
    EXPECT_EQ(m_sim->Log(), sent);
    EXPECT_EQ(m_state.m_nModel, 6415);
    EXPECT_TRUE(m_state.m_bAccessoryAttached);

    // The settings and the serial number are read as one unit, and the stream stays off after.
    m_sim->ClearLog();
    m_control->ReadInstrumentInfo();
    EXPECT_EQ(m_sim->Log(), (Commands{"ZD", "S", "OS"}));
    EXPECT_FALSE(m_state.m_bDataStream);
    EXPECT_EQ(m_state.m_nAmbientPurge, 4);
    EXPECT_EQ(m_state.m_nAmbientSample, 5);
    EXPECT_EQ(m_state.m_nMaskPurge, 11);
    EXPECT_EQ(m_state.m_nMaskSample[12], 40);
    EXPECT_EQ(m_state.GetPassLevel(11), 500);
    EXPECT_EQ(m_state.m_nServiceRunTime, 1234);
    EXPECT_EQ(m_state.m_nServiceMonth, 3);
    EXPECT_EQ(m_state.m_nServiceYear, 24);
    EXPECT_EQ(m_state.GetSerialNumber(), "64112345");
}

TEST_F(OlderCommandsTest, ConcentrationsComeFromTheStream)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_sim->SetScript({1234.5, 12.25});
    CString value = "unchanged";
    m_control->StartDataStream();
    EXPECT_TRUE(m_control->ReadConcentration(&value));
    EXPECT_EQ(value, "1234.50");
    EXPECT_TRUE(m_control->ReadConcentration(&value));
    EXPECT_EQ(value, "12.25");
    m_control->StopDataStream();
    value = "unchanged";
    EXPECT_FALSE(m_control->ReadConcentration(&value));
    EXPECT_EQ(value, "unchanged");
}

// Lines that come before the instrument answers "ZD" (streamed readings, a junk line) are no reply:
// stopping the stream reads on to its own reply, so the stream is off and the instrument has taken
// every command when the session ends.
TEST_F(OlderCommandsTest, StoppingTheStreamReadsOnToItsOwnReply)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(m_control->EnterRemoteMode());
        const long readings = m_sim->Readings();
        m_control->StartDataStream();
        ASSERT_TRUE(tav::test::WaitFor([&] { return m_sim->Readings() >= readings + 2; }));  // readings waiting to be read
        m_sim->Steer("fault junk 1");
        EXPECT_TRUE(m_control->StopDataStream());
        CString reply = m_control->m_strReply;
        reply.Remove('\r');
        reply.Remove('\n');
        EXPECT_EQ(reply, "ZD") << round;
        CString value;
        EXPECT_FALSE(m_control->ReadConcentration(&value)) << round;
        EXPECT_TRUE(m_control->ReleaseRemoteMode());
        EXPECT_FALSE(m_sim->Remote()) << round;
    }
}

TEST_F(OlderCommandsTest, RemoteControlTakesOkOrEjWithinFiveExtraLines)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_sim->InjectFault(sim::Fault::Junk, 1);
    EXPECT_TRUE(m_control->EnterRemoteMode());
    EXPECT_TRUE(m_state.m_bRemoteControl);

    m_state.m_bRemoteControl = FALSE;
    m_sim->SetLocal(true);
    EXPECT_FALSE(m_control->EnterRemoteMode());
    EXPECT_FALSE(m_state.m_bRemoteControl);

    // No reply at all still counts as control.
    ShortTimeOuts();
    m_sim->InjectFault(sim::Fault::Silence, 0);
    EXPECT_TRUE(m_control->EnterRemoteMode());
    EXPECT_TRUE(m_state.m_bRemoteControl);
}

TEST_F(OlderCommandsTest, SetterAndValveRepliesThatAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Seconds above 99 make a command the instrument refuses ("ERR").
    EXPECT_FALSE(m_control->SetAmbientSampleTime(100));
    EXPECT_EQ(m_sim->Log().back(), "PTA00100");
    EXPECT_EQ(m_control->m_nLastClass, CInstrumentControl::kReplyError);
    // A reply that names the other valve fails the selection, whichever valve was asked for.
    for (const bool mask : {false, true}) {
        m_sim->InjectFault(sim::Fault::OtherValve, 1);
        EXPECT_FALSE(mask ? m_control->SelectMaskSample() : m_control->SelectAmbientSample()) << mask;
        EXPECT_EQ(m_sim->Valve(), mask ? 'A' : 'M');
    }
    ShortTimeOuts();
    m_sim->InjectFault(sim::Fault::Missing, 1);
    EXPECT_FALSE(m_control->SelectAmbientSample());
    EXPECT_TRUE(m_control->m_strReply.Find("Unable to read response to command VN") == 0);
    m_state.m_nModel = 6415;
    m_sim->InjectFault(sim::Fault::Missing, 1);
    m_control->IdentifyModel();
    EXPECT_EQ(m_state.m_nModel, 6415);
}

TEST_F(OlderCommandsTest, SettingsRecordWithoutItsKeyStopsTheParse)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_sim->CorruptSettingsRecord(4);  // mask sample time of exercise 2
    m_control->ReadInstrumentInfo();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "XXM0200040\r\n");
    EXPECT_EQ(m_messages[0].caption, "Ambrix Settings");
    EXPECT_EQ(m_messages[0].type, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(m_state.m_nAmbientPurge, 4);
    EXPECT_EQ(m_state.m_nMaskPurge, 11);
    EXPECT_EQ(m_state.m_nMaskSample[0], 40);
    EXPECT_EQ(m_state.m_nMaskSample[1], 0);
    EXPECT_EQ(m_state.GetSerialNumber(), "64112345");  // read by "OS" all the same
}

TEST_F(OlderCommandsTest, SerialNumberReplies)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    struct Case {
        const char* reply;
        BOOL result;
        bool message;
    };
    for (const Case& test : {Case{"EOS", FALSE, false}, Case{"SS12345678", FALSE, true}, Case{"XX64199999", FALSE, true},
                             Case{"SS64154321", TRUE, false}}) {
        m_messages.clear();
        m_sim->SetSerialReply(test.reply);
        EXPECT_EQ(m_control->ReadSerialNumber(), test.result) << test.reply;
        EXPECT_EQ(!m_messages.empty(), test.message) << test.reply;
        if (test.message) {
            EXPECT_EQ(m_messages[0].caption, "Ambrix Serial Number Error");
        }
    }
    EXPECT_EQ(m_state.GetSerialNumber(), "64154321");
}

TEST_F(OlderCommandsTest, AfterFaultsALaterCommandGetsItsOwnReply)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    struct Case {
        sim::Fault fault;
        int delayMs;
    };
    for (const Case& test : {Case{sim::Fault::Silence, 0}, Case{sim::Fault::Junk, 0}, Case{sim::Fault::Late, 300},
                             Case{sim::Fault::Split, 20}, Case{sim::Fault::Missing, 0}}) {
        ShortTimeOuts();
        m_sim->InjectFault(test.fault, 1, test.delayMs);
        m_control->SelectAmbientSample();
        m_sim->ClearFaults();
        FullTimeOuts();
        // Once a late or split reply has come, the purge before each command drops it.
        ASSERT_TRUE(tav::test::WaitFor([&] { return !m_sim->RepliesPending(); }));
        EXPECT_TRUE(m_control->SelectMaskSample()) << static_cast<int>(test.fault);
        EXPECT_TRUE(m_control->SelectAmbientSample()) << static_cast<int>(test.fault);
        EXPECT_EQ(m_sim->Valve(), 'A');
    }
}

// An instrument slow to read its input (a loaded machine) still takes every command sent meanwhile, in
// order: a valve switch whose replies all came after their time-outs still switches the valve, so the
// readings that follow are of the new sample and not of the old one.
TEST_F(OlderCommandsTest, CommandsTheInstrumentReadsLateStillReachIt)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_TRUE(m_control->SelectMaskSample());
    EXPECT_TRUE(m_control->StartDataStream());
    m_sim->ClearLog();
    ShortTimeOuts();
    m_sim->Stall(1500);
    m_control->SelectAmbientSample();
    FullTimeOuts();
    ASSERT_TRUE(tav::test::WaitFor([&] { return m_sim->Log().size() >= 3; })) << m_sim->Log().size();
    EXPECT_EQ(m_sim->Log(), (Commands{"ZD", "VN", "ZE"}));
    EXPECT_EQ(m_sim->Valve(), 'A');
}

// A hung-up line fails the commands a test sends until it aborts, and is told once for what it is,
// not by the system's text for each failed purge.
TEST_F(OlderCommandsTest, AHungUpLineFailsEveryCommandWithoutHanging)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ShortTimeOuts();
    m_sim->InjectFault(sim::Fault::Close, 1);
    EXPECT_FALSE(m_control->SelectAmbientSample());
    EXPECT_FALSE(m_control->SelectMaskSample());
    CString value;
    m_control->Beep(1);
    m_control->StartDataStream();
    for (int reading = 0; reading < 3; ++reading)
        EXPECT_FALSE(m_control->ReadConcentration(&value));
    m_control->EndRemoteSession();
    EXPECT_FALSE(m_control->IsConnected()) << "a hung-up line is lost, as a closed connection is";
    m_link->Disconnect();
    std::vector<std::string> shown;
    for (const ShownMessage& message : m_messages)
        shown.push_back(message.text);
    EXPECT_EQ(shown, std::vector<std::string>{"The connection to the Ambrix on COM3 was lost: the line was hung up."});
}
}  // namespace
