/*
 * Collects the settings of a fit test before it is run and stores them in the host's current fit
 * test record. OnInitDialog fills the members from that record, the ini file, the respirator and
 * the protocol manager; UpdateFields then carries them to the controls (FALSE) or back (TRUE). The
 * protocol must be loaded in the manager before ComputeDueDate runs, since the retest period comes
 * from there. Next, Back and View / Change all store through StoreTestInfo, but only Next stays on
 * the step when a date does not read. m_bDueDateTyped decides whether the due date is taken from
 * the text or from the picker.
 */
#include "fittest/ProtocolInfoDlg.h"

#include <cstdlib>

#include "core/AppHost.h"
#include "core/FitTestOptions.h"
#include "core/IniFunctions.h"
#include "database/DateCalc.h"
#include "database/FitTestRecord.h"
#include "database/ProtocolDataManager.h"
#include "database/RespiratorRecord.h"
#include "fittest/ProtocolDlg.h"
#include "platform/base/Profile.h"

namespace {

// CheckRadioButton clears the whole id range 230 to 238 around the two data input buttons, so no
// other button may be given an id in between.
enum {
    IDC_MASK_SIZE = 264,
    IDC_OPERATOR = 708,
    IDC_PROTOCOL = 258,
    IDC_VIEW_CHANGE = 244,
    IDC_TEST_DATE = 270,
    IDC_TEST_DATE_FORMAT = 249,
    IDC_TEST_TIME = 274,
    IDC_DUE_DATE = 617,
    IDC_DUE_DATE_FORMAT = 255,
    IDC_DUE_DATE_PICKER = 272,
    IDC_PASS_LEVEL = 268,
    IDC_INSTRUMENT_INPUT = 230,
    IDC_MANUAL_INPUT = 238,
    IDC_BACK = 261,
    IDC_NEXT = 1122,
    IDC_EXIT = 1123,
};

// The "Mode" key of this section keeps the data input choice: 1 for the instrument, 0 for manual
// entry.
const char kModeSection[] = "FTProtocol";
const char kProtocolSection[] = "FitTestProtocol";
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;

// Initialising this constant registers the template under IDD, the same id the constructor hands
// to the base class. WS_GROUP on the first radio button and again on Back marks off the two radio
// buttons as one group for the arrow keys.
const bool g_registered = AfxRegisterDialogTemplate(DialogTemplate{
    CProtocolInfoDlg::IDD,
    "Protocol Information: Fit Test Step 3 of 4",
    300,
    182,
    DialogFont{},
    {
        {DlgCtl::LText, IDC_STATIC, "Mask Size *", {10, 10, 52, 10}},
        {DlgCtl::EditText, IDC_MASK_SIZE, "", {66, 8, 100, 13}, ES_UPPERCASE | kEdit},
        {DlgCtl::LText, IDC_STATIC, "Operator *", {10, 27, 52, 10}},
        {DlgCtl::EditText, IDC_OPERATOR, "", {66, 25, 100, 13}, ES_UPPERCASE | kEdit},
        {DlgCtl::GroupBox, IDC_STATIC, "Current Protocol", {10, 44, 280, 32}},
        {DlgCtl::EditText, IDC_PROTOCOL, "", {18, 57, 186, 13}, ES_READONLY | kEdit},
        {DlgCtl::PushButton, IDC_VIEW_CHANGE, "&View / Change", {212, 56, 70, 14}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Test Date", {10, 88, 52, 10}},
        {DlgCtl::EditText, IDC_TEST_DATE, "", {66, 86, 56, 13}, kEdit},
        {DlgCtl::LText, IDC_TEST_DATE_FORMAT, "mm/dd/yyyy", {126, 88, 50, 10}},
        {DlgCtl::LText, IDC_STATIC, "Test Time", {10, 105, 52, 10}},
        {DlgCtl::EditText, IDC_TEST_TIME, "", {66, 103, 34, 13}, kEdit},
        {DlgCtl::LText, IDC_STATIC, "hh:mm", {104, 105, 40, 10}},
        {DlgCtl::LText, IDC_STATIC, "Due Date", {10, 122, 52, 10}},
        {DlgCtl::EditText, IDC_DUE_DATE, "", {66, 120, 56, 13}, kEdit},
        {DlgCtl::LText, IDC_DUE_DATE_FORMAT, "mm/dd/yyyy", {126, 122, 50, 10}},
        {DlgCtl::DateTimePicker, IDC_DUE_DATE_PICKER, "", {180, 120, 110, 13}, WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Pass Level", {10, 139, 52, 10}},
        {DlgCtl::EditText, IDC_PASS_LEVEL, "", {66, 137, 40, 13}, ES_READONLY | kEdit},
        {DlgCtl::GroupBox, IDC_STATIC, "Data Input", {190, 82, 100, 34}},
        {DlgCtl::RadioButton, IDC_INSTRUMENT_INPUT, "Ambrix", {198, 93, 84, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, IDC_MANUAL_INPUT, "Manual", {198, 104, 84, 10}},
        {DlgCtl::PushButton, IDC_BACK, "< &Back", {130, 160, 50, 14}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::DefPushButton, IDC_NEXT, "> &Next", {185, 160, 50, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {240, 160, 50, 14}, WS_TABSTOP},
    },
});

// Pads both numbers to two digits, so five past nine becomes "09:05", the five-character form that
// IsValidTestTime accepts.
CString TimeText(const CTime& time)
{
    CString text;
    text.Format("%02d:%02d", time.GetHour(), time.GetMinute());
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CProtocolInfoDlg, CFitTestDialog)
    ON_BN_CLICKED(IDC_NEXT, OnNext)
    ON_BN_CLICKED(IDC_BACK, OnBack)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
    ON_BN_CLICKED(IDC_VIEW_CHANGE, OnViewChange)
    ON_BN_CLICKED(IDC_INSTRUMENT_INPUT, OnInstrumentInput)
    ON_BN_CLICKED(IDC_MANUAL_INPUT, OnManualInput)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DUE_DATE_PICKER, OnDueDatePicked)
    ON_EN_CHANGE(IDC_DUE_DATE, OnDueDateEdited)
END_MESSAGE_MAP()

CProtocolInfoDlg::CProtocolInfoDlg(CWnd* pParent) : CFitTestDialog(IDD, pParent)
{
    (void)g_registered;
    EnterPressesDefault();
}

CProtocolInfoDlg::~CProtocolInfoDlg() = default;

BOOL CProtocolInfoDlg::IsValidTestTime(const CString& text)
{
    // The length is checked first, so the indexes 0 to 4 used below exist. "9:30" has four
    // characters and is refused.
    if (text.GetLength() != 5 || text[2] != ':')
        return FALSE;
    // atoi would also take a blank or a sign, as in " 9" or "+9", so the four places must hold
    // digits before the numbers are compared.
    for (int i : {0, 1, 3, 4})
        if (text[i] < '0' || text[i] > '9')
            return FALSE;
    // "23:59" gives 23 and 59 and passes; "24:00" fails on the hours and "12:60" on the minutes.
    return std::atoi(text.Left(2).c_str()) <= 23 && std::atoi(text.Mid(3).c_str()) <= 59;
}

void CProtocolInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CFitTestDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROTOCOL, m_strProtocolName);
    DDX_Text(pDX, IDC_MASK_SIZE, m_strMaskSize);
    // A DDV check has to follow the DDX call of its own control directly, because a failure puts
    // the focus on the control exchanged last. The 25 matches LimitText in OnInitDialog.
    DDV_MaxChars(pDX, m_strMaskSize, 25);
    DDX_Text(pDX, IDC_OPERATOR, m_strOperator);
    DDV_MaxChars(pDX, m_strOperator, 25);
    DDX_Text(pDX, IDC_PASS_LEVEL, m_strPassLevel);
    DDX_Text(pDX, IDC_TEST_DATE, m_strTestDate);
    DDX_Text(pDX, IDC_TEST_TIME, m_strTestTime);
    DDX_Text(pDX, IDC_DUE_DATE, m_strDueDate);
    DDX_Text(pDX, IDC_TEST_DATE_FORMAT, m_strTestDateFormat);
    DDX_Text(pDX, IDC_DUE_DATE_FORMAT, m_strDueDateFormat);
}

CString CProtocolInfoDlg::IniText(LPCTSTR section, LPCTSTR key) const
{
    // The buffer is zero-filled and one byte longer than the size passed, so the text is
    // terminated. A missing key gives an empty string.
    char text[256] = {};
    GetPrivateProfileString(section, key, "", text, 255, CAppHost::Get().GetIniPath());
    return text;
}

BOOL CProtocolInfoDlg::OnInitDialog()
{
    CFitTestDialog::OnInitDialog();
    CWaitCursor wait;
    Edit(IDC_MASK_SIZE)->LimitText(25);
    Edit(IDC_OPERATOR)->LimitText(25);
    m_pFitTest = Host().GetCurFitTest();
    m_pProtocol = Host().GetCurProtocol();
    m_pRespirator = Host().GetCurRespirator();
    m_pProtocolMgr = Host().GetProtocolManager();
    m_pOptions = Host().GetFitTestOptions();
    // Cleared before ComputeDueDate, which would otherwise return without setting a date.
    m_bDueDateTyped = FALSE;
    // ComputeDueDate, OnDueDatePicked and StoreTestInfo dereference this pointer without a check,
    // so it has to exist before any of them runs.
    m_pDueDate = std::make_unique<CTime>();
    // StoreTestInfo hands the operator back to the host, so the name is still there when the user
    // returns to this step.
    m_strOperator = Host().GetLastOperator();
    m_strTestDateFormat = m_strDueDateFormat = m_pOptions->GetDateFormatText();
    static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_DUE_DATE_PICKER))->SetFormat(m_pOptions->GetDatePickerFormat());
    SetTestTimeNow();
    m_strTestDate = m_pOptions->FormatDate(m_timeTest);

    // Without any protocol the step opens with Next disabled. View / Change stays usable, and
    // OnViewChange enables Next once a protocol has been chosen there. This branch returns before
    // bStepShown is set.
    if (m_pProtocolMgr->GetNameList().empty()) {
        m_nDataInput = 1;
        WriteProfileInt(kModeSection, "Mode", 1, CAppHost::Get().GetIniPath());
        SetReadOnly(IDC_TEST_DATE);
        SetReadOnly(IDC_TEST_TIME);
        m_strMaskSize.Empty();
        m_strProtocolName.Empty();
        m_strPassLevel.Empty();
        UpdateFields(FALSE);
        Enable(IDC_NEXT, FALSE);
        return TRUE;
    }
    // On the first showing the protocol comes from the ini file, DEFAULT_PROTO_NAME before
    // PROTO_NAME, the input goes to the instrument and the mask size starts empty. On a later
    // showing the mask size and protocol come from the fit test record and the mode from the ini
    // file.
    if (!m_pProtocol->bStepShown) {
        m_pFitTest->PROTOCOL = IniText(kProtocolSection, "DEFAULT_PROTO_NAME");
        if (m_pFitTest->PROTOCOL.IsEmpty())
            m_pFitTest->PROTOCOL = IniText(kProtocolSection, "PROTO_NAME");
        SetDataInput(1);
        m_strMaskSize.Empty();
        if (Host().IsPersonChosen() && !m_pFitTest->PROTOCOL.IsEmpty())
            m_pProtocolMgr->GetProtocolData(m_pFitTest->PROTOCOL);
        // The name is taken from the manager and not from the ini file, so the box shows the
        // protocol the manager really holds.
        m_strProtocolName = m_pProtocolMgr->GetProtocolName();
    } else {
        // Any stored value other than 0 counts as 1, and so does a missing key.
        m_nDataInput = GetPrivateProfileInt(kModeSection, "Mode", 1, CAppHost::Get().GetIniPath()) != 0 ? 1 : 0;
        m_strMaskSize = m_pFitTest->MASKSIZE;
        m_strProtocolName = m_pFitTest->PROTOCOL;
    }
    // After the protocol is loaded, so that its retest period counts.
    ComputeDueDate();
    m_strPassLevel = m_pRespirator->FFPASSLEV;
    CheckRadioButton(IDC_INSTRUMENT_INPUT, IDC_MANUAL_INPUT, m_nDataInput ? IDC_INSTRUMENT_INPUT : IDC_MANUAL_INPUT);
    // m_nDataInput doubles as the read-only flag: with 1 the date and time are locked, with 0 they
    // can be typed.
    SetReadOnly(IDC_TEST_DATE, m_nDataInput);
    SetReadOnly(IDC_TEST_TIME, m_nDataInput);
    Enable(IDC_NEXT, !m_strProtocolName.IsEmpty());
    UpdateFields(FALSE);
    m_pProtocol->bStepShown = TRUE;
    return TRUE;
}

void CProtocolInfoDlg::SetTestTimeNow()
{
    m_timeTest = CTime::GetCurrentTime();
    m_strTestTime = TimeText(m_timeTest);
}

void CProtocolInfoDlg::ComputeDueDate()
{
    // A due date typed by the operator outlives a change of protocol.
    if (m_bDueDateTyped)
        return;
    *m_pDueDate = CDateCalc().AddMonths(m_timeTest, m_pProtocolMgr->GetRetestPeriod());
    // Setting the picker inside WhileFilling makes OnDueDatePicked ignore a change notice that
    // comes from this call and not from the user.
    WhileFilling([this] { static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_DUE_DATE_PICKER))->SetTime(m_pDueDate.get()); });
    m_strDueDate = m_pOptions->FormatDate(*m_pDueDate);
    // This writes the members over the controls, so a caller must have read typed text beforehand;
    // OnViewChange does so through StoreTestInfo.
    UpdateFields(FALSE);
}

void CProtocolInfoDlg::SetDataInput(int nDataInput)
{
    m_nDataInput = nDataInput;
    WriteProfileInt(kModeSection, "Mode", nDataInput, CAppHost::Get().GetIniPath());
}

void CProtocolInfoDlg::OnInstrumentInput()
{
    // Typed text is read first, because the UpdateFields(FALSE) at the end would replace it with
    // the older member values.
    UpdateFields(TRUE);
    SetDataInput(1);
    SetReadOnly(IDC_TEST_DATE);
    SetReadOnly(IDC_TEST_TIME);
    UpdateFields(FALSE);
}

void CProtocolInfoDlg::OnManualInput()
{
    UpdateFields(TRUE);
    SetDataInput(0);
    SetReadOnly(IDC_TEST_DATE, FALSE);
    SetReadOnly(IDC_TEST_TIME, FALSE);
    UpdateFields(FALSE);
}

void CProtocolInfoDlg::OnDueDatePicked(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // While ComputeDueDate sets the picker it also sets the text itself, so there is nothing to do
    // here.
    if (IsFilling())
        return;
    static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_DUE_DATE_PICKER))->GetTime(*m_pDueDate);
    SetText(IDC_DUE_DATE, m_pOptions->FormatDate(*m_pDueDate));
}

void CProtocolInfoDlg::OnDueDateEdited()
{
    // Changes made by the dialog's own filling do not count as typing. Once set, the flag stays
    // until OnInitDialog runs again.
    if (!IsFilling())
        m_bDueDateTyped = TRUE;
}

BOOL CProtocolInfoDlg::StoreTestInfo()
{
    UpdateFields(TRUE);
    BOOL bDatesRead = TRUE;
    // A CTime of 0 stands for a date that did not read. The test date is parsed only after the due
    // date has been read, so at most one of the two is reported.
    CTime dueDate = *m_pDueDate;
    if (m_bDueDateTyped)
        dueDate = m_pOptions->ParseDate(m_strDueDate);
    else
        static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_DUE_DATE_PICKER))->GetTime(dueDate);
    const CTime testDate = dueDate.GetTime() != 0 ? m_pOptions->ParseDate(m_strTestDate) : CTime();
    // Both dates are stored or neither is, so the record does not mix a new date with an old one.
    // The fields below are stored in either case.
    if (dueDate.GetTime() == 0 || testDate.GetTime() == 0) {
        bDatesRead = FALSE;
    } else {
        m_pFitTest->DUEDATE = dueDate;
        m_pFitTest->TESTDATE = testDate;
    }
    m_pFitTest->MASKSIZE = m_strMaskSize;
    m_pFitTest->TESTTIME = m_strTestTime;
    // The text "100" is stored as 100, and an empty text as 0.
    m_pFitTest->FFPASSLEV = std::atoi(m_strPassLevel.c_str());
    m_pFitTest->OPERATOR = m_strOperator;
    m_pFitTest->PROTOCOL = m_strProtocolName;
    m_pFitTest->PERIOD = m_pProtocolMgr->GetRetestPeriod();
    Host().SetLastOperator(m_strOperator);
    return bDatesRead;
}

void CProtocolInfoDlg::OnViewChange()
{
    CWaitCursor wait;
    // The result is ignored: an unreadable date does not keep the user from choosing a protocol.
    StoreTestInfo();
    const CString maskSize = m_strMaskSize;
    CProtocolDlg protocolDlg;
    protocolDlg.SetProtocolName(m_strProtocolName);
    protocolDlg.DoModal();
    m_pFitTest->PROTOCOL = protocolDlg.GetProtocolName();
    protocolDlg.SetProtocolName("");
    // Reloads the protocol by the name the dialog returned, so that the name shown and the retest
    // period used by ComputeDueDate belong to the same protocol.
    m_pProtocolMgr->GetProtocolData(m_pFitTest->PROTOCOL);
    m_strProtocolName = m_pProtocolMgr->GetProtocolName();
    SetTestTimeNow();
    m_strMaskSize = maskSize;
    UpdateFields(FALSE);
    ComputeDueDate();
    Enable(IDC_NEXT, !m_strProtocolName.IsEmpty());
}

void CProtocolInfoDlg::OnNext()
{
    CWaitCursor wait;
    UpdateFields(TRUE);
    m_strMaskSize.Trim();
    m_strOperator.Trim();
    // The entries refer to the members themselves, so they see the trimmed texts and a field of
    // blanks counts as empty. The first empty one in this order is reported.
    const struct {
        const CString& text;
        const char* message;
    } required[] = {{m_strMaskSize, "Please enter Mask Size"},
                    {m_strOperator, "Please enter Operator"},
                    {m_strProtocolName, "Please select a protocol"}};
    for (const auto& field : required)
        if (field.text.IsEmpty()) {
            AfxMessageBox(field.message);
            return;
        }
    if (!IsValidTestTime(m_strTestTime)) {
        AfxMessageBox("Please enter the Test Time as hh:mm");
        GotoDlgCtrl(GetDlgItem(IDC_TEST_TIME));
        return;
    }
    if (!StoreTestInfo())
        return;
    // Mode 1 leads to the step that runs the test on the instrument, mode 0 to the one where
    // results are typed.
    EndWithStep(m_nDataInput == 1 ? EWizardStep::TestRunner : EWizardStep::ManualEntry, IDOK);
}

void CProtocolInfoDlg::OnBack()
{
    // The entries are kept for the next showing, and an unreadable date does not block the way
    // back.
    StoreTestInfo();
    EndWithStep(EWizardStep::Respirator, IDCANCEL);
}

// Leaves without StoreTestInfo, so what was entered since the last store does not reach the fit
// test record.
void CProtocolInfoDlg::OnExit() { EndWithStep(EWizardStep::End, IDCANCEL); }
