#pragma once
// Dialog 21 "Real Time Fit Factor Display": measures the ambient concentration, then shows a fit
// factor a second from the mask readings for 300 seconds, then measures the ambient again. For
// training only. The measurement is the engine's; the dialog shows it and runs its one-second timer.
#include <memory>

#include "instrument/RealTimeFFEngine.h"
#include "instrument/TimedEngineDialogView.h"
#include "platform/gdi/Afxgdi.h"
#include "platform/ui/Afxwin.h"

class CInstrumentHost;

class CRealTimeFFDlg : public CDialog, private CTimedEngineDialogView, private CRealTimeFFEngine::CView {
public:
    enum { IDD = 21 };

    explicit CRealTimeFFDlg(CInstrumentHost* pHost, CWnd* pParent = nullptr);
    ~CRealTimeFFDlg() override = default;

    CRealTimeFFEngine& Engine() { return m_engine; }
    void OnTimer(UINT_PTR nIDEvent);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnRefresh();
    void OnN95Box();
    void OnExit();

    DECLARE_MESSAGE_MAP()

private:
    void ShowState() override;
    void StartTimer() override { StartTimerEvery(kOneSecond); }
    void Close() override { EndDialog(IDOK); }
    void ShowScale();

    CRealTimeFFEngine m_engine;
    std::shared_ptr<CFont> m_statusFont;  // the frame's bold font the status shows
};
