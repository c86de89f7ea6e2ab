/*
 * Lets the operator choose, add, edit, copy, delete or search for a person, as a wizard step or as
 * a plain table editor. The list entry is the key: LoadSelected parses it, loads the record into
 * m_pPerson and shows it, while ReadFields carries typed text back. Pending edits are settled
 * through NextHandling, the common path for saving, before another person is loaded. m_strSelected
 * keeps the entry the edits belong to, and m_bChanged and m_bNewRecord decide between update,
 * insert and no write. The list may still be filling, so a selection can wait in m_strEntryToCome.
 */
#include "fittest/SelectPersonDlg.h"

#include <algorithm>
#include <utility>

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "core/IniFunctions.h"
#include "database/FitTestDataManager.h"
#include "database/PeopleDataManager.h"
#include "database/ProtocolRecord.h"
#include "platform/base/Profile.h"
#include "platform/ui/ListFill.h"

namespace {

// IDC_NEXT serves two purposes: its caption switches between the next step and Save, and both go
// through OnNext.
enum {
    IDC_PEOPLE_LIST = 573,
    IDC_LAST_NAME = 591,
    IDC_FIRST_NAME = 559,
    IDC_ID_NUMBER = 560,
    IDC_COMPANY = 561,
    IDC_LOCATION = 563,
    IDC_NOTE = 572,
    IDC_CUSTOM1_DATA = 565,
    IDC_CUSTOM2_DATA = 567,
    IDC_CUSTOM3_DATA = 569,
    IDC_CUSTOM4_DATA = 571,
    IDC_CUSTOM1_LABEL = 842,
    IDC_CUSTOM2_LABEL = 844,
    IDC_CUSTOM3_LABEL = 846,
    IDC_CUSTOM4_LABEL = 848,
    IDC_NEW = 93,
    IDC_DELETE = 95,
    IDC_DUPLICATE = 97,
    IDC_SEARCH = 99,
    IDC_NEXT = 160,
    IDC_EXIT = 1123,
};

// Data and label ids are paired by index, in the same order as the custom field members of the
// person record.
constexpr UINT kCustomData[4] = {IDC_CUSTOM1_DATA, IDC_CUSTOM2_DATA, IDC_CUSTOM3_DATA, IDC_CUSTOM4_DATA};
constexpr UINT kCustomLabel[4] = {IDC_CUSTOM1_LABEL, IDC_CUSTOM2_LABEL, IDC_CUSTOM3_LABEL, IDC_CUSTOM4_LABEL};

struct TY_FIELD_LIMIT {
    UINT id;
    int limit;
};
// These limits stop the typing at the same lengths that DoDataExchange validates. The two sets
// must stay equal, or a text the box accepts would fail the exchange.
constexpr TY_FIELD_LIMIT kLimits[] = {
    {IDC_LAST_NAME, 25}, {IDC_FIRST_NAME, 25}, {IDC_ID_NUMBER, 11}, {IDC_COMPANY, 25}, {IDC_LOCATION, 25},
    {IDC_NOTE, 128}, {IDC_CUSTOM1_DATA, 25}, {IDC_CUSTOM2_DATA, 25}, {IDC_CUSTOM3_DATA, 25}, {IDC_CUSTOM4_DATA, 25},
};

const char kSection[] = "FitTestPerson";
const char kCaption[] = "Edit Fit Person";
constexpr DWORD kEdit = ES_UPPERCASE | ES_AUTOHSCROLL | WS_TABSTOP;

// The list is a drop-down with an edit part, so the focus can be in a child window of the box. The
// custom labels are blank here because their texts come from the options or from the person.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CSelectPersonDlg::IDD,
    "Select a Person: Fit Test Step 1 of 4",
    332,
    212,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "People List", {10, 8, 100, 10}},
        {DlgCtl::ComboBox, IDC_PEOPLE_LIST, "", {10, 19, 312, 120},
         CBS_DROPDOWN | CBS_SORT | CBS_UPPERCASE | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Last Name *", {10, 44, 60, 10}},
        {DlgCtl::EditText, IDC_LAST_NAME, "", {72, 42, 120, 13}, kEdit},
        {DlgCtl::LText, IDC_STATIC, "First Name *", {10, 61, 60, 10}},
        {DlgCtl::EditText, IDC_FIRST_NAME, "", {72, 59, 120, 13}, kEdit},
        {DlgCtl::LText, IDC_STATIC, "ID Number *", {10, 78, 60, 10}},
        {DlgCtl::EditText, IDC_ID_NUMBER, "", {72, 76, 70, 13}, kEdit},
        {DlgCtl::LText, IDC_STATIC, "Company", {10, 95, 60, 10}},
        {DlgCtl::EditText, IDC_COMPANY, "", {72, 93, 120, 13}, kEdit},
        {DlgCtl::LText, IDC_STATIC, "Location", {10, 112, 60, 10}},
        {DlgCtl::EditText, IDC_LOCATION, "", {72, 110, 120, 13}, kEdit},
        {DlgCtl::LText, IDC_STATIC, "Note (Limit 128 characters)", {10, 130, 182, 10}},
        {DlgCtl::EditText, IDC_NOTE, "", {10, 141, 182, 36},
         ES_MULTILINE | ES_UPPERCASE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_CUSTOM1_LABEL, "", {204, 44, 50, 10}},
        {DlgCtl::EditText, IDC_CUSTOM1_DATA, "", {256, 42, 66, 13}, kEdit},
        {DlgCtl::LText, IDC_CUSTOM2_LABEL, "", {204, 61, 50, 10}},
        {DlgCtl::EditText, IDC_CUSTOM2_DATA, "", {256, 59, 66, 13}, kEdit},
        {DlgCtl::LText, IDC_CUSTOM3_LABEL, "", {204, 78, 50, 10}},
        {DlgCtl::EditText, IDC_CUSTOM3_DATA, "", {256, 76, 66, 13}, kEdit},
        {DlgCtl::LText, IDC_CUSTOM4_LABEL, "", {204, 95, 50, 10}},
        {DlgCtl::EditText, IDC_CUSTOM4_DATA, "", {256, 93, 66, 13}, kEdit},
        {DlgCtl::LText, IDC_STATIC, "* required", {204, 112, 118, 10}},
        {DlgCtl::PushButton, IDC_NEW, "&New", {10, 190, 48, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_DELETE, "&Delete", {63, 190, 48, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_DUPLICATE, "D&uplicate", {116, 190, 48, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_SEARCH, "&Search", {169, 190, 48, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_NEXT, "Ne&xt >", {221, 190, 48, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {274, 190, 48, 14}, WS_TABSTOP},
    },
});

// A missing section or key gives an empty text, which leaves that part of the remembered person
// blank.
CString IniText(LPCTSTR key)
{
    char text[256] = {};
    GetPrivateProfileString(kSection, key, "", text, 255, CAppHost::Get().GetIniPath());
    return text;
}

// The person's list text: last name, first name and ID joined by ", ".
CString EntryOf(const TY_PERSON& person)
{
    return CPeopleDataManager::MakeNameListEntry(person.LASTNAME, person.FIRSTNAME, person.IDNUMBER);
}

// Works on its own copy, so the field keeps its spaces. It serves to test for blank input: three
// spaces become an empty text, while "A B" becomes "AB".
CString WithoutBlanks(CString text)
{
    text.Remove(' ');
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSelectPersonDlg, CFitTestDialog)
    ON_BN_CLICKED(IDC_NEXT, OnNext)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
    ON_BN_CLICKED(IDC_NEW, OnNew)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_DUPLICATE, OnDuplicate)
    ON_BN_CLICKED(IDC_SEARCH, OnSearch)
    ON_CBN_SELCHANGE(IDC_PEOPLE_LIST, OnSelchangePeopleList)
    ON_EN_CHANGE(IDC_COMPANY, OnChangeField)
    ON_EN_CHANGE(IDC_LOCATION, OnChangeField)
    ON_EN_CHANGE(IDC_NOTE, OnChangeField)
    ON_EN_CHANGE(IDC_CUSTOM1_DATA, OnChangeField)
    ON_EN_CHANGE(IDC_CUSTOM2_DATA, OnChangeField)
    ON_EN_CHANGE(IDC_CUSTOM3_DATA, OnChangeField)
    ON_EN_CHANGE(IDC_CUSTOM4_DATA, OnChangeField)
    ON_EN_CHANGE(IDC_LAST_NAME, OnChangeLastName)
    ON_EN_CHANGE(IDC_FIRST_NAME, OnChangeFirstName)
    ON_EN_CHANGE(IDC_ID_NUMBER, OnChangeIdNumber)
    ON_EN_KILLFOCUS(IDC_LAST_NAME, OnKillFocusLastName)
    ON_EN_KILLFOCUS(IDC_FIRST_NAME, OnKillFocusFirstName)
    ON_EN_KILLFOCUS(IDC_ID_NUMBER, OnKillFocusIdNumber)
    ON_CBN_SETFOCUS(IDC_PEOPLE_LIST, OnSetFocusPeopleList)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSelectPersonDlg::CSelectPersonDlg(CWnd* pParent) : CFitTestDialog(IDD, pParent) { (void)g_registered; }

// Each length check directly follows the exchange of its field, so a failure is tied to that
// control. The custom labels have no check because they are not typed here.
void CSelectPersonDlg::DoDataExchange(CDataExchange* pDX)
{
    CFitTestDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LAST_NAME, m_strLastName);
    DDV_MaxChars(pDX, m_strLastName, 25);
    DDX_Text(pDX, IDC_FIRST_NAME, m_strFirstName);
    DDV_MaxChars(pDX, m_strFirstName, 25);
    DDX_Text(pDX, IDC_ID_NUMBER, m_strIdNumber);
    DDV_MaxChars(pDX, m_strIdNumber, 11);
    DDX_Text(pDX, IDC_COMPANY, m_strCompany);
    DDV_MaxChars(pDX, m_strCompany, 25);
    DDX_Text(pDX, IDC_LOCATION, m_strLocation);
    DDV_MaxChars(pDX, m_strLocation, 25);
    DDX_Text(pDX, IDC_NOTE, m_strNote);
    DDV_MaxChars(pDX, m_strNote, 128);
    for (int i = 0; i < 4; ++i) {
        DDX_Text(pDX, static_cast<int>(kCustomData[i]), m_strCustomData[i]);
        DDV_MaxChars(pDX, m_strCustomData[i], 25);
        DDX_Text(pDX, static_cast<int>(kCustomLabel[i]), m_strCustomLabel[i]);
    }
}

BOOL CSelectPersonDlg::OnInitDialog()
{
    CFitTestDialog::OnInitDialog();
    for (const TY_FIELD_LIMIT& field : kLimits)
        Edit(field.id)->LimitText(field.limit);

    m_pFitTest = Host().GetCurFitTest();
    m_pProtocol = Host().GetCurProtocol();
    m_pOptions = Host().GetFitTestOptions();
    m_pFitTestMgr = Host().GetFitTestManager();
    m_pFitTestMgr->ClearCurrentEntry();
    // Needs m_pOptions, which is set just above. It changes only the members; the update after it
    // puts the labels on screen.
    SetOptionLabels();
    UpdateFields(FALSE);

    m_pPerson = std::make_unique<TY_PERSON>();
    m_pPeopleMgr = Host().GetPeopleManager();
    // The manager is initialised before FillList asks it for names, here and after every save or
    // delete.
    m_pPeopleMgr->Initialize();
    FillList();
    Combo(IDC_PEOPLE_LIST)->SetCurSel(0);

    m_nMode = Host().GetMode();
    // In mode 1 there is no next step, so the button is a Save button that stays disabled until
    // something is edited.
    if (m_nMode == 1) {
        SetNextButton(SAVE_CAPTION, FALSE);
        SetText(IDC_EXIT, EXIT_CAPTION);
        SetWindowText("Edit People Table");
    }
    // The key of the person used last, as WriteIniPerson left it, decides which entry is selected
    // at the start.
    m_pPerson->LASTNAME = IniText("LastName");
    m_pPerson->FIRSTNAME = IniText("FirstName");
    m_pPerson->IDNUMBER = IniText("IDNumber");

    if (ListEmpty()) {
        EmptyTable();
    } else if (m_pPeopleMgr->LoadPerson(m_pPerson.get())) {
        // The entry is built from the loaded record. SelectionChanged is then given the text the
        // list really shows, so the fields agree with the list even if another entry was selected.
        SelectEntryOrFirst(IDC_PEOPLE_LIST, EntryOf(*m_pPerson));
        m_pProtocol->bStepShown = FALSE;
        SelectionChanged(SelectedText(IDC_PEOPLE_LIST));
    } else {
        // The list filled above still holds every person: the first is chosen.
        Combo(IDC_PEOPLE_LIST)->SetCurSel(0);
        SelectionChanged(SelectedText(IDC_PEOPLE_LIST));
    }
    return TRUE;
}

void CSelectPersonDlg::SetOptionLabels()
{
    m_strCustomLabel[0] = m_pOptions->GetCustom1Name();
    m_strCustomLabel[1] = m_pOptions->GetCustom2Name();
    m_strCustomLabel[2] = m_pOptions->GetCustom3Name();
    m_strCustomLabel[3] = m_pOptions->GetCustom4Name();
}

// There are two ways to fill the box. When the manager returns a running read, entries arrive bit
// by bit and EntriesCame is called; otherwise the box fetches entries on demand. A null m_fill
// therefore means that there is nothing to wait for.
void CSelectPersonDlg::FillList()
{
    // The old read is stopped before it is replaced, and an entry awaited from the old list is
    // forgotten, so neither can act on the new one.
    if (m_fill) m_fill->Stop();
    m_strEntryToCome.Empty();
    m_fill = m_pPeopleMgr->ReadNameList();
    if (m_fill) {
        ShowListFill(*Combo(IDC_PEOPLE_LIST), m_fill, [this] { EntriesCame(); });
        return;
    }
    // The box reads the entries it shows or searches from the manager's name list, in its order; it
    // holds no copy of them.
    CPeopleDataManager* manager = m_pPeopleMgr;
    // The callbacks run after this function has returned, so they capture the manager pointer by
    // value. The manager must live as long as the box uses them.
    Combo(IDC_PEOPLE_LIST)->SetOwnerData(
        manager->GetNameListSize(), [manager](int first, int count) { return manager->GetNameListEntries(first, count); },
        [manager](const CString& entry) {
            const int place = manager->FindNameListEntry(entry);
            return place < 0 ? CComboBox::kNoSuchEntry : place;
        });
}

// Called before a person is added, updated or deleted, so that the read of the list has ended by
// then. It returns at once when no read was started.
void CSelectPersonDlg::WaitForWholeList()
{
    if (m_fill) m_fill->Wait();
}

// Selects the entry now if it can be found or if no more entries will come. Otherwise the entry is
// only remembered: if 300 names have been read and it stands at place 900, EntriesCame selects it
// later.
void CSelectPersonDlg::SelectPersonEntry(const CString& entry)
{
    m_strEntryToCome.Empty();
    if (entry.IsEmpty() || !m_fill || m_fill->IsWhole() || FindEntryRead(*m_fill, entry) >= 0) {
        SelectEntryOrFirst(IDC_PEOPLE_LIST, entry);
        return;
    }
    m_strEntryToCome = entry;
    // Keys typed in the list meanwhile act from the entry.
    CWnd* focus = GetFocus();
    // The focus may be on the box itself or on its edit part, whose parent is the box; both count
    // as being in the list.
    if (focus && (focus == Combo(IDC_PEOPLE_LIST) || focus->GetParent() == Combo(IDC_PEOPLE_LIST)))
        SelectEntryToCome();
}

// Once the list is whole the selection is made even if the entry was not found, so that the wait
// ends in every case.
void CSelectPersonDlg::EntriesCame()
{
    if (!m_strEntryToCome.IsEmpty() && (m_fill->IsWhole() || FindEntryRead(*m_fill, m_strEntryToCome) >= 0))
        SelectEntryToCome();
}

// The awaited entry is cleared before the selection is made, so a call that comes in meanwhile
// finds nothing left to select.
void CSelectPersonDlg::SelectEntryToCome()
{
    if (!m_strEntryToCome.IsEmpty())
        SelectEntryOrFirst(IDC_PEOPLE_LIST, std::exchange(m_strEntryToCome, CString()));
}

// The callback of the read refers to this dialog and its list, so the read must stop before the
// window goes.
void CSelectPersonDlg::OnDestroy()
{
    if (m_fill) m_fill->Stop();
    CFitTestDialog::OnDestroy();
}

BOOL CSelectPersonDlg::ListEmpty() const { return Combo(IDC_PEOPLE_LIST)->GetCount() == 0; }

// Takes the typed values into m_pPerson, its key included. From here on m_pPerson may name a
// person that is not stored, and the old key survives only in m_strSelected, which SavePerson
// needs for an update.
void CSelectPersonDlg::ReadFields()
{
    UpdateData(TRUE);
    // The stored key is copied before m_pPerson is overwritten, because each typed part is trimmed
    // with regard to its stored counterpart.
    const TY_PERSON stored = m_bNewRecord ? TY_PERSON() : *m_pPerson;  // a new person's key is all typed
    TrimTypedKeyPart(m_strFirstName, stored.FIRSTNAME);
    TrimTypedKeyPart(m_strIdNumber, stored.IDNUMBER);
    TrimTypedKeyPart(m_strLastName, stored.LASTNAME);
    m_pPerson->COMPANY = m_strCompany;
    m_pPerson->LOCATION = m_strLocation;
    m_pPerson->PEOPNOTE = m_strNote;
    CString* labels[4] = {&m_pPerson->CUSTOM1LABEL, &m_pPerson->CUSTOM2LABEL, &m_pPerson->CUSTOM3LABEL,
                          &m_pPerson->CUSTOM4LABEL};
    CString* data[4] = {&m_pPerson->CUSTOM1DATA, &m_pPerson->CUSTOM2DATA, &m_pPerson->CUSTOM3DATA,
                        &m_pPerson->CUSTOM4DATA};
    for (int i = 0; i < 4; ++i) {
        *labels[i] = m_strCustomLabel[i];
        *data[i] = m_strCustomData[i];
    }
    m_pPerson->FIRSTNAME = m_strFirstName;
    m_pPerson->IDNUMBER = m_strIdNumber;
    m_pPerson->LASTNAME = m_strLastName;
    // Shows the key parts as they were trimmed, so screen and record agree.
    UpdateFields(FALSE);
}

// The option names are set first and then replaced by the person's own labels where these are not
// empty. With an option name DEPT and a stored label SHIFT the field shows SHIFT; with an empty
// stored label it shows DEPT.
void CSelectPersonDlg::ShowPerson()
{
    const TY_PERSON& p = *m_pPerson;
    m_strCompany = p.COMPANY;
    const CString labels[4] = {p.CUSTOM1LABEL, p.CUSTOM2LABEL, p.CUSTOM3LABEL, p.CUSTOM4LABEL};
    const CString data[4] = {p.CUSTOM1DATA, p.CUSTOM2DATA, p.CUSTOM3DATA, p.CUSTOM4DATA};
    SetOptionLabels();
    for (int i = 0; i < 4; ++i) {
        m_strCustomData[i] = data[i];
        if (!labels[i].IsEmpty())
            m_strCustomLabel[i] = labels[i];
    }
    m_strFirstName = p.FIRSTNAME;
    m_strIdNumber = p.IDNUMBER;
    m_strLocation = p.LOCATION;
    m_strNote = p.PEOPNOTE;
    m_strLastName = p.LASTNAME;
    SelectPersonEntry(EntryOf(p));
    UpdateFields(FALSE);
}

// The chosen person goes both to the host and into the current fit test. These are separate
// records, so later typing does not reach them until the next successful NextHandling.
void CSelectPersonDlg::StorePerson()
{
    TY_PERSON* current = Host().GetCurPerson();
    *current = *m_pPerson;
    m_pFitTest->Person = *m_pPerson;
}

void CSelectPersonDlg::WriteIniPerson(const TY_PERSON& person)
{
    const CString ini = CAppHost::Get().GetIniPath();
    WriteProfileText(kSection, "LastName", person.LASTNAME, ini);
    WriteProfileText(kSection, "FirstName", person.FIRSTNAME, ini);
    WriteProfileText(kSection, "IDNumber", person.IDNUMBER, ini);
}

void CSelectPersonDlg::OnSelchangePeopleList() { SelectionChanged(SelectedText(IDC_PEOPLE_LIST)); }

// Gives FALSE when unsaved edits could be neither discarded nor saved, in which case the old
// person stays selected. The entry is taken by value because it may be replaced below.
BOOL CSelectPersonDlg::SelectionChanged(CString chosen)
{
    CWaitCursor wait;
    if (m_bChanged) {
        ReadFields();
        if (!AskDiscardChanges(kCaption)) {
            // Compared before the save, since NextHandling moves m_strSelected to the saved key.
            const BOOL bEditedChosen = chosen.CompareNoCase(m_strSelected) == 0;
            // The return value of NextHandling cannot be used here: it is FALSE even after changes
            // were saved. The flag alone tells whether the save succeeded.
            BOOL saved = FALSE;
            NextHandling(&saved);
            if (!saved) {
                // The edits stay in the fields, with the person they belong to selected.
                SelectPersonEntry(m_strSelected);
                return FALSE;
            }
            // The edited person chosen again is shown as saved: its old entry may be gone.
            if (bEditedChosen)
                chosen = m_strSelected;
        }
    }
    LoadSelected(chosen);
    return TRUE;
}

// Drops whatever is in the fields, so callers must have settled pending edits before. The key is
// parsed into m_pPerson first, because LoadPerson finds the record by it.
void CSelectPersonDlg::LoadSelected(const CString& entry)
{
    m_strSelected = entry;
    SelectPersonEntry(m_strSelected);
    CPeopleDataManager::ParseNameListEntry(m_strSelected, m_pPerson.get());
    if (!m_pPeopleMgr->LoadPerson(m_pPerson.get()))
        AfxMessageBox("person not found in database");
    m_bChanged = FALSE;

    // A separate record with just the three key parts serves for the fit test lookup.
    m_pKeyPerson = std::make_unique<TY_PERSON>();
    m_pKeyPerson->FIRSTNAME = m_pPerson->FIRSTNAME;
    m_pKeyPerson->LASTNAME = m_pPerson->LASTNAME;
    m_pKeyPerson->IDNUMBER = m_pPerson->IDNUMBER;
    // The flag starts as FALSE and becomes TRUE only when a fit test is found for this person, so
    // nothing carries over from the one shown before. The lookup has its own manager instead of
    // m_pFitTestMgr.
    Host().SetPersonChosen(FALSE);
    CFitTestDataManager lookup;
    if (lookup.GetFitTestForPerson(m_pKeyPerson.get(), CTime(), "", ""))
        Host().SetPersonChosen(TRUE);
    ShowPerson();
    // Cleared again because ShowPerson fills the fields, and filling is not an edit.
    m_bChanged = FALSE;
    if (m_nMode == 1)
        Enable(IDC_NEXT, FALSE);
}

void CSelectPersonDlg::SetNextButton(LPCTSTR text, BOOL bEnable)
{
    SetText(IDC_NEXT, text);
    Enable(IDC_NEXT, bEnable);
}

void CSelectPersonDlg::EnableListButtons(BOOL bEnable)
{
    for (UINT id : {IDC_PEOPLE_LIST, IDC_SEARCH, IDC_DUPLICATE, IDC_DELETE})
        Enable(id, bEnable);
}

// With no person stored, only New and Exit remain of the buttons. Typing a last name also starts
// an entry, through OnKillFocusLastName.
void CSelectPersonDlg::EmptyTable()
{
    EnableListButtons(FALSE);
    Enable(IDC_NEW);
    SetNextButton(SAVE_CAPTION, FALSE);
}

// Brings the dialog back to showing a stored person. The flags are cleared last, after the fields
// have been filled.
void CSelectPersonDlg::ResetButtons()
{
    ShowPerson();
    EnableListButtons(TRUE);
    Enable(IDC_NEW);
    Enable(IDC_EXIT);
    if (m_nMode == 1)
        SetNextButton(SAVE_CAPTION, FALSE);
    else
        SetNextButton(NEXT_CAPTION, TRUE);
    m_bNewRecord = FALSE;
    m_bChanged = FALSE;
}

// The first edit turns the button into Save, so the step cannot be left without storing the edit
// or discarding it. NextHandling still refuses an incomplete key.
void CSelectPersonDlg::OnChangeField()
{
    if (IsFilling())
        return;
    m_bChanged = TRUE;
    SetNextButton(SAVE_CAPTION, TRUE);
}

// The field passed in is one of the key members, which UpdateData refreshes before it is examined.
// Commas are taken out because a comma separates the key parts in the list entry.
void CSelectPersonDlg::OnChangeKeyField(CString& field)
{
    if (IsFilling())
        return;
    UpdateData(TRUE);
    if (field.Find(',') >= 0) {
        m_pOptions->RemoveCommas(field, 1);
        UpdateFields(FALSE);
    }
    m_bChanged = TRUE;
    SetText(IDC_NEXT, SAVE_CAPTION);
    // A new person needs all three parts before Save is enabled. For a stored person Save is
    // enabled at once, and NextHandling checks the key.
    if (m_bNewRecord)
        EnableNextWhenKeyComplete();
    else
        Enable(IDC_NEXT);
}

// Parts made up of spaces count as missing.
BOOL CSelectPersonDlg::KeyComplete() const
{
    return !WithoutBlanks(m_strFirstName).IsEmpty() && !WithoutBlanks(m_strIdNumber).IsEmpty() &&
           !WithoutBlanks(m_strLastName).IsEmpty();
}

void CSelectPersonDlg::EnableNextWhenKeyComplete() { Enable(IDC_NEXT, KeyComplete()); }

// Warns without holding the focus, and only after an edit, so passing through an untouched field
// stays silent. The field must be a member that UpdateData refreshes.
void CSelectPersonDlg::CheckNotBlank(CString& field, LPCTSTR message)
{
    UpdateData(TRUE);
    if (m_bChanged && WithoutBlanks(field).IsEmpty())
        AfxMessageBox(message);
    EnableNextWhenKeyComplete();
}

// Does the same as CheckNotBlank and also starts a new record when the list is empty. Without that
// flag SavePerson would try an update, although there is no stored person to update.
void CSelectPersonDlg::OnKillFocusLastName()
{
    UpdateData(TRUE);
    if (m_bChanged && WithoutBlanks(m_strLastName).IsEmpty())
        AfxMessageBox("Last Name cannot be blank");
    // Only a typed name starts a new entry: a click on Exit also takes the focus from the field.
    if (ListEmpty() && m_bChanged)
        m_bNewRecord = TRUE;
    EnableNextWhenKeyComplete();
}

void CSelectPersonDlg::OnNew()
{
    if (m_bChanged) {
        ReadFields();
        if (!AskDiscardChanges(kCaption)) {
            BOOL saved = FALSE;
            NextHandling(&saved);
            // The edits could not be stored, so they stay on screen and no new entry is begun.
            if (!saved)
                return;
        }
    }
    // m_strSelected is deliberately left alone here: AbandonNewEntry uses it to return to the
    // person shown before.
    m_bNewRecord = TRUE;
    m_strLastName.Empty();
    m_strFirstName.Empty();
    m_strIdNumber.Empty();
    m_strCompany.Empty();
    m_strLocation.Empty();
    m_strNote.Empty();
    for (CString& data : m_strCustomData)
        data.Empty();
    SetOptionLabels();
    UpdateFields(FALSE);
    EnableListButtons(FALSE);
    Enable(IDC_NEW, FALSE);
    Enable(IDC_EXIT);
    SetNextButton(SAVE_CAPTION, FALSE);
    // With no entry selected, the list does not suggest that the blank fields belong to a stored
    // person.
    SelectNoEntry();
    GotoDlgCtrl(GetDlgItem(IDC_LAST_NAME));
}

// Only the key parts are emptied; company, location, note and custom data remain as a start for
// the new person. The user must type a full key before Save is enabled.
void CSelectPersonDlg::OnDuplicate()
{
    ReadFields();
    m_strFirstName.Empty();
    m_strIdNumber.Empty();
    m_strLastName.Empty();
    UpdateFields(FALSE);
    EnableListButtons(FALSE);
    Enable(IDC_NEW, FALSE);
    SetNextButton(SAVE_CAPTION, FALSE);
    Enable(IDC_EXIT);
    m_bNewRecord = TRUE;
    SelectNoEntry();
    GotoDlgCtrl(GetDlgItem(IDC_LAST_NAME));
}

// The awaited entry is dropped first, otherwise its arrival would select a stored person while a
// new one is being typed.
void CSelectPersonDlg::SelectNoEntry()
{
    m_strEntryToCome.Empty();
    Combo(IDC_PEOPLE_LIST)->SetCurSel(-1);
}

void CSelectPersonDlg::OnDelete()
{
    CWaitCursor wait;
    if (!ConfirmDelete())
        return;
    // An entry still awaited is selected now, so that the index taken next is that of the person
    // being deleted. The index must be read before the list is filled again.
    SelectEntryToCome();
    const int index = Combo(IDC_PEOPLE_LIST)->GetCurSel();
    WaitForWholeList();
    m_pPeopleMgr->Delete(m_pPerson.get());
    m_pPeopleMgr->Initialize();
    FillList();
    m_bChanged = FALSE;
    m_bNewRecord = FALSE;
    if (ListEmpty()) {
        *m_pPerson = TY_PERSON();
        // ShowPerson puts the option names back into the labels, so they are emptied after it and
        // shown by a second update.
        ShowPerson();
        for (CString& label : m_strCustomLabel)
            label.Empty();
        UpdateFields(FALSE);
        Combo(IDC_PEOPLE_LIST)->SetWindowText("");
        EmptyTable();
        return;
    }
    // The entry that followed the deleted one now stands at its index; the last entry when it was last.
    const int count = Combo(IDC_PEOPLE_LIST)->GetCount();
    // Deleting place 1 selects the new place 1. Deleting place 4 of five leaves four entries, and
    // 4 is cut to 3. An index of -1, for no selection, becomes 0.
    Combo(IDC_PEOPLE_LIST)->SetCurSel(std::clamp(index, 0, count - 1));
    LoadSelected(SelectedText(IDC_PEOPLE_LIST));
    ResetButtons();
}

void CSelectPersonDlg::OnSearch()
{
    CString key;
    if (!Host().SearchRecord(PEOPLE_TABLE, key))
        return;
    // The person chosen is looked up by its key; the list's read need not have reached its entry.
    TY_PERSON chosen;
    // A local record is used for this check, so m_pPerson and any pending edits stay as they are
    // until SelectionChanged deals with them.
    CPeopleDataManager::ParseNameListEntry(key, &chosen);
    if (key.IsEmpty() || !m_pPeopleMgr->LoadPerson(&chosen)) {
        AfxMessageBox("Could not get people data on search.");
        return;
    }
    SelectionChanged(key);
    UpdateFields(FALSE);
}

// A new record takes precedence over a changed one, since typing into a new entry sets both flags.
// An update is given the old entry text as well, because the key in m_pPerson may have been
// edited. With neither flag set it succeeds without a write.
BOOL CSelectPersonDlg::SavePerson(BOOL bNew, BOOL bChanged)
{
    WaitForWholeList();
    if (bNew)
        return m_pPeopleMgr->AddNewEntry(m_pPerson.get());
    if (bChanged)
        return m_pPeopleMgr->UpdateCurrentEntry(m_pPerson.get(), m_strSelected);
    return TRUE;
}

// In the wizard the step ends only when there was nothing to save. After a save the dialog stays
// open, and a second click moves on.
void CSelectPersonDlg::OnNext()
{
    if (NextHandling() && m_nMode == 0)
        EndWithStep(EWizardStep::Respirator, IDOK);
}

// Returns TRUE only when the person was already stored unchanged, so that the wizard may go on.
// pSaved answers another question: it is TRUE whenever the person now stands in the database,
// whether or not a write was needed. Callers that save before moving to another person need the
// second answer.
BOOL CSelectPersonDlg::NextHandling(BOOL* pSaved)
{
    CWaitCursor wait;
    if (pSaved)
        *pSaved = FALSE;
    ReadFields();
    if (m_strFirstName.IsEmpty() || m_strIdNumber.IsEmpty() || m_strLastName.IsEmpty()) {
        MessageBox("LastName, First Name and ID Number are required fields", kCaption, MB_ICONWARNING | MB_OK);
        return FALSE;
    }
    // Commas are removed from the record once more before it is stored, since the list entry built
    // from it is parsed back at its separators.
    for (CString* key : {&m_pPerson->FIRSTNAME, &m_pPerson->LASTNAME, &m_pPerson->IDNUMBER})
        m_pOptions->RemoveCommas(*key, 0);
    // The flags are copied because ResetButtons clears them before they are used for the last time
    // below.
    const BOOL bNew = m_bNewRecord;
    const BOOL bChanged = m_bChanged;
    if (!SavePerson(bNew, bChanged)) {
        // After a refused write neither the list nor Save can be used, and the edit flag is
        // cleared so that the refused values are not offered for saving again.
        Enable(IDC_NEXT, FALSE);
        Enable(IDC_PEOPLE_LIST, FALSE);
        m_bChanged = FALSE;
        // The person being edited as stored, which Delete removes; not a person whose key was typed.
        TY_PERSON stored;
        CPeopleDataManager::ParseNameListEntry(m_strSelected, &stored);
        if (m_pPeopleMgr->LoadPerson(&stored))
            *m_pPerson = stored;
        return FALSE;
    }
    if (pSaved)
        *pSaved = TRUE;
    m_pPeopleMgr->Initialize();
    FillList();
    // Set before ShowPerson, so that from now on the edits belong to the new key. If DOE was
    // renamed to ROE, the next update looks for ROE.
    m_strSelected = EntryOf(*m_pPerson);
    ShowPerson();
    StorePerson();
    WriteIniPerson(*m_pPerson);
    ResetButtons();
    // A person just added is read back, which confirms that the record can be found and shows it
    // as stored.
    if (bNew) {
        if (m_pPeopleMgr->LoadPerson(m_pPerson.get()))
            ShowPerson();
        else
            AfxMessageBox("New person name not found in people database.");
    }
    if (bNew || bChanged)
        return FALSE;
    m_pProtocol->bStepShown = FALSE;
    Host().SetPersonChosen(TRUE);
    return TRUE;
}

// The key is written to the settings first, so that the dialog opens at this person next time.
// When the edits are discarded the key in m_pPerson replaces the typed one, and a successful save
// writes its own.
void CSelectPersonDlg::OnExit()
{
    UpdateData(TRUE);
    TY_PERSON typed;
    typed.LASTNAME = m_strLastName;
    typed.FIRSTNAME = m_strFirstName;
    typed.IDNUMBER = m_strIdNumber;
    WriteIniPerson(typed);
    if (m_bChanged) {
        if (AskDiscardChanges(kCaption)) {
            WriteIniPerson(*m_pPerson);
        } else {
            BOOL saved = FALSE;
            NextHandling(&saved);
            if (!saved)
                return;
        }
    }
    // Leaving an unsaved new entry only returns to the list; another click on Exit closes the
    // dialog. After a successful save the flag is already cleared, so the dialog closes at once.
    if (m_bNewRecord) {
        AbandonNewEntry();
        return;
    }
    EndWithStep(EWizardStep::End, IDCANCEL);
}

// Goes back to the person selected before the new entry began. If none was, the text shown in the
// list is used; if the list is empty, the fields are blanked.
void CSelectPersonDlg::AbandonNewEntry()
{
    m_bNewRecord = FALSE;
    m_bChanged = FALSE;
    if (ListEmpty()) {
        *m_pPerson = TY_PERSON();
        ShowPerson();
        EmptyTable();
        return;
    }
    LoadSelected(m_strSelected.IsEmpty() ? SelectedText(IDC_PEOPLE_LIST) : m_strSelected);
    // Comes after LoadSelected because it shows m_pPerson again and enables the list and its
    // buttons, which New and Duplicate had disabled.
    ResetButtons();
}
