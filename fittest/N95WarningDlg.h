#pragma once
// CN95WarningDlg: warns that the chosen respirator does not match the state of the instrument's N95
// accessory and returns the operator's choice: 1 Change the respirator, 2 Continue (the accessory has
// been (dis)connected), 0 Ignore. Only its three buttons close it.
#include "fittest/FitTestDialog.h"

class CN95WarningDlg : public CFitTestDialog {
public:
    enum { IDD = 43 };
    enum { kChange = 1, kContinue = 2, kIgnore = 0 };
    explicit CN95WarningDlg(CWnd* pParent = nullptr);

    // Set before DoModal: TRUE for a respirator below 99% without the accessory, FALSE for one of 99%
    // or more with the accessory.
    BOOL m_bAccessoryMissing = FALSE;
    int m_nResult = kIgnore;

protected:
    BOOL OnInitDialog() override;
    void OnChange();
    void OnContinue();
    void OnIgnore();
    DECLARE_MESSAGE_MAP()
};
