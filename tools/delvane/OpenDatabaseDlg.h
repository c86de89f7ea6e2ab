#pragma once
// COpenDatabaseDlg: the record editor's way in. The operator picks a database file (the main
// program's recent files, or one found by Browse) and one of its tables; the results outlive each
// run of the dialog. Only Open and Exit end it; Exit ends the program.
#include <memory>

#include "platform/ui/Afxwin.h"

class CSheetAdoDataSource;

class COpenDatabaseDlg : public CDialog {
public:
    enum { IDD = 9 };
    COpenDatabaseDlg();
    ~COpenDatabaseDlg() override;

    void SaveRecentFiles();

    CComboBox m_cboTables;
    CComboBox m_cboFiles;
    CString m_strConnect;
    CString m_strSql;
    CString m_strFilePath;
    std::unique_ptr<CSheetAdoDataSource> m_pSource;
    int m_nFileCount = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSelChangeFile();
    void OnSelChangeTable();
    void OnBrowse();
    void OnOpen();
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    // Puts the path first in the file list, selected, and lists its tables.
    void LoadFile(const CString& path);
};
