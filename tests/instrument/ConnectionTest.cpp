// The main frame's connection to the instrument and the Communication Ports dialog, against the
// simulator, with the dialogs driven by the scripted UI driver.
#include <QPixmap>
#include <QWidget>

#include "app/FitTestApp.h"
#include "app/MainFrame.h"
#include "core/Resource.h"
#include "platform/testing/UiDriver.h"
#include "tests/instrument/SimFixture.h"

namespace {
constexpr UINT kCommPortDialog = 25;
constexpr UINT kComStatus = 438;
constexpr UINT kTcpStatus = 1208;
constexpr UINT kPortNumber = 1217;
constexpr UINT kSave = 1122;
constexpr UINT kExit = 1123;

class ConnectionTest : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        m_app.m_strIniPath = m_ini;
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        m_app.m_pMainWnd = m_frame;
        m_frame->InitFrameObjects();
        m_driver = std::make_unique<tav::testing::UiDriver>();
    }
    void TearDown() override
    {
        EXPECT_TRUE(m_driver->Failures().empty());
        EXPECT_TRUE(m_driver->Unused().empty());
        m_driver->OnMessage("Exit Tavolen Application?", IDYES);
        m_frame->SendMessage(WM_CLOSE);
        tav::ui::PumpPendingEvents();
        m_driver.reset();
        SimFixture::TearDown();
    }
    void WriteIni(const char* section, const char* key, const char* value)
    {
        WritePrivateProfileString(section, key, value, m_ini);
    }

    CFitTestApp m_app;
    CMainFrame* m_frame = new CMainFrame;
    std::unique_ptr<tav::testing::UiDriver> m_driver;
};

TEST_F(ConnectionTest, OlderInstrumentIsFoundOnCom3AndItsSettingsAreReadOnce)
{
    auto& simulator = StartSim(6415, 3);
    std::shared_ptr<CInstrumentControl> instrument = m_frame->GetInstrument();
    ASSERT_NE(instrument, nullptr);
    EXPECT_EQ(IniValue("CommPort", "valid port"), "COM3");
    EXPECT_EQ(simulator.Log(), (Commands{"J", "ZD", "J", "ZD", "B01",  // the link's search
                                         "J", "ZD", "J", "ZD",         // the stored port probed
                                         "J", "ZD", "Q", "S", "OS"}));
    EXPECT_FALSE(instrument->m_bNetLink);
    EXPECT_EQ(m_frame->m_pAmbrixState->m_nModel, 6415);
    EXPECT_TRUE(m_frame->m_pAmbrixState->m_bRemoteControl);
    EXPECT_EQ(m_frame->m_pAmbrixState->GetSerialNumber(), "64112345");
    EXPECT_EQ(m_frame->m_pAmbrixState->m_nMaskSample[0], 40);

    simulator.ClearLog();
    EXPECT_EQ(m_frame->GetInstrument(), instrument);
    EXPECT_EQ(simulator.Log(), (Commands{"J", "ZD", "J", "ZD", "ZD", "Q"}));
}

TEST_F(ConnectionTest, NewerInstrumentIsReachedOverTcp)
{
    auto& simulator = StartSim(6425);
    WriteIni("TCPIPSelect", "Port Type", "1");
    m_frame->m_nLinkType = 1;
    std::shared_ptr<CInstrumentControl> instrument = m_frame->GetInstrument();
    ASSERT_NE(instrument, nullptr);
    EXPECT_TRUE(instrument->m_bNetLink);
    EXPECT_TRUE(m_frame->m_bNetConnected);
    EXPECT_EQ(m_frame->m_strNetAddress, "127.0.0.1");
    EXPECT_EQ(simulator.Log(), (Commands{"RSLOCK", "WSLOCK REMOTE", "RDMN", "RDSN", "RSLSDATE", "RSRTLSVC"}));
    EXPECT_EQ(m_frame->m_pAmbrixState->m_nModel, 6425);
    EXPECT_EQ(m_frame->m_pAmbrixState->GetSerialNumber(), "64251234");

    // Set to LOCAL: no instrument, and the frame forgets its command layer. The one a dialog still
    // holds stays whole until the dialog lets go, and goes then, not with the frame.
    simulator.SetLocal(true);
    m_driver->OnMessage("Ambrix is set to 'LOCAL'. Remote program control blocked", IDOK);
    EXPECT_EQ(m_frame->GetInstrument(), nullptr);
    EXPECT_FALSE(m_frame->m_pInstrument);
    EXPECT_TRUE(instrument->m_bNetLink);
    const std::weak_ptr<CInstrumentControl> forgotten = instrument;
    instrument.reset();
    EXPECT_TRUE(forgotten.expired());
}

// First start with nothing connected: the dialog opens as nothing is set up, then, with the link still
// serial and no port stored, twice more.
TEST_F(ConnectionTest, NothingConnectedOpensTheCommunicationPortsDialog)
{
    // Save with no port chosen writes no port ("COM0" never).
    m_driver->OnDialog(kCommPortDialog).Expect(kComStatus, "Ambrix could not be found.").Click(kSave);
    m_driver->OnDialog(kCommPortDialog).Click(kExit);
    m_driver->OnDialog(kCommPortDialog).Click(kExit);
    EXPECT_EQ(m_frame->GetInstrument(), nullptr);
    EXPECT_EQ(IniValue("TCPIPSelect", "Port Type"), "0");
    EXPECT_EQ(IniValue("TCPIPSelect", "Port Octet"), "169.254.0.0");
    EXPECT_EQ(IniValue("CommPort", "valid port"), "");
}

// No answer on the stored port, the instrument there silent or gone: the dialog opens twice in a row,
// and the caller gets no instrument.
TEST_F(ConnectionTest, NoAnswerOnTheStoredPortOpensTheCommunicationPortsDialogTwice)
{
    WriteIni("TCPIPSelect", "Port Type", "0");
    WriteIni("CommPort", "valid port", "COM3");
    ShortTimeOuts();  // every probe waits out its silence
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "absent");
        if (silent)
            StartSim(6410, 3).InjectFault(sim::Fault::Silence, 0);
        for (int opened = 0; opened < 2; ++opened)
            m_driver->OnDialog(kCommPortDialog).Expect(kComStatus, "Ambrix could not be found.").Click(kExit);
        EXPECT_EQ(m_frame->GetInstrument(), nullptr);
        EXPECT_EQ(m_driver->Unused(), std::vector<std::string>{});
        EXPECT_TRUE(m_driver->Messages().empty());
    }
    EXPECT_EQ(m_sims.front()->Log(), (Commands{"J", "ZD", "J",               // the stored port probed
                                               "J", "ZD", "J", "J", "ZD", "J",  // the first dialog's set-up
                                               "J", "ZD", "J", "J", "ZD", "J"}));  // the second's
    EXPECT_EQ(IniValue("CommPort", "valid port"), "COM3");
}

TEST_F(ConnectionTest, DialogShowsTheStoredPortAndSavesOnlyATestedOne)
{
    auto& simulator = StartSim(6410, 3);
    WriteIni("CommPort", "valid port", "COM3");
    m_driver->OnDialog(kCommPortDialog)
        .Expect(kComStatus, "COM3 is currently selected")
        .Check(342, BST_CHECKED)
        .Click(kSave)
        .Click(kExit);
    m_driver->OnMessage("Comm port2 was not tested.", IDOK);
    m_frame->OnCommPorts();
    EXPECT_EQ(IniValue("CommPort", "valid port"), "COM3");
    EXPECT_EQ(IniValue("TCPIPSelect", "Port Type"), "0");

    // A test of a port without instrument keeps the port selected before.
    simulator.ClearLog();
    m_driver->OnDialog(kCommPortDialog).Check(345, BST_CHECKED).Click(399).Expect(kComStatus, "Ambrix could not be found.\r\n\r\n").Click(kSave);
    m_driver->OnMessage("Ambrix could not be found.\r\n\r\nPlease select a different COM port\r\n"
                        "OR Check cable connections and power to Ambrix.",
                        IDOK);
    m_frame->OnCommPorts();
    EXPECT_EQ(IniValue("CommPort", "valid port"), "COM3");
}

// The address and the port shown are the ones the link reaches the instrument on.
TEST_F(ConnectionTest, DialogShowsTheTcpInstrumentOrItsLocalSwitch)
{
    auto& simulator = StartSim(6425);
    m_frame->m_nLinkType = 1;
    m_driver->OnDialog(kCommPortDialog)
        .Expect(kTcpStatus, "Connected...")
        .Expect(1211, "64251234")
        .Expect(1212, "6425")
        .Expect(1214, "2.13.0")
        .Expect(1213, "127.0.0.1")
        .Expect(kPortNumber, ("Port " + std::to_string(simulator.TcpPort())).c_str())
        .Click(kSave);
    m_frame->OnCommPorts();
    EXPECT_EQ(m_frame->m_nLinkType, 1);
    EXPECT_EQ(IniValue("TCPIPSelect", "Port Type"), "1");
    EXPECT_EQ(IniValue("TCPIPSelect", "Port Octet"), "127.0.0.1");

    simulator.SetLocal(true);
    m_driver->OnDialog(kCommPortDialog)
        .Click(1207)
        .Expect(kTcpStatus, "Ambrix is set to 'LOCAL'. Control Blocked!")
        .Expect(1211, "")
        .Click(kExit);
    m_frame->OnCommPorts();
}

TEST_F(ConnectionTest, AutoSearchFindsTheInstrumentOrExplainsWhyNot)
{
    m_driver->OnDialog(kCommPortDialog).Expect(kPortNumber, "Port 3602").Click(401).Click(kSave);
    m_driver->OnDialog(238).Expect(1179, "Ambrix is not responding or could not be found.\r\n\nMake sure Ambrix is ON.\r\n"
                                         "Make sure communication cable is connected properly\r\n"
                                         "Make sure Ambrix 60-second warm-up is complete\r\n\n"
                                         "Click Auto Search button to look for Ambrix on a different port")
        .Click(1123);
    m_frame->OnCommPorts();
    EXPECT_EQ(IniValue("CommPort", "valid port"), "");

    StartSim(6410, 6);
    m_driver->OnDialog(kCommPortDialog).Click(401).Expect(kComStatus, "COM6 is currently selected").Click(kSave);
    m_driver->OnMessage(" Ambrix found on COM6", IDOK);
    m_frame->OnCommPorts();
    EXPECT_EQ(IniValue("CommPort", "valid port"), "COM6");
}

// Saves a picture of the dialog for a look at its layout (build/comm_ports.png).
TEST_F(ConnectionTest, DialogPicture)
{
    StartSim(6410, 3);
    WriteIni("CommPort", "valid port", "COM3");
    tav::ui::SetModalDialogHook([](CDialog& dialog) {
        dialog.m_hWnd->grab().save(TAVOLEN_BINARY_DIR "/comm_ports.png");
        dialog.EndDialog(IDCANCEL);
    });
    std::filesystem::remove(TAVOLEN_BINARY_DIR "/comm_ports.png");
    m_frame->OnCommPorts();
    tav::ui::SetModalDialogHook(nullptr);
    EXPECT_TRUE(std::filesystem::exists(TAVOLEN_BINARY_DIR "/comm_ports.png"));
}
}  // namespace
