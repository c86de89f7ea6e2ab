// The wizard's chaining: each step opens the next one after it has closed, so that going back and
// forth any number of times keeps one step open and the stack flat.
#include <QApplication>

#include "fittest/FitTestWizard.h"
#include "tests/fittest/FitTestFixture.h"

namespace {
// The dialogs of the application that exist now (shown or not).
int OpenDialogs()
{
    int count = 0;
    // The check goes by Qt class name, so a class derived from QDialog counts as well.
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->inherits("QDialog") ? 1 : 0;
    return count;
}

class WizardTest : public FitTestFixture {
protected:
    void SetUp() override
    {
        FitTestFixture::SetUp();
        TY_PERSON person;
        person.LASTNAME = "O'NEIL";
        person.FIRSTNAME = "SEAN";
        person.IDNUMBER = "A1";
        // A fatal failure in SetUp keeps the test body from running, so no wizard is started on
        // missing records.
        ASSERT_TRUE(m_host.m_pPeopleMgr->AddNewEntry(&person));
        TY_RESPIRATOR resp;
        resp.MANUFACTUR = "M1";
        resp.MODEL = "R2";
        resp.MASKSTYLE = "HALF";
        resp.FFPASSLEV = "100";
        resp.DESCRIPT = "M1 R2 HALF [100]";
        ASSERT_TRUE(m_host.m_pRespMgr->AddNewEntry(&resp));
        StartInstrument().SetAccessory(false);
        m_host.m_nMode = 0;
    }
};
}  // namespace

TEST_F(WizardTest, BackAndNextManyTimesKeepOneStepOpen)
{
    constexpr int kRounds = 40;
    int mostDialogs = 0;
    QTimer watch;
    // The timer fires only while an event loop runs, here inside RunFitTestWizard, and keeps the
    // highest count it has seen.
    QObject::connect(&watch, &QTimer::timeout, [&mostDialogs] { mostDialogs = std::max(mostDialogs, OpenDialogs()); });
    watch.start(1);
    tav::testing::UiDriver driver;
    // A round goes 14, 16, 18, back to 16 and back to 14, so it ends where the next begins: 40
    // rounds are 160 clicks before the last one.
    for (int i = 0; i < kRounds; ++i) {
        driver.OnDialog(14).Wait(5).Click(160);
        driver.OnDialog(16).Wait(5).Click(177);
        driver.OnDialog(18).Wait(5).Click(261);
        driver.OnDialog(16).Wait(5).Click(172);
    }
    driver.OnDialog(14).Click(1123);
    RunFitTestWizard();
    ExpectDone(driver);
    // A 2 would mean stacked steps, a 0 that the watch never saw a dialog.
    EXPECT_EQ(mostDialogs, 1);
}

TEST_F(WizardTest, InstrumentInputOpensTheRunnerWhoseBackReturnsToStepThree)
{
    tav::testing::UiDriver driver;
    driver.OnDialog(14).Click(160);
    driver.OnDialog(16).Click(177);
    driver.OnDialog(18).Set(264, "M").Set(708, "OP").Click(1122);
    driver.OnDialog(23).Expect(592, "Press START button to begin test.").Click(339);
    // Coming back from dialog 23, field 264 still holds its "M"; with 238 checked, the same button
    // 1122 now leads to dialog 44.
    driver.OnDialog(18).Expect(264, "M").Check(238, 1).Click(1122);
    driver.OnDialog(44).Click(486);
    RunFitTestWizard();
    ExpectDone(driver);
    EXPECT_EQ(m_host.Calls("SendFitTestCommand"), 1) << "New Test starts the Fit Test command once the wizard has closed";
}
