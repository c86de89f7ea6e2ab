#pragma once
// Dialog 35: the five pass limits of the daily checks, for the instrument alone or for N95 mode. The
// dialog shows and edits the limits it is given; the main frame keeps one instance over its limits for
// the program's life.
#include "instrument/DailyCheckLimits.h"
#include "platform/ui/Afxwin.h"

class CDailyCheckSettingsDlg : public CDialog {
public:
    enum { IDD = 35 };

    explicit CDailyCheckSettingsDlg(CDailyCheckLimits& limits, CWnd* pParent = nullptr);
    ~CDailyCheckSettingsDlg() override = default;

    CDailyCheckLimits& m_limits;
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
    BOOL Save();
    void SetField(UINT id, LPCTSTR text);

    BOOL m_bShowing = FALSE;
};
