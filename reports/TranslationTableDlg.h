#pragma once
// CTranslationTableDlg: edits the 32 texts of the current language file's [Language] section.
#include "platform/ui/Afxwin.h"

class CTranslationTableDlg : public CDialog {
public:
    enum { IDD = 1048 };
    static constexpr UINT IDC_SAVE = 1122;
    static constexpr UINT IDC_EXIT = 1123;

    explicit CTranslationTableDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnEditChange(UINT nID);
    void OnSave();
    void OnExit() { EndDialog(IDOK); }
    DECLARE_MESSAGE_MAP()

private:
    CString m_strFile;
};
