#pragma once
// CReportColumnOrderDlg: the last step of a user-defined report, the order of its columns from left
// to right. It ends only by OK.
#include <vector>

#include "reports/ReportWizardDlg.h"

class CReportColumnOrderDlg : public CReportWizardDlg {
public:
    enum { IDD = 5 };
    static constexpr UINT IDC_COLUMN1 = 61;
    static constexpr int NUM_BOXES = 6;

    explicit CReportColumnOrderDlg(CWnd* pParent = nullptr);

    std::vector<CString> m_astrColumns;  // the entries offered; after OK the chosen order
    int m_nNumColumns = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    void OnOrderOK() { OnOK(); }
};
