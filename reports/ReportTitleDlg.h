#pragma once
// CReportTitleDlg: the title of a user-defined report (at most 60 characters, unlike any other
// report's name).
#include "reports/ReportWizardDlg.h"

class CReportTitleDlg : public CReportWizardDlg {
public:
    enum { IDD = 1031 };
    static constexpr UINT IDC_TITLE = 1040;
    static constexpr int MAX_TITLE = 60;

    explicit CReportTitleDlg(CWnd* pParent = nullptr);

    CString m_strTitle;  // preset by the caller; the title chosen after OK

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnNext();
    void OnExitTitle() { EndDialog(IDCANCEL); }
    DECLARE_MESSAGE_MAP()
};
