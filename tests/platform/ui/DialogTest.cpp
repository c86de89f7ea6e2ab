#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "TestDialogs.h"
#include "platform/testing/UiDriver.h"

using namespace uitest;
using tav::testing::UiDriver;

namespace {
const bool registered = RegisterTestTemplates();

// Collects driver failures in the test instead of failing it (for tests that expect them).
class ExpectedFailures {
public:
    ExpectedFailures() { UiDriver::SetFailureHandler({}); }
    ~ExpectedFailures()
    {
        UiDriver::SetFailureHandler([](const std::string& m) { ADD_FAILURE() << "UI driver: " << m; });
    }
};
}  // namespace

TEST(Dialog, ScriptDrivesControlsByIdAndDataExchangeReadsThemBack)
{
    UiDriver driver;
    driver.OnDialog(kFormTemplate)
        .Expect(IDC_COUNT, "5")
        .Set(IDC_NAME, "JANE DOE")
        .Set(IDC_COUNT, "42")
        .Check(IDC_UPPER, 1)
        .Select(IDC_SIZE, "medium")
        .Check(IDC_PORT2, 1)
        .Check(IDC_LINK2, 1)
        .Click(IDOK);
    CFormDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, "JANE DOE");
    EXPECT_EQ(dlg.m_nCount, 42);
    EXPECT_EQ(dlg.m_bUpper, 1);
    EXPECT_EQ(dlg.m_strSize, "medium");
    EXPECT_EQ(dlg.m_nPort, 1);
    EXPECT_EQ(dlg.m_nLink, 1) << "radio groups are independent";
    EXPECT_EQ(dlg.m_nSizeChanges, 1);
    EXPECT_GE(dlg.m_nNameKillFocus, 1) << "leaving the edit reports kill focus";
    EXPECT_TRUE(driver.Unused().empty());
}

TEST(Dialog, ChangeNotificationFiresOnProgrammaticTextOnlyWhenItDiffers)
{
    CFormDlg dlg;
    ASSERT_TRUE(dlg.Create(kFormTemplate));
    const int initial = dlg.m_nNameChanges;
    dlg.SetDlgItemText(IDC_NAME, "ABC");
    EXPECT_EQ(dlg.m_nNameChanges, initial + 1);
    dlg.SetDlgItemText(IDC_NAME, "ABC");
    EXPECT_EQ(dlg.m_nNameChanges, initial + 1);
    static_cast<CComboBox*>(dlg.GetDlgItem(IDC_SIZE))->SetCurSel(2);
    EXPECT_EQ(dlg.m_nSizeChanges, 0) << "a programmatic selection sends no selection change";
    dlg.DestroyWindow();
}

TEST(Dialog, FailedValidationKeepsTheDialogOpenWithTheFrameworkMessage)
{
    UiDriver driver;
    driver.OnDialog(kFormTemplate).Set(IDC_COUNT, "150").Click(IDOK).Set(IDC_COUNT, "15").Click(IDOK);
    driver.OnMessage("between 1 and 99", IDOK);
    CFormDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nCount, 15);
    ASSERT_EQ(driver.Messages().size(), 1u);
    EXPECT_EQ(driver.Messages()[0].text, "Please enter an integer between 1 and 99.");
}

TEST(Dialog, ModalDialogsNestAndUnwindInOrder)
{
    UiDriver driver;
    driver.OnDialog(kFormTemplate).Click(IDC_NESTED).Expect(IDC_NAME, "").Click(IDCANCEL);
    driver.OnDialog(kFormTemplate).Set(IDC_NAME, "INNER").Click(IDOK);
    CFormDlg outer;
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(outer.m_strNested, "INNER");
    EXPECT_TRUE(driver.Unused().empty());
}

TEST(Dialog, EnterEscAndCloseBoxDoNothingWhenOnOkAndOnCancelAreOverridden)
{
    CStubbornDlg dlg;
    ASSERT_TRUE(dlg.Create(kStubbornTemplate));
    dlg.ShowWindow(SW_SHOW);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    dlg.SendMessage(WM_CLOSE);
    EXPECT_TRUE(dlg.IsWindowVisible());
    dlg.DestroyWindow();

    UiDriver driver;
    driver.OnDialog(kStubbornTemplate).Click(IDC_CLOSE);
    CStubbornDlg modal;
    EXPECT_EQ(modal.DoModal(), IDC_CLOSE);
}

TEST(Dialog, UnexpectedDialogAndMessageBoxFailAtOnceInsteadOfWaiting)
{
    ExpectedFailures expected;
    UiDriver driver;
    CFormDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("Exit Tavolen Application?", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(driver.Failures().size(), 2u);
    EXPECT_NE(driver.Failures()[0].find("unexpected dialog 9001"), std::string::npos);
    EXPECT_NE(driver.Failures()[1].find("unexpected message box"), std::string::npos);
}

TEST(Dialog, DialogLeftOpenByItsScriptIsAFailure)
{
    ExpectedFailures expected;
    UiDriver driver;
    driver.OnDialog(kFormTemplate).Set(IDC_NAME, "X");
    CFormDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(driver.Failures().size(), 1u);
    EXPECT_NE(driver.Failures()[0].find("still open"), std::string::npos);
}

TEST(Dialog, UnexpectedNestedDialogIsClosedAndTheOuterScriptGoesOn)
{
    ExpectedFailures expected;
    UiDriver driver;
    driver.OnDialog(kFormTemplate).Click(IDC_NESTED).Click(IDCANCEL);
    // The nested dialog is not expected: it fails and is closed, then the outer script goes on.
    CFormDlg dlg;
    dlg.DoModal();
    ASSERT_EQ(driver.Failures().size(), 1u);
}

TEST(MessageBox, EveryBoxIsRecordedWithTextCaptionAndType)
{
    UiDriver driver;
    driver.OnMessage("Perform Daily Checks?", IDYES);
    driver.OnMessage("Backup operation failed.", IDOK);
    EXPECT_EQ(AfxMessageBox("Perform Daily Checks?", MB_YESNO | MB_ICONQUESTION), IDYES);
    CWnd wnd;
    EXPECT_EQ(wnd.MessageBox("Backup operation failed.\r\nSelect Valid Settings", "Tavolen Application", MB_OK), IDOK);
    ASSERT_EQ(driver.Messages().size(), 2u);
    EXPECT_EQ(driver.Messages()[0].caption, "Tavolen");
    EXPECT_EQ(driver.Messages()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(driver.Messages()[1].caption, "Tavolen Application");
    EXPECT_EQ(driver.Messages()[1].text, "Backup operation failed.\r\nSelect Valid Settings");
}

TEST(MessageBox, DefaultCaptionIsSettable)
{
    UiDriver driver;
    driver.OnMessage("x", IDOK);
    tav::ui::SetDefaultMessageBoxCaption("Delvane");
    AfxMessageBox("x");
    tav::ui::SetDefaultMessageBoxCaption("Tavolen");
    ASSERT_EQ(driver.Messages().size(), 1u);
    EXPECT_EQ(driver.Messages()[0].caption, "Delvane");
}

TEST(Combo, SortedInsertionAndSearchIgnoreCaseAndWrapRound)
{
    CFormDlg dlg;
    ASSERT_TRUE(dlg.Create(kFormTemplate));
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_SIZE));
    CString text;
    combo->GetLBText(0, text);
    EXPECT_EQ(text, "Large");
    combo->GetLBText(1, text);
    EXPECT_EQ(text, "medium");
    EXPECT_EQ(combo->AddString("extra"), 0);
    EXPECT_EQ(combo->FindStringExact(-1, "MEDIUM"), 2);
    EXPECT_EQ(combo->FindStringExact(-1, "med"), CB_ERR);
    EXPECT_EQ(combo->FindString(-1, "MED"), 2);
    EXPECT_EQ(combo->FindString(2, "l"), 1) << "the search wraps round to the start";
    EXPECT_EQ(combo->SelectString(-1, "sm"), 3);
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(combo->SelectString(-1, "none"), CB_ERR);
    EXPECT_EQ(combo->GetCurSel(), 3) << "a failed search keeps the selection";
    EXPECT_EQ(combo->DeleteString(3), 3);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    dlg.DestroyWindow();
}

TEST(Render, DialogLooksLikeADesktopDialog)
{
    CFormDlg dlg;
    ASSERT_TRUE(dlg.Create(kFormTemplate));
    dlg.SetDlgItemText(IDC_NAME, "JANE DOE");
    dlg.SetDlgItemText(IDC_COUNT, "12");
    dlg.CheckRadioButton(IDC_PORT1, IDC_PORT3, IDC_PORT2);
    dlg.ShowWindow(SW_SHOW);
    tav::ui::PumpPendingEvents();
    const QPixmap image = dlg.m_hWnd->grab();
    EXPECT_FALSE(image.isNull());
    image.save(QString::fromUtf8(TAVOLEN_BINARY_DIR) + "/ui-dialog.png");
    dlg.DestroyWindow();
}
