/*
 * Edits the sampling times of a protocol's twelve exercises, or shows those kept with the current
 * fit test. The chosen source is copied into text members, and a typed change goes through
 * OnEditChange to Recalculate, which reads the controls, works out the totals and shows them.
 * Leaving a box only reports a value out of range; OnSave checks again before StoreTimes copies
 * the values into the protocol and writes it. The two mode flags must be set before the dialog
 * opens, because they choose the source and the protocol's set of time fields. m_bModified links
 * editing, saving and leaving.
 */
#include "fittest/SampleTimingDlg.h"

#include <cstdlib>

#include "database/FitTestRecord.h"
#include "database/KeptRecord.h"
#include "database/ProtocolDataManager.h"
#include "instrument/InstrumentControl.h"

namespace {

enum {
    IDC_MASK_PURGE = 326,
    IDC_AMBIENT_SAMPLE = 328,
    IDC_AMBIENT_PURGE = 330,
    IDC_TOTAL_TIME = 300,
    IDC_SAVE = 1122,
    IDC_EXIT = 1123,
};

// The three id tables run in parallel: index i is the same exercise in each of them, in the text
// members and in the protocol's arrays. The ids have no regular step, so a row is found by its
// index and not by arithmetic on an id.
constexpr UINT kNameIds[12] = {612, 613, 614, 616, 618, 620, 622, 625, 628, 630, 633, 636};
constexpr UINT kMaskSampleIds[12] = {116, 578, 580, 582, 584, 586, 587, 588, 161, 168, 174, 179};
constexpr UINT kTotalIds[12] = {186, 195, 202, 206, 209, 213, 217, 221, 228, 235, 589, 590};

const char kAloneCaption[] = "Sample Timing for Ambrix Alone (seconds)";
const char kN95Caption[] = "Sample Timing for N95-Vantor (seconds)";

struct TY_RANGE {
    UINT min;
    UINT max;
};
// Both ends of each range are valid values, in seconds. Every minimum is above zero, so an empty
// box, which reads as 0, fails whichever range it is checked against.
constexpr TY_RANGE kMaskSampleRange = {10, 99};
constexpr TY_RANGE kN95MaskSampleRange = {50, 99};
constexpr TY_RANGE kN95ExcludedRange = {21, 99};
constexpr TY_RANGE kAmbientPurgeRange = {4, 25};
constexpr TY_RANGE kAmbientSampleRange = {5, 99};
constexpr TY_RANGE kMaskPurgeRange = {11, 25};

// Rows are 15 units apart and the edits 13 high, which leaves a gap of 2. Row 0 starts at 26 and
// row 11 at 26 + 15 * 11 = 191, ending at 204, just above the note at 210.
constexpr int RowY(int row) { return 26 + 15 * row; }
constexpr DWORD kShown = ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kTime = ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP;

// The order of the controls is also the tab order. Each column is therefore added as a whole, so
// that Tab runs down the mask sample times and then through the purge and ambient times. The names
// and totals are read-only and have no tab stop.
DialogTemplate MakeTemplate()
{
    DialogTemplate t{CSampleTimingDlg::IDD, kAloneCaption, 372, 240, DialogFont{}, {}};
    auto& c = t.controls;
    c.push_back({DlgCtl::LText, IDC_STATIC, "Exercise", {10, 4, 120, 18}});
    c.push_back({DlgCtl::CText, IDC_STATIC, "Mask Sample\r\nTime", {134, 4, 50, 18}});
    c.push_back({DlgCtl::CText, IDC_STATIC, "Total Exercise\r\nTime", {188, 4, 54, 18}});
    for (int i = 0; i < 12; ++i)
        c.push_back({DlgCtl::EditText, kNameIds[i], "", {10, RowY(i), 120, 13}, kShown});
    for (int i = 0; i < 12; ++i)
        c.push_back({DlgCtl::EditText, kMaskSampleIds[i], "", {144, RowY(i), 30, 13}, kTime});
    for (int i = 0; i < 12; ++i)
        c.push_back({DlgCtl::EditText, kTotalIds[i], "", {198, RowY(i), 34, 13}, kShown});
    c.push_back({DlgCtl::LText, IDC_STATIC, "Mask Purge Time", {250, 28, 80, 10}});
    c.push_back({DlgCtl::EditText, IDC_MASK_PURGE, "", {334, 26, 28, 13}, kTime});
    c.push_back({DlgCtl::LText, IDC_STATIC, "Ambient Sample Time", {250, 45, 80, 10}});
    c.push_back({DlgCtl::EditText, IDC_AMBIENT_SAMPLE, "", {334, 43, 28, 13}, kTime});
    c.push_back({DlgCtl::LText, IDC_STATIC, "Ambient Purge Time", {250, 62, 80, 10}});
    c.push_back({DlgCtl::EditText, IDC_AMBIENT_PURGE, "", {334, 60, 28, 13}, kTime});
    c.push_back({DlgCtl::LText, IDC_STATIC, "Total Test Time", {250, 90, 80, 10}});
    c.push_back({DlgCtl::EditText, IDC_TOTAL_TIME, "", {250, 101, 40, 13}, kShown});
    c.push_back({DlgCtl::LText, IDC_STATIC, "mm:ss", {294, 103, 30, 10}});
    c.push_back({DlgCtl::LText, IDC_STATIC,
                 "Note: Total exercise time = Mask sample time + Mask purge time + Ambient sample time + "
                 "Ambient purge time",
                 {10, 210, 230, 20}});
    // Save starts disabled; Recalculate enables it once a value has been edited.
    c.push_back({DlgCtl::DefPushButton, IDC_SAVE, "&Save", {266, 196, 46, 14}, WS_DISABLED | WS_TABSTOP});
    c.push_back({DlgCtl::PushButton, IDC_EXIT, "&Exit", {316, 196, 46, 14}, WS_TABSTOP});
    t.style = WS_CAPTION | DS_MODALFRAME;
    return t;
}

// Registration happens during static initialisation, before a dialog can be built from the
// template. The constructor mentions the flag only to use it.
const bool g_registered = AfxRegisterDialogTemplate(MakeTemplate());

// Text without leading digits, the empty text included, gives 0. The time boxes take digits only
// and at most two of them, so typed values stay within 0 to 99.
UINT ValueOf(const CString& text) { return static_cast<UINT>(std::strtoul(text.c_str(), nullptr, 10)); }

}  // namespace

// The mask sample ids are written out here in the order of kMaskSampleIds, and the number given to
// OnKillFocusMaskSample is the position in that table. When an id moves in one place it must move
// in the other, or the check reads another exercise's value.
BEGIN_MESSAGE_MAP(CSampleTimingDlg, CFitTestDialog)
    ON_EN_CHANGE(116, OnEditChange)
    ON_EN_CHANGE(578, OnEditChange)
    ON_EN_CHANGE(580, OnEditChange)
    ON_EN_CHANGE(582, OnEditChange)
    ON_EN_CHANGE(584, OnEditChange)
    ON_EN_CHANGE(586, OnEditChange)
    ON_EN_CHANGE(587, OnEditChange)
    ON_EN_CHANGE(588, OnEditChange)
    ON_EN_CHANGE(161, OnEditChange)
    ON_EN_CHANGE(168, OnEditChange)
    ON_EN_CHANGE(174, OnEditChange)
    ON_EN_CHANGE(179, OnEditChange)
    ON_EN_CHANGE(IDC_MASK_PURGE, OnEditChange)
    ON_EN_CHANGE(IDC_AMBIENT_SAMPLE, OnEditChange)
    ON_EN_CHANGE(IDC_AMBIENT_PURGE, OnEditChange)
    ON_EN_KILLFOCUS(116, OnKillFocusMaskSample<0>)
    ON_EN_KILLFOCUS(578, OnKillFocusMaskSample<1>)
    ON_EN_KILLFOCUS(580, OnKillFocusMaskSample<2>)
    ON_EN_KILLFOCUS(582, OnKillFocusMaskSample<3>)
    ON_EN_KILLFOCUS(584, OnKillFocusMaskSample<4>)
    ON_EN_KILLFOCUS(586, OnKillFocusMaskSample<5>)
    ON_EN_KILLFOCUS(587, OnKillFocusMaskSample<6>)
    ON_EN_KILLFOCUS(588, OnKillFocusMaskSample<7>)
    ON_EN_KILLFOCUS(161, OnKillFocusMaskSample<8>)
    ON_EN_KILLFOCUS(168, OnKillFocusMaskSample<9>)
    ON_EN_KILLFOCUS(174, OnKillFocusMaskSample<10>)
    ON_EN_KILLFOCUS(179, OnKillFocusMaskSample<11>)
    ON_EN_KILLFOCUS(IDC_MASK_PURGE, OnKillFocusMaskPurge)
    ON_EN_KILLFOCUS(IDC_AMBIENT_SAMPLE, OnKillFocusAmbientSample)
    ON_EN_KILLFOCUS(IDC_AMBIENT_PURGE, OnKillFocusAmbientPurge)
    ON_BN_CLICKED(IDC_SAVE, OnSaveClicked)
    ON_BN_CLICKED(IDC_EXIT, OnExit)
END_MESSAGE_MAP()

CSampleTimingDlg::CSampleTimingDlg(CWnd* pParent) : CFitTestDialog(IDD, pParent) { (void)g_registered; }

// nExercise counts from 1. With bN95 set, exercise 1 gets 50 to 99 whatever its other flags are; a
// later one, say 3, gets 21 to 99 when excluded and 50 to 99 otherwise. Without bN95 the range is
// 10 to 99 for every exercise.
BOOL CSampleTimingDlg::MaskSampleRange(BOOL bN95, int nExercise, BOOL bNamed, BOOL bExcluded, UINT* pMin, UINT* pMax)
{
    TY_RANGE range = kMaskSampleRange;
    if (bN95 && nExercise > 1) {
        // The outputs are left untouched on this return, so the caller must look at the result
        // before it uses them.
        if (!bNamed)
            return FALSE;
        range = bExcluded ? kN95ExcludedRange : kN95MaskSampleRange;
    } else if (bN95) {
        range = kN95MaskSampleRange;
    }
    *pMin = range.min;
    *pMax = range.max;
    return TRUE;
}

// Moves text both ways between controls and members. The members stay strings, so an empty time
// remains distinct from a typed 0 until ValueOf reads it.
void CSampleTimingDlg::DoDataExchange(CDataExchange* pDX)
{
    CFitTestDialog::DoDataExchange(pDX);
    for (int i = 0; i < 12; ++i) {
        DDX_Text(pDX, static_cast<int>(kNameIds[i]), m_strName[i]);
        DDX_Text(pDX, static_cast<int>(kMaskSampleIds[i]), m_strMaskSample[i]);
        DDX_Text(pDX, static_cast<int>(kTotalIds[i]), m_strTotal[i]);
    }
    DDX_Text(pDX, IDC_MASK_PURGE, m_strMaskPurge);
    DDX_Text(pDX, IDC_AMBIENT_SAMPLE, m_strAmbientSample);
    DDX_Text(pDX, IDC_AMBIENT_PURGE, m_strAmbientPurge);
    DDX_Text(pDX, IDC_TOTAL_TIME, m_strTotalTime);
}

// These four accessors hand out the protocol's own fields, not copies: OnSave compares through
// them and StoreTimes assigns through them. The mode flag is read at each call, so it must not
// change while the dialog is open.
int* CSampleTimingDlg::MaskSampleTimes() const { return m_bN95Mode ? m_pProtocol->MASKSMPN : m_pProtocol->MASKSAMP; }
int& CSampleTimingDlg::MaskPurge() const { return m_bN95Mode ? m_pProtocol->MASKPURGEN : m_pProtocol->MASKPURGE; }
int& CSampleTimingDlg::AmbientSample() const { return m_bN95Mode ? m_pProtocol->AMBSAMPLEN : m_pProtocol->AMBSAMPLE; }
int& CSampleTimingDlg::AmbientPurge() const { return m_bN95Mode ? m_pProtocol->AMBPURGEN : m_pProtocol->AMBPURGE; }

BOOL CSampleTimingDlg::OnInitDialog()
{
    CFitTestDialog::OnInitDialog();
    m_pProtocolMgr = Host().GetProtocolManager();
    m_pProtocol = Host().GetCurProtocol();
    // Two digits are enough for the largest limit, 99, and keep the sums in ComputeTotals small.
    for (UINT id : kMaskSampleIds)
        Edit(id)->LimitText(2);
    for (UINT id : {IDC_MASK_PURGE, IDC_AMBIENT_SAMPLE, IDC_AMBIENT_PURGE})
        Edit(id)->LimitText(2);
    if (m_bViewStoredTest) {
        for (UINT id : kMaskSampleIds)
            SetReadOnly(id);
        for (UINT id : {IDC_MASK_PURGE, IDC_AMBIENT_SAMPLE, IDC_AMBIENT_PURGE})
            SetReadOnly(id);
        Show(IDC_SAVE, FALSE);
        FillFromFitTest();
    } else {
        // In the wizard the instrument identifies itself again, which refreshes its accessory flag.
        if (Host().GetMode() == 0)
            if (const std::shared_ptr<CInstrumentControl> instrument = Host().GetInstrument(); instrument && instrument->IsConnected())
                instrument->IdentifyModel();
        SetWindowText(m_bN95Mode ? kN95Caption : kAloneCaption);
        FillFromProtocol();
    }
    // Filling the controls must not count as an edit, so the flag is cleared after both kinds of
    // filling.
    m_bModified = FALSE;
    UpdateFields(FALSE);
    return TRUE;
}

// A slot without a name is not in use: its time is left empty rather than shown as a number, and
// its three boxes are disabled.
void CSampleTimingDlg::FillFromProtocol()
{
    const int* maskSample = MaskSampleTimes();
    for (int i = 0; i < 12; ++i) {
        m_strName[i] = m_pProtocol->EXERCISE[i];
        const BOOL bNamed = !m_strName[i].IsEmpty();
        m_strMaskSample[i] = bNamed ? FormatUnsigned(static_cast<unsigned>(maskSample[i])) : CString();
        for (UINT id : {kNameIds[i], kMaskSampleIds[i], kTotalIds[i]})
            Enable(id, bNamed);
    }
    m_strMaskPurge = FormatUnsigned(static_cast<unsigned>(MaskPurge()));
    m_strAmbientSample = FormatUnsigned(static_cast<unsigned>(AmbientSample()));
    m_strAmbientPurge = FormatUnsigned(static_cast<unsigned>(AmbientPurge()));
    // The controls must hold the new texts before Recalculate runs, because it begins by reading
    // them back into the members.
    UpdateFields(FALSE);
    Recalculate();
}

// The exclude flags sit in the separate exercise records of the test, so they are gathered into an
// array of the form that ComputeTotals takes. The current protocol is not consulted, as its times
// may differ from those of the test.
void CSampleTimingDlg::FillFromFitTest()
{
    const TY_FITTEST& test = *Host().GetCurFitTest();
    BOOL excluded[12] = {};
    for (int i = 0; i < 12; ++i) {
        const TY_EXERCISE& exercise = test.Exercise[i];
        m_strName[i] = exercise.EXERCISE;
        m_strMaskSample[i].Empty();
        if (!exercise.EXERCISE.IsEmpty())
            m_strMaskSample[i].Format("%d", exercise.MASKSAMP);
        excluded[i] = exercise.EXCLUDE;
    }
    m_strMaskPurge.Format("%d", test.MASKPURGE);
    m_strAmbientSample.Format("%d", test.AMBSAMPLE);
    m_strAmbientPurge.Format("%d", test.AMBPURGE);
    ComputeTotals(excluded);
    UpdateFields(FALSE);
}

// An included exercise takes its mask sample time plus all three common times; an excluded one
// takes its mask sample time alone. With 40 for the mask and 11, 5 and 4 for the others, the
// totals are 60 and 40, and the two together show as 01:40.
void CSampleTimingDlg::ComputeTotals(const BOOL* pExcluded)
{
    const UINT purgeAndAmbient = ValueOf(m_strMaskPurge) + ValueOf(m_strAmbientSample) + ValueOf(m_strAmbientPurge);
    UINT totalTime = 0;
    for (int i = 0; i < 12; ++i) {
        m_strTotal[i].Empty();
        if (m_strName[i].IsEmpty())
            continue;
        const UINT total = ValueOf(m_strMaskSample[i]) + (pExcluded[i] ? 0 : purgeAndAmbient);
        m_strTotal[i] = FormatUnsigned(total);
        totalTime += total;
    }
    // Minutes are not carried into hours. Twelve included exercises with every time at 99 make 12
    // * 396 = 4752 seconds, shown as 79:12.
    m_strTotalTime.Format("%02u:%02u", totalTime / 60, totalTime % 60);
}

// The controls are read first so that the totals follow what was just typed, and written last to
// show them. A stored test gets its totals directly from FillFromFitTest, with its own exclude
// flags.
void CSampleTimingDlg::Recalculate()
{
    if (m_bViewStoredTest)
        return;
    UpdateFields(TRUE);
    Enable(IDC_SAVE, m_bModified);
    ComputeTotals(m_pProtocol->EXCLUDE);
    UpdateFields(FALSE);
}

void CSampleTimingDlg::OnEditChange()
{
    // Texts set by the dialog itself also raise change notifications. Without this test,
    // Recalculate would mark the protocol as modified and call itself again through its own
    // updates.
    if (IsFilling())
        return;
    m_bModified = TRUE;
    Recalculate();
}

BOOL CSampleTimingDlg::CheckRange(UINT value, UINT min, UINT max)
{
    if (value >= min && value <= max)
        return TRUE;
    CString text;
    text.Format("Valid Range is from %u to %u.", min, max);
    AfxMessageBox(text, MB_OK);
    return FALSE;
}

// The result of CheckRange is not used: the operator gets the message, but the value stays and the
// focus moves on. OnSave is what keeps a value out of the protocol.
void CSampleTimingDlg::CheckMaskSample(int nIndex)
{
    if (m_bViewStoredTest || !UpdateData(TRUE))
        return;
    UINT min = 0, max = 0;
    if (MaskSampleRange(m_bN95Mode, nIndex + 1, !m_strName[nIndex].IsEmpty(), m_pProtocol->EXCLUDE[nIndex], &min, &max))
        CheckRange(ValueOf(m_strMaskSample[nIndex]), min, max);
}

void CSampleTimingDlg::OnKillFocusMaskPurge()
{
    if (!m_bViewStoredTest && UpdateData(TRUE))
        CheckRange(ValueOf(m_strMaskPurge), kMaskPurgeRange.min, kMaskPurgeRange.max);
}

void CSampleTimingDlg::OnKillFocusAmbientSample()
{
    if (!m_bViewStoredTest && UpdateData(TRUE))
        CheckRange(ValueOf(m_strAmbientSample), kAmbientSampleRange.min, kAmbientSampleRange.max);
}

void CSampleTimingDlg::OnKillFocusAmbientPurge()
{
    if (!m_bViewStoredTest && UpdateData(TRUE))
        CheckRange(ValueOf(m_strAmbientPurge), kAmbientPurgeRange.min, kAmbientPurgeRange.max);
}

// The modified flag is worked out afresh by comparing with the protocol, so a time changed from 40
// to 45 and back to 40 needs no write. The values are checked even when nothing differs.
BOOL CSampleTimingDlg::OnSave()
{
    CWaitCursor wait;
    m_bModified = FALSE;
    UpdateFields(TRUE);
    // An unnamed slot reads as 0 here, so a time other than 0 left in such a slot of the protocol
    // counts as a change, and StoreTimes clears it.
    const int* maskSample = MaskSampleTimes();
    for (int i = 0; i < 12; ++i)
        if (static_cast<int>(ValueOf(m_strMaskSample[i])) != maskSample[i])
            m_bModified = TRUE;
    if (static_cast<int>(ValueOf(m_strMaskPurge)) != MaskPurge() ||
        static_cast<int>(ValueOf(m_strAmbientSample)) != AmbientSample() ||
        static_cast<int>(ValueOf(m_strAmbientPurge)) != AmbientPurge())
        m_bModified = TRUE;
    Enable(IDC_SAVE, m_bModified);

    // Checked before anything is copied, so that refused values never reach the protocol. An empty time
    // of a named exercise reads 0 and is refused.
    for (int i = 0; i < 12; ++i)
        if (!m_strName[i].IsEmpty() &&
            !CheckRange(ValueOf(m_strMaskSample[i]), kMaskSampleRange.min, kMaskSampleRange.max)) {
            // The focus goes to the first refused box, and the return keeps it to one message per
            // attempt.
            GotoDlgCtrl(GetDlgItem(kMaskSampleIds[i]));
            return FALSE;
        }
    // The entries refer to the text members instead of copying them. Their order decides which box
    // is reported first when several are out of range.
    const struct {
        const CString& text;
        TY_RANGE range;
        UINT id;
    } times[] = {{m_strAmbientPurge, kAmbientPurgeRange, IDC_AMBIENT_PURGE},
                 {m_strAmbientSample, kAmbientSampleRange, IDC_AMBIENT_SAMPLE},
                 {m_strMaskPurge, kMaskPurgeRange, IDC_MASK_PURGE}};
    for (const auto& time : times)
        if (!CheckRange(ValueOf(time.text), time.range.min, time.range.max)) {
            GotoDlgCtrl(GetDlgItem(time.id));
            return FALSE;
        }

    // A refused save leaves the current protocol as it was; the typed values stay in the controls.
    if (!PutBackUnlessSaved(*m_pProtocol, [this] { return StoreTimes(); })) {
        AfxMessageBox("error saving protocol info");
        return FALSE;
    }
    m_bModified = FALSE;
    Enable(IDC_SAVE, FALSE);
    UpdateFields(FALSE);
    return TRUE;
}

// The record is filled before the write because UpdateCurrentEntry is given the record itself. The
// function relies on OnSave having just set m_bModified: when nothing differs it reports success
// without touching the database.
BOOL CSampleTimingDlg::StoreTimes()
{
    int* target = MaskSampleTimes();
    for (int i = 0; i < 12; ++i)
        target[i] = m_strName[i].IsEmpty() ? 0 : static_cast<int>(ValueOf(m_strMaskSample[i]));
    MaskPurge() = static_cast<int>(ValueOf(m_strMaskPurge));
    AmbientSample() = static_cast<int>(ValueOf(m_strAmbientSample));
    AmbientPurge() = static_cast<int>(ValueOf(m_strAmbientPurge));
    return !m_bModified || m_pProtocolMgr->UpdateCurrentEntry(m_pProtocol, m_pProtocol->PROTOCOL);
}

void CSampleTimingDlg::OnExit()
{
    // The order of the tests matters. Unchanged values close at once, a confirmed discard skips
    // the save, and only a refused discard tries to save.
    if (m_bModified && !AskDiscardChanges("Protocol Sample Timing") && !OnSave())
        return;  // the refused values stay for the operator to correct
    // The result is IDCANCEL after a successful save as well, so it does not tell the caller
    // whether anything was stored.
    EndDialog(IDCANCEL);
}
