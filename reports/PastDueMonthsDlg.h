#pragma once
// CPastDueMonthsDlg: asks how many months back the past-due report looks (1 to 99).
#include "platform/ui/Afxwin.h"

class CPastDueMonthsDlg : public CDialog {
public:
    enum { IDD = 40 };
    static constexpr UINT IDC_PROMPT = 558;
    static constexpr UINT IDC_MONTHS = 100;

    explicit CPastDueMonthsDlg(CWnd* pParent = nullptr);

    CString m_strPrompt;
    UINT m_nMonths = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
