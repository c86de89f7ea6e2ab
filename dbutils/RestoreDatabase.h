#pragma once
// CRestoreDatabase: the Restore Database dialog, and RestoreFromBackup, the routine that puts a
// backup in a database's place in one step: a crash leaves the old database or the restored one.
#include "platform/ui/Afxwin.h"

class CRestoreDatabase : public CDialog {
public:
    enum { IDD = 851 };
    explicit CRestoreDatabase(CWnd* pParent = nullptr);

    // 1 when the backup was copied over the database (whose extension becomes "mdb"); the backup
    // file is the one given. Every failure has shown its message.
    BOOL RestoreFromBackup(CString backup, CString database);

protected:
    BOOL OnInitDialog() override;
    // Enter, Escape and the close box do nothing: only Exit ends the dialog.
    void OnOK() override {}
    void OnCancel() override {}
    void OnBrowseSource();
    void OnBrowseDestination();
    void OnRestore();
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    // Restore is enabled when both fields hold a path.
    void EnableRestore();

    CString m_strSource;
    CString m_strDestination;
    BOOL m_bShowSuccess = FALSE;
};
