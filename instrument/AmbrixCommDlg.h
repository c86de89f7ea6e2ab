#pragma once
// Dialog 238 "Ambrix Communication": tells the operator that the instrument does not answer.
#include "platform/ui/Afxwin.h"

class CAmbrixCommDlg : public CDialog {
public:
    enum { IDD = 238 };

    explicit CAmbrixCommDlg(BOOL bShowAutoSearch, CWnd* pParent = nullptr);

    BOOL m_bShowAutoSearch;

protected:
    BOOL OnInitDialog() override;
    void OnAutoSearch();
    void OnExit();

    DECLARE_MESSAGE_MAP()
};
