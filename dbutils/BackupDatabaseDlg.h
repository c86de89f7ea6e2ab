#pragma once
// CBackupDatabaseDlg: the Backup Database dialog, and BackupDatabase, the routine that writes a
// database's backup file set (.bak, and beside the database .obk and .omd). The frame runs the
// routine without a window at exit. Each file of the set is replaced in one step, so a crash leaves
// every one of them whole, old or new. A damaged database is not backed up.
#include "platform/ui/Afxwin.h"

class CBackupDatabaseDlg : public CDialog {
public:
    enum { IDD = 1151 };
    explicit CBackupDatabaseDlg(CWnd* pParent = nullptr);

    // 1 when the backup file set was written; every failure has shown its message. Afterwards
    // m_strDestination is the backup file written.
    BOOL BackupDatabase(CString source, CString destination);
    // Proposes the destination from the source and the folder settings, shows it, enables Backup.
    void MakeDestinationName();

    CString m_strDestination;

protected:
    BOOL OnInitDialog() override;
    // Enter, Escape and the close box do nothing: only Exit ends the dialog.
    void OnOK() override {}
    void OnCancel() override {}
    void OnBrowseSource();
    void OnBrowseDestination();
    void OnDefaultFolder();
    void OnBackup();
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    // Copies the database from into to's place; a failure shows the failure's text and what, and gives 0.
    static BOOL CopyBackupFile(const CString& from, const CString& to, LPCTSTR what);
    // The stop box of a failed step: the text, then what; 0.
    static BOOL ShowBackupError(const CString& text, LPCTSTR what);
    void ShowDefaultFolder();

    CString m_strSource;
    BOOL m_bUseDefaultFolder = FALSE;
    CString m_strDefaultFolder;
    CString m_strBrowsedFolder;
    BOOL m_bFolderBrowsed = FALSE;
};
