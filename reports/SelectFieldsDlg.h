#pragma once
// CSelectFieldsDlg: the wizard step of the report columns (at most six).
#include "reports/ColumnChooserDlg.h"

class CSelectFieldsDlg : public CColumnChooserDlg {
public:
    enum { IDD = 50 };
    static constexpr UINT IDC_AVAILABLE = 671;
    static constexpr UINT IDC_CHOSEN = 672;
    static constexpr UINT IDC_ADD = 505;
    static constexpr UINT IDC_REMOVE = 523;
    static constexpr UINT IDC_BACK = 685;

    explicit CSelectFieldsDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnNext();
    void OnBack();
    DECLARE_MESSAGE_MAP()
};
