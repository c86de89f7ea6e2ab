#pragma once
// CCopyDatabaseDlg: the Make a Copy of a Database dialog, which copies a database file to another
// keeping all data, no data or the data of chosen tables. Made without a window it provides
// CopyDatabase, the routine that makes a new database with empty data tables from an existing one
// (Create New Database and the merge use it).
#include <functional>
#include <vector>

#include "platform/ui/Afxwin.h"

class CDaoDatabase;

class CCopyDatabaseDlg : public CDialog {
public:
    enum { IDD = 194 };
    explicit CCopyDatabaseDlg(CWnd* pParent = nullptr);

    // 1 when the destination is a copy of the source with Fittest, People, Respirat and Daily emptied;
    // every refusal and failure has shown its message. Needs no window.
    BOOL CopyDatabase(CString source, CString destination);
    // Proposes the destination for the current source: "CopyOf_" before its file name.
    void SetDefaultDestination();

protected:
    BOOL OnInitDialog() override;
    // Enter, Escape and the close box do nothing: only Exit ends the dialog.
    void OnOK() override {}
    void OnCancel() override {}
    void OnBrowseSource();
    void OnBrowseDestination();
    void OnDataChoice();
    void OnCopy();
    void OnExit();
    DECLARE_MESSAGE_MAP()

private:
    // The emptying passes of the Copy button, on the copy before it takes the destination's place:
    // every user table but Protocol and Custom; the tables whose box is clear.
    void EmptyAllTables(CDaoDatabase& copy);
    void EmptyUnselectedTables(CDaoDatabase& copy);
    // Refuses an empty source or destination and two equal paths, with their messages.
    static BOOL CheckPaths(const CString& source, const CString& destination);
    // Copies the source into a work file beside the destination and lets emptyTables work on it there;
    // only a complete copy takes the destination's place, so an existing destination stays whole
    // until then and nothing is left behind on failure.
    static BOOL MakeCopy(const CString& source, const CString& destination,
                         const std::function<void(CDaoDatabase&)>& emptyTables);
    // The file chooser for the source or the destination: refused when it names the other field's file.
    BOOL ChooseInto(UINT nField, UINT nOtherField, CString& path);
    void WriteSettings();

    CString m_strSource;
    CString m_strDestination;
    // The user tables of the last copy emptied by EmptyAllTables.
    std::vector<CString> m_tableNames;
};
