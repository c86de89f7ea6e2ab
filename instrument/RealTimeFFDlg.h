#pragma once
// Dialog 21 "Real Time Fit Factor Display": measures the ambient concentration, then shows a fit
// factor a second from the mask readings for 300 seconds, then measures the ambient again. For
// training only.
#include <memory>

#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CAmbrixState;
class CFitTestOptions;
class CInstrumentControl;
class CInstrumentHost;

class CRealTimeFFDlg : public CDialog {
public:
    enum { IDD = 21 };
    enum { kSetUp = 1, kAmbientSample = 2, kFitFactors = 3, kAmbientPurge = 4, kMaskPurge = 5, kStarting = 6, kPaused = 8 };
    static constexpr int kRingSize = 4;

    explicit CRealTimeFFDlg(CInstrumentHost* pHost, CWnd* pParent = nullptr);
    ~CRealTimeFFDlg() override = default;

    // One step of the measurement (every tick).
    void Step();
    void OnTimer(UINT_PTR nIDEvent);
    // The bar position of a fit factor ratio: 100 x log10, 0 for a ratio of 1 or below.
    static int BarPosition(float ratio);

    CString m_strStatus;
    CString m_strAmbient;
    CString m_strMask;
    CString m_strFitFactor;
    CString m_strN95Status;

    CAmbrixState* m_pState = nullptr;
    std::shared_ptr<CInstrumentControl> m_pInstrument;
    CFitTestOptions* m_pOptions = nullptr;
    int m_nState = kStarting;
    BOOL m_bRunning = FALSE;
    BOOL m_bTicksEnabled = FALSE;
    BOOL m_bN95 = FALSE;
    int m_nAmbientPurgeLeft = 0;
    int m_nAmbientSampleLeft = 0;
    int m_nMaskPurgeLeft = 0;
    int m_nFitFactorsLeft = 0;
    float m_fAmbientSum = 0;
    float m_fAmbient = -1;
    float m_afMaskRing[kRingSize] = {};
    int m_nRingIndex = 0;
    int m_nRingSize = kRingSize;
    float m_fMask = -1;
    DWORD m_timeStart = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnRefresh();
    void OnN95Box();
    void OnExit();

    DECLARE_MESSAGE_MAP()

private:
    void Restart();
    void SetUp();
    void ResetCounters();
    void SetScale();
    void ReadAmbientPurge();
    void ReadAmbientSample();
    void ReadMaskPurge();
    void OneFitFactor();
    void ClearReadings();
    void SetBar(int position);
    void ShowN95Status();
    void RefreshControls();
    BOOL SwitchesN95Mode() const;
    BOOL N95BoxChecked();
    BOOL Read(float* value);
    // With switchable N95 mode: DP and HV on or off; FALSE, with the display stopped, when the instrument did not
    // confirm: fit factors counted in the wrong mode are wrong.
    BOOL SwitchDpHv(BOOL bEnable);

    CInstrumentHost* m_pHost;
    BOOL m_bInStep = FALSE;
    std::shared_ptr<CFont> m_statusFont;  // the frame's bold font the status shows
};
