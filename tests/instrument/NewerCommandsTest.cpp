// The TCP link and every command of the newer models, against the simulator on loopback.
#include <functional>
#include <fstream>

#include "instrument/InstrumentControl.h"
#include "platform/io/Adapters.h"
#include "tests/instrument/SimFixture.h"

namespace {
class NewerCommandsTest : public SimFixture {
protected:
    void Connect(int model = 6425)
    {
        m_sim = &StartSim(model);
        CString address, status;
        ASSERT_TRUE(m_link.ConnectNet(TRUE, &address, &status));
        EXPECT_EQ(status, "Connected...");
        EXPECT_EQ(address, "127.0.0.1");
        m_control = std::make_unique<CInstrumentControl>(nullptr, &m_state, &m_link);
        m_control->SelectFamily(TRUE);
    }

    sim::AmbrixSimulator* m_sim = nullptr;
    CNetLink m_link;
    CAmbrixState m_state;
    std::unique_ptr<CInstrumentControl> m_control;
};

struct NewerCase {
    const char* name;
    std::function<BOOL(CInstrumentControl&)> operation;
    Commands sent;
    BOOL result;
};

TEST_F(NewerCommandsTest, EachOperationSendsItsCommandText)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const std::vector<NewerCase> cases = {
        {"enter remote", [](auto& c) { return c.EnterRemoteMode(); }, {"RSLOCK", "WSLOCK REMOTE"}, TRUE},
        {"enter again", [](auto& c) { return c.EnterRemoteMode(); }, {"RSLOCK"}, TRUE},
        {"identify", [](auto& c) { c.IdentifyModel(); return TRUE; }, {"RDMN"}, TRUE},
        {"ambient valve", [](auto& c) { return c.SelectAmbientSample(); }, {"WSVALVE A"}, TRUE},
        {"mask valve", [](auto& c) { return c.SelectMaskSample(); }, {"WSVALVE M"}, TRUE},
        {"dp hv on", [](auto& c) { c.EnableDpHv(); return TRUE; }, {"RDMN", "WSDPEN 1", "WSHVEN 1"}, TRUE},
        {"dp hv off", [](auto& c) { c.DisableDpHv(); return TRUE; }, {"RDMN", "WSDPEN 0", "WSHVEN 0"}, TRUE},
        {"beep 10", [](auto& c) { c.Beep(10); return TRUE; }, {"WSBEEP10"}, TRUE},
        {"beep 0", [](auto& c) { c.Beep(0); return TRUE; }, {}, TRUE},
        {"beep 100", [](auto& c) { c.Beep(100); return TRUE; }, {}, TRUE},
        {"start stream", [](auto& c) { return c.StartDataStream(); }, {}, TRUE},
        {"info", [](auto& c) { c.ReadInstrumentInfo(); return TRUE; }, {"RDSN", "RSLSDATE", "RSRTLSVC"}, TRUE},
        {"mask sample", [](auto& c) { return c.SetMaskSampleTime(3, 40); }, {}, TRUE},
        {"ambient sample", [](auto& c) { return c.SetAmbientSampleTime(5); }, {}, TRUE},
        {"ambient purge", [](auto& c) { return c.SetAmbientPurgeTime(4); }, {}, TRUE},
        {"mask purge", [](auto& c) { return c.SetMaskPurgeTime(11); }, {}, FALSE},
        {"pass level", [](auto& c) { return c.SetPassLevel(1, 100); }, {}, TRUE},
        {"connected", [](auto& c) { return c.IsConnected(); }, {}, TRUE},
        {"end session", [](auto& c) { return c.EndRemoteSession(); }, {"RSLOCK", "WSLOCK UNLOCK", "WSBEEP 1"}, TRUE},
    };
    for (const NewerCase& test : cases) {
        m_sim->ClearLog();
        EXPECT_EQ(test.operation(*m_control), test.result) << test.name;
        EXPECT_EQ(m_sim->Log(), test.sent) << test.name;
    }
    EXPECT_EQ(m_state.m_nModel, 6425);
    EXPECT_TRUE(m_state.m_bAccessoryAttached);
    EXPECT_FALSE(m_state.m_bRemoteControl);
    EXPECT_FALSE(m_state.m_bDataStream);
    EXPECT_EQ(m_state.GetSerialNumber(), "64251234");
    EXPECT_EQ(m_state.m_nServiceMonth, 3);
    EXPECT_EQ(m_state.m_nServiceYear, 24);
    EXPECT_EQ(m_state.m_nServiceRunTime, 1234);
    EXPECT_FALSE(m_sim->DpEnabled());
    EXPECT_EQ(m_sim->Beeps(), 2);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(NewerCommandsTest, A6420HasNoAccessoryAndNoDpHv)
{
    ASSERT_NO_FATAL_FAILURE(Connect(6420));
    m_control->IdentifyModel();
    EXPECT_EQ(m_state.m_nModel, 6420);
    EXPECT_FALSE(m_state.m_bAccessoryAttached);
    m_sim->ClearLog();
    m_control->EnableDpHv();
    EXPECT_EQ(m_sim->Log(), (Commands{"RDMN"}));
}

// The DP and HV switch is made sure: a command whose reply is lost is sent once more, and a reply lost
// again makes the switch fail, so that no one counts on in an unknown mode.
TEST_F(NewerCommandsTest, ADpHvSwitchAsksOnceMoreForALostReplyAndThenFails)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    struct Case {
        const char* command;
        int lost;  // replies lost; 0: every one
        BOOL result;
        Commands sent;
    };
    const std::vector<Case> cases = {
        {"RDMN", 1, TRUE, {"RDMN", "RDMN", "WSDPEN 0", "WSHVEN 0"}},
        {"WSDPEN 0", 1, TRUE, {"RDMN", "WSDPEN 0", "WSDPEN 0", "WSHVEN 0"}},
        {"WSHVEN 0", 1, TRUE, {"RDMN", "WSDPEN 0", "WSHVEN 0", "WSHVEN 0"}},
        {"RDMN", 0, FALSE, {"RDMN", "RDMN"}},
        {"WSDPEN 0", 0, FALSE, {"RDMN", "WSDPEN 0", "WSDPEN 0"}},
        {"WSHVEN 0", 0, FALSE, {"RDMN", "WSDPEN 0", "WSHVEN 0", "WSHVEN 0"}},
    };
    for (const Case& c : cases) {
        m_sim->ClearFaults();
        m_sim->ClearLog();
        m_sim->InjectFault(sim::Fault::Missing, c.lost, 0, c.command);
        EXPECT_EQ(m_control->DisableDpHv(), c.result) << c.command << " " << c.lost;
        EXPECT_EQ(m_sim->Log(), c.sent) << c.command << " " << c.lost;
    }
}

TEST_F(NewerCommandsTest, LocalBlocksRemoteControl)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_sim->SetLocal(true);
    EXPECT_FALSE(m_control->EnterRemoteMode());
    EXPECT_FALSE(m_state.m_bRemoteControl);
    EXPECT_FALSE(m_control->ReleaseRemoteMode());
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0].text, "Ambrix is set to 'LOCAL'. Remote program control blocked");
    EXPECT_EQ(m_sim->Log(), (Commands{"RSLOCK", "RSLOCK"}));
}

TEST_F(NewerCommandsTest, ConcentrationsAndTransportFailures)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_sim->SetAmbient(5000);
    m_sim->AttachRespirator(250);
    CString value;
    EXPECT_TRUE(m_control->SelectMaskSample());
    EXPECT_TRUE(m_control->ReadConcentration(&value));
    EXPECT_EQ(value, "20.00");
    m_sim->AttachFilter(0);
    EXPECT_TRUE(m_control->ReadConcentration(&value));
    EXPECT_EQ(value, "0.00");
    EXPECT_TRUE(m_control->SelectAmbientSample());
    EXPECT_TRUE(m_control->ReadConcentration(&value));
    EXPECT_EQ(value, "5000.00");

    // No reply in time, and then a closed connection: failed readings, never 0.
    ShortTimeOuts();
    value = "kept";
    m_sim->InjectFault(sim::Fault::Silence, 0);
    EXPECT_EQ(m_link.SendNetCommand("RMCONC"), "********");
    EXPECT_FALSE(m_control->ReadConcentration(&value));
    m_sim->ClearFaults();
    m_sim->InjectFault(sim::Fault::Close, 1);
    EXPECT_FALSE(m_control->ReadConcentration(&value));
    EXPECT_EQ(m_link.SendNetCommand("RMCONC"), "*Receive() indicates that socket is closed");
    EXPECT_EQ(value, "kept");

    m_link.CloseNet();
    EXPECT_FALSE(m_control->IsConnected());
    EXPECT_EQ(m_link.SendNetCommand("RDMN"), "*Socket is not connected !");
    EXPECT_FALSE(m_control->ReadConcentration(&value));
    m_control->ReadInstrumentInfo();
    EXPECT_EQ(m_state.GetSerialNumber(), "");
}

// Faults as the instrument's time: delays around the reply budget of 800 ms. A late reply is awaited
// up to 3 s after its command, so the cases keep the link's own time-outs (at shorter ones a late reply
// that a loaded machine holds back a little longer passes for the next command's); each is a test of
// its own, so that they run side by side.
struct FaultCase {
    sim::Fault fault;
    int delayMs;
};

std::string Describe(const FaultCase& test, int count)
{
    return "fault " + std::to_string(static_cast<int>(test.fault)) + " delay " + std::to_string(test.delayMs) +
           (count == 0 ? " persistent" : " once");
}

class NewerFaultTest : public NewerCommandsTest, public testing::WithParamInterface<FaultCase> {};
// The faults that move a reply in time.
class NewerTimingFaultTest : public NewerFaultTest {};

TEST_P(NewerFaultTest, UnderTheFaultACommandGetsItsOwnReplyOrFails)
{
    const FaultCase& test = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    const std::vector<std::pair<const char*, CString>> rotation = {
        {"RDMN", "6425"}, {"RDSN", "64251234"}, {"RDBS", "2.13.0"}, {"RSRTLSVC", "1234"}, {"RSLSDATE", "03/24"}};
    // A late or cut reply can only be taken by the commands after it; without replies one is enough.
    const bool replies = test.fault != sim::Fault::Silence && test.fault != sim::Fault::Missing;
    for (int count : {0, 1}) {
        if (test.fault == sim::Fault::Silence && count == 1)
            continue;  // silence lasts until cleared
        const std::string name = Describe(test, count);
        CString address, status;
        ASSERT_TRUE(m_link.ConnectNet(TRUE, &address, &status));
        m_sim->InjectFault(test.fault, count, test.delayMs);
        for (size_t i = 0; i < (replies ? rotation.size() + 1 : 2); ++i) {
            const auto& [command, own] = rotation[i % rotation.size()];
            const CString reply = m_link.SendNetCommand(command);
            if (reply.Left(1) != "*" && !(test.fault == sim::Fault::Junk && reply == "#%JUNK&*")) {
                EXPECT_EQ(reply, own) << name << ", command " << i;
            }
        }
        // Once the fault is over, every command has its own reply again.
        m_sim->ClearFaults();
        if (test.fault == sim::Fault::Close) {
            ASSERT_TRUE(m_link.ConnectNet(TRUE, &address, &status));
        }
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(m_link.SendNetCommand(rotation[i].first), rotation[i].second) << name << ", after, " << i;
        }
    }
}

TEST_P(NewerTimingFaultTest, AConcentrationIsNeverReadFromAnotherReplyOrAFragment)
{
    const FaultCase& test = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_sim->SetAmbient(8000);
    m_sim->AttachRespirator(250);
    m_sim->InjectFault(test.fault, 0, test.delayMs);
    CString value;
    const BOOL ambient = m_control->SelectAmbientSample();
    if (m_control->ReadConcentration(&value) && ambient) {
        EXPECT_EQ(value, "8000.00") << Describe(test, 0);
    }
    const BOOL mask = m_control->SelectMaskSample();
    if (m_control->ReadConcentration(&value) && mask) {
        EXPECT_EQ(value, "32.00") << Describe(test, 0);
    }
}

const std::vector<FaultCase> kTimingFaults = {
    {sim::Fault::Late, 900},  {sim::Fault::Late, 1000}, {sim::Fault::Late, 1300},  {sim::Fault::Late, 2000},
    {sim::Fault::Split, 200}, {sim::Fault::Split, 900}, {sim::Fault::Split, 2000},
};

std::vector<FaultCase> EveryFault()
{
    std::vector<FaultCase> faults = kTimingFaults;
    faults.insert(faults.end(), {{sim::Fault::Silence, 0}, {sim::Fault::Missing, 0}, {sim::Fault::Junk, 0}, {sim::Fault::Close, 0}});
    return faults;
}

std::string FaultName(const testing::TestParamInfo<FaultCase>& info)
{
    const char* names[] = {"Silence", "Missing", "Junk", "Late", "Split", "Close", "OtherValve"};
    return names[static_cast<int>(info.param.fault)] + std::to_string(info.param.delayMs);
}

void PrintTo(const FaultCase& test, std::ostream* out) { *out << FaultName({test, 0}); }

INSTANTIATE_TEST_SUITE_P(EveryFault, NewerFaultTest, testing::ValuesIn(EveryFault()), FaultName);
INSTANTIATE_TEST_SUITE_P(TimingFaults, NewerTimingFaultTest, testing::ValuesIn(kTimingFaults), FaultName);

TEST_F(NewerCommandsTest, NoLinkLocalGatewayMeansNoInstrument)
{
    const std::string routes = (m_dir / "route").string();
    std::ofstream(routes) << "Iface\tDestination\tGateway\tFlags\n"
                             "eth0\t00000000\t0101A8C0\t0003\n"
                             "usb0\t00000000\t0100FEA9\t0003\n";
    tav::io::SetRouteTablePath(routes.c_str());
    EXPECT_EQ(FindInstrumentGateway(), "169.254.0.1");
    std::ofstream(routes) << "Iface\tDestination\tGateway\tFlags\neth0\t00000000\t0101A8C0\t0003\n";
    CString address = "10.0.0.1", status;
    EXPECT_FALSE(m_link.FindInstrumentAddress(&address));
    EXPECT_FALSE(m_link.ConnectNet(TRUE, &address, &status));
    EXPECT_EQ(status, "No Halvex NDIS instrument found !");
    EXPECT_FALSE(m_link.m_pSocket);
    EXPECT_FALSE(m_link.m_bNetConnected);
    tav::io::SetRouteTablePath(nullptr);
}

TEST_F(NewerCommandsTest, RefusedConnectionFailsConnectOrEveryCommand)
{
    auto& simulator = StartSim(6420);
    simulator.SetRefuseConnections(true);
    CString address = "127.0.0.1", status;
    CAmbrixState state;
    if (m_link.ConnectNet(FALSE, &address, &status)) {
        CInstrumentControl control(nullptr, &state, &m_link);
        control.SelectFamily(TRUE);
        CString value;
        EXPECT_FALSE(control.ReadConcentration(&value));
        EXPECT_EQ(m_link.SendNetCommand("RDMN").Left(1), "*");
    } else {
        EXPECT_EQ(status.Left(18), "Connect() Failed: ");
        EXPECT_FALSE(m_link.m_pSocket);
    }
    simulator.SetRefuseConnections(false);
    ASSERT_TRUE(m_link.ConnectNet(FALSE, &address, &status));
    EXPECT_EQ(m_link.SendNetCommand("RDMN"), "6420");
}

// A command sent from a message dispatched while another waits for its reply is refused.
class PumpingLink : public CNetLink {
public:
    CString m_nested;
    int m_waits = 0;

protected:
    void OnWaitForReply() override
    {
        if (m_waits++ == 0)
            m_nested = SendNetCommand("RDMN");
    }
};

// The link closed by a message dispatched during the wait: the waiting command ends.
class ClosingLink : public CNetLink {
protected:
    void OnWaitForReply() override { CloseNet(); }
};

// A reply late by kLateMs keeps a link at full time-outs waiting (past its first pause, however long a
// loaded machine makes that) and still comes well within the reply budget.
constexpr int kLateMs = 300;
static_assert(kLateMs > 4 * CNetLink::kFirstWaitMs && kLateMs < CNetLink::kReplyBudgetMs / 2);

TEST_F(NewerCommandsTest, ALinkClosedDuringTheWaitEndsTheCommand)
{
    auto& simulator = StartSim(6420);
    simulator.InjectFault(sim::Fault::Late, 1, 2000);  // the link is closed long before
    ClosingLink link;
    CString address, status;
    ASSERT_TRUE(link.ConnectNet(TRUE, &address, &status));
    EXPECT_EQ(link.SendNetCommand("RDMN"), "*Socket is not connected !");
    EXPECT_FALSE(link.m_bNetConnected);
}

// A valve selected from a message dispatched while another command waits gets the busy text, which
// contains an "A"; so does a receive error ("An existing connection was forcibly closed ...").
class ValveInsideTheWaitLink : public CNetLink {
public:
    CInstrumentControl* m_pControl = nullptr;
    int m_nested = -1;

protected:
    void OnWaitForReply() override
    {
        if (m_nested < 0)
            m_nested = m_pControl->SelectAmbientSample();
    }
};

TEST_F(NewerCommandsTest, ValveSelectionFailsOnTheLinksOwnTexts)
{
    auto& simulator = StartSim(6425);
    simulator.InjectFault(sim::Fault::Late, 1, kLateMs);
    ValveInsideTheWaitLink link;
    CInstrumentControl control(nullptr, &m_state, &link);
    control.SelectFamily(TRUE);
    link.m_pControl = &control;
    CString address, status;
    ASSERT_TRUE(link.ConnectNet(TRUE, &address, &status));
    EXPECT_TRUE(control.SelectMaskSample());
    EXPECT_EQ(link.m_nested, FALSE);
    EXPECT_EQ(simulator.Valve(), 'M');
    // A reply that names the other valve fails the selection.
    for (const bool mask : {false, true}) {
        simulator.InjectFault(sim::Fault::OtherValve, 1);
        EXPECT_FALSE(mask ? control.SelectMaskSample() : control.SelectAmbientSample()) << mask;
    }

    ShortTimeOuts();  // what follows fails
    simulator.InjectFault(sim::Fault::Silence, 0);
    EXPECT_FALSE(control.SelectAmbientSample());
    simulator.ClearFaults();
    simulator.InjectFault(sim::Fault::Close, 1);
    EXPECT_FALSE(control.SelectAmbientSample());
    EXPECT_FALSE(control.SelectMaskSample());
    link.CloseNet();
    EXPECT_FALSE(control.SelectAmbientSample());
}

TEST_F(NewerCommandsTest, ACommandInsideAnotherOnesWaitIsRefused)
{
    auto& simulator = StartSim(6425);
    simulator.InjectFault(sim::Fault::Late, 1, kLateMs);
    PumpingLink link;
    CString address, status;
    ASSERT_TRUE(link.ConnectNet(TRUE, &address, &status));
    EXPECT_EQ(link.SendNetCommand("RDSN"), "64251234");
    EXPECT_EQ(link.m_nested.Left(1), "*");
    EXPECT_EQ(simulator.Log(), (Commands{"RDSN"}));
    EXPECT_EQ(link.SendNetCommand("RDMN"), "6425");
}
}  // namespace

namespace {
// A connection that the instrument closes, or resets, fails the commands a test sends until it aborts,
// and is told once for what it is, at the command that finds it lost, as a hung-up serial line is; a
// later connection that is lost is told again.
TEST_F(NewerCommandsTest, AClosedConnectionFailsEveryCommandAndIsToldOncePerConnection)
{
    const std::string told = "The connection to the Ambrix at 127.0.0.1 was lost: the instrument closed the connection.";
    ASSERT_NO_FATAL_FAILURE(Connect(6420));
    ShortTimeOuts();  // what follows fails
    size_t connections = 0;
    for (const sim::Fault lost : {sim::Fault::Close, sim::Fault::Reset}) {
        SCOPED_TRACE(lost == sim::Fault::Close ? "closed" : "reset");
        ++connections;
        m_sim->InjectFault(lost, 1);
        EXPECT_FALSE(m_control->SelectAmbientSample());
        EXPECT_EQ(m_messages.size(), connections) << "not told at the command that found the connection lost";
        EXPECT_FALSE(m_control->SelectMaskSample());
        CString value = "kept";
        m_control->Beep(1);
        for (int reading = 0; reading < 3; ++reading)
            EXPECT_FALSE(m_control->ReadConcentration(&value));
        EXPECT_EQ(value, "kept");
        m_control->EndRemoteSession();
        EXPECT_FALSE(m_control->IsConnected());
        std::vector<std::string> shown;
        for (const ShownMessage& message : m_messages)
            shown.push_back(message.text);
        EXPECT_EQ(shown, std::vector<std::string>(connections, told));
        CString address, status;
        ASSERT_TRUE(m_link.ConnectNet(TRUE, &address, &status));
    }
    // The link is closed by the program: nothing to tell.
    m_link.CloseNet();
    EXPECT_FALSE(m_control->SelectAmbientSample());
    EXPECT_EQ(m_messages.size(), 2u);
}
}  // namespace
