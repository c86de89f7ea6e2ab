#pragma once
// CSelectLanguageDlg: the language file of the single fit-test report, from the list of files used
// ([SelLangIni] of the main INI, most recent first) or a file browsed for; Modify edits its texts.
#include "platform/ui/Afxwin.h"

class CSelectLanguageDlg : public CDialog {
public:
    enum { IDD = 979 };
    static constexpr UINT IDC_LANGUAGE_FILE = 980;
    static constexpr UINT IDC_BROWSE = 981;
    static constexpr UINT IDC_MODIFY = 478;
    static constexpr int MAX_FILES = 10;

    explicit CSelectLanguageDlg(CWnd* pParent = nullptr);

    // Makes the file in the edit field the language file and the list's first entry; FALSE after the
    // message when no such file exists.
    BOOL ApplyLanguageFile();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowse();
    void OnSelchangeLanguageFile();
    void OnModify();
    DECLARE_MESSAGE_MAP()

private:
    CComboBox* Files() const { return static_cast<CComboBox*>(GetDlgItem(IDC_LANGUAGE_FILE)); }
    // Puts the file at the top of the list (once) and selects it.
    void MoveToTop(const CString& path);
};
