#pragma once
// What the tool's three dialogs share: the icon and the window menu's About item (shown by a right
// click on the dialog), Enter, Escape and the close box do nothing (only Exit ends a dialog), the
// application's paths, the connection strings, running one statement, listing a
// database's tables and the boxes for the provider's errors.
#include <initializer_list>
#include <vector>

#include "platform/data/ComError.h"
#include "platform/ui/Afxwin.h"

class CMigrexApp;

class CMigrexDlg : public CDialog {
public:
    CMigrexDlg(UINT nIDTemplate, CWnd* pParent);

    // The dialogs' frame: a dialog frame with a window menu and a minimize box (minimized, the
    // dialog shows the tool's icon).
    static constexpr DWORD kFrameStyle = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_MINIMIZEBOX;

    // "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=<path>".
    static CString JetConnection(const CString& path);
    // The dBase driver's connection over the folder that holds the dBase files.
    static CString DbaseConnection(const CString& folder);
    // A path as a Jet text literal for "IN '<path>'": quotes doubled, so a path can never change the statement.
    static CString SqlPath(const CString& path);

    BOOL OnInitDialog() override;

protected:
    void OnOK() override {}
    void OnCancel() override {}
    // The About item opens the About box; the window menu's other items take their course.
    void OnSysCommand(UINT nID, LPARAM lParam);

    // The members into the controls. The edits' change notifications that this raises are not
    // handled, so that the controls not written yet cannot overwrite their members.
    void ShowMembers();
    // An edit's change: the controls into the members (not while they are being shown).
    void OnChangeFileEdit();

    static CMigrexApp& App();
    // Every text the tool reads from the INI is a file's path.
    CString ReadIniPath(LPCTSTR section, LPCTSTR key) const;
    void WriteIniText(LPCTSTR section, LPCTSTR key, const CString& value) const;
    // The main program's active database: the first of its remembered databases; "" when it has none.
    CString ActiveDatabase() const;
    // An open-file chooser for the extension and filter, starting in the program folder; "" when cancelled.
    CString ChooseFile(LPCTSTR defaultExtension, LPCTSTR filter);

    // A source row (check box, edit, Browse) of the convert and add-data dialogs. Browse: the chosen file
    // goes into the row's member and INI key; TRUE when one was chosen (the caller checks the row).
    BOOL BrowseRow(CString& file, LPCTSTR defaultExtension, LPCTSTR filter, LPCTSTR section, LPCTSTR key);
    // A row's check box: its edit and the action follow it; with no box of the rows checked, the
    // destination's edit and the action are disabled.
    void OnCheckRow(int check, int edit, std::initializer_list<int> rowChecks, int destinationEdit, int action);
    // Appends the rows of the source table to the destination's table, or makes that table from them.
    static CString CopyStatement(LPCTSTR table, const CString& destination, const CString& source, BOOL append);

    // Runs one statement over a connection string; throws _com_error. Returns the provider's notes of
    // the dBase files the statement read (values read as empty, rows left unread).
    static std::vector<CString> RunStatement(const CString& connect, const CString& sql);
    // Fills m_tableNames with the user tables of a database; an error shows its description.
    void GetTableInfo(const CString& path);
    BOOL IsListed(LPCTSTR table) const;
    // The provider's description in a box without owner (an empty caption unless one is given).
    static void ShowComError(const _com_error& e, LPCTSTR caption = "");
    // After a failure's own box: the files whose rows went into the destination before the failure,
    // where they stay ("Converted into", "Added to"), with the notes of their reading.
    void TellKeptBeforeFailure(LPCTSTR done, const CString& destination, const std::vector<CString>& files,
                               const CString& notes, LPCTSTR caption);

    CString m_strConnection;
    std::vector<CString> m_tableNames;

    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bShowing = FALSE;
    HICON m_hIcon;
};
