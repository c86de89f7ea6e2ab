#pragma once
// Dialog 35: the five pass limits of the daily checks, for the instrument alone or for N95 mode, in
// the main INI's [DailyCheckSettings]. The main frame keeps one instance for the program's life; its
// texts are the limits loaded last, which the daily checks and the test runner read.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Afxwin.h"

class CAmbrixState;
struct TY_AMBRIX_MODEL;
class CInstrumentControl;
class CInstrumentHost;

class CDailyCheckSettingsDlg : public CDialog {
public:
    enum { IDD = 35 };

    explicit CDailyCheckSettingsDlg(CInstrumentHost* pHost, CWnd* pParent = nullptr);
    ~CDailyCheckSettingsDlg() override = default;

    // Reads the limits of the mode in effect into the texts (the instrument is asked for its model
    // unless a mode was requested).
    void LoadSettings();
    // Requests the mode and loads its limits (the daily checks' reload; the test runner loads the
    // set of its test before it reads the minimum ambient).
    void LoadMode(BOOL bN95);
    // The message of the first loaded limit outside its valid range (an edited INI file), or empty.
    CString InvalidLimitMessage() const;

    CString m_strMaxVCPL;
    CString m_strMaxPZC;
    CString m_strMinVCPL;
    CString m_strMinAPL;
    CString m_strHintMaxVCPL;
    CString m_strHintPZC;
    CString m_strHintMFFC;
    CString m_strHintMinVCPL;
    CString m_strHintAPL;
    CString m_strAccessoryText;
    CString m_strMinFF;
    CAmbrixState* m_pState = nullptr;
    std::shared_ptr<CInstrumentControl> m_pInstrument;
    BOOL m_bAccessoryDetected = FALSE;
    BOOL m_bN95Requested = FALSE;
    BOOL m_bUseRequestedMode = FALSE;
    BOOL m_bN95Mode = FALSE;
    BOOL m_bModified = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChangeLimit();
    void OnResetParticle();
    void OnResetZero();
    void OnResetFitFactor();
    void OnResetValveMin();
    void OnResetValveMax();
    void OnSave();
    void OnExit();

    DECLARE_MESSAGE_MAP()

private:
    void TakeInstrument();
    void ReadLimits();
    void SetHints();
    const TY_AMBRIX_MODEL& Model() const;
    BOOL Save();
    // Each limit field with its valid range and the message when it lies outside, in the fields' order.
    struct TY_LIMIT_RANGE {
        UINT id;
        double value, low, high;
        CString message;
    };
    std::vector<TY_LIMIT_RANGE> LimitRanges() const;
    std::optional<TY_LIMIT_RANGE> FirstInvalidLimit() const;
    void SetField(UINT id, LPCTSTR text);

    CInstrumentHost* m_pHost;
    BOOL m_bShowing = FALSE;
};
