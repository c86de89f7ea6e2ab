// Every kind of control tells its dialog of a change only once the change is made: the handler reads
// what the control shows, whether the mouse, the keyboard or the program made the change.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/Keys.h"
#include "platform/testing/UiDriver.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/Afxwin.h"
#include "platform/ui/UiHooks.h"

using namespace tav::testing;

namespace {
constexpr UINT kTemplate = 9101;
enum : int {
    IDC_LIST = 1201,
    IDC_COMBO,
    IDC_VIEW,
    IDC_CHECK,
    IDC_RADIO1,
    IDC_RADIO2,
    IDC_EDIT,
    IDC_DATE,
    IDC_BUDDY,
    IDC_SPIN,
    IDC_TYPED,
};

const bool registered = AfxRegisterDialogTemplate({kTemplate, "Notifications", 260, 200, {},
    {
        {DlgCtl::ListBox, IDC_LIST, "", {7, 7, 80, 40}, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::ComboBox, IDC_COMBO, "", {100, 7, 80, 60}, CBS_DROPDOWNLIST | WS_TABSTOP},
        {DlgCtl::ListView, IDC_VIEW, "", {7, 52, 120, 50}, LVS_REPORT | LVS_SINGLESEL | WS_TABSTOP},
        {DlgCtl::CheckBox, IDC_CHECK, "Check", {140, 52, 60, 10}, WS_TABSTOP},
        {DlgCtl::RadioButton, IDC_RADIO1, "One", {140, 66, 50, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, IDC_RADIO2, "Two", {140, 80, 50, 10}},
        {DlgCtl::EditText, IDC_EDIT, "", {7, 110, 80, 12}, ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP},
        {DlgCtl::DateTimePicker, IDC_DATE, "", {100, 110, 80, 12}, DTS_UPDOWN | WS_TABSTOP},
        {DlgCtl::EditText, IDC_BUDDY, "", {7, 130, 40, 12}, ES_NUMBER | WS_TABSTOP},
        {DlgCtl::UpDown, IDC_SPIN, "", {47, 130, 10, 12}, UDS_AUTOBUDDY | UDS_SETBUDDYINT},
        {DlgCtl::ComboBox, IDC_TYPED, "", {100, 130, 80, 60}, CBS_DROPDOWN | WS_TABSTOP},
        {DlgCtl::DefPushButton, IDOK, "OK", {200, 180, 50, 14}, WS_TABSTOP},
    }});

// Each handler notes what its control shows while it is told of the change.
class CNotifyDlg : public CDialog {
public:
    CNotifyDlg() : CDialog(kTemplate) {}
    std::map<int, std::vector<CString>> m_seen;
    CString m_doubleClicked;
    CString m_viewDoubleClicked;
    // The drop-down's field as its selection-change handler read it.
    std::vector<CString> m_typedField;

    // What the control shows now, read as a handler reads it.
    CString Shown(int id)
    {
        CWnd* control = GetDlgItem(id);
        switch (id) {
        case IDC_LIST: return Number(static_cast<CListBox*>(control)->GetCurSel());
        case IDC_COMBO:
        case IDC_TYPED: return Number(static_cast<CComboBox*>(control)->GetCurSel());
        case IDC_VIEW: return Number(static_cast<CListCtrl*>(control)->GetNextItem(-1, LVNI_SELECTED));
        case IDC_CHECK: return Number(static_cast<CButton*>(control)->GetCheck());
        case IDC_RADIO1:
        case IDC_RADIO2: return Number(GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO2));
        case IDC_DATE: {
            CTime time;
            static_cast<CDateTimeCtrl*>(control)->GetTime(time);
            return time.Format("%Y-%m-%d");
        }
        case IDC_SPIN: return Number(static_cast<CSpinButtonCtrl*>(control)->GetPos());
        default: {
            CString text;
            control->GetWindowText(text);
            return text;
        }
        }
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LIST));
        auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_COMBO));
        auto* typed = static_cast<CComboBox*>(GetDlgItem(IDC_TYPED));
        auto* view = static_cast<CListCtrl*>(GetDlgItem(IDC_VIEW));
        view->InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        // More entries than the list shows, so that some are reached only by its scroll bar.
        for (const char* name : {"ADAMS", "BAKER", "CLARK", "DAVIS", "EVANS", "FROST", "GREEN", "HOLMES"}) {
            list->AddString(name);
            combo->AddString(name);
            typed->AddString(name);
            view->InsertItem(view->GetItemCount(), name);
        }
        auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SPIN));
        spin->SetRange32(0, 99);
        spin->SetPos(5);
        const CTime start(2026, 3, 1, 0, 0, 0);
        static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_DATE))->SetTime(&start);
        m_seen.clear();
        return TRUE;
    }

private:
    static CString Number(int n) { return CString(std::to_string(n)); }
    void Note(int id) { m_seen[id].push_back(Shown(id)); }
    void OnList() { Note(IDC_LIST); }
    void OnListDoubleClick() { m_doubleClicked = Shown(IDC_LIST); }
    void OnCombo() { Note(IDC_COMBO); }
    void OnTyped()
    {
        Note(IDC_TYPED);
        CString text;
        GetDlgItem(IDC_TYPED)->GetWindowText(text);
        m_typedField.push_back(text);
    }
    void OnView(NMHDR*, LRESULT*) { Note(IDC_VIEW); }
    void OnViewDoubleClick(NMHDR*, LRESULT*) { m_viewDoubleClicked = Shown(IDC_VIEW); }
    void OnCheck() { Note(IDC_CHECK); }
    void OnRadio() { Note(IDC_RADIO1); }
    void OnEdit() { Note(IDC_EDIT); }
    void OnDate(NMHDR*, LRESULT*) { Note(IDC_DATE); }
    void OnBuddy() { Note(IDC_SPIN); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifyDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_LIST, OnList)
    ON_LBN_DBLCLK(IDC_LIST, OnListDoubleClick)
    ON_CBN_SELCHANGE(IDC_COMBO, OnCombo)
    ON_CBN_SELCHANGE(IDC_TYPED, OnTyped)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_VIEW, OnView)
    ON_NOTIFY(NM_DBLCLK, IDC_VIEW, OnViewDoubleClick)
    ON_BN_CLICKED(IDC_CHECK, OnCheck)
    ON_BN_CLICKED(IDC_RADIO1, OnRadio)
    ON_BN_CLICKED(IDC_RADIO2, OnRadio)
    ON_EN_CHANGE(IDC_EDIT, OnEdit)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DATE, OnDate)
    ON_EN_CHANGE(IDC_BUDDY, OnBuddy)
END_MESSAGE_MAP()

using Action = std::function<std::string(CNotifyDlg&)>;

HWND Control(CNotifyDlg& dlg, int id) { return dlg.GetDlgItem(id)->m_hWnd; }
Action Entry(int id, int index) { return [=](CNotifyDlg& d) { return ClickEntry(Control(d, id), index); }; }
Action Mouse(int id) { return [=](CNotifyDlg& d) { return ClickControl(Control(d, id)); }; }
Action MouseAt(int id, int x, int y) { return [=](CNotifyDlg& d) { return ClickAt(Control(d, id), {x, y}); }; }
Action Keys(const char* keys)
{
    return [=](CNotifyDlg&) {
        std::string error;
        return TypeKeys(keys, error) ? std::string() : error;
    };
}
Action Program(std::function<void(CNotifyDlg&)> change)
{
    return [=](CNotifyDlg& d) {
        change(d);
        return std::string();
    };
}
}  // namespace

// A row: the control, whose handler is watched, and the changes made to it in turn. After each, the
// handler must have been told and must have read what the control shows.
TEST(NotificationOrder, EveryControlTellsItsDialogAfterTheChangeByMouseKeyboardOrProgram)
{
    struct Case {
        const char* name;
        int watched;
        std::vector<Action> changes;
    } cases[] = {
        {"list box", IDC_LIST, {Entry(IDC_LIST, 1), Keys("{Down}"), Entry(IDC_LIST, 7), Keys("{Home}")}},
        {"combo box", IDC_COMBO, {Entry(IDC_COMBO, 2), Keys("{Down}"), Entry(IDC_COMBO, 7)}},
        {"drop-down combo box", IDC_TYPED, {Entry(IDC_TYPED, 2), Keys("{Down}"), Entry(IDC_TYPED, 7), Keys("{Up}")}},
        {"list control", IDC_VIEW, {Entry(IDC_VIEW, 1), Keys("{Down}"), Entry(IDC_VIEW, 6), Keys("{Up}")}},
        {"check box", IDC_CHECK, {Mouse(IDC_CHECK), Keys(" "), Mouse(IDC_CHECK)}},
        {"radio buttons", IDC_RADIO1, {Mouse(IDC_RADIO2), Mouse(IDC_RADIO1), Mouse(IDC_RADIO2)}},
        {"edit", IDC_EDIT,
         {Mouse(IDC_EDIT), Keys("AB"), Keys("{Backspace}"),
          Program([](CNotifyDlg& d) { d.SetDlgItemText(IDC_EDIT, "XY"); })}},
        {"date-time", IDC_DATE, {Mouse(IDC_DATE), Keys("{Up}"), Keys("{Down}{Down}")}},
        {"spin", IDC_SPIN, {MouseAt(IDC_SPIN, 4, 2), Mouse(IDC_BUDDY), Keys("{End}7")}},
    };
    for (const Case& c : cases) {
        CNotifyDlg dlg;
        ASSERT_TRUE(dlg.Create(kTemplate));
        dlg.ShowWindow(SW_SHOW);
        for (size_t step = 0; step < c.changes.size(); ++step) {
            dlg.m_seen.clear();
            const CString before = dlg.Shown(c.watched);
            ASSERT_EQ(c.changes[step](dlg), "") << c.name << ", change " << step;
            const CString after = dlg.Shown(c.watched);
            if (after == before)
                continue;  // a change that changed nothing (a click into an edit) tells nothing
            ASSERT_FALSE(dlg.m_seen[c.watched].empty()) << c.name << ", change " << step << ": not told";
            EXPECT_EQ(dlg.m_seen[c.watched].back(), after) << c.name << ", change " << step;
            for (const CString& seen : dlg.m_seen[c.watched])
                EXPECT_NE(seen, before) << c.name << ", change " << step << ": told before the change";
        }
        dlg.DestroyWindow();
    }
}

// A drop-down combo box's edit field selects no entry: a typed text that equals one is no choice from
// the list when the focus leaves the box or Enter is pressed. The text stays as typed.
TEST(NotificationOrder, ADropDownsTypedTextIsNoSelectionChange)
{
    for (const char* leave : {"{Tab}", "{Enter}"}) {
        CNotifyDlg dlg;
        ASSERT_TRUE(dlg.Create(kTemplate));
        dlg.ShowWindow(SW_SHOW);
        ASSERT_EQ(ClickEntry(Control(dlg, IDC_TYPED), 1), "");
        dlg.m_seen.clear();
        ASSERT_EQ(TypeInto(Control(dlg, IDC_TYPED), "DAVIS"), "");
        ASSERT_EQ(Keys(leave)(dlg), "") << leave;
        EXPECT_EQ(dlg.m_seen.count(IDC_TYPED), 0u) << leave;
        EXPECT_EQ(dlg.Shown(IDC_TYPED), "1") << leave;
        CString text;
        dlg.GetDlgItem(IDC_TYPED)->GetWindowText(text);
        EXPECT_EQ(text, "DAVIS") << leave;
        dlg.DestroyWindow();
    }
}

// A choice from a drop-down's list is told while the field still holds what the user left there (a
// handler that opens a box, which takes the focus from the box, reads that text too); the field shows
// the chosen entry once the handler returns.
TEST(NotificationOrder, ADropDownsFieldTakesTheChosenEntryOnceItsHandlerReturns)
{
    const struct {
        const char* how;
        Action choose;
        const char* chosen;
    } ways[] = {
        {"the mouse", Entry(IDC_TYPED, 3), "DAVIS"},
        {"Down", Keys("{Down}"), "CLARK"},
        {"Alt+Down, Down, Enter", Keys("{Alt+Down}{Down}{Enter}"), "CLARK"},
    };
    for (const auto& way : ways) {
        CNotifyDlg dlg;
        ASSERT_TRUE(dlg.Create(kTemplate));
        dlg.ShowWindow(SW_SHOW);
        ASSERT_EQ(ClickEntry(Control(dlg, IDC_TYPED), 1), "");
        ASSERT_EQ(TypeInto(Control(dlg, IDC_TYPED), "BAKER NEW"), "");
        dlg.m_typedField.clear();
        ASSERT_EQ(way.choose(dlg), "") << way.how;
        EXPECT_EQ(dlg.m_typedField, std::vector<CString>{"BAKER NEW"}) << way.how;
        CString text;
        dlg.GetDlgItem(IDC_TYPED)->GetWindowText(text);
        EXPECT_EQ(text, way.chosen) << way.how;
        dlg.DestroyWindow();
    }
}

// What a user cannot reach, the hands cannot either, and they say why.
TEST(NotificationOrder, HandsRefuseWhatAUserCannotReach)
{
    CNotifyDlg dlg;
    ASSERT_TRUE(dlg.Create(kTemplate));
    dlg.ShowWindow(SW_SHOW);
    dlg.GetDlgItem(IDC_CHECK)->EnableWindow(FALSE);
    dlg.GetDlgItem(IDC_RADIO1)->ShowWindow(SW_HIDE);
    EXPECT_EQ(ClickControl(Control(dlg, IDC_CHECK)), "is disabled");
    EXPECT_EQ(ClickControl(Control(dlg, IDC_RADIO1)), "is hidden");
    EXPECT_EQ(ClickEntry(Control(dlg, IDC_LIST), 20), "has no entry 20");
    EXPECT_EQ(dlg.m_seen.count(IDC_CHECK) + dlg.m_seen.count(IDC_RADIO1) + dlg.m_seen.count(IDC_LIST), 0u);
    dlg.DestroyWindow();
}

// A script's steps are the same hands: a double click on an entry out of view scrolls to it and
// double-clicks it, and the selection the dialog reads is what the script chose.
TEST(NotificationOrder, ScriptStepsSelectAndDoubleClickAsAUserDoes)
{
    UiDriver driver;
    driver.OnDialog(kTemplate)
        .Select(IDC_COMBO, "evans")
        .Check(IDC_RADIO2, 1)
        .DoubleClick(IDC_LIST, "HOLMES")
        .DoubleClick(IDC_VIEW, "GREEN")
        .Click(IDOK);
    CNotifyDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_viewDoubleClicked, "6") << "the list control tells its dialog of the double click";
    EXPECT_EQ(dlg.m_seen[IDC_COMBO], std::vector<CString>{"4"});
    EXPECT_EQ(dlg.m_seen[IDC_RADIO1], std::vector<CString>{CString(std::to_string(IDC_RADIO2))});
    EXPECT_EQ(dlg.m_seen[IDC_LIST], std::vector<CString>{"7"});
    EXPECT_EQ(dlg.m_doubleClicked, "7");
}

// Down from the last row the list control shows whole scrolls it by one row: the new row is shown
// whole, below the heading and above the bottom edge, and every row moves up by one row's height.
TEST(NotificationOrder, DownFromTheLastRowShownScrollsTheListControlByOneRow)
{
    CNotifyDlg dlg;
    ASSERT_TRUE(dlg.Create(kTemplate));
    dlg.ShowWindow(SW_SHOW);
    auto* view = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_VIEW));
    auto* area = qobject_cast<QAbstractScrollArea*>(view->m_hWnd);
    auto* header = view->m_hWnd->findChild<QHeaderView*>();
    ASSERT_TRUE(area && header);
    // Where a row is on the list's window, as a user sees it.
    const auto shownAt = [&](int row) {
        CRect item;
        view->GetItemRect(row, &item, LVIR_BOUNDS);
        return QRect(area->viewport()->mapTo(view->m_hWnd, QPoint(item.left, item.top)), QSize(item.Width(), item.Height()));
    };
    const int headingBottom = header->geometry().bottom();
    const int shownBottom = area->viewport()->geometry().bottom();
    const auto wholeInView = [&](int row) { return shownAt(row).top() > headingBottom && shownAt(row).bottom() <= shownBottom; };

    ASSERT_EQ(ClickEntry(Control(dlg, IDC_VIEW), 0), "");
    std::string error;
    while (wholeInView(view->GetNextItem(-1, LVNI_SELECTED) + 1))
        ASSERT_TRUE(TypeKeys("{Down}", error)) << error;
    const int last = view->GetNextItem(-1, LVNI_SELECTED);
    ASSERT_GT(last, 0) << "the list shows more than one row";
    ASSERT_LT(last, view->GetItemCount() - 1) << "the list has rows below those shown";
    const QRect lastBefore = shownAt(last);
    EXPECT_TRUE(wholeInView(0)) << "not scrolled yet";

    ASSERT_TRUE(TypeKeys("{Down}", error)) << error;
    EXPECT_EQ(view->GetNextItem(-1, LVNI_SELECTED), last + 1);
    EXPECT_TRUE(wholeInView(last + 1)) << "the new row is shown whole, below the heading";
    EXPECT_EQ(shownAt(last).top(), lastBefore.top() - lastBefore.height()) << "scrolled by exactly one row";
    EXPECT_EQ(shownAt(last + 1).top(), lastBefore.top());
    EXPECT_FALSE(wholeInView(0)) << "the first row went out of view";
    EXPECT_TRUE(wholeInView(1));
    dlg.DestroyWindow();
}

namespace {
// A drop-down combo box's field by its text, any other control as its handler reads it.
CString Read(CNotifyDlg& dlg, int id)
{
    CString text;
    dlg.GetDlgItemText(id, text);
    return id == IDC_TYPED ? text : dlg.Shown(id);
}
}  // namespace

// Shift+F10 and the menu key on each kind of control, as Windows takes them: a list, a drop-down
// list, a list control, a check box and a date picker open no menu, and the keys after the
// request go on into the control; an edit and a drop-down combo box's field open the edit's menu
// (Undo, Cut, Copy, Paste, Delete, Select All), which the keys after it work.
TEST(ContextMenuKey, EachKindOfControlTakesTheRequestAndTheKeysAfterIt)
{
    const struct {
        const char* name;
        int control;
        Action focus;
        const char* keys;
        const char* shown;  // nullptr: changed from how it was
    } cases[] = {
        {"list box", IDC_LIST, Entry(IDC_LIST, 1), "{Shift+F10}{Down}", "2"},
        {"combo box", IDC_COMBO, Entry(IDC_COMBO, 1), "{Menu}{Down}", "2"},
        {"list control", IDC_VIEW, Entry(IDC_VIEW, 1), "{Shift+F10}{Down}", "2"},
        {"check box", IDC_CHECK, Mouse(IDC_CHECK), "{Menu} ", "0"},
        {"edit", IDC_EDIT, Mouse(IDC_EDIT), "abc{Shift+F10}a{Shift+F10}d{End}x", "x"},
        {"edit", IDC_EDIT, Mouse(IDC_EDIT), "abc{Shift+F10}{Escape}x", "abcx"},
        {"drop-down combo box", IDC_TYPED, Mouse(IDC_TYPED), "abc{Menu}a{Menu}{Down}{Enter}{End}x", "x"},
        {"date picker", IDC_DATE, Mouse(IDC_DATE), "{Shift+F10}{Up}", nullptr},
        {"date picker", IDC_DATE, Mouse(IDC_DATE), "{Menu}{Down}", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.keys);
        UiDriver driver;
        CNotifyDlg dlg;
        ASSERT_TRUE(dlg.Create(kTemplate));
        dlg.ShowWindow(SW_SHOW);
        ASSERT_EQ(c.focus(dlg), "");
        const CString before = Read(dlg, c.control);
        ASSERT_EQ(Keys(c.keys)(dlg), "");
        const auto done = [&] { return c.shown ? Read(dlg, c.control) == c.shown : Read(dlg, c.control) != before; };
        tav::ui::PumpEventsFor(10000, done);
        EXPECT_TRUE(done()) << Read(dlg, c.control) << " (was " << before << ")";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
        dlg.DestroyWindow();
    }
}
