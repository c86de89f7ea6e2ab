/*
 * Runs one fit test as a state machine driven by the view's timer. Start loads the test data and
 * starts the ticks; on each tick that is let through, RunStep carries out the current step, or the
 * ending once the test no longer runs. Readings are summed per ambient or mask phase and turned
 * into means; the ambient phase after an exercise closes it and gives its fit factor. m_nRunState
 * says whether the test goes on, m_nStep which step the next tick runs. The final steps compute
 * the overall figure and fill the test record before saving and printing.
 */
#include "fittest/RunTestEngine.h"

#include <algorithm>
#include <cstdlib>

#include "core/Constants.h"
#include "core/FitFactorMath.h"
#include "core/FitTestOptions.h"
#include "database/FitTestDataManager.h"
#include "database/ProtocolDataManager.h"
#include "database/ProtocolRecord.h"
#include "database/RespiratorRecord.h"
#include "fittest/FitTestHost.h"
#include "instrument/AmbrixState.h"
#include "instrument/DailyCheckLimits.h"
#include "instrument/InstrumentControl.h"
#include "platform/base/Tick.h"
#include "platform/ui/AfxConst.h"

namespace {

// DP and HV of a model with switchable N95 mode wait to be switched on at the next counted mask purge;
// shared by all tests.
BOOL g_bDpHvPending = TRUE;

// Stands in for the sum of a phase whose readings were all zero, about 0.599, so that no mean is
// formed from a sum of zero.
constexpr double kZeroSum = 1.0 / 1.67;
// Lower limit for the last ambient reading of an N95 test: 69.9 stops the test, 70.0 lets it go
// on. Other tests take their limit from the daily check limits.
constexpr double kN95MinimumAmbient = 70.0;

// A phase lasts at least one reading, whatever the protocol says.
UINT Ticks(UINT n) { return std::max(n, 1u); }

}  // namespace

// Host and view are held by reference and must outlive the engine. The pointers to the test's data
// stay null until Initialize takes them.
CRunTestEngine::CRunTestEngine(CFitTestHost& host, CView& view) : m_host(host), m_view(view) {}

// Assigning a fresh base object also drops the instrument reference, returns the speed to normal
// and sets m_bInTick, so ticks are ignored until Start clears it. m_bColours survives because it
// belongs to the derived class.
void CRunTestEngine::ResetTestData()
{
    // Everything of the test but the colouring (the warning window is the view's).
    static_cast<TY_RUNTEST&>(*this) = TY_RUNTEST{};
    m_view.ShowState(FALSE);
}

void CRunTestEngine::TakeReferences()
{
    m_pInstrument = m_host.GetCommandLayer();
    m_pState = m_host.GetAmbrixState();
    m_pDailyLimits = m_host.GetDailyCheckLimits();
    m_pProtocolMgr = m_host.GetProtocolManager();
    m_pProtocol = m_host.GetCurProtocol();
    m_pPerson = m_host.GetCurPerson();
    m_pRespirator = m_host.GetCurRespirator();
    m_pOptions = m_host.GetFitTestOptions();
    m_pFitTest = m_host.GetCurFitTest();
}

// The respirator's class is read before the times because it chooses between the N95 and the
// ordinary set. GetProtocolData must come before the getters, which are read for the protocol
// named in the test record. Slot 12 is not filled here and keeps its empty name from the reset,
// which the closing phase and StoreResults rely on.
void CRunTestEngine::TakeProtocolData()
{
    m_pProtocolMgr->GetProtocolData(m_pFitTest->PROTOCOL);
    m_bN95 = m_pRespirator->CLASS;
    m_nPassLevel = static_cast<UINT>(std::atoi(m_pRespirator->FFPASSLEV));
    const CString* names = m_pProtocolMgr->GetExerciseNames();
    const BOOL* excluded = m_pProtocolMgr->GetExcludeFlags();
    const int* maskSample = m_bN95 ? m_pProtocolMgr->GetN95MaskSampleTimes() : m_pProtocolMgr->GetMaskSampleTimes();
    // The test ends at the first unnamed slot: the slots after it are never run, so they are neither
    // shown, counted nor stored as exercises. An unnamed slot is never excluded.
    bool run = true;
    // Once a name is empty, run stays false for the rest of the loop: with names in slots 0, 1 and
    // 3, slot 3 is cleared as well and the test has two exercises.
    for (int i = 0; i < kExercises; ++i) {
        run = run && !names[i].IsEmpty();
        m_astrExercise[i] = run ? names[i] : CString();
        m_abExcluded[i] = run && excluded[i];
        m_anMaskSample[i] = static_cast<UINT>(std::max(maskSample[i], 0));
    }
    // A negative time becomes 0 before the cast, as it would otherwise turn into a huge unsigned
    // count. Ticks later raises 0 to one reading.
    const auto time = [](int seconds) { return static_cast<UINT>(std::max(seconds, 0)); };
    m_nAmbientPurge = time(m_bN95 ? m_pProtocolMgr->GetN95AmbientPurgeTime() : m_pProtocolMgr->GetAmbientPurgeTime());
    m_nAmbientSample = time(m_bN95 ? m_pProtocolMgr->GetN95AmbientSampleTime() : m_pProtocolMgr->GetAmbientSampleTime());
    m_nMaskPurge = time(m_bN95 ? m_pProtocolMgr->GetN95MaskPurgeTime() : m_pProtocolMgr->GetMaskPurgeTime());
}

// The order matters: the reset clears the pointers, TakeReferences fills them, and
// TakeProtocolData and the header read through them. Protocol manager, protocol, person,
// respirator and test record must therefore be present. The instrument, its state and the daily
// limits may be null here.
void CRunTestEngine::Initialize()
{
    ResetTestData();
    TakeReferences();
    TakeProtocolData();
    m_strHeader = "Name: " + m_pPerson->FIRSTNAME + " " + m_pPerson->LASTNAME + "\r\nRespirator: " +
                  m_pRespirator->DESCRIPT + "\r\nProtocol: " + m_pProtocol->PROTOCOL + "\r\nMask Size: " +
                  m_pFitTest->MASKSIZE;
    m_strPassLevel = m_pRespirator->FFPASSLEV;
    m_strLargeStatus = "Press START button to begin test.";
    m_nLargeStatusHeight = 30;
    m_view.ShowState(FALSE);
}

// Without a state object the model counts as not switchable, and no DP or HV command is sent.
BOOL CRunTestEngine::SwitchesN95Mode() const { return m_pState && m_pState->Model().bSwitchableN95; }

BOOL CRunTestEngine::Start()
{
    // Checked before Initialize, so that a refused start leaves the displayed test as it was.
    if (!m_host.GetCommandLayer())
        return FALSE;
    Initialize();
    m_nRunState = kRunning;
    m_nStep = kInitialise;
    m_dwTickDue = GetTickCount() + Period();
    m_view.StartTimer(Period());
    m_bInTick = FALSE;
    m_nEndMarker = kEndNormal;
    // The values are positional and follow the field order of TButtons: during a test Fast and
    // Fail Exercise are enabled and the exit button reads Stop. A field added in the middle of
    // that struct would shift them.
    m_buttons = TButtons{FALSE, FALSE, FALSE, FALSE, FALSE, TRUE, FALSE, TRUE, "Stop"};
    m_bColours = TRUE;
    m_view.ShowState(FALSE);
    // An N95 test runs with DP and HV on throughout, an ordinary one starts with them off. The
    // timer already runs at this point, so if the switch fails and the test is stopped, the next
    // tick carries out the ending. Start still returns TRUE then.
    if (SwitchesN95Mode())
        SwitchDpHvOrStop(m_bN95);
    return TRUE;
}

// Readings taken in the wrong mode would give wrong fit factors: a switch that the instrument did not
// confirm stops the test. A lost connection the link has told: no reading follows either, and the
// failed readings abort the test as on any lost link.
BOOL CRunTestEngine::SwitchDpHvOrStop(BOOL bEnable)
{
    if (m_pInstrument->SwitchDpHv(bEnable) || !m_pInstrument->IsConnected())
        return TRUE;
    m_strLargeStatus = "Test Stopped";
    m_view.ShowState(TRUE);
    m_view.ShowMessage(m_pInstrument->DpHvFailureText(bEnable) + "\n\nThe test is stopped.", "Abort test", MB_OK);
    m_nRunState = kStopped;
    m_nEndMarker = kEndStopped;
    return FALSE;
}

// The timer rests while a step runs, since a step may wait for replies or hold a message box open.
// A tick that arrives while m_bInTick is set returns without restarting the timer. That also ends
// the ticking after a stopped test, whose run state stays kStopped: one more tick is scheduled and
// dies here.
void CRunTestEngine::OnTimer()
{
    m_view.StopTimer();
    if (m_bInTick)
        return;
    RunStep();
    if (m_nRunState != kIdle)
        m_view.StartTimer(UntilNextTick());
}

// The time a step takes (the replies it awaits) comes off the wait for the next tick, so that a test
// lasts its ticks times the period. After a hold-up longer than a period (a message box), or when
// the ticks are run by hand, the schedule starts again from now.
UINT CRunTestEngine::UntilNextTick()
{
    const DWORD now = GetTickCount();
    m_dwTickDue += Period();
    const int wait = static_cast<int>(m_dwTickDue - now);
    if (wait < -static_cast<int>(Period()) || wait > static_cast<int>(Period())) {
        m_dwTickDue = now + Period();
        return Period();
    }
    return static_cast<UINT>(std::max(wait, 1));
}

void CRunTestEngine::RunStep()
{
    m_bInTick = TRUE;
    // A step that ends the test only sets the run state; the ending follows on the next tick. This
    // path leaves m_bInTick set, so the ending runs once and later ticks do nothing until the next
    // Start.
    if (m_nRunState != kRunning) {
        EndingTick();
        m_view.ShowState(FALSE);
        return;
    }
    switch (m_nStep) {
    case kInitialise: Initialise(); break;
    case kStartPhase: StartPhase(); break;
    case kAmbientPurge: AmbientPurge(); break;
    case kAmbientSample: AmbientSample(); break;
    case kMaskPurge: MaskPurge(); break;
    case kMaskSample: MaskSample(); break;
    case kFinalOverallFF: FinalOverallFitFactor(); break;
    case kResultText: ResultText(); break;
    case kStoreSaveAndPrint: StoreSaveAndPrint(); break;
    default: break;
    }
    m_bInTick = FALSE;
    m_view.ShowState(FALSE);
}

// Readings on the other valve would be measured as the fit: a switch the instrument did not confirm
// counts as a failed reading, and the third in a row aborts the test with the switch named (a lost
// connection the link has told).
BOOL CRunTestEngine::TakeReading(double* pValue)
{
    // The reading is counted as failed in advance and the count cleared on success: two failures,
    // a success and two more failures do not abort, three failures in succession do.
    ++m_nFailedReads;
    CString text;
    if (!SwitchValve() || !m_pInstrument->ReadConcentration(&text)) {
        if (m_nFailedReads >= 3) {
            m_nRunState = kAborted;
            if (m_bValvePending)
                m_view.TellUnconfirmedSwitch(*m_pInstrument, CInstrumentControl::ValveFailureText(m_bPendingMask),
                                             "The test is aborted.", "Abort test", MB_OK);
        }
        return FALSE;
    }
    m_nFailedReads = 0;
    *pValue = std::atof(text);
    ++m_nPhaseTicks;
    ++m_nPhaseSeconds;
    return TRUE;
}

// The wish is recorded before it is tried. If the instrument does not confirm now, the pending
// flag stays set and TakeReading tries again before it reads, so callers need not check a result.
void CRunTestEngine::SelectValve(BOOL bMask)
{
    m_bPendingMask = bMask;
    m_bValvePending = TRUE;
    SwitchValve();
}

BOOL CRunTestEngine::SwitchValve()
{
    if (m_bValvePending && m_pInstrument->SelectSample(m_bPendingMask))
        m_bValvePending = FALSE;
    return !m_bValvePending;
}

void CRunTestEngine::ShowProgress()
{
    // The position is a count of readings, so the label still runs through the protocol's seconds
    // in fast mode, where ten ticks fit in one real second.
    m_nProgressPos = m_nPhaseSeconds;
    m_strProgressLabel.Format("%2d/%2d Seconds", m_nPhaseSeconds, m_nPhaseTotal);
}

void CRunTestEngine::EmptyProgress()
{
    m_nProgressPos = 0;
    m_strProgressLabel.Empty();
}

CString CRunTestEngine::FitFactorText(float* pValue) const
{
    char buffer[64] = {};
    m_pOptions->FormatFitFactor(buffer, pValue, m_bN95);
    return buffer;
}

// Shows one decimal below 10 and none from there on, then overwrites the digits after the third
// with zeros, without rounding: 3.46 gives 3.5 and 12345.6 gives 12300.
CString CRunTestEngine::FormatConcentration(float value)
{
    CString text;
    text.Format(value < 10.0f ? "%1.1f" : "%1.0f", static_cast<double>(value));
    int digits = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= '0' && text[i] <= '9' && ++digits > 3)
            text.SetAt(i, '0');
    return text;
}

// The sums must start at zero, because the sampling steps add to them in place. Names and
// exclusions are counted here once; their difference is the number of exercises used by the
// running overall fit factor.
void CRunTestEngine::Initialise()
{
    m_strStatus = "Initializing test";
    m_strOverallFF.Empty();
    m_strLargeStatus.Empty();
    m_nLargeStatusHeight = 70;
    m_fInvSum = 0;
    m_nNamedCount = 0;
    m_nExcludedCount = 0;
    m_fOverallFF = 0;
    m_fAvgAmbient = 0;
    m_bClosingPhase = FALSE;
    m_nAmbientPhasesMeasured = 0;
    std::fill(std::begin(m_afAmbient), std::end(m_afAmbient), 0.0);
    std::fill(std::begin(m_afMask), std::end(m_afMask), 0.0);
    for (int i = 0; i < kExercises; ++i) {
        if (!m_astrExercise[i].IsEmpty())
            ++m_nNamedCount;
        if (m_abExcluded[i])
            ++m_nExcludedCount;
        if (!m_astrExercise[i].IsEmpty())
            m_astrFitFactor[i].Empty();
    }
    m_strPassLevel = m_pRespirator->FFPASSLEV;
    m_nStep = kStartPhase;
    m_nExercise = 0;
    m_nPhaseTicks = 0;
}

// Begins the phase of exercise m_nExercise on ambient air, or the closing ambient phase when the
// next slot is unnamed or all twelve are done. The closing phase is needed because an exercise is
// computed from the ambient air before and after it.
void CRunTestEngine::StartPhase()
{
    const UINT i = m_nExercise;
    if (i > kExercises)
        return;
    if (i < kExercises && !m_astrExercise[i].IsEmpty()) {
        m_strLargeStatus = m_astrExercise[i];
        m_view.ShowState(TRUE);
        m_nPhaseSeconds = 0;
        if (!m_abExcluded[i]) {
            m_nPhaseAmbientSample = m_nAmbientSample;
            m_nPhaseTotal = m_nAmbientPurge + m_nAmbientSample + m_nMaskPurge + m_anMaskSample[i];
        } else {
            // The excluded exercise's whole time is spent on ambient air, at least one reading of it
            // after the purge.
            m_nPhaseAmbientSample = m_anMaskSample[i] > m_nAmbientPurge ? m_anMaskSample[i] - m_nAmbientPurge : 1;
            m_nPhaseTotal = Ticks(m_nAmbientPurge) + m_nPhaseAmbientSample;
        }
        m_nProgressMax = m_nPhaseTotal;
        ShowProgress();
        m_pInstrument->Beep(1);
        if (m_pState && !m_pState->m_bRemoteControl)
            m_pInstrument->EnterRemoteMode();
    } else {
        m_bClosingPhase = TRUE;
        // The closing phase has no exercise of its own and keeps the ambient sample length set by
        // the phase before it. Its progress stays empty, which is why the ambient steps test
        // m_bClosingPhase.
        m_nProgressMax = m_nAmbientPurge + m_nPhaseAmbientSample;
        EmptyProgress();
        if (i < kExercises) {
            m_pInstrument->Beep(1);
            if (m_pState && !m_pState->m_bRemoteControl)
                m_pInstrument->EnterRemoteMode();
        }
    }
    SelectValve(FALSE);
    m_pInstrument->StartDataStream();
    m_nStep = kAmbientPurge;
    m_nPhaseTicks = 0;
}

// The purge readings are taken and thrown away: they time the phase and show that the instrument
// answers, but enter no mean.
void CRunTestEngine::AmbientPurge()
{
    m_strStatus = "Test in Progress";
    double reading = 0;
    if (!TakeReading(&reading))
        return;
    m_strAmbient.Empty();
    m_strMask.Empty();
    if (!m_bClosingPhase)
        ShowProgress();
    if (m_nPhaseTicks >= Ticks(m_nAmbientPurge)) {
        m_nPhaseTicks = 0;
        m_nStep = kAmbientSample;
    }
}

// Judges the last reading of the phase, not its mean. Without daily limits an ordinary test has no
// lower limit.
BOOL CRunTestEngine::AmbientBelowMinimum(double lastReading)
{
    if (m_bN95)
        return lastReading < kN95MinimumAmbient;
    if (!m_pDailyLimits)
        return FALSE;
    // The limits of an ordinary test, whatever mode the daily checks used last.
    m_pDailyLimits->LoadMode(FALSE);
    return m_pDailyLimits->MinAPL() > lastReading;
}

void CRunTestEngine::AmbientSample()
{
    const UINT i = m_nExercise;
    double reading = 0;
    if (!TakeReading(&reading))
        return;
    // The slot holds the running sum until the phase is complete and the mean afterwards. The
    // divisor below is the same count that ends the phase, so the two must be changed together.
    m_afAmbient[i] += reading;
    if (!m_bClosingPhase) {
        m_strAmbient = FormatConcentration(static_cast<float>(reading));
        m_strMask.Empty();
        ShowProgress();
    }
    if (m_nPhaseTicks < Ticks(m_nPhaseAmbientSample))
        return;
    if (m_afAmbient[i] == 0.0)
        m_afAmbient[i] = kZeroSum;
    m_afAmbient[i] = MeanFigure(m_afAmbient[i], Ticks(m_nPhaseAmbientSample));
    // The closing phase is left out of the count, which keeps its air out of the average ambient
    // figure.
    if (!m_bClosingPhase)
        ++m_nAmbientPhasesMeasured;
    if (AmbientBelowMinimum(reading)) {
        m_strLargeStatus = "Test Stopped";
        m_view.ShowState(TRUE);
        m_view.ShowMessage("Ambient concentration was below minimum.", "Abort test", MB_OK);
        m_nRunState = kStopped;
        m_nEndMarker = kEndStopped;
        m_bLowAmbient = TRUE;
        return;
    }
    m_strAmbient = FormatConcentration(static_cast<float>(m_afAmbient[i]));
    // The first ambient phase has no exercise before it, so nothing is closed and the valve is
    // switched here. For later phases CloseExercise switches it.
    if (i == 0) {
        SelectValve(TRUE);
        m_nStep = kMaskPurge;
        m_nPhaseTicks = 0;
        return;
    }
    if (!CloseExercise(i))
        return;
    if (m_bClosingPhase) {
        m_pInstrument->StopDataStream();
        m_nStep = kFinalOverallFF;
        m_fInvSum = 0;
    } else {
        m_nStep = kMaskPurge;
        m_nPhaseTicks = 0;
    }
}

// Phase i closes the exercise in slot i - 1. The number is kept at i but its text at i - 1: for i
// = 3 the third exercise's figure is in m_afFitFactor[3] and its text in m_astrFitFactor[2]. On
// FALSE the next step has already been chosen, and the caller must not overwrite it.
BOOL CRunTestEngine::CloseExercise(UINT i)
{
    const UINT slot = i - 1;
    const float suspectLevel = static_cast<float>(m_pOptions->m_options.nFitFactorWarningLevel);
    if (!m_abExcluded[slot]) {
        m_afFitFactor[i] = SingleFigure(ExerciseFitFactor(m_afAmbient[i - 1], m_afAmbient[i], m_afMask[i - 1]));
        m_astrFitFactor[slot] = FitFactorText(&m_afFitFactor[i]);
        if (m_afFitFactor[i] > suspectLevel)
            CheckSuspectFitFactor();
        m_bExercisePassed = m_afFitFactor[i] >= static_cast<float>(m_nPassLevel);
    } else {
        m_astrFitFactor[slot] = EXCLUDED_FIT_FACTOR;
        m_bExercisePassed = TRUE;
    }
    m_view.ShowState(FALSE);
    SelectValve(TRUE);

    if (!m_bExercisePassed) {
        if (m_pProtocolMgr->GetEndOnExerciseFail()) {
            m_strStatus = "Overall Fit Factor Failed";
            m_pInstrument->Beep(10);
            m_view.ShowMessage("Fit Test aborted. Exercise fit factor is below pass level.", "Abort", MB_OK);
            // This path goes straight to storing and skips the step that decides the overall
            // result, so the failure has to be set here.
            m_bOverallPassed = FALSE;
            m_nEndMarker = kEndStopped;
            m_nStep = kStoreSaveAndPrint;
            EmptyProgress();
            return FALSE;
        }
        m_strStatus.Format("WARNING: %s FAILED", m_astrExercise[slot].c_str());
        m_nEndMarker = kEndStopped;
        EmptyProgress();
    }

    m_fOverallFF = StartOverallFF();
    if (!m_abExcluded[slot]) {
        m_fInvSum += 1.0 / m_afFitFactor[i];
        // The divisor side covers all counted exercises, while the inverse sum holds just those
        // closed so far, so the running figure starts high and can only fall. With eight exercises
        // and a pass level of 100, a first fit factor of 10 gives 8 / 0.1 = 80: the test has
        // already failed, whatever follows. This is what makes ending early sound.
        m_fOverallFF = SingleFigure(OverallFitFactor(m_nNamedCount - m_nExcludedCount, m_fInvSum));
        m_view.ShowState(FALSE);
        if (m_fOverallFF > suspectLevel)
            CheckSuspectFitFactor();
    }
    m_bOverallPassed = m_fOverallFF >= static_cast<float>(m_nPassLevel);
    if (!m_bOverallPassed) {
        if (m_pOptions->m_options.nEndOnFailedOverall == 1) {
            m_strStatus = "TERMINATE: OVERALL FIT FACTOR FAILED";
            m_strLargeStatus = "Fit Test Failed";
            m_view.ShowState(TRUE);
            m_pInstrument->Beep(10);
            m_view.ShowMessage("Fit Test aborted. Overall fit factor is below pass level.", "Abort", MB_OK);
            // Unlike the end on a failed exercise, this one still goes through the final
            // computation, which then uses the exercises measured so far.
            m_nStep = kFinalOverallFF;
            return FALSE;
        }
        m_strStatus = "Overall Fit Factor Failed";
    }
    return TRUE;
}

void CRunTestEngine::MaskPurge()
{
    const UINT i = m_nExercise;
    m_strStatus = "Test in Progress - Mask Purge";
    // Only an ordinary test on a switchable model turns DP and HV on for the mask purge and off
    // again before sampling; an N95 test has had them on since Start.
    const BOOL bN95ForMaskPurge = SwitchesN95Mode() && !m_bN95;
    // The flag makes the switch happen on the first tick of a purge and not on each one. It is
    // cleared after a confirmed switch and set again when the purge is complete, ready for the
    // next counted exercise.
    if (g_bDpHvPending && !m_abExcluded[i]) {
        if (bN95ForMaskPurge && !SwitchDpHvOrStop(TRUE))
            return;
        g_bDpHvPending = FALSE;
    }
    // An excluded exercise takes no mask readings: its time was spent in the ambient phase, so the
    // test moves on at once. Its fit factor slot is filled when the next ambient phase closes it.
    if (m_abExcluded[i]) {
        m_strStatus = "Test in Progress";
        ++m_nExercise;
        m_nStep = kStartPhase;
        m_nPhaseTicks = 0;
        return;
    }
    double reading = 0;
    if (!TakeReading(&reading))
        return;
    m_strMask.Empty();
    ShowProgress();
    if (m_nPhaseTicks >= Ticks(m_nMaskPurge)) {
        m_nPhaseTicks = 0;
        m_nStep = kMaskSample;
        if (bN95ForMaskPurge) {
            g_bDpHvPending = TRUE;
            // The switch comes before the first sample reading, so that the mask mean holds
            // readings of one mode. If it fails, the run state is already kStopped and the step
            // chosen above is not run.
            if (!SwitchDpHvOrStop(FALSE))
                return;
        }
        m_strStatus = "Test in Progress";
    }
}

void CRunTestEngine::MaskSample()
{
    const UINT i = m_nExercise;
    // From the first mask reading on, the test holds results that are not saved.
    m_bSaved = FALSE;
    double reading = 0;
    if (!TakeReading(&reading))
        return;
    m_afMask[i] += reading;
    m_strMask = FormatConcentration(static_cast<float>(reading));
    ShowProgress();
    if (m_nPhaseTicks < Ticks(m_anMaskSample[i]))
        return;
    if (m_afMask[i] == 0.0)
        m_afMask[i] = kZeroSum;
    m_afMask[i] = MeanFigure(m_afMask[i], Ticks(m_anMaskSample[i]));
    m_strMask = FormatConcentration(static_cast<float>(m_afMask[i]));
    // The index moves on before the exercise is computed; the ambient phase that follows carries
    // the new index and closes the slot before it.
    ++m_nExercise;
    m_pInstrument->StopDataStream();
    m_nPhaseTicks = 0;
    m_nStep = kStartPhase;
}

void CRunTestEngine::FinalOverallFitFactor()
{
    // The ambient phases before the exercises that were measured: after an early end, fewer.
    const UINT phases = std::min(m_nNamedCount, m_nAmbientPhasesMeasured);
    double sum = 0;
    for (UINT i = 0; i < phases; ++i)
        sum += m_afAmbient[i];
    m_fAvgAmbient = phases ? SingleFigure(MeanFigure(sum, phases)) : 0.0f;
    ComputeOverallFitFactor();
    m_bOverallPassed = m_fOverallFF >= static_cast<float>(m_nPassLevel);
    m_strStatus = m_bOverallPassed ? "OverAll Fit Factor Passed" : "Terminated: OverAll Fit Factor Failed";
    m_nStep = kResultText;
}

void CRunTestEngine::ComputeOverallFitFactor()
{
    // Only the exercises measured count: a test ended early is the harmonic mean of those it ran.
    m_fInvSum = 0;
    UINT counted = 0;
    for (int n = 1; n <= kExercises; ++n) {
        if (m_abExcluded[n - 1] || m_afFitFactor[n] == 0.0f)
            continue;
        // The figures are read back from the displayed texts, so the overall result agrees with
        // the exercise values that are shown and stored. A fit factor of 0 marks an exercise that
        // was not measured and is skipped above, before it could be divided by.
        m_fInvSum += 1.0 / std::atof(m_astrFitFactor[n - 1]);
        ++counted;
    }
    // Without a measured exercise nothing was measured: no fit is shown, and the test fails.
    m_fOverallFF = counted && m_fInvSum > 0.0 ? SingleFigure(OverallFitFactor(counted, m_fInvSum)) : 0.0f;
    m_strOverallFF = FitFactorText(&m_fOverallFF);
}

void CRunTestEngine::ResultText()
{
    const BOOL bTerminates = m_pOptions->m_options.nEndOnFailedOverall == 1;
    if (bTerminates)
        m_strLargeStatus = m_bOverallPassed ? "Fit Test Completed Passed" : "Fit Test Complete Failed";
    else
        m_strLargeStatus = m_bOverallPassed ? "Test Complete Passed" : "Test Complete Failed";
    if (SwitchesN95Mode())
        m_pInstrument->DisableDpHv();
    m_nStep = kStoreSaveAndPrint;
}

// Called from CloseExercise, where m_nExercise equals the index of the figure just computed. If
// both the exercise and the overall figure exceed the level, the overall text replaces the other.
// An empty message leaves the text of the warning window as it is.
void CRunTestEngine::CheckSuspectFitFactor()
{
    if (!m_pOptions->m_options.nFitFactorWarning)
        return;
    float level = static_cast<float>(m_pOptions->m_options.nFitFactorWarningLevel);
    const CString levelText = FitFactorText(&level);
    CString message;
    if (m_afFitFactor[m_nExercise] > level) {
        float fitFactor = m_afFitFactor[m_nExercise];
        message.Format("Fit Factor(%s) for Exercise%u has exceeded the Suspicious Fit Factor Level(%s)\r\nset in Global "
                       "Fit Test Options.\r\n\nCheck mask connections.\r\n\nNote: To Disable or Change this Message go "
                       "to menu item Setup->Global Fit Test Options.",
                       FitFactorText(&fitFactor).c_str(), m_nExercise, levelText.c_str());
    }
    if (m_fOverallFF > level) {
        float overall = m_fOverallFF;
        message.Format("Overall Fit Factor(%s) has Exceeded the Suspicious Fit Factor Level(%s)\r\nset in Global Fit "
                       "Test Options.\r\nCheck mask connections.\r\n\nNote: To Disable or Change this Message go to "
                       "menu item Setup->Global Fit Test Options.",
                       FitFactorText(&overall).c_str(), levelText.c_str());
    }
    m_view.ShowFitFactorWarning(message);
}

// Fills the current test record from the working state. An excluded exercise is stored with a fit
// factor of -1 and as passed, an unnamed slot with 0 and as not passed. Fit factors come from the
// displayed text through atoi, which drops decimals, while the pass flag compares the unrounded
// text's source figure.
void CRunTestEngine::StoreResults()
{
    for (int n = 1; n <= kExercises; ++n) {
        TY_EXERCISE& exercise = m_pFitTest->Exercise[n - 1];
        exercise.EXERCISE = m_astrExercise[n - 1];
        exercise.MASKSAMP = static_cast<int>(m_anMaskSample[n - 1]);
        exercise.EXCLUDE = m_abExcluded[n - 1];
        exercise.FITFACT = m_abExcluded[n - 1] ? -1.0f : static_cast<float>(std::atoi(m_astrFitFactor[n - 1]));
    }
    // This loop covers slot 12 too, which the first one leaves out. Its name is always empty, so
    // slot + 1 never reaches past the end of m_afFitFactor.
    for (int slot = 0; slot < kSlots; ++slot) {
        TY_EXERCISE& exercise = m_pFitTest->Exercise[slot];
        if (m_astrExercise[slot].IsEmpty()) {
            exercise.FITFACT = 0.0f;
            exercise.PASS = FALSE;
        } else {
            exercise.PASS = m_abExcluded[slot] || m_afFitFactor[slot + 1] >= static_cast<float>(m_nPassLevel);
        }
    }
    m_pFitTest->AMBPURGE = static_cast<int>(m_nAmbientPurge);
    m_pFitTest->AMBSAMPLE = static_cast<int>(m_nAmbientSample);
    m_pFitTest->MASKPURGE = static_cast<int>(m_nMaskPurge);
    m_pFitTest->AVGAMBIENT = static_cast<int>(m_fAvgAmbient);
    m_pFitTest->OVERALLFF = std::atoi(m_strOverallFF);
    m_pFitTest->OVERALLPAS = m_bOverallPassed;
    m_pFitTest->SERIALNO = m_pState ? m_pState->GetSerialNumber() : CString();
}

void CRunTestEngine::StoreSaveAndPrint()
{
    const TY_FTOPTIONS& options = m_pOptions->m_options;
    m_strAmbient.Empty();
    m_strMask.Empty();
    EmptyProgress();
    StoreResults();

    // Option 0 saves every test that gets here, 1 only a passed one; other values save nothing.
    // m_bStored is set only after the entry was added, and it alone decides whether View Record is
    // enabled.
    if (options.nSaveOption == 0 || (options.nSaveOption == 1 && m_bOverallPassed)) {
        m_strStatus = "Saving test";
        m_view.ShowState(FALSE);
        CFitTestDataManager manager;
        if (manager.AddNewEntry())
            m_bSaved = m_bStored = TRUE;
        else
            m_view.ShowMessage("Unable to save data!", nullptr, MB_OK);
    } else if (options.nSaveOption == 2) {
        m_bSaved = FALSE;
    }

    // A print option other than 0 to 2 (an edited INI file) prints nothing, as 2 does.
    const BOOL bPrint = options.nPrintOption == 0 || (options.nPrintOption == 1 && m_bOverallPassed);
    if (bPrint) {
        m_strStatus = "Printing test";
        m_view.ShowState(FALSE);
    }
    // The end marker chooses the ending that the next tick shows: kEndStopped leads to the stopped
    // one even though results were stored, otherwise the test counts as completed.
    m_nRunState = m_nEndMarker == kEndStopped ? kStopped : kCompleted;

    if (m_bOverallPassed && options.nCardPrinting == 0) {
        if (m_host.GetCardPrinterName().IsEmpty())
            m_view.ShowMessage("No printer has been assigned for fit test card.\r\n\nSelect global fit test options and "
                               "print a sample card to assign a fit test card printer.",
                               "Fit Test Run Error", MB_OK | MB_ICONSTOP);
        else
            m_host.PrintFitTestCard();
    }
    if (bPrint)
        PrintReport();
}

void CRunTestEngine::PrintReport()
{
    if (m_host.GetReportPrinterName().IsEmpty()) {
        m_view.ShowMessage("No Printer has been Assigned for Fit Test Reports.\r\n\nSelect Report Function and Print a "
                           "Report to Assign a Fit Test Report Printer.",
                           "Fit Test Run Error", MB_OK | MB_ICONSTOP);
        return;
    }
    // The report reads a copy of this test, never a row found by its key: another test of the person
    // and respirator stored in the same minute would be printed instead. The copy is kept apart from
    // the Fittest table, so a test that is not saved is never in it, whenever the program dies.
    if (!StoreForPrinting(FALSE))
        return;
    m_host.SetSingleFitTestQuery(CFitTestDataManager::PrintCopyQuery());
    m_host.PrintFitTestReport(m_pOptions->m_options.nReportCopies);
    // The copy is removed after the print call has returned, since the report's query reads it.
    StoreForPrinting(TRUE);
}

BOOL CRunTestEngine::StoreForPrinting(BOOL bDelete)
{
    CFitTestDataManager manager;
    if (bDelete ? manager.RemovePrintCopies() : manager.StorePrintCopy())
        return TRUE;
    m_view.ShowMessage(bDelete ? "Unable to delete fittest data for PRINTING!" : "Unable to save data for PRINTING!",
                       nullptr, MB_OK);
    return FALSE;
}

// Sets the buttons and the final status. New Test, Redo Test and Back are enabled after a
// completed or stopped test and disabled after an aborted one. Completed and aborted tests become
// idle, so the timer is not started again.
void CRunTestEngine::EndingTick()
{
    m_bInTick = TRUE;
    EmptyProgress();
    m_buttons.strExit = "Exit";
    m_buttons.bFailExercise = m_buttons.bFast = m_buttons.bNormal = FALSE;
    m_buttons.bStart = FALSE;
    const BOOL bAborted = m_nRunState == kAborted;
    m_buttons.bNewTest = m_buttons.bRedoTest = m_buttons.bBack = !bAborted;
    if (m_nRunState == kCompleted) {
        m_view.StopTimer();
        m_strStatus = "Fit Test Completed";
        for (int beep = 0; beep < 3; ++beep)
            m_pInstrument->Beep(1);
        m_nRunState = kIdle;
    } else if (m_nRunState == kStopped) {
        m_strStatus = "Fit Test stopped";
        m_nEndMarker = kEndNormal;
        m_pInstrument->StopDataStream();
    }
    // Only a test that is in the table can be viewed.
    m_buttons.bViewRecord = m_bStored;
    // Comes after the stopped branch because it replaces the general text set there with the
    // cause.
    if (m_bLowAmbient)
        m_strStatus = "Fit Test stopped due to low ambient concentration";
    if (bAborted) {
        m_strStatus = "Fit Test aborted";
        m_nRunState = kIdle;
        m_host.GetInstrument();
    }
}

void CRunTestEngine::Stop()
{
    m_buttons.strExit = "Exit";
    m_view.StopTimer();
    m_nRunState = kStopped;
    if (m_pInstrument && SwitchesN95Mode())
        m_pInstrument->EnableDpHv();
    m_buttons.bFast = m_buttons.bNormal = FALSE;
    m_buttons.bBack = TRUE;
    m_view.ShowState(FALSE);
}

// Only the button for the other speed is enabled. The new period applies when the next tick is
// scheduled; a wait already running is not cut short.
void CRunTestEngine::SetFast(BOOL bFast)
{
    m_bFast = bFast;
    m_buttons.bFast = !bFast;
    m_buttons.bNormal = bFast;
    m_view.ShowState(FALSE);
}

void CRunTestEngine::CloseTest()
{
    m_view.CloseFitFactorWarning();
    m_view.StopTimer();
    // Blocks a tick that is still on its way after the timer was stopped.
    m_bInTick = TRUE;
    m_pInstrument = m_host.GetInstrument();
    if (m_pInstrument) {
        m_pInstrument->EndRemoteSession();
        m_host.ShowToolbarReleased();
    }
}

// The result is dropped and no message shown, unlike SwitchDpHvOrStop, which guards readings still
// to come.
void CRunTestEngine::SwitchDpHvOnLeaving(BOOL bEnable)
{
    if (!m_pInstrument || !SwitchesN95Mode())
        return;
    m_pInstrument->SwitchDpHv(bEnable);
}

// Yellow marks the exercises reached so far: with m_nExercise at 2, slots 0, 1 and 2 are coloured
// and later ones are not.
CRunTestEngine::EColour CRunTestEngine::NameColour(int slot) const
{
    if (!m_bColours || m_astrExercise[slot].IsEmpty() || m_nExercise < static_cast<UINT>(slot))
        return kNoColour;
    return kYellow;
}

// Takes the exercise number from 1, not the slot. A figure of 0 means not measured yet and gets no
// colour; one equal to the pass level is green, matching the pass test in CloseExercise.
CRunTestEngine::EColour CRunTestEngine::FitFactorColour(int exercise) const
{
    const int slot = exercise - 1;
    if (!m_bColours || m_astrExercise[slot].IsEmpty() || m_abExcluded[slot] || m_afFitFactor[exercise] == 0.0f)
        return kNoColour;
    return m_afFitFactor[exercise] < static_cast<float>(m_nPassLevel) ? kRed : kGreen;
}

// The overall text stays empty until the final computation, so the running overall figure is not
// coloured.
CRunTestEngine::EColour CRunTestEngine::OverallColour() const
{
    if (!m_bColours || m_strOverallFF.IsEmpty())
        return kNoColour;
    return m_bOverallPassed ? kGreen : kRed;
}
