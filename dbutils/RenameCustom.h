#pragma once
// CRenameCustom: the Apply Names to Custom Fields dialog. It writes the four custom field names of the
// global options into the label columns of every People row, every Fittest row, or both, of the
// active database.
#include <vector>

#include "platform/ui/Afxwin.h"

class CRenameCustom : public CDialog {
public:
    enum { IDD = 224 };
    explicit CRenameCustom(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    // Enter, Escape and the close box do nothing: only Exit ends the dialog.
    void OnOK() override {}
    void OnCancel() override {}
    void OnApplyNames();
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strActiveDb;
    CString m_strCustomName[4];
    BOOL m_bPeopleTable = FALSE;
    BOOL m_bFitTestTable = FALSE;
    // The four names in order, as the data managers take them.
    std::vector<CString> m_names;
};
