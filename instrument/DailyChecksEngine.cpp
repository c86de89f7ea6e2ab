/*
 * Runs the daily checks as a state machine of two numbers: m_nStage names the prompt or check,
 * m_nStep the phase within it, and kActOnStage hands control back to the stage. OnTimer and Start
 * both go through Step, which runs one handler and then has the view redraw. kPrompts says what a
 * Start click begins, kChecks how long a check samples and which method evaluates it. A passed
 * particle check leads to the zero check, that one straight to the maximum fit factor check and
 * then to Save; the valve check follows on request. Open must come first, as it fetches the
 * pointers used later.
 */
#include "instrument/DailyChecksEngine.h"

#include <cstdlib>
#include <iterator>
#include <map>

#include "core/FitFactorMath.h"
#include "core/FitTestOptions.h"
#include "database/DailyCheckDb.h"
#include "instrument/DailyCheckLimits.h"
#include "instrument/FormattedText.h"
#include "instrument/InstrumentControl.h"
#include "instrument/InstrumentHost.h"

namespace {
// Zero-check mask purge in seconds, from the particle check's mean.
int ZeroPurgeSeconds(float ambient, BOOL bN95)
{
    // The last bound of either row includes its value, the others do not: in N95 mode 500 and 5000
    // both give 50 seconds; alone, 800 gives 11 and 10000 gives 40.
    if (bN95)
        return ambient < 70 ? 30 : ambient < 500 ? 40 : ambient <= 5000 ? 50 : 60;
    return ambient < 1000 ? 11 : ambient < 10000 ? 30 : ambient <= 50000 ? 40 : 50;
}
}  // namespace

struct CDailyChecksEngine::PromptRow {
    int stage;
    const char* text;
    // Shown on every tick; otherwise on the first tick of the prompt only, with the changes below.
    BOOL bEveryTick;
    BOOL bSettings;     // Settings enabled
    BOOL bFocusStart;
    BOOL bNoAdvanced;   // Advanced disabled
    BOOL bStartStream;
    int rangeN95;       // the progress range, in N95 mode and alone
    int rangeAlone;
    // What Start begins: the check's stage, its first step and valve, and (switchable N95 mode) DP and
    // HV as the N95 box says.
    int nextStage;
    // kMaskPurgeSetUp here skips the ambient phases, as the zero check does, which samples through
    // the mask side alone.
    int nextStep;
    BOOL bMaskValve;
    BOOL bSwitchDpHv;
};

// The ranges are the measured seconds of a check's phases. Alone, the particle check purges 5 and
// samples 5, which makes 10; in N95 mode it is 6 + 15 = 21. The valve check has two purges and two
// samples: 5 + 60 + 5 + 60 = 130. The zero check's 120 stands until SetUpMaskPurge computes its
// length. A changed purge or sample length must be carried over here.
const CDailyChecksEngine::PromptRow CDailyChecksEngine::kPrompts[] = {
    {kParticlePrompt, "Remove HEPA filter or mask. Press start to begin particle check.", TRUE, TRUE, TRUE, FALSE,
     TRUE, 21, 10, kParticle, kAmbientPurgeSetUp, FALSE, TRUE},
    {kZeroPrompt, "Attach HEPA filter. Press start to begin zero check.", FALSE, TRUE, FALSE, FALSE, FALSE, 120, 120,
     kZero, kMaskPurgeSetUp, TRUE, FALSE},
    {kMaxFFPrompt, "Maximum Fit Factor Check", FALSE, FALSE, FALSE, FALSE, FALSE, 21, 10, kMaxFF, kAmbientPurgeSetUp,
     FALSE, FALSE},
    {kValvePrompt, "Remove HEPA filter or mask. Press start to begin valve check.", FALSE, FALSE, FALSE, TRUE, TRUE,
     132, 130, kValve, kAmbientPurgeSetUp, FALSE, FALSE},
};

struct CDailyChecksEngine::CheckRow {
    int stage;
    // A pointer to member, so that the shared handlers write to the result line of whichever check
    // is running.
    CString TY_DAILYCHECKS::*result;
    const char* inProgress;
    int ambientSampleN95;  // seconds of the ambient sample, in N95 mode and alone
    int ambientSampleAlone;
    int maskSample;        // seconds of the mask sample
    // The evaluations at the end of the ambient and the mask sample.
    void (CDailyChecksEngine::*afterAmbient)();
    // Null, like afterAmbient, where the check has no such sample; the sample handlers test for it
    // before the call.
    void (CDailyChecksEngine::*afterMask)();
};

// The valve row must stay last, because Check() falls back on the last row. The maximum fit factor
// row has no mask sample: its evaluation takes the mask sum that the zero check left behind. The
// evaluations divide by these sample lengths as literal numbers (15, 5, 30, 60), so both places
// must change together.
const CDailyChecksEngine::CheckRow CDailyChecksEngine::kChecks[] = {
    {kParticle, &TY_DAILYCHECKS::m_strParticleResult, "Particle Check <IN PROGRESS>", 15, 5, 0,
     &CDailyChecksEngine::EvaluateParticle, nullptr},
    {kZero, &TY_DAILYCHECKS::m_strZeroResult, "Zero Check <IN PROGRESS>", 0, 0, 30, nullptr,
     &CDailyChecksEngine::EvaluateZero},
    {kMaxFF, &TY_DAILYCHECKS::m_strMaxFFResult, "Maximum Fit Factor Check <IN PROGRESS>", 15, 5, 0,
     &CDailyChecksEngine::EvaluateMaxFitFactor, nullptr},
    {kValve, &TY_DAILYCHECKS::m_strValveResult, "Valve Check <IN PROGRESS>", 60, 60, 60,
     &CDailyChecksEngine::EvaluateValveAmbient, &CDailyChecksEngine::EvaluateValve},
};

CDailyChecksEngine::CDailyChecksEngine(CInstrumentHost& host, CView& view) : m_host(host), m_view(view) {}

const CDailyChecksEngine::PromptRow* CDailyChecksEngine::PromptOf(int stage)
{
    for (const PromptRow& row : kPrompts)
        if (row.stage == stage)
            return &row;
    // Null tells ActOnStage that the stage is not a prompt.
    return nullptr;
}

// The running check; the valve check's row for any other stage.
const CDailyChecksEngine::CheckRow& CDailyChecksEngine::Check() const
{
    for (const CheckRow& row : kChecks)
        if (row.stage == m_nStage)
            return row;
    return kChecks[std::size(kChecks) - 1];
}

// Without an instrument or a connection it returns before the first step, leaving m_bTicksEnabled
// as it was. If remote mode is refused the ticks are enabled, but Step then only redraws, as
// m_bRunning has not been set.
void CDailyChecksEngine::Open()
{
    m_pOptions = m_host.GetFitTestOptions();
    m_pLimits = m_host.GetDailyCheckLimits();
    m_pDailyCheck = m_host.GetCurDailyCheck();
    m_pInstrument = m_host.GetCommandLayer();
    m_pState = m_pInstrument ? m_pInstrument->m_pState : nullptr;
    m_pLimits->LoadSettings();
    m_bN95 = FALSE;
    m_bShowN95Box = FALSE;
    if (!m_pInstrument) {
        m_view.ShowState();
        return;
    }
    if (!m_pInstrument->IsConnected()) {
        m_strN95Status = "No Ambrix was Found!";
        m_view.ShowState();
        return;
    }
    if (m_pInstrument->EnterRemoteMode() && m_pInstrument->StopDataStream()) {
        m_bStartPressed = FALSE;
        m_bRunning = TRUE;
        m_nStep = kActOnStage;
        m_nStage = kParticlePrompt;
        m_nProgress = 0;
        // The order matters: the model must be known before its N95 flag is read, and the limits
        // are loaded for the mode that flag selects.
        m_pInstrument->IdentifyModel();
        m_bN95 = m_pState->Model().bN95ByAccessory;
        ShowN95Status(m_bN95);
        m_bShowN95Box = SwitchesN95Mode();
        ReloadLimits();
        m_nProgressMax = m_bN95 ? 12 : 10;
    }
    m_bSaving = FALSE;
    m_bAdvanced = FALSE;
    m_bTicksEnabled = TRUE;
    Step();
}

void CDailyChecksEngine::ReloadLimits()
{
    m_pLimits->LoadMode(m_bN95);
    m_nMinAPL = m_pLimits->MinAPL();
    m_nMaxPZC = m_pLimits->MaxPZC();
    m_nMinFF = m_pLimits->MinFF();
    m_fMinVCPL = m_pLimits->MinVCPL();
    m_fMaxVCPL = m_pLimits->MaxVCPL();
}

void CDailyChecksEngine::ShowN95Status(BOOL bDetected)
{
    m_strN95Status.Format(bDetected ? "N95-Vantor Detected ( %d )" : "N95-Vantor NOT Detected ( %d )", m_pState->m_nModel);
}

BOOL CDailyChecksEngine::SwitchesN95Mode() const { return m_pState && m_pState->Model().bSwitchableN95; }

void CDailyChecksEngine::OnTimer()
{
    // With the timer stopped around the step, the next second counts from the end of this one, so
    // a slow reply delays the ticks instead of piling them up. While ticks are disabled the timer
    // is still restarted, and stepping goes on once the message box has closed.
    m_view.StopTimer();
    if (m_bTicksEnabled)
        Step();
    m_view.StartTimer();
}

// Rule 3 of CNetLink::OnWaitForReply: a click that arrives while the step waits for a reply does not
// start a second step inside it.
void CDailyChecksEngine::Step()
{
    if (m_bInStep)
        return;
    m_bInStep = TRUE;
    if (m_bRunning) {
        if (m_bSaving)
            m_strStatus.Empty();
        else if (m_nStep == kActOnStage)
            ActOnStage();
        else
            ActOnStep();
    }
    m_view.ShowState();
    m_bInStep = FALSE;
}

// Readings on the other valve or in the wrong mode would give a wrong check: a switch that the
// instrument did not confirm stops the machine, as a failed reading does.
BOOL CDailyChecksEngine::SelectValve(BOOL bMask)
{
    if (m_pInstrument->SelectSample(bMask))
        return TRUE;
    StopChecks(CInstrumentControl::ValveFailureText(bMask));
    return FALSE;
}

BOOL CDailyChecksEngine::SwitchDpHv(BOOL bEnable)
{
    if (m_pInstrument->SwitchDpHv(bEnable))
        return TRUE;
    StopChecks(CInstrumentControl::DpHvFailureText(bEnable));
    return FALSE;
}

// Check() picks the line to rewrite, so m_nStage must already name the running check. "Zero Check
// <IN PROGRESS>" becomes "Zero Check <STOPPED>". An empty argument means that a reading failed.
void CDailyChecksEngine::StopChecks(const CString& unconfirmedSwitch)
{
    m_bRunning = FALSE;
    m_buttons.bStart = m_buttons.bSettings = m_buttons.bAdvanced = FALSE;
    CString& line = this->*Check().result;
    line = Check().inProgress;
    line.Replace("<IN PROGRESS>", "<STOPPED>");
    if (!m_pInstrument->IsConnected())
        m_strStatus = "The connection to the Ambrix was lost. The check is stopped.";
    else if (unconfirmedSwitch.IsEmpty())
        m_strStatus = "The Ambrix gave no reading. The check is stopped.";
    else
        m_strStatus = unconfirmedSwitch + " The check is stopped.";
    m_view.ShowState();
    if (unconfirmedSwitch.IsEmpty())
        return;
    // The box is open while messages still arrive; a tick in that time must not step the machine.
    m_bTicksEnabled = FALSE;
    m_view.TellUnconfirmedSwitch(*m_pInstrument, unconfirmedSwitch, "The check is stopped.", "Daily Checks",
                                 MB_OK | MB_ICONWARNING);
    m_bTicksEnabled = TRUE;
}

void CDailyChecksEngine::ActOnStage()
{
    if (const PromptRow* prompt = PromptOf(m_nStage)) {
        ActOnPrompt(*prompt);
        return;
    }
    // Advanced() only sets a flag; the stage changes here on the next step. Clearing
    // m_bStartPressed makes the valve prompt wait for a click of its own.
    if (m_nStage == kWaitAdvanced && m_bAdvanced) {
        m_nStage = kValvePrompt;
        m_bStartPressed = FALSE;
    } else if (m_nStage == kValveAmbientDone && m_bStartPressed) {
        // The ambient half of the valve check leaves m_bStartPressed set, so the mask half begins
        // on the next tick without a prompt. The ambient sum is kept for EvaluateValve.
        m_nStage = kValve;
        m_nStep = kMaskPurgeSetUp;
        SelectValve(TRUE);
    }
}

void CDailyChecksEngine::ActOnPrompt(const PromptRow& prompt)
{
    // m_bPromptShown is TRUE while the prompt is still due: the set-up of a purge sets it, and the
    // first tick of the next prompt clears it below.
    if (prompt.bEveryTick || m_bPromptShown) {
        m_strStatus = prompt.text;
        m_buttons.bStart = TRUE;
        // A row can only switch Settings on and Advanced off; otherwise the buttons keep the state
        // that the last evaluation or Save gave them.
        m_buttons.bSettings = m_buttons.bSettings || prompt.bSettings;
        m_buttons.bAdvanced = m_buttons.bAdvanced && !prompt.bNoAdvanced;
        if (prompt.bFocusStart)
            m_view.FocusStart();
        if (prompt.bStartStream)
            m_pInstrument->StartDataStream();
    }
    m_nProgress = 0;
    m_nProgressMax = m_bN95 ? prompt.rangeN95 : prompt.rangeAlone;
    if (m_bStartPressed) {
        // The stage moves on before the switches are tried, so that StopChecks marks the line of
        // the check that is starting.
        m_nStage = prompt.nextStage;
        m_nStep = prompt.nextStep;
        m_buttons.bStart = FALSE;
        // DP and HV come before the valve, and a failure of the first leaves the valve untouched.
        if ((prompt.bSwitchDpHv && SwitchesN95Mode() && !SwitchDpHv(m_bN95Box)) || !SelectValve(prompt.bMaskValve))
            return;
    }
    // After a Start click m_nStage is already that of a check, 7 or more, so the flag stays as it
    // is.
    if (m_nStage >= kParticlePrompt && m_nStage <= kValvePrompt)
        m_bPromptShown = FALSE;
    if (!m_bStartPressed && m_nStage <= kMaxFFPrompt)
        m_view.StopTimer();
}

// The sums are built from rounded readings, so they agree with the figures the user saw. On
// failure neither output is written.
BOOL CDailyChecksEngine::Read(double* value, CString* text)
{
    CString reading;
    if (!m_pInstrument->ReadConcentration(&reading)) {
        StopChecks();
        return FALSE;
    }
    *value = Rounded(std::atof(reading));
    *text = Plain(static_cast<float>(*value));
    return TRUE;
}

void CDailyChecksEngine::Tick()
{
    --m_nSecondsLeft;
    ++m_nProgress;
}

void CDailyChecksEngine::ActOnStep()
{
    using Step = void (CDailyChecksEngine::*)();
    // Built once and shared by all engines. kActOnStage has no entry because Step handles it
    // itself, and a step without an entry does nothing.
    static const std::map<int, Step> steps = {
        {kAmbientPurgeSetUp, &CDailyChecksEngine::SetUpAmbientPurge},
        {kAmbientPurge, &CDailyChecksEngine::AmbientPurge},
        {kAmbientSampleSetUp, &CDailyChecksEngine::SetUpAmbientSample},
        {kAmbientSample, &CDailyChecksEngine::AmbientSample},
        {kMaskPurgeSetUp, &CDailyChecksEngine::SetUpMaskPurge},
        {kMaskPurge, &CDailyChecksEngine::MaskPurge},
        {kMaskSampleSetUp, &CDailyChecksEngine::SetUpMaskSample},
        {kMaskSample, &CDailyChecksEngine::MaskSample},
        {kSave, &CDailyChecksEngine::Save},
    };
    if (const auto step = steps.find(m_nStep); step != steps.end())
        (this->*step->second)();
}

// Purges pass a null sum: their readings are shown and kept in *last but do not count towards the
// mean. The second is counted down whether or not the reading succeeded.
void CDailyChecksEngine::Measure(const char* phase, float* last, double* sum)
{
    CString text;
    double value = 0;
    if (Read(&value, &text)) {
        *last = static_cast<float>(value);
        m_strStatus = CString(phase) + " " + text;
        if (sum)
            *sum += value;
    }
    Tick();
}

void CDailyChecksEngine::SetUpAmbientPurge()
{
    const CheckRow& check = Check();
    m_buttons.bSettings = FALSE;
    m_bPromptShown = TRUE;
    this->*check.result = check.inProgress;
    m_strStatus = "Ambient Purge";
    m_nSecondsLeft = m_bN95 ? 6 : 5;
    // On failure m_nStep stays at the set-up, so no reading is taken from the wrong side; if the
    // machine is set running again, it repeats the switch.
    if (!SelectValve(FALSE))
        return;
    m_nStep = kAmbientPurge;
}

void CDailyChecksEngine::AmbientPurge()
{
    // The change of step takes a tick of its own. A 5-second purge therefore lasts seven ticks:
    // one for the set-up, five readings and one to move on.
    if (m_nSecondsLeft == 0)
        m_nStep = kAmbientSampleSetUp;
    else
        Measure("Ambient Purge", &m_fLastAmbient, nullptr);
}

void CDailyChecksEngine::SetUpAmbientSample()
{
    const CheckRow& check = Check();
    m_strStatus = "Ambient Sample";
    m_nSecondsLeft = m_bN95 ? check.ambientSampleN95 : check.ambientSampleAlone;
    m_fAmbientSum = 0;
    m_nStep = kAmbientSample;
}

void CDailyChecksEngine::AmbientSample()
{
    // The countdown is tested before the reading, so exactly as many readings are summed as the
    // row has seconds.
    if (m_nSecondsLeft != 0)
        Measure("Ambient Sample", &m_fLastAmbient, &m_fAmbientSum);
    else if (Check().afterAmbient)
        (this->*Check().afterAmbient)();
}

void CDailyChecksEngine::SetUpMaskPurge()
{
    const CheckRow& check = Check();
    m_bPromptShown = TRUE;
    m_strStatus = "Mask Purge";
    this->*check.result = check.inProgress;
    if (m_nStage == kZero) {
        // For the zero check m_fLastAmbient holds the particle check's mean. A mean of 800 alone
        // gives an 11-second purge, and with the 30-second sample a progress range of 41.
        m_nSecondsLeft = ZeroPurgeSeconds(m_fLastAmbient, m_bN95);
        m_nProgressMax = m_nSecondsLeft + 30;
    } else {
        m_nSecondsLeft = m_bN95 ? 6 : 5;
    }
    // On a switchable model the purge runs with DP and HV on even when the N95 box is clear;
    // MaskPurge turns them off again before the sample in that case.
    if ((SwitchesN95Mode() && !SwitchDpHv(TRUE)) || !SelectValve(TRUE))
        return;
    m_nStep = kMaskPurge;
}

void CDailyChecksEngine::MaskPurge()
{
    if (m_nSecondsLeft != 0) {
        Measure("Mask Purge", &m_fLastMask, nullptr);
        return;
    }
    m_nStep = kMaskSampleSetUp;
    if (SwitchesN95Mode() && !m_bN95Box)
        SwitchDpHv(FALSE);
}

void CDailyChecksEngine::SetUpMaskSample()
{
    const CheckRow& check = Check();
    this->*check.result = check.inProgress;
    m_strStatus = "Mask Sample";
    m_nSecondsLeft = check.maskSample;
    m_fMaskSum = 0;
    m_nStep = kMaskSample;
}

void CDailyChecksEngine::MaskSample()
{
    if (m_nSecondsLeft != 0)
        Measure("Mask Sample", &m_fLastMask, &m_fMaskSum);
    else if (Check().afterMask)
        (this->*Check().afterMask)();
}

CString CDailyChecksEngine::Plain(float value) const
{
    char buffer[64];
    m_pOptions->FormatFitFactorPlain(buffer, &value);
    return buffer;
}

// Comparing and summing what the text reads back as keeps a verdict from contradicting the number
// on the screen.
double CDailyChecksEngine::Rounded(double value) const { return std::atof(Plain(static_cast<float>(value))); }

CString CDailyChecksEngine::FitFactorText(float value) const
{
    char buffer[64];
    m_pOptions->FormatFitFactor(buffer, &value, m_bN95);
    return buffer;
}

int CDailyChecksEngine::AskRetry(const CString& text)
{
    // The timer may fire while the box is open; OnTimer then skips the step and only restarts the
    // timer.
    m_bTicksEnabled = FALSE;
    const int answer = m_view.ShowMessage(text, "Daily Checks", MB_ICONWARNING | MB_RETRYCANCEL);
    m_bTicksEnabled = TRUE;
    return answer;
}

void CDailyChecksEngine::EvaluateParticle()
{
    // Setting m_fLastAmbient to the mean as well matters later: ZeroPurgeSeconds chooses the
    // length of the mask purge from it.
    m_fParticleMean = m_fLastAmbient = static_cast<float>(Rounded(MeanFigure(m_fAmbientSum, m_bN95 ? 15 : 5)));
    m_bParticlePass = m_fParticleMean >= m_nMinAPL;
    m_nStep = kActOnStage;
    if (m_bParticlePass) {
        m_strParticleResult = "Particle Check = " + Plain(m_fParticleMean) + " <PASS>";
        m_bStartPressed = FALSE;
        m_nStage = kZeroPrompt;
        return;
    }
    m_strParticleResult = "Particle Check = " + Plain(m_fParticleMean) + " <FAIL>";
    m_view.ShowState();
    const int answer = AskRetry(m_strParticleResult);
    m_strParticleResult.Empty();
    m_nStage = kParticlePrompt;
    m_bStartPressed = FALSE;
    if (answer == IDRETRY) {
        m_buttons.bSettings = TRUE;
        // Start ends in Step, which would return at once with the flag set. The step must already
        // be kActOnStage here, or Start would go no further than its timer call.
        m_bInStep = FALSE;  // the particle check starts again at once
        Start();
        m_bInStep = TRUE;
    }
}

void CDailyChecksEngine::EvaluateZero()
{
    // The thirty readings are scaled by 60 before the mean is taken, so a sum of 0.5 gives 0.5 *
    // 60 / 30 = 1. The limit itself still passes.
    m_fZeroRate = static_cast<float>(MeanFigure(m_fMaskSum * 60, 30));
    m_bZeroPass = m_fZeroRate <= m_nMaxPZC;
    m_nStep = kActOnStage;
    if (m_bZeroPass) {
        m_strZeroResult = FormattedText(m_fZeroRate == 1 ? "Zero Check = %1.0f particle per minute <PASS>"
                                                         : "Zero Check = %1.0f particles per minute <PASS>",
                                        m_fZeroRate);
        // m_bStartPressed is left set on purpose of the flow: the next tick finds the maximum fit
        // factor prompt already answered and begins the check without a click.
        m_nStage = kMaxFFPrompt;
        return;
    }
    m_strZeroResult = FormattedText(m_fZeroRate == 1 ? "Zero Check = %1.0f Particle per Minute <FAIL>"
                                                     : "Zero Check = %1.0f Particles per Minute <FAIL>",
                                    m_fZeroRate);
    m_view.ShowState();
    if (AskRetry(m_strZeroResult) == IDRETRY) {
        m_strZeroResult.Empty();
        m_nStage = kZeroPrompt;
    } else {
        // Cancel gives up the whole run and goes back to the particle check, while Retry repeats
        // the zero check alone.
        m_strParticleResult.Empty();
        m_strZeroResult.Empty();
        m_nStage = kParticlePrompt;
    }
    m_bStartPressed = FALSE;
    m_buttons.bSettings = TRUE;
}

void CDailyChecksEngine::EvaluateMaxFitFactor()
{
    const double ambient = MeanFigure(m_fAmbientSum, m_bN95 ? 15 : 5);
    // This is the sum of the zero check's 30-second mask sample. A retry of this check measures
    // the ambient air again and keeps that sum.
    double mask = MeanFigure(m_fMaskSum, 30);
    // Avoids a division by zero and caps the ratio: an ambient mean of 2000 over 0.01 gives
    // 200000.
    if (mask == 0)
        mask = 0.01;
    m_fLastAmbient = static_cast<float>(ambient);
    m_fLastMask = static_cast<float>(mask);
    const CString text = FitFactorText(SingleFigure(RatioFigure(ambient, mask)));
    // The verdict uses the figure as displayed. std::atof still reads the number if the text
    // carries the '+' that Save removes.
    m_fMaxFitFactor = static_cast<float>(std::atof(text));
    m_bMaxFFPass = m_fMaxFitFactor >= m_nMinFF;
    m_nStep = kActOnStage;
    if (m_bMaxFFPass) {
        m_strMaxFFResult = "Maximum Fit Factor Check = " + text + " <PASS>";
        m_bStartPressed = FALSE;
        m_buttons.bAdvanced = TRUE;
        m_pInstrument->StopDataStream();
        // Saving waits for the next tick, so the view shows the result line first.
        m_nStep = kSave;
        m_nStage = kSaving;
        return;
    }
    m_strMaxFFResult = "Maximum Fit Factor Check = " + text + " <FAIL>";
    m_view.ShowState();
    if (AskRetry(m_strMaxFFResult) == IDRETRY) {
        m_strMaxFFResult.Empty();
        m_nStage = kMaxFFPrompt;
    } else {
        m_strParticleResult.Empty();
        m_strZeroResult.Empty();
        m_strMaxFFResult.Empty();
        m_nStage = kParticlePrompt;
    }
    m_bStartPressed = FALSE;
    m_buttons.bSettings = TRUE;
}

void CDailyChecksEngine::EvaluateValveAmbient()
{
    m_fLastAmbient = SingleFigure(MeanFigure(m_fAmbientSum, 60));
    m_nStep = kActOnStage;
    m_nStage = kValveAmbientDone;
}

void CDailyChecksEngine::EvaluateValve()
{
    double mask = MeanFigure(m_fMaskSum, 60);
    if (mask == 0)
        mask = 0.01;
    m_fLastMask = static_cast<float>(mask);
    // The ambient sum comes from the first half of the valve check; the mask phases do not reset
    // it. Both limits are inclusive.
    m_fValveRatio = static_cast<float>(RatioFigure(MeanFigure(m_fAmbientSum, 60), mask));
    m_bValvePass = m_fValveRatio >= m_fMinVCPL && m_fValveRatio <= m_fMaxVCPL;
    m_strValveResult = "Valve Check = " + FitFactorText(m_fValveRatio) + (m_bValvePass ? " <PASS>" : " <FAIL>");
    m_bStartPressed = m_bValvePass;
    m_pInstrument->StopDataStream();
    m_nStep = kSave;
    m_nStage = kSaving;
}

// Runs after a passed maximum fit factor check and again after the valve check, whatever its
// verdict, adding an entry each time. The second entry repeats the earlier results and adds the
// valve ratio in MINFF.
void CDailyChecksEngine::Save()
{
    m_bSaving = TRUE;
    m_strStatus = "Saving data now.";
    m_nProgress = 0;
    m_view.ShowState();
    // The record belongs to the host and is overwritten in place, so its fields must all be set
    // before the insert.
    TY_DAILYCHECK& check = *m_pDailyCheck;
    check.SERIALNO = m_pState->GetSerialNumber();
    check.DATE = m_pOptions->ParseDateMDY(FormatDateMDY(CTime::GetCurrentTime()));
    // A check that failed or has not run is stored as "0", which keeps it apart from a measured
    // pass.
    check.PARTICLE = m_bParticlePass ? Plain(m_fParticleMean) : CString("0");
    check.ZERO = m_bZeroPass ? Plain(m_fZeroRate) : CString("0");
    check.MAXFF = "0";
    if (m_bMaxFFPass) {
        check.MAXFF = FitFactorText(m_fMaxFitFactor);
        check.MAXFF.Remove('+');  // an N95 fit factor above the limit is stored as the limit
    }
    check.AMBIENT = Plain(m_fLastAmbient);
    check.SAMPLE = Plain(m_fLastMask);
    check.MINFF = m_bValvePass ? FitFactorText(m_fValveRatio) : CString("0");
    check.N95VANT = m_bN95;
    CDailyCheckDb db;
    if (!db.AddNewEntry(&check))
        m_view.ShowMessage("Error on storing daily check data to database", nullptr, MB_OK);
    m_strStatus = "Checks are complete.";
    m_buttons.bStart = FALSE;
    m_buttons.bSettings = TRUE;
    m_buttons.bAdvanced = !m_bAdvanced;
    m_nStep = kActOnStage;
    // After the first save the machine waits for Advanced; after the valve check it goes idle.
    m_nStage = m_bAdvanced ? kIdle : kWaitAdvanced;
    m_bSaving = FALSE;
}

void CDailyChecksEngine::Start()
{
    // An edited INI file may hold limits that Settings would refuse: no check runs on them.
    const CString invalid = m_pLimits->InvalidLimitMessage();
    if (!invalid.IsEmpty()) {
        m_view.ShowMessage(invalid, nullptr, MB_OK);
        return;
    }
    // While a check is running, a call does no more than start the timer again; only a waiting
    // stage takes the click. If a step is already under way, the Step below returns and the next
    // tick acts on m_bStartPressed.
    m_view.StartTimer();
    if (m_nStep != kActOnStage)
        return;
    m_buttons.bSettings = m_buttons.bAdvanced = m_buttons.bN95Box = FALSE;
    m_bStartPressed = TRUE;
    Step();
}

void CDailyChecksEngine::ResumeWithLimits()
{
    ReloadLimits();
    m_bRunning = TRUE;
}

// On a serial link the box only decides about DP and HV. On a net link it also sets the N95 mode,
// and with it the purge and sample lengths and the limits, which must be reloaded.
void CDailyChecksEngine::SetN95Box(BOOL bChecked)
{
    m_bN95Box = bChecked;
    if (!m_pInstrument || !m_pInstrument->m_bNetLink)
        return;
    m_bN95 = bChecked;
    ShowN95Status(m_pState->Model().bAccessoryAttached && m_bN95);
    ReloadLimits();
    m_view.ShowState();
}

// A switchable model is left with DP and HV on, whatever the N95 box said. Without an instrument
// there is only the timer to stop.
void CDailyChecksEngine::Exit()
{
    m_view.StopTimer();
    if (!m_pInstrument)
        return;
    m_pInstrument->EndRemoteSession();
    m_host.ShowToolbarReleased();
    if (SwitchesN95Mode())
        m_pInstrument->EnableDpHv();
}
