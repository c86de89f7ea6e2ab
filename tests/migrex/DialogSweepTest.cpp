// Every dialog of the conversion tool swept by a user's hands: each list, combo box, check box and
// radio button clicked entry by entry and stepped with the keyboard, the dialog told of what the
// control shows.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/support/DialogSweep.h"
#include "tools/migrex/AddProtocolMaskDlg.h"
#include "tools/migrex/MigrexAboutDlg.h"
#include "tools/migrex/MigrexApp.h"

TEST(MigrexDialogSweep, EveryDialogActsOnWhatTheUserSees)
{
    tav::test::DialogSweep sweep;
    CMigrexApp app;
    for (const char* function : {"-p CONV", "-p SYNC", "-p COPY"}) {
        app.SetCommandLine(function);
        app.InitInstance();
    }
    CAddProtocolMaskDlg mask;
    mask.DoModal();
    CMigrexAboutDlg about;
    about.DoModal();
    EXPECT_EQ(tav::test::Lines(sweep.Failures()), "");
    for (unsigned id : sweep.Swept()) std::cout << "swept " << id << "\n";
    std::cout << tav::test::Lines(sweep.Opened());
}
