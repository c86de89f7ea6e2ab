/*
 * Holds the global fit test settings, edits them in a dialog, and formats or parses dates and fit
 * factors for display. Construction loads m_options from the INI file, after the frame has put the
 * database's custom labels there. ShowOptions copies m_options to the controls, edits raise
 * m_bModified, and SaveDialogValues carries the controls back through m_options to WriteOptions,
 * which writes the INI and, for changed labels, the database. The date methods follow
 * m_options.nDateFormat except where a format is passed in or fixed as month first.
 */
#include "core/FitTestOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/Constants.h"
#include "core/AppHost.h"
#include "core/FrameHost.h"
#include "core/IniFunctions.h"
#include "core/Resource.h"
#include "platform/base/Profile.h"

namespace {
constexpr char kSection[] = "FitTestOptions";
// Used both as the typing limit of the label fields and as the length kept when labels are read
// from the INI.
constexpr int kLabelLength = 10;
constexpr int kMinCopies = 1;
constexpr int kMaxCopies = 9;
constexpr const char* kLabelKeys[4] = {"CUSTOM1LABEL", "CUSTOM2LABEL", "CUSTOM3LABEL", "CUSTOM4LABEL"};

// The stored option is the button's ID minus the first ID of its group, so 596, 597 and 598 stand
// for 0, 1 and 2. The IDs within a radio group must therefore stay consecutive and in this order;
// the print and date groups work the same way.
constexpr UINT IDC_SAVE_ALL = 596;
constexpr UINT IDC_SAVE_NONE = 598;
constexpr UINT IDC_PRINT_ALL = 599;
constexpr UINT IDC_PRINT_NONE = 601;
constexpr UINT IDC_COPIES = 105;
constexpr UINT IDC_COPIES_SPIN = 602;
constexpr UINT IDC_DATE_MDY = 603;
constexpr UINT IDC_DATE_YMD = 605;
constexpr UINT IDC_FAILED_OVERALL = 607;
constexpr UINT IDC_SIGNATURE_LINES = 594;
constexpr UINT IDC_SUSPECT_WARNING = 595;
constexpr UINT IDC_SUSPECT_LEVEL = 608;
// The order matches kLabelKeys and strCustomLabel: index 0 is Custom1 in each of them.
constexpr UINT IDC_LABEL_EDITS[4] = {649, 114, 120, 126};
constexpr UINT IDC_CHANGE_DATABASE = 498;
constexpr UINT IDC_CARD_OPTIONS = 481;
constexpr UINT IDC_SAVE = 1122;
constexpr UINT IDC_EXIT = 1123;

// Limits for the operator's typing, both inclusive. SaveDialogValues puts kDefaultSuspectLevel in
// place of a level above the upper one.
constexpr unsigned kMinSuspectLevel = 10000;
constexpr unsigned kMaxSuspectLevel = 1000000;
constexpr int kDefaultSuspectLevel = 100000;

// WS_GROUP on a first radio button starts a new group, and on the Copies field it ends the print
// group. The spin must directly follow the Copies field, because UDS_AUTOBUDDY pairs it with the
// control before it. Save starts disabled until something is modified.
const DialogTemplate kTemplate = {
    CFitTestOptions::IDD,
    "Global Fit Test Options",
    330,
    214,
    {},
    {
        {DlgCtl::GroupBox, IDC_STATIC, "Automatic Save", {7, 7, 150, 52}},
        {DlgCtl::RadioButton, 596, "All Fit Tests", {16, 20, 130, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, 597, "Passed Fit Tests Only", {16, 32, 130, 10}},
        {DlgCtl::RadioButton, 598, "Do Not Save", {16, 44, 130, 10}},
        {DlgCtl::GroupBox, IDC_STATIC, "Automatic Print Fit Test Report", {7, 64, 150, 70}},
        {DlgCtl::RadioButton, 599, "All Fit Tests", {16, 77, 130, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, 600, "Passed Fit Tests Only", {16, 89, 130, 10}},
        {DlgCtl::RadioButton, 601, "Do Not Print", {16, 101, 130, 10}},
        {DlgCtl::LText, IDC_STATIC, "Copies", {16, 116, 30, 10}},
        {DlgCtl::EditText, IDC_COPIES, "", {48, 114, 26, 12}, ES_AUTOHSCROLL | WS_GROUP | WS_TABSTOP},
        {DlgCtl::UpDown, IDC_COPIES_SPIN, "", {74, 114, 10, 12}, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
        {DlgCtl::GroupBox, IDC_STATIC, "Date Format", {7, 139, 150, 52}},
        {DlgCtl::RadioButton, 603, "mm/dd/yyyy", {16, 152, 130, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::RadioButton, 604, "dd/mm/yyyy", {16, 164, 130, 10}},
        {DlgCtl::RadioButton, 605, "yyyy-mm-dd", {16, 176, 130, 10}},
        {DlgCtl::GroupBox, IDC_STATIC, "Automatic Termination", {165, 7, 158, 52}},
        {DlgCtl::CheckBox, IDC_FAILED_OVERALL, "Failed Overall", {173, 20, 140, 10}, WS_GROUP | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Terminate fit test when overall fit factor becomes impossible to achieve.",
         {173, 33, 144, 20}},
        {DlgCtl::CheckBox, IDC_SIGNATURE_LINES, "Show Signature Lines on Fit Test Report", {167, 66, 156, 10}, WS_TABSTOP},
        {DlgCtl::CheckBox, IDC_SUSPECT_WARNING, "Warn when Fit Factor is above", {167, 83, 112, 10}, WS_TABSTOP},
        {DlgCtl::EditText, IDC_SUSPECT_LEVEL, "", {281, 81, 42, 12}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::GroupBox, IDC_STATIC, "Custom Field Names (10 Character Limit)", {165, 101, 158, 90}},
        {DlgCtl::LText, IDC_STATIC, "Custom1", {173, 116, 34, 10}},
        {DlgCtl::EditText, 649, "", {211, 114, 104, 12}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Custom2", {173, 134, 34, 10}},
        {DlgCtl::EditText, 114, "", {211, 132, 104, 12}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Custom3", {173, 152, 34, 10}},
        {DlgCtl::EditText, 120, "", {211, 150, 104, 12}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::LText, IDC_STATIC, "Custom4", {173, 170, 34, 10}},
        {DlgCtl::EditText, 126, "", {211, 168, 104, 12}, ES_AUTOHSCROLL | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_CHANGE_DATABASE, "&Change Database", {7, 196, 72, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_CARD_OPTIONS, "&Fit Test Card Options", {85, 196, 90, 14}, WS_TABSTOP},
        {DlgCtl::PushButton, IDC_SAVE, "&Save", {219, 196, 50, 14}, WS_DISABLED | WS_TABSTOP},
        {DlgCtl::PushButton, IDC_EXIT, "&Exit", {273, 196, 50, 14}, WS_TABSTOP},
    },
};
// Registers the template during static initialisation, ahead of any dialog opened while the
// program runs; the constructor mentions the constant so that it does not count as unused.
const bool kRegistered = AfxRegisterDialogTemplate(kTemplate);

// The decimal value at the start of the characters first..first+count-1 of the text: blanks skipped,
// a sign allowed, reading stops at another character or at the end of the text.
int FieldValue(const CString& text, int first, int count)
{
    // Text without digits gives 0, which the year, month and day checks of the callers turn down.
    return std::atoi(text.Mid(first, count));
}

// Keeps the first three digits of the text and turns every later digit into "0".
void KeepThreeSignificantDigits(char* text)
{
    // Counts digits alone, so a point or a plus sign passes through. "1999" becomes "1990", a cut
    // and not a rounding; "12345" becomes "12300"; "200+" and "9.9" stay as they are.
    int digits = 0;
    for (char* p = text; *p; ++p)
        if (*p >= '0' && *p <= '9' && ++digits > 3)
            *p = '0';
}

void FormatInto(char* buffer, const CString& text)
{
    // No size is passed, so the caller's buffer must hold the whole text and its terminator. The
    // digits are cut afterwards in place, which leaves the length unchanged.
    std::strcpy(buffer, text);
    KeepThreeSignificantDigits(buffer);
}

CString FormatBelowTen(float value)
{
    CString text;
    text.Format("%1.1f", static_cast<double>(value));
    return text;
}

// The value truncated toward zero, in decimal. Values beyond the integer range keep their digits.
CString FormatTruncated(float value)
{
    CString text;
    if (std::isfinite(value))
        text.Format("%lld", static_cast<long long>(value));
    else
        text.Format("%1.0f", static_cast<double>(value));
    return text;
}
}  // namespace

BEGIN_MESSAGE_MAP(CFitTestOptions, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_SAVE_ALL, IDC_SAVE_NONE, OnOptionRadio)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_PRINT_ALL, IDC_PRINT_NONE, OnPrintRadio)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_DATE_MDY, IDC_DATE_YMD, OnOptionRadio)
    ON_EN_CHANGE(649, OnChangedField)
    ON_EN_CHANGE(114, OnChangedField)
    ON_EN_CHANGE(120, OnChangedField)
    ON_EN_CHANGE(126, OnChangedField)
    ON_EN_CHANGE(IDC_SUSPECT_LEVEL, OnChangedField)
    ON_EN_CHANGE(IDC_COPIES, OnChangedField)
    ON_BN_CLICKED(IDC_SIGNATURE_LINES, OnChangedField)
    ON_BN_CLICKED(IDC_FAILED_OVERALL, OnChangedField)
    ON_BN_CLICKED(IDC_SUSPECT_WARNING, OnSuspectWarning)
    ON_EN_KILLFOCUS(IDC_SUSPECT_LEVEL, OnKillFocusSuspectLevel)
    ON_NOTIFY(UDN_DELTAPOS, IDC_COPIES_SPIN, OnDeltaPosCopies)
    ON_BN_CLICKED(IDC_SAVE, OnSave)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
    ON_BN_CLICKED(IDC_CHANGE_DATABASE, OnChangeDatabase)
    ON_BN_CLICKED(IDC_CARD_OPTIONS, OnCardOptions)
END_MESSAGE_MAP()

CFitTestOptions::CFitTestOptions(CWnd* pParent) : CDialog(IDD, pParent)
{
    (void)kRegistered;
    // Loading here and not in OnInitDialog lets an object that is never shown still serve the
    // options, the date methods and the fit factor texts.
    LoadOptions();
}

// The labels of the active database's Custom table go into the INI first (through the frame).
void CFitTestOptions::LoadOptions()
{
    // WriteOptions compares the labels with these copies to find a change. They stay empty until
    // ShowOptions fills them with what the operator sees.
    for (CString& label : m_strShownLabel)
        label.Empty();
    // Must come before ReadIniOptions, which would otherwise pick up the labels left in the INI
    // from earlier.
    CFrameHost::Get().LoadCustomLabels();
    ReadIniOptions();
}

void CFitTestOptions::ReadIniOptions()
{
    const CString ini = CAppHost::Get().GetIniPath();
    const auto readInt = [&ini](const char* key, int def) {
        return static_cast<int>(GetPrivateProfileInt(kSection, key, def, ini));
    };
    // The second argument stands in for a missing key. An INI without this section therefore gives
    // signature lines on, saving of passed tests (1), no printing (2), one copy and dates with the
    // month first (0).
    m_options.nSignatureLines = readInt("FTO_SIGN_LINES", 1);
    m_options.nEndOnFailedOverall = readInt("FTO_ATERM_FAILOVRL", 0);
    m_options.nFitFactorWarning = readInt("FTO_SUSPECT_FF", 0);
    m_options.nFitFactorWarningLevel = readInt("FTO_SUSPECT_FFLVL", 100000);
    m_options.nSaveOption = readInt("TY_SAVE_OPTIONS", 1);
    m_options.nPrintOption = readInt("TY_PRINT_OPTIONS", 2);
    // As many copies as the dialog's spin offers: an edited count never prints the report without end.
    m_options.nReportCopies = std::clamp(readInt("FTO_APRINT_COPIES", 1), kMinCopies, kMaxCopies);
    m_options.nDateFormat = readInt("TY_DATE_FORMAT", 0);
    static constexpr const char* kLabelDefaults[4] = {CUSTOM1_DEFAULT, CUSTOM2_DEFAULT, CUSTOM3_DEFAULT, CUSTOM4_DEFAULT};
    for (int i = 0; i < 4; ++i) {
        // The size counts the terminator, so a label edited by hand to more than ten characters is
        // cut to ten.
        GetPrivateProfileString(kSection, kLabelKeys[i], kLabelDefaults[i], m_options.strCustomLabel[i], kLabelLength + 1, ini);
    }
    m_options.nCardPrinting = readInt("FTO_CARD_PP", 1);
}

void CFitTestOptions::WriteOptions()
{
    const CString ini = CAppHost::Get().GetIniPath();
    const auto writeInt = [&ini](const char* key, int value) { WriteProfileInt(kSection, key, value, ini); };
    writeInt("FTO_APRINT_COPIES", m_options.nReportCopies);
    writeInt("FTO_SIGN_LINES", m_options.nSignatureLines);
    writeInt("FTO_ATERM_FAILOVRL", m_options.nEndOnFailedOverall);
    writeInt("FTO_SUSPECT_FFLVL", m_options.nFitFactorWarningLevel);
    writeInt("FTO_SUSPECT_FF", m_options.nFitFactorWarning);
    writeInt("TY_PRINT_OPTIONS", m_options.nPrintOption);
    writeInt("TY_SAVE_OPTIONS", m_options.nSaveOption);
    writeInt("TY_DATE_FORMAT", m_options.nDateFormat);
    const auto writeLabels = [&] {
        for (int i = 0; i < 4; ++i)
            WriteProfileText(kSection, kLabelKeys[i], m_options.strCustomLabel[i], ini);
    };
    writeLabels();
    writeInt("FTO_CARD_PP", m_options.nCardPrinting);

    // The INI gets the labels on each call, the database just when one differs from the label last
    // shown or saved. Otherwise the method ends here and leaves the database alone.
    bool changed = false;
    for (int i = 0; i < 4; ++i)
        changed = changed || m_options.strCustomLabel[i] != m_strShownLabel[i];
    if (!changed)
        return;
    for (int i = 0; i < 4; ++i)
        m_strShownLabel[i] = m_options.strCustomLabel[i];
    if (!CFrameHost::Get().SaveCustomLabels(m_options.strCustomLabel))
        AfxMessageBox("Could not save Custom fields in Database.");
    // The table's manager puts the labels stored before the change into the INI; the INI names the
    // labels just saved, as the options do.
    writeLabels();
}

void CFitTestOptions::SetCardAutoPrint(int nValue)
{
    // The copy in m_options has to change along with the INI, because the next WriteOptions writes
    // this key from m_options and would bring the old value back. Writing the single key leaves
    // the other settings and the database labels untouched.
    m_options.nCardPrinting = nValue;
    WriteProfileInt(kSection, "FTO_CARD_PP", nValue, CAppHost::Get().GetIniPath());
}

// --- Dialog 41 --------------------------------------------------------------------------------------

void CFitTestOptions::DoDataExchange(CDataExchange* pDX)
{
    // Runs in both directions, to the controls and from them. Numbers travel as text, so their
    // conversion and range checks are left to SaveDialogValues. The radio groups are not exchanged
    // here; ShowOptions sets them and SaveDialogValues reads them by ID.
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COPIES_SPIN, m_spinCopies);
    DDX_Text(pDX, IDC_COPIES, m_strCopies);
    DDX_Text(pDX, IDC_SUSPECT_LEVEL, m_strSuspectLevel);
    for (int i = 0; i < 4; ++i)
        DDX_Text(pDX, static_cast<int>(IDC_LABEL_EDITS[i]), m_strLabelEdit[i]);
    DDX_Check(pDX, IDC_SIGNATURE_LINES, m_nSignatureLines);
    DDX_Check(pDX, IDC_FAILED_OVERALL, m_nEndOnFailedOverall);
    DDX_Check(pDX, IDC_SUSPECT_WARNING, m_nSuspectWarning);
}

BOOL CFitTestOptions::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches m_spinCopies to its control;
    // SetRange and SetPos need that.
    CDialog::OnInitDialog();
    // Seven characters are enough for the largest level, 1000000.
    static_cast<CEdit*>(GetDlgItem(IDC_SUSPECT_LEVEL))->LimitText(7);
    for (UINT id : IDC_LABEL_EDITS)
        static_cast<CEdit*>(GetDlgItem(static_cast<int>(id)))->LimitText(kLabelLength);
    // The range comes before ShowOptions sets the position, so that the position is taken against
    // the right limits.
    m_spinCopies.SetRange(kMinCopies, kMaxCopies);
    ShowOptions();
    return TRUE;
}

void CFitTestOptions::ShowOptions()
{
    // The members are filled first and UpdateData(FALSE) then sends them to the controls. Setting
    // texts can fire the change handlers, which raise m_bModified, so the flag and the Save button
    // are reset at the very end.
    m_spinCopies.SetPos(m_options.nReportCopies);
    m_strCopies.Format("%d", m_options.nReportCopies);
    m_strSuspectLevel.Format("%u", static_cast<unsigned>(m_options.nFitFactorWarningLevel));
    // Brings any non-zero INI value to 1, because a check box takes 2 as its undetermined state.
    m_nSignatureLines = m_options.nSignatureLines ? 1 : 0;
    m_nEndOnFailedOverall = m_options.nEndOnFailedOverall ? 1 : 0;
    m_nSuspectWarning = m_options.nFitFactorWarning ? 1 : 0;
    // Both copies start out equal, so a save without a label edit finds no change and skips the
    // database.
    for (int i = 0; i < 4; ++i)
        m_strLabelEdit[i] = m_strShownLabel[i] = m_options.strCustomLabel[i];
    UpdateData(FALSE);
    GetDlgItem(IDC_SUSPECT_LEVEL)->EnableWindow(m_nSuspectWarning);

    // A value outside the known formats selects month first, the same fallback as the date methods
    // use. A stored 2 checks button 603 + 2 = 605.
    const int dateFormat = m_options.nDateFormat == 1 || m_options.nDateFormat == 2 ? m_options.nDateFormat : 0;
    CheckRadioButton(IDC_DATE_MDY, IDC_DATE_YMD, IDC_DATE_MDY + dateFormat);
    if (m_options.nPrintOption >= 0 && m_options.nPrintOption <= 2)
        GetDlgItem(IDC_COPIES)->EnableWindow(m_options.nPrintOption != 2);
    // An unknown print option shows as "Do Not Print", and below an unknown save option shows as
    // "Do Not Save", so a damaged INI value selects the choice that does nothing.
    const int printOption = m_options.nPrintOption >= 0 && m_options.nPrintOption <= 2 ? m_options.nPrintOption : 2;
    CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_NONE, IDC_PRINT_ALL + printOption);
    const int saveOption = m_options.nSaveOption == 0 || m_options.nSaveOption == 1 ? m_options.nSaveOption : 2;
    CheckRadioButton(IDC_SAVE_ALL, IDC_SAVE_NONE, IDC_SAVE_ALL + saveOption);

    // Filling the controls is not a change of the operator's.
    m_bModified = FALSE;
    GetDlgItem(IDC_SAVE)->EnableWindow(FALSE);
}

void CFitTestOptions::SetModified()
{
    // The edit handlers end up here. OnExit asks about discarding changes while the flag is set,
    // and a save clears it.
    m_bModified = TRUE;
    GetDlgItem(IDC_SAVE)->EnableWindow(TRUE);
}

void CFitTestOptions::EnableCopies()
{
    // Asks the button and not m_options, which keeps the old choice until the dialog is saved.
    GetDlgItem(IDC_COPIES)->EnableWindow(!IsDlgButtonChecked(IDC_PRINT_NONE));
}

void CFitTestOptions::OnOptionRadio(UINT) { SetModified(); }
void CFitTestOptions::OnChangedField() { SetModified(); }

void CFitTestOptions::OnPrintRadio(UINT)
{
    SetModified();
    EnableCopies();
}

void CFitTestOptions::OnSuspectWarning()
{
    SetModified();
    // Reads the check box itself, as m_nSuspectWarning follows it only at the next
    // UpdateData(TRUE).
    GetDlgItem(IDC_SUSPECT_LEVEL)->EnableWindow(IsDlgButtonChecked(IDC_SUSPECT_WARNING));
}

void CFitTestOptions::OnDeltaPosCopies(NMHDR*, LRESULT* pResult)
{
    // The spin sends this before it moves; the zero result lets the move go ahead.
    SetModified();
    *pResult = 0;
}

void CFitTestOptions::OnKillFocusSuspectLevel()
{
    CString text;
    GetDlgItemText(IDC_SUSPECT_LEVEL, text);
    // Empty text or text without a number gives 0 and so gets the message. 9999 is refused, 10000
    // and 1000000 are accepted. After the message the focus goes back to the field.
    const unsigned long level = std::strtoul(text, nullptr, 10);
    if (level >= kMinSuspectLevel && level <= kMaxSuspectLevel)
        return;
    CString message;
    message.Format("Valid Range is %u to %u", kMinSuspectLevel, kMaxSuspectLevel);
    AfxMessageBox(message);
    GotoDlgCtrl(GetDlgItem(IDC_SUSPECT_LEVEL));
}

void CFitTestOptions::SaveDialogValues()
{
    // Fetches texts and check boxes into the members first; the lines below would otherwise store
    // what was last shown.
    UpdateData(TRUE);
    m_options.nReportCopies = std::atoi(m_strCopies);
    m_options.nSignatureLines = m_nSignatureLines;
    m_options.nEndOnFailedOverall = m_nEndOnFailedOverall;
    m_options.nFitFactorWarning = m_nSuspectWarning;
    // Read as unsigned (32 bits): a negative text is above the range too.
    const auto level = static_cast<unsigned>(std::strtoul(m_strSuspectLevel, nullptr, 10));
    // 2000000 becomes 100000. "-5" converts to 4294967291 in 32 bits, which is above the limit and
    // becomes 100000 as well.
    m_options.nFitFactorWarningLevel = level > kMaxSuspectLevel ? kDefaultSuspectLevel : static_cast<int>(level);
    // With dd/mm/yyyy checked this is 604 - 603 = 1. ShowOptions has left one button of each group
    // checked, so there is one to find.
    m_options.nDateFormat = GetCheckedRadioButton(IDC_DATE_MDY, IDC_DATE_YMD) - IDC_DATE_MDY;
    m_options.nPrintOption = GetCheckedRadioButton(IDC_PRINT_ALL, IDC_PRINT_NONE) - IDC_PRINT_ALL;
    m_options.nSaveOption = GetCheckedRadioButton(IDC_SAVE_ALL, IDC_SAVE_NONE) - IDC_SAVE_ALL;
    for (int i = 0; i < 4; ++i)
        m_options.strCustomLabel[i] = m_strLabelEdit[i];
    WriteOptions();
    m_bModified = FALSE;
    GetDlgItem(IDC_SAVE)->EnableWindow(FALSE);
}

void CFitTestOptions::OnSave() { SaveDialogValues(); }

void CFitTestOptions::OnExit()
{
    // The question is whether to discard, so "No" is the answer that saves. The dialog closes with
    // IDCANCEL in either case, and the caller cannot tell from the result whether anything was
    // saved.
    if (m_bModified && MessageBox("Discard Changes?", "Global Fit Test Options", MB_ICONWARNING | MB_YESNO) == IDNO)
        SaveDialogValues();
    EndDialog(IDCANCEL);
}

// The dialog comes back (command 370) once the frame has rebuilt its objects on the database chosen.
void CFitTestOptions::OnChangeDatabase()
{
    CWaitCursor wait;
    // Saving comes first, so that changed labels go into the database still active and not into
    // the one chosen next. There is no question about discarding here.
    SaveDialogValues();
    EndDialog(IDCANCEL);
    CFrameHost::Get().SelectActiveDatabase();
    CFrameHost::Get().CreateDataObjects();
    if (CWnd* mainWnd = AfxGetMainWnd())
        mainWnd->PostMessage(WM_COMMAND, ID_SETUP_GLOBAL_OPTIONS);
}

// The card options dialog brings this dialog back through [CardOptions] "Return Dialog".
void CFitTestOptions::OnCardOptions()
{
    // Edits are stored without a question, since this dialog closes and reads its options again
    // when it comes back.
    SaveDialogValues();
    EndDialog(IDCANCEL);
    // Written before the card options open, so that they find the command to return to.
    WriteProfileInt("CardOptions", "Return Dialog", ID_SETUP_GLOBAL_OPTIONS, CAppHost::Get().GetIniPath());
    CFrameHost::Get().ShowCardOptions();
}

namespace {
// A date's local fields, worked out once: a list formats thousands of dates.
struct tm LocalFields(const CTime& time)
{
    // Zeroed first, so that a field GetLocalTm leaves alone still has a defined value.
    struct tm local {};
    time.GetLocalTm(&local);
    return local;
}

CString MonthDayYear(int year, int month, int day)
{
    CString text;
    // With a four-digit year this is ten characters, month at 0, day at 3 and year at 6, the
    // places FieldsOfFormat gives for the default format.
    text.Format("%02d/%02d/%4d", month, day, year);
    return text;
}
} // namespace

CString CFitTestOptions::FormatDate(const CTime& time) const
{
    const struct tm local = LocalFields(time);
    // The C library counts years from 1900 and months from 0: 7 March 2024 arrives as 124, 2 and 7
    // and is passed on as 2024, 3 and 7.
    return FormatCalendarDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

CString CFitTestOptions::FormatCalendarDate(int year, int month, int day) const
{
    return FormatCalendarDateIn(m_options.nDateFormat, year, month, day);
}

CString CFitTestOptions::FormatCalendarDateIn(int nFormat, int year, int month, int day)
{
    CString text;
    // For 7 March 2024, format 1 gives "07/03/2024", format 2 gives "2024-03-07" and any other
    // value "03/07/2024". GetDateFormatText and FieldsOfFormat have the same cases; a new format
    // has to go into all three.
    switch (nFormat) {
    case 1:
        text.Format("%02d/%02d/%4d", day, month, year);
        break;
    case 2:
        text.Format("%4d-%02d-%02d", year, month, day);
        break;
    default:
        text = MonthDayYear(year, month, day);
        break;
    }
    return text;
}

CString FormatDateMDY(const CTime& time)
{
    // Month first whatever the operator has chosen, so the text can be read back with ParseDateMDY
    // and does not depend on the setting.
    const struct tm local = LocalFields(time);
    return MonthDayYear(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

CString CFitTestOptions::GetDateFormatText() const
{
    switch (m_options.nDateFormat) {
    case 1:
        return "dd/mm/yyyy";
    case 2:
        return "yyyy-mm-dd";
    default:
        return "mm/dd/yyyy";
    }
}

CString CFitTestOptions::GetDatePickerFormat() const
{
    CString format = GetDateFormatText();
    format.Replace("mm", "MM");  // a picker's "mm" is the minute
    return format;
}

namespace {
// Where month, day and year stand in a date of the display format.
struct DateFields {
    // Offsets counted from 0. The initialisers below list them in this order, month, day, year,
    // whatever the order in the text.
    int monthAt, dayAt, yearAt;
};

DateFields FieldsOfFormat(int format)
{
    // In "dd/mm/yyyy" the month starts at 3, the day at 0 and the year at 6; in "yyyy-mm-dd" they
    // start at 5, 8 and 0.
    switch (format) {
    case 1:
        return {3, 0, 6};
    case 2:
        return {5, 8, 0};
    default:
        return {0, 3, 6};
    }
}
}  // namespace

CTime CFitTestOptions::ParseDate(const CString& text) const
{
    // Reads by position in the current display format and does not look at the separators, unlike
    // ReadCalendarDate.
    const DateFields f = FieldsOfFormat(m_options.nDateFormat);
    return ParseDateAt(text, f.monthAt, f.dayAt, f.yearAt,
                       "Year value should be between 1970 and 2050!\r\nm=%d d=%d y=%d");
}

CTime CFitTestOptions::ParseDateMDY(const CString& text) const
{
    return ParseDateAt(text, 0, 3, 6, "Year value should be between 1970 and 2050!\r\nSQL m=%d d=%d y=%d");
}

bool CFitTestOptions::ReadCalendarDate(const CString& text, int nFormat, int& year, int& month, int& day)
{
    // Checks the shape strictly and shows no message, so it suits text that may not be a date.
    // When the length or a character is wrong, the three results keep their old values; they are
    // set before the final range test.
    const DateFields f = FieldsOfFormat(nFormat);
    const std::string& chars = text.str();
    if (chars.size() != 10)
        return false;
    const char separator = nFormat == 2 ? '-' : '/';
    for (size_t i = 0; i < chars.size(); ++i) {
        // Separators stand at 4 and 7 with the year first, at 2 and 5 otherwise. Demanding digits
        // elsewhere also keeps out the blanks and signs that FieldValue would accept.
        const bool isSeparator = nFormat == 2 ? (i == 4 || i == 7) : (i == 2 || i == 5);
        if (isSeparator ? chars[i] != separator : !std::isdigit(static_cast<unsigned char>(chars[i])))
            return false;
    }
    year = FieldValue(text, f.yearAt, 4);
    month = FieldValue(text, f.monthAt, 2);
    day = FieldValue(text, f.dayAt, 2);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

CTime CFitTestOptions::ParseDateAt(const CString& text, int monthAt, int dayAt, int yearAt,
                                   const char* yearMessage) const
{
    const int month = FieldValue(text, monthAt, 2);
    const int day = FieldValue(text, dayAt, 2);
    const int year = FieldValue(text, yearAt, 4);
    // The year is tested first, so text in another format mostly ends here. "2024-03-07" read with
    // the month first gives m=20, d=4 and y=3, and the message shows these numbers.
    if (year < 1970 || year > 2050) {
        CString message;
        // The template from the caller must hold three %d for month, day and year, in that order.
        message.Format(yearMessage, month, day, year);
        AfxMessageBox(message);
        // CTime(0) is the mark of failure in this method; callers have to test for it, as the
        // operator has already seen the message.
        return CTime(0);
    }
    if (month < 1 || month > 12) {
        AfxMessageBox("month value has to be between 1 and 12!");
        return CTime(0);
    }
    if (day < 1 || day > 31) {
        AfxMessageBox("day value has to be between 1 and 31!");
        return CTime(0);
    }
    // Midnight local time; the -1 leaves it to the library to decide whether daylight saving
    // applies on that day.
    return CTime(year, month, day, 0, 0, 0, -1);
}

void CFitTestOptions::FormatFitFactor(char* buffer, float* pFitFactor, BOOL bN95) const
{
    // Below ten the figure keeps one decimal and meets neither of the limits further down.
    if (*pFitFactor < 10.0f) {
        FormatInto(buffer, FormatBelowTen(*pFitFactor));
        return;
    }
    if (bN95) {
        // The figure is also an output: above the limit it is set to the limit, so later use
        // agrees with the text. With a limit of 200, 350 becomes 200 and shows "200+", while
        // exactly 200 shows "200" without the plus.
        const float limit = CAppHost::Get().GetMaxN95FitFactor();
        if (*pFitFactor > limit) {
            *pFitFactor = limit;
            CString text;
            text.Format("%1.0f+", static_cast<double>(limit));
            FormatInto(buffer, text);
        } else {
            FormatInto(buffer, FormatTruncated(*pFitFactor));
        }
        return;
    }
    // Caps the figure at six digits: 1000000 becomes 999999 for the caller. The text still goes
    // through the cut to three digits and reads "999000".
    if (*pFitFactor > 999999.875f) {
        *pFitFactor = 999999.0f;
        FormatInto(buffer, "999999");
        return;
    }
    FormatInto(buffer, FormatTruncated(*pFitFactor));
}

void CFitTestOptions::FormatFitFactorPlain(char* buffer, float* pFitFactor) const
{
    // No limit applies and the caller's figure is left unchanged, although it comes by pointer:
    // 2543210 gives "2540000" and 1234.5 gives "1230".
    FormatInto(buffer, *pFitFactor < 10.0f ? FormatBelowTen(*pFitFactor) : FormatTruncated(*pFitFactor));
}

void CFitTestOptions::RemoveCommas(CString& text, int nWarn) const
{
    // Text without a comma returns before the message, so the operator is told just when something
    // is taken out.
    if (text.Find(',') < 0)
        return;
    if (nWarn == 1)
        AfxMessageBox(COMMA_NOT_ALLOWED_MESSAGE);
    // A number conversion such as atoi stops at a comma and would read "1,250" as 1; with the
    // comma gone it reads 1250.
    text.Remove(',');
}
