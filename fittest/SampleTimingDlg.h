#pragma once
// CSampleTimingDlg: the timing of a protocol in seconds: each exercise's mask sample time and total
// time, the purge and ambient times and the total test time, for the instrument alone or for the N95
// accessory, editable and stored with the current protocol; or, read-only, the timing stored with the
// current fit test. Only its own buttons close it.
#include "fittest/FitTestDialog.h"

class CProtocolDataManager;
struct TY_PROTOCOL;

class CSampleTimingDlg : public CFitTestDialog {
public:
    enum { IDD = 20 };
    explicit CSampleTimingDlg(CWnd* pParent = nullptr);

    // Set before DoModal.
    BOOL m_bViewStoredTest = FALSE;
    BOOL m_bN95Mode = FALSE;

    // The bounds a mask sample time must keep when its edit loses the focus; FALSE when none apply.
    static BOOL MaskSampleRange(BOOL bN95, int nExercise, BOOL bNamed, BOOL bExcluded, UINT* pMin, UINT* pMax);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnEditChange();
    template <int N>
    void OnKillFocusMaskSample()
    {
        CheckMaskSample(N);
    }
    void OnKillFocusMaskPurge();
    void OnKillFocusAmbientSample();
    void OnKillFocusAmbientPurge();
    // TRUE when the values passed their check (and are stored when they changed).
    BOOL OnSave();
    void OnSaveClicked() { OnSave(); }
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    void FillFromProtocol();
    void FillFromFitTest();
    void Recalculate();
    // The totals of the shown values with the given exclude flags.
    void ComputeTotals(const BOOL* pExcluded);
    // The range check of exercise nIndex + 1's mask sample time when its edit loses the focus.
    void CheckMaskSample(int nIndex);
    // Checks one value against its bounds: the range message and FALSE when outside.
    BOOL CheckRange(UINT value, UINT min, UINT max);
    // Copies the checked values into the current protocol and, when they changed, writes it: FALSE when
    // the write was refused.
    BOOL StoreTimes();
    // The variant's fields of the current protocol.
    int* MaskSampleTimes() const;
    int& MaskPurge() const;
    int& AmbientSample() const;
    int& AmbientPurge() const;

    CProtocolDataManager* m_pProtocolMgr = nullptr;
    TY_PROTOCOL* m_pProtocol = nullptr;
    BOOL m_bModified = FALSE;
    CString m_strName[12];
    CString m_strMaskSample[12];
    CString m_strTotal[12];
    CString m_strMaskPurge;
    CString m_strAmbientSample;
    CString m_strAmbientPurge;
    CString m_strTotalTime;
};
