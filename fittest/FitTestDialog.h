#pragma once
// CFitTestDialog: what the fit-test dialogs share: the main frame as their host, the "Discard
// Changes?" question, and the reaction to Enter, Esc and the close box. By default all three do
// nothing, so that the dialog closes only through its own buttons; a dialog lets Esc and the close
// box run its Exit (which asks before typed data is dropped) by overriding OnCancel, and Enter press
// its default button with EnterPressesDefault.
#include <functional>
#include <map>
#include <vector>

#include "fittest/FitTestHost.h"
#include "fittest/FitTestWizard.h"
#include "platform/ui/Afxwin.h"

class CFitTestDialog : public CDialog {
public:
    CFitTestDialog(UINT nIDTemplate, CWnd* pParent);

    // The wizard step that follows when the dialog has closed (none unless a step button ended it).
    EWizardStep GetNextStep() const { return m_nextStep; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    // Ends the dialog (OK for a step forward, else Cancel) with the wizard step that follows.
    void EndWithStep(EWizardStep next, int nResult)
    {
        m_nextStep = next;
        EndDialog(nResult);
    }
    // Enter presses the template's default button instead of doing nothing.
    void EnterPressesDefault() { m_bEnterPressesDefault = TRUE; }

    static CFitTestHost& Host() { return CFitTestHost::Get(); }
    // "Discard Changes?" with the caption, warning icon, Yes and No: TRUE for Yes.
    BOOL AskDiscardChanges(LPCTSTR caption);
    // "Please Confirm to delete this record" (Yes and No): TRUE for Yes.
    BOOL ConfirmDelete();

    // Reads (TRUE) or writes the fields. While the dialog writes its own fields, their change
    // notifications are not the operator's typing: IsFilling tells the change handlers so.
    void UpdateFields(BOOL bSave);
    BOOL IsFilling() const { return m_bFilling; }
    void WhileFilling(const std::function<void()>& work);
    // The combo box holds the entries, in its own order.
    void FillCombo(UINT nID, const std::vector<CString>& entries);
    // Selects the entry equal to the text; the first entry when no entry is.
    void SelectEntryOrFirst(UINT nID, const CString& entry);
    // The first entry equal to the text (case ignored), as FindStringExact finds it; CB_ERR for none.
    int FindExact(UINT nID, const CString& entry) const;
    // The text of the combo box's selected entry; empty without a selection.
    CString SelectedText(UINT nID) const;
    static CString FormatUnsigned(unsigned value);
    // A key part (last name, first name, ID) as read from its field: a typed part loses the blanks
    // around it; one that still shows the stored part keeps them, so that the stored row is found
    // again and never renamed unasked.
    static void TrimTypedKeyPart(CString& field, const CString& stored);

    CEdit* Edit(UINT nID) const { return static_cast<CEdit*>(GetDlgItem(static_cast<int>(nID))); }
    CComboBox* Combo(UINT nID) const { return static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nID))); }
    void Enable(UINT nID, BOOL bEnable = TRUE) const { GetDlgItem(static_cast<int>(nID))->EnableWindow(bEnable); }
    void Show(UINT nID, BOOL bShow = TRUE) const
    {
        GetDlgItem(static_cast<int>(nID))->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    }
    void SetReadOnly(UINT nID, BOOL bReadOnly = TRUE) const { Edit(nID)->SetReadOnly(bReadOnly); }
    void SetText(UINT nID, const CString& text) { SetDlgItemText(static_cast<int>(nID), text); }
    CString GetText(UINT nID) const
    {
        CString text;
        GetDlgItemText(static_cast<int>(nID), text);
        return text;
    }

private:
    BOOL m_bEnterPressesDefault = FALSE;
    BOOL m_bFilling = FALSE;
    // Whether the box holds the entries FillCombo left in it (as many), each where a sorted box's order
    // puts it.
    bool InOrder(UINT nID) const;
    std::map<UINT, int> m_inOrder;  // such boxes, with their number of entries
    EWizardStep m_nextStep = EWizardStep::End;
};
