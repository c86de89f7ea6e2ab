#pragma once
// CManualEntryDlg: the alternative step 4 of the fit-test wizard: the fit factors of the protocol's
// exercises, measured elsewhere, typed in; the overall fit factor and pass decision computed; the test
// stored as a Fittest row. Only its own buttons close it.
#include "fittest/FitTestDialog.h"

class CFitTestDataManager;
class CProtocolDataManager;
struct TY_FITTEST;

class CManualEntryDlg : public CFitTestDialog {
public:
    enum { IDD = 44 };
    explicit CManualEntryDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // TRUE when every fit factor was valid and the test is stored.
    BOOL OnAccept();
    void OnAcceptClicked() { OnAccept(); }
    void ComputeOverallFitFactor();
    void OnNewTest();
    void OnViewRecord();
    // TRUE when the dialog ended; it stays when kept changes could not be stored.
    BOOL OnExit();
    void OnExitClicked() { OnExit(); }
    void OnFitFactorChanged();
    DECLARE_MESSAGE_MAP()

private:
    static constexpr int kExercises = 12;
    BOOL IsN95Test() const;
    // The N95 range applies while the program runs with its N95 limit.
    BOOL N95RangeApplies() const;
    void ShowResults();

    TY_FITTEST* m_pFitTest = nullptr;
    CFitTestDataManager* m_pFitTestMgr = nullptr;
    CProtocolDataManager* m_pProtocolMgr = nullptr;
    BOOL m_abExcluded[kExercises] = {};
    CString m_astrExercise[kExercises];
    CString m_astrFitFactor[kExercises];
    UINT m_nNamedCount = 0;
    UINT m_nExcludedCount = 0;
    float m_fInvSum = 0.0f;
    float m_fOverallFF = 0.0f;
    BOOL m_bOverallPassed = FALSE;
    BOOL m_bChanged = FALSE;
    BOOL m_bSaved = FALSE;
    CString m_strPassLevel;
    CString m_strOverallFF;
    CString m_strOverallPass;
};
