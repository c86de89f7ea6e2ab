#pragma once
// CRealTimeFFEngine: the real-time fit factor display's measurement, one step a tick: the ambient
// concentration, then a fit factor a second from the mask readings for 300 seconds, then the ambient
// again. It owns no window: the real-time dialog shows its texts and bar, runs its timer, answers its
// message boxes and tells it the N95 box's state.
#include <memory>

#include "instrument/TimedEngineView.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CAmbrixState;
class CFitTestOptions;
class CInstrumentControl;
class CInstrumentHost;

// What the dialog shows and the measurement's working state.
struct TY_REALTIMEFF {
    enum { kSetUp = 1, kAmbientSample = 2, kFitFactors = 3, kAmbientPurge = 4, kMaskPurge = 5, kStarting = 6, kPaused = 8 };
    static constexpr int kRingSize = 4;

    CString m_strStatus;
    CString m_strAmbient;
    CString m_strMask;
    CString m_strFitFactor;
    CString m_strN95Status;
    // The bar's scale: none yet, to 100,000 (range 500) or the N95 scale to 100 (range 250).
    enum EScale { kNoScale, kWideScale, kN95Scale };
    EScale m_eScale = kNoScale;
    int m_nBarPos = 0;
    BOOL m_bShowN95Box = FALSE;

    CAmbrixState* m_pState = nullptr;
    std::shared_ptr<CInstrumentControl> m_pInstrument;
    CFitTestOptions* m_pOptions = nullptr;
    int m_nState = kStarting;
    BOOL m_bRunning = FALSE;
    BOOL m_bTicksEnabled = FALSE;
    BOOL m_bN95 = FALSE;
    // The N95 box is checked.
    BOOL m_bN95Box = FALSE;
    int m_nAmbientPurgeLeft = 0;
    int m_nAmbientSampleLeft = 0;
    int m_nMaskPurgeLeft = 0;
    int m_nFitFactorsLeft = 0;
    // The readings and their means in double precision: the fit factors come from them
    // (core/FitFactorMath.h).
    double m_fAmbientSum = 0;
    double m_fAmbient = -1;
    double m_afMaskRing[kRingSize] = {};
    int m_nRingIndex = 0;
    int m_nRingSize = kRingSize;
    double m_fMask = -1;
    DWORD m_timeStart = 0;
};

class CRealTimeFFEngine : public TY_REALTIMEFF {
public:
    // What shows the engine's state and runs its timer: the real-time dialog.
    class CView : public virtual CTimedEngineView {
    public:
        // The texts, bar, scale and N95 box changed.
        virtual void ShowState() = 0;
        virtual void StartTimer() = 0;
        // The display stopped by itself: the view closes after Exit.
        virtual void Close() = 0;
    };

    CRealTimeFFEngine(CInstrumentHost& host, CView& view);
    CRealTimeFFEngine(const CRealTimeFFEngine&) = delete;
    CRealTimeFFEngine& operator=(const CRealTimeFFEngine&) = delete;

    // The dialog's opening: FALSE when no instrument answers (the dialog closes at once). The model,
    // remote control and the mode are taken at the first tick, so that what the link tells of them
    // shows over the display's window.
    BOOL Open();
    // One step of the measurement (every tick).
    void Step();
    void OnTimer();
    // Refresh: a new measurement.
    void Restart();
    // The N95 box was clicked.
    void SetN95Box(BOOL bChecked);
    // Exit: DP and HV back on where they switch, the instrument released.
    void Exit();
    // The bar position of a fit factor ratio: 100 x log10, 0 for a ratio of 1 or below.
    static int BarPosition(double ratio);

private:
    BOOL SwitchesN95Mode() const;
    void ShowN95Status();
    void Stop();
    void SetUp();
    void ResetCounters();
    void ReadAmbientPurge();
    void ReadAmbientSample();
    void ReadMaskPurge();
    void OneFitFactor();
    void ClearReadings();
    BOOL Read(double* value);
    // With switchable N95 mode: DP and HV on or off; FALSE, with the display stopped, when the
    // instrument did not confirm: fit factors counted in the wrong mode are wrong.
    BOOL SwitchDpHv(BOOL bEnable);
    // The ambient or (bMask) the mask sample; FALSE, with the display stopped, when the instrument did
    // not confirm: readings on the other valve would be shown as fit factors.
    BOOL SelectValve(BOOL bMask);
    // A switch the instrument did not confirm stops the display (named in a box, unless the
    // connection was lost, which the link has told).
    void StopOnSwitch(const CString& failure);
    // What the dialog's opening asks of the instrument, at the first tick, once the window shows.
    void Begin();

    CInstrumentHost& m_host;
    CView& m_view;
    BOOL m_bInStep = FALSE;
};
