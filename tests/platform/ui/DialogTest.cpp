#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

#include "ShownMenus.h"
#include "TestDialogs.h"
#include "platform/base/SysError.h"
#include "platform/testing/DisplayHands.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FindReplaceDialog.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/TypeAhead.h"
#include "platform/ui/UiHooks.h"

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

namespace {
class CClosesAtOnceDlg : public CFormDlg {
public:
    bool m_bWasShown = false;
    BOOL OnInitDialog() override
    {
        CFormDlg::OnInitDialog();
        m_bWasShown = IsWindowVisible();
        EndDialog(IDOK);
        return TRUE;
    }
};
}  // namespace

TEST(Dialog, DialogEndedInOnInitDialogIsNeverShown)
{
    UiDriver driver;  // expects nothing: the dialog must not go modal
    CClosesAtOnceDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.m_bWasShown);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(Dialog, RunsAgainWithItsBoundControlsAfterClosing)
{
    UiDriver driver;
    driver.OnDialog(kFormTemplate).Select(IDC_SIZE, "small").Click(IDOK);
    driver.OnDialog(kFormTemplate).Expect(IDC_SIZE, "Small").Select(IDC_SIZE, "large").Click(IDOK);
    CFormDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_comboSize.m_hWnd, nullptr) << "the bound control let go of the closed window";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSize, "Large");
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

// The limit counts characters: twenty of two bytes each fit a limit of 20.
TEST(Dialog, TheLengthLimitCountsCharactersNotBytes)
{
    UiDriver driver;
    CString name;
    for (int i = 0; i < 20; ++i) name += "\u00c4";
    driver.OnDialog(kFormTemplate).Set(IDC_NAME, name).Set(IDC_COUNT, "1").Click(IDOK);
    CFormDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, name);
    EXPECT_TRUE(driver.Messages().empty());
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
    dlg.m_hWnd->close();  // the close box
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

namespace {
void PressKey(CWnd& control, int key)
{
    control.SetFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(control.m_hWnd, &press);
}
}  // namespace

TEST(Dialog, EnterPressesTheDefaultButtonAndEscCancels)
{
    CFormDlg ok;
    ASSERT_TRUE(ok.Create(kFormTemplate));
    ok.ShowWindow(SW_SHOW);
    ok.SetDlgItemText(IDC_NAME, "ENTER");
    PressKey(*ok.GetDlgItem(IDC_NAME), Qt::Key_Return);
    EXPECT_FALSE(ok.IsWindowVisible()) << "OnOK ended the dialog";
    EXPECT_EQ(ok.m_strName, "ENTER");

    CFormDlg cancel;
    ASSERT_TRUE(cancel.Create(kFormTemplate));
    cancel.ShowWindow(SW_SHOW);
    cancel.SetDlgItemText(IDC_NAME, "ESC");
    PressKey(*cancel.GetDlgItem(IDC_NAME), Qt::Key_Escape);
    EXPECT_FALSE(cancel.IsWindowVisible());
    EXPECT_EQ(cancel.m_strName, "") << "Esc exchanges no data";

    CStubbornDlg stubborn;
    ASSERT_TRUE(stubborn.Create(kStubbornTemplate));
    stubborn.ShowWindow(SW_SHOW);
    PressKey(*stubborn.GetDlgItem(IDC_CLOSE), Qt::Key_Escape);
    EXPECT_TRUE(stubborn.IsWindowVisible());
}

TEST(Dialog, ModelessWindowShownAndUpdatedIsOnScreenWithoutALoop)
{
    CStubbornDlg wait;
    ASSERT_TRUE(wait.Create(kStubbornTemplate));
    wait.SetDlgItemText(IDC_CLOSE, "Searching...");
    wait.ShowWindow(SW_SHOWNORMAL);
    wait.UpdateWindow();
    ASSERT_NE(wait.m_hWnd->windowHandle(), nullptr);
    EXPECT_TRUE(wait.m_hWnd->windowHandle()->isExposed());
    HWND handle = wait.m_hWnd;
    EXPECT_TRUE(IsWindow(handle));
    wait.DestroyWindow();
    EXPECT_EQ(wait.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(handle));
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
    CWinApp app("Tavolen");
    UiDriver driver;
    driver.OnMessage("Perform Daily Checks?", IDYES);
    driver.OnMessage("Backup operation failed.", IDOK);
    driver.OnMessage("owner-less", IDOK);
    EXPECT_EQ(AfxMessageBox("Perform Daily Checks?", MB_YESNO | MB_ICONQUESTION), IDYES);
    CWnd wnd;
    EXPECT_EQ(wnd.MessageBox("Backup operation failed.\r\nSelect Valid Settings", "Tavolen Application", MB_OK), IDOK);
    EXPECT_EQ(::MessageBox(nullptr, "An owner-less box", nullptr, MB_OK | MB_ICONSTOP), IDOK);
    ASSERT_EQ(driver.Messages().size(), 3u);
    EXPECT_EQ(driver.Messages()[2].caption, "Tavolen");
    EXPECT_EQ(driver.Messages()[0].caption, "Tavolen");
    EXPECT_EQ(driver.Messages()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(driver.Messages()[1].caption, "Tavolen Application");
    EXPECT_EQ(driver.Messages()[1].text, "Backup operation failed.\r\nSelect Valid Settings");
}

TEST(MessageBox, DefaultCaptionIsTheApplicationName)
{
    UiDriver driver;
    driver.OnMessage("x", IDOK);
    {
        CWinApp app("Delvane");
        AfxMessageBox("x");
    }
    driver.OnMessage("y", IDOK);
    AfxMessageBox("y");
    ASSERT_EQ(driver.Messages().size(), 2u);
    EXPECT_EQ(driver.Messages()[0].caption, "Delvane");
    EXPECT_EQ(driver.Messages()[1].caption, "");
}

// What failed before a box is still the last error after it (shown through the display server, the
// box's own loop reads the server's connection until it has nothing more).
TEST(MessageBox, TheLastErrorIsTheSameAfterTheBox)
{
    UiDriver driver;
    driver.OnMessage("Backup failed.", IDOK);
    driver.OnMessage("Overwrite it?", IDCANCEL);
    const struct {
        const char* text;
        UINT type;
    } boxes[] = {{"Backup failed.", MB_OK | MB_ICONSTOP}, {"Overwrite it?", MB_OKCANCEL | MB_ICONEXCLAMATION}};
    for (const auto& box : boxes) {
        SetLastError(ERROR_SHARING_VIOLATION);
        AfxMessageBox(box.text, box.type);
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << GetSystemErrorText(GetLastError()).c_str();
    }
}

// A text taller than the screen scrolls within its box: the box stays on the screen and its OK is
// reached with the mouse.
TEST(MessageBox, ATextTallerThanTheScreenKeepsTheButtonsOnIt)
{
    UiDriver driver;
    CString text = "Database Conversion was Successful.\r\n\nNotes of the conversion:";
    for (int row = 1; row <= 200; ++row) text += "\r\nRow " + CString(std::to_string(row).c_str()) + " of 'FITTEST.DBF'.";
    driver.OnMessage("Database Conversion was Successful.", IDOK);
    EXPECT_EQ(AfxMessageBox(text, MB_OK), IDOK);
    EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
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

// A box with owner data asks its owner only for the rows it needs: the few it shows, also with its
// list dropped down, and for a search a few runs of growing length; selection, texts and the searches
// are those of a box that holds the same entries, or the owner's finder's. It takes no strings of its
// own until ResetContent.
TEST(Combo, OwnerDataIsAskedForTheRowsNeededOnly)
{
    CFormDlg parent;
    ASSERT_TRUE(parent.Create(kFormTemplate));
    parent.ShowWindow(SW_SHOW);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 100, 20), &parent, 2001));
    constexpr int kCount = 200000;
    auto text = [](int i) {
        CString entry;
        entry.Format("%s %06d", i % 2 ? "odd" : "EVEN", i);
        return entry;
    };
    int asked = 0, rowsAsked = 0;
    auto owner = [&](int first, int count) {
        ++asked;
        rowsAsked += count;
        std::vector<CString> texts;
        for (int i = first; i < first + count && i < kCount; ++i) texts.push_back(text(i));
        return texts;
    };
    combo.SetOwnerData(kCount, owner);
    EXPECT_EQ(combo.GetCount(), kCount);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.SetCurSel(kCount - 1), kCount - 1);
    CString shown;
    combo.GetLBText(kCount - 1, shown);
    EXPECT_EQ(shown, text(kCount - 1));
    combo.GetLBText(12345, shown);
    EXPECT_EQ(shown, text(12345));
    combo.ShowDropDown(TRUE);
    QApplication::processEvents();
    EXPECT_TRUE(combo.GetDroppedState());
    combo.ShowDropDown(FALSE);
    EXPECT_LT(rowsAsked, 5000) << "showing the box and its list reads the rows shown";

    asked = 0;
    EXPECT_EQ(combo.FindStringExact(-1, text(kCount - 2).MakeUpper()), kCount - 2) << "exact, ignoring case";
    EXPECT_LT(asked, 20) << "a walk through every entry asks a few times";
    EXPECT_EQ(combo.FindString(kCount - 2, "even 00000"), 0) << "the search wraps round to the start";
    EXPECT_EQ(combo.FindString(-1, "ODD 19999"), 199991);
    EXPECT_EQ(combo.FindStringExact(-1, "odd"), CB_ERR);
    EXPECT_EQ(combo.SelectString(-1, "odd 000003"), 3);
    EXPECT_EQ(combo.GetCurSel(), 3);

    // An owner that finds entries by their text is asked first; its word that it holds none ends the
    // search without a walk through the rows.
    combo.SetOwnerData(kCount, owner, [&](const CString& entry) {
        const int i = atoi(entry.Right(6));
        return entry.CompareNoCase(text(i)) == 0 ? i : CComboBox::kNoSuchEntry;
    });
    asked = 0;
    EXPECT_EQ(combo.FindStringExact(-1, "ODD 000007"), 7);
    EXPECT_EQ(combo.FindStringExact(-1, "odd 000008"), CB_ERR);
    EXPECT_EQ(asked, 0) << "the owner's finder answered both";

    EXPECT_EQ(combo.AddString("extra"), CB_ERR);
    EXPECT_EQ(combo.InsertString(0, "extra"), CB_ERR);
    EXPECT_EQ(combo.DeleteString(0), CB_ERR);
    EXPECT_EQ(combo.GetCount(), kCount);

    combo.SetOwnerData(2, owner);
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.m_hWnd->findChildren<QAbstractItemModel*>(Qt::FindDirectChildrenOnly).size(), 1)
        << "the replaced entries are gone";
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.AddString("own"), 0);
    combo.GetLBText(0, shown);
    EXPECT_EQ(shown, "own");
}

// The dropped list of a combo box with owner data places its rows without laying out every entry:
// the hands open it and click the entry wanted, its slider dragged there first, at the top, in the
// middle and at the end of a million entries; the list opens again on the chosen one, and keys move
// through it.
TEST(Combo, OwnerDataListOpensOnItsEntryAndChoosesTheOneClicked)
{
    CFormDlg parent;
    ASSERT_TRUE(parent.Create(kFormTemplate));
    parent.ShowWindow(SW_SHOW);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 100, 20), &parent, 2001));
    constexpr int kCount = 1000000;
    int rowsAsked = 0;
    combo.SetOwnerData(kCount, [&](int first, int count) {
        rowsAsked += count;
        std::vector<CString> texts;
        for (int i = first; i < first + count && i < kCount; ++i) texts.push_back(CString(std::to_string(i).c_str()));
        return texts;
    });
    for (int entry : {1, kCount / 2, kCount - 1}) {
        EXPECT_EQ(tav::testing::ClickEntry(combo.m_hWnd, entry), "") << entry;
        EXPECT_EQ(combo.GetCurSel(), entry);
        EXPECT_FALSE(combo.GetDroppedState());
    }
    // A list that lays out its entries asks for every one of them; the hands' way to an entry (the
    // slider dragged, then page clicks) asks only for the runs of rows it shows on the way.
    EXPECT_LT(rowsAsked, kCount) << "the rows shown and passed on the way";
    combo.ShowDropDown(TRUE);
    QApplication::processEvents();
    QAbstractItemView* list = qobject_cast<QComboBox*>(combo.m_hWnd)->view();
    const QModelIndex last = list->model()->index(kCount - 1, 0);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(last))) << "opened on the chosen entry";
    EXPECT_EQ(list->indexAt(list->visualRect(last).center()), last);
    for (int key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
    }
    EXPECT_EQ(list->currentIndex().row(), 2);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    combo.ShowDropDown(FALSE);
}

// A list box with owner data asks its owner for the rows it shows, not for every entry; texts,
// selection and searches are those of the entries. It takes no strings of its own until ResetContent,
// and the entries it had are gone then.
TEST(ListBox, OwnerDataIsAskedForTheRowsShownOnly)
{
    CFormDlg parent;
    ASSERT_TRUE(parent.Create(kFormTemplate));
    parent.ShowWindow(SW_SHOW);
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 100, 100), &parent, 2001));
    constexpr int kCount = 200000;
    auto text = [](int i) {
        CString entry;
        entry.Format("VALUE %06d", i);
        return entry;
    };
    int rowsAsked = 0;
    list.SetOwnerData(kCount, [&](int first, int count) {
        rowsAsked += count;
        std::vector<CString> texts;
        for (int i = first; i < first + count && i < kCount; ++i) texts.push_back(text(i));
        return texts;
    });
    QApplication::processEvents();
    EXPECT_EQ(list.GetCount(), kCount);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.SetCurSel(kCount - 1), kCount - 1);
    QApplication::processEvents();
    EXPECT_EQ(list.GetCurSel(), kCount - 1);
    EXPECT_LT(rowsAsked, 5000) << "showing the list and its last entry reads the rows shown";
    CString shown;
    list.GetText(12345, shown);
    EXPECT_EQ(shown, text(12345));
    EXPECT_EQ(list.SelectString(-1, "value 1999"), 199900);
    EXPECT_EQ(list.GetCurSel(), 199900);
    EXPECT_EQ(list.FindStringExact(-1, "VALUE"), LB_ERR);

    EXPECT_EQ(list.AddString("extra"), LB_ERR);
    EXPECT_EQ(list.InsertString(0, "extra"), LB_ERR);
    EXPECT_EQ(list.DeleteString(0), LB_ERR);
    EXPECT_EQ(list.GetCount(), kCount);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.AddString("own"), 0);
    list.GetText(0, shown);
    EXPECT_EQ(shown, "own");
    EXPECT_EQ(list.m_hWnd->findChildren<QAbstractItemModel*>(Qt::FindDirectChildrenOnly).size(), 1)
        << "the replaced entries are gone";
    parent.DestroyWindow();
}

// Sorted boxes place each new entry by a binary search: in any order of insertion they end in
// the order a stable sort without regard to case gives, equal texts in the order they came.
TEST(SortedBoxes, AnyInsertionOrderEndsSortedAndStable)
{
    CFormDlg parent;
    ASSERT_TRUE(parent.Create(kFormTemplate));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 20), &parent, 2001));
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_SORT, CRect(0, 0, 100, 100), &parent, 2002));
    // Given all its entries at once, an editable sorted box and an unsorted one.
    CComboBox filled, unsorted;
    ASSERT_TRUE(filled.Create(WS_CHILD | CBS_DROPDOWN | CBS_SORT, CRect(0, 30, 100, 20), &parent, 2003));
    ASSERT_TRUE(unsorted.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 60, 100, 20), &parent, 2004));
    std::vector<CString> texts;
    for (const char* name : {"SMITH", "smith", "Smith", "ADAMS", "zeta", "O'NEIL", "ONEIL", "", "a", "B", "b", "MILLER, JR"})
        for (int copy = 0; copy < 3; ++copy)
            texts.push_back(copy ? CString(name) + CString(std::to_string(copy).c_str()) : CString(name));
    auto byText = [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; };
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(texts.begin(), texts.end(), random);
        combo.ResetContent();
        list.ResetContent();
        for (const CString& text : texts) {
            combo.AddString(text);
            list.AddString(text);
        }
        // The last round gives them in order already.
        std::vector<CString> given = texts;
        if (round == 4) std::stable_sort(given.begin(), given.end(), byText);
        filled.SetCurSel(0);
        filled.SetEntries(given);
        unsorted.SetEntries(given);
        EXPECT_EQ(filled.GetCurSel(), CB_ERR);
        CString edit;
        filled.GetWindowText(edit);
        EXPECT_EQ(edit, "");
        std::vector<CString> expected = texts;
        std::stable_sort(expected.begin(), expected.end(), byText);
        ASSERT_EQ(filled.GetCount(), static_cast<int>(expected.size()));
        for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
            CString fromCombo, fromList, fromFilled, fromUnsorted;
            combo.GetLBText(i, fromCombo);
            list.GetText(i, fromList);
            filled.GetLBText(i, fromFilled);
            unsorted.GetLBText(i, fromUnsorted);
            ASSERT_EQ(fromCombo, expected[i]) << "round " << round << ", entry " << i;
            ASSERT_EQ(fromList, expected[i]) << "round " << round << ", entry " << i;
            ASSERT_EQ(fromFilled, fromCombo) << "round " << round << ", entry " << i;
            ASSERT_EQ(fromUnsorted, given[i]) << "round " << round << ", entry " << i;
        }
        EXPECT_EQ(filled.FindStringExact(-1, "miller, jr"), combo.FindStringExact(-1, "miller, jr"));
    }
    parent.DestroyWindow();
}

namespace {
// The text of a combo or list box's entry.
CString EntryTextOf(CComboBox& box, int i)
{
    CString text;
    box.GetLBText(i, text);
    return text;
}
CString EntryTextOf(CListBox& box, int i)
{
    CString text;
    box.GetText(i, text);
    return text;
}
}  // namespace

// Boxes of thousands of entries (combo and list boxes), edited at random and checked against a plain
// list: a sorted box
// places each entry after the entries equal to it without regard to case (AddString gives that
// place), an unsorted one where it is told; texts, item data, searches and counts agree after every
// step, also where entries come and go in the middle of a long list.
TEST(SortedBoxes, RandomEditsOfLongListsAgreeWithAPlainList)
{
    CFormDlg parent;
    ASSERT_TRUE(parent.Create(kFormTemplate));
    CComboBox sorted, unsorted;
    ASSERT_TRUE(sorted.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 100, 20), &parent, 2001));
    ASSERT_TRUE(unsorted.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 30, 100, 20), &parent, 2003));
    CListBox sortedList, unsortedList;
    ASSERT_TRUE(sortedList.Create(WS_CHILD | LBS_SORT, CRect(0, 60, 100, 100), &parent, 2004));
    ASSERT_TRUE(unsortedList.Create(WS_CHILD, CRect(0, 170, 100, 100), &parent, 2005));
    const char* const tricky[] = {"SMITH", "smith", "Smith", "O'NEIL", "ONEIL", "", " LEADING", "MILLER, JR", "a", "B",
                                  "\xC3\x89MILE", "\xC3\xA9mile", "EMILE", "Zo\xC3\xAB", "STRASSE", "stra\xC3\x9F" "e",
                                  "10", "9", "_UNDER", "~TILDE"};
    struct Entry {
        CString text;
        DWORD_PTR data;
    };
    std::vector<Entry> sortedModel, unsortedModel;
    std::mt19937 random(11);
    auto pick = [&](size_t n) { return static_cast<int>(random() % n); };
    auto name = [&] { return CString(tricky[pick(std::size(tricky))]) + CString(std::to_string(pick(40)).c_str()); };
    auto check = [&](auto& box, const std::vector<Entry>& model, int step) {
        ASSERT_EQ(box.GetCount(), static_cast<int>(model.size())) << step;
        for (int i = 0; i < box.GetCount(); ++i) {
            ASSERT_EQ(EntryTextOf(box, i), model[i].text) << "step " << step << ", entry " << i;
            ASSERT_EQ(box.GetItemData(i), model[i].data) << "step " << step << ", entry " << i;
        }
        for (int probe = 0; probe < 20; ++probe) {
            // Whole names, or the first letters of those without other than ASCII letters.
            const CString whole = tricky[pick(std::size(tricky))];
            const bool ascii = std::all_of(whole.str().begin(), whole.str().end(), [](char c) { return c > 0; });
            const CString key = ascii ? whole.Left(pick(4)) : whole;
            const int after = pick(model.size() + 1) - 1;
            int prefix = CB_ERR, exact = CB_ERR;
            for (size_t n = 0; n < model.size(); ++n) {
                const int i = static_cast<int>((static_cast<size_t>(after + 1) + n) % model.size());
                if (prefix == CB_ERR && model[i].text.Left(key.GetLength()).CompareNoCase(key) == 0) prefix = i;
                if (exact == CB_ERR && model[i].text.CompareNoCase(key) == 0) exact = i;
            }
            ASSERT_EQ(box.FindString(after, key), prefix) << "step " << step << ", '" << key.str() << "' after " << after;
            ASSERT_EQ(box.FindStringExact(after, key), exact) << "step " << step << ", '" << key.str() << "' after " << after;
        }
    };
    for (int step = 0; step < 6000; ++step) {
        const int what = pick(10);
        if (what < 6 || sortedModel.empty()) {
            const CString text = name();
            const auto place = std::upper_bound(sortedModel.begin(), sortedModel.end(), text,
                                                [](const CString& t, const Entry& e) { return t.CompareNoCase(e.text) < 0; });
            const int index = static_cast<int>(place - sortedModel.begin());
            ASSERT_EQ(sorted.AddString(text), index) << step;
            ASSERT_EQ(sortedList.AddString(text), index) << step;
            sortedModel.insert(place, Entry{text, 0});
            const int at = pick(unsortedModel.size() + 1);
            ASSERT_EQ(unsorted.InsertString(at, text), at) << step;
            ASSERT_EQ(unsortedList.InsertString(at, text), at) << step;
            unsortedModel.insert(unsortedModel.begin() + at, Entry{text, 0});
        } else if (what < 8) {
            const int at = pick(sortedModel.size());
            ASSERT_EQ(sorted.DeleteString(static_cast<UINT>(at)), static_cast<int>(sortedModel.size()) - 1) << step;
            ASSERT_EQ(sortedList.DeleteString(static_cast<UINT>(at)), static_cast<int>(sortedModel.size()) - 1) << step;
            sortedModel.erase(sortedModel.begin() + at);
            const int other = pick(unsortedModel.size());
            unsorted.DeleteString(static_cast<UINT>(other));
            unsortedList.DeleteString(static_cast<UINT>(other));
            unsortedModel.erase(unsortedModel.begin() + other);
        } else {
            const int at = pick(sortedModel.size());
            sorted.SetItemData(at, static_cast<DWORD_PTR>(step));
            sortedList.SetItemData(at, static_cast<DWORD_PTR>(step));
            sortedModel[static_cast<size_t>(at)].data = static_cast<DWORD_PTR>(step);
        }
        if (step == 3000) {
            // Given all their entries at once (the sorted box in another order), the boxes go on as before.
            std::vector<CString> texts, inOrder;
            for (const Entry& entry : sortedModel) texts.push_back(entry.text);
            std::shuffle(texts.begin(), texts.end(), random);
            sorted.SetEntries(texts);
            sortedList.ResetContent();  // the list boxes filled anew entry by entry
            for (const CString& text : texts) sortedList.AddString(text);
            std::stable_sort(texts.begin(), texts.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
            sortedModel.clear();
            for (const CString& text : texts) sortedModel.push_back(Entry{text, 0});
            for (Entry& entry : unsortedModel) {
                inOrder.push_back(entry.text);
                entry.data = 0;
            }
            unsorted.SetEntries(inOrder);
            unsortedList.ResetContent();
            for (const CString& text : inOrder) unsortedList.AddString(text);
            check(sorted, sortedModel, step);
            check(unsorted, unsortedModel, step);
            check(sortedList, sortedModel, step);
            check(unsortedList, unsortedModel, step);
        }
        if (step % 1000 == 999) {
            check(sorted, sortedModel, step);
            check(unsorted, unsortedModel, step);
            check(sortedList, sortedModel, step);
            check(unsortedList, unsortedModel, step);
        }
    }
    sorted.ResetContent();
    EXPECT_EQ(sorted.GetCount(), 0);
    EXPECT_EQ(sorted.AddString("AFTER"), 0);
    sortedList.ResetContent();
    EXPECT_EQ(sortedList.GetCount(), 0);
    EXPECT_EQ(sortedList.AddString("AFTER"), 0);
    parent.DestroyWindow();
}

TEST(ListCtrl, ColumnsItemsSelectionAndSearch)
{
    CFormDlg parent;
    ASSERT_TRUE(parent.Create(kFormTemplate));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), &parent, 2000));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "Fit Factor", LVCFMT_RIGHT, 60);
    EXPECT_EQ(list.InsertItem(0, "SMITH"), 0);
    EXPECT_EQ(list.InsertItem(0, "JONES"), 0);
    list.SetItemText(1, 1, "200+");
    EXPECT_EQ(list.GetItemText(1, 1), "200+");
    EXPECT_EQ(list.GetItemCount(), 2);
    LVFINDINFO find;
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    find.psz = "smi";
    EXPECT_EQ(list.FindItem(&find), 1);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    list.InsertColumn(0, "No.", LVCFMT_LEFT, 30);
    EXPECT_EQ(list.GetItemText(1, 1), "SMITH") << "texts move right of a column inserted before them";
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemText(0, 2), "200+");
    parent.DestroyWindow();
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

// A dialog without a parent, run from another window, gives the activation back to that window
// when it closes, as a dialog owned by the active window does.
TEST(Dialog, TheWindowActiveBeforeAModalDialogIsActiveAfterIt)
{
    CFormDlg outer;
    ASSERT_TRUE(outer.Create(kFormTemplate));
    outer.ShowWindow(SW_SHOW);
    outer.m_hWnd->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), outer.m_hWnd);
    {
        UiDriver driver;
        driver.OnDialog(kFormTemplate).Click(IDOK);
        CFormDlg inner;
        EXPECT_EQ(inner.DoModal(), IDOK);
    }
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), outer.m_hWnd);
    outer.DestroyWindow();
}

namespace {
// The memory the process holds in RAM now.
long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// A single-selection report list of one column, "Name", in a form not yet shown.
void CreateNameList(CFormDlg& parent, CListCtrl& list, DWORD style = 0)
{
    ASSERT_TRUE(parent.Create(kFormTemplate));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL | style, CRect(0, 0, 200, 100),
                            &parent, 2000));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
}
}  // namespace

// The view of a list control keeps nothing per row: a million owner-data rows shown, the last one
// selected and one in the middle clicked cost the memory of the rows read, not of the rows there are.
TEST(ListCtrl, AMillionOwnerDataRowsCostTheViewNoMemoryPerRow)
{
    CFormDlg parent;
    CListCtrl list;
    ASSERT_NO_FATAL_FAILURE(CreateNameList(parent, list));
    list.InsertColumn(1, "Fit Factor", LVCFMT_RIGHT, 60);
    parent.ShowWindow(SW_SHOW);
    tav::ui::PumpPendingEvents();
    const long before = ResidentBytes();

    constexpr int kCount = 1000000;
    int rowsAsked = 0;
    list.SetOwnerData(kCount, [&](int first, int count) {
        rowsAsked += count;
        std::vector<std::vector<CString>> rows;
        for (int i = first; i < first + count && i < kCount; ++i) {
            CString name;
            name.Format("NAME %07d", i);
            rows.push_back({name, "200+"});
        }
        return rows;
    });
    list.SetItemState(kCount - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(kCount - 1, FALSE);
    tav::ui::PumpPendingEvents();
    CRect last, shown;
    ASSERT_TRUE(list.GetItemRect(kCount - 1, &last, LVIR_BOUNDS));
    list.GetClientRect(&shown);
    EXPECT_TRUE(CRect().IntersectRect(last, shown)) << "the last row is in view";
    EXPECT_EQ(tav::testing::ClickEntry(list.m_hWnd, kCount / 2), "");
    tav::ui::PumpPendingEvents();
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), kCount / 2);
    EXPECT_EQ(list.GetItemText(kCount / 2, 0), "NAME 0500000");

    // A record of 40 bytes a row would be 40 MB.
    EXPECT_LT(ResidentBytes() - before, 10L << 20);
    EXPECT_LT(rowsAsked, 50000) << "the rows read are those shown and those the hands passed";
    parent.DestroyWindow();
}

// A far row selected and shown (a search's row) shows the rows above it too; where they stand in the
// run of rows before the row's own, the owner is asked for both runs at once, and the rows are its own.
TEST(ListCtrl, AViewAcrossTwoRunsOfOwnerDataAsksTheOwnerOnce)
{
    CFormDlg parent;
    CListCtrl list;
    ASSERT_NO_FATAL_FAILURE(CreateNameList(parent, list));
    parent.ShowWindow(SW_SHOW);
    constexpr int kCount = 200000;
    auto name = [](int i) {
        CString text;
        text.Format("NAME %07d", i);
        return text;
    };
    std::vector<std::pair<int, int>> asked;
    list.SetOwnerData(kCount, [&](int first, int count) {
        asked.emplace_back(first, count);
        std::vector<std::vector<CString>> rows;
        for (int i = first; i < first + count && i < kCount; ++i) rows.push_back({name(i)});
        return rows;
    });
    tav::ui::PumpPendingEvents();
    asked.clear();
    const int row = 541 * 256 + 1;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(row, FALSE);
    tav::ui::PumpPendingEvents();
    CRect above, shown;
    ASSERT_TRUE(list.GetItemRect(row - 2, &above, LVIR_BOUNDS));
    list.GetClientRect(&shown);
    ASSERT_TRUE(CRect().IntersectRect(above, shown)) << "the view shows rows of the run before the row's";
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(list.GetItemText(row - 2, 0), name(row - 2));
    EXPECT_EQ(list.GetItemText(row, 0), name(row));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), row);
    parent.DestroyWindow();
}

// An owner-data list told a new count (rows counted after the list was shown): grown, it keeps its
// selected row and the rows it read, and the keys reach the new last row; shrunk, it keeps the rows
// before the cut.
TEST(ListCtrl, AnOwnerDataListToldANewCountKeepsTheRowsBefore)
{
    CFormDlg parent;
    CListCtrl list;
    ASSERT_NO_FATAL_FAILURE(CreateNameList(parent, list, WS_TABSTOP));
    parent.ShowWindow(SW_SHOW);
    int asked = 0;
    list.SetOwnerData(10, [&](int first, int count) {
        ++asked;
        std::vector<std::vector<CString>> rows;
        for (int i = first; i < first + count; ++i) rows.push_back({CString(("NAME " + std::to_string(i)).c_str())});
        return rows;
    });
    tav::ui::PumpPendingEvents();
    EXPECT_EQ(tav::testing::ClickEntry(list.m_hWnd, 3), "");
    tav::ui::PumpPendingEvents();
    ASSERT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);

    const int askedBefore = asked;
    list.SetOwnerDataCount(5000);
    tav::ui::PumpPendingEvents();
    EXPECT_EQ(list.GetItemCount(), 5000);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    EXPECT_EQ(list.GetItemText(9, 0), "NAME 9");
    EXPECT_EQ(asked, askedBefore) << "the rows shown were asked for again";
    std::string error;
    EXPECT_TRUE(tav::testing::TypeKeys("{End}", error)) << error;
    tav::ui::PumpPendingEvents();
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4999);
    EXPECT_EQ(list.GetItemText(4999, 0), "NAME 4999");

    EXPECT_TRUE(tav::testing::TypeKeys("{Home}{Down}{Down}", error)) << error;
    tav::ui::PumpPendingEvents();
    list.SetOwnerDataCount(5);
    EXPECT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    list.SetOwnerDataCount(2);
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 0), "NAME 1");
    parent.DestroyWindow();
}

// A double click on a column's divider in the heading makes the column as wide as its widest text.
TEST(ListCtrl, ADoubleClickOnAColumnsDividerFitsItsTexts)
{
    CFormDlg parent;
    ASSERT_TRUE(parent.Create(kFormTemplate));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 100), &parent, 2000));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 40);
    list.InsertColumn(1, "Fit Factor", LVCFMT_RIGHT, 60);
    list.InsertItem(0, "A NAME MUCH WIDER THAN ITS COLUMN");
    list.InsertItem(1, "SHORT");
    parent.ShowWindow(SW_SHOW);
    tav::ui::PumpPendingEvents();
    auto* header = list.m_hWnd->findChild<QHeaderView*>();
    ASSERT_NE(header, nullptr);
    const QPoint divider = header->mapTo(list.m_hWnd, QPoint(header->sectionSize(0) - 1, header->height() / 2));
    EXPECT_EQ(tav::testing::ClickAt(list.m_hWnd, {divider.x(), divider.y()}, tav::testing::MouseButton::Left, 2), "");
    tav::ui::PumpPendingEvents();
    const int wide = QFontMetrics(list.m_hWnd->font()).horizontalAdvance("A NAME MUCH WIDER THAN ITS COLUMN");
    EXPECT_GE(list.GetColumnWidth(0), wide);
    EXPECT_LT(list.GetColumnWidth(0), wide + 40);
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    parent.DestroyWindow();
}

// The keys move the selection by a row, by a page and to either end, and the row selected is
// scrolled into view.
TEST(ListCtrl, KeysMoveTheSelectionByRowsAndPages)
{
    CFormDlg parent;
    CListCtrl list;
    ASSERT_NO_FATAL_FAILURE(CreateNameList(parent, list));
    constexpr int kCount = 1000;
    list.SetOwnerData(kCount, [](int first, int count) {
        std::vector<std::vector<CString>> rows;
        for (int i = first; i < first + count && i < kCount; ++i) {
            CString name;
            name.Format("NAME %d", i);
            rows.push_back({name});
        }
        return rows;
    });
    parent.ShowWindow(SW_SHOW);
    tav::ui::PumpPendingEvents();
    CRect client;
    list.GetClientRect(&client);
    enum Move { To, Forward, Back };  // to the row, or more than one row forward or back
    const struct {
        int key;
        Move move;
        int row;
    } steps[] = {
        {Qt::Key_Down, To, 1},  // the focus made the first row the current one
        {Qt::Key_PageDown, Forward, 0}, {Qt::Key_PageDown, Forward, 0}, {Qt::Key_Up, Back, 0},
        {Qt::Key_PageUp, Back, 0},      {Qt::Key_End, To, kCount - 1},  {Qt::Key_Down, To, kCount - 1},
        {Qt::Key_PageDown, To, kCount - 1}, {Qt::Key_PageUp, Back, 0},  {Qt::Key_Home, To, 0},
        {Qt::Key_Up, To, 0},            {Qt::Key_PageUp, To, 0},
    };
    int before = -1;
    for (const auto& step : steps) {
        PressKey(list, step.key);
        tav::ui::PumpPendingEvents();
        const int selected = list.GetNextItem(-1, LVNI_SELECTED);
        if (step.move == To)
            EXPECT_EQ(selected, step.row) << "key " << step.key;
        else if (step.key == Qt::Key_Up)
            EXPECT_EQ(selected, before - 1);
        else
            EXPECT_GT(step.move == Forward ? selected - before : before - selected, 1) << "key " << step.key;
        CRect shown;
        ASSERT_TRUE(list.GetItemRect(std::max(selected, 0), &shown, LVIR_BOUNDS));
        EXPECT_TRUE(shown.top >= 0 && shown.bottom <= client.bottom) << "row " << selected << " in view";
        before = selected;
    }
    parent.DestroyWindow();
}

namespace {
// A form whose name field refuses to be left blank, with a box shown when it loses the focus.
class CBlankRefusingDlg : public CDialog {
public:
    CBlankRefusingDlg() : CDialog(kFormTemplate) {}
    int m_nMoreClicks = 0;
    void OnNameKillFocus()
    {
        CString name;
        GetDlgItemText(IDC_NAME, name);
        if (name.IsEmpty()) AfxMessageBox("Name cannot be blank");
    }
    void OnMore() { ++m_nMoreClicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBlankRefusingDlg, CDialog)
    ON_EN_KILLFOCUS(IDC_NAME, OnNameKillFocus)
    ON_BN_CLICKED(IDC_NESTED, OnMore)
END_MESSAGE_MAP()
}  // namespace

// A box opened by the press of a click (the focus leaving a field) takes that click: the button
// pressed is not clicked; the next click on it is.
TEST(MessageBox, ABoxOpenedByAPressTakesTheClick)
{
    UiDriver driver;
    driver.OnMessage("Name cannot be blank", IDOK);
    driver.OnDialog(kFormTemplate).Click(IDC_NAME).Click(IDC_NESTED).Click(IDC_NESTED).Click(IDCANCEL);
    CBlankRefusingDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_nMoreClicks, 1);
}

namespace {
// A form whose OK ends it and then asks a question before its modal run returns.
class CAskingAfterOkDlg : public CDialog {
public:
    CAskingAfterOkDlg() : CDialog(kFormTemplate) {}
    CString m_strName;
    int m_nAnswer = 0;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_NAME, m_strName); }
    void OnOK() override
    {
        CDialog::OnOK();
        m_nAnswer = AfxMessageBox("Print the form?", MB_YESNO);
    }
};
}  // namespace

// The keys after the one that ends a dialog wait for its caller, but a box the ending handler opens
// before the dialog's run returns takes them: it answers them, not the window below.
TEST(Dialog, ABoxOpenedAfterItsDialogEndedTakesTheKeysTypedAhead)
{
    UiDriver driver;
    driver.OnDialogAnsweredByKeys(kFormTemplate);
    driver.OnMessageAnsweredByKeys("Print the form?");
    CAskingAfterOkDlg dialog;
    std::string error;
    QTimer::singleShot(0, [&error] { tav::testing::TypeKeys("ann{Enter}{Alt+N}", error); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(error, "");
    EXPECT_EQ(dialog.m_strName, "ann");
    EXPECT_EQ(dialog.m_nAnswer, IDNO);
}

namespace {
// An edit that counts the focus messages it is sent.
class CFocusCountingEdit : public CEdit {
public:
    int m_nGained = 0;
    int m_nLost = 0;

private:
    void OnSetFocus(CWnd*)
    {
        ++m_nGained;
        Default();
    }
    void OnKillFocus(CWnd*)
    {
        ++m_nLost;
        Default();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFocusCountingEdit, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()
}  // namespace

// A window manager gives the keyboard to no window for a moment around a box (the box gone before
// its owner has the focus again): the control that has the focus is told nothing, as on Windows; it
// is told of the loss once another control takes the focus.
TEST(MessageBox, TheFocusGoneFromTheProgramForAMomentIsLostByNoControl)
{
    if (!tav::testing::DisplayHandsOn())
        GTEST_SKIP() << "the focus goes away through the display server";
    CFormDlg form;
    ASSERT_TRUE(form.Create(kFormTemplate));
    form.ShowWindow(SW_SHOW);
    CFocusCountingEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 150, 110, 170), &form, 3001));
    ASSERT_EQ(tav::testing::ClickControl(edit.m_hWnd), "");
    ASSERT_EQ(edit.m_nGained, 1);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(tav::testing::TakeTheFocusAwayAndBack(form.m_hWnd), "") << "round " << round;
        EXPECT_EQ(edit.m_nLost, 0) << "round " << round;
        EXPECT_EQ(edit.m_nGained, 1) << "round " << round;
    }
    ASSERT_EQ(tav::testing::ClickControl(form.GetDlgItem(IDC_NAME)->m_hWnd), "");
    EXPECT_EQ(edit.m_nLost, 1);
    form.DestroyWindow();
}

// The program's active window follows the server's keyboard focus: told that its window lost the
// focus the server keeps there, the program has it active again, and keys typed reach its field.
TEST(MessageBox, AWindowToldItLostTheFocusTheServerKeepsThereIsActiveAgain)
{
    if (!tav::testing::DisplayHandsOn())
        GTEST_SKIP() << "the focus is told through the display server";
    CFormDlg form;
    ASSERT_TRUE(form.Create(kFormTemplate));
    form.ShowWindow(SW_SHOW);
    ASSERT_EQ(tav::testing::ClickControl(form.GetDlgItem(IDC_NAME)->m_hWnd), "");
    ASSERT_EQ(tav::testing::TellTheFocusGoneOnly(form.m_hWnd), "");
    tav::ui::PumpEventsFor(10000, [&form] { return QApplication::activeWindow() == form.m_hWnd; });
    EXPECT_EQ(QApplication::activeWindow(), form.m_hWnd);
    std::string error;
    EXPECT_TRUE(tav::testing::TypeKeys("ann", error)) << error;
    CString name;
    form.GetDlgItemText(IDC_NAME, name);
    EXPECT_EQ(name.MakeUpper(), "ANN");
    form.DestroyWindow();
}

// A text wider than its edit is shown from its start where nobody types into it: in an edit without
// the focus, and in a read-only one that has it.
TEST(Edit, ATextWiderThanItsEditIsShownFromItsStart)
{
    CFormDlg dlg;
    ASSERT_TRUE(dlg.Create(kFormTemplate));
    dlg.ShowWindow(SW_SHOW);
    auto* count = static_cast<CEdit*>(dlg.GetDlgItem(IDC_COUNT));
    const CString blanks(' ', 400);
    for (const bool focusedReadOnly : {false, true}) {
        SCOPED_TRACE(focusedReadOnly ? "focused, read-only" : "without the focus");
        dlg.GetDlgItem(focusedReadOnly ? IDC_COUNT : IDC_NAME)->SetFocus();
        count->SetReadOnly(focusedReadOnly);
        count->SetWindowText(blanks);
        tav::ui::PumpPendingEvents();
        const QImage blank = count->m_hWnd->grab().toImage();
        count->SetWindowText("88" + blanks);
        tav::ui::PumpPendingEvents();
        EXPECT_TRUE(count->m_hWnd->grab().toImage() != blank) << "the start of the text is not shown";
        EXPECT_EQ(count->m_hWnd->hasFocus(), focusedReadOnly);
    }
    dlg.DestroyWindow();
}

namespace {
// Keys as the display gives them: queued, then read by the program before anything it posted runs.
void KeysFromTheDisplay(const char* keys)
{
    QWindow* window = QApplication::focusWidget()->window()->windowHandle();
    for (const char* c = keys; *c; ++c)
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window, type, QChar(*c).toUpper().unicode(), Qt::NoModifier, QString(QChar(*c)));
    QWindowSystemInterface::flushWindowSystemEvents();
}
}  // namespace

// The keys that reach the program after a box is answered wait until its caller has it back; then
// they go out in the order typed, with no further event to bring them, and keys that come while they
// are still waiting go after them.
TEST(TypeAhead, KeysHeldForAnAnsweredBoxGoOutFirstWithoutAFurtherEvent)
{
    if (tav::testing::DisplayHandsOn())
        GTEST_SKIP() << "the box's run is stood for here, apart from the display server";
    CFormDlg form;
    ASSERT_TRUE(form.Create(kFormTemplate));
    form.ShowWindow(SW_SHOW);
    ASSERT_EQ(tav::testing::ClickControl(form.GetDlgItem(IDC_NAME)->m_hWnd), "");
    tav::ui::PumpPendingEvents();
    const auto name = [&form] {
        CString text;
        form.GetDlgItemText(IDC_NAME, text);
        return text;
    };
    for (const char* keys : {"ab", "cd"}) {
        // A box's run, answered: its caller does not have it back yet.
        tav::ui::TypeAheadModal run;
        run.Answered();
        KeysFromTheDisplay(keys);
    }
    // Typed after the run's end, before the keys held have gone out.
    KeysFromTheDisplay("ef");
    tav::ui::PumpEventsFor(10000, [&name] { return name() == "abcdef"; });
    EXPECT_EQ(name(), "abcdef");
    form.DestroyWindow();
}

// A letter that two enabled buttons name moves the focus to the next of them after the one that has
// it, in tab order and wrapping, and clicks nothing; Space or Enter then presses the focused one. A
// disabled or hidden button does not share the letter: the one left that names it is clicked at once.
// Alt+Space on a dialog made without a window menu opens nothing and types nothing.
TEST(Mnemonic, ALetterTwoButtonsShareMovesTheFocusBetweenThem)
{
    const struct {
        const char* keys;
        bool saveEnabled;
        const char* clicked;
        int focus;
    } cases[] = {
        {"{Alt+S}", true, "", IDC_SEARCH},
        {"{Alt+S}{Alt+S}", true, "", IDC_SAVE},
        {"{Alt+S}{Alt+S}{Alt+S}", true, "", IDC_SEARCH},
        {"{Alt+P}{Alt+S}", true, "P", IDC_SAVE},
        {"{Alt+P}{Alt+S}{Alt+S}", true, "P", IDC_SEARCH},
        {"{Alt+S}{Alt+S} ", true, "V", IDC_SAVE},
        {"{Alt+S}{Alt+S}{Enter}", true, "V", IDC_SAVE},
        {"{Alt+S}{Enter}x", true, "S", IDC_SEARCH},
        {"{Alt+S}", false, "S", IDC_SEARCH},
        {"{Alt+P}{Alt+S}x", false, "PS", IDC_SEARCH},
        {"{Alt+Space}", true, "", IDC_NAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.saveEnabled ? "" : ", Save disabled"));
        UiDriver driver;
        CLettersDlg dialog;
        ASSERT_TRUE(dialog.Create(kLettersTemplate));
        dialog.ShowWindow(SW_SHOW);
        dialog.GetDlgItem(IDC_SAVE)->EnableWindow(c.saveEnabled);
        ASSERT_EQ(tav::testing::ClickControl(dialog.GetDlgItem(IDC_NAME)->m_hWnd), "");
        std::string error;
        ASSERT_TRUE(tav::testing::TypeKeys(c.keys, error)) << error;
        tav::ui::PumpPendingEvents();
        EXPECT_EQ(dialog.m_clicked, c.clicked);
        CWnd* focus = CWnd::GetFocus();
        EXPECT_EQ(focus ? focus->GetDlgCtrlID() : 0, c.focus);
        CString name;
        dialog.GetDlgItemText(IDC_NAME, name);
        EXPECT_EQ(name, "") << "a letter typed with Alt, or after it, went into the edit";
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        dialog.DestroyWindow();
    }
}

// F10 in a dialog selects its window menu, as Windows' menu loop does: the keys read meanwhile are
// the menu's, so a word typed then goes nowhere, Tab moves nothing and Escape leaves the menu, not the
// dialog; F10 again leaves it too, Down or Enter opens it (its letters then work it). A dialog made
// without a window menu takes F10 as nothing, and the keys after it go on into the field.
TEST(DialogMenuByKeys, F10SelectsTheWindowMenu)
{
    const struct {
        bool windowMenu;
        const char* keys;
        const char* name;
        bool open;
    } cases[] = {
        {true, "{F10}xyz{Escape}de", "abcde", true},
        {true, "{F10}{Tab}{Home}{Escape}de", "abcde", true},
        {true, "{F10}{F10}de", "abcde", true},
        {true, "{F10}{Down}c", "abc", false},
        {true, "{F10}{Enter}c", "abc", false},
        {false, "{F10}de", "abcde", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.windowMenu ? "" : ", no window menu"));
        UiDriver driver;
        driver.OnPopupMenuAnsweredByKeys(true);
        CFormDlg form;
        CLettersDlg letters;
        CDialog& dialog = c.windowMenu ? static_cast<CDialog&>(form) : letters;
        ASSERT_TRUE(c.windowMenu ? form.Create(kFormTemplate) : letters.Create(kLettersTemplate));
        dialog.ShowWindow(SW_SHOW);
        ASSERT_EQ(tav::testing::ClickControl(dialog.GetDlgItem(IDC_NAME)->m_hWnd), "");
        std::string error;
        EXPECT_TRUE(tav::testing::TypeKeys(CString("abc") + c.keys, error)) << error;
        CString name;
        tav::ui::PumpEventsFor(10000, [&] {
            dialog.GetDlgItemText(IDC_NAME, name);
            return name == c.name && !QApplication::activePopupWidget() && !tav::ui::KeysWaiting() && dialog.IsWindowVisible() == c.open;
        });
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(dialog.IsWindowVisible() != FALSE, c.open);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        dialog.DestroyWindow();
    }
}

// Shift+F10 and the menu key ask the control that has the focus for its context menu: an edit opens
// its own menu, its first item (Undo) marked, and the keys typed after it work the menu, in order,
// before the next ones reach the edit. The menu is the one Windows gives an edit: Down goes from Undo
// to Cut, and Delete and Select All are chosen by their letters. On a check box nothing takes the request: no menu opens (the
// dialog's window menu belongs to its title bar), and the keys go on to the dialog.
TEST(ContextMenuKey, ShiftF10OpensTheFocusedEditsMenuAndTheKeysAfterItWorkIt)
{
    const struct {
        const char* keys;
        const char* name;
    } cases[] = {
        {"{Shift+F10}{Escape}xyz", "abcxyz"},
        {"{Home}{Shift+F10}{Escape}xyz", "xyzabc"},
        {"{Home}{Shift+End}{Shift+F10}t{Shift+F10}p{Shift+F10}pxyz", "abcabcxyz"},
        {"{Tab}{Tab}{Shift+F10}x{Shift+Tab}{Shift+Tab}{End}yz", "abcyz"},
        {"{Shift+F10}{Enter}xyz", "xyz"},
        {"{Menu}{Escape}xyz", "abcxyz"},
        {"{Home}{Shift+End}{Menu}t{Menu}p{Menu}pxyz", "abcabcxyz"},
        {"{Tab}{Tab}{Menu}x{Shift+Tab}{Shift+Tab}{End}yz", "abcyz"},
        {"{Menu}{Enter}xyz", "xyz"},
        {"{Home}{Shift+F10}{Down}{Enter}xyz", "xyzabc"},
        {"{Home}{Shift+End}{Shift+F10}{Down}{Enter}{End}xyz", "xyz"},
        {"{Home}{Shift+End}{Shift+F10}d{End}xyz", "xyz"},
        {"{Shift+F10}a{Shift+F10}t{End}xyz", "xyz"},
        {"{Home}{Menu}a{Menu}d{End}xyz", "xyz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        UiDriver driver;
        CFormDlg form;
        ASSERT_TRUE(form.Create(kFormTemplate));
        form.GetSystemMenu(FALSE);
        form.ShowWindow(SW_SHOW);
        ASSERT_EQ(tav::testing::ClickControl(form.GetDlgItem(IDC_NAME)->m_hWnd), "");
        std::string error;
        EXPECT_TRUE(tav::testing::TypeKeys(CString("abc") + c.keys, error)) << error;
        CString name;
        tav::ui::PumpEventsFor(10000, [&] {
            form.GetDlgItemText(IDC_NAME, name);
            return name == c.name;
        });
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        form.DestroyWindow();
    }
}

// An edit field's context menu holds Windows' items, in Windows' order and with its letters, each
// grayed when it can do nothing there: in an edit, a multi-line edit, a combo box's edit and a
// read-only edit, asked for by Shift+F10, the menu key or a right click. The item chosen by its letter
// acts before the keys typed on after the menu reach the field.
TEST(ContextMenuKey, AnEditFieldsMenuHoldsWindowsItemsGrayedByWhatTheyCanDo)
{
    const std::string kNoSelection = "&Undo|-|Cu&t(g)|&Copy(g)|&Paste|&Delete(g)|-|Select &All";
    const std::string kAllSelected = "&Undo|-|Cu&t|&Copy|&Paste|&Delete|-|Select &All(g)";
    const std::string kEmpty = "&Undo|-|Cu&t(g)|&Copy(g)|&Paste|&Delete(g)|-|Select &All(g)";
    const std::string kReadOnly = "&Undo(g)|-|Cu&t(g)|&Copy|&Paste(g)|&Delete(g)|-|Select &All(g)";
    const struct {
        int field;
        const char* before;  // typed into the field first
        const char* ask;     // opens the menu; "right click" clicks the field's middle
        const char* menuKeys;
        std::string items;
        const char* text;
    } cases[] = {
        {IDC_NAME, "abc{Shift+Home}{Ctrl+C}{End}", "{Shift+F10}", "a", kNoSelection, "xyz"},
        {IDC_NAME, "abc{Shift+Home}{Ctrl+C}", "{Menu}", "d", kAllSelected, "xyz"},
        {IDC_NAME, "abc{Shift+Home}{Ctrl+X}", "{Shift+F10}", "p", kEmpty, "abcxyz"},
        {IDC_NOTES, "abc{Shift+Home}{Ctrl+C}{End}", "{Shift+F10}", "a", kNoSelection, "xyz"},
        {IDC_NOTES, "abc{Shift+Home}{Ctrl+C}{End}", "right click", "a", kNoSelection, "xyz"},
        {IDC_SIZE, "abc{Shift+Home}{Ctrl+X}", "{Menu}", "p", kEmpty, "abcxyz"},
        {IDC_READONLY, "{End}{Shift+Home}", "{Shift+F10}", "c", kReadOnly, "def"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + ", " + c.before + c.ask + c.menuKeys);
        UiDriver driver;
        CDialog fields(kFieldsTemplate);
        ASSERT_TRUE(fields.Create(kFieldsTemplate));
        fields.ShowWindow(SW_SHOW);
        HWND field = fields.GetDlgItem(c.field)->m_hWnd;
        ASSERT_EQ(tav::testing::ClickControl(field), "");
        QApplication::clipboard()->clear();
        const ShownMenus shown;
        std::string error;
        const std::string after = std::string(c.menuKeys) + "xyz";
        if (std::string(c.ask) == "right click") {
            EXPECT_TRUE(tav::testing::TypeKeys(c.before, error)) << error;
            const QPoint middle = field->rect().center();
            EXPECT_EQ(tav::testing::ClickThenTypeKeys(field, {middle.x(), middle.y()}, tav::testing::MouseButton::Right, after.c_str()), "");
        } else {
            EXPECT_TRUE(tav::testing::TypeKeys(std::string(c.before) + c.ask + after, error)) << error;
        }
        CString text;
        tav::ui::PumpEventsFor(10000, [&] {
            fields.GetDlgItemText(c.field, text);
            return text == c.text && !QApplication::activePopupWidget() && !tav::ui::KeysWaiting();
        });
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(shown.menus, std::vector<std::string>{c.items});
        if (c.field == IDC_READONLY) {
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "def");
        }
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        fields.DestroyWindow();
    }
}

namespace {
// A form whose OK (Enter in its name) opens a modal run over it.
class COpeningOnOkDlg : public CFormDlg {
public:
    explicit COpeningOnOkDlg(std::function<void(CWnd*)> open) : m_open(std::move(open)) {}
    void OnOK() override { m_open(this); }

private:
    std::function<void(CWnd*)> m_open;
};

// Something of a loaded machine is slow the moment the program reads the Escape that leaves a modal
// run (once).
class SlowAtTheEscape : public QObject {
public:
    SlowAtTheEscape(QWidget* below, std::function<void()> slow) : m_below(below), m_slow(std::move(slow))
    {
        qApp->installEventFilter(this);
    }
    ~SlowAtTheEscape() override { qApp->removeEventFilter(this); }
    SlowAtTheEscape(const SlowAtTheEscape&) = delete;
    SlowAtTheEscape& operator=(const SlowAtTheEscape&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (m_slow && widget && widget->window() != m_below && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            std::exchange(m_slow, nullptr)();
        return false;
    }

private:
    QWidget* m_below;
    std::function<void()> m_slow;
};

struct Slowness {
    const char* name;
    std::function<void()> atTheEscape;
};

// The program busy: the display meanwhile gives the keys typed next to the run's window, still
// shown there. The window manager held (where one runs): the run's window goes before the manager
// can give the focus on, and the keys typed next reach the display while it does not.
const Slowness kSlownesses[] = {
    {"the program busy", [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }},
    {"the window manager held", [] { tav::testing::HoldTheWindowManager(1500); }},
};

struct ModalRun {
    const char* name;
    std::function<void(UiDriver&)> leaveToKeys;
    std::function<void(CWnd*)> open;
};
}  // namespace

// Keys typed right after the Escape that leaves a modal run reach the window below it in the order
// typed, also those the display gave to the run's window before the program read them (it is gone by
// then) and those it took as the run's window went: for every kind of modal run.
TEST(TypeAhead, KeysTypedAsAModalRunEndsReachTheWindowBelow)
{
    if (!tav::testing::DisplayHandsOn())
        GTEST_SKIP() << "the keys come through the display server";
    const ModalRun runs[] = {
        {"message box", [](UiDriver& driver) { driver.OnMessageAnsweredByKeys("Go on?"); },
         [](CWnd* owner) { AfxMessageBox("Go on?", MB_OKCANCEL); }},
        {"file chooser", [](UiDriver& driver) { driver.OnFileDialogAnsweredByKeys(); },
         [](CWnd* owner) { CFileDialog(TRUE, nullptr, nullptr, 0, "All Files (*.*)|*.*||", owner).DoModal(); }},
        {"folder chooser", [](UiDriver& driver) { driver.OnFolderDialogAnsweredByKeys(); },
         [](CWnd* owner) {
             BROWSEINFO info;
             info.hwndOwner = owner;
             info.lpszTitle = "Folder";
             CoTaskMemFree(SHBrowseForFolder(&info));
         }},
        {"dialog", [](UiDriver& driver) { driver.OnDialogAnsweredByKeys(kFormTemplate); },
         [](CWnd* owner) { CFormDlg(owner).DoModal(); }},
    };
    for (const Slowness& slowness : kSlownesses)
        for (const ModalRun& run : runs) {
            SCOPED_TRACE(std::string(run.name) + ", " + slowness.name);
            UiDriver driver;
            run.leaveToKeys(driver);
            COpeningOnOkDlg form(run.open);
            ASSERT_TRUE(form.Create(kFormTemplate));
            form.ShowWindow(SW_SHOW);
            ASSERT_EQ(tav::testing::ClickControl(form.GetDlgItem(IDC_NAME)->m_hWnd), "");
            const SlowAtTheEscape slow(form.m_hWnd, slowness.atTheEscape);
            std::string error;
            EXPECT_TRUE(tav::testing::TypeKeys("{Enter}{Escape}abcdef", error)) << error;
            CString name;
            form.GetDlgItemText(IDC_NAME, name);
            EXPECT_EQ(name.MakeLower().str(), "abcdef");
            form.DestroyWindow();
        }
}

namespace {
// Where a box or chooser of the toolkit stood as its window menu showed and as it went.
class ToolkitWindowPlaces : public QObject {
public:
    ToolkitWindowPlaces() { qApp->installEventFilter(this); }
    ~ToolkitWindowPlaces() override { qApp->removeEventFilter(this); }
    ToolkitWindowPlaces(const ToolkitWindowPlaces&) = delete;
    ToolkitWindowPlaces& operator=(const ToolkitWindowPlaces&) = delete;

    QPoint shown, gone;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched) && modal)
            shown = modal->pos();
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Hide && dialog && !CWnd::FromHandle(dialog))
            gone = dialog->pos();
        return false;
    }
};

struct ToolkitRun {
    const char* name;
    std::function<void(UiDriver&)> leaveToKeys;
    std::function<int(CWnd*)> open;  // its answer
};

int AskOkCancel(CWnd*) { return AfxMessageBox("Go on?", MB_OKCANCEL); }
int AskOk(CWnd*) { return AfxMessageBox("Go on?", MB_OK); }
int AskYesNo(CWnd*) { return AfxMessageBox("Go on?", MB_YESNO); }
int ChooseFile(CWnd* owner) { return static_cast<int>(CFileDialog(TRUE, nullptr, nullptr, 0, "All Files (*.*)|*.*||", owner).DoModal()); }
int ChooseFolder(CWnd* owner)
{
    BROWSEINFO info;
    info.hwndOwner = owner;
    info.lpszTitle = "Folder";
    LPITEMIDLIST chosen = SHBrowseForFolder(&info);
    CoTaskMemFree(chosen);
    return chosen ? IDOK : IDCANCEL;
}
}  // namespace

// Alt+Space opens the window menu of a message box and of a file or folder chooser, its first item,
// Move, marked: Close answers as the box's Cancel or its only button (grayed in a Yes/No box, which
// takes no Escape either) and as the chooser's Cancel; Move moves the window by the arrows until
// Enter; Escape leaves the menu, and Enter on a grayed item ends it. The keys typed after the menu
// work it, then reach the box, then the window below once the box is gone.
TEST(ToolkitWindowMenu, AltSpaceOpensMoveAndCloseAndTheKeysAfterItReachTheBoxInOrder)
{
    if (!tav::testing::DisplayHandsOn())
        GTEST_SKIP() << "the keys come through the display server";
    const auto box = [](UiDriver& driver) { driver.OnMessageAnsweredByKeys("Go on?"); };
    const auto file = [](UiDriver& driver) { driver.OnFileDialogAnsweredByKeys(); };
    const auto folder = [](UiDriver& driver) { driver.OnFolderDialogAnsweredByKeys(); };
    const struct {
        ToolkitRun run;
        const char* keys;  // typed after the Enter that opens the run, before "xyz"
        int answer;
        bool moved;
    } cases[] = {
        {{"OK/Cancel box", box, AskOkCancel}, "{Alt+Space}c", IDCANCEL, false},
        {{"OK/Cancel box", box, AskOkCancel}, "{Alt+Space}{Down}{Enter}", IDCANCEL, false},
        {{"OK/Cancel box", box, AskOkCancel}, "{Alt+Space}{Escape}{Enter}", IDOK, false},
        {{"OK/Cancel box", box, AskOkCancel}, "{Alt+Space}{Enter}{Right}{Down}{Enter}{Enter}", IDOK, true},
        {{"OK/Cancel box", box, AskOkCancel}, "{Alt+Space}m{Left}{Escape}{Escape}", IDCANCEL, false},
        {{"OK box", box, AskOk}, "{Alt+Space}c", IDOK, false},
        {{"Yes/No box", box, AskYesNo}, "{Alt+Space}{Down}{Enter}{Escape}y", IDYES, false},
        {{"Yes/No box", box, AskYesNo}, "{Alt+Space}{Escape}{Escape}y", IDYES, false},
        {{"file chooser", file, ChooseFile}, "{Alt+Space}c", IDCANCEL, false},
        {{"file chooser", file, ChooseFile}, "{Alt+Space}m{Up}{Enter}{Escape}", IDCANCEL, true},
        {{"folder chooser", folder, ChooseFolder}, "{Alt+Space}{Down}{Enter}", IDCANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.run.name) + ", " + c.keys);
        UiDriver driver;
        c.run.leaveToKeys(driver);
        driver.OnPopupMenuAnsweredByKeys();
        int answer = 0;
        COpeningOnOkDlg form([&](CWnd* owner) { answer = c.run.open(owner); });
        ASSERT_TRUE(form.Create(kFormTemplate));
        form.ShowWindow(SW_SHOW);
        ASSERT_EQ(tav::testing::ClickControl(form.GetDlgItem(IDC_NAME)->m_hWnd), "");
        const ToolkitWindowPlaces places;
        std::string error;
        EXPECT_TRUE(tav::testing::TypeKeys(std::string("{Enter}") + c.keys + "xyz", error)) << error;
        CString name;
        tav::ui::PumpEventsFor(10000, [&] {
            form.GetDlgItemText(IDC_NAME, name);
            return name == "xyz";
        });
        EXPECT_EQ(name, "xyz");
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(places.gone != places.shown, c.moved) << places.shown.x() << "," << places.shown.y() << " to " << places.gone.x() << "," << places.gone.y();
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        form.DestroyWindow();
    }
}

// Alt+Space opens a dialog's window menu as Windows builds it from the dialog's style: a dialog frame
// has Move and Close, one with a minimize box the whole menu with what it cannot do grayed. Its first
// item marked, Enter begins a move on a dialog frame: the arrows move the window until Enter keeps the
// place or Escape puts it back, and the keys typed on after that reach the dialog's edit.
TEST(DialogWindowMenu, IsBuiltFromTheDialogsStyleAndMovesByTheArrows)
{
    const char* const kFrame = "&Move|&Close";
    const char* const kMinimizable = "&Restore(g)|&Move|&Size(g)|Mi&nimize|Ma&ximize(g)|-|&Close";
    const struct {
        UINT dialog;
        const char* keys;  // typed after Alt+Space
        const char* items;
        QPoint moved;
        const char* name;
        bool minimized;
    } cases[] = {
        {kFormTemplate, "{Enter}{Right}{Down}{Enter}xyz", kFrame, {8, 8}, "xyz", false},
        {kFormTemplate, "{Enter}{Left}{Left}{Escape}xyz", kFrame, {0, 0}, "xyz", false},
        {kFormTemplate, "m{Up}{Enter}xyz", kFrame, {0, -8}, "xyz", false},
        {kFormTemplate, "{Escape}xyz", kFrame, {0, 0}, "xyz", false},
        {kMinimizableTemplate, "{Down}{Enter}{Left}{Enter}xyz", kMinimizable, {-8, 0}, "xyz", false},
        {kMinimizableTemplate, "n", kMinimizable, {0, 0}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialog == kFormTemplate ? "dialog frame, " : "minimize box, ") + c.keys);
        UiDriver driver;
        driver.OnPopupMenuAnsweredByKeys();
        CDialog dialog(c.dialog);
        ASSERT_TRUE(dialog.Create(c.dialog));
        dialog.ShowWindow(SW_SHOW);
        ASSERT_EQ(tav::testing::ClickControl(dialog.GetDlgItem(IDC_NAME)->m_hWnd), "");
        const QPoint from = dialog.m_hWnd->pos();
        const ShownMenus shown;
        std::string error;
        EXPECT_TRUE(tav::testing::TypeKeys(std::string("{Alt+Space}") + c.keys, error)) << error;
        CString name;
        tav::ui::PumpEventsFor(10000, [&] {
            dialog.GetDlgItemText(IDC_NAME, name);
            // (a window manager tells the window's place some time after it is asked for)
            return name == c.name && !QApplication::activePopupWidget() && !tav::ui::KeysWaiting()
                && dialog.m_hWnd->isMinimized() == c.minimized && dialog.m_hWnd->pos() - from == c.moved;
        });
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(shown.menus, std::vector<std::string>{c.items});
        EXPECT_EQ(dialog.m_hWnd->pos() - from, c.moved);
        EXPECT_EQ(dialog.m_hWnd->isMinimized(), c.minimized);
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        dialog.DestroyWindow();
    }
}

namespace {
// A modeless window over a form, owned by it, and the edit in it that the hand clicks; Escape ends it.
struct ModelessWindow {
    const char* name;
    std::function<CWnd*(CWnd* owner)> open;
    UINT edit;
};
}  // namespace

// Keys typed right after the Escape that closes or hides a modeless window that has the focus reach
// the window that takes the focus next, its owner, in the order typed: also those the display gave to
// the modeless window before the program read them, and those it took as that window went.
TEST(TypeAhead, KeysTypedAsAModelessWindowGoesReachItsOwner)
{
    if (!tav::testing::DisplayHandsOn())
        GTEST_SKIP() << "the keys come through the display server";
    std::unique_ptr<CFindReplaceDialog> find;
    std::unique_ptr<CFormDlg> form2;
    const ModelessWindow windows[] = {
        {"find dialog, closed", [&find](CWnd* owner) -> CWnd* {
             find = std::make_unique<CFindReplaceDialog>();
             find->Create(TRUE, "", nullptr, FR_DOWN, owner);
             return find.get();
         }, IDC_FIND_WHAT},
        {"dialog, hidden", [&form2](CWnd* owner) -> CWnd* {
             form2 = std::make_unique<CFormDlg>(owner);
             form2->Create(kFormTemplate, owner);
             form2->ShowWindow(SW_SHOW);
             return form2.get();
         }, IDC_NAME},
    };
    for (const Slowness& slowness : kSlownesses)
        for (const ModelessWindow& window : windows) {
            SCOPED_TRACE(std::string(window.name) + ", " + slowness.name);
            UiDriver driver;
            CFormDlg form;
            ASSERT_TRUE(form.Create(kFormTemplate));
            form.ShowWindow(SW_SHOW);
            ASSERT_EQ(tav::testing::ClickControl(form.GetDlgItem(IDC_NAME)->m_hWnd), "");
            CWnd* modeless = window.open(&form);
            ASSERT_EQ(tav::testing::ClickControl(modeless->GetDlgItem(window.edit)->m_hWnd), "");
            const SlowAtTheEscape slow(form.m_hWnd, slowness.atTheEscape);
            std::string error;
            EXPECT_TRUE(tav::testing::TypeKeys("{Escape}abcdef", error)) << error;
            CString name;
            tav::ui::PumpEventsFor(10000, [&] {
                form.GetDlgItemText(IDC_NAME, name);
                return name.MakeLower() == "abcdef";
            });
            EXPECT_EQ(name.str(), "abcdef");
            if (modeless->GetSafeHwnd())
                modeless->DestroyWindow();
            form.DestroyWindow();
        }
}
