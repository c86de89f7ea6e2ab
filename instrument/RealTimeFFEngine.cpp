/*
 * Runs the real-time fit factor measurement as a state machine that advances by timer ticks. A
 * round goes from set-up through ambient purge, ambient sample and mask purge to the fit factors,
 * then back to the ambient purge without a new set-up. A failure that ends the display clears
 * m_bRunning, and the next tick's Step calls Stop. Open must succeed before Step or Exit, which
 * use the instrument unchecked. Message boxes and waits for replies can let further ticks in;
 * m_bTicksEnabled and m_bInStep keep these from measuring.
 */
#include "instrument/RealTimeFFEngine.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/AppHost.h"
#include "core/FitFactorMath.h"
#include "core/FitTestOptions.h"
#include "instrument/FormattedText.h"
#include "instrument/InstrumentControl.h"
#include "instrument/InstrumentHost.h"
#include "platform/base/Tick.h"

namespace {
// Counted from Open or the last Restart, so set-up and purges use up part of the 300 seconds; a
// paused display also restarts when they are over.
constexpr DWORD kRestartMs = 300 * 1000;
constexpr float kRaisedN95Limit = 99999.0f;
}  // namespace

CRealTimeFFEngine::CRealTimeFFEngine(CInstrumentHost& host, CView& view) : m_host(host), m_view(view) {}

BOOL CRealTimeFFEngine::Open()
{
    m_timeStart = GetTickCount();
    m_pOptions = m_host.GetFitTestOptions();
    m_pInstrument = m_host.GetInstrument();
    if (!m_pInstrument)
        return FALSE;
    m_pState = m_pInstrument->m_pState;
    for (double& mask : m_afMaskRing)
        mask = 0;
    m_nRingSize = kRingSize;
    m_nRingIndex = 0;
    m_bRunning = TRUE;
    m_nState = kStarting;
    m_view.StartTimer();
    m_bTicksEnabled = TRUE;
    m_view.ShowState();
    return TRUE;
}

void CRealTimeFFEngine::Begin()
{
    m_pInstrument->IdentifyModel();
    // Needs the model identified above: one without N95 ability gets FALSE, one that switches
    // modes follows the box, and another follows its accessory.
    m_bN95 = !m_pState->Model().bN95Capable ? FALSE : SwitchesN95Mode() ? m_bN95Box : m_pState->m_bAccessoryAttached;
    ShowN95Status();
    if (m_pInstrument->EnterRemoteMode())
        m_pInstrument->StopDataStream();
    if (SwitchesN95Mode())
        m_pInstrument->DisableDpHv();
    m_bShowN95Box = SwitchesN95Mode();
}

BOOL CRealTimeFFEngine::SwitchesN95Mode() const { return m_pState->Model().bSwitchableN95; }

void CRealTimeFFEngine::ShowN95Status()
{
    m_strN95Status.Format(m_bN95 ? "N95-Vantor Detected (%d)" : "N95-Vantor NOT Detected (%d)", m_pState->m_nModel);
}

int CRealTimeFFEngine::BarPosition(double ratio)
{
    if (!(ratio > 1.0))  // also NaN
        return 0;
    // A ratio of 1000 has the logarithm 3 and gives 300. The largest double has a logarithm near
    // 308, so the cap below serves an infinite ratio, whose cast to int would be undefined.
    const double position = SettledFigure(100.0 * std::log10(ratio));
    return position >= INT_MAX ? INT_MAX : static_cast<int>(position);
}

void CRealTimeFFEngine::OnTimer()
{
    // With ticks disabled, as while a message box is open, a tick releases the instrument instead
    // of measuring; Restart enters remote mode again.
    if (m_bTicksEnabled)
        Step();
    else if (m_pInstrument)
        m_pInstrument->EndRemoteSession();
}

// Rule 3 of CNetLink::OnWaitForReply: a tick that fires while the step waits for a reply does not
// run a step inside the step.
void CRealTimeFFEngine::Step()
{
    if (m_bInStep)
        return;
    m_bInStep = TRUE;
    if (!m_bRunning) {
        Stop();
        return;
    }
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps. Restart leaves
    // kSetUp, so the switch below runs SetUp in this same tick.
    if (GetTickCount() - m_timeStart >= kRestartMs)
        Restart();
    switch (m_nState) {
    case kStarting:
        Begin();
        m_strStatus = "Request Settings - Please Wait";
        m_nState = kSetUp;
        break;
    case kSetUp:
        SetUp();
        break;
    case kAmbientPurge:
        ReadAmbientPurge();
        break;
    case kAmbientSample:
        ReadAmbientSample();
        break;
    case kMaskPurge:
        ReadMaskPurge();
        break;
    case kFitFactors:
        OneFitFactor();
        break;
    default:
        break;
    }
    m_view.ShowState();
    m_bInStep = FALSE;
}

// The display stopped (a failed reading or switch): cleared, then left as Exit leaves it.
void CRealTimeFFEngine::Stop()
{
    m_pInstrument->StopDataStream();
    m_nBarPos = 0;
    m_strStatus.Empty();
    ClearReadings();
    m_view.StopTimer();
    m_bTicksEnabled = FALSE;
    m_view.ShowState();
    m_bInStep = FALSE;
    Exit();
    m_view.Close();
}

void CRealTimeFFEngine::ResetCounters()
{
    // These count readings, not ticks: each counting state tests for 0 on entry, so five purge
    // readings need at least a sixth tick to move on.
    m_nAmbientPurgeLeft = m_bN95 ? 6 : 5;
    m_nAmbientSampleLeft = m_bN95 ? 15 : 10;
    m_nMaskPurgeLeft = m_bN95 ? 15 : 11;
    m_nFitFactorsLeft = 300;
}

void CRealTimeFFEngine::ClearReadings()
{
    m_strAmbient.Empty();
    m_strMask.Empty();
    m_strFitFactor.Empty();
}

BOOL CRealTimeFFEngine::SwitchDpHv(BOOL bEnable)
{
    if (m_pInstrument->SwitchDpHv(bEnable))
        return TRUE;
    StopOnSwitch(CInstrumentControl::DpHvFailureText(bEnable));
    return FALSE;
}

BOOL CRealTimeFFEngine::SelectValve(BOOL bMask)
{
    if (m_pInstrument->SelectSample(bMask))
        return TRUE;
    StopOnSwitch(CInstrumentControl::ValveFailureText(bMask));
    return FALSE;
}

void CRealTimeFFEngine::StopOnSwitch(const CString& failure)
{
    m_bTicksEnabled = FALSE;
    m_view.TellUnconfirmedSwitch(*m_pInstrument, failure, "The display is stopped.", "Real Time Fit Factor Display",
                                 MB_ICONWARNING);
    // Ticks must be on again, since the next tick's Step is what sees m_bRunning cleared and calls
    // Stop.
    m_bTicksEnabled = TRUE;
    m_bRunning = FALSE;
}

void CRealTimeFFEngine::SetUp()
{
    if (SwitchesN95Mode() && !SwitchDpHv(m_bN95Box))
        return;
    m_pInstrument->EnterRemoteMode();
    if (!m_pState->m_bDataStream)
        m_pInstrument->StartDataStream();
    m_strStatus = "Ambient Purge - Please Wait";
    m_fAmbient = -1;
    m_fMask = -1;
    m_fAmbientSum = 0;
    ResetCounters();
    ClearReadings();
    m_eScale = !m_bN95 || CAppHost::Get().GetMaxN95FitFactor() == kRaisedN95Limit ? kWideScale : kN95Scale;
    m_nBarPos = 0;
    if (SelectValve(FALSE))
        m_nState = kAmbientPurge;
}

BOOL CRealTimeFFEngine::Read(double* value)
{
    CString reading;
    if (!m_pInstrument->ReadConcentration(&reading))
        return FALSE;
    *value = std::atof(reading);
    return TRUE;
}

void CRealTimeFFEngine::ReadAmbientPurge()
{
    if (m_nAmbientPurgeLeft == 0) {
        m_strStatus = "Ambient Sample - Please Wait";
        // Refilled here because the round after the last fit factor skips SetUp and ResetCounters.
        m_nAmbientPurgeLeft = m_bN95 ? 6 : 5;
        m_nState = kAmbientSample;
        return;
    }
    double value = 0;
    // A failed reading here is not counted and does not stop the display; the next tick tries
    // again.
    if (Read(&value))
        --m_nAmbientPurgeLeft;
}

void CRealTimeFFEngine::ReadAmbientSample()
{
    if (m_nAmbientSampleLeft == 0) {
        m_fAmbient = MeanFigure(m_fAmbientSum, m_bN95 ? 15 : 10);
        m_strAmbient = FormattedText("%1.0f", m_fAmbient);
        m_strStatus = "Mask Purge - Please Wait";
        m_nAmbientSampleLeft = m_bN95 ? 15 : 10;
        // The valve goes first, and DP and HV are not touched if it fails. On either failure the
        // state stays put and the next tick stops the display.
        if (!SelectValve(TRUE) || !SwitchDpHv(TRUE))
            return;
        m_nState = kMaskPurge;
        return;
    }
    double value = 0;
    if (!Read(&value)) {
        m_bRunning = FALSE;
        return;
    }
    m_fAmbientSum += value;
    --m_nAmbientSampleLeft;
    if (value >= 10) {
        m_strAmbient = FormattedText("%1.0f", value);
        return;
    }
    m_strAmbient = FormattedText(value == 0 ? "%1.2f" : "%1.1f", value);
    m_view.ShowState();
    m_bTicksEnabled = FALSE;
    m_view.ShowMessage("Check Ambient Sample Tube\nRemove Filter if Attached", "Ambient Concentration Error", MB_ICONWARNING);
    // Restart sets kSetUp, so the paused status and state must be set after it.
    Restart();
    m_strStatus = "Paused - press 'Refresh' to continue";
    m_bTicksEnabled = TRUE;
    m_nState = kPaused;
}

void CRealTimeFFEngine::ReadMaskPurge()
{
    if (m_nMaskPurgeLeft == 0) {
        m_nMaskPurgeLeft = m_bN95 ? 15 : 11;
        if (SwitchesN95Mode() && !m_bN95Box && !SwitchDpHv(FALSE))
            return;
        m_strStatus = "Fit Factor";
        m_strMask.Empty();
        m_strFitFactor.Empty();
        m_nBarPos = 0;
        m_nState = kFitFactors;
        return;
    }
    double value = 0;
    if (Read(&value))
        --m_nMaskPurgeLeft;
    else
        m_bRunning = FALSE;
}

void CRealTimeFFEngine::OneFitFactor()
{
    if (m_nFitFactorsLeft == 0) {
        m_strStatus = "Ambient Purge - Please Wait";
        m_nFitFactorsLeft = 300;
        m_fAmbientSum = 0;
        ClearReadings();
        m_nBarPos = 0;
        if (SelectValve(FALSE))
            m_nState = kAmbientPurge;
        return;
    }
    double value = 0;
    if (!Read(&value)) {
        m_bRunning = FALSE;
        --m_nFitFactorsLeft;
        return;
    }
    m_afMaskRing[m_nRingIndex] = value;
    double sum = 0;
    for (double mask : m_afMaskRing)
        sum += mask;
    // Once the ring is full this is the mean of the last four mask readings: 2, 4, 6 and 8 give 5,
    // and an ambient of 5000 then gives a ratio of 1000 and bar position 300.
    m_fMask = MeanFigure(sum, m_nRingSize);
    m_nRingIndex = (m_nRingIndex + 1) % m_nRingSize;
    m_strStatus = m_fAmbient < m_fMask ? "Tubes Reversed?" : "Fit Factor";
    m_strMask = FormattedText(m_fMask >= 10 ? "%1.0f" : "%1.1f", m_fMask);
    // Avoids dividing by zero, after the mask text is made: an ambient of 2000 then gives 200,000.
    if (m_fMask == 0)
        m_fMask = 0.01;
    const double ratio = RatioFigure(m_fAmbient, m_fMask);
    float fitFactor = SingleFigure(ratio);
    // Copied before FormatFitFactor, which gets a pointer and may change the number. The limit is
    // compared with this copy: with a limit of 200, say, 350 shows as "200+".
    const float unformatted = fitFactor;
    char buffer[64];
    m_pOptions->FormatFitFactor(buffer, &fitFactor, SwitchesN95Mode() && m_bN95Box);
    m_strFitFactor = buffer;
    const float limit = CAppHost::Get().GetMaxN95FitFactor();
    if (m_bN95 && unformatted > limit)
        m_strFitFactor = FormattedText("%.0f+", limit);
    m_nBarPos = BarPosition(ratio);
    --m_nFitFactorsLeft;
}

void CRealTimeFFEngine::Restart()
{
    if (!m_bRunning)
        return;
    m_bN95 = SwitchesN95Mode() ? m_bN95Box : m_pState->m_bAccessoryAttached;
    ShowN95Status();
    m_pInstrument->EnterRemoteMode();
    if (!m_pState->m_bDataStream)
        m_pInstrument->StartDataStream();
    m_timeStart = GetTickCount();
    m_nState = kSetUp;
    m_view.StartTimer();
    m_bTicksEnabled = TRUE;
}

void CRealTimeFFEngine::SetN95Box(BOOL bChecked)
{
    // Set before Restart, which on a switching model takes the mode from it; SetUp then switches
    // DP and HV to match.
    m_bN95Box = bChecked;
    m_view.StopTimer();
    Sleep(1000);
    m_bN95 = bChecked;
    Restart();
    m_view.ShowState();
}

void CRealTimeFFEngine::Exit()
{
    // Stopped first, so that the timer starts no further steps while the instrument is being
    // released.
    m_view.StopTimer();
    Sleep(1000);
    if (SwitchesN95Mode())
        m_pInstrument->EnableDpHv();
    m_pInstrument->EndRemoteSession();
    m_host.ShowToolbarReleased();
}
