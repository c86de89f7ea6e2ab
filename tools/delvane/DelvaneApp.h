#pragma once
// CWexlorApp: the record editor's application object. Start-up runs the select-database dialog,
// then builds the main frame and the first document. The end-of-editing signal in the main INI
// tells the main program, which waits, that editing has ended.
#include <vector>

#include "platform/ui/Afxwin.h"
#include "tools/delvane/OpenDatabaseDlg.h"

class CWexlorApp : public CWinApp {
public:
    CWexlorApp();

    BOOL InitInstance() override;
    // Every way out ends here, after every window and data source is gone: the end signal 1.
    int ExitInstance() override;

    // Writes [SETUP_CONFIG] DB_ADV_EDIT_DELETE_EXIT into the INI at m_strIniPath.
    void WriteEndSignal(int value);
    // Started by Advanced Edit/Delete (the signal reads 0 before this program wrote it), a file is
    // backed up to its full name + ".bak" before it is first opened for editing and listed for the
    // main program, whose "No" puts it back; the main program backs up its active database itself.
    // FALSE (told) when the backup failed or would take the name of another file of the session (the
    // active database's backup, a listed file or its backup): the file is not opened.
    BOOL BackupBeforeEditing(const CString& path);
    // The same for every other database file a typed statement writes, before it runs; FALSE (told)
    // when one could not be backed up: the statement must not run.
    BOOL BackupFilesWrittenBy(const CString& sql);
    static CWexlorApp& Get();

    CString m_strFolder;
    CString m_strIniPath;
    COpenDatabaseDlg m_dlgOpen;
    // -1 until the first select-database dialog knows the INI: whether the main program waits.
    int m_bStartedByMain = -1;

protected:
    // The files listed as backed up by this program in this session, in order.
    std::vector<CString> ListedBackups() const;
    void OnAppAbout();
    // New document (also Ctrl+N and the toolbar) and the framework's open-file command (Ctrl+O):
    // the row being edited in the active view is left first, as a move to another row leaves it,
    // so that no row waits unwritten behind the window that opens.
    void OnNewDocumentCommand();
    void OnOpenFileCommand();
    BOOL LeaveActiveRow();
    DECLARE_MESSAGE_MAP()
};

// 1 until the first document is made: start-up has already shown the select-database dialog for it.
extern int g_bFirstDocument;
