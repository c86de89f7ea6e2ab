// Every dialog of the conversion tool swept by a user's hands: each list, combo box, check box and
// radio button clicked entry by entry and stepped with the keyboard, the dialog told of what the
// control shows. One case for each command line, whose dialog is the main window: its end asks the
// process to quit, as the program's end does (CTest runs each case in a process of its own).
#include <gtest/gtest.h>

#include "tests/support/DialogSweep.h"
#include "tools/migrex/MigrexAboutDlg.h"
#include "tools/migrex/MigrexApp.h"

namespace {
void SweepFunction(const char* function, unsigned dialog)
{
    tav::test::DialogSweep sweep;
    CMigrexApp app;
    app.SetCommandLine(function);
    app.InitInstance();
    EXPECT_EQ(sweep.Swept(), std::vector<unsigned>{dialog}) << function;
    EXPECT_EQ(tav::test::Lines(sweep.Failures()), "") << function;
}
}  // namespace

TEST(MigrexDialogSweep, ConvertDialogActsOnWhatTheUserSees) { SweepFunction("-p CONV", 103); }
TEST(MigrexDialogSweep, SynchronizeDialogActsOnWhatTheUserSees) { SweepFunction("-p SYNC", 102); }
TEST(MigrexDialogSweep, AddProtocolMaskDialogActsOnWhatTheUserSees) { SweepFunction("-p COPY", 1041); }
