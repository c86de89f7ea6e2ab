#include <gtest/gtest.h>

#include "../ui/TestDialogs.h"
#include "platform/testing/UiScript.h"

using namespace uitest;
using tav::testing::LoadUiScript;
using tav::testing::UiDriver;

namespace {
const bool registered = RegisterTestTemplates();
}

TEST(UiScript, DrivesADialogAndAnswersMessagesAsWritten)
{
    UiDriver driver;
    std::string error;
    ASSERT_TRUE(LoadUiScript(R"(# start-up
dialog 9001                       # the form
  set 1001 "JANE DOE"
  set 1002 12
  check 1003 1
  select 1004 large
  check 1012 1
  expect 1002 12
  click 1
message "Perform Daily Checks?" answer IDNO
message "two\nlines" answer 6
)", driver, error)) << error;
    CFormDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, "JANE DOE");
    EXPECT_EQ(dlg.m_nCount, 12);
    EXPECT_EQ(dlg.m_strSize, "Large");
    EXPECT_EQ(dlg.m_nPort, 2);
    EXPECT_EQ(AfxMessageBox("Perform Daily Checks?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("two\r\nlines", MB_YESNO), IDYES);
    EXPECT_TRUE(driver.Unused().empty());
}

TEST(UiScript, MalformedScriptsAreRefusedWithTheLineAndAddNothing)
{
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"click 1", "line 1: 'click' outside a dialog"},
        {"dialog x", "line 1: dialog <template id>"},
        {"dialog 1\n  set 1001", "line 2: set <control id> <text>"},
        {"dialog 1\n  check 1003 5", "line 2: check <control id> <0|1|2>"},
        {"message \"open", "line 1: missing closing quote"},
        {"message \"x\" answer MAYBE", "line 1: message \"text\" answer <IDOK|IDYES|...>"},
        {"dialog 1\n  frobnicate 3", "line 2: unknown word 'frobnicate'"},
        {"command", "line 1: command <id>"},
    };
    for (const auto& c : cases) {
        UiDriver driver;
        std::string error;
        EXPECT_FALSE(LoadUiScript(c.script, driver, error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
        EXPECT_TRUE(driver.Unused().empty()) << c.script;
    }
}

TEST(UiScript, FileChoosersAndCommandsAreAccepted)
{
    UiDriver driver;
    std::string error;
    ASSERT_TRUE(LoadUiScript("file /tmp/a.mdb\nfile-cancel\ncommand 57665\n", driver, error)) << error;
    CFileDialog open(TRUE, "mdb");
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), "/tmp/a.mdb");
    EXPECT_EQ(open.GetFileTitle(), "a");
    EXPECT_EQ(CFileDialog(TRUE).DoModal(), IDCANCEL);
}
