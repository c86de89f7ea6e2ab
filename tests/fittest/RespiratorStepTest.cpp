// The respirator step: automatic description, the N95 accessory check against the simulator, the
// table editor, and the read-only view.
#include <QApplication>
#include <QTimer>

#include "fittest/SelectRespiratorDlg.h"
#include "tests/fittest/FitTestFixture.h"
#include "tests/support/WaitFor.h"

namespace {
// Ids are unique only within one dialog: kExit and kIgnore are both 1123, so a script's
// OnDialog(kDialog) or OnDialog(kWarning) decides which button a click means. The last three
// belong to the warning.
enum {
    kDialog = 16, kList = 199, kManufacturer = 204, kModel = 207, kStyle = 210, kPassLevel = 223,
    kApproval = 219, kDescription = 215, kAutoDesc = 619, kClass = 191, kNew = 182, kDelete = 488,
    kBack = 172, kNext = 177, kExit = 1123,
    kWarning = 43, kContinue = 1128, kChange = 501, kIgnore = 1123,
};

using Warning = CSelectRespiratorDlg::EN95Warning;

// DoModal blocks until the dialog closes, so a test queues the clicks and message answers on a
// UiDriver before it calls Run, and looks at the outcome afterwards. Rows must be added before Run
// too, so that the dialog finds them when it opens.
class RespiratorStepTest : public FitTestFixture {
protected:
    // The four fields are the same for each row and would give the automatic description "M1 R2
    // HALF [100]". A test that passes another description can therefore tell a stored text from a
    // built one.
    void AddRespirator(const char* description, BOOL bClass)
    {
        TY_RESPIRATOR resp;
        resp.MANUFACTUR = "M1";
        resp.MODEL = "R2";
        resp.MASKSTYLE = "HALF";
        resp.FFPASSLEV = "100";
        resp.DESCRIPT = description;
        resp.CLASS = bClass;
        // ASSERT_TRUE leaves only this helper on failure; the calling test is marked failed but
        // runs on.
        ASSERT_TRUE(m_host.m_pRespMgr->AddNewEntry(&resp));
    }
    // The view flag has to be set before DoModal, and the next step is read while the closed
    // dialog object still exists.
    static EWizardStep Run(BOOL bViewOnly = FALSE)
    {
        CSelectRespiratorDlg dialog;
        dialog.m_bViewOnly = bViewOnly;
        dialog.DoModal();
        return dialog.GetNextStep();
    }
    // The wizard role with the simulator's 6415 answering on COM3, its accessory detached.
    sim::AmbrixSimulator& InWizard()
    {
        // Mode 0 is the wizard's role, and without an instrument that step ends at once, so the
        // simulator is started here. The reference returned lets a test attach the accessory
        // later.
        sim::AmbrixSimulator& simulator = StartInstrument();
        simulator.SetAccessory(false);
        m_host.m_nMode = 0;
        return simulator;
    }
};
}  // namespace

TEST(RespiratorDescription, IsBuiltFromTheFieldsAndCutToSixtyCharacters)
{
    EXPECT_EQ(CSelectRespiratorDlg::BuildAutoDescription("M1", "R2", "HALF", "100").str(), "M1 R2 HALF [100]");
    const CString forty(std::string(40, 'A').c_str());
    // Uncut, this would be 40 + 1 + 40 + 1 + 40 + 9 = 131 characters. With two names cut to 15 it
    // is still 81, above 60, so the style is cut as well, which gives 56.
    const CString cut = CSelectRespiratorDlg::BuildAutoDescription(forty, forty, forty, "999999");
    EXPECT_EQ(cut.str(), std::string(15, 'A') + " " + std::string(15, 'A') + " " + std::string(15, 'A') + " [999999]");
    // Only as much is cut as the limit needs: the manufacturer first.
    const CString twenty(std::string(20, 'B').c_str());
    // 40 + 1 + 20 + 1 + 4 + 6 = 72 characters is too long; cutting the manufacturer to 15 gives
    // 47, so the model keeps its 20.
    EXPECT_EQ(CSelectRespiratorDlg::BuildAutoDescription(forty, twenty, "FULL", "100").str(),
              std::string(15, 'A') + " " + std::string(20, 'B') + " FULL [100]");
    // The limit and the cut count characters: a name of two-byte letters is cut whole, and only when
    // the characters are too many.
    CString umlauts, fifteen;
    for (int i = 0; i < 25; ++i) umlauts += "\u00c4";
    for (int i = 0; i < 15; ++i) fifteen += "\u00c4";
    // This is 57 characters but 82 bytes, so a limit counted in bytes would wrongly cut the
    // manufacturer.
    EXPECT_EQ(CSelectRespiratorDlg::BuildAutoDescription(umlauts, twenty, "FULL", "100"),
              umlauts + " " + twenty + " FULL [100]");
    const CString thirty(std::string(30, 'B').c_str());
    // Now there are 67 characters, and the manufacturer drops to 15 letters. A cut after 15 bytes
    // would end in the middle of the eighth letter.
    EXPECT_EQ(CSelectRespiratorDlg::BuildAutoDescription(umlauts, thirty, "FULL", "100"),
              fifteen + " " + thirty + " FULL [100]");
}

TEST(RespiratorN95Check, DecisionTable)
{
    struct Case {
        BOOL bClass, bAttached;
        int model;
        Warning expected;
    };
    // A missing accessory warns on the 6425 too, while an attached one that is not wanted warns on
    // the 6415 and 6420 but not on the 6425. A failure prints the inputs run together: 106415
    // means class set, accessory off, model 6415.
    for (const Case& c : {Case{TRUE, FALSE, 6415, Warning::AccessoryMissing}, Case{TRUE, FALSE, 6425, Warning::AccessoryMissing},
                          Case{TRUE, TRUE, 6415, Warning::None}, Case{FALSE, TRUE, 6415, Warning::AccessoryPresent},
                          Case{FALSE, TRUE, 6420, Warning::AccessoryPresent}, Case{FALSE, TRUE, 6425, Warning::None},
                          Case{FALSE, FALSE, 6410, Warning::None}})
        EXPECT_EQ(CSelectRespiratorDlg::N95WarningFor(c.bClass, c.bAttached, c.model), c.expected)
            << c.bClass << c.bAttached << c.model;
}

TEST_F(RespiratorStepTest, TheTableEditorAddsARespiratorWithItsAutomaticDescription)
{
    tav::testing::UiDriver driver;
    // The description is expected before the save, so it must follow the typed fields. Next saves
    // here and leaves the dialog open, which is why the list can be checked and Exit is still
    // needed.
    driver.OnDialog(kDialog)
        .Click(kNew)
        .Set(kManufacturer, "M1")
        .Set(kModel, "R2")
        .Set(kStyle, "HALF")
        .Set(kPassLevel, "100")
        .Expect(kDescription, "M1 R2 HALF [100]")
        .Check(kClass, 1)
        .Snapshot(Shot("respirator.png"))
        .Click(kNext)
        .Expect(kList, "M1 R2 HALF [100]")
        .Click(kExit);
    EXPECT_EQ(Run(), EWizardStep::End);
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT DESCRIPT FROM Respirat"), std::vector<std::string>{"M1 R2 HALF [100]"});
    EXPECT_EQ(Column("SELECT CLASS FROM Respirat"), std::vector<std::string>{"Y"});
}

TEST_F(RespiratorStepTest, AManualDescriptionComesBackWhenAutoIsSwitchedOnAndOff)
{
    AddRespirator("MY MASK", FALSE);
    tav::testing::UiDriver driver;
    // The box comes from the final Exit, because the description was edited and not saved; Yes
    // drops the edit.
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnDialog(kDialog)
        .Check(kAutoDesc, 0)
        .Set(kDescription, "HAND MADE")
        .Check(kAutoDesc, 1)
        .Expect(kDescription, "M1 R2 HALF [100]")
        .Check(kAutoDesc, 0)
        .Expect(kDescription, "HAND MADE")
        .Click(kExit);
    Run();
    ExpectDone(driver);
}

TEST_F(RespiratorStepTest, DeleteShowsTheFollowingEntryClampedToTheList)
{
    for (const char* name : {"A MASK", "B MASK", "C MASK"})
        AddRespirator(name, FALSE);
    tav::testing::UiDriver driver;
    driver.OnMessage("Please Confirm to delete this record", IDYES);
    driver.OnMessage("Please Confirm to delete this record", IDYES);
    // Deleting index 0 of A, B, C leaves B at index 0. Deleting C at index 1 of B, C leaves one
    // entry, so the index is clamped from 1 to 0 and B is shown again.
    driver.OnDialog(kDialog)
        .Select(kList, "A MASK")
        .Click(kDelete)
        .Expect(kList, "B MASK")
        .Select(kList, "C MASK")
        .Click(kDelete)
        .Expect(kList, "B MASK")
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT DESCRIPT FROM Respirat"), std::vector<std::string>{"B MASK"});
}

// A new entry given up (Cancel, or Exit, which keeps the dialog open) shows the stored respirator
// again, and Delete removes that one, not the one whose description was typed before New.
TEST_F(RespiratorStepTest, ANewEntryGivenUpLeavesDeleteOnTheRespiratorShown)
{
    AddRespirator("B MASK", FALSE);
    // B MASK survives both rounds, while A MASK is deleted in each and has to be added again.
    for (const UINT givingUp : {kBack, kExit}) {
        SCOPED_TRACE(givingUp == kBack ? "Cancel" : "Exit");
        AddRespirator("A MASK", FALSE);
        tav::testing::UiDriver driver;
        // Cancel gives up a new entry without asking, whereas Exit first asks about the pending
        // change. That Exit keeps the dialog open, so the last click in the script is the one that
        // closes it.
        if (givingUp == kExit)
            driver.OnMessage("Discard Changes?", IDYES);
        driver.OnMessage("Please Confirm to delete this record", IDYES);
        driver.OnDialog(kDialog)
            .Select(kList, "A MASK")
            .Check(kAutoDesc, 0)
            .Set(kDescription, "B MASK")
            .Click(kNew)
            .Click(givingUp)
            .Expect(kDescription, "A MASK")
            .Click(kDelete)
            .Click(kExit);
        Run();
        ExpectDone(driver);
        EXPECT_EQ(Column("SELECT DESCRIPT FROM Respirat"), std::vector<std::string>{"B MASK"});
    }
}

TEST_F(RespiratorStepTest, WithoutAnInstrumentTheWizardStepClosesAtOnce)
{
    // With a row stored, an empty table cannot be the reason for the step closing. The driver has
    // no script, so the step must end without a click.
    AddRespirator("A MASK", FALSE);
    m_host.m_nMode = 0;
    tav::testing::UiDriver driver;
    EXPECT_EQ(Run(), EWizardStep::End);
    ExpectDone(driver);
}

TEST_F(RespiratorStepTest, ARespiratorOfNinetyNinePercentGoesOnWithoutWarningWhileTheAccessoryIsOff)
{
    AddRespirator("A MASK", FALSE);
    InWizard();
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog).Expect(kNext, "Next >").Click(kNext);
    EXPECT_EQ(Run(), EWizardStep::ProtocolInfo);
    ExpectDone(driver);
    // Going on copies the choice to both the fit test and the current respirator; the pass level,
    // stored as the text "100", arrives in the fit test as a number.
    EXPECT_EQ(m_host.m_fitTest.DESCRIPT.str(), "A MASK");
    EXPECT_EQ(m_host.m_fitTest.FFPASSLEV, 100);
    EXPECT_EQ(m_host.m_respirator.DESCRIPT.str(), "A MASK");
}

TEST_F(RespiratorStepTest, AnN95RespiratorWithoutTheAccessoryWarnsAndContinueRechecks)
{
    AddRespirator("N95 MASK", TRUE);
    sim::AmbrixSimulator& simulator = InWizard();
    {
        // Continue without connecting the accessory: the re-check fails and the step stays.
        tav::testing::UiDriver driver;
        driver.OnMessage("N95-Vantor NOT detected. Please try again.", IDOK);
        // Exit waits in this script while the warning is handled by its own. It is clicked only
        // once the failed re-check has returned to the step.
        driver.OnDialog(kDialog).Click(kNext).Click(kExit);
        driver.OnDialog(kWarning).Expect(1138, "I have connected the N95-Vantor.").Click(kContinue);
        EXPECT_EQ(Run(), EWizardStep::End);
        ExpectDone(driver);
    }
    {
        // The operator connects it while the warning is shown.
        QTimer connect;
        bool connected = false;
        QObject::connect(&connect, &QTimer::timeout, [&simulator, &connected] {
            // The step itself is modal too, so the title tells the warning apart. Attaching the
            // accessory any earlier would satisfy the check, and the warning would never appear.
            if (QWidget* modal = QApplication::activeModalWidget();
                modal && modal->windowTitle() == "Warning: N95-Vantor not connected.") {
                simulator.SetAccessory(true);
                connected = true;
            }
        });
        connect.start(5);
        tav::testing::UiDriver driver;
        driver.OnDialog(kDialog).Click(kNext);
        driver.OnDialog(kWarning)
            .Snapshot(Shot("warning.png"))
            .WaitUntil(tav::test::kStateLimitMs, [&connected] { return connected; })
            .Click(kContinue);
        EXPECT_EQ(Run(), EWizardStep::ProtocolInfo);
        ExpectDone(driver);
    }
}

TEST_F(RespiratorStepTest, TheAccessoryOnANinetyNinePercentRespiratorWarnsChangeStaysIgnoreGoesOn)
{
    AddRespirator("A MASK", FALSE);
    InWizard().SetAccessory(true);
    tav::testing::UiDriver driver;
    // The first Next meets the warning answered with Change, which returns to the step; the second
    // meets the one answered with Ignore, which goes on.
    driver.OnDialog(kDialog).Click(kNext).Click(kNext);
    driver.OnDialog(kWarning).Expect(1139, "Ignore this warning and continue with N95-Vantor.").Click(kChange);
    driver.OnDialog(kWarning).Click(kIgnore);
    EXPECT_EQ(Run(), EWizardStep::ProtocolInfo);
    ExpectDone(driver);
}

TEST_F(RespiratorStepTest, BackGoesToStepOneAndTheViewShowsTheTestsRespiratorReadOnly)
{
    AddRespirator("A MASK", FALSE);
    InWizard();
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(kDialog).Click(kBack);
        EXPECT_EQ(Run(), EWizardStep::Person);
        ExpectDone(driver);
    }
    // Neither value matches the stored row (A MASK, 100), so seeing them proves that the view
    // reads the fit test and not the table.
    m_host.m_fitTest.DESCRIPT = "STORED MASK";
    m_host.m_fitTest.FFPASSLEV = 250;
    m_host.m_nMode = 1;
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog).Expect(kDescription, "STORED MASK").Expect(kPassLevel, "250").Click(kExit);
    Run(TRUE);
    ExpectDone(driver);
}

// A description in quotes is remembered as it is, by Save and by Exit, and the editor opens on it again.
TEST_F(RespiratorStepTest, ADescriptionInQuotesIsRememberedAsItIs)
{
    AddRespirator("\"ZED\"", FALSE);
    AddRespirator("'MASK'", FALSE);
    m_host.m_nMode = 1;
    tav::testing::UiDriver driver;
    driver.OnMessage("Discard Changes?", IDYES);
    // Each of the three scripts serves one Run. Automatic description is switched off first, or
    // typing the approval would replace 'MASK' with the built text. Windows profile reads strip a
    // matching pair of quotes around a value, which is the case these names try.
    driver.OnDialog(kDialog).Select(kList, "'MASK'").Check(kAutoDesc, 0).Set(kApproval, "TC-1").Click(kNext).Click(kExit);
    // Exit answered with Yes drops the typed approval but still remembers the selected respirator,
    // so the third run opens on "ZED".
    driver.OnDialog(kDialog).Expect(kList, "'MASK'").Select(kList, "\"ZED\"").Set(kApproval, "TC-2").Click(kExit);
    driver.OnDialog(kDialog).Expect(kList, "\"ZED\"").Click(kExit);
    Run();
    Run();
    Run();
    ExpectDone(driver);
}

// A respirator renamed to the description of another stored one is refused; the respirator selected is
// still the one being edited: Delete then removes that respirator, never the one whose description was
// typed, and the other respirator's row stays as it was.
TEST_F(RespiratorStepTest, ARefusedRenameLeavesTheOtherRespiratorToItsOwnRow)
{
    AddRespirator("A MASK", FALSE);
    // The class differs from A MASK's, so the final query would show if the refused save had
    // overwritten this row.
    AddRespirator("B MASK", TRUE);
    std::string current;
    tav::testing::UiDriver driver;
    // The text is only a fragment of the message box's wording.
    driver.OnMessage("identical to a respirator", IDOK);
    driver.OnMessage("Please Confirm to delete this record", IDYES);
    driver.OnDialog(kDialog)
        .Select(kList, "A MASK")
        .Check(kAutoDesc, 0)
        .Set(kDescription, "B MASK")
        .Click(kNext)
        .WaitUntil(tav::test::kStateLimitMs,
                   [&] {
                       // The wait serves as a hook: it reads the current respirator after the
                       // refusal and before Delete, then lets the script go on at once.
                       current = m_host.m_respirator.DESCRIPT.str();
                       return true;
                   })
        .Expect(kList, "A MASK")
        .Click(kDelete)
        .Expect(kList, "B MASK")
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(current, "A MASK") << "the current respirator after the refusal";
    // Column gives one value per row, so description and class are joined to check both together.
    EXPECT_EQ(Column("SELECT DESCRIPT & '|' & CLASS FROM Respirat"), std::vector<std::string>{"B MASK|Y"});
}
