#pragma once
// CDailyChecksEngine: the instrument's daily self-checks, one step a second: the particle check, the
// zero check with a HEPA filter, the maximum fit factor check and, on request, the valve check,
// against the daily-check limits; each run that passes is stored as a Daily row. It owns no window:
// the daily-check dialog shows its texts, progress and button states, runs its timer and answers its
// message boxes.
#include <memory>

#include "instrument/TimedEngineView.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CAmbrixState;
class CDailyCheckLimits;
class CFitTestOptions;
class CInstrumentControl;
class CInstrumentHost;
struct TY_DAILYCHECK;

// What the dialog shows and the machine's working state.
struct TY_DAILYCHECKS {
    // Stages: the check and its phase.
    enum { kIdle = 0, kParticlePrompt = 1, kZeroPrompt = 2, kMaxFFPrompt = 3, kWaitAdvanced = 4, kValvePrompt = 5,
           kValveAmbientDone = 6, kParticle = 7, kZero = 8, kMaxFF = 9, kValve = 10, kSaving = 20 };
    // Steps within a running check.
    enum { kActOnStage = 0, kAmbientPurgeSetUp = 13, kAmbientSampleSetUp = 14, kMaskPurgeSetUp = 15,
           kMaskSampleSetUp = 16, kSave = 20, kAmbientPurge = 21, kAmbientSample = 22, kMaskPurge = 23,
           kMaskSample = 24 };

    // The buttons' enabled states.
    struct TButtons {
        BOOL bStart = TRUE;
        BOOL bSettings = TRUE;
        BOOL bAdvanced = FALSE;
        BOOL bN95Box = TRUE;
    };

    CString m_strStatus;
    CString m_strParticleResult;
    CString m_strZeroResult;
    CString m_strMaxFFResult;
    CString m_strValveResult;
    CString m_strN95Status;
    TButtons m_buttons;
    BOOL m_bShowN95Box = FALSE;
    int m_nProgressMax = 100;

    CFitTestOptions* m_pOptions = nullptr;
    CDailyCheckLimits* m_pLimits = nullptr;
    TY_DAILYCHECK* m_pDailyCheck = nullptr;
    CAmbrixState* m_pState = nullptr;
    std::shared_ptr<CInstrumentControl> m_pInstrument;

    BOOL m_bN95 = FALSE;
    // The N95 box is checked.
    BOOL m_bN95Box = FALSE;
    int m_nStage = kIdle;
    int m_nStep = kActOnStage;
    BOOL m_bStartPressed = FALSE;
    BOOL m_bPromptShown = TRUE;
    BOOL m_bRunning = FALSE;
    BOOL m_bTicksEnabled = FALSE;
    BOOL m_bSaving = FALSE;
    BOOL m_bAdvanced = FALSE;
    int m_nSecondsLeft = 0;
    int m_nProgress = 0;
    int m_nMinAPL = 0;
    int m_nMaxPZC = 0;
    int m_nMinFF = 0;
    float m_fMinVCPL = 0;
    float m_fMaxVCPL = 0;
    float m_fLastAmbient = 0;
    float m_fLastMask = 0;
    // The sums of the sample phases, in double precision: the checks' figures come from them
    // (core/FitFactorMath.h).
    double m_fAmbientSum = 0;
    double m_fMaskSum = 0;
    float m_fParticleMean = 0;
    float m_fZeroRate = 0;
    float m_fMaxFitFactor = 0;
    float m_fValveRatio = 0;
    BOOL m_bParticlePass = FALSE;
    BOOL m_bZeroPass = FALSE;
    BOOL m_bMaxFFPass = FALSE;
    BOOL m_bValvePass = FALSE;
};

class CDailyChecksEngine : public TY_DAILYCHECKS {
public:
    // What shows the engine's state and runs its timer: the daily-check dialog.
    class CView : public virtual CTimedEngineView {
    public:
        // The texts, progress and button states changed.
        virtual void ShowState() = 0;
        virtual void StartTimer() = 0;
        virtual void FocusStart() = 0;
    };

    CDailyChecksEngine(CInstrumentHost& host, CView& view);
    CDailyChecksEngine(const CDailyChecksEngine&) = delete;
    CDailyChecksEngine& operator=(const CDailyChecksEngine&) = delete;

    // The dialog's opening: the references, the limits, the instrument under remote control, the
    // first prompt.
    void Open();
    // One step of the machine (every tick and every direct call).
    void Step();
    void OnTimer();
    void Start();
    // The limits were edited: taken anew, and a stopped machine resumes.
    void ResumeWithLimits();
    void Advanced() { m_bAdvanced = TRUE; }
    // The N95 box was clicked.
    void SetN95Box(BOOL bChecked);
    // Exit: the instrument released.
    void Exit();

private:
    // One prompt stage: what it shows and what Start begins.
    struct PromptRow;
    // One running check: its result line, its phases' lengths and its evaluations.
    struct CheckRow;
    static const PromptRow kPrompts[];
    static const CheckRow kChecks[];
    static const PromptRow* PromptOf(int stage);
    const CheckRow& Check() const;

    void ReloadLimits();
    void ShowN95Status(BOOL bDetected);
    BOOL SwitchesN95Mode() const;
    void ActOnStage();
    void ActOnPrompt(const PromptRow& prompt);
    // The step machine of a running check: one handler per step.
    void ActOnStep();
    void SetUpAmbientPurge();
    void AmbientPurge();
    void SetUpAmbientSample();
    void AmbientSample();
    void SetUpMaskPurge();
    void MaskPurge();
    void SetUpMaskSample();
    void MaskSample();
    // One second of a purge or sample: a reading shown after the phase's name, added to the sum of
    // a sample.
    void Measure(const char* phase, float* last, double* sum);
    // The ambient or (bMask) the mask sample; FALSE, with the machine stopped, when the instrument did
    // not confirm the switch.
    BOOL SelectValve(BOOL bMask);
    // Switchable N95 mode: with the N95 box checked DP and HV are on. FALSE, with the machine stopped,
    // when the instrument did not confirm.
    BOOL SwitchDpHv(BOOL bEnable);
    // The machine stops for the cause: a failed reading or a switch the instrument did not confirm
    // (named in a box, unless the connection was lost, which the link has told). The running check's
    // line and the status say that the check stopped; only Exit is left.
    void StopChecks(const CString& unconfirmedSwitch = CString());
    // One reading, formatted and read back; FALSE (and the machine stopped) when it fails.
    BOOL Read(double* value, CString* text);
    void Tick();
    CString Plain(float value) const;
    // A reading as its formatted text reads back: three significant digits.
    double Rounded(double value) const;
    CString FitFactorText(float value) const;
    int AskRetry(const CString& text);
    void EvaluateParticle();
    void EvaluateZero();
    void EvaluateMaxFitFactor();
    void EvaluateValveAmbient();
    void EvaluateValve();
    void Save();

    CInstrumentHost& m_host;
    CView& m_view;
    BOOL m_bInStep = FALSE;
};
