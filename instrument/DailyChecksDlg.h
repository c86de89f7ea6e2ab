#pragma once
// Dialog 13 "Ambrix Daily Checks": the particle, zero, maximum fit factor and (on request) valve
// checks of the instrument against the daily-check limits, one step a second, stored as Daily rows.
// The checks are the engine's; the dialog shows them and runs their one-second timer.
#include "instrument/DailyChecksEngine.h"
#include "instrument/TimedEngineDialogView.h"
#include "platform/ui/Afxwin.h"

class CInstrumentHost;

class CDailyChecksDlg : public CDialog, private CTimedEngineDialogView, private CDailyChecksEngine::CView {
public:
    enum { IDD = 13 };

    explicit CDailyChecksDlg(CInstrumentHost* pHost, CWnd* pParent = nullptr);
    ~CDailyChecksDlg() override = default;

    CDailyChecksEngine& Engine() { return m_engine; }
    void OnTimer(UINT_PTR nIDEvent);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnStart() { m_engine.Start(); }
    void OnSettings();
    void OnAdvanced() { m_engine.Advanced(); }
    void OnExit();
    void OnN95Box();

    DECLARE_MESSAGE_MAP()

private:
    void ShowState() override;
    void StartTimer() override { StartTimerEvery(kOneSecond); }
    void FocusStart() override;
    void ShowButtons();

    CDailyChecksEngine m_engine;
};
