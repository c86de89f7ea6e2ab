/*
 * Runs the wizard step where a respirator is chosen, added, changed or deleted and, in mode 1, the
 * editor of the respirator table. The description is the key: the list entry chosen loads its row
 * into m_pRespSet, the stored row held, which fills the fields, and ReadFields brings the fields
 * into m_pResp, the record that saving and deleting work on. An edit sets m_bChanged and turns
 * Next into Save; SaveHandling then writes the row, copies it to the current fit test and refills
 * the list. The step goes on to the next one when a press of Next finds nothing changed and the
 * N95 accessory fits the respirator.
 */
#include "fittest/SelectRespiratorDlg.h"

#include <algorithm>
#include <cstdlib>

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "core/IniFunctions.h"
#include "database/FitTestRecord.h"
#include "database/RespDataManager.h"
#include "fittest/N95WarningDlg.h"
#include "instrument/AmbrixState.h"
#include "instrument/InstrumentControl.h"
#include "platform/base/Profile.h"

namespace {

enum {
    IDC_RESP_LIST = 199,
    IDC_MANUFACTURER = 204,
    IDC_MODEL = 207,
    IDC_STYLE = 210,
    IDC_PASS_LEVEL = 223,
    IDC_APPROVAL = 219,
    IDC_DESCRIPTION = 215,
    IDC_AUTO_DESC = 619,
    IDC_CLASS = 191,
    IDC_NEW = 182,
    IDC_DELETE = 488,
    IDC_DUPLICATE = 513,
    IDC_SEARCH = 818,
    IDC_BACK = 172,
    IDC_NEXT = 177,
    IDC_EXIT = 1123,
};

const char kSection[] = "FitTestResp";
const char kListCaption[] = "Respirator Database";
const char kEditCaption[] = "Edit Respirator Table";
// Counted in characters, not in CString length units. It is the limit of the edit box, of its
// validation and of the automatic description.
constexpr int kDescriptionLength = 60;
constexpr int kCutLength = 15;
constexpr DWORD kEdit = ES_UPPERCASE | ES_AUTOHSCROLL | WS_TABSTOP;
// The order matters: OnInitDialog pairs these by index with its table of text limits.
constexpr UINT kEdits[] = {IDC_MANUFACTURER, IDC_MODEL, IDC_STYLE, IDC_PASS_LEVEL, IDC_APPROVAL, IDC_DESCRIPTION};

// Initialising this constant registers the template, so the constructor can open the dialog by its
// IDD.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CSelectRespiratorDlg::IDD,
    "Select a Respirator: Fit Test Step 2 of 4",
    332,
    200,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Respirator List", {10, 8, 100, 10}},
        {DlgCtl::ComboBox, IDC_RESP_LIST, "", {10, 19, 312, 120},
         CBS_DROPDOWN | CBS_SORT | CBS_UPPERCASE | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Manufacturer *", {10, 44, 60, 10}},
        {DlgCtl::EditText, IDC_MANUFACTURER, "", {72, 42, 120, 13}, kEdit},
        {DlgCtl::LText, IDC_STATIC, "Model *", {10, 61, 60, 10}},
        {DlgCtl::EditText, IDC_MODEL, "", {72, 59, 120, 13}, kEdit},
        {DlgCtl::LText, IDC_STATIC, "Style *", {10, 78, 60, 10}},
        {DlgCtl::EditText, IDC_STYLE, "", {72, 76, 120, 13}, kEdit},
        {DlgCtl::LText, IDC_STATIC, "Fit Factor *\r\nPass Level", {10, 92, 60, 20}},
        {DlgCtl::EditText, IDC_PASS_LEVEL, "", {72, 95, 40, 13}, ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Approval", {10, 118, 60, 10}},
        {DlgCtl::EditText, IDC_APPROVAL, "", {72, 116, 80, 13}, kEdit},
        {DlgCtl::LText, IDC_STATIC, "Description", {10, 135, 60, 10}},
        {DlgCtl::EditText, IDC_DESCRIPTION, "", {72, 133, 250, 13}, kEdit},
        {DlgCtl::CheckBox, IDC_AUTO_DESC, "Auto description", {204, 44, 118, 10}, WS_TABSTOP},
        {DlgCtl::CheckBox, IDC_CLASS, "Filter efficiency less than 99% (N95-Vantor required)", {72, 152, 250, 10},
         WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "* required", {204, 61, 118, 10}},
        {DlgCtl::PushButton, IDC_NEW, "&New", {10, 178, 48, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_DELETE, "&Delete", {63, 178, 48, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_DUPLICATE, "D&uplicate", {116, 178, 48, 14}, WS_TABSTOP, true},
        {DlgCtl::PushButton, IDC_SEARCH, "&Search", {116, 178, 48, 14}, WS_TABSTOP, true},
        {DlgCtl::PushButton, IDC_BACK, "< &Back", {169, 178, 48, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_NEXT, "> &Next", {221, 178, 48, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {274, 178, 48, 14}, WS_TABSTOP},
    },
});


// The record set keeps the class as flag text while TY_RESPIRATOR keeps a BOOL; HeldRow converts
// the other way.
CString ClassText(BOOL bClass) { return bClass ? FLAG_YES : FLAG_NO; }

}  // namespace

BEGIN_MESSAGE_MAP(CSelectRespiratorDlg, CFitTestDialog)
    ON_BN_CLICKED(IDC_NEXT, OnNext)
    ON_BN_CLICKED(IDC_BACK, OnBack)
    ON_BN_CLICKED(IDC_NEW, OnNew)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
    ON_BN_CLICKED(IDC_AUTO_DESC, OnAutoDescription)
    ON_BN_CLICKED(IDC_CLASS, OnClassClicked)
    ON_CBN_SELCHANGE(IDC_RESP_LIST, OnSelchangeRespList)
    ON_CBN_EDITCHANGE(IDC_RESP_LIST, OnRespListEditChange)
    ON_EN_CHANGE(IDC_MANUFACTURER, OnChangeNameField)
    ON_EN_CHANGE(IDC_MODEL, OnChangeNameField)
    ON_EN_CHANGE(IDC_STYLE, OnChangeNameField)
    ON_EN_CHANGE(IDC_PASS_LEVEL, OnChangeField)
    ON_EN_CHANGE(IDC_APPROVAL, OnChangeField)
    ON_EN_CHANGE(IDC_DESCRIPTION, OnChangeDescription)
END_MESSAGE_MAP()

CSelectRespiratorDlg::CSelectRespiratorDlg(CWnd* pParent) : CFitTestDialog(IDD, pParent) { (void)g_registered; }

CSelectRespiratorDlg::~CSelectRespiratorDlg() = default;

// bClass means a filter efficiency below 99%, which needs the accessory. A class respirator
// without it gives AccessoryMissing. Any other respirator with it attached gives AccessoryPresent,
// except on a model with bSwitchableN95, where the accessory may stay on.
CSelectRespiratorDlg::EN95Warning CSelectRespiratorDlg::N95WarningFor(BOOL bClass, BOOL bAccessoryAttached, int nModel)
{
    if (bClass && !bAccessoryAttached)
        return EN95Warning::AccessoryMissing;
    if (!bClass && !AmbrixModel(nModel).bSwitchableN95 && bAccessoryAttached)
        return EN95Warning::AccessoryPresent;
    return EN95Warning::None;
}

// The three names are taken by value because they are shortened in place; the pass level is kept
// whole. With three names of 20 characters and "100" the text has 68 characters; cutting the
// manufacturer to 15 gives 63 and the model 58, so the style stays uncut.
CString CSelectRespiratorDlg::BuildAutoDescription(CString manufacturer, CString model, CString style,
                                                   const CString& passLevel)
{
    const auto build = [&] { return manufacturer + " " + model + " " + style + " [" + passLevel + "]"; };
    CString description = build();
    // The length is tested before each cut, and the last cut needs no test: three names of 15 with
    // a pass level of 6 digits come to 56 characters, within the 60 allowed.
    for (CString* part : {&manufacturer, &model, &style}) {
        if (description.GetCharCount() <= kDescriptionLength)
            break;
        *part = part->LeftChars(kCutLength);
        description = build();
    }
    return description;
}

// Each length check directly follows the exchange of its own field, which is how the framework
// knows the control to return to when the check fails. The limits are repeated in OnInitDialog and
// must be changed in both places.
void CSelectRespiratorDlg::DoDataExchange(CDataExchange* pDX)
{
    CFitTestDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MANUFACTURER, m_strManufacturer);
    DDV_MaxChars(pDX, m_strManufacturer, 25);
    DDX_Text(pDX, IDC_MODEL, m_strModel);
    DDV_MaxChars(pDX, m_strModel, 25);
    DDX_Text(pDX, IDC_STYLE, m_strStyle);
    DDV_MaxChars(pDX, m_strStyle, 25);
    DDX_Text(pDX, IDC_PASS_LEVEL, m_strPassLevel);
    DDV_MaxChars(pDX, m_strPassLevel, 6);
    DDX_Text(pDX, IDC_APPROVAL, m_strApproval);
    DDV_MaxChars(pDX, m_strApproval, 15);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDV_MaxChars(pDX, m_strDescription, kDescriptionLength);
    DDX_Check(pDX, IDC_AUTO_DESC, m_bAutoDesc);
    DDX_Check(pDX, IDC_CLASS, m_bClass);
}

BOOL CSelectRespiratorDlg::OnInitDialog()
{
    CFitTestDialog::OnInitDialog();
    // One limit for each entry of kEdits, in the same order.
    const int limits[] = {25, 25, 25, 6, 15, kDescriptionLength};
    for (size_t i = 0; i < std::size(kEdits); ++i)
        Edit(kEdits[i])->LimitText(limits[i]);

    m_pOptions = Host().GetFitTestOptions();
    m_nMode = Host().GetMode();
    // The wizard cannot go on without an instrument, so the step closes at once. Viewing a past
    // test and editing the table need none.
    if (m_nMode == 0 && !m_bViewOnly && !Host().GetInstrument()) {
        EndAsExit();
        return TRUE;
    }
    m_bAutoDesc = GetPrivateProfileInt(kSection, "AutoDescFlag", 1, CAppHost::Get().GetIniPath()) != 0 ? 1 : 0;
    SetReadOnly(IDC_DESCRIPTION, m_bAutoDesc);

    m_pRespSet = std::make_unique<CRespDbSet>();
    m_pResp = std::make_unique<TY_RESPIRATOR>();
    m_pRespMgr = Host().GetRespManager();
    // The manager is refreshed first because FillList copies its name list.
    m_pRespMgr->Refresh();
    FillList();
    Combo(IDC_RESP_LIST)->SetCurSel(0);
    ShowHeldRow();

    // Must be set before the view-only fields are filled and before a save, as both use it without
    // a check.
    m_pFitTest = Host().GetCurFitTest();
    if (m_nMode == 1) {
        Show(IDC_BACK, FALSE);
        SetText(IDC_NEXT, SAVE_CAPTION);
        Enable(IDC_NEXT, FALSE);
        SetWindowText(kEditCaption);
    }
    if (!m_nameList.empty()) {
        CString description;
        // Once a person is chosen, the respirator already in the fit test is preselected;
        // otherwise the one remembered in the ini file by the last save or exit. With neither, no
        // lookup is made.
        if (Host().IsPersonChosen() && !m_pFitTest->DESCRIPT.IsEmpty()) {
            description = m_pFitTest->DESCRIPT;
        } else {
            char text[256] = {};
            GetPrivateProfileString(kSection, "DESCRIPT", "", text, 255, CAppHost::Get().GetIniPath());
            description = text;
        }
        if (!description.IsEmpty())
            m_pRespMgr->GetRespDataOnDesc(description, m_pRespSet.get());
        SelectEntryOrFirst(IDC_RESP_LIST, m_pRespSet->m_DESCRIPT);
        ResetButtons();
        SelectionChanged();
    } else {
        EnableForEmptyTable();
    }
    // Comes after the normal set-up because ResetButtons enables the list and buttons that viewing
    // must lock.
    if (m_bViewOnly)
        SetViewOnly();
    m_bChanged = FALSE;
    return TRUE;
}

// The fields are filled from the fit test and not from the table, so they show the respirator as
// recorded with the test even if its row was changed or deleted since. Exit is the one button
// left.
void CSelectRespiratorDlg::SetViewOnly()
{
    for (UINT id : kEdits)
        SetReadOnly(id);
    for (UINT id : {IDC_RESP_LIST, IDC_AUTO_DESC, IDC_CLASS})
        Enable(id, FALSE);
    for (UINT id : {IDC_NEW, IDC_BACK, IDC_NEXT, IDC_DELETE, IDC_DUPLICATE, IDC_SEARCH})
        Show(id, FALSE);
    m_strManufacturer = m_pFitTest->MANUFACTUR;
    m_strModel = m_pFitTest->MODEL;
    m_bClass = m_pFitTest->CLASS ? 1 : 0;
    m_strStyle = m_pFitTest->MASKSTYLE;
    // The fit test holds the pass level as a number, while the field and the table record hold
    // text.
    m_strPassLevel.Format("%d", m_pFitTest->FFPASSLEV);
    m_strApproval = m_pFitTest->APPROVAL;
    m_strDescription = m_pFitTest->DESCRIPT;
    UpdateFields(FALSE);
}

void CSelectRespiratorDlg::FillList()
{
    m_nameList = m_pRespMgr->GetNameList();
    FillCombo(IDC_RESP_LIST, m_nameList);
}

TY_RESPIRATOR CSelectRespiratorDlg::HeldRow() const
{
    TY_RESPIRATOR held;
    held.DESCRIPT = m_pRespSet->m_DESCRIPT;
    held.MANUFACTUR = m_pRespSet->m_MANUFACTUR;
    held.MODEL = m_pRespSet->m_MODEL;
    held.MASKSTYLE = m_pRespSet->m_MASKSTYLE;
    held.APPROVAL = m_pRespSet->m_APPROVAL;
    held.FFPASSLEV = m_pRespSet->m_FFPASSLEV;
    // Text other than FLAG_YES, blank included, reads as FALSE.
    held.CLASS = m_pRespSet->m_CLASS == FLAG_YES ? TRUE : FALSE;
    return held;
}

void CSelectRespiratorDlg::ShowHeldRow() { ShowRespirator(HeldRow()); }

// Changes the dialog's fields but not m_pResp; a caller that needs the record to match calls
// ReadFields or copies HeldRow.
void CSelectRespiratorDlg::ShowRespirator(const TY_RESPIRATOR& resp)
{
    m_strDescription = resp.DESCRIPT;
    m_strManufacturer = resp.MANUFACTUR;
    m_strModel = resp.MODEL;
    m_strStyle = resp.MASKSTYLE;
    m_strApproval = resp.APPROVAL;
    m_strPassLevel = resp.FFPASSLEV;
    m_bClass = resp.CLASS ? 1 : 0;
    UpdateFields(FALSE);
}

// Overwrites m_pResp with what is typed, so a caller that then gives up the edit has to put the
// stored row back, as the refused save does.
void CSelectRespiratorDlg::ReadFields()
{
    UpdateFields(TRUE);
    m_pResp->MANUFACTUR = m_strManufacturer;
    m_pResp->MODEL = m_strModel;
    m_pResp->MASKSTYLE = m_strStyle;
    m_pResp->APPROVAL = m_strApproval;
    m_pResp->FFPASSLEV = m_strPassLevel;
    m_pResp->DESCRIPT = m_strDescription;
    m_pResp->CLASS = m_bClass ? TRUE : FALSE;
}

// Hands the choice to the rest of the wizard: the host's current respirator and the current fit
// test both get a copy.
void CSelectRespiratorDlg::StoreRespirator()
{
    TY_RESPIRATOR* current = Host().GetCurRespirator();
    current->MANUFACTUR = m_pResp->MANUFACTUR;
    current->MODEL = m_pResp->MODEL;
    current->MASKSTYLE = m_pResp->MASKSTYLE;
    current->FFPASSLEV = m_pResp->FFPASSLEV;
    current->APPROVAL = m_pResp->APPROVAL;
    current->CLASS = m_pResp->CLASS;
    current->DESCRIPT = m_pResp->DESCRIPT;
    m_pFitTest->MANUFACTUR = m_pResp->MANUFACTUR;
    m_pFitTest->MODEL = m_pResp->MODEL;
    m_pFitTest->MASKSTYLE = m_pResp->MASKSTYLE;
    // The field takes digits alone, at most six, so the largest value, 999999, fits an int.
    m_pFitTest->FFPASSLEV = std::atoi(m_pResp->FFPASSLEV.c_str());
    m_pFitTest->APPROVAL = m_pResp->APPROVAL;
    m_pFitTest->CLASS = m_pResp->CLASS;
    m_pFitTest->DESCRIPT = m_pResp->DESCRIPT;
}

void CSelectRespiratorDlg::WriteIniInt(LPCTSTR key, int value) { WriteProfileInt(kSection, key, value, CAppHost::Get().GetIniPath()); }

// Shows the held row again, which drops typed text, and ends a new entry. m_pRespSet must
// therefore hold the right row before the call.
void CSelectRespiratorDlg::ResetButtons()
{
    ShowHeldRow();
    for (UINT id : {IDC_EXIT, IDC_NEW, IDC_RESP_LIST, IDC_DELETE, IDC_DUPLICATE, IDC_SEARCH})
        Enable(id);
    SetText(IDC_BACK, BACK_CAPTION);
    m_bNewRecord = FALSE;
    if (m_nMode == 1) {
        Show(IDC_BACK, FALSE);
        SetText(IDC_NEXT, SAVE_CAPTION);
        Enable(IDC_NEXT, FALSE);
    } else {
        SetText(IDC_NEXT, NEXT_CAPTION);
        Enable(IDC_NEXT);
    }
    // Comes last, because it disables again what was enabled above.
    if (m_nameList.empty())
        EnableForEmptyTable();
}

// New stays available, and so do the fields: typing in them enables Next again through
// FieldChanged.
void CSelectRespiratorDlg::EnableForEmptyTable()
{
    for (UINT id : {IDC_RESP_LIST, IDC_DELETE, IDC_DUPLICATE, IDC_SEARCH, IDC_NEXT})
        Enable(id, FALSE);
    Enable(IDC_NEW);
}

// The box already stands on the entry clicked when this runs. After a failed save it goes back to
// m_strSelected, whose row is still the one held.
void CSelectRespiratorDlg::OnSelchangeRespList()
{
    if (DiscardOrSave())
        SelectionChanged();
    else
        SelectEntryOrFirst(IDC_RESP_LIST, m_strSelected);
}

// TRUE when the caller may leave the current row: nothing was changed, the changes were dropped,
// or they were saved. Saving is tried when the operator declines to discard.
BOOL CSelectRespiratorDlg::DiscardOrSave()
{
    CWaitCursor wait;
    if (!m_bChanged)
        return TRUE;
    ReadFields();
    return AskDiscardChanges(kListCaption) || SaveHandling() != ESave::Failed;
}

// Loads the row of the entry now selected in the list, so callers set the selection first.
// m_strSelected keeps the description the row was loaded under, which a later update needs to find
// it.
void CSelectRespiratorDlg::SelectionChanged()
{
    m_strSelected = SelectedText(IDC_RESP_LIST);
    SelectEntryOrFirst(IDC_RESP_LIST, m_strSelected);
    m_pResp->DESCRIPT = m_strSelected;
    m_pRespSet->m_DESCRIPT = m_pResp->DESCRIPT;
    m_pRespSet->m_MANUFACTUR = m_pResp->MANUFACTUR;
    m_pRespSet->m_MODEL = m_pResp->MODEL;
    m_pRespSet->m_MASKSTYLE = m_pResp->MASKSTYLE;
    m_pRespSet->m_APPROVAL = m_pResp->APPROVAL;
    m_pRespSet->m_FFPASSLEV = m_pResp->FFPASSLEV;
    m_pRespSet->m_CLASS = ClassText(m_pResp->CLASS);
    if (m_pRespMgr->GetRespDataOnDesc(m_strSelected, m_pRespSet.get()))
        ShowHeldRow();
    m_bChanged = FALSE;
    ResetButtons();
    // The fields show the loaded row by now; reading them back makes m_pResp match it, and that is
    // the record OnDelete passes on.
    ReadFields();
}

// The drop-down style lets the operator type in the box, but its entries are there to pick rows,
// so the entry is selected again over the typed text.
void CSelectRespiratorDlg::OnRespListEditChange()
{
    UpdateFields(TRUE);
    SelectEntryOrFirst(IDC_RESP_LIST, m_strDescription);
    AfxMessageBox("The Respirator Name can only be changed by disabling the Auto Description flag\r\n"
                  "and then modifying Description name");
}

// Builds from the members and not from the controls, so the handlers run UpdateFields(TRUE) before
// they get here.
void CSelectRespiratorDlg::ApplyAutoDescription()
{
    if (!m_bAutoDesc)
        return;
    m_strDescription = BuildAutoDescription(m_strManufacturer, m_strModel, m_strStyle, m_strPassLevel);
    UpdateFields(FALSE);
}

void CSelectRespiratorDlg::FieldChanged()
{
    m_bChanged = TRUE;
    SetText(IDC_NEXT, SAVE_CAPTION);
    Enable(IDC_NEXT);
    ApplyAutoDescription();
    // With no stored row there is nothing to update, so typing into an empty table counts as a new
    // record.
    if (m_nameList.empty())
        m_bNewRecord = TRUE;
}

// Text set by the program also raises change notifications; the IsFilling test keeps those from
// counting as edits.
void CSelectRespiratorDlg::OnChangeNameField()
{
    if (IsFilling())
        return;
    UpdateFields(TRUE);
    for (CString* field : {&m_strManufacturer, &m_strModel, &m_strStyle})
        if (field->Find(',') >= 0) {
            m_pOptions->RemoveCommas(*field, 1);
            // Writes all fields, not just this one. Nothing typed is lost, as every member was
            // read from its control above.
            UpdateFields(FALSE);
        }
    FieldChanged();
}

void CSelectRespiratorDlg::OnChangeField()
{
    if (IsFilling())
        return;
    UpdateFields(TRUE);
    FieldChanged();
}

void CSelectRespiratorDlg::OnChangeDescription()
{
    // With the automatic description on, the text is built by the program, so a change of it is no
    // edit.
    if (IsFilling() || m_bAutoDesc)
        return;
    UpdateFields(TRUE);
    m_bChanged = TRUE;
    if (m_strDescription.Find(',') >= 0) {
        m_pOptions->RemoveCommas(m_strDescription, 1);
        UpdateFields(FALSE);
    }
    // Kept so that switching the automatic description on and off again brings the typed text
    // back.
    m_strManualDesc = m_strDescription;
    if (m_strDescription.GetCharCount() > kDescriptionLength) {
        // Removes the 61st character. Positions are in length units and a character may take
        // several: if the first 60 take 62 units and the next takes 2, the deletion starts at 62
        // and removes 2.
        const int at = m_strDescription.LeftChars(kDescriptionLength).GetLength();
        m_strDescription.Delete(at, m_strDescription.LeftChars(kDescriptionLength + 1).GetLength() - at);
        UpdateFields(FALSE);
    }
    FieldChanged();
}

// Switching on keeps the present description as the manual one before FieldChanged builds over it.
// Switching off brings the manual text back; if there is none, the automatic text stays as a start
// for editing.
void CSelectRespiratorDlg::OnAutoDescription()
{
    const CString description = m_strDescription;
    UpdateFields(TRUE);
    if (m_bAutoDesc) {
        m_strManualDesc = description;
    } else if (!m_strManualDesc.IsEmpty()) {
        m_strDescription = m_strManualDesc;
        UpdateFields(FALSE);
    }
    SetReadOnly(IDC_DESCRIPTION, m_bAutoDesc);
    FieldChanged();
}

void CSelectRespiratorDlg::OnClassClicked()
{
    UpdateFields(TRUE);
    FieldChanged();
}

// Clears the fields but leaves m_pRespSet alone, so the stored row is still there to come back if
// the entry is given up. The list and Delete are locked meanwhile, and Back serves as Cancel,
// shown for this even in mode 1.
void CSelectRespiratorDlg::OnNew()
{
    ReadFields();
    m_bNewRecord = TRUE;
    m_strManufacturer.Empty();
    m_strModel.Empty();
    m_strStyle.Empty();
    m_strPassLevel.Empty();
    m_strApproval.Empty();
    m_strDescription.Empty();
    m_strManualDesc.Empty();
    m_bClass = 0;
    m_bAutoDesc = 1;
    UpdateFields(FALSE);
    // The automatic description was just switched on, so its field must not take typing.
    SetReadOnly(IDC_DESCRIPTION);
    Enable(IDC_EXIT);
    for (UINT id : {IDC_NEW, IDC_RESP_LIST, IDC_DELETE, IDC_DUPLICATE, IDC_SEARCH})
        Enable(id, FALSE);
    SetText(IDC_NEXT, SAVE_CAPTION);
    Show(IDC_BACK, TRUE);
    SetText(IDC_BACK, CANCEL_CAPTION);
    GotoDlgCtrl(GetDlgItem(IDC_MANUFACTURER));
}

// The stored respirator is shown again, and is the one Delete removes.
void CSelectRespiratorDlg::GiveUpNewEntry()
{
    ResetButtons();
    *m_pResp = HeldRow();
    m_bChanged = FALSE;
}

void CSelectRespiratorDlg::OnBack()
{
    // During a new entry the button cancels the entry and the dialog stays, without a question.
    // Typing into an empty table counts as a new entry too, so the first press there gives up that
    // text.
    if (m_bNewRecord) {
        GiveUpNewEntry();
        return;
    }
    // Going back drops typed changes only after the question.
    if (!DiscardOrSave())
        return;
    EndWithStep(EWizardStep::Person, IDCANCEL);
}

void CSelectRespiratorDlg::OnDelete()
{
    if (!ConfirmDelete())
        return;
    // Taken before the list is refilled. With five entries, deleting index 4 leaves four and the
    // clamp below gives 3; deleting index 1 selects the entry that moved up to 1. No selection,
    // -1, becomes 0.
    const int index = Combo(IDC_RESP_LIST)->GetCurSel();
    m_pRespMgr->Delete(m_pResp.get());
    m_pRespMgr->Refresh();
    m_bChanged = FALSE;
    if (m_pRespMgr->GetNameList().empty()) {
        FillList();
        // A fresh set drops the deleted row, which ResetButtons would otherwise show again.
        m_pRespSet = std::make_unique<CRespDbSet>();
        ShowRespirator(TY_RESPIRATOR());
        m_bAutoDesc = 1;
        UpdateFields(FALSE);
        Combo(IDC_RESP_LIST)->SetWindowText("");
        Enable(IDC_DELETE, FALSE);
        return;
    }
    ResetButtons();
    FillList();
    // The entry that followed the deleted one now stands at its index; the last entry when it was last.
    Combo(IDC_RESP_LIST)->SetCurSel(std::clamp(index, 0, static_cast<int>(m_nameList.size()) - 1));
    SelectionChanged();
}

// A new record is added even if it is also marked changed. An update names the row by
// m_strSelected, because the description in m_pResp may be the very field that was edited. With
// neither flag nothing is written and the result is TRUE.
BOOL CSelectRespiratorDlg::SaveRespirator(BOOL bNew, BOOL bChanged)
{
    if (bNew)
        return m_pRespMgr->AddNewEntry(m_pResp.get());
    if (bChanged)
        return m_pRespMgr->UpdateCurrentEntry(m_pResp.get(), m_strSelected);
    return TRUE;
}

// Saves the fields and tells OnNext whether to go on: Failed leaves the typed text in place, Saved
// means a change was written, Unchanged that there was none. The checks come before the write, so
// a refused record does not reach the table.
CSelectRespiratorDlg::ESave CSelectRespiratorDlg::SaveHandling()
{
    CWaitCursor wait;
    ReadFields();
    for (CString* field : {&m_pResp->MANUFACTUR, &m_pResp->MASKSTYLE, &m_pResp->DESCRIPT, &m_pResp->MODEL})
        m_pOptions->RemoveCommas(*field, 0);
    // A refused save: the fields keep what was typed; the record is the stored respirator shown, which
    // Delete removes.
    const auto refused = [this] {
        *m_pResp = HeldRow();
        return ESave::Failed;
    };
    if (m_pResp->MANUFACTUR.IsEmpty() || m_pResp->MODEL.IsEmpty() || m_pResp->MASKSTYLE.IsEmpty() ||
        m_pResp->FFPASSLEV.IsEmpty()) {
        MessageBox("Manufacturer, Model, Style and Fit Factor Pass Level are required fields", kEditCaption,
                   MB_ICONWARNING | MB_OK);
        return refused();
    }
    // An automatic description has at least its brackets, so this is for one typed by hand.
    if (m_pResp->DESCRIPT.IsEmpty()) {
        MessageBox("Respirator Description cannot be Empty.", kEditCaption, MB_ICONWARNING | MB_OK);
        return refused();
    }
    // Copied now because SelectionChanged clears the flag before the result is returned.
    const BOOL bChanged = m_bChanged;
    if (!SaveRespirator(m_bNewRecord, bChanged))
        return refused();
    // Runs for an unchanged row as well: this is how a respirator merely picked from the list gets
    // into the fit test.
    StoreRespirator();
    // Loads the row under its new description, so the held row is the saved one.
    m_pRespMgr->GetRespDataOnDesc(m_pResp->DESCRIPT, m_pRespSet.get());
    ShowHeldRow();
    m_pRespMgr->Refresh();
    FillList();
    m_bChanged = FALSE;
    // The list is sorted, so a new or renamed entry may stand anywhere; it is found by its
    // description and not by index.
    SelectEntryOrFirst(IDC_RESP_LIST, m_pResp->DESCRIPT);
    SelectionChanged();
    WriteIniInt("AutoDescFlag", m_bAutoDesc);
    WriteProfileText(kSection, "DESCRIPT", m_pResp->DESCRIPT, CAppHost::Get().GetIniPath());
    Enable(IDC_RESP_LIST);
    ResetButtons();
    return bChanged ? ESave::Saved : ESave::Unchanged;
}

// After an edit the first press saves and stays, with the button back to Next; the second finds
// nothing changed and goes on.
void CSelectRespiratorDlg::OnNext()
{
    if (SaveHandling() != ESave::Unchanged)
        return;
    // The table editor has no next step, so the button is disabled until another edit.
    if (m_nMode != 0) {
        Enable(IDC_NEXT, FALSE);
        m_bViewOnly = FALSE;
        return;
    }
    // The shared pointer keeps the command layer alive while the warning dialog runs.
    const std::shared_ptr<CInstrumentControl> instrument = Host().GetCommandLayer();
    if (!instrument) {
        Host().GetInstrument();
        EndAsExit();
        return;
    }
    if (!CheckN95Accessory(instrument.get()))
        return;
    m_bViewOnly = FALSE;
    EndWithStep(EWizardStep::ProtocolInfo, IDOK);
}

// TRUE lets the wizard go on. After a warning, Change stays in this step, Ignore goes on despite
// the mismatch, and the remaining answer has the instrument identified again and the accessory
// tested once more.
BOOL CSelectRespiratorDlg::CheckN95Accessory(CInstrumentControl* pInstrument)
{
    pInstrument->IdentifyModel();
    CAmbrixState* state = Host().GetAmbrixState();
    const EN95Warning warning = N95WarningFor(m_pResp->CLASS, state->m_bAccessoryAttached, state->m_nModel);
    if (warning == EN95Warning::None)
        return TRUE;
    CN95WarningDlg dialog;
    dialog.m_bAccessoryMissing = warning == EN95Warning::AccessoryMissing;
    dialog.DoModal();
    if (dialog.m_nResult == CN95WarningDlg::kChange)
        return FALSE;
    if (dialog.m_nResult == CN95WarningDlg::kIgnore)
        return TRUE;
    pInstrument->IdentifyModel();
    // TRUE while the mismatch remains. Missing and still not attached compares TRUE with TRUE;
    // present and still attached compares FALSE with FALSE. If the accessory was attached or
    // removed as asked, the two differ and the step goes on.
    if (dialog.m_bAccessoryMissing == !state->m_bAccessoryAttached) {
        MessageBox(dialog.m_bAccessoryMissing ? "N95-Vantor NOT detected. Please try again."
                                              : "N95-Vantor detected. Please try again.",
                   "Select a Respirator", MB_OK);
        return FALSE;
    }
    return TRUE;
}

// Closes without asking about typed changes, for the cases where the wizard cannot go on.
void CSelectRespiratorDlg::EndAsExit()
{
    m_bViewOnly = FALSE;
    WriteIniInt("AutoDescFlag", m_bAutoDesc);
    EndWithStep(EWizardStep::End, IDCANCEL);
}

void CSelectRespiratorDlg::OnExit()
{
    m_bViewOnly = FALSE;
    // Brings in the state of the check box before it is written to the ini file below.
    UpdateFields(TRUE);
    WriteIniInt("AutoDescFlag", m_bAutoDesc);
    if (m_bChanged) {
        if (AskDiscardChanges(kListCaption)) {
            // Typed changes are dropped, so the entry selected in the list is remembered for the
            // next opening.
            WriteProfileText(kSection, "DESCRIPT", SelectedText(IDC_RESP_LIST), CAppHost::Get().GetIniPath());
        } else if (SaveHandling() == ESave::Failed) {
            return;
        }
    }
    // A new entry dropped here returns to the stored row and the dialog stays; another Exit closes
    // it. A new entry that was saved has cleared the flag, so the dialog closes at once.
    if (m_bNewRecord) {
        GiveUpNewEntry();
        return;
    }
    EndWithStep(EWizardStep::End, IDCANCEL);
}
