#pragma once
// CRunTestDlg: step 4 of the fit-test wizard with the instrument: the person, respirator, protocol and
// mask size under test, the twelve exercises with their fit factors, the concentrations and the
// progress of the current exercise, and the buttons that start and stop the test, go back to step 3,
// start a new test or show the stored record. The test itself is the engine's; the dialog shows it
// and runs its one-second timer. Only its own buttons close it; closing releases the instrument.
#include <functional>
#include <memory>
#include <vector>

#include "core/LabelledProgressBar.h"
#include "fittest/FitTestDialog.h"
#include "fittest/RunTestEngine.h"
#include "fittest/FitFactorWarning.h"
#include "instrument/TimedEngineDialogView.h"
#include "platform/gdi/Afxgdi.h"

class CRunTestDlg : public CFitTestDialog, private CTimedEngineDialogView, private CRunTestEngine::CView {
public:
    enum { IDD = 23 };

    explicit CRunTestDlg(CWnd* pParent = nullptr);
    ~CRunTestDlg() override;

    CRunTestEngine& Engine() { return m_engine; }

    void OnStart();
    void OnNewTest();
    void OnRedoTest() { OnBack(); }
    void OnViewRecord();
    void OnBack();
    void OnStop();
    void OnFast();
    void OnNormal();
    void OnFailExercise();
    void OnTimer(UINT_PTR nIDEvent);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void ShowState(BOOL bNow) override;
    void StartTimer(UINT nMilliseconds) override { StartTimerEvery(nMilliseconds); }
    void ShowFitFactorWarning(const CString& message) override { m_fitFactorWarning.Show(message); }
    void CloseFitFactorWarning() override { m_fitFactorWarning.Close(); }

    // Runs the work at once, or, when it arrives while other work is under way, after that work has
    // ended (rule 3 of CNetLink::OnWaitForReply).
    void RunOrHold(const std::function<void()>& work);
    // Ends the dialog with the wizard step that follows; work held after that is dropped.
    void Leave(EWizardStep next, int nResult);
    void SetBoldFont(UINT nID, int nHeight, std::shared_ptr<CFont>& font);
    void ShowLargeStatusFont();
    CBrush* Brush(CRunTestEngine::EColour colour);

    CFitFactorWarning m_fitFactorWarning;
    CRunTestEngine m_engine;
    CLabelledProgressBar m_progress;
    CBrush m_brRed;
    CBrush m_brGreen;
    CBrush m_brYellow;
    // The large status text shown, and the engine's height for it.
    CString m_strShownStatus;
    int m_nShownStatusHeight = 0;
    // The frame's bold fonts the start button and the large status show.
    std::shared_ptr<CFont> m_startFont;
    std::shared_ptr<CFont> m_statusFont;
    BOOL m_bBusy = FALSE;
    BOOL m_bLeft = FALSE;
    std::vector<std::function<void()>> m_held;
};
