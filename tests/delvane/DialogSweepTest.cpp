// Every dialog of the record editor swept by a user's hands: each list and check box clicked entry
// by entry and stepped with the keyboard, the dialog told of what the control shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/Profile.h"
#include "platform/ui/FindReplaceDialog.h"
#include "tests/support/DialogSweep.h"
#include "tests/support/TempFolder.h"
#include "tools/delvane/DelvaneAboutDlg.h"
#include "tools/delvane/DelvaneApp.h"
#include "tools/delvane/EditSqlDlg.h"

namespace fs = std::filesystem;

TEST(DelvaneDialogSweep, EveryDialogActsOnWhatTheUserSees)
{
    TempFolder folder;
    const std::string ini = folder.File("Tavolen.ini");
    std::vector<std::string> databases;
    for (const char* name : {"First.mdb", "Second.mdb"}) {
        databases.push_back(folder.File(name));
        fs::copy_file(fs::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb", databases.back());
    }
    CWexlorApp app;
    app.m_strIniPath = ini.c_str();
    WritePrivateProfileString("StartDbSel", "NUMofFILES", "2", ini.c_str());
    WritePrivateProfileString("StartDbSel", "FileName1", databases[0].c_str(), ini.c_str());
    WritePrivateProfileString("StartDbSel", "FileName2", databases[1].c_str(), ini.c_str());

    tav::test::DialogSweep sweep;
    app.m_dlgOpen.DoModal();
    CEditSqlDlg sql;
    sql.DoModal();
    CDelvaneAboutDlg about;
    about.DoModal();
    EXPECT_EQ(tav::test::Lines(sweep.Failures()), "");
    EXPECT_EQ(sweep.Swept(), (std::vector<unsigned>{9, CEditSqlDlg::IDD, IDD_DELVANE_ABOUT}));
}

// No program opens the find dialog (the grid only answers one its owner made); it is swept as made.
TEST(DelvaneDialogSweep, TheFindDialogActsOnWhatTheUserSees)
{
    tav::test::DialogSweep sweep;
    CFindReplaceDialog find;
    ASSERT_TRUE(find.Create(TRUE, "PF1"));
    sweep.Sweep(find);
    EXPECT_EQ(tav::test::Lines(sweep.Failures()), "");
    EXPECT_EQ(sweep.Swept(), std::vector<unsigned>{IDD_FINDDLG});
    find.DestroyWindow();
}
