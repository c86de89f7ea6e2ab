/*
 * Shows stored fit tests one at a time, picked from a sorted list, and lets the user edit, save,
 * search and print them. A selection makes the manager load a record; ShowFound then moves it
 * through the string members into the edits, and OnSave takes the reverse path. The record behind
 * m_pFitTest is shared with the host and the manager, so each load replaces its contents. Two
 * flags track pending edits: one for any field, one for the name and ID fields that form part of
 * the list text. Leaving a record goes through DiscardOrSave first.
 */
#include "fittest/FitTestDataDlg.h"

#include <utility>

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "core/IniFunctions.h"
#include "database/FitTestDataManager.h"
#include "fittest/FitTestResultsDlg.h"
#include "fittest/ProtocolDlg.h"
#include "fittest/SelectRespiratorDlg.h"

namespace {

enum {
    IDC_RECORD_LIST = 648,
    IDC_ID_NUMBER = 647,
    IDC_LAST_NAME = 107,
    IDC_FIRST_NAME = 113,
    IDC_COMPANY = 119,
    IDC_LOCATION = 125,
    IDC_TEST_DATE = 131,
    IDC_TEST_DATE_FORMAT = 639,
    IDC_TEST_TIME = 136,
    IDC_DUE_DATE = 140,
    IDC_DUE_DATE_FORMAT = 641,
    IDC_MASK_SIZE = 145,
    IDC_NOTE = 309,
    IDC_SERIAL_NO = 313,
    IDC_OPERATOR = 316,
    IDC_PASS_LEVEL = 157,
    IDC_OVERALL_FF = 164,
    IDC_OVERALL_PASS = 171,
    IDC_PERIOD = 203,
    IDC_CUSTOM1_DATA = 176,
    IDC_CUSTOM2_DATA = 181,
    IDC_CUSTOM3_DATA = 189,
    IDC_CUSTOM4_DATA = 197,
    IDC_CUSTOM1_LABEL = 650,
    IDC_CUSTOM2_LABEL = 651,
    IDC_CUSTOM3_LABEL = 654,
    IDC_CUSTOM4_LABEL = 657,
    IDC_PROTOCOL = 301,
    IDC_SHOW_PROTOCOL = 643,
    IDC_RESPIRATOR = 305,
    IDC_SHOW_RESPIRATOR = 645,
    IDC_VIEW_RESULTS = 502,
    IDC_SEARCH = 520,
    IDC_PRINT_CARD = 480,
    IDC_PRINT_REPORT = 635,
    IDC_SAVE = 1122,
    IDC_EXIT = 1123,
};

// Stored as "Return Dialog" in [CardOptions] when a card cannot be printed until its settings are
// chosen.
constexpr UINT kSingleFitTestCommand = 367;
constexpr UINT kCustomData[4] = {IDC_CUSTOM1_DATA, IDC_CUSTOM2_DATA, IDC_CUSTOM3_DATA, IDC_CUSTOM4_DATA};
constexpr UINT kCustomLabel[4] = {IDC_CUSTOM1_LABEL, IDC_CUSTOM2_LABEL, IDC_CUSTOM3_LABEL, IDC_CUSTOM4_LABEL};
// The edits that ShowFound and DisableAll switch together, read-only ones included. A new edit
// belongs here too, or it stays enabled when no record is shown.
constexpr UINT kEdits[] = {IDC_ID_NUMBER, IDC_LAST_NAME, IDC_FIRST_NAME, IDC_COMPANY, IDC_LOCATION, IDC_TEST_DATE,
                           IDC_TEST_TIME, IDC_DUE_DATE, IDC_MASK_SIZE, IDC_NOTE, IDC_SERIAL_NO, IDC_OPERATOR,
                           IDC_PASS_LEVEL, IDC_OVERALL_FF, IDC_OVERALL_PASS, IDC_PERIOD, IDC_CUSTOM1_DATA,
                           IDC_CUSTOM2_DATA, IDC_CUSTOM3_DATA, IDC_CUSTOM4_DATA, IDC_PROTOCOL, IDC_RESPIRATOR};
const char kCaption[] = "Fit Test Data";
const char kNotFound[] = "Fittest record not found in database";
// Typed text is turned to upper case by the control itself.
constexpr DWORD kEdit = ES_UPPERCASE | ES_AUTOHSCROLL | WS_TABSTOP;
// Read-only rather than disabled, so the text can still be selected and copied.
constexpr DWORD kShown = ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;

// Top of a field row in dialog units: Row(0) is 42, Row(3) is 42 + 51 = 93, and Row(8) is 178,
// whose 13-unit edit ends at 191, clear of the buttons at 202.
constexpr int Row(int n) { return 42 + 17 * n; }

DialogTemplate MakeTemplate()
{
    DialogTemplate t{CFitTestDataDlg::IDD, kCaption, 454, 250, DialogFont{}, {}};
    auto& c = t.controls;
    c.push_back({DlgCtl::LText, IDC_STATIC, "Sorted Records", {10, 8, 100, 10}});
    c.push_back({DlgCtl::ComboBox, IDC_RECORD_LIST, "", {10, 19, 434, 140},
                 CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP});
    const struct {
        const char* label;
        UINT id;
        int width;
        DWORD style;
    } left[] = {
        {"ID Number", IDC_ID_NUMBER, 60, kEdit}, {"Last Name", IDC_LAST_NAME, 100, kEdit},
        {"First Name", IDC_FIRST_NAME, 100, kEdit}, {"Company", IDC_COMPANY, 100, kEdit},
        {"Location", IDC_LOCATION, 100, kEdit}, {"Test Date", IDC_TEST_DATE, 56, kShown},
        {"Test Time", IDC_TEST_TIME, 34, kShown}, {"Due Date", IDC_DUE_DATE, 56, kShown},
        {"Mask Size", IDC_MASK_SIZE, 100, kEdit},
    };
    // The bound is the number of entries in left and has to change with it. The date edits end at
    // 62 + 56 = 118, which leaves room at 122 for the text that tells the date format.
    for (int n = 0; n < 9; ++n) {
        c.push_back({DlgCtl::LText, IDC_STATIC, left[n].label, {10, Row(n) + 2, 50, 10}});
        c.push_back({DlgCtl::EditText, left[n].id, "", {62, Row(n), left[n].width, 13}, left[n].style});
        if (left[n].id == IDC_TEST_DATE)
            c.push_back({DlgCtl::LText, IDC_TEST_DATE_FORMAT, "", {122, Row(n) + 2, 44, 10}});
        if (left[n].id == IDC_DUE_DATE)
            c.push_back({DlgCtl::LText, IDC_DUE_DATE_FORMAT, "", {122, Row(n) + 2, 44, 10}});
    }
    c.push_back({DlgCtl::LText, IDC_STATIC, "Note (Limit 128 characters)", {174, Row(0) + 2, 118, 10}});
    c.push_back({DlgCtl::EditText, IDC_NOTE, "", {174, Row(1), 118, 30},
                 ES_MULTILINE | ES_UPPERCASE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP});
    const struct {
        const char* label;
        UINT id;
        int width;
        DWORD style;
    } middle[] = {
        {"Ambrix S/N", IDC_SERIAL_NO, 56, kShown}, {"Operator", IDC_OPERATOR, 56, kEdit},
        {"Pass Level", IDC_PASS_LEVEL, 40, kShown}, {"Overall Fit Factor", IDC_OVERALL_FF, 40, kShown},
        {"Overall Pass", IDC_OVERALL_PASS, 20, kShown},
    };
    // These rows start at Row(3) = 93 because the note box above runs from Row(1) = 59 to 89.
    for (int n = 0; n < 5; ++n) {
        c.push_back({DlgCtl::LText, IDC_STATIC, middle[n].label, {174, Row(n + 3) + 2, 60, 10}});
        c.push_back({DlgCtl::EditText, middle[n].id, "", {236, Row(n + 3), middle[n].width, 13}, middle[n].style});
    }
    c.push_back({DlgCtl::LText, IDC_STATIC, "Next Test in", {174, Row(8) + 2, 60, 10}});
    c.push_back({DlgCtl::EditText, IDC_PERIOD, "", {236, Row(8), 20, 13}, kShown});
    c.push_back({DlgCtl::LText, IDC_STATIC, "Months", {260, Row(8) + 2, 32, 10}});
    // The custom labels start out empty; ShowRecord fills them from the test or from the options.
    for (int n = 0; n < 4; ++n) {
        c.push_back({DlgCtl::LText, kCustomLabel[n], "", {310, Row(n) + 2, 52, 10}});
        c.push_back({DlgCtl::EditText, kCustomData[n], "", {364, Row(n), 80, 13}, kEdit});
    }
    c.push_back({DlgCtl::PushButton, IDC_SHOW_PROTOCOL, "&Protocol", {10, 202, 50, 14}, WS_TABSTOP});
    c.push_back({DlgCtl::EditText, IDC_PROTOCOL, "", {62, 202, 110, 13}, kShown});
    c.push_back({DlgCtl::PushButton, IDC_SHOW_RESPIRATOR, "&Respirator", {182, 202, 50, 14}, WS_TABSTOP});
    c.push_back({DlgCtl::EditText, IDC_RESPIRATOR, "", {236, 202, 208, 13}, kShown});
    c.push_back({DlgCtl::PushButton, IDC_VIEW_RESULTS, "&View Results", {10, 228, 56, 14}, WS_TABSTOP});
    c.push_back({DlgCtl::PushButton, IDC_SEARCH, "&Search", {71, 228, 56, 14}, WS_TABSTOP});
    c.push_back({DlgCtl::PushButton, IDC_PRINT_CARD, "Print &Card", {132, 228, 56, 14}, WS_TABSTOP});
    c.push_back({DlgCtl::PushButton, IDC_PRINT_REPORT, "&Print Report", {193, 228, 56, 14}, WS_TABSTOP});
    // Disabled until an edit is made: OnChangeField enables it, and a load or a completed save
    // disables it again.
    c.push_back({DlgCtl::DefPushButton, IDC_SAVE, "&Save", {330, 228, 54, 14}, WS_DISABLED | WS_TABSTOP});
    c.push_back({DlgCtl::PushButton, IDC_EXIT, "&Exit", {390, 228, 54, 14}, WS_TABSTOP});
    return t;
}

// Registered during static initialization, so the template is known before a dialog is
// constructed.
const bool g_registered = AfxRegisterDialogTemplate(MakeTemplate());

}  // namespace

// Edits of the ID number and the names go to OnChangeKeyField, the other editable fields to
// OnChangeField. Read-only fields have no entry, as the user cannot change them.
BEGIN_MESSAGE_MAP(CFitTestDataDlg, CFitTestDialog)
    ON_CBN_SELCHANGE(IDC_RECORD_LIST, OnSelchangeRecordList)
    ON_BN_CLICKED(IDC_SAVE, OnSaveClicked)
    ON_BN_CLICKED(IDC_EXIT, OnExitClicked)
    ON_BN_CLICKED(IDC_PRINT_REPORT, OnPrintReport)
    ON_BN_CLICKED(IDC_PRINT_CARD, OnPrintCard)
    ON_BN_CLICKED(IDC_VIEW_RESULTS, OnViewResults)
    ON_BN_CLICKED(IDC_SEARCH, OnSearch)
    ON_BN_CLICKED(IDC_SHOW_PROTOCOL, OnShowProtocol)
    ON_BN_CLICKED(IDC_SHOW_RESPIRATOR, OnShowRespirator)
    ON_EN_CHANGE(IDC_ID_NUMBER, OnChangeKeyField)
    ON_EN_CHANGE(IDC_LAST_NAME, OnChangeKeyField)
    ON_EN_CHANGE(IDC_FIRST_NAME, OnChangeKeyField)
    ON_EN_CHANGE(IDC_COMPANY, OnChangeField)
    ON_EN_CHANGE(IDC_LOCATION, OnChangeField)
    ON_EN_CHANGE(IDC_MASK_SIZE, OnChangeField)
    ON_EN_CHANGE(IDC_NOTE, OnChangeField)
    ON_EN_CHANGE(IDC_OPERATOR, OnChangeField)
    ON_EN_CHANGE(IDC_CUSTOM1_DATA, OnChangeField)
    ON_EN_CHANGE(IDC_CUSTOM2_DATA, OnChangeField)
    ON_EN_CHANGE(IDC_CUSTOM3_DATA, OnChangeField)
    ON_EN_CHANGE(IDC_CUSTOM4_DATA, OnChangeField)
END_MESSAGE_MAP()

CFitTestDataDlg::CFitTestDataDlg(CWnd* pParent) : CFitTestDialog(IDD, pParent)
{
    (void)g_registered;
    EnterPressesDefault();
}

// Moves the text both ways between controls and members. While reading, a DDV limit that is
// exceeded stops the exchange and makes UpdateData return FALSE, which OnSave relies on. Each DDV
// check must directly follow the DDX call of its field, since it reports on the control exchanged
// last.
void CFitTestDataDlg::DoDataExchange(CDataExchange* pDX)
{
    CFitTestDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ID_NUMBER, m_strIdNumber);
    DDV_MaxChars(pDX, m_strIdNumber, 11);
    DDX_Text(pDX, IDC_LAST_NAME, m_strLastName);
    DDV_MaxChars(pDX, m_strLastName, 25);
    DDX_Text(pDX, IDC_FIRST_NAME, m_strFirstName);
    DDV_MaxChars(pDX, m_strFirstName, 25);
    DDX_Text(pDX, IDC_COMPANY, m_strCompany);
    DDV_MaxChars(pDX, m_strCompany, 25);
    DDX_Text(pDX, IDC_LOCATION, m_strLocation);
    DDV_MaxChars(pDX, m_strLocation, 25);
    DDX_Text(pDX, IDC_TEST_DATE, m_strTestDate);
    DDX_Text(pDX, IDC_TEST_TIME, m_strTestTime);
    DDX_Text(pDX, IDC_DUE_DATE, m_strDueDate);
    DDX_Text(pDX, IDC_MASK_SIZE, m_strMaskSize);
    DDV_MaxChars(pDX, m_strMaskSize, 25);
    DDX_Text(pDX, IDC_NOTE, m_strNote);
    DDV_MaxChars(pDX, m_strNote, 128);
    DDX_Text(pDX, IDC_SERIAL_NO, m_strSerialNo);
    DDX_Text(pDX, IDC_OPERATOR, m_strOperator);
    DDV_MaxChars(pDX, m_strOperator, 25);
    DDX_Text(pDX, IDC_PASS_LEVEL, m_strPassLevel);
    DDX_Text(pDX, IDC_OVERALL_FF, m_strOverallFF);
    DDX_Text(pDX, IDC_OVERALL_PASS, m_strOverallPass);
    DDX_Text(pDX, IDC_PERIOD, m_strPeriod);
    for (int i = 0; i < 4; ++i) {
        DDX_Text(pDX, static_cast<int>(kCustomData[i]), m_strCustomData[i]);
        DDV_MaxChars(pDX, m_strCustomData[i], 25);
        DDX_Text(pDX, static_cast<int>(kCustomLabel[i]), m_strCustomLabel[i]);
    }
    DDX_Text(pDX, IDC_PROTOCOL, m_strProtocol);
    DDX_Text(pDX, IDC_RESPIRATOR, m_strRespirator);
    // Both labels share one member, as the test date and the due date use the same format.
    DDX_Text(pDX, IDC_TEST_DATE_FORMAT, m_strDateFormat);
    DDX_Text(pDX, IDC_DUE_DATE_FORMAT, m_strDateFormat);
}

BOOL CFitTestDataDlg::OnInitDialog()
{
    CFitTestDialog::OnInitDialog();
    CWaitCursor wait;
    // These limits match those in DoDataExchange, so typing stops at the length that the check
    // would accept. Change both together.
    for (UINT id : {IDC_LAST_NAME, IDC_FIRST_NAME, IDC_COMPANY, IDC_LOCATION, IDC_MASK_SIZE, IDC_OPERATOR,
                    IDC_CUSTOM1_DATA, IDC_CUSTOM2_DATA, IDC_CUSTOM3_DATA, IDC_CUSTOM4_DATA})
        Edit(id)->LimitText(25);
    Edit(IDC_ID_NUMBER)->LimitText(11);
    Edit(IDC_NOTE)->LimitText(128);
    // These pointers belong to the host. ShowRecord reads m_pFitTest after each load, so it has to
    // be the same record that the manager fills.
    m_pFitTest = Host().GetCurFitTest();
    m_pOptions = Host().GetFitTestOptions();
    m_pFitTestMgr = Host().GetFitTestManager();
    m_strDateFormat = m_pOptions->GetDateFormatText();
    m_pFitTestMgr->InitializeDatabase();
    m_nMode = Host().GetMode();
    if (m_pFitTestMgr->RowsPresent()) {
        FillList();
        m_bChanged = m_bKeyChanged = FALSE;
        Enable(IDC_SAVE, FALSE);
        // The list text of the host's current test is built before anything is loaded, because a
        // load overwrites the record it is made from.
        CString current = CFitTestDataManager::FormatNameListEntry(
            m_pFitTest->Person.LASTNAME, m_pFitTest->Person.FIRSTNAME, m_pFitTest->Person.IDNUMBER,
            Host().FormatReadDate(m_pFitTest->TESTDATE, m_pFitTestMgr->GetStoredTestDate()), m_pFitTest->DESCRIPT,
            m_pFitTest->TESTTIME);
        SelectEntryOrFirst(IDC_RECORD_LIST, current);
        if (m_nMode == 1)
            SetWindowText("Edit Fit Test Table");
        // Mode 0 shows just the current test, so its list is locked and search, print and save are
        // hidden below. In the other modes the user can move through the list; the row identity is
        // passed by value and so survives the loads that refill m_pFitTest.
        if (m_nMode == 0)
            ShowStoredTest();
        else
            ShowSelectedTest(m_pFitTest->nRowIdentity);
        if (m_nMode == 0) {
            Enable(IDC_RECORD_LIST, FALSE);
            for (UINT id : {IDC_SEARCH, IDC_PRINT_REPORT, IDC_PRINT_CARD, IDC_SAVE})
                Show(id, FALSE);
        }
    } else {
        // With no tests stored there is nothing to load; Exit is left enabled as the way out.
        DisableAll();
    }
    m_bChanged = FALSE;
    UpdateFields(FALSE);
    return TRUE;
}

void CFitTestDataDlg::DisableAll()
{
    for (UINT id : {IDC_SHOW_PROTOCOL, IDC_SHOW_RESPIRATOR, IDC_VIEW_RESULTS, IDC_SEARCH, IDC_PRINT_REPORT,
                    IDC_PRINT_CARD, IDC_SAVE, IDC_RECORD_LIST})
        Enable(id, FALSE);
    for (UINT id : kEdits)
        Enable(id, FALSE);
}

// Also called after a key was edited, when the texts and the order of the list may have changed.
// It leaves the first entry selected, so callers select the one they want afterwards.
void CFitTestDataDlg::FillList()
{
    m_pFitTestMgr->InitializeDatabase();
    // Every test is an entry: the box reads the entries it shows or searches from the manager, never
    // the whole list at once; an entry searched by its text is found by its key.
    CFitTestDataManager* manager = m_pFitTestMgr;
    // The callbacks hold the manager's pointer, so the manager must outlive the combo box's use of
    // them.
    Combo(IDC_RECORD_LIST)->SetOwnerData(
        manager->GetNameListSize(), [manager](int first, int count) { return manager->GetNameListEntries(first, count); },
        [manager](const CString& entry) { return manager->FindNameListEntry(entry); });
    Combo(IDC_RECORD_LIST)->SetCurSel(0);
}

// The box has already moved when this notification arrives. If the user keeps the edits or the
// save fails, the selection goes back to m_strSelected, the entry whose record is still in the
// fields.
void CFitTestDataDlg::OnSelchangeRecordList()
{
    if (!DiscardOrSave()) {
        SelectEntryOrFirst(IDC_RECORD_LIST, m_strSelected);
        return;
    }
    SelectionChanged();
}

// TRUE means that the current record may be left: nothing was changed, the user agreed to discard,
// or the save succeeded. OnSave runs only when the discard was declined, and its failure keeps the
// user on the record.
BOOL CFitTestDataDlg::DiscardOrSave()
{
    CWaitCursor wait;
    UpdateFields(TRUE);
    if (!m_bChanged)
        return TRUE;
    return AskDiscardChanges(kCaption) || OnSave();
}

// Passes both the position and the text of the selection to the manager. Without a selection the
// fields stay as they are.
void CFitTestDataDlg::SelectionChanged()
{
    const CString selected = SelectedText(IDC_RECORD_LIST);
    if (selected.IsEmpty())
        return;
    CString storedDate;
    ShowFound(m_pFitTestMgr->GetFitTestForListEntry(Combo(IDC_RECORD_LIST)->GetCurSel(), selected, storedDate) != nullptr,
              selected);
}

// Steps through entries of equal text until the loaded row has the wanted identity. If entries 4,
// 5 and 6 read the same and the wanted row is 6, it loads 4, then 5, then 6 and stops. An identity
// of 0 means no particular row, so the first entry stands.
void CFitTestDataDlg::ShowSelectedTest(long long identity)
{
    // Tests of one key are listed with the same text: of those, the one of this row.
    CComboBox* list = Combo(IDC_RECORD_LIST);
    const int first = list->GetCurSel();
    const CString entry = SelectedText(IDC_RECORD_LIST);
    SelectionChanged();
    CString listed;
    // The first different text ends the search, which counts on equal texts standing next to each
    // other in the sorted list. Each step loads a record, because the identity is known only after
    // loading.
    for (int place = first + 1; identity && m_pFitTest->nRowIdentity != identity && place < list->GetCount(); ++place) {
        list->GetLBText(place, listed);
        if (listed != entry)
            break;
        list->SetCurSel(place);
        SelectionChanged();
    }
    // No entry matched, so the first of the equal entries is selected and loaded again; otherwise
    // the fields would show the last one tried.
    if (identity && m_pFitTest->nRowIdentity != identity && list->GetCurSel() != first) {
        list->SetCurSel(first);
        SelectionChanged();
    }
}

void CFitTestDataDlg::ShowStoredTest()
{
    // Its own row, not the first of its key: another test of the person and respirator may have been
    // stored in the same minute.
    ShowFound(m_pFitTestMgr->LoadStoredEntry(*m_pFitTest), SelectedText(IDC_RECORD_LIST));
}

// Common end of every load. It keeps the entry's text, which OnSave later hands to the manager as
// the old entry and a refused selection change returns to. When nothing was found, the fields are
// emptied and disabled.
void CFitTestDataDlg::ShowFound(BOOL bFound, const CString& selected)
{
    m_bShown = bFound;
    m_strSelected = bFound ? selected : CString();
    // Set before ShowRecord, which formats the test date with it.
    m_strStoredDate = bFound ? m_pFitTestMgr->GetStoredTestDate() : CString();
    for (UINT id : kEdits)
        Enable(id, bFound);
    for (UINT id : {IDC_SHOW_PROTOCOL, IDC_SHOW_RESPIRATOR, IDC_VIEW_RESULTS})
        Enable(id, bFound);
    if (bFound) {
        ShowRecord();
    } else {
        ClearFields();
        AfxMessageBox(kNotFound);
    }
    // Reset after the fields are filled, so that a freshly loaded record counts as unchanged.
    m_bChanged = FALSE;
    m_bKeyChanged = FALSE;
    Enable(IDC_SAVE, FALSE);
}

// Guards the two print handlers, whose buttons ShowFound does not disable when a record is
// missing.
BOOL CFitTestDataDlg::CheckShown()
{
    if (!m_bShown)
        AfxMessageBox(kNotFound);
    return m_bShown;
}

// Empties the dialog's strings but not the record behind m_pFitTest. The date format text stays,
// as it does not depend on a test.
void CFitTestDataDlg::ClearFields()
{
    for (CString* field : {&m_strIdNumber, &m_strLastName, &m_strFirstName, &m_strCompany, &m_strLocation, &m_strTestDate,
                           &m_strTestTime, &m_strDueDate, &m_strMaskSize, &m_strNote, &m_strSerialNo, &m_strOperator,
                           &m_strPassLevel, &m_strOverallFF, &m_strOverallPass, &m_strPeriod, &m_strProtocol,
                           &m_strRespirator})
        field->Empty();
    for (int i = 0; i < 4; ++i) {
        m_strCustomData[i].Empty();
        m_strCustomLabel[i].Empty();
    }
    UpdateFields(FALSE);
}

// Copies the loaded record into the members and then into the controls. ShowFound must have set
// m_strStoredDate for this record first.
void CFitTestDataDlg::ShowRecord()
{
    const TY_FITTEST& r = *m_pFitTest;
    const TY_PERSON& p = r.Person;
    m_strIdNumber = p.IDNUMBER;
    m_strLastName = p.LASTNAME;
    m_strFirstName = p.FIRSTNAME;
    m_strCompany = p.COMPANY;
    m_strLocation = p.LOCATION;
    m_strTestDate = Host().FormatReadDate(r.TESTDATE, m_strStoredDate);
    m_strTestTime = r.TESTTIME;
    m_strDueDate = Host().FormatReadDate(r.DUEDATE, m_pFitTestMgr->GetStoredDueDate());
    m_strMaskSize = r.MASKSIZE;
    m_strNote = p.PEOPNOTE;
    m_strSerialNo = r.SERIALNO;
    m_strOperator = r.OPERATOR;
    m_strPassLevel = FormatUnsigned(static_cast<unsigned>(r.FFPASSLEV));
    m_strOverallFF = FormatUnsigned(static_cast<unsigned>(r.OVERALLFF));
    m_strOverallPass = r.OVERALLPAS ? FLAG_YES : FLAG_NO;
    m_strPeriod = FormatUnsigned(r.PERIOD);
    const CString data[4] = {p.CUSTOM1DATA, p.CUSTOM2DATA, p.CUSTOM3DATA, p.CUSTOM4DATA};
    const CString labels[4] = {p.CUSTOM1LABEL, p.CUSTOM2LABEL, p.CUSTOM3LABEL, p.CUSTOM4LABEL};
    const CString names[4] = {m_pOptions->GetCustom1Name(), m_pOptions->GetCustom2Name(), m_pOptions->GetCustom3Name(),
                              m_pOptions->GetCustom4Name()};
    for (int i = 0; i < 4; ++i) {
        m_strCustomData[i] = data[i];
        // A test stored without labels names its fields as the options do.
        m_strCustomLabel[i] = labels[i].IsEmpty() ? names[i] : labels[i];
    }
    m_strProtocol = r.PROTOCOL;
    m_strRespirator = r.DESCRIPT;
    UpdateFields(FALSE);
}

// EN_CHANGE also comes when the program sets a field's text. Ignoring it while IsFilling holds
// keeps a load from looking like an edit by the user.
void CFitTestDataDlg::OnChangeField()
{
    if (IsFilling())
        return;
    m_bChanged = TRUE;
    Enable(IDC_SAVE);
}

// A key field is part of the list text, so besides the ordinary change it makes OnSave rebuild the
// list.
void CFitTestDataDlg::OnChangeKeyField()
{
    if (IsFilling())
        return;
    m_bKeyChanged = TRUE;
    OnChangeField();
}

// Uses the same order of parts as OnInitDialog: last name, first name, ID, date, respirator, time.
// The date member is already formatted for display, so it goes in as it is.
CString CFitTestDataDlg::ListTextOfFields() const
{
    return CFitTestDataManager::FormatNameListEntry(m_strLastName, m_strFirstName, m_strIdNumber, m_strTestDate,
                                                    m_strRespirator, m_strTestTime);
}

// Returns TRUE when no edits are left pending, also when there were none to begin with. The fields
// are read and cleaned, the key is checked, the record is filled and updated, and the list is
// rebuilt if the key changed. Print and exit depend on the result.
BOOL CFitTestDataDlg::OnSave()
{
    CWaitCursor wait;
    if (!UpdateData(TRUE))
        return FALSE;
    // The key is found again by its list text, which has commas between its parts: a key part with a
    // comma, typed blanks around it, or none at all would lose the test.
    const TY_PERSON& stored = m_pFitTest->Person;
    const std::pair<CString*, const CString*> keys[] = {
        {&m_strLastName, &stored.LASTNAME}, {&m_strFirstName, &stored.FIRSTNAME}, {&m_strIdNumber, &stored.IDNUMBER}};
    for (const auto& [key, part] : keys) {
        m_pOptions->RemoveCommas(*key, 0);
        TrimTypedKeyPart(*key, *part);
    }
    // Puts the cleaned key parts back into the edits, so the user sees what will be stored.
    UpdateData(FALSE);
    // Checked after the cleaning, so a part that the cleaning leaves empty is refused as well. Up
    // to here the record has not been touched.
    if (m_strLastName.IsEmpty() || m_strFirstName.IsEmpty() || m_strIdNumber.IsEmpty()) {
        MessageBox("LastName, First Name and ID Number are required fields", kCaption, MB_ICONWARNING | MB_OK);
        return FALSE;
    }
    // Only editable fields are copied back. Dates, serial number, fit factors, protocol and
    // respirator keep their loaded values.
    TY_PERSON& p = m_pFitTest->Person;
    p.COMPANY = m_strCompany;
    CString* data[4] = {&p.CUSTOM1DATA, &p.CUSTOM2DATA, &p.CUSTOM3DATA, &p.CUSTOM4DATA};
    for (int i = 0; i < 4; ++i)
        *data[i] = m_strCustomData[i];
    p.FIRSTNAME = m_strFirstName;
    p.IDNUMBER = m_strIdNumber;
    p.LASTNAME = m_strLastName;
    p.LOCATION = m_strLocation;
    m_pFitTest->MASKSIZE = m_strMaskSize;
    p.PEOPNOTE = m_strNote;
    m_pFitTest->OPERATOR = m_strOperator;
    // m_strSelected still holds the list text from the load, and with it the old key, while the
    // record already carries the new one. An unchanged record skips the update.
    if (m_bChanged && !m_pFitTestMgr->UpdateCurrentEntry(m_pFitTest, m_strSelected))
        return FALSE;  // the changes stay pending
    m_bChanged = FALSE;
    Enable(IDC_SAVE, FALSE);
    // A new name or ID changes the entry's text and perhaps its place, so the list is filled again
    // and the saved test looked up in it. Other edits leave the list valid.
    if (m_bKeyChanged) {
        m_bKeyChanged = FALSE;
        // Kept in a local because ShowSelectedTest loads entries into the same record while it
        // searches for this identity.
        const long long saved = m_pFitTest->nRowIdentity;
        FillList();
        SelectEntryOrFirst(IDC_RECORD_LIST, ListTextOfFields());
        ShowSelectedTest(saved);
    }
    return TRUE;
}

// FALSE means that the dialog stays open with its edits. It ends with IDCANCEL even after a save,
// so the result does not tell whether anything was stored.
BOOL CFitTestDataDlg::OnExit()
{
    if (!DiscardOrSave())
        return FALSE;
    EndDialog(IDCANCEL);
    return TRUE;
}

void CFitTestDataDlg::OnPrintReport()
{
    // The order matters: after a successful OnSave nothing is pending, so OnExit closes without
    // asking about changes. A failure at any step leaves the report unprinted.
    if (!CheckShown() || !OnSave() || !OnExit())
        return;
    // The stored date and row go along instead of the date as displayed, so the test can be told
    // from others with the same names.
    Host().PrintSingleFitTest(m_strLastName, m_strFirstName, m_strIdNumber, m_strStoredDate, m_strRespirator,
                              m_strTestTime, m_pFitTestMgr->GetStoredRow());
}

void CFitTestDataDlg::OnPrintCard()
{
    if (!CheckShown() || !OnSave())
        return;
    // Without a card printer the dialog closes and the user is sent to the card options. The
    // return command is written to the INI before the options command is sent, so it is in place
    // when that command is handled.
    if (Host().GetCardPrinterName().IsEmpty()) {
        AfxMessageBox("Please Select Card Printing Settings.");
        EndDialog(IDOK);
        WriteProfileInt("CardOptions", "Return Dialog", static_cast<int>(kSingleFitTestCommand),
                        CAppHost::Get().GetIniPath());
        Host().SendCardOptionsCommand();
        return;
    }
    EndDialog(IDOK);
    // The name is put together first name first, so "ANN" and "LEE" print as "ANN LEE".
    // Manufacturer, model and mask style come from the record because the dialog has no fields for
    // them; the mask size there was refreshed by OnSave.
    Host().PrintFitTestCard({m_strFirstName + " " + m_strLastName, m_strIdNumber, m_strTestDate, m_strDueDate,
                             m_pFitTest->MANUFACTUR, m_pFitTest->MODEL, m_pFitTest->MASKSTYLE, m_pFitTest->MASKSIZE,
                             m_strOverallFF, m_strPassLevel, m_strOverallPass == "Y" ? "YES" : "NO", m_strOperator,
                             m_strProtocol});
}

void CFitTestDataDlg::OnViewResults()
{
    CWaitCursor wait;
    CFitTestResultsDlg results;
    results.DoModal();
}

// A cancelled search, an empty key or a key that is not in the list leaves the shown record and
// its edits alone.
void CFitTestDataDlg::OnSearch()
{
    CWaitCursor wait;
    CString key;
    if (!Host().SearchRecord(FITTEST_TABLE, key) || key.IsEmpty())
        return;
    const int index = Combo(IDC_RECORD_LIST)->FindStringExact(-1, key);
    if (index == CB_ERR)
        return;
    Combo(IDC_RECORD_LIST)->SetCurSel(index);
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called directly. It also deals with
    // pending edits and moves the selection back if the user stays.
    OnSelchangeRecordList();
    UpdateFields(FALSE);
}

void CFitTestDataDlg::OnShowProtocol()
{
    CWaitCursor wait;
    CProtocolDlg protocolDlg;
    protocolDlg.SetProtocolName(m_strProtocol);
    protocolDlg.m_bViewStoredTest = TRUE;
    protocolDlg.DoModal();
    m_strProtocol = protocolDlg.GetProtocolName();
    protocolDlg.SetProtocolName("");
    // Sets this one control; writing all members back could overwrite text typed since they were
    // last read. OnSave does not copy the protocol name into the record.
    SetText(IDC_PROTOCOL, m_strProtocol);
}

void CFitTestDataDlg::OnShowRespirator()
{
    CWaitCursor wait;
    CSelectRespiratorDlg respirator;
    // Opened for viewing, so nothing is read back and the respirator text stays as loaded.
    respirator.m_bViewOnly = TRUE;
    respirator.DoModal();
}
