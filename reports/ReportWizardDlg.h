#pragma once
// CReportWizardDlg: what the steps of the report wizard share. Enter presses the default button and
// Escape does nothing (the framework's OK and Cancel are empty): only the steps' own buttons end them.
// Next runs the following step nested inside its handler and ends with OK when that returns; Back
// ends the step and runs a new instance of the previous one; Exit marks the wizard cancelled.
#include <vector>

#include "platform/ui/Afxwin.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"

class CQueryManager;
class CReportDlg;

class CReportWizardDlg : public CDialog {
public:
    CReportWizardDlg(UINT nIDTemplate, CWnd* pParent);

    // The buttons every step has.
    static constexpr UINT IDC_NEXT = 1122;
    static constexpr UINT IDC_EXIT = 1123;

protected:
    void OnOK() override {}
    void OnCancel() override {}

    // The main frame's query manager and report dialog.
    static CQueryManager& Query();
    static CReportDlg& Report();

    // Marks the wizard cancelled and ends with Cancel.
    void OnExit();
    // Clears the cancelled mark, runs the next step and ends with OK.
    void GoOn(CDialog& next);
    // Ends this step and runs the previous one again.
    void GoBack(CDialog& previous);

    CListBox* List(UINT nID) const { return static_cast<CListBox*>(GetDlgItem(static_cast<int>(nID))); }
    CComboBox* Combo(UINT nID) const { return static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID))); }
    // The text of the selected line of a list box; empty with none selected.
    CString SelectedLine(UINT nListID) const;
    // Every line of a list box, in list order.
    std::vector<CString> Lines(UINT nListID) const;
    // The text of the selected entry of a combo box; empty with none selected.
    CString SelectedEntry(UINT nComboID) const;
};
