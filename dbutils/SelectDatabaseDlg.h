#pragma once
// CSelectDatabaseDlg: chooses the active database among the recently used files, a browsed file or a
// new one, and activates it through the main frame. The recent files live in [StartDbSel] of the main
// INI, where the tool programs read them too.
#include "platform/ui/Afxwin.h"

// Set by the main frame's start-up just before it opens the dialog, cleared by every completed OK:
// the start-up selection activates the chosen file even when it is the active one.
extern int g_bStartupDbSelection;

class CSelectDatabaseDlg : public CDialog {
public:
    enum { IDD = 192 };
    explicit CSelectDatabaseDlg(CWnd* pParent = nullptr);

    void SetFromMenu(BOOL bFromMenu) { m_bFromMenu = bFromMenu; }

    // The file name part of the text ends in ".mdb": a name without "." gets it, another extension is
    // replaced; an existing file keeps its spelling.
    static CString ForceMdbExtension(const CString& path);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnExit();
    void OnBrowse();
    void OnCreateNew();
    void OnSelChangeDatabase();
    void OnKillFocusDatabase();
    // A file typed into the field can be taken with OK as a browsed one can, also through a link.
    void OnEditChangeDatabase();
    DECLARE_MESSAGE_MAP()

private:
    // Runs OK: TRUE when it completed and ended the dialog.
    BOOL Accept();
    // Puts an existing file at the top of the list and selects it; FALSE (with the message) when it is missing.
    BOOL MoveToTop(const CString& path);
    void EnableChoice(BOOL bEnable);
    void WriteFileList();

    CString m_strActivePath;
    CString m_strCheckPath;
    int m_nNumFiles = 0;
    int m_bHideDialog = 0;
    BOOL m_bFromMenu = FALSE;
    BOOL m_bValidSelection = FALSE;
    CComboBox m_cbDatabase;
};
