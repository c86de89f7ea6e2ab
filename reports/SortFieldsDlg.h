#pragma once
// CSortFieldsDlg: the last wizard step, the sort columns (at most four).
#include "reports/ColumnChooserDlg.h"

class CSortFieldsDlg : public CColumnChooserDlg {
public:
    enum { IDD = 52 };
    static constexpr UINT IDC_AVAILABLE = 683;
    static constexpr UINT IDC_CHOSEN = 688;
    static constexpr UINT IDC_ADD = 506;
    static constexpr UINT IDC_REMOVE = 524;
    static constexpr UINT IDC_BACK = 687;

    explicit CSortFieldsDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnNext();
    void OnBack();
    DECLARE_MESSAGE_MAP()
};
