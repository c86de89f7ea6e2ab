// The instrument dialogs against the simulator: the daily-check limits, the daily checks with their
// stored rows, the real-time fit-factor display and the stand-alone settings.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>

#include <gmock/gmock.h>
#include <QWidget>

#include "database/ProtocolDataManager.h"
#include "instrument/DailyChecksDlg.h"
#include "instrument/RealTimeFFDlg.h"
#include "instrument/StandAloneSettingsDlg.h"
#include "platform/base/Tick.h"
#include "tests/instrument/FrameSimFixture.h"
#include "platform/testing/Keys.h"
#include "tests/support/Files.h"
#include "tests/support/WaitFor.h"

namespace fs = std::filesystem;

namespace {
enum { kLimitsDialog = 35, kStandAloneDialog = 39 };
enum { kParticleField = 446, kZeroField = 448, kFitFactorField = 450, kValveMinField = 451, kValveMaxField = 452,
       kResetParticle = 425, kLimitsSave = 1122, kLimitsExit = 1123 };
enum { kStart = 87, kSettings = 85, kAdvanced = 86 };

class InstrumentDialogsTest : public FrameSimFixture {
protected:
    void SetUp() override
    {
        FrameSimFixture::SetUp();
        m_database = (m_dir / "Tavolen3Data.mdb").string();
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", m_database);
        ASSERT_TRUE(m_frame->SetActiveDatabase(m_database.c_str()));
        m_frame->CreateDataObjects();
    }
    // A slower stream leaves the older models' commands fewer readings to meet between their purge
    // and their reply.
    sim::AmbrixSimulator& Connect(int model, int streamMs = 20)
    {
        auto& simulator = StartSim(model, 3, streamMs);
        if (model >= 6420)
            UseTcp();
        EXPECT_NE(m_frame->GetInstrument(), nullptr);
        return simulator;
    }
    static void Click(CWnd& dialog, UINT id) { dialog.SendMessage(WM_COMMAND, id); }
    static CString Text(CWnd& dialog, UINT id)
    {
        CString text;
        dialog.GetDlgItem(id)->GetWindowText(text);
        return text;
    }
    // Steps the dialog until the condition holds (at most limit steps).
    template <class Dialog>
    static bool StepUntil(Dialog& dialog, const std::function<bool()>& done, int limit = 400)
    {
        for (int n = 0; n < limit && !done(); ++n)
            dialog.Step();
        return done();
    }
    // The Daily rows, one a line, as sqlite3 shows them.
    std::string DailyRows()
    {
        return tav::test::Shell("sqlite3 -separator '|' " + tav::test::ShellWord(m_database) +
                                " 'SELECT SERIALNO,PARTICLE,ZERO,MAXFF,AMBIENT,SAMPLE,MINFF,N95VANT FROM Daily'");
    }
    std::string Snapshot(const char* name) { return (fs::path(TAVOLEN_BINARY_DIR) / name).string(); }
    void FullRun(sim::AmbrixSimulator& simulator);
    // A fit factor of 100 on the model's scale: the bar's range, and its fill up to the label "-- 100".
    void ExpectBarAtTheLabelOf100(int model, int range);

    std::string m_database;
};
}  // namespace

// ---- Daily check limits ----

TEST_F(InstrumentDialogsTest, LimitsDialogShowsTheDefaultsOfBothSets)
{
    Connect(6410);
    tav::testing::UiDriver driver;
    driver.OnDialog(kLimitsDialog)
        .Expect(kParticleField, "1000").Expect(kZeroField, "3").Expect(kFitFactorField, "50000")
        .Expect(kValveMinField, "0.8").Expect(kValveMaxField, "1.2").Expect(453, "Value must be >= 1000")
        .Expect(454, "Value must be 1 to 10 #/min").Expect(455, "Value must be >= 10,000")
        .Snapshot(Snapshot("daily-check-settings.png").c_str()).Click(kLimitsExit);
    Command(ID_SETUP_AMBRIX_DAILY_SETTINGS);
    driver.OnDialog(kLimitsDialog)
        .Expect(kParticleField, "70").Expect(kZeroField, "3").Expect(kFitFactorField, "200")
        .Expect(kValveMinField, "0.8").Expect(kValveMaxField, "1.2").Expect(453, "Value must be >= 70")
        .Expect(455, "Value must be = 200")
        .Snapshot(Snapshot("daily-check-settings-n95.png").c_str()).Click(kLimitsExit);
    Command(ID_SETUP_VANTOR_DAILY_SETTINGS);
    ExpectDone(driver);
    EXPECT_TRUE(driver.Messages().empty());
    CDailyCheckLimits& settings = *m_frame->m_pDailyCheckLimits;
    EXPECT_FALSE(settings.m_bUseRequestedMode);
    EXPECT_FALSE(settings.m_bN95Requested);
}

TEST_F(InstrumentDialogsTest, StoredZeroLimitIsCutToTenOnAn6415)
{
    WritePrivateProfileString("DailyCheckSettings", "maxPZC", "15", m_ini);
    Connect(6415);
    tav::testing::UiDriver driver;
    driver.OnDialog(kLimitsDialog).Expect(kZeroField, "10").Click(kLimitsExit);
    Command(ID_SETUP_AMBRIX_DAILY_SETTINGS);
    ExpectDone(driver);
}

TEST_F(InstrumentDialogsTest, StoredZeroLimitAboveTenIsShownAndRefusedOnAn6410)
{
    WritePrivateProfileString("DailyCheckSettings", "maxPZC", "15", m_ini);
    Connect(6410);
    tav::testing::UiDriver driver;
    driver.OnDialog(kLimitsDialog).Expect(kZeroField, "15").Set(kParticleField, "2000").Click(kLimitsSave).Click(kLimitsExit);
    driver.OnMessage("Zero Check setting not in valid range.", IDOK);  // Save cleared the change: no question
    Command(ID_SETUP_AMBRIX_DAILY_SETTINGS);
    ExpectDone(driver);
    EXPECT_EQ(IniValue("DailyCheckSettings", "minAPL"), "");
}

// Save checks the fields in order; the first that fails gets its message and the focus, and nothing
// is written. A set that passes is written in the INI's forms.
TEST_F(InstrumentDialogsTest, SaveRefusesTheFirstFieldOutOfRangeWithTheFocusOnIt)
{
    struct Case {
        BOOL n95;
        UINT field;
        const char* value;
        const char* message;  // null: accepted
    };
    const Case cases[] = {
        {FALSE, kParticleField, "999", "Particle Check setting not in valid range."},
        {FALSE, kZeroField, "0", "Zero Check setting not in valid range."},
        {FALSE, kZeroField, "11", "Zero Check setting not in valid range."},
        {FALSE, kFitFactorField, "9999", "Maximum Fit Factor Check setting not in valid range."},
        {FALSE, kValveMinField, "0.9", "Minimum Valve Check setting not in valid range."},
        {FALSE, kValveMaxField, "0.8", "Maximum Valve Check setting not in valid range."},
        {FALSE, kValveMaxField, "2.0", nullptr},
        {TRUE, kParticleField, "69", "Particle Check setting not in valid range."},
        {TRUE, kValveMinField, "1.2", nullptr},
        {TRUE, kValveMaxField, "0.8", nullptr},
    };
    Connect(6410);
    for (const Case& c : cases) {
        WritePrivateProfileString("DailyCheckSettings", nullptr, nullptr, m_ini);
        tav::testing::UiDriver driver;
        CDailyCheckLimits limits(m_frame);
        limits.m_bUseRequestedMode = TRUE;
        limits.m_bN95Requested = c.n95;
        CDailyCheckSettingsDlg dialog(limits);
        ASSERT_TRUE(dialog.Create(CDailyCheckSettingsDlg::IDD));
        dialog.ShowWindow(SW_SHOW);
        dialog.GetDlgItem(c.field)->SetWindowText(c.value);
        EXPECT_TRUE(dialog.GetDlgItem(kLimitsSave)->IsWindowEnabled());
        if (c.message)
            driver.OnMessage(c.message, IDOK);
        Click(dialog, kLimitsSave);
        ExpectDone(driver);
        if (c.message) {
            EXPECT_EQ(IniValue("DailyCheckSettings", c.n95 ? "N95minAPL" : "minAPL"), "") << c.value;
            EXPECT_EQ(static_cast<QWidget*>(dialog.m_hWnd)->focusWidget(), dialog.GetDlgItem(c.field)->m_hWnd) << c.value;
        } else {
            const std::string prefix = c.n95 ? "N95" : "";
            EXPECT_EQ(IniValue("DailyCheckSettings", (prefix + "minAPL").c_str()), c.n95 ? "70" : "1000");
            EXPECT_EQ(IniValue("DailyCheckSettings", (prefix + "maxVCPL").c_str()),
                      c.field == kValveMaxField ? (c.n95 ? "0.800000" : "2.000000") : "1.200000");
            EXPECT_EQ(IniValue("DailyCheckSettings", (prefix + "minFF_MFFC").c_str()), c.n95 ? "200" : "50000");
            EXPECT_FALSE(dialog.GetDlgItem(kLimitsSave)->IsWindowEnabled());
        }
        dialog.DestroyWindow();
    }
}

// The N95 fit-factor field may lie anywhere from 1 to the application's limit: after -NoN95Limit the
// stored 200 is still saved; a stored value above the normal limit is refused with the limit named.
TEST_F(InstrumentDialogsTest, N95FitFactorLimitIsARangeUpToTheApplicationsLimit)
{
    Connect(6410);
    for (float limit : {200.0f, 99999.0f}) {
        for (const char* stored : {"0", "250"}) {
            m_app.m_fMaxN95FitFactor = limit;
            WritePrivateProfileString("DailyCheckSettings", nullptr, nullptr, m_ini);
            WritePrivateProfileString("DailyCheckSettings", "N95minFF_MFFC", stored, m_ini);
            const bool refused = limit == 200.0f && std::string(stored) == "250";
            tav::testing::UiDriver driver;
            driver.OnDialog(kLimitsDialog).Set(kParticleField, "80").Click(kLimitsSave).Click(kLimitsExit);
            if (refused)
                driver.OnMessage("Maximum Fit Factor Check setting not in valid range:1 to 200.", IDOK);
            Command(ID_SETUP_VANTOR_DAILY_SETTINGS);
            ExpectDone(driver);
            EXPECT_EQ(IniValue("DailyCheckSettings", "N95minAPL"), refused ? "" : "80") << limit << " " << stored;
        }
    }
}

TEST_F(InstrumentDialogsTest, ExitAfterAChangeAsksAndNoSavesButClosesAlsoWhenSaveRefuses)
{
    Connect(6410);
    tav::testing::UiDriver driver;
    driver.OnDialog(kLimitsDialog).Set(kParticleField, "999").Click(kLimitsExit);
    driver.OnMessage("Discard Changes?", IDNO);
    driver.OnMessage("Particle Check setting not in valid range.", IDOK);
    Command(ID_SETUP_AMBRIX_DAILY_SETTINGS);
    driver.OnDialog(kLimitsDialog).Click(kResetParticle).Set(kValveMinField, "0.5").Click(kLimitsExit);
    driver.OnMessage("Discard Changes?", IDNO);
    Command(ID_SETUP_AMBRIX_DAILY_SETTINGS);
    ExpectDone(driver);
    ASSERT_EQ(driver.Messages().size(), 3u);
    EXPECT_EQ(driver.Messages()[0].caption, "Daily Check Settings");
    EXPECT_EQ(IniValue("DailyCheckSettings", "minAPL"), "1000");
    EXPECT_EQ(IniValue("DailyCheckSettings", "minVCPL"), "0.500000");
    EXPECT_FALSE(m_frame->m_pDailyCheckSettings->m_bModified);
}

// ---- Daily checks ----
namespace {

// The daily-check dialog as the Daily Checks command opens it, made modeless so that the test steps it.
class DailyChecks {
public:
    explicit DailyChecks(CMainFrame* frame) : m_dialog(frame)
    {
        frame->m_pDailyCheckLimits->LoadSettings();
        frame->GetCommandLayer()->ReadInstrumentInfo();
        EXPECT_TRUE(m_dialog.Create(CDailyChecksDlg::IDD));
    }
    ~DailyChecks() { m_dialog.DestroyWindow(); }
    void Start() { m_dialog.SendMessage(WM_COMMAND, kStart); }
    bool RunToStage(int stage)
    {
        for (int n = 0; n < 400 && m_dialog.Engine().m_nStage != stage; ++n)
            m_dialog.Engine().Step();
        return m_dialog.Engine().m_nStage == stage;
    }
    CDailyChecksDlg m_dialog;
};
}  // namespace

void InstrumentDialogsTest::FullRun(sim::AmbrixSimulator& simulator)
{
    simulator.SetAmbient(1200);
    simulator.Detach();
    tav::testing::UiDriver driver;
    DailyChecks checks(m_frame);
    CDailyChecksEngine& engine = checks.m_dialog.Engine();
    const std::string serial = engine.m_pState->GetSerialNumber().str();
    EXPECT_EQ(engine.m_strStatus, "Remove HEPA filter or mask. Press start to begin particle check.");
    checks.Start();
    ASSERT_TRUE(checks.RunToStage(2));
    EXPECT_EQ(engine.m_strParticleResult, "Particle Check = 1200 <PASS>");
    engine.Step();
    EXPECT_EQ(engine.m_strStatus, "Attach HEPA filter. Press start to begin zero check.");
    simulator.AttachFilter();
    checks.Start();
    ASSERT_TRUE(checks.RunToStage(4));
    EXPECT_EQ(engine.m_strZeroResult, "Zero Check = 0 particles per minute <PASS>");
    EXPECT_EQ(engine.m_strMaxFFResult, "Maximum Fit Factor Check = 120000 <PASS>");
    EXPECT_EQ(engine.m_strStatus, "Checks are complete.");
    EXPECT_TRUE(checks.m_dialog.GetDlgItem(kAdvanced)->IsWindowEnabled());
    EXPECT_EQ(DailyRows(), serial + "|1200|0.0|120000|1200|0.0|0|N\n");

    Click(checks.m_dialog, kAdvanced);
    ASSERT_TRUE(checks.RunToStage(5));
    engine.Step();
    EXPECT_EQ(engine.m_strStatus, "Remove HEPA filter or mask. Press start to begin valve check.");
    simulator.Detach();
    checks.Start();
    ASSERT_TRUE(checks.RunToStage(0));
    EXPECT_EQ(engine.m_strValveResult, "Valve Check = 1.0 <PASS>");
    EXPECT_FALSE(checks.m_dialog.GetDlgItem(kStart)->IsWindowEnabled());
    EXPECT_FALSE(checks.m_dialog.GetDlgItem(kAdvanced)->IsWindowEnabled());
    EXPECT_TRUE(checks.m_dialog.GetDlgItem(kSettings)->IsWindowEnabled());
    EXPECT_EQ(DailyRows(), serial + "|1200|0.0|120000|1200|0.0|0|N\n" + serial + "|1200|0.0|120000|1200|1200|1.0|N\n");
    ExpectDone(driver);
    EXPECT_TRUE(driver.Messages().empty());
}

// A full run: particle, zero with the filter, maximum fit factor, one row; then the valve check with
// nothing attached and a second row.
TEST_F(InstrumentDialogsTest, DailyChecksOnAnOlderModelPassAndStoreARowThenASecondWithTheValveCheck)
{
    auto& simulator = Connect(6410, 200);
    FullRun(simulator);
}

TEST_F(InstrumentDialogsTest, DailyChecksOnANewerModelPassAndStoreARowThenASecondWithTheValveCheck)
{
    FullRun(Connect(6420));
}

// A valve ratio passes from limit to limit: 84 against 70 and against 105 are exactly the limits 1.2
// and 0.8, although float means of them are a little off; a ratio beyond either limit fails, and a
// failed valve check is stored as 0.
TEST_F(InstrumentDialogsTest, AValveRatioPassesFromLimitToLimit)
{
    struct Case {
        double mask;
        const char* result;
        const char* stored;
    };
    const Case cases[] = {
        {70.0, "1.2 <PASS>", "1.2"},
        {105.0, "0.8 <PASS>", "0.8"},
        {60.0, "1.4 <FAIL>", "0"},
        {120.0, "0.7 <FAIL>", "0"},
    };
    auto& simulator = Connect(6420);
    for (const auto& [mask, result, stored] : cases) {
        simulator.SetAmbient(1200);
        simulator.Detach();
        tav::testing::UiDriver driver;
        DailyChecks checks(m_frame);
        CDailyChecksEngine& engine = checks.m_dialog.Engine();
        checks.Start();
        ASSERT_TRUE(checks.RunToStage(2));
        engine.Step();
        simulator.AttachFilter();
        checks.Start();
        ASSERT_TRUE(checks.RunToStage(4));
        Click(checks.m_dialog, kAdvanced);
        ASSERT_TRUE(checks.RunToStage(5));
        engine.Step();
        simulator.SetAmbient(84);
        simulator.AttachRespirator(84 / mask);
        checks.Start();
        ASSERT_TRUE(checks.RunToStage(0));
        EXPECT_EQ(engine.m_strValveResult, std::string("Valve Check = ") + result);
        EXPECT_THAT(DailyRows(), ::testing::EndsWith(std::string("|") + stored + "|N\n"));
        ExpectDone(driver);
    }
}

// With the N95 accessory the N95 limits hold, and a maximum fit factor above the application's N95
// limit is shown with a "+" and stored as the limit.
TEST_F(InstrumentDialogsTest, N95DailyChecksStoreTheMaximumFitFactorAsTheLimitWithoutPlus)
{
    auto& simulator = Connect(6415, 200);
    simulator.Detach();
    tav::testing::UiDriver driver;
    DailyChecks checks(m_frame);
    CDailyChecksEngine& engine = checks.m_dialog.Engine();
    EXPECT_TRUE(engine.m_bN95);
    EXPECT_EQ(engine.m_strN95Status, "N95-Vantor Detected ( 6415 )");
    EXPECT_EQ(engine.m_nMinAPL, 70);
    EXPECT_EQ(engine.m_nMinFF, 200);
    checks.Start();
    ASSERT_TRUE(checks.RunToStage(2));
    simulator.AttachFilter();
    engine.Step();
    checks.Start();
    ASSERT_TRUE(checks.RunToStage(4));
    EXPECT_EQ(engine.m_strMaxFFResult, "Maximum Fit Factor Check = 200+ <PASS>");
    const std::string rows = DailyRows();
    EXPECT_NE(rows.find("|200|"), std::string::npos) << rows;
    EXPECT_EQ(rows.find('+'), std::string::npos) << rows;
    EXPECT_EQ(rows.substr(rows.size() - 2), "Y\n") << rows;
    ExpectDone(driver);
}

// A failed check asks Retry or Cancel; Retry runs the particle check again at once, Cancel of a
// failed zero check clears the results and waits at the particle prompt. Nothing is stored.
TEST_F(InstrumentDialogsTest, FailedChecksAskRetryOrCancelAndStoreNothing)
{
    auto& simulator = Connect(6420);
    simulator.SetAmbient(900);
    tav::testing::UiDriver driver;
    DailyChecks checks(m_frame);
    CDailyChecksEngine& engine = checks.m_dialog.Engine();
    driver.OnMessage("Particle Check = 900 <FAIL>", IDRETRY);
    checks.Start();
    ASSERT_TRUE(StepUntil(engine, [&] { return !driver.Messages().empty(); }));
    EXPECT_EQ(engine.m_nStage, 7) << "Retry starts the particle check again";
    EXPECT_EQ(driver.Messages()[0].caption, "Daily Checks");
    EXPECT_EQ(driver.Messages()[0].type, static_cast<UINT>(MB_ICONWARNING | MB_RETRYCANCEL));
    simulator.SetAmbient(1000);  // the limit itself passes
    ASSERT_TRUE(checks.RunToStage(2));
    EXPECT_EQ(engine.m_strParticleResult, "Particle Check = 1000 <PASS>");

    simulator.SetAmbient(1200);
    simulator.AttachRespirator(100);  // 12 particles per cc on the mask path
    checks.Start();
    driver.OnMessage("Zero Check = 720 Particles per Minute <FAIL>", IDCANCEL);
    ASSERT_TRUE(checks.RunToStage(1));
    EXPECT_EQ(engine.m_strParticleResult, "");
    EXPECT_EQ(engine.m_strZeroResult, "");
    EXPECT_FALSE(engine.m_bStartPressed);
    ExpectDone(driver);
    EXPECT_EQ(DailyRows(), "");
}

// Limits that Settings would refuse, written into the INI file by hand: no check runs on them.
TEST_F(InstrumentDialogsTest, ChecksDoNotRunOnLimitsSettingsWouldRefuse)
{
    Connect(6420).SetAmbient(1200);
    const std::pair<const char*, const char*> edits[] = {
        {"minAPL", "0"}, {"maxPZC", "99"}, {"minFF_MFFC", "0"}, {"maxVCPL", "9"}};
    const char* messages[] = {"Particle Check setting not in valid range.", "Zero Check setting not in valid range.",
                              "Maximum Fit Factor Check setting not in valid range.",
                              "Maximum Valve Check setting not in valid range."};
    for (size_t i = 0; i < std::size(edits); ++i) {
        WritePrivateProfileString("DailyCheckSettings", nullptr, nullptr, m_ini);
        WritePrivateProfileString("DailyCheckSettings", edits[i].first, edits[i].second, m_ini);
        tav::testing::UiDriver driver;
        driver.OnMessage(messages[i], IDOK);
        DailyChecks checks(m_frame);
        checks.Start();
        for (int n = 0; n < 20; ++n)
            checks.m_dialog.Engine().Step();
        EXPECT_EQ(checks.m_dialog.Engine().m_nStage, 1) << edits[i].first << ": the particle check did not start";
        ExpectDone(driver);
    }
    EXPECT_EQ(DailyRows(), "");
}

// Zero-check purge from the particle mean; the singular text at exactly one particle a minute; the zero
// and maximum fit factor limits themselves pass.
TEST_F(InstrumentDialogsTest, ZeroCheckPurgeFollowsTheParticleMeanAndRateIsPerMinute)
{
    auto& simulator = Connect(6420);
    struct Case {
        float ambient;
        int purge;
    };
    tav::testing::UiDriver driver;
    DailyChecks checks(m_frame);
    CDailyChecksEngine& engine = checks.m_dialog.Engine();
    for (const Case& c : {Case{999, 11}, Case{1000, 30}, Case{50000, 40}, Case{50001, 50}}) {
        engine.m_fLastAmbient = c.ambient;
        engine.m_nStage = 8;
        engine.m_nStep = 15;
        engine.Step();
        EXPECT_EQ(engine.m_nSecondsLeft, c.purge) << c.ambient;
    }
    // 30 mask readings: five of 0.1 make one particle a minute, ten of 0.1 two, the limit itself.
    engine.m_nMaxPZC = 2;
    for (int tenths : {5, 10}) {
        std::vector<double> readings(30, 0.0);
        std::fill(readings.begin(), readings.begin() + tenths, 0.1);
        simulator.SetScript(readings);
        engine.m_nStage = 8;
        engine.m_nStep = 16;
        ASSERT_TRUE(checks.RunToStage(3));
        EXPECT_EQ(engine.m_strZeroResult, tenths == 5 ? "Zero Check = 1 particle per minute <PASS>"
                                                      : "Zero Check = 2 particles per minute <PASS>");
    }
    // The maximum fit factor check that follows, over the zero check's mask readings, passes at
    // exactly its limit too: 1000 over a mean of 1/30.
    engine.m_nMinFF = 30000;
    simulator.SetAmbient(1000);
    engine.m_bStartPressed = TRUE;
    ASSERT_TRUE(checks.RunToStage(4));
    EXPECT_EQ(engine.m_strMaxFFResult, "Maximum Fit Factor Check = 30000 <PASS>");
    ExpectDone(driver);
}

TEST_F(InstrumentDialogsTest, DailyChecksCommandShowsTheDialogAndReleasesTheInstrumentOnExit)
{
    auto& simulator = Connect(6410);
    tav::testing::UiDriver driver;
    driver.OnDialog(CDailyChecksDlg::IDD)
        .Expect(624, "N95-Vantor NOT Detected ( 6410 )")
        .Snapshot(Snapshot("daily-checks.png").c_str())
        .Click(1122);
    Command(ID_AMBRIX_DAILYCHECKS);
    ExpectDone(driver);
    EXPECT_FALSE(simulator.Remote());
    EXPECT_EQ(m_frame->m_nMode, 1);
}

// Start and Settings share their letter: from Start, where the first prompt puts the focus, Alt+S
// moves it to Settings and clicks nothing; Space then opens the settings.
TEST_F(InstrumentDialogsTest, DailyChecksStartAndSettingsShareTheirLetter)
{
    Connect(6410);
    tav::testing::UiDriver driver;
    std::string typed = "not typed";
    const auto startFocused = [] {
        CWnd* focus = CWnd::GetFocus();
        return focus && focus->GetDlgCtrlID() == kStart && focus->GetParent()->GetDlgItem(kSettings)->IsWindowEnabled();
    };
    driver.OnDialog(CDailyChecksDlg::IDD)
        .WaitUntil(tav::test::kStateLimitMs, startFocused)
        .WaitUntil(tav::test::kStateLimitMs, [&typed] {
            typed.clear();
            tav::testing::TypeKeys("{Alt+S} ", typed);
            return true;
        })
        .Click(1122);
    driver.OnDialog(kLimitsDialog).Click(kLimitsExit);
    Command(ID_AMBRIX_DAILYCHECKS);
    EXPECT_EQ(typed, "");
    ExpectDone(driver);
}

// ---- Real-time fit-factor display ----

TEST_F(InstrumentDialogsTest, BarPositionIsALogarithmThatNeverGoesBelowZero)
{
    const std::pair<float, int> cases[] = {{0.0f, 0},   {-5.0f, 0},  {std::numeric_limits<float>::quiet_NaN(), 0},
                                           {0.5f, 0},   {1.0f, 0},   {10.0f, 100},
                                           {400.0f, 260}, {1e30f, 3000}, {std::numeric_limits<float>::infinity(), INT_MAX}};
    for (const auto& [ratio, position] : cases)
        EXPECT_EQ(CRealTimeFFEngine::BarPosition(ratio), position) << ratio;
}

// Ambient 2000 over ten readings, then mask readings of 20: the ring of four gives 400, 200, 133,
// 100; a mask above the ambient says the tubes may be reversed.
TEST_F(InstrumentDialogsTest, RealTimeDisplayShowsFitFactorsFromTheRingOfFourMaskReadings)
{
    auto& simulator = Connect(6420);
    std::vector<double> readings(15, 2000.0);
    readings.insert(readings.end(), 15, 20.0);
    readings.insert(readings.end(), 4, 8000.0);
    simulator.SetScript(readings);
    tav::testing::UiDriver driver;
    CRealTimeFFDlg dialog(m_frame);
    ASSERT_TRUE(dialog.Create(CRealTimeFFDlg::IDD));
    CRealTimeFFEngine& engine = dialog.Engine();
    ASSERT_TRUE(StepUntil(engine, [&] { return engine.m_nState == CRealTimeFFEngine::kFitFactors; }));
    EXPECT_EQ(engine.m_strAmbient, "2000");
    std::vector<CString> shown;
    for (int n = 0; n < 4; ++n) {
        engine.Step();
        shown.push_back(engine.m_strFitFactor);
    }
    EXPECT_EQ(shown, (std::vector<CString>{"400", "200", "133", "100"}));
    EXPECT_EQ(engine.m_strStatus, "Fit Factor");
    EXPECT_EQ(static_cast<CProgressCtrl*>(dialog.GetDlgItem(382))->GetPos(), 200);
    EXPECT_EQ(Text(dialog, 397), "-- 100,000");
    for (int n = 0; n < 4; ++n)
        engine.Step();
    EXPECT_EQ(engine.m_strStatus, "Tubes Reversed?");
    EXPECT_EQ(engine.m_strFitFactor, "0.2");
    EXPECT_EQ(static_cast<CProgressCtrl*>(dialog.GetDlgItem(382))->GetPos(), 0);
    ExpectDone(driver);
    dialog.DestroyWindow();
}

TEST_F(InstrumentDialogsTest, RealTimeDisplayPausesOnLowAmbientRestartsAfter300SecondsAndClosesOnAFailedRead)
{
    auto& simulator = Connect(6420);
    std::vector<double> readings(5, 2000.0);
    readings.push_back(5.0);
    simulator.SetScript(readings);
    tav::testing::UiDriver driver;
    driver.OnMessage("Check Ambient Sample Tube\nRemove Filter if Attached", IDOK);
    CRealTimeFFDlg dialog(m_frame);
    ASSERT_TRUE(dialog.Create(CRealTimeFFDlg::IDD));
    CRealTimeFFEngine& engine = dialog.Engine();
    ASSERT_TRUE(StepUntil(engine, [&] { return engine.m_nState == CRealTimeFFEngine::kPaused; }, 20));
    EXPECT_EQ(engine.m_strStatus, "Paused - press 'Refresh' to continue");
    EXPECT_EQ(engine.m_strAmbient, "5.0");
    ASSERT_EQ(driver.Messages().size(), 1u);
    EXPECT_EQ(driver.Messages()[0].caption, "Ambient Concentration Error");

    simulator.ClearLog();
    engine.m_timeStart = GetTickCount() - 300 * 1000;
    engine.Step();
    EXPECT_EQ(engine.m_nState, CRealTimeFFEngine::kAmbientPurge) << "the restart sets up a new measurement";
    const Commands log = simulator.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "RSLOCK"), log.end()) << "remote control is taken again";

    ASSERT_TRUE(StepUntil(engine, [&] { return engine.m_nState == CRealTimeFFEngine::kAmbientSample; }, 20));
    simulator.InjectFault(sim::Fault::Missing, 3);
    engine.Step();
    EXPECT_FALSE(engine.m_bRunning) << "a failed ambient sample reading stops the display";
    simulator.ClearFaults();
    engine.Step();
    EXPECT_FALSE(engine.m_bTicksEnabled);
    EXPECT_FALSE(simulator.Remote()) << "a failed read ends the display and releases the instrument";
    ExpectDone(driver);
    dialog.DestroyWindow();
}

TEST_F(InstrumentDialogsTest, RealTimeDisplayInN95ModeShowsTheLimitWithAPlus)
{
    auto& simulator = Connect(6415);
    simulator.AttachRespirator(350);
    tav::testing::UiDriver driver;
    driver.OnDialog(CRealTimeFFDlg::IDD).Wait(2500).Snapshot(Snapshot("real-time.png").c_str()).Click(1123);
    Command(ID_AMBRIX_REALTIME);
    CRealTimeFFDlg dialog(m_frame);
    ASSERT_TRUE(dialog.Create(CRealTimeFFDlg::IDD));
    CRealTimeFFEngine& engine = dialog.Engine();
    engine.Step();  // the model and its mode, at the first tick
    EXPECT_TRUE(engine.m_bN95);
    EXPECT_EQ(engine.m_strN95Status, "N95-Vantor Detected (6415)");
    ASSERT_TRUE(StepUntil(engine, [&] { return engine.m_nState == CRealTimeFFEngine::kFitFactors; }));
    engine.Step();
    EXPECT_EQ(engine.m_strFitFactor, "200+");
    EXPECT_EQ(Text(dialog, 394), "-- 100");
    EXPECT_EQ(Text(dialog, 397), "-- ");
    ExpectDone(driver);
    dialog.DestroyWindow();
}

// The bar stands at its labels on both scales: a fit factor of 100 fills the bar up to the "-- 100"
// label, on the wide scale (a range of 500) and on the N95 scale (a range of 250). The fill is worked
// out from the control's own range and position, so a range that does not fit the labels fails.
void InstrumentDialogsTest::ExpectBarAtTheLabelOf100(int model, int range)
{
    Connect(model).AttachRespirator(100);
    tav::testing::UiDriver driver;
    CRealTimeFFDlg dialog(m_frame);
    ASSERT_TRUE(dialog.Create(CRealTimeFFDlg::IDD));
    dialog.ShowWindow(SW_SHOW);
    CRealTimeFFEngine& engine = dialog.Engine();
    ASSERT_TRUE(StepUntil(engine, [&] { return engine.m_nState == CRealTimeFFEngine::kFitFactors; }));
    for (int n = 0; n < 8; ++n)
        engine.Step();
    ASSERT_EQ(engine.m_strFitFactor, "100");
    auto* bar = static_cast<CProgressCtrl*>(dialog.GetDlgItem(382));
    int lower = 0, upper = 0;
    bar->GetRange(lower, upper);
    EXPECT_EQ(upper - lower, range);
    CRect barRect, labelRect;
    bar->GetWindowRect(&barRect);
    const double filled = static_cast<double>(bar->GetPos() - lower) / (upper - lower);
    const double fillTop = barRect.bottom - filled * barRect.Height();
    UINT label = 0;
    for (UINT id : {384u, 386u, 389u, 392u, 394u, 397u})
        if (Text(dialog, id) == "-- 100")
            label = id;
    ASSERT_NE(label, 0u);
    dialog.GetDlgItem(label)->GetWindowRect(&labelRect);
    EXPECT_NEAR(fillTop, (labelRect.top + labelRect.bottom) / 2.0, labelRect.Height() / 2.0)
        << "bar " << barRect.top << "-" << barRect.bottom << ", label " << labelRect.top << "-" << labelRect.bottom;
    ExpectDone(driver);
    dialog.DestroyWindow();
}

// The bar stands at its labels on both scales: a fit factor of 100 fills the bar up to the "-- 100"
// label, on the wide scale (a range of 500) and on the N95 scale (a range of 250). The fill is worked
// out from the control's own range and position, so a range that does not fit the labels fails.
TEST_F(InstrumentDialogsTest, RealTimeBarReachesTheLabelOfItsFitFactorOnTheWideScale)
{
    ExpectBarAtTheLabelOf100(6420, 500);
}

TEST_F(InstrumentDialogsTest, RealTimeBarReachesTheLabelOfItsFitFactorOnTheN95Scale)
{
    ExpectBarAtTheLabelOf100(6415, 250);
}

// A 6425 that closes the connection at the DP and HV switch: the link tells it once, over the
// display's window, and the display closes by itself.
TEST_F(InstrumentDialogsTest, RealTimeDisplayTellsALostLinkOnceOverItsWindow)
{
    Connect(6425).InjectFault(sim::Fault::Close, 1, 0, "WSDPEN 0");
    tav::testing::UiDriver driver;
    driver.OnMessage("The connection to the Ambrix at 127.0.0.1 was lost: the instrument closed the connection.", IDOK);
    size_t boxesWhenShown = 99;
    driver.OnDialog(CRealTimeFFDlg::IDD)
        .WaitUntil(20000,
                   [&] {
                       if (boxesWhenShown == 99)
                           boxesWhenShown = driver.Messages().size();
                       return !driver.Messages().empty();
                   })
        .WaitUntilClosed(20000);
    Command(ID_AMBRIX_REALTIME);
    ExpectDone(driver);
    EXPECT_EQ(boxesWhenShown, 0u) << "no box before the window";
    EXPECT_EQ(driver.Messages().size(), 1u);
}

// ---- Stand-alone settings ----

TEST_F(InstrumentDialogsTest, FactoryDefaultsAreSentWithExactlyTheSetterCommands)
{
    auto& simulator = Connect(6410);
    tav::testing::UiDriver driver;
    driver.OnDialog(kStandAloneDialog)
        .Expect(463, "40")
        .Check(539, 1)
        .Expect(550, "100").Expect(551, "25").Expect(568, "166").Expect(526, "60").Expect(555, "")
        .Snapshot(Snapshot("stand-alone-settings.png").c_str())
        .Click(499).Click(487);
    driver.OnMessage("Values were Sent to Ambrix", IDOK);
    Command(ID_SETUP_STANDALONE_SETTINGS);
    ExpectDone(driver);
    Commands setters;
    for (const std::string& command : simulator.Log())
        if (command.rfind("PT", 0) == 0 || command.rfind("PP", 0) == 0)
            setters.push_back(command);
    Commands expected;
    for (int n = 1; n <= 12; ++n) {
        char command[16];
        std::snprintf(command, sizeof command, "PTM%02d40", n);
        expected.push_back(command);
    }
    expected.insert(expected.end(), {"PTPA004", "PTA0005", "PTPM011"});
    const int levels[] = {100, 250, 500, 1000, 1250, 1667, 2000, 4000, 5000, 6667, 10000};
    for (int n = 0; n < 11; ++n) {
        char command[16];
        std::snprintf(command, sizeof command, "PP%02d%05d", n + 1, levels[n]);
        expected.push_back(command);
    }
    EXPECT_EQ(setters, expected);
    EXPECT_EQ(simulator.Setting("STPA"), 4);
}

// A pass level of 0 stops the pass levels at its location; an empty mask sample time is skipped; the
// times alone decide the result.
TEST_F(InstrumentDialogsTest, SendSkipsEmptyTimesAndStopsThePassLevelsAtAnInvalidOne)
{
    auto& simulator = Connect(6410);
    tav::testing::UiDriver driver;
    driver.OnDialog(kStandAloneDialog)
        .Check(539, 1).Set(477, "").Expect(537, "").Set(542, "0")
        .Click(499).Click(499).Click(487);
    driver.OnMessage("Valid Mask Sample Time is from 10 to 99.", IDOK);         // leaving the emptied field
    driver.OnMessage("Valid Fit Factor Pass Level is from 1 to 64000.", IDOK);  // leaving the 0: takes the click
    driver.OnMessage("Valid Fit Factor Pass Level is from 1 to 64000.", IDOK);  // sending it
    driver.OnMessage("Values were Sent to Ambrix", IDOK);
    Command(ID_SETUP_STANDALONE_SETTINGS);
    ExpectDone(driver);
    Commands setters;
    for (const std::string& command : simulator.Log())
        if (command.rfind("PTM12", 0) == 0 || command.rfind("PP", 0) == 0)
            setters.push_back(command);
    EXPECT_EQ(setters, (Commands{"PP0100100", "PP0200250", "PP0300500"}));
}

TEST_F(InstrumentDialogsTest, ProtocolSourceFillsTheTimesFromTheChosenProtocol)
{
    Connect(6410);
    tav::testing::UiDriver driver;
    CStandAloneSettingsDlg dialog(m_frame);
    ASSERT_TRUE(dialog.Create(CStandAloneSettingsDlg::IDD));
    EXPECT_EQ(dialog.m_nSource, CStandAloneSettingsDlg::kInstrumentSource);
    EXPECT_EQ(Text(dialog, 463), "40") << "the instrument's own settings";
    Click(dialog, 525);
    const TY_PROTOCOL& protocol = *m_frame->GetCurProtocol();
    EXPECT_TRUE(dialog.GetDlgItem(557)->IsWindowEnabled());
    EXPECT_EQ(Text(dialog, 552), std::to_string(protocol.AMBPURGE).c_str());
    EXPECT_EQ(Text(dialog, 477), protocol.MASKSAMP[11] ? std::to_string(protocol.MASKSAMP[11]).c_str() : "");
    ExpectDone(driver);
    dialog.DestroyWindow();
}

// The protocol chosen for the stand-alone settings is remembered exactly as the Protocol table names
// it (quotes at both ends, blanks around it, the INI's own marks, letters outside ASCII), and the
// dialog opens on it again.
TEST_F(InstrumentDialogsTest, TheChosenProtocolIsRememberedAsNamed)
{
    // Each opening is a talk with the instrument: a few of the texts, each a different way a read could
    // change it. None begins another, as the list finds a remembered name as the start of an entry.
    const std::vector<std::string> names = {"\"QUOTED\"", "'SQ'", "  LEAD", "TRAIL  ", "A;B=C#D", " \xC3\x84 "};
    for (const std::string& name : names) {
        std::string quoted;
        for (char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_database) + " " +
                         tav::test::ShellWord("INSERT INTO Protocol SELECT * FROM Protocol WHERE PROTOCOL = 'CSA Z94.4-2002'; "
                                              "UPDATE Protocol SET PROTOCOL = '" + quoted + "' WHERE rowid = last_insert_rowid();"));
    }
    ASSERT_EQ(tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_database) + " 'SELECT COUNT(*) FROM Protocol'"),
              std::to_string(4 + names.size()) + "\n");
    m_frame->CreateDataObjects();
    Connect(6410);
    // Each opening shows the protocol chosen at the one before, and chooses the next.
    for (size_t i = 0; i <= names.size(); ++i) {
        tav::testing::UiDriver driver;
        auto& dialog = driver.OnDialog(kStandAloneDialog);
        if (i > 0) dialog.Expect(557, names[i - 1].c_str());
        if (i < names.size()) dialog.Click(525).Select(557, names[i].c_str());
        dialog.Click(487);
        Command(ID_SETUP_STANDALONE_SETTINGS);
        ExpectDone(driver);
        if (i == names.size()) break;
        char stored[64] = {};
        GetPrivateProfileString("SetAXValueProtocol", "PROTO_NAME", "", stored, sizeof stored, m_ini);
        EXPECT_EQ(std::string(stored), names[i]);
    }
}
