// The sample timing of a protocol: totals, the range checks, and storing.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fittest/SampleTimingDlg.h"
#include "tests/fittest/FitTestFixture.h"

namespace {
enum { kDialog = 20, kMaskPurge = 326, kAmbientSample = 328, kAmbientPurge = 330, kTotalTime = 300, kSave = 1122, kExit = 1123 };
constexpr UINT kMaskSample[12] = {116, 578, 580, 582, 584, 586, 587, 588, 161, 168, 174, 179};
constexpr UINT kTotal[12] = {186, 195, 202, 206, 209, 213, 217, 221, 228, 235, 589, 590};

class SampleTimingTest : public FitTestFixture {
protected:
    void SetUp() override
    {
        FitTestFixture::SetUp();
        AddProtocol("EIGHT", 8, 2);  // the third exercise excluded
        m_host.m_pProtocolMgr->GetProtocolData("EIGHT");
    }
    static void Run(BOOL bN95)
    {
        CSampleTimingDlg dialog;
        dialog.m_bN95Mode = bN95;
        dialog.DoModal();
    }
    std::vector<std::string> Stored(const char* column) { return Column(std::string("SELECT ") + column + " FROM Protocol WHERE PROTOCOL = 'EIGHT'"); }
    // The database file's change counter: every write committed to the file moves it.
    std::string ChangeCounter()
    {
        std::ifstream file(m_folder.File("Tavolen3Data.mdb"), std::ios::binary);
        std::string counter(4, '\0');
        file.seekg(24).read(counter.data(), 4);
        return counter;
    }
};
}  // namespace

TEST(SampleTimingRanges, WhenAnEditIsLeft)
{
    struct Case {
        BOOL bN95;
        int exercise;
        BOOL bNamed, bExcluded, checked;
        UINT min, max;
    };
    for (const Case& c : {Case{FALSE, 1, TRUE, FALSE, TRUE, 10, 99}, Case{FALSE, 5, FALSE, FALSE, TRUE, 10, 99},
                          Case{TRUE, 1, TRUE, TRUE, TRUE, 50, 99}, Case{TRUE, 3, TRUE, TRUE, TRUE, 21, 99},
                          Case{TRUE, 3, TRUE, FALSE, TRUE, 50, 99}, Case{TRUE, 9, FALSE, FALSE, FALSE, 0, 0}}) {
        UINT min = 0, max = 0;
        EXPECT_EQ(CSampleTimingDlg::MaskSampleRange(c.bN95, c.exercise, c.bNamed, c.bExcluded, &min, &max), c.checked);
        if (c.checked) {
            EXPECT_EQ(min, c.min) << c.exercise;
            EXPECT_EQ(max, c.max) << c.exercise;
        }
    }
}

TEST_F(SampleTimingTest, TotalsOfTheNamedExercisesAndTheTestTime)
{
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog)
        .Expect(kTotal[0], "60")
        .Expect(kTotal[2], "40")
        .Expect(kTotal[8], "")
        .Expect(kMaskSample[8], "")
        .Expect(kTotalTime, "07:40")
        .Snapshot(Shot("sample-timing.png"))
        .Click(kExit);
    Run(FALSE);
    ExpectDone(driver);
}

TEST_F(SampleTimingTest, ValuesOutOfRangeAreNotStoredAndExitThenAsks)
{
    tav::testing::UiDriver driver;
    // Each Save and each time the focus leaves the edit (Save puts it back there) shows the range; a box
    // shown on leaving the edit takes the click that left it, so each button is clicked again.
    for (int i = 0; i < 5; ++i)
        driver.OnMessage("Valid Range is from 11 to 25.", IDOK);
    driver.OnMessage("Discard Changes?", IDNO);  // keeping the values saves again, which refuses: the dialog stays
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnDialog(kDialog).Set(kMaskPurge, "30").Click(kSave).Click(kSave).Click(kExit).Click(kExit)
        .Expect(kMaskPurge, "30").Click(kExit).Click(kExit);
    Run(FALSE);
    ExpectDone(driver);
    EXPECT_EQ(Stored("MASKPURGE"), std::vector<std::string>{"11"});
    EXPECT_EQ(m_host.m_protocol.MASKPURGE, 11) << "refused values never reach the protocol";
}

TEST_F(SampleTimingTest, AnEmptyTimeOfANamedExerciseIsRefused)
{
    tav::testing::UiDriver driver;
    // Leaving the edit (the box takes that click on Save), Save, leaving it again (the box takes that
    // click on Exit).
    for (int i = 0; i < 3; ++i)
        driver.OnMessage("Valid Range is from 10 to 99.", IDOK);
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnDialog(kDialog).Set(kMaskSample[1], "").Click(kSave).Click(kSave).Click(kExit).Click(kExit);
    Run(FALSE);
    ExpectDone(driver);
    EXPECT_EQ(Stored("MASKSAMP2"), std::vector<std::string>{"40"});
}

TEST_F(SampleTimingTest, NinetyFiveSetChecksExcludedExercisesFromTwentyOneAndSavesWithinTheCommonRange)
{
    tav::testing::UiDriver driver;
    driver.OnMessage("Valid Range is from 21 to 99.", IDOK);
    driver.OnMessage("Valid Range is from 50 to 99.", IDOK);
    driver.OnDialog(kDialog)
        .Set(kMaskSample[2], "20")
        .Set(kMaskSample[3], "30")
        .Set(kMaskSample[2], "30")
        .Click(kSave)
        .Expect(kTotal[3], "66")
        .Click(kExit);
    Run(TRUE);
    ExpectDone(driver);
    EXPECT_EQ(Stored("MASKSMP3N"), std::vector<std::string>{"30"});
    EXPECT_EQ(Stored("MASKSMP4N"), std::vector<std::string>{"30"});
    EXPECT_EQ(Stored("MASKSAMP4"), std::vector<std::string>{"40"}) << "the other set stays";
}

TEST_F(SampleTimingTest, SaveWithoutAChangeStoresNothing)
{
    const std::string before = ChangeCounter();
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog).Set(kMaskSample[0], "45").Set(kMaskSample[0], "40").Click(kSave).Click(kExit);
    Run(FALSE);
    ExpectDone(driver);
    EXPECT_TRUE(driver.Messages().empty());
    EXPECT_EQ(ChangeCounter(), before) << "nothing was written";
}

// A save the table refuses (a file opened read-only, or two rows carrying the protocol's name) leaves
// the current protocol as it was before the typed values were taken: the next Save is refused again,
// and Exit asks before the typed values go.
TEST_F(SampleTimingTest, ARefusedSaveLeavesTheProtocolAsItWas)
{
    const struct {
        const char* refusal;
        std::function<void()> prepare;
        std::vector<std::string> stored;
    } cases[] = {
        {"Protocol Table is write protected.", [this] { m_host.m_bReadOnly = TRUE; }, {"40"}},
        {"The name of this protocol is identical to a protocol that is already in the database.",
         [this] {
             m_host.CloseDatabase();
             m_host.m_bReadOnly = FALSE;
             m_host.GetDatabase()->ExecuteSQL("INSERT INTO Protocol SELECT * FROM Protocol WHERE PROTOCOL = 'EIGHT'");
         },
         {"40", "40"}},
    };
    for (const auto& c : cases) {
        c.prepare();
        m_host.CloseDatabase();
        tav::testing::UiDriver driver;
        for (int i = 0; i < 2; ++i) {
            driver.OnMessage(c.refusal, IDOK);
            driver.OnMessage("error saving protocol info", IDOK);
        }
        driver.OnMessage("Discard Changes?", IDYES);
        driver.OnDialog(kDialog).Set(kMaskSample[0], "55").Click(kSave).Click(kSave).Click(kExit);
        Run(FALSE);
        ExpectDone(driver);
        EXPECT_EQ(m_host.m_protocol.MASKSAMP[0], 40) << c.refusal;
        EXPECT_EQ(Stored("MASKSAMP1"), c.stored) << c.refusal;
    }
}
