#pragma once
// CCreateDatabaseDlg: makes a new database file from a database its caller names: a copy whose
// Fittest, People, Respirat and Daily tables are empty and whose protocols and custom labels stay.
#include "platform/ui/Afxwin.h"

class CCreateDatabaseDlg : public CDialog {
public:
    enum { IDD = 1185 };
    explicit CCreateDatabaseDlg(CWnd* pParent = nullptr);

    // The database that Create copies; set before the dialog runs.
    void SetDatabasePath(const CString& path) { m_strTemplate = path; }
    // The new file's path; meaningful after the dialog ended with OK.
    CString GetDatabasePath() const { return m_strPath; }

    // The typed name with the extension ".mdb": a "." of the file name that is not its last character
    // starts the extension that is replaced; otherwise ".mdb" is appended. An existing database
    // named ".MDB" keeps its spelling.
    static CString ForceMdbExtension(const CString& path);

    // The box "After creation make this the Active Database" when Create was pressed.
    BOOL m_bMakeActive = FALSE;

protected:
    BOOL OnInitDialog() override;
    // Enter, Escape and the close box do nothing: only Create and Exit end the dialog.
    void OnOK() override {}
    void OnCancel() override {}
    void OnBrowse();
    void OnCreate();
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strPath;
    CString m_strTemplate;
};
