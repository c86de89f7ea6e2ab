#pragma once
// CColumnChooserDlg: a wizard step that moves columns between a list of available columns and a list
// of chosen ones (at most a given number); the chosen list keeps the order in which columns were added.
#include <vector>

#include "reports/ReportWizardDlg.h"

class CColumnChooserDlg : public CReportWizardDlg {
public:
    CColumnChooserDlg(UINT nIDTemplate, CWnd* pParent, UINT nAvailableID, UINT nChosenID, int nMaxChosen,
                      const char* szTooMany);

protected:
    // The available columns without the chosen ones; the lists filled.
    void SetColumns(const std::vector<CString>& available, const std::vector<CString>& chosen);
    void RefreshLists();
    void OnAdd();
    void OnRemove();
    // TRUE, after the message, when the chosen list holds more than the most allowed.
    BOOL TooManyChosen() const;
    // The chosen columns, rebuilt from the chosen list box when the two differ in size.
    std::vector<CString> TakeChosen();

    std::vector<CString> m_available;
    std::vector<CString> m_chosen;

private:
    UINT m_nAvailableID;
    UINT m_nChosenID;
    int m_nMaxChosen;
    const char* m_szTooMany;
};
