/*
 * Lets the operator pick a protocol, edit the protocol table, or view the protocol kept with a
 * stored test. A selection makes the manager fetch the row, and ShowProtocol copies it into the
 * member fields and controls. On the way back, CollectControls moves the fields into *m_pProtocol
 * and StoreProtocol inserts or updates the row, with OnSave undoing a refused attempt. m_bModified
 * and m_bNewEntry steer saving, selection and exit, and programmatic refreshes clear them before
 * calling OnSelChange so that no question appears. m_strSelectedName remembers the row being
 * edited while its name is retyped.
 */
#include "fittest/ProtocolDlg.h"

#include <algorithm>

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "core/IniFunctions.h"
#include "database/FitTestRecord.h"
#include "database/KeptRecord.h"
#include "database/ProtocolDataManager.h"
#include "database/RespiratorRecord.h"
#include "fittest/SampleTimingDlg.h"
#include "platform/base/Profile.h"

namespace {

enum {
    IDC_NAME = 323,
    IDC_MONTHS = 324,
    IDC_END_ON_FAIL = 627,
    IDC_ALONE_LABEL = 1119,
    IDC_N95_LABEL = 1120,
    IDC_NEW = 490,
    IDC_DELETE = 514,
    IDC_SAVE = 1122,
    IDC_EXIT = 1123,
    IDC_TIMING_ALONE = 484,
    IDC_TIMING_N95 = 286,
    IDC_TIMING_VIEW_EDIT = 511,
};

// Indexed by row: entry i of both arrays belongs to exercise i + 1. The ids are not consecutive,
// so code has to go through the arrays instead of adding to a first id, and the message map
// repeats the same numbers as literals.
constexpr UINT kNameIds[12] = {288, 290, 292, 294, 296, 298, 574, 576, 304, 308, 312, 315};
constexpr UINT kExcludeIds[12] = {276, 278, 280, 281, 282, 283, 321, 322, 317, 318, 319, 320};
constexpr int kNameLength = 25;
constexpr int kDefaultMonths = 12;
const char kSection[] = "FitTestProtocol";
const char kEditorCaption[] = "Edit Protocol Table";

// Top of an exercise row in dialog units. Rows are 15 apart and the fields 13 high: row 0 starts
// at 52 and row 11 at 217, ending at 230, just above the check box at 236.
constexpr int RowY(int row) { return 52 + 15 * row; }

DialogTemplate MakeTemplate()
{
    DialogTemplate t{CProtocolDlg::IDD, "Select a Protocol", 336, 282, DialogFont{}, {}};
    auto& c = t.controls;
    c.push_back({DlgCtl::LText, IDC_STATIC, "Protocol Name (limit to 25 characters)", {10, 8, 180, 10}});
    c.push_back({DlgCtl::ComboBox, IDC_NAME, "", {10, 19, 180, 120},
                 CBS_DROPDOWN | CBS_SORT | CBS_UPPERCASE | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP});
    c.push_back({DlgCtl::LText, IDC_STATIC, "Exercise Name", {24, 40, 120, 10}});
    c.push_back({DlgCtl::CText, IDC_STATIC, "Exclude", {152, 40, 32, 10}});
    for (int i = 0; i < 12; ++i) {
        static const char* const kRows[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
        c.push_back({DlgCtl::RText, IDC_STATIC, kRows[i], {6, RowY(i) + 2, 14, 10}});
    }
    // Names and check boxes are created in separate loops because the tab order follows the order
    // of creation: Tab runs down the names first and then down the boxes.
    for (int i = 0; i < 12; ++i)
        c.push_back({DlgCtl::EditText, kNameIds[i], "", {24, RowY(i), 124, 13}, ES_UPPERCASE | ES_AUTOHSCROLL | WS_TABSTOP});
    for (int i = 0; i < 12; ++i)
        c.push_back({DlgCtl::CheckBox, kExcludeIds[i], "", {164, RowY(i) + 2, 10, 10},
                     static_cast<DWORD>(i == 0 ? WS_DISABLED : 0) | WS_TABSTOP});
    c.push_back({DlgCtl::GroupBox, IDC_STATIC, "Next Test Due in", {198, 40, 128, 30}});
    c.push_back({DlgCtl::EditText, IDC_MONTHS, "", {206, 52, 24, 13}, ES_NUMBER | WS_TABSTOP});
    c.push_back({DlgCtl::LText, IDC_STATIC, "Months", {234, 54, 40, 10}});
    c.push_back({DlgCtl::CheckBox, IDC_END_ON_FAIL, "Terminate fit test when fit factor for any exercise fails.",
                 {24, 236, 302, 10}, WS_TABSTOP});
    c.push_back({DlgCtl::GroupBox, IDC_STATIC, "View/Edit Sample Timing", {198, 80, 128, 82}});
    c.push_back({DlgCtl::LText, IDC_ALONE_LABEL, "Ambrix Alone", {206, 92, 112, 10}});
    c.push_back({DlgCtl::PushButton, IDC_TIMING_ALONE, "99% and &Greater", {206, 103, 112, 14}, WS_TABSTOP});
    c.push_back({DlgCtl::LText, IDC_N95_LABEL, "N95-Vantor Required", {206, 124, 112, 10}});
    c.push_back({DlgCtl::PushButton, IDC_TIMING_N95, "&Less than 99%", {206, 135, 112, 14}, WS_TABSTOP});
    // Occupies the same rectangle as the "99% and Greater" button. ShowRoleButtons and
    // ShowStoredTest keep one of the two hidden.
    c.push_back({DlgCtl::PushButton, IDC_TIMING_VIEW_EDIT, "&View/Edit", {206, 103, 112, 14}, WS_TABSTOP});
    c.push_back({DlgCtl::PushButton, IDC_NEW, "&New", {10, 260, 50, 14}, WS_TABSTOP});
    c.push_back({DlgCtl::PushButton, IDC_DELETE, "&Delete", {66, 260, 50, 14}, WS_TABSTOP});
    c.push_back({DlgCtl::DefPushButton, IDC_SAVE, "&Save", {220, 260, 50, 14}, WS_DISABLED | WS_TABSTOP});
    c.push_back({DlgCtl::PushButton, IDC_EXIT, "&Exit", {276, 260, 50, 14}, WS_TABSTOP});
    // Without WS_SYSMENU the caption has no close box, so leaving goes through the Exit button and
    // its questions about unsaved changes.
    t.style = WS_CAPTION | DS_MODALFRAME;
    return t;
}

const bool g_registered = AfxRegisterDialogTemplate(MakeTemplate());

}  // namespace

// The literal ids have to match kExcludeIds and kNameIds. An id changed only in the arrays would
// still be filled and read, but its edits would no longer enable Save.
BEGIN_MESSAGE_MAP(CProtocolDlg, CFitTestDialog)
    ON_CBN_SELCHANGE(IDC_NAME, OnSelChange)
    ON_CBN_EDITCHANGE(IDC_NAME, OnNameEditChange)
    ON_CBN_KILLFOCUS(IDC_NAME, OnNameKillFocus)
    ON_BN_CLICKED(276, MarkModified)
    ON_BN_CLICKED(278, MarkModified)
    ON_BN_CLICKED(280, MarkModified)
    ON_BN_CLICKED(281, MarkModified)
    ON_BN_CLICKED(282, MarkModified)
    ON_BN_CLICKED(283, MarkModified)
    ON_BN_CLICKED(321, MarkModified)
    ON_BN_CLICKED(322, MarkModified)
    ON_BN_CLICKED(317, MarkModified)
    ON_BN_CLICKED(318, MarkModified)
    ON_BN_CLICKED(319, MarkModified)
    ON_BN_CLICKED(320, MarkModified)
    ON_BN_CLICKED(IDC_END_ON_FAIL, MarkModified)
    ON_EN_CHANGE(288, OnExerciseNameChange)
    ON_EN_CHANGE(290, OnExerciseNameChange)
    ON_EN_CHANGE(292, OnExerciseNameChange)
    ON_EN_CHANGE(294, OnExerciseNameChange)
    ON_EN_CHANGE(296, OnExerciseNameChange)
    ON_EN_CHANGE(298, OnExerciseNameChange)
    ON_EN_CHANGE(574, OnExerciseNameChange)
    ON_EN_CHANGE(576, OnExerciseNameChange)
    ON_EN_CHANGE(304, OnExerciseNameChange)
    ON_EN_CHANGE(308, OnExerciseNameChange)
    ON_EN_CHANGE(312, OnExerciseNameChange)
    ON_EN_CHANGE(315, OnExerciseNameChange)
    ON_EN_CHANGE(IDC_MONTHS, MarkModified)
    ON_BN_CLICKED(IDC_NEW, OnNew)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_TIMING_ALONE, OnTimingAlone)
    ON_BN_CLICKED(IDC_TIMING_N95, OnTimingN95)
    ON_BN_CLICKED(IDC_TIMING_VIEW_EDIT, OnTimingViewEdit)
    ON_BN_CLICKED(IDC_SAVE, OnSaveClicked)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CProtocolDlg::CProtocolDlg(CWnd* pParent) : CFitTestDialog(IDD, pParent) { (void)g_registered; }

// Moves the rows, the end-on-fail box and the months between controls and members. The protocol
// name is not exchanged here: m_strNameText holds it and is kept up to date by the name box
// handlers, SelectExact and FillNameList.
void CProtocolDlg::DoDataExchange(CDataExchange* pDX)
{
    CFitTestDialog::DoDataExchange(pDX);
    for (int i = 0; i < 12; ++i) {
        DDX_Text(pDX, static_cast<int>(kNameIds[i]), m_strExercise[i]);
        DDV_MaxChars(pDX, m_strExercise[i], kNameLength);
        DDX_Check(pDX, static_cast<int>(kExcludeIds[i]), m_bExclude[i]);
    }
    DDX_Check(pDX, IDC_END_ON_FAIL, m_bEndOnFail);
    DDX_Text(pDX, IDC_MONTHS, m_nMonths);
}

void CProtocolDlg::WriteIni(LPCTSTR key, const CString& value)
{
    WriteProfileText(kSection, key, value, CAppHost::Get().GetIniPath());
}

BOOL CProtocolDlg::RowsPresent() const { return !m_pProtocolMgr->GetNameList().empty(); }

// Selects the entry matching the whole name and takes the name over as the current name text. An
// empty or unknown name returns FALSE and leaves both the selection and m_strNameText as they
// were. SetCurSel sends no CBN_SELCHANGE, so callers that need the row loaded and shown call
// OnSelChange themselves.
BOOL CProtocolDlg::SelectExact(const CString& name)
{
    CComboBox* list = Combo(IDC_NAME);
    const int index = name.IsEmpty() ? CB_ERR : list->FindStringExact(-1, name);
    if (index == CB_ERR)
        return FALSE;
    list->SetCurSel(index);
    m_strNameText = name;
    return TRUE;
}

// Refills the list and selects its first entry, so a caller that wants another protocol has to
// select it again afterwards.
void CProtocolDlg::FillNameList()
{
    FillCombo(IDC_NAME, m_pProtocolMgr->GetNameList());
    Combo(IDC_NAME)->SetCurSel(0);
    m_strNameText = SelectedText(IDC_NAME);
}

BOOL CProtocolDlg::OnInitDialog()
{
    CFitTestDialog::OnInitDialog();
    for (UINT id : kNameIds)
        Edit(id)->LimitText(kNameLength);
    // Two digits, in line with the largest accepted value, 99.
    Edit(IDC_MONTHS)->LimitText(2);
    Initialize();
    return TRUE;
}

// Fetches the shared records from the host and loads a first protocol. It also runs again from
// OnDelete once the last row is gone, which leads it into one of the branches for an empty table.
void CProtocolDlg::Initialize()
{
    m_pProtocolMgr = Host().GetProtocolManager();
    m_pProtocol = Host().GetCurProtocol();
    m_pFitTest = Host().GetCurFitTest();
    m_pOptions = Host().GetFitTestOptions();
    m_pProtocolMgr->Initialize();
    FillNameList();
    char defaultName[256] = {};
    GetPrivateProfileString(kSection, "DEFAULT_PROTO_NAME", "", defaultName, 255, CAppHost::Get().GetIniPath());
    m_strDefaultName = defaultName;
    m_pProtocol->PROTOCOL.Empty();
    m_nMode = Host().GetMode();

    if (RowsPresent()) {
        // The preselected name is tried first, then the default from the INI file, then the first
        // entry of the list.
        BOOL loaded = FALSE;
        if (SelectExact(m_strProtocolName))
            loaded = m_pProtocolMgr->LoadProtocol(m_strProtocolName, m_pProtocol);
        if (!loaded && SelectExact(m_strDefaultName)) {
            loaded = m_pProtocolMgr->LoadProtocol(m_strDefaultName, m_pProtocol);
        } else if (!loaded) {
            Combo(IDC_NAME)->SetCurSel(0);
            // The first entry becomes the default in memory only; the INI file is not written.
            // Leaving with that entry therefore does not bring up the question about changing the
            // default.
            m_strDefaultName = SelectedText(IDC_NAME);
            m_pProtocolMgr->LoadProtocol(m_strDefaultName, m_pProtocol);
        }
        ShowRoleButtons();
        ShowProtocol();
        RefreshView();
        // Called by hand because the selections above send no notification. It sets
        // m_strSelectedName and m_pFitTest->PROTOCOL, which saving and deleting rely on;
        // m_bModified has just been cleared, so it asks nothing.
        OnSelChange();
        RefreshView();
    } else if (IsTableEditor()) {
        StartNewProtocol();
        // OnExit keeps the dialog open for a pending new entry without recorded changes, which
        // would be pointless with no stored protocol to return to. StoreProtocol sets the flag
        // itself when it finds the table empty.
        m_bNewEntry = FALSE;
        Show(IDC_TIMING_VIEW_EDIT, FALSE);
        for (UINT id : {IDC_TIMING_ALONE, IDC_TIMING_N95, IDC_DELETE})
            Enable(id, FALSE);
        Enable(IDC_NEW);
    } else {
        MessageBox("No records were found in Protocol Table.\r\n\nExit Fittest mode and then Edit Protocol Table to "
                   "Add a Protocol.",
                   "Protocol Information", MB_ICONWARNING | MB_OK);
        EndDialog(IDCANCEL);
        return;
    }
    SetText(IDC_SAVE, SAVE_CAPTION);
    SetText(IDC_EXIT, EXIT_CAPTION);
    m_bModified = FALSE;
    // Comes last because the steps above filled the controls from the protocol table, and the
    // stored test's own values have to replace them.
    if (m_bViewStoredTest) {
        SetReadOnlyMode();
        ShowStoredTest();
    }
}

// The table editor gets New, Delete and a timing button for each of the two respirator groups.
// Otherwise a single View/Edit button takes their place, and OnTiming picks the group from the
// current respirator.
void CProtocolDlg::ShowRoleButtons()
{
    if (IsTableEditor()) {
        SetWindowText(kEditorCaption);
        for (UINT id : {IDC_NEW, IDC_DELETE, IDC_TIMING_ALONE, IDC_TIMING_N95})
            Enable(id);
        for (UINT id : {IDC_TIMING_ALONE, IDC_TIMING_N95, IDC_ALONE_LABEL, IDC_N95_LABEL})
            Show(id);
        Show(IDC_TIMING_VIEW_EDIT, FALSE);
    } else {
        for (UINT id : {IDC_NEW, IDC_DELETE, IDC_TIMING_ALONE, IDC_TIMING_N95, IDC_ALONE_LABEL, IDC_N95_LABEL})
            Show(id, FALSE);
        Show(IDC_TIMING_VIEW_EDIT);
    }
}

void CProtocolDlg::EnableExerciseRows()
{
    for (int i = 0; i < 12; ++i) {
        Enable(kNameIds[i]);
        // The first exercise can never be excluded; the template creates its box disabled for the
        // same reason.
        Enable(kExcludeIds[i], i > 0);
    }
}

// Replaces whatever is in the controls with the manager's current protocol, so unsaved edits have
// to be settled before the call.
void CProtocolDlg::ShowProtocol()
{
    for (int i = 0; i < 12; ++i) {
        // The manager numbers exercises from 1, the rows here from 0: row 0 asks for exercise 1,
        // row 11 for exercise 12.
        m_bExclude[i] = m_pProtocolMgr->IsExerciseExcluded(static_cast<UINT>(i + 1)) ? 1 : 0;
        m_strExercise[i] = m_pProtocolMgr->GetExerciseName(static_cast<UINT>(i + 1));
    }
    m_nMonths = m_pProtocolMgr->GetRetestPeriod();
    m_bEndOnFail = m_pProtocolMgr->GetEndOnExerciseFail() ? 1 : 0;
    // All rows are enabled first, since the protocol shown before may have had fewer exercises.
    // With eight names, rows 0 to 7 stay enabled and rows 8 to 11 are switched off again below.
    EnableExerciseRows();
    // A stored protocol keeps its number of exercises.
    for (int i = 0; i < 12; ++i)
        if (m_strExercise[i].IsEmpty()) {
            Enable(kNameIds[i], FALSE);
            Enable(kExcludeIds[i], FALSE);
        }
    UpdateFields(FALSE);
    m_bModified = FALSE;
}

// Returns to the state of an unedited stored protocol: the values are shown afresh, a pending new
// entry is dropped and Save stays disabled until the next edit.
void CProtocolDlg::RefreshView()
{
    Enable(IDC_NAME);
    ShowProtocol();
    m_bNewEntry = FALSE;
    m_nMode = Host().GetMode();
    ShowRoleButtons();
    Enable(IDC_SAVE, FALSE);
    UpdateFields(FALSE);
}

void CProtocolDlg::OnSelChange()
{
    if (!RowsPresent())
        return;
    UpdateFields(TRUE);
    // Copied before any save, because saving refills the list and moves the selection.
    // m_strNameText still holds the edited protocol's name at this point, so the save below stores
    // the edits under that name and not under the one just chosen.
    CString selected = SelectedText(IDC_NAME);
    if (m_bModified) {
        if (MessageBox("Discard Changes?", "Protocol Database", MB_ICONWARNING | MB_YESNO) == IDNO) {
            if (!OnSave()) {
                // The edits stay, with the protocol they belong to selected.
                SelectExact(m_strSelectedName);
                return;
            }
            // The entry chosen was the protocol being edited, and the save renamed it: it is shown
            // under its new name.
            if (Combo(IDC_NAME)->FindStringExact(-1, selected) == CB_ERR)
                selected = m_strSelectedName;
        }
        m_bModified = FALSE;
        Enable(IDC_SAVE, FALSE);
    }
    m_strSelectedName = selected;
    SelectExact(m_strSelectedName);
    // StoreProtocol compares a new entry's name with this field and OnDelete takes the row to
    // delete from it, so it has to follow each selection.
    m_pFitTest->PROTOCOL = selected;
    m_pProtocolMgr->GetProtocolData(selected);
    // A protocol chosen in the list ends a new entry: the chosen protocol is the one edited.
    if (m_bNewEntry)
        RefreshView();
    else
        ShowProtocol();
}

void CProtocolDlg::MarkModified()
{
    // Filling the controls from the members raises the same change notifications as typing, and
    // those must not count as edits.
    if (IsFilling())
        return;
    m_bModified = TRUE;
    Enable(IDC_SAVE);
}

void CProtocolDlg::OnNameEditChange()
{
    Combo(IDC_NAME)->GetWindowText(m_strNameText);
    MarkModified();
}

// Runs on each change to an exercise name. A row whose name becomes empty loses its exclude mark.
// Writing the fields back raises the notification again, and the IsFilling check stops that from
// recursing.
void CProtocolDlg::OnExerciseNameChange()
{
    if (IsFilling())
        return;
    UpdateFields(TRUE);
    m_bModified = TRUE;
    for (int i = 0; i < 12; ++i)
        if (m_strExercise[i].IsEmpty())
            m_bExclude[i] = 0;
    Enable(IDC_SAVE);
    UpdateFields(FALSE);
}

void CProtocolDlg::OnNameKillFocus()
{
    if (m_bViewStoredTest)
        return;
    UpdateFields(TRUE);
    m_bModified = TRUE;
    CString name;
    Combo(IDC_NAME)->GetWindowText(name);
    // Puts the cleaned name into the box so the operator sees what will be stored. CollectControls
    // repeats the clean-up, since pressing Enter can trigger Save without the focus leaving the
    // box.
    name.MakeUpper();
    m_pOptions->RemoveCommas(name, 1);
    m_strNameText = name;
    Combo(IDC_NAME)->SetWindowText(name);
    Enable(IDC_SAVE);
}

// Copies the controls into *m_pProtocol and sets m_bModified when something differs from what was
// there. A FALSE return happens before the first assignment, so the record is still unchanged
// then.
BOOL CProtocolDlg::CollectControls()
{
    UpdateFields(TRUE);
    if (m_nMonths < 1 || m_nMonths > 99)
        AfxMessageBox("Please enter an integer between 1 and 99.", MB_ICONEXCLAMATION);
    CString name = m_strNameText;
    name.MakeUpper();
    m_pOptions->RemoveCommas(name, 0);
    // The edit fields for exercises are limited as they are typed, but the name box is not, so its
    // length is checked here: 25 characters pass, 26 are refused.
    if (name.GetCharCount() > kNameLength) {
        AfxMessageBox("Protocol name cannot exceed 25 characters");
        return FALSE;
    }
    TY_PROTOCOL& p = *m_pProtocol;
    // Has to be worked out before the assignments below, which would make both sides equal. Flags
    // are compared as zero or nonzero, so two different nonzero values do not count as a change.
    BOOL differs = name != p.PROTOCOL || m_nMonths != p.PERIOD || (m_bEndOnFail != 0) != (p.ENDONEXFFFAIL != 0);
    for (int i = 0; i < 12; ++i)
        differs = differs || m_strExercise[i] != p.EXERCISE[i] || (m_bExclude[i] != 0) != (p.EXCLUDE[i] != 0);
    if (differs)
        m_bModified = TRUE;
    p.PROTOCOL = name;
    p.PERIOD = static_cast<std::uint8_t>(m_nMonths);
    p.ENDONEXFFFAIL = m_bEndOnFail ? TRUE : FALSE;
    for (int i = 0; i < 12; ++i) {
        p.EXERCISE[i] = m_strExercise[i];
        p.EXCLUDE[i] = m_bExclude[i] ? TRUE : FALSE;
    }
    return TRUE;
}

// Records the selected protocol and its retest period in the current fit test and remembers the
// name in the INI file. The period comes from m_nMonths, so the fields must already show the
// selected protocol.
void CProtocolDlg::StoreSelection()
{
    m_pFitTest->PROTOCOL = SelectedText(IDC_NAME);
    m_pFitTest->PERIOD = static_cast<std::uint8_t>(m_nMonths);
    WriteIni("PROTO_NAME", m_pFitTest->PROTOCOL);
}

BOOL CProtocolDlg::OnSave()
{
    CWaitCursor wait;
    // A refused save leaves the current protocol as it was before: the manager's look-ups load the row
    // they find into it, and the collected values would stand for stored ones afterwards. The typed
    // values stay in the controls for the operator to correct, and count as changes.
    if (PutBackUnlessSaved(*m_pProtocol, [this] { return StoreProtocol(); }))
        return TRUE;
    // StoreProtocol cleared the flag at its start. Left that way, a later exit or selection would
    // drop the typed values without asking.
    m_bModified = TRUE;
    return FALSE;
}

BOOL CProtocolDlg::StoreProtocol()
{
    // Cleared so that CollectControls alone decides whether the fields differ from the current
    // record; with no difference, the table is not written.
    m_bModified = FALSE;
    if (!CollectControls())
        return FALSE;
    // An empty table has no row to update, so the first save is treated as an insert.
    if (!RowsPresent())
        m_bNewEntry = TRUE;
    if (m_bNewEntry) {
        // New leaves the previous protocol's name in the box. Saving without retyping it gives the
        // same name as the selected protocol and is refused here.
        if (m_pProtocol->PROTOCOL == m_pFitTest->PROTOCOL) {
            AfxMessageBox("Select a unique name for the new entry.");
            return FALSE;
        }
        if (m_pProtocol->PERIOD == 0) {
            AfxMessageBox("Enter a number for 'Next Test Due In X Months' field.");
            return FALSE;
        }
        if (!m_pProtocolMgr->AddNewEntry(m_pProtocol)) {
            AfxMessageBox("Could not add new entry to protocol database");
            return FALSE;
        }
        const CString name = m_pProtocol->PROTOCOL;
        FillNameList();
        SelectExact(name);
        m_pProtocolMgr->LoadProtocol(name, m_pProtocol);
        // Both flags are cleared before OnSelChange, which would otherwise ask whether to discard
        // the entry that was just stored.
        m_bModified = FALSE;
        m_bNewEntry = FALSE;
        OnSelChange();
        StoreSelection();
        RefreshView();
        return TRUE;
    }
    if (m_bModified) {
        m_bModified = FALSE;
        // The second argument is the name the row was selected under, since the record may already
        // carry a new one. When A is renamed to B, the record says B and m_strSelectedName still
        // says A.
        if (!m_pProtocolMgr->UpdateCurrentEntry(m_pProtocol, m_strSelectedName)) {
            AfxMessageBox("error saving protocol info");
            return FALSE;
        }
        const CString name = m_pProtocol->PROTOCOL;
        m_pProtocolMgr->Initialize();
        FillNameList();
        if (SelectExact(name))
            m_pProtocolMgr->LoadProtocol(name, m_pProtocol);
        OnSelChange();
        StoreSelection();
        RefreshView();
        return TRUE;
    }
    // Nothing differs from the record, so only the choice of protocol is noted.
    StoreSelection();
    RefreshView();
    return TRUE;
}

// Clears the rows and sets the starting values for a new protocol. Only the sample times go
// straight into *m_pProtocol, because this dialog has no fields for them; the name, rows, months
// and end-on-fail flag get there through CollectControls on saving.
void CProtocolDlg::StartNewProtocol()
{
    m_bNewEntry = TRUE;
    for (int i = 0; i < 12; ++i) {
        m_bExclude[i] = 0;
        m_strExercise[i].Empty();
    }
    m_nMonths = kDefaultMonths;
    m_bEndOnFail = 0;
    // No second entry can be started, and no row deleted, until this one is saved or dropped;
    // ShowRoleButtons enables both buttons again in the table editor.
    Enable(IDC_NEW, FALSE);
    Enable(IDC_DELETE, FALSE);
    Enable(IDC_NAME);
    Enable(IDC_EXIT);
    SetText(IDC_SAVE, SAVE_CAPTION);
    EnableExerciseRows();
    TY_PROTOCOL& p = *m_pProtocol;
    std::fill(std::begin(p.MASKSAMP), std::end(p.MASKSAMP), 40);
    p.AMBPURGE = 4;
    p.AMBSAMPLE = 5;
    p.MASKPURGE = 11;
    std::fill(std::begin(p.MASKSMPN), std::end(p.MASKSMPN), 50);
    p.AMBPURGEN = 6;
    p.AMBSAMPLEN = 15;
    p.MASKPURGEN = 15;
    GotoDlgCtrl(GetDlgItem(IDC_NAME));
    UpdateFields(FALSE);
    m_bModified = FALSE;
}

void CProtocolDlg::OnNew() { StartNewProtocol(); }

void CProtocolDlg::OnDelete()
{
    if (!ConfirmDelete())
        return;
    CComboBox* list = Combo(IDC_NAME);
    // Looked up while the entry still exists, to choose its successor later. Of five entries,
    // deleting index 1 selects index 1 again, the former third entry; deleting index 4 gives
    // min(4, 3) = 3, the new last one.
    const int index = list->FindStringExact(-1, m_pFitTest->PROTOCOL);
    if (index == CB_ERR)
        return;
    // The selected protocol's row goes, whatever name the unsaved edits give the current protocol.
    TY_PROTOCOL selected;
    selected.PROTOCOL = m_pFitTest->PROTOCOL;
    m_pProtocolMgr->Delete(&selected);
    m_pProtocolMgr->Initialize();
    // With the last row gone, Initialize sets the dialog up for an empty table.
    if (!RowsPresent()) {
        Initialize();
        return;
    }
    FillNameList();
    // The entry that followed the deleted one now stands at its index; the one before when it was last.
    list->SetCurSel(std::min(index, list->GetCount() - 1));
    if (!m_pProtocolMgr->LoadProtocol(SelectedText(IDC_NAME), m_pProtocol))
        list->SetCurSel(0);
    // The unsaved edits belonged to the deleted protocol. With the flag still set, OnSelChange
    // would offer to save them.
    m_bModified = FALSE;
    OnSelChange();
}

void CProtocolDlg::OnTimingAlone() { OnTiming(IDC_TIMING_ALONE); }
void CProtocolDlg::OnTimingN95() { OnTiming(IDC_TIMING_N95); }
void CProtocolDlg::OnTimingViewEdit() { OnTiming(IDC_TIMING_VIEW_EDIT); }

// Opens the sample timing for one respirator group. Pending edits are stored first and a refused
// save keeps the timing dialog shut; viewing a stored test skips the save, as nothing may be
// written then.
void CProtocolDlg::OnTiming(UINT nID)
{
    if (!(nID == IDC_TIMING_VIEW_EDIT && m_bViewStoredTest) && !OnSave())
        return;
    CSampleTimingDlg timing;
    timing.m_bViewStoredTest = m_bViewStoredTest;
    // The two editor buttons fix the mode directly. View/Edit takes it from the current
    // respirator, where a nonzero CLASS means the N95 mode.
    timing.m_bN95Mode = nID == IDC_TIMING_N95 || (nID == IDC_TIMING_VIEW_EDIT && Host().GetCurRespirator()->CLASS);
    timing.DoModal();
    Enable(IDC_SAVE, m_bModified);
    if (m_bViewStoredTest) {
        SetReadOnlyMode();
        ShowStoredTest();
    }
    UpdateFields(FALSE);
}

// Settles unsaved changes, offers to change the default protocol and closes. A stored test being
// viewed closes at once, before anything is written to the INI file.
void CProtocolDlg::OnExit()
{
    if (m_bViewStoredTest) {
        EndDialog(IDCANCEL);
        return;
    }
    UpdateFields(TRUE);
    m_strProtocolName = SelectedText(IDC_NAME);
    WriteIni("PROTO_NAME", m_strProtocolName);
    if (m_bModified) {
        if (!AskDiscardChanges("Protocol Information")) {
            if (!OnSave())
                return;  // the typed values stay for the operator to correct
            // Read again because the save may have renamed the protocol.
            m_strProtocolName = SelectedText(IDC_NAME);
        } else {
            RefreshView();
            m_bModified = FALSE;
            m_bNewEntry = FALSE;
        }
    }
    // Asked only when a default is known and the protocol being left with is a different one.
    if (m_strProtocolName != m_strDefaultName && !m_strProtocolName.IsEmpty() && !m_strDefaultName.IsEmpty() &&
        MessageBox("Make Current Protocol the Default Protocol?", "Change Default Protocol?",
                   MB_ICONQUESTION | MB_YESNO) == IDYES) {
        m_strDefaultName = m_strProtocolName;
        WriteIni("DEFAULT_PROTO_NAME", m_strProtocolName);
        WriteIni("PROTO_NAME", m_strProtocolName);
    }
    // A new entry still pending here is dropped and the dialog stays open on the stored protocol;
    // the next Exit closes it. The discard branch above resets the flag, so after a discard the
    // dialog closes straight away.
    if (m_bNewEntry) {
        RefreshView();
        m_bModified = FALSE;
        m_bNewEntry = FALSE;
        return;
    }
    EndDialog(IDCANCEL);
}

// Text fields become read-only, while the name list and the check boxes, which have no such state,
// are disabled.
void CProtocolDlg::SetReadOnlyMode()
{
    Enable(IDC_NAME, FALSE);
    for (UINT id : kExcludeIds)
        Enable(id, FALSE);
    for (UINT id : kNameIds)
        SetReadOnly(id);
    SetReadOnly(IDC_MONTHS);
    for (UINT id : {IDC_SAVE, IDC_NEW, IDC_DELETE})
        Show(id, FALSE);
}

// Shows the exercises and months kept in the fit test record itself, not those in the protocol
// table, which may have been edited since the test. The name list is cut down to the single name
// in m_strProtocolName, so it can be shown even when the table no longer has that protocol.
void CProtocolDlg::ShowStoredTest()
{
    for (int i = 0; i < 12; ++i) {
        m_bExclude[i] = m_pFitTest->Exercise[i].EXCLUDE ? 1 : 0;
        m_strExercise[i] = m_pFitTest->Exercise[i].EXERCISE;
    }
    m_nMonths = m_pFitTest->PERIOD;
    for (int i = 0; i < 12; ++i)
        Enable(kNameIds[i], !m_strExercise[i].IsEmpty());
    for (UINT id : {IDC_END_ON_FAIL, IDC_TIMING_ALONE, IDC_TIMING_N95, IDC_ALONE_LABEL, IDC_N95_LABEL})
        Show(id, FALSE);
    Show(IDC_TIMING_VIEW_EDIT);
    SetText(IDC_TIMING_VIEW_EDIT, "View");
    CComboBox* list = Combo(IDC_NAME);
    list->ResetContent();
    list->AddString(m_strProtocolName);
    list->SetCurSel(0);
    // Initialize ran OnSelChange, which overwrote this field with the entry selected from the
    // table. If the test's protocol was not found there, that was another protocol's name, so the
    // right one is put back.
    m_pFitTest->PROTOCOL = m_strProtocolName;
    UpdateFields(FALSE);
}
