#pragma once
// CRunTestEngine: one quantitative fit test against the instrument, one tick at a time. It alternates
// ambient and mask phases over the protocol's exercises, computes each exercise's fit factor and the
// running and final overall fit factor, decides pass or fail, stops the test on its abort conditions,
// and at the end stores, saves and prints the result as the global options say. It owns no window:
// the run-test dialog shows its texts, colours, button states and suspect fit-factor warning, runs its
// timer and answers its message boxes.
#include <memory>

#include "instrument/TimedEngineView.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CAmbrixState;
class CDailyCheckLimits;
class CFitTestHost;
class CFitTestOptions;
class CInstrumentControl;
class CProtocolDataManager;
struct TY_FITTEST;
struct TY_PERSON;
struct TY_PROTOCOL;
struct TY_RESPIRATOR;

// The data of one test: the references taken from the main frame, the protocol data, the working
// state and what the dialog shows. Cleared as a whole when a test is reset.
struct TY_RUNTEST {
    // Run states.
    enum { kAborted = 1, kStopped = 2, kIdle = 3, kRunning = 4, kCompleted = 5 };
    // Steps of a running test.
    enum EStep { kInitialise = 0, kStartPhase = 1, kAmbientPurge = 2, kAmbientSample = 3, kMaskPurge = 4,
                 kMaskSample = 5, kFinalOverallFF = 7, kResultText = 8, kStoreSaveAndPrint = 9 };
    // End markers.
    enum { kEndStopped = 2, kEndNormal = 3 };
    static constexpr int kSlots = 13;
    static constexpr int kExercises = 12;

    // The buttons' enabled states and the caption of the Exit/Stop button.
    struct TButtons {
        BOOL bStart = TRUE;
        BOOL bNewTest = FALSE;
        BOOL bRedoTest = FALSE;
        BOOL bViewRecord = FALSE;
        BOOL bBack = TRUE;
        BOOL bFast = FALSE;
        BOOL bNormal = FALSE;
        BOOL bFailExercise = FALSE;
        CString strExit = "Exit";
    };

    // References taken from the main frame.
    std::shared_ptr<CInstrumentControl> m_pInstrument;
    CAmbrixState* m_pState = nullptr;
    CDailyCheckLimits* m_pDailyLimits = nullptr;
    CProtocolDataManager* m_pProtocolMgr = nullptr;
    TY_PROTOCOL* m_pProtocol = nullptr;
    TY_PERSON* m_pPerson = nullptr;
    TY_RESPIRATOR* m_pRespirator = nullptr;
    CFitTestOptions* m_pOptions = nullptr;
    TY_FITTEST* m_pFitTest = nullptr;

    // Protocol data: slots 0 to 11 hold exercises 1 to 12; slot 12 is never run.
    CString m_astrExercise[kSlots];
    BOOL m_abExcluded[kSlots] = {};
    UINT m_anMaskSample[kSlots] = {};
    UINT m_nAmbientPurge = 0;
    UINT m_nAmbientSample = 0;
    UINT m_nMaskPurge = 0;
    BOOL m_bN95 = FALSE;
    UINT m_nPassLevel = 0;

    // Working state of one test.
    int m_nRunState = kIdle;
    int m_nStep = kInitialise;
    UINT m_nPhaseTicks = 0;
    UINT m_nExercise = 0;
    UINT m_nNamedCount = 0;
    UINT m_nExcludedCount = 0;
    BOOL m_bClosingPhase = FALSE;
    int m_nFailedReads = 0;
    // A valve switch that the instrument has not confirmed yet, and the valve it is to (TRUE: mask).
    BOOL m_bValvePending = FALSE;
    BOOL m_bPendingMask = FALSE;
    UINT m_nPhaseAmbientSample = 0;
    UINT m_nAmbientPhasesMeasured = 0;
    // Sums and averages of the readings, and the sum of the inverse fit factors, in double precision:
    // the fit factors come from them (core/FitFactorMath.h).
    double m_afAmbient[kSlots] = {};
    double m_afMask[kSlots] = {};
    float m_fAvgAmbient = 0;
    float m_afFitFactor[kSlots] = {};
    double m_fInvSum = 0;
    float m_fOverallFF = 0;
    BOOL m_bExercisePassed = FALSE;
    BOOL m_bOverallPassed = FALSE;
    BOOL m_bLowAmbient = FALSE;
    int m_nEndMarker = kEndNormal;
    BOOL m_bSaved = TRUE;
    BOOL m_bInTick = TRUE;
    BOOL m_bFast = FALSE;
    UINT m_nPhaseSeconds = 0;
    UINT m_nPhaseTotal = 0;
    // When the tick being run was due (the program's tick count).
    DWORD m_dwTickDue = 0;

    // What the dialog shows.
    CString m_strHeader;
    CString m_strLargeStatus;
    int m_nLargeStatusHeight = 30;
    CString m_strStatus;
    CString m_astrFitFactor[kExercises];  // exercise n at n-1
    CString m_strOverallFF;
    CString m_strPassLevel;
    CString m_strAmbient;
    CString m_strMask;
    UINT m_nProgressMax = 0;
    UINT m_nProgressPos = 0;
    CString m_strProgressLabel;
    TButtons m_buttons;
    // A row of this test is in the Fittest table (View Record shows it).
    BOOL m_bStored = FALSE;

};

class CRunTestEngine : public TY_RUNTEST {
public:
    // What shows the engine's state and runs its timer: the run-test dialog.
    class CView : public virtual CTimedEngineView {
    public:
        // The texts, progress, colours and button states changed: show them; at once when bNow.
        virtual void ShowState(BOOL bNow) = 0;
        virtual void StartTimer(UINT nMilliseconds) = 0;
        // The suspect fit-factor warning opened when it does not show; a message that is not empty
        // replaces its text.
        virtual void ShowFitFactorWarning(const CString& message) = 0;
        virtual void CloseFitFactorWarning() = 0;
    };

    // Colours of the coloured fields.
    enum EColour { kNoColour, kRed, kGreen, kYellow };
    static constexpr UINT kNormalPeriod = 1000;
    static constexpr UINT kFastPeriod = 100;

    CRunTestEngine(CFitTestHost& host, CView& view);
    CRunTestEngine(const CRunTestEngine&) = delete;
    CRunTestEngine& operator=(const CRunTestEngine&) = delete;

    // The dialog's opening: the test cleared, the references, protocol data and header taken anew.
    void Initialize();
    // START: FALSE (and nothing done) without an instrument.
    BOOL Start();
    // One timer tick.
    void OnTimer();
    void RunStep();
    // Stop while running.
    void Stop();
    void SetFast(BOOL bFast);
    void FailExercise() { m_buttons.bFailExercise = FALSE; }
    // Every way out: the warning window closed, no tick any more, the instrument set up again and
    // released from remote control.
    void CloseTest();
    // On a model with switchable N95 mode (when an instrument object is present): DP and HV on or off.
    void SwitchDpHvOnLeaving(BOOL bEnable);
    void ResetTestData();
    void StoreResults();
    void ComputeOverallFitFactor();
    void CheckSuspectFitFactor();
    static CString FormatConcentration(float value);

    EColour NameColour(int slot) const;
    EColour FitFactorColour(int exercise) const;
    EColour OverallColour() const;
    BOOL IsTestStored() const { return m_bStored; }

    // The colouring of the exercise fields is on (from the first START on).
    BOOL m_bColours = FALSE;

private:
    void TakeReferences();
    void TakeProtocolData();
    UINT Period() const { return m_bFast ? kFastPeriod : kNormalPeriod; }
    // The wait for the next tick, which is due one period after this one.
    UINT UntilNextTick();
    BOOL SwitchesN95Mode() const;
    // TRUE when the test goes on: DP and HV on or off, or the connection lost (the readings then fail);
    // FALSE, with the test stopped, when the instrument did not confirm.
    BOOL SwitchDpHvOrStop(BOOL bEnable);
    BOOL IsCounted(UINT slot) const { return !m_astrExercise[slot].IsEmpty() && !m_abExcluded[slot]; }
    float StartOverallFF() const { return m_bN95 ? 200.0f : 1000000.0f; }
    // One reading: FALSE when it failed (the third failure in a row aborts the test). A valve switch
    // not yet confirmed is taken again first, and while it fails no reading is taken.
    BOOL TakeReading(double* pValue);
    // The valve of the phase that follows: the ambient or (bMask) the mask sample.
    void SelectValve(BOOL bMask);
    // TRUE once the instrument confirmed the pending valve switch.
    BOOL SwitchValve();
    void ShowProgress();
    void EmptyProgress();
    CString FitFactorText(float* pValue) const;

    void Initialise();
    void StartPhase();
    void AmbientPurge();
    void AmbientSample();
    // The ambient phase just measured closes exercise i; FALSE when the tick ends early.
    BOOL CloseExercise(UINT i);
    void MaskPurge();
    void MaskSample();
    void FinalOverallFitFactor();
    void ResultText();
    void StoreSaveAndPrint();
    BOOL StoreForPrinting(BOOL bDelete);
    void PrintReport();
    void EndingTick();
    BOOL AmbientBelowMinimum(double lastReading);

    CFitTestHost& m_host;
    CView& m_view;
};
