// The run-test dialog around its engine: what it shows in each phase, its buttons, and the operator's
// input that arrives while a command to a newer instrument waits for its reply.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

#include "database/FitTestDataManager.h"
#include "fittest/RunTestDlg.h"
#include "platform/base/Tick.h"
#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/UiHooks.h"
#include "tests/fittest/RunTestFixture.h"

namespace {

enum {
    kProgress = 91, kOverall = 277, kStart = 335, kNewTest = 336, kRedoTest = 337, kViewRecord = 338, kBack = 339,
    kHeader = 340, kFast = 478, kFailExercise = 485, kNormal = 508, kLargeStatus = 592, kStatus = 593, kExit = 1122,
};

class RunTestDlgTest : public RunTestFixture {
protected:
    void SetUp() override
    {
        RunTestFixture::SetUp();
        StartTcpInstrument();
        tav::SetClockScale(0.01);
        UseProtocol({{"NORMAL_BREATHING", "DEEP_BREATHING", "TALKING"}});
        // Exercise 1 fails (50), 2 and 3 pass (200, 400): the test ends stopped.
        Script(Readings({1000, 1000, 1000, 1000}, {20, 5, 2.5}));
        m_pDlg = std::make_unique<CRunTestDlg>();
        ASSERT_TRUE(Dlg().Create(CRunTestDlg::IDD));
        Dlg().ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_host.m_onWait = nullptr;
        if (m_pDlg && Dlg().m_hWnd)
            Dlg().DestroyWindow();
        m_pDlg.reset();
        tav::SetClockScale(1.0);
        RunTestFixture::TearDown();
    }

    bool Enabled(UINT id) { return Dlg().GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
    bool Visible(UINT id) { return Dlg().GetDlgItem(static_cast<int>(id))->IsWindowVisible(); }
    CString Text(UINT id)
    {
        CString text;
        Dlg().GetDlgItemText(static_cast<int>(id), text);
        return text;
    }
    void Click(UINT id) { Dlg().SendMessage(WM_COMMAND, id); }
    // Lets the dialog run until the condition holds (or a generous time has passed).
    bool RunUntil(const std::function<bool()>& done)
    {
        tav::ui::PumpEventsFor(60000, done);
        return done();
    }
    void Snapshot(const char* name) { EXPECT_TRUE(tav::testing::SnapshotWindow(&Dlg(), Shot(name))); }
    void PressKeys()
    {
        for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(Dlg().m_hWnd, &press);
        }
        Dlg().m_hWnd->close();
        tav::ui::PumpPendingEvents();
    }

    CRunTestDlg& Dlg() { return *m_pDlg; }
    std::unique_ptr<CRunTestDlg> m_pDlg;
};

TEST_F(RunTestDlgTest, EachPhaseShowsItsTextsColoursAndButtons)
{
    CRunTestEngine& engine = Dlg().Engine();
    EXPECT_EQ(Text(kHeader), "Name: SEAN O'NEIL\r\nRespirator: M1 R2 HALF\r\nProtocol: RUN1\r\nMask Size: M");
    EXPECT_EQ(Text(kLargeStatus), "Press START button to begin test.");
    EXPECT_TRUE(Enabled(kStart) && Enabled(kBack) && Enabled(kExit));
    EXPECT_FALSE(Enabled(kNewTest) || Enabled(kRedoTest) || Enabled(kViewRecord));
    EXPECT_FALSE(Visible(kFast) || Visible(kNormal) || Visible(kFailExercise));
    Snapshot("run-test-idle.png");

    Click(kStart);
    EXPECT_EQ(Text(kExit), "Stop");
    EXPECT_FALSE(Enabled(kStart) || Enabled(kBack) || Enabled(kNewTest) || Enabled(kRedoTest) || Enabled(kViewRecord));
    ASSERT_TRUE(RunUntil([&] { return Text(kLargeStatus) == "DEEP_BREATHING" && engine.m_nStep == TY_RUNTEST::kMaskSample; }));
    EXPECT_EQ(engine.NameColour(0), CRunTestEngine::kYellow);
    EXPECT_EQ(engine.NameColour(1), CRunTestEngine::kYellow);
    EXPECT_EQ(engine.NameColour(2), CRunTestEngine::kNoColour);
    EXPECT_EQ(engine.FitFactorColour(1), CRunTestEngine::kRed);
    EXPECT_EQ(Text(242), "50");
    Snapshot("run-test-running.png");
    PressKeys();
    EXPECT_TRUE(Dlg().m_hWnd->isVisible());

    ASSERT_TRUE(RunUntil([&] { return Text(kStatus) == "Fit Test stopped"; }));
    EXPECT_EQ(Text(kOverall), "109");  // 3 / (1/50 + 1/200 + 1/400)
    EXPECT_EQ(engine.FitFactorColour(2), CRunTestEngine::kGreen);
    EXPECT_EQ(engine.OverallColour(), CRunTestEngine::kGreen);
    EXPECT_EQ(Text(kLargeStatus), "Test Complete Passed");
    EXPECT_EQ(Text(kExit), "Exit");
    EXPECT_TRUE(Enabled(kNewTest) && Enabled(kRedoTest) && Enabled(kBack));
    EXPECT_FALSE(Enabled(kStart));
    EXPECT_TRUE(Enabled(kViewRecord));  // the overall passed: stored under save option 1
    Snapshot("run-test-ended.png");
    PressKeys();
    EXPECT_TRUE(Dlg().m_hWnd->isVisible());

    Click(kExit);
    EXPECT_EQ(Dlg().GetNextStep(), EWizardStep::End);
    EXPECT_EQ(m_tcp->Log().back(), "WSBEEP 1");  // released from remote control
    EXPECT_EQ(m_host.Calls("ShowToolbarReleased"), 1);
}

// An earlier test of the person and respirator stored in the same minute is not the one View Record
// shows: it shows the test just run, as stored.
TEST_F(RunTestDlgTest, ViewRecordShowsTheTestJustStoredNotAnEarlierOneOfItsMinute)
{
    m_host.m_pOptions->m_options.nSaveOption = 0;
    m_host.m_fitTest.OVERALLFF = 39;
    m_host.m_fitTest.OVERALLPAS = FALSE;
    ASSERT_TRUE(CFitTestDataManager().AddNewEntry());
    Click(kStart);
    ASSERT_TRUE(RunUntil([&] { return Text(kStatus) == "Fit Test stopped"; }));
    tav::testing::UiDriver driver;
    driver.OnDialog(45).Expect(164, "109").Expect(171, "Y").Click(1123);
    Click(kViewRecord);
    ExpectDone(driver);
    EXPECT_EQ(Stored("OVERALLFF"), (std::vector<std::string>{"39", "109"}));
}

TEST_F(RunTestDlgTest, StopWhileAReadingIsAwaitedActsOnceTheReadingHasCome)
{
    CRunTestEngine& engine = Dlg().Engine();
    Click(kStart);
    // In a purge or sample every tick begins with a reading. (One state of a single tick would be
    // passed unseen when a loaded machine runs two ticks in one go.)
    ASSERT_TRUE(RunUntil([&] { return engine.m_nStep >= TY_RUNTEST::kAmbientPurge && engine.m_nStep <= TY_RUNTEST::kMaskSample; }));
    m_tcp->Steer("fault late 1 300");  // the next reading's reply keeps the link waiting
    bool stoppedInFlight = true;
    m_host.m_onWait = [&] {
        m_host.m_onWait = nullptr;
        Click(kExit);
        stoppedInFlight = engine.m_nRunState != CRunTestEngine::kRunning;
    };
    const long readings = m_tcp->Readings();
    ASSERT_TRUE(RunUntil([&] { return engine.m_nRunState == CRunTestEngine::kStopped; }));
    EXPECT_FALSE(stoppedInFlight);
    EXPECT_EQ(m_tcp->Readings(), readings + 1);
    EXPECT_EQ(Text(kExit), "Exit");
    EXPECT_TRUE(Enabled(kBack));
    tav::ui::PumpEventsFor(50);
    EXPECT_EQ(m_tcp->Readings(), readings + 1);  // no tick after Stop
}

// The columns of the control's picture where its text leaves ink: the first and the last; -1 when none.
std::pair<int, int> InkColumns(QWidget* control)
{
    const QImage image = control->grab().toImage();
    const QRgb background = image.pixel(image.width() / 2, image.height() - 1);
    std::pair<int, int> ink{-1, -1};
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) {
                ink = {ink.first < 0 ? x : ink.first, x};
                break;
            }
        }
    }
    return ink;
}

// Exercise names as long as a protocol takes (25 characters), in one word or in several, are drawn
// whole inside the large status text, in its large height where they fit.
TEST_F(RunTestDlgTest, ALongExerciseNameIsDrawnWholeInTheLargeStatusText)
{
    const std::vector<const char*> names = {"HEAD_UP_AND_DOWN", "BENDING_FORWARD_AND_TOUCH", "LOOK UP AND DOWN AND TALK",
                                            "TALKING"};
    UseProtocol({names});
    Script(Readings({1000, 1000, 1000, 1000, 1000}, {10, 10, 10, 10}));
    QWidget* status = Dlg().GetDlgItem(kLargeStatus)->m_hWnd;
    EXPECT_EQ(tav::testing::ClickControl(Dlg().GetDlgItem(kStart)->m_hWnd), "");
    int shown = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(RunUntil([&] { return Text(kLargeStatus) == name; }));
        const auto [first, last] = InkColumns(status);
        EXPECT_GT(first, 0);
        EXPECT_LT(last, status->width() - 1);
        if (++shown == 1)
            Snapshot("run-test-long-name.png");
    }
    // A short name keeps the large height.
    LOGFONT font{};
    Dlg().GetDlgItem(kLargeStatus)->GetFont()->GetLogFont(&font);
    EXPECT_EQ(font.lfHeight, 70);
}

TEST_F(RunTestDlgTest, ASecondButtonWhileTheFirstReleasesTheInstrumentIsDropped)
{
    Click(kStart);
    ASSERT_TRUE(RunUntil([&] { return Dlg().Engine().m_nStep == TY_RUNTEST::kAmbientSample; }));
    Click(kExit);  // Stop
    m_tcp->Steer("fault late 1 15");
    m_host.m_onWait = [&] {
        m_host.m_onWait = nullptr;
        Click(kBack);
    };
    Click(kExit);  // Exit
    EXPECT_EQ(Dlg().GetNextStep(), EWizardStep::End);
    const std::vector<std::string> log = m_tcp->Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "WSLOCK UNLOCK"), 1);
}

}  // namespace
