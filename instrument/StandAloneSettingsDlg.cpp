/*
 * Fills a dialog with purge, sample and pass-level settings and sends them to the instrument. One
 * of three loaders, picked by m_nSource, writes the CString members; Recompute then derives the
 * totals and the N95 levels, and ShowTexts copies the members to the controls. Typing goes the
 * other way: OnChangeField reads the controls back into the members and refreshes the derived
 * fields. Sending works on the members and checks the ranges again, because leaving a field with a
 * bad value only brings a warning. The dialog needs an instrument control from the host and closes
 * during its set-up when there is none.
 */
#include "instrument/StandAloneSettingsDlg.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/AppHost.h"
#include "core/IniFunctions.h"
#include "database/ProtocolDataManager.h"
#include "instrument/InstrumentControl.h"
#include "instrument/InstrumentHost.h"
#include "platform/base/Profile.h"

namespace {
// The index is the exercise counted from 0. The ids have gaps (464, 466 and 468 are absent), so an
// id can't be computed from the index, but they all lie in the 463 to 477 span that the message
// map uses.
constexpr UINT kMaskSampleIds[CStandAloneSettingsDlg::kExercises] = {463, 465, 467, 469, 470, 471, 472, 473, 474, 475, 476, 477};
constexpr UINT kTotalTimeIds[CStandAloneSettingsDlg::kExercises] = {526, 527, 528, 529, 530, 531, 532, 533, 534, 535, 536, 537};
// Location 0 has the last id, 550, and locations 1 to 10 have 540 to 549. The span 540 to 550 in
// the message map and in OnLeaveField therefore covers them all.
constexpr UINT kPassLevelIds[CStandAloneSettingsDlg::kLocations] = {550, 540, 541, 542, 543, 544, 545, 546, 547, 548, 549};
constexpr UINT kN95PassLevelIds[CStandAloneSettingsDlg::kLocations] = {583, 551, 562, 564, 566, 568, 570, 575, 577, 579, 581};
constexpr UINT IDC_PROTOCOL_RADIO = 525;
constexpr UINT IDC_INSTRUMENT_RADIO = 538;
constexpr UINT IDC_FACTORY_RADIO = 539;
constexpr UINT IDC_AMBIENT_PURGE = 552;
constexpr UINT IDC_AMBIENT_SAMPLE = 553;
constexpr UINT IDC_MASK_PURGE = 554;
constexpr UINT IDC_SERVICE_DATE = 555;
constexpr UINT IDC_SERIAL_NUMBER = 556;
constexpr UINT IDC_PROTOCOL_LIST = 557;
constexpr UINT IDC_SEND = 499;
constexpr UINT IDC_EXIT = 487;

constexpr char kSection[] = "SetAXValueProtocol";
// The limits in these texts are repeated as numbers in OnLeaveField and in the send methods. A
// changed limit has to be changed in all of these places, or the message and the check will
// disagree.
constexpr char kMaskSampleRange[] = "Valid Mask Sample Time is from 10 to 99.";
constexpr char kAmbientPurgeRange[] = "Valid Ambient Purge Time is from 04 to 25.";
constexpr char kAmbientSampleRange[] = "Valid Ambient Sample Time is from 5 to 99.";
constexpr char kMaskPurgeRange[] = "Valid Mask Purge Time is from 11 to 25.";
constexpr char kPassLevelRange[] = "Valid Fit Factor Pass Level is from 1 to 64000.";
constexpr int kFactoryPassLevels[CStandAloneSettingsDlg::kLocations] = {100, 250, 500, 1000, 1250, 1667, 2000, 4000, 5000, 6667, 10000};

std::vector<DialogControl> Controls()
{
    // The three radio buttons must stay in the order protocol, instrument, factory: DDX_Radio
    // turns a button's place in its group into m_nSource, which is compared with the values 0, 1
    // and 2.
    std::vector<DialogControl> controls = {
        {DlgCtl::GroupBox, IDC_STATIC, "Source", {7, 4, 406, 30}},
        {DlgCtl::RadioButton, IDC_PROTOCOL_RADIO, "Protocol Table", {14, 16, 64, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::ComboBox, IDC_PROTOCOL_LIST, "", {80, 14, 130, 120}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {DlgCtl::RadioButton, IDC_INSTRUMENT_RADIO, "Ambrix", {226, 16, 50, 10}},
        {DlgCtl::RadioButton, IDC_FACTORY_RADIO, "Factory Default", {290, 16, 70, 10}},
        {DlgCtl::GroupBox, IDC_STATIC, "Exercises (seconds)", {7, 38, 150, 196}},
        {DlgCtl::LText, IDC_STATIC, "Mask Sample", {58, 48, 50, 9}},
        {DlgCtl::LText, IDC_STATIC, "Total Time *", {106, 48, 48, 9}},
        {DlgCtl::GroupBox, IDC_STATIC, "Times (seconds)", {163, 38, 110, 66}},
        {DlgCtl::LText, IDC_STATIC, "Ambient Purge", {170, 52, 60, 9}},
        {DlgCtl::EditText, IDC_AMBIENT_PURGE, "", {234, 50, 30, 12}, ES_NUMBER | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Ambient Sample", {170, 68, 60, 9}},
        {DlgCtl::EditText, IDC_AMBIENT_SAMPLE, "", {234, 66, 30, 12}, ES_NUMBER | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Mask Purge", {170, 84, 60, 9}},
        {DlgCtl::EditText, IDC_MASK_PURGE, "", {234, 82, 30, 12}, ES_NUMBER | WS_TABSTOP},
        {DlgCtl::GroupBox, IDC_STATIC, "Ambrix", {163, 108, 110, 50}},
        {DlgCtl::LText, IDC_STATIC, "Last Serviced", {170, 122, 54, 9}},
        {DlgCtl::EditText, IDC_SERVICE_DATE, "", {226, 120, 40, 12}, ES_READONLY},
        {DlgCtl::LText, IDC_STATIC, "Serial Number", {170, 138, 54, 9}},
        {DlgCtl::EditText, IDC_SERIAL_NUMBER, "", {226, 136, 40, 12}, ES_READONLY},
        {DlgCtl::GroupBox, IDC_STATIC, "Pass Levels", {279, 38, 134, 196}},
        {DlgCtl::LText, IDC_STATIC, "Fit Factor", {330, 48, 40, 9}},
        {DlgCtl::LText, IDC_STATIC, "N95", {374, 48, 30, 9}},
        {DlgCtl::LText, IDC_STATIC, "Note: These settings affect the Ambrix stand-alone (no computer) operation only. ",
         {163, 164, 110, 34}},
        {DlgCtl::LText, IDC_STATIC,
         "* Note:Total Exercise Time = Ambient Purge + Ambient Sample + Mask Purge + Mask Sample", {7, 242, 406, 10}},
        {DlgCtl::PushButton, IDC_SEND, "&Send >>", {163, 210, 52, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {221, 210, 52, 14}, WS_TABSTOP},
    };
    // Static, so that the label texts outlive this call, however a control entry holds them.
    // Sixteen bytes are enough for the longest text, "Exercise 12", and its terminator.
    static char exerciseLabels[CStandAloneSettingsDlg::kExercises][16];
    for (int n = 0; n < CStandAloneSettingsDlg::kExercises; ++n) {
        std::snprintf(exerciseLabels[n], sizeof exerciseLabels[n], "Exercise %d", n + 1);
        // Rows are 14 units apart: the twelfth starts at 60 + 11 * 14 = 214 and ends at 226,
        // inside the group box that ends at 234. More exercises would need a taller box.
        const int y = 60 + n * 14;
        controls.push_back({DlgCtl::LText, IDC_STATIC, exerciseLabels[n], {14, y + 2, 44, 9}});
        controls.push_back({DlgCtl::EditText, kMaskSampleIds[n], "", {60, y, 30, 12}, ES_NUMBER | WS_TABSTOP});
        controls.push_back({DlgCtl::EditText, kTotalTimeIds[n], "", {110, y, 30, 12}, ES_READONLY});
    }
    static char locationLabels[CStandAloneSettingsDlg::kLocations][16];
    for (int n = 0; n < CStandAloneSettingsDlg::kLocations; ++n) {
        std::snprintf(locationLabels[n], sizeof locationLabels[n], "Location %d", n);
        const int y = 60 + n * 15;
        controls.push_back({DlgCtl::LText, IDC_STATIC, locationLabels[n], {286, y + 2, 42, 9}});
        controls.push_back({DlgCtl::EditText, kPassLevelIds[n], "", {330, y, 36, 12}, ES_NUMBER | WS_TABSTOP});
        controls.push_back({DlgCtl::EditText, kN95PassLevelIds[n], "", {372, y, 34, 12}, ES_READONLY});
    }
    return controls;
}

const DialogTemplate kTemplate = {CStandAloneSettingsDlg::IDD, "Modify Ambrix Stand-alone Settings.", 420, 262, {}, Controls()};
// Initialized after kTemplate because it stands below it in the same source file; registering
// needs the finished template. This happens during static initialization, ahead of the dialog's
// construction in normal use.
const bool kRegistered = AfxRegisterDialogTemplate(kTemplate);

CString Unsigned(int value)
{
    CString text;
    text.Format("%u", static_cast<unsigned>(value));
    return text;
}
// A mask sample time of 0 shows empty.
CString MaskSampleText(int value) { return value == 0 ? CString() : Unsigned(value); }
// Empty text is out of range whatever the limits are. atoi gives 0 for text without leading
// digits, which also fails here since the callers' lower limits are all 1 or more.
BOOL InRange(const CString& text, int low, int high)
{
    const int value = std::atoi(text);
    return !text.IsEmpty() && value >= low && value <= high;
}
}  // namespace

// The spans hold only the fields the user can edit. The total-time and N95 fields lie outside
// them, so writing a derived value does not call OnChangeField again.
BEGIN_MESSAGE_MAP(CStandAloneSettingsDlg, CDialog)
    ON_BN_CLICKED(IDC_PROTOCOL_RADIO, OnProtocolSource)
    ON_BN_CLICKED(IDC_INSTRUMENT_RADIO, OnInstrumentSource)
    ON_BN_CLICKED(IDC_FACTORY_RADIO, OnFactorySource)
    ON_CBN_SELCHANGE(IDC_PROTOCOL_LIST, OnSelectProtocol)
    ON_CONTROL_RANGE(EN_CHANGE, 463, 477, OnChangeField)
    ON_CONTROL_RANGE(EN_CHANGE, 540, 550, OnChangeField)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_AMBIENT_PURGE, IDC_MASK_PURGE, OnChangeField)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 463, 477, OnLeaveField)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 540, 550, OnLeaveField)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_AMBIENT_PURGE, IDC_MASK_PURGE, OnLeaveField)
    ON_BN_CLICKED(IDC_SEND, OnSend)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CStandAloneSettingsDlg::CStandAloneSettingsDlg(CInstrumentHost* pHost, CWnd* pParent)
    : CDialog(IDD, pParent), m_pHost(pHost)
{
    (void)kRegistered;
}

// Each DDV_MaxChars has to follow the DDX_Text of its own field, since it applies to the control
// exchanged last. Two characters are enough for the largest time, 99, and five for the largest
// pass level, 64000; five digits can still exceed that limit, so the range check remains
// necessary.
void CStandAloneSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int n = 0; n < kExercises; ++n) {
        DDX_Text(pDX, kMaskSampleIds[n], m_strMaskSample[n]);
        DDV_MaxChars(pDX, m_strMaskSample[n], 2);
        DDX_Text(pDX, kTotalTimeIds[n], m_strTotalTime[n]);
    }
    DDX_Text(pDX, IDC_AMBIENT_PURGE, m_strAmbientPurge);
    DDV_MaxChars(pDX, m_strAmbientPurge, 2);
    DDX_Text(pDX, IDC_AMBIENT_SAMPLE, m_strAmbientSample);
    DDV_MaxChars(pDX, m_strAmbientSample, 2);
    DDX_Text(pDX, IDC_MASK_PURGE, m_strMaskPurge);
    DDV_MaxChars(pDX, m_strMaskPurge, 2);
    DDX_Text(pDX, IDC_SERVICE_DATE, m_strServiceDate);
    DDX_Text(pDX, IDC_SERIAL_NUMBER, m_strSerialNumber);
    for (int n = 0; n < kLocations; ++n) {
        DDX_Text(pDX, kPassLevelIds[n], m_strPassLevel[n]);
        DDV_MaxChars(pDX, m_strPassLevel[n], 5);
        DDX_Text(pDX, kN95PassLevelIds[n], m_strN95PassLevel[n]);
    }
    DDX_Radio(pDX, IDC_PROTOCOL_RADIO, m_nSource);
    DDX_CBString(pDX, IDC_PROTOCOL_LIST, m_strProtocolName);
}

BOOL CStandAloneSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    m_pProtocolMgr = m_pHost->GetProtocolManager();
    m_pProtocol = m_pHost->GetCurProtocol();
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_PROTOCOL_LIST));
    list->EnableWindow(FALSE);
    char stored[256] = {};
    GetPrivateProfileString(kSection, "PROTO_NAME", "", stored, sizeof stored, CAppHost::Get().GetIniPath());
    if (m_pProtocolMgr) {
        for (const CString& name : m_pProtocolMgr->GetNameList())
            list->AddString(name);
    }
    // SelectString matches by prefix, searching from the top of the list. Without a match the
    // first entry is taken; in an empty list the selection stays at -1, the name stays empty and
    // no protocol data is fetched.
    if (list->SelectString(-1, stored) < 0)
        list->SetCurSel(0);
    if (list->GetCurSel() >= 0)
        list->GetLBText(list->GetCurSel(), m_strProtocolName);
    // The protocol values are shown before the instrument is contacted. They are what remains on
    // screen if the accessory check below returns early.
    m_nSource = kProtocolSource;
    if (m_pProtocolMgr && !m_strProtocolName.IsEmpty())
        m_pProtocolMgr->GetProtocolData(m_strProtocolName);
    LoadSource();
    // The shared pointer keeps the control alive for as long as the dialog holds it, since the
    // button handlers use it later.
    m_pInstrument = m_pHost->GetInstrument();
    if (!m_pInstrument) {
        // The return must follow at once, because EndDialog does not leave this function and the
        // next lines dereference m_pInstrument.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_pState = m_pInstrument->m_pState;
    // The order counts: each step runs only if the one before it succeeded, and the accessory flag
    // is tested only after IdentifyModel. If a step fails, that test is skipped and the instrument
    // source is selected all the same.
    if (m_pInstrument->IsConnected() && m_pInstrument->EnterRemoteMode() && m_pInstrument->StopDataStream()) {
        m_pInstrument->IdentifyModel();
        if (m_pState->m_bAccessoryAttached) {
            AfxMessageBox(kAccessoryRefusal);
            return TRUE;
        }
    }
    m_nSource = kInstrumentSource;
    LoadSource();
    return TRUE;
}

// The protocol list is usable only while the protocol is the source. Loading replaces the fields
// that the source supplies, so edits there that were not sent are lost.
void CStandAloneSettingsDlg::ChooseSource(int source)
{
    CWaitCursor wait;
    GetDlgItem(IDC_PROTOCOL_LIST)->EnableWindow(source == kProtocolSource);
    m_nSource = source;
    LoadSource();
}

void CStandAloneSettingsDlg::OnProtocolSource() { ChooseSource(kProtocolSource); }
void CStandAloneSettingsDlg::OnInstrumentSource() { ChooseSource(kInstrumentSource); }
void CStandAloneSettingsDlg::OnFactorySource() { ChooseSource(kFactorySource); }

void CStandAloneSettingsDlg::OnSelectProtocol()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_PROTOCOL_LIST));
    if (list->GetCurSel() < 0)
        return;
    // The name is stored under the key that OnInitDialog reads, so the next opening of the dialog
    // starts with this protocol.
    list->GetLBText(list->GetCurSel(), m_strProtocolName);
    WriteProfileText(kSection, "PROTO_NAME", m_strProtocolName, CAppHost::Get().GetIniPath());
    if (m_pProtocolMgr)
        m_pProtocolMgr->GetProtocolData(m_strProtocolName);
    // LoadProtocol takes no name and reads whatever m_pProtocol points to, so the data for the new
    // name has to be requested first.
    LoadProtocol();
    Recompute();
    ShowTexts();
}

void CStandAloneSettingsDlg::LoadSource()
{
    if (m_nSource == kProtocolSource)
        LoadProtocol();
    else if (m_nSource == kInstrumentSource)
        LoadInstrument();
    else
        LoadFactory();
    Recompute();
    ShowTexts();
}

// Only the times come from a protocol. Pass levels, service date and serial number keep what the
// previous source left in them.
void CStandAloneSettingsDlg::LoadProtocol()
{
    if (!m_pProtocol)
        return;
    m_strAmbientPurge = Unsigned(m_pProtocol->AMBPURGE);
    m_strAmbientSample = Unsigned(m_pProtocol->AMBSAMPLE);
    m_strMaskPurge = Unsigned(m_pProtocol->MASKPURGE);
    for (int n = 0; n < kExercises; ++n)
        m_strMaskSample[n] = MaskSampleText(m_pProtocol->MASKSAMP[n]);
}

void CStandAloneSettingsDlg::LoadInstrument()
{
    if (!m_pInstrument)
        return;
    // Must come before the copying: the values are taken from m_pState, not from a result of this
    // call.
    m_pInstrument->ReadInstrumentInfo();
    for (int n = 0; n < kLocations; ++n)
        m_strPassLevel[n] = Unsigned(m_pState->m_nPassLevel[n]);
    for (int n = 0; n < kExercises; ++n)
        m_strMaskSample[n] = MaskSampleText(m_pState->m_nMaskSample[n]);
    m_strAmbientSample = Unsigned(m_pState->m_nAmbientSample);
    m_strAmbientPurge = Unsigned(m_pState->m_nAmbientPurge);
    m_strMaskPurge = Unsigned(m_pState->m_nMaskPurge);
    // Month 3 and year 7 show as "03/07".
    m_strServiceDate.Format("%02d/%02d", m_pState->m_nServiceMonth, m_pState->m_nServiceYear);
    m_strSerialNumber = m_pState->GetSerialNumber();
}

void CStandAloneSettingsDlg::LoadFactory()
{
    for (int n = 0; n < kLocations; ++n)
        m_strPassLevel[n] = Unsigned(kFactoryPassLevels[n]);
    for (CString& time : m_strMaskSample)
        time = "40";
    m_strAmbientSample = "5";
    m_strAmbientPurge = "4";
    m_strMaskPurge = "11";
    // Date and serial number belong to one particular instrument, so they are blank beside factory
    // values.
    m_strServiceDate.Empty();
    m_strSerialNumber.Empty();
}

// Works on the members alone; the caller has to show the result. With the factory values a total
// is 11 + 5 + 4 + 40 = 60 seconds. An exercise without a sample time gets no total, and an empty
// common time counts as 0. The N95 level is a tenth, rounded down: 1667 gives 166.
void CStandAloneSettingsDlg::Recompute()
{
    const int common = std::atoi(m_strMaskPurge) + std::atoi(m_strAmbientSample) + std::atoi(m_strAmbientPurge);
    for (int n = 0; n < kExercises; ++n)
        m_strTotalTime[n] = m_strMaskSample[n].IsEmpty() ? CString() : Unsigned(common + std::atoi(m_strMaskSample[n]));
    for (int n = 0; n < kLocations; ++n)
        m_strN95PassLevel[n].Format("%d", std::atoi(m_strPassLevel[n]) / 10);
}

void CStandAloneSettingsDlg::ShowTexts()
{
    // Setting an edit control's text raises EN_CHANGE. Without this flag, OnChangeField would run
    // halfway through the update and read controls not yet refreshed back over the newly loaded
    // members.
    m_bShowing = TRUE;
    UpdateData(FALSE);
    m_bShowing = FALSE;
}

// The derived fields follow every edit.
void CStandAloneSettingsDlg::OnChangeField(UINT)
{
    if (m_bShowing)
        return;
    UpdateData(TRUE);
    Recompute();
    // Only the derived controls are written. Calling ShowTexts here would also rewrite the field
    // being typed in and disturb its caret.
    for (int n = 0; n < kExercises; ++n)
        SetDlgItemText(kTotalTimeIds[n], m_strTotalTime[n]);
    for (int n = 0; n < kLocations; ++n)
        SetDlgItemText(kN95PassLevelIds[n], m_strN95PassLevel[n]);
}

void CStandAloneSettingsDlg::OnLeaveField(UINT id)
{
    CString text;
    GetDlgItem(id)->GetWindowText(text);
    struct Range { int low; int high; const char* message; };
    // The mask sample limits are the default because the remaining ids that reach this handler are
    // the exercise fields. Neither the text nor the focus is changed after the warning.
    Range range = {10, 99, kMaskSampleRange};
    if (id == IDC_AMBIENT_PURGE)
        range = {4, 25, kAmbientPurgeRange};
    else if (id == IDC_AMBIENT_SAMPLE)
        range = {5, 99, kAmbientSampleRange};
    else if (id == IDC_MASK_PURGE)
        range = {11, 25, kMaskPurgeRange};
    else if (id >= 540 && id <= 550)
        range = {1, 64000, kPassLevelRange};
    if (!InRange(text, range.low, range.high))
        AfxMessageBox(range.message);
}

void CStandAloneSettingsDlg::OnSend()
{
    CWaitCursor wait;
    // Send reads the members, not the controls, so they are brought up to date first. Any other
    // caller of Send has to do the same.
    UpdateData(TRUE);
    AfxMessageBox(Send() ? "Values were Sent to Ambrix" : "Error in Sending Values");
}

BOOL CStandAloneSettingsDlg::Send()
{
    BOOL ok = SendMaskSampleTimes();
    // The call stands to the left of "&& ok" so that it runs even after an earlier failure; the
    // other way round, one failure would keep the later times from being sent.
    ok = SendTime(m_strAmbientPurge, 4, 25, &CInstrumentControl::SetAmbientPurgeTime, kAmbientPurgeRange,
                  CString("Ambient Purge Time could not be set on Ambrix.\n") + kAmbientPurgeRange) && ok;
    ok = SendTime(m_strAmbientSample, 5, 99, &CInstrumentControl::SetAmbientSampleTime, kAmbientSampleRange,
                  "Ambient Sample Time could not be set on Ambrix.") && ok;
    ok = SendTime(m_strMaskPurge, 11, 25, &CInstrumentControl::SetMaskPurgeTime, kMaskPurgeRange,
                  CString("Mask Purge Time could not be set on Ambrix.\n") + kMaskPurgeRange) && ok;
    // Its outcome is not part of the result: pass-level problems are reported by their own message
    // boxes, and the result covers the times only.
    SendPassLevels();
    return ok;
}

BOOL CStandAloneSettingsDlg::SendMaskSampleTimes()
{
    for (int n = 0; n < kExercises; ++n) {
        // An empty or out-of-range time is skipped without a message and does not count as a
        // failure. A refused setting, by contrast, ends the loop, so later exercises are not sent.
        if (!InRange(m_strMaskSample[n], 10, 99))
            continue;
        // The instrument counts exercises from 1, the arrays from 0.
        if (!m_pInstrument->SetMaskSampleTime(n + 1, std::atoi(m_strMaskSample[n]))) {
            AfxMessageBox(CString("Mask Sample Time could not be set on Ambrix.\n") + kMaskSampleRange);
            return FALSE;
        }
    }
    return TRUE;
}

// One routine serves the three single times; the caller passes the setter as a member pointer. The
// range is checked before anything is sent, which also ensures that the value converted to UINT is
// not negative.
BOOL CStandAloneSettingsDlg::SendTime(const CString& text, int low, int high, BOOL (CInstrumentControl::*setter)(UINT),
                                      LPCTSTR rangeMessage, const CString& failMessage)
{
    if (!InRange(text, low, high)) {
        AfxMessageBox(rangeMessage);
        return FALSE;
    }
    // The control is dereferenced first because shared_ptr has no ->* operator.
    if (!((*m_pInstrument).*setter)(std::atoi(text))) {
        AfxMessageBox(failMessage);
        return FALSE;
    }
    return TRUE;
}

// The screen's location n is the instrument's location n + 1. // The pass levels stay as they are while the N95 accessory is attached.
void CStandAloneSettingsDlg::SendPassLevels()
{
    if (m_pState->m_bAccessoryAttached)
        return;
    for (int n = 0; n < kLocations; ++n) {
        // The first bad or refused level stops the sending, and the levels before it stay set. If
        // n = 3 is out of range, instrument locations 1 to 3 have been sent and 4 to 11 have not.
        if (!InRange(m_strPassLevel[n], 1, 64000)) {
            AfxMessageBox(kPassLevelRange);
            return;
        }
        if (!m_pInstrument->SetPassLevel(n + 1, std::atoi(m_strPassLevel[n]))) {
            AfxMessageBox(CString("Fit Factor Pass Level could not be set on Ambrix.") + kPassLevelRange);
            return;
        }
    }
}

// Nothing is sent on leaving. The result is IDOK, whereas a missing instrument ends the dialog
// with IDCANCEL.
void CStandAloneSettingsDlg::OnExit() { EndDialog(IDOK); }
