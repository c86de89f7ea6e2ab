/*
 * Takes typed fit factors for the current test's exercises, checks them, works out the overall
 * result and stores the test. OnInitDialog copies the protocol's exercises and times into the
 * host's current record, and OnAccept completes that same record before the manager stores it. Two
 * flags steer the rest: m_bChanged marks typing not yet accepted, m_bSaved that the test already
 * has its row. Exit, New Test and View Record all go through OnAccept when something may still
 * need storing.
 */
#include "fittest/ManualEntryDlg.h"

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FitFactorMath.h"
#include "database/FitTestDataManager.h"
#include "database/ProtocolDataManager.h"
#include "fittest/FitTestDataDlg.h"
#include "platform/base/CLocale.h"

namespace {

enum {
    IDC_HEADING = 703,
    IDC_PASS_LEVEL = 306,
    IDC_OVERALL_FF = 302,
    IDC_OVERALL_FF_LABEL = 705,
    IDC_OVERALL_PASS = 310,
    IDC_OVERALL_PASS_LABEL = 706,
    IDC_ACCEPT = 1122,
    IDC_NEW_TEST = 486,
    IDC_VIEW_RECORD = 512,
    IDC_EXIT = 1123,
};

// Both tables share one index: entry i belongs to exercise i + 1 and to slot i of the record. The
// ids in kFitFactorIds must each have an ON_EN_CHANGE entry in the message map, or typing in that
// box would not enable Accept.
constexpr UINT kNameIds[12] = {621, 623, 626, 629, 631, 634, 637, 638, 640, 642, 644, 646};
constexpr UINT kFitFactorIds[12] = {106, 112, 118, 124, 130, 135, 139, 144, 153, 156, 163, 170};
// An N95 maximum equal to this value means that the narrower range of 1 to 200 is not applied.
constexpr float kNoN95Limit = 99999.0f;
constexpr float kMaxFitFactor = 999999.0f;
constexpr float kMaxN95FitFactor = 200.0f;
const char kErrorCaption[] = "FitTest Manual Entry Error";

constexpr int RowY(int row) { return 26 + 15 * row; }

DialogTemplate MakeTemplate()
{
    DialogTemplate t{CManualEntryDlg::IDD, "Manual Entry of Fit Test Results: Alternate Step 4 of 4", 318, 214,
                     DialogFont{}, {}};
    t.controls.push_back({DlgCtl::LText, IDC_STATIC, "Exercise", {10, 14, 120, 10}});
    t.controls.push_back({DlgCtl::CText, IDC_HEADING, "Fit Factor\r\n(1 - 999999)", {136, 4, 60, 20}});
    for (int i = 0; i < 12; ++i)
        t.controls.push_back({DlgCtl::EditText, kNameIds[i], "", {10, RowY(i), 120, 13},
                              ES_READONLY | ES_AUTOHSCROLL | WS_DISABLED});
    for (int i = 0; i < 12; ++i)
        t.controls.push_back({DlgCtl::EditText, kFitFactorIds[i], "", {141, RowY(i), 50, 13},
                              ES_AUTOHSCROLL | WS_DISABLED | WS_TABSTOP});
    t.controls.push_back({DlgCtl::LText, IDC_STATIC, "Pass Level", {204, 28, 58, 10}});
    t.controls.push_back({DlgCtl::EditText, IDC_PASS_LEVEL, "", {264, 26, 44, 13}, ES_READONLY | WS_TABSTOP});
    t.controls.push_back({DlgCtl::LText, IDC_OVERALL_FF_LABEL, "Overall Fit Factor", {204, 45, 58, 10}});
    t.controls.push_back({DlgCtl::EditText, IDC_OVERALL_FF, "", {264, 43, 44, 13}, ES_READONLY | WS_TABSTOP});
    t.controls.push_back({DlgCtl::LText, IDC_OVERALL_PASS_LABEL, "Overall Pass", {204, 62, 58, 10}});
    t.controls.push_back({DlgCtl::EditText, IDC_OVERALL_PASS, "", {264, 60, 44, 13}, ES_READONLY | WS_TABSTOP});
    t.controls.push_back({DlgCtl::DefPushButton, IDC_ACCEPT, "&Accept", {248, 116, 60, 14}, WS_TABSTOP});
    t.controls.push_back({DlgCtl::PushButton, IDC_NEW_TEST, "&New Test", {248, 136, 60, 14}, WS_TABSTOP});
    t.controls.push_back({DlgCtl::PushButton, IDC_VIEW_RECORD, "&View Record", {248, 156, 60, 14}, WS_TABSTOP});
    t.controls.push_back({DlgCtl::PushButton, IDC_EXIT, "&Exit", {248, 190, 60, 14}, WS_TABSTOP});
    return t;
}

const bool g_registered = AfxRegisterDialogTemplate(MakeTemplate());

}  // namespace

BEGIN_MESSAGE_MAP(CManualEntryDlg, CFitTestDialog)
    ON_BN_CLICKED(IDC_ACCEPT, OnAcceptClicked)
    ON_BN_CLICKED(IDC_NEW_TEST, OnNewTest)
    ON_BN_CLICKED(IDC_VIEW_RECORD, OnViewRecord)
    ON_BN_CLICKED(IDC_EXIT, OnExitClicked)
    ON_EN_CHANGE(106, OnFitFactorChanged)
    ON_EN_CHANGE(112, OnFitFactorChanged)
    ON_EN_CHANGE(118, OnFitFactorChanged)
    ON_EN_CHANGE(124, OnFitFactorChanged)
    ON_EN_CHANGE(130, OnFitFactorChanged)
    ON_EN_CHANGE(135, OnFitFactorChanged)
    ON_EN_CHANGE(139, OnFitFactorChanged)
    ON_EN_CHANGE(144, OnFitFactorChanged)
    ON_EN_CHANGE(153, OnFitFactorChanged)
    ON_EN_CHANGE(156, OnFitFactorChanged)
    ON_EN_CHANGE(163, OnFitFactorChanged)
    ON_EN_CHANGE(170, OnFitFactorChanged)
END_MESSAGE_MAP()

CManualEntryDlg::CManualEntryDlg(CWnd* pParent) : CFitTestDialog(IDD, pParent) { (void)g_registered; }

void CManualEntryDlg::DoDataExchange(CDataExchange* pDX)
{
    CFitTestDialog::DoDataExchange(pDX);
    for (int i = 0; i < kExercises; ++i) {
        DDX_Text(pDX, static_cast<int>(kNameIds[i]), m_astrExercise[i]);
        DDX_Text(pDX, static_cast<int>(kFitFactorIds[i]), m_astrFitFactor[i]);
    }
    DDX_Text(pDX, IDC_PASS_LEVEL, m_strPassLevel);
    DDX_Text(pDX, IDC_OVERALL_FF, m_strOverallFF);
    DDX_Text(pDX, IDC_OVERALL_PASS, m_strOverallPass);
}

BOOL CManualEntryDlg::IsN95Test() const { return m_pFitTest->CLASS; }

// Decides both the heading and the limit that OnAccept checks. An N95 test whose maximum is 99999
// gets the general range up to 999999, though it still uses the N95 purge and sample times.
BOOL CManualEntryDlg::N95RangeApplies() const { return IsN95Test() && CAppHost::Get().GetMaxN95FitFactor() != kNoN95Limit; }

BOOL CManualEntryDlg::OnInitDialog()
{
    CFitTestDialog::OnInitDialog();
    // There is no stored record to view until OnAccept has succeeded.
    Enable(IDC_VIEW_RECORD, FALSE);
    m_pFitTest = Host().GetCurFitTest();
    m_pFitTestMgr = Host().GetFitTestManager();
    m_pProtocolMgr = Host().GetProtocolManager();
    // The protocol must be loaded first: the getters below take no protocol name and answer for
    // the one loaded here.
    m_pProtocolMgr->GetProtocolData(m_pFitTest->PROTOCOL);

    const BOOL bN95 = IsN95Test();
    m_pFitTest->AMBPURGE = bN95 ? m_pProtocolMgr->GetN95AmbientPurgeTime() : m_pProtocolMgr->GetAmbientPurgeTime();
    m_pFitTest->AMBSAMPLE = bN95 ? m_pProtocolMgr->GetN95AmbientSampleTime() : m_pProtocolMgr->GetAmbientSampleTime();
    m_pFitTest->MASKPURGE = bN95 ? m_pProtocolMgr->GetN95MaskPurgeTime() : m_pProtocolMgr->GetMaskPurgeTime();
    if (N95RangeApplies())
        SetText(IDC_HEADING, "Fit Factor\r\n(1 - 200)");
    const int* maskSampleTimes = bN95 ? m_pProtocolMgr->GetN95MaskSampleTimes() : m_pProtocolMgr->GetMaskSampleTimes();

    // The protocol has 12 exercises; the record's thirteenth slot is not part of a test.
    for (int i = 0; i < kExercises; ++i) {
        TY_EXERCISE& exercise = m_pFitTest->Exercise[i];
        m_astrExercise[i] = m_pProtocolMgr->GetExerciseName(static_cast<UINT>(i + 1));
        m_abExcluded[i] = m_pProtocolMgr->IsExerciseExcluded(static_cast<UINT>(i + 1));
        exercise.MASKSAMP = maskSampleTimes[i];
        // Verdicts start as failed and are set in OnAccept, once the fit factors are known.
        exercise.PASS = FALSE;
        // A slot the protocol leaves empty holds no exercise of an earlier test either.
        exercise.EXERCISE = m_astrExercise[i];
        // An unnamed slot must not count as excluded: ComputeOverallFitFactor subtracts the
        // excluded count from the named count, so such a slot would make the number of exercises
        // too small.
        exercise.EXCLUDE = m_astrExercise[i].IsEmpty() ? FALSE : m_abExcluded[i];
        m_astrFitFactor[i].Empty();
        if (m_astrExercise[i].IsEmpty())
            continue;
        Enable(kNameIds[i]);
        Enable(kFitFactorIds[i]);
        if (m_abExcluded[i]) {
            SetReadOnly(kFitFactorIds[i]);
            m_astrFitFactor[i] = EXCLUDED_FIT_FACTOR;
        }
        // Six characters are just enough for the largest value allowed, 999999.
        Edit(kFitFactorIds[i])->LimitText(6);
    }
    m_strPassLevel.Format("%d", m_pFitTest->FFPASSLEV);
    // UpdateFields marks the dialog as filling, so that the change notifications raised by this
    // write are not taken for typing and do not enable Accept.
    UpdateFields(FALSE);
    // These stay disabled until there is something to act on or show: typing enables Accept, and
    // ShowResults the three result boxes.
    for (UINT id : {IDC_PASS_LEVEL, IDC_OVERALL_FF, IDC_OVERALL_PASS, IDC_ACCEPT})
        Enable(id, FALSE);
    GotoDlgCtrl(GetDlgItem(kFitFactorIds[0]));
    m_bChanged = FALSE;
    m_bSaved = FALSE;
    // FALSE tells the framework that the focus has been set here, so that it does not move it to
    // the first control.
    return FALSE;
}

void CManualEntryDlg::OnFitFactorChanged()
{
    if (IsFilling())
        return;
    UpdateData(TRUE);
    m_bChanged = TRUE;
    Enable(IDC_ACCEPT);
    // The stored row no longer matches the typed values, so viewing it has to wait for the next
    // Accept.
    Enable(IDC_VIEW_RECORD, FALSE);
}

// Works in a fixed order: check every value, compute the overall result, set the verdicts, then
// store. Nothing is stored while a value is out of range, and the check has to come before
// ComputeOverallFitFactor, which divides by the typed values. FALSE means that the test was not
// stored and that the dialog should stay open.
BOOL CManualEntryDlg::OnAccept()
{
    UpdateData(TRUE);
    for (int i = 0; i < kExercises; ++i) {
        if (m_astrFitFactor[i] == EXCLUDED_FIT_FACTOR)
            continue;
        TY_EXERCISE& exercise = m_pFitTest->Exercise[i];
        // A text that is no plain number (also "nan" or a hexadecimal one) reads as 0, out of range.
        double value = 0;
        tav::ReadPlainDecimal(m_astrFitFactor[i].c_str(), &value);
        exercise.FITFACT = static_cast<float>(value);
        // An unnamed slot has an empty text and so gets a fit factor of 0, which is not held
        // against the range.
        if (exercise.EXERCISE.IsEmpty())
            continue;
        const float maximum = N95RangeApplies() ? kMaxN95FitFactor : kMaxFitFactor;
        // Both ends are allowed: with the N95 range 1 and 200 pass, while 0.5 and 201 are refused.
        if (exercise.FITFACT < 1.0f || exercise.FITFACT > maximum) {
            CString text;
            text.Format("Invalid value for Exercise %d Fit Factor.\r\nFit Factor must be between %d and %d", i + 1, 1,
                        static_cast<int>(maximum));
            MessageBox(text, kErrorCaption, MB_OK | MB_ICONSTOP);
            GotoDlgCtrl(GetDlgItem(kFitFactorIds[i]));
            return FALSE;
        }
    }
    ComputeOverallFitFactor();
    for (int i = 0; i < kExercises; ++i) {
        TY_EXERCISE& exercise = m_pFitTest->Exercise[i];
        // A fit factor equal to the pass level passes: at level 100, 100 passes and 99.5 fails.
        if (!exercise.EXERCISE.IsEmpty() && !exercise.EXCLUDE)
            exercise.PASS = exercise.FITFACT >= static_cast<float>(m_pFitTest->FFPASSLEV);
    }
    // The first success adds a row and later ones update it, so that correcting a value does not
    // store the test twice. After a failed add m_bSaved stays FALSE and the next Accept tries to
    // add again. A saved test without changes is not written at all.
    if (!m_bSaved) {
        if (!m_pFitTestMgr->AddNewEntry()) {
            AfxMessageBox("Unable to save data!");
            return FALSE;
        }
        m_bSaved = TRUE;
    } else if (m_bChanged && !m_pFitTestMgr->UpdateCurrentEntry(m_pFitTest, "")) {
        return FALSE;
    }
    Enable(IDC_VIEW_RECORD);
    m_bChanged = FALSE;
    Enable(IDC_ACCEPT, FALSE);
    ShowResults();
    return TRUE;
}

// Sums the reciprocals of the fit factors that count and turns them into the overall figure,
// leaving the result in the record for OnAccept to store. Expects texts that have passed the range
// check.
void CManualEntryDlg::ComputeOverallFitFactor()
{
    m_fInvSum = 0.0f;
    m_nNamedCount = 0;
    m_nExcludedCount = 0;
    // This starting value remains the result only when no exercise counts, that is, when each one
    // is unnamed or excluded.
    m_fOverallFF = IsN95Test() ? CAppHost::Get().GetMaxN95FitFactor() : 1000000.0f;
    // The counts need a pass of their own because the next loop uses their difference from its
    // first round on: eight named exercises with one excluded give 7.
    for (int i = 0; i < kExercises; ++i) {
        if (!m_pFitTest->Exercise[i].EXERCISE.IsEmpty())
            ++m_nNamedCount;
        if (m_pFitTest->Exercise[i].EXCLUDE)
            ++m_nExcludedCount;
    }
    // The sum is taken over the fit factors as typed, in double precision: seven fit factors of 500
    // give 500, not 499.
    double inverseSum = 0;
    for (int i = 0; i < kExercises; ++i) {
        const TY_EXERCISE& exercise = m_pFitTest->Exercise[i];
        if (exercise.EXERCISE.IsEmpty() || exercise.EXCLUDE)
            continue;
        double typed = 0;
        tav::ReadPlainDecimal(m_astrFitFactor[i].c_str(), &typed);
        // Fit factors of 100 and 300 add 0.01 and 0.00333, so the low one weighs three times as
        // much as the high one.
        inverseSum += 1.0 / typed;
        m_fInvSum = static_cast<float>(inverseSum);
        // The number of exercises is complete from the start while the sum still grows, so only
        // the value of the last round is the overall fit factor.
        m_fOverallFF = SingleFigure(OverallFitFactor(m_nNamedCount - m_nExcludedCount, inverseSum));
    }
    // The record keeps whole numbers and the fraction is cut off: 99.7 is stored as 99. The
    // verdict below compares the uncut figure, which for a whole pass level of 100 fails just the
    // same.
    m_pFitTest->OVERALLFF = static_cast<int>(m_fOverallFF);
    m_bOverallPassed = static_cast<float>(m_pFitTest->FFPASSLEV) <= m_fOverallFF;
    m_pFitTest->OVERALLPAS = m_bOverallPassed;
    ShowResults();
}

// Reads the record, not the typed texts, so OVERALLFF, OVERALLPAS and FFPASSLEV must be set before
// the call.
void CManualEntryDlg::ShowResults()
{
    m_strOverallFF.Format("%u", static_cast<unsigned>(m_pFitTest->OVERALLFF));
    m_strOverallPass = m_pFitTest->OVERALLPAS ? "YES" : "NO";
    m_strPassLevel.Format("%d", m_pFitTest->FFPASSLEV);
    for (UINT id : {IDC_PASS_LEVEL, IDC_OVERALL_FF, IDC_OVERALL_PASS})
        Enable(id);
    UpdateFields(FALSE);
}

void CManualEntryDlg::OnViewRecord()
{
    OnAccept();
    // Without a stored row there is nothing to view; OnAccept has already told the operator why.
    if (!m_bSaved)
        return;
    // A full copy is needed because m_pFitTest points to the host's current record, which can be
    // loaded with another test while the data dialog is open.
    const TY_FITTEST shown = *m_pFitTest;
    CFitTestDataDlg dataDlg;
    dataDlg.DoModal();
    // The test's own row again, never another test of its key: a later correction rewrites that row.
    m_pFitTestMgr->LoadStoredEntry(shown);
}

BOOL CManualEntryDlg::OnExit()
{
    // The conditions run from left to right: without changes no question is asked, Yes drops the
    // typing, and only No calls OnAccept. The dialog then ends only if the test could be stored.
    if (m_bChanged && !AskDiscardChanges("Fit Test Manual Entry") && !OnAccept())
        return FALSE;  // the typed values stay for the operator to correct
    EndWithStep(EWizardStep::End, IDCANCEL);
    return TRUE;
}

void CManualEntryDlg::OnNewTest()
{
    // OnExit has already set the next step to End; the second call replaces it with NewTest, which
    // the wizard reads after the dialog has closed. When OnExit gives FALSE the dialog stays open
    // and no new test starts.
    if (OnExit())
        EndWithStep(EWizardStep::NewTest, IDCANCEL);
}
