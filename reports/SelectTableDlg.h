#pragma once
// CSelectTableDlg: the first step of the report wizard, the table the report reads.
#include "reports/ReportWizardDlg.h"

class CSelectTableDlg : public CReportWizardDlg {
public:
    enum { IDD = 49 };
    static constexpr UINT IDC_TABLES = 684;

    explicit CSelectTableDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnNext();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strTable;
    int m_nOpenedLine = LB_ERR;  // the line selected when the step opened
};
