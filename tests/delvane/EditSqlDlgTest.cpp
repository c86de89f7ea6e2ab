// The SQL dialog takes at most a statement's length: a longer typed or pasted text is cut there with
// a message, at once, instead of keeping the edit busy laying out megabytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/UiDriver.h"
#include "tools/delvane/EditSqlDlg.h"

TEST(EditSqlDlg, ATextLongerThanAStatementIsCutWithAMessage)
{
    const std::string statement = "SELECT * FROM People WHERE LASTNAME = '";
    for (const size_t length : {size_t{200}, size_t{2'000'000}}) {
        const std::string typed = statement + std::string(length, 'X') + "'";
        CEditSqlDlg dialog;
        dialog.SetSql("SELECT * FROM People;");
        tav::testing::UiDriver driver;
        if (length > CEditSqlDlg::kMaxSql)
            driver.OnMessage("A statement can be at most 64000 characters long", IDOK);
        driver.OnDialog(CEditSqlDlg::IDD).Set(1000, typed.c_str()).Click(IDOK);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(driver.Failures().empty());
        EXPECT_EQ(dialog.GetSql().str(), typed.substr(0, CEditSqlDlg::kMaxSql)) << length;
    }
}
