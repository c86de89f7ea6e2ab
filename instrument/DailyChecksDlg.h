#pragma once
// Dialog 13 "Ambrix Daily Checks": the particle, zero, maximum fit factor and (on request) valve
// checks of the instrument against the daily-check limits, one step a second, stored as Daily rows.
#include "platform/ui/Afxwin.h"

class CAmbrixState;
class CDailyCheckSettingsDlg;
class CFitTestOptions;
class CInstrumentControl;
class CInstrumentHost;
struct TY_DAILYCHECK;

class CDailyChecksDlg : public CDialog {
public:
    enum { IDD = 13 };

    explicit CDailyChecksDlg(CInstrumentHost* pHost, CWnd* pParent = nullptr);
    ~CDailyChecksDlg() override = default;

    // One step of the state machine (every tick and every direct call).
    void Step();
    void OnTimer(UINT_PTR nIDEvent);

    CString m_strStatus;
    CString m_strParticleResult;
    CString m_strZeroResult;
    CString m_strMaxFFResult;
    CString m_strValveResult;
    CString m_strN95Status;

    CFitTestOptions* m_pOptions = nullptr;
    CDailyCheckSettingsDlg* m_pSettings = nullptr;
    TY_DAILYCHECK* m_pDailyCheck = nullptr;
    CAmbrixState* m_pState = nullptr;
    CInstrumentControl* m_pInstrument = nullptr;

    BOOL m_bN95 = FALSE;
    int m_nStage = 0;
    int m_nStep = 0;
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
    float m_fAmbientSum = 0;
    float m_fMaskSum = 0;
    float m_fParticleMean = 0;
    float m_fZeroRate = 0;
    float m_fMaxFitFactor = 0;
    float m_fValveRatio = 0;
    BOOL m_bParticlePass = FALSE;
    BOOL m_bZeroPass = FALSE;
    BOOL m_bMaxFFPass = FALSE;
    BOOL m_bValvePass = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnStart();
    void OnSettings();
    void OnAdvanced();
    void OnExit();
    void OnN95Box();

    DECLARE_MESSAGE_MAP()

private:
    void ReloadLimits();
    void ShowN95Status(BOOL bDetected);
    void RefreshControls();
    void Enable(UINT id, BOOL bEnable);
    void SetProgressRange(int upper);
    void ActOnStage();
    void ActOnStep();
    // A 6425 with the N95 box checked has its DP and HV switches on.
    void SwitchDpHvForBox();
    BOOL Is6425() const;
    BOOL N95BoxChecked();
    // One reading, formatted and read back; FALSE (and the machine stopped) when it fails.
    BOOL Read(float* value, CString* text);
    void Tick();
    CString Plain(float value) const;
    float Rounded(float value) const;
    CString FitFactorText(float value) const;
    int AskRetry(const CString& text);
    void EvaluateParticle();
    void EvaluateZero();
    void EvaluateMaxFitFactor();
    void EvaluateValveAmbient();
    void EvaluateValve();
    void Save();

    CInstrumentHost* m_pHost;
    BOOL m_bInStep = FALSE;
};
