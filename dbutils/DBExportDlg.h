#pragma once
// CDBExportDlg: what the CSV and the Excel export dialogs share: the table list of the source, the
// checks of the fields before an export, the export statement, the settings of the last export and
// the closing by Exit alone.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Afxwin.h"

class CDaoDatabase;
class CEngineFileLock;

class CDBExportDlg : public CDialog {
public:
    struct Controls {
        UINT source;
        UINT table;
        UINT destination;
    };
    // The layout both dialogs share: the source with its Browse button, the table list, the destination
    // with its Browse button, one further row of two controls when given (a label and its field), and
    // Export (1125) and Exit (1123).
    struct Labels {
        LPCTSTR source;
        LPCTSTR destination;
    };
    static DialogTemplate ExportTemplate(UINT nIDTemplate, LPCTSTR caption, Controls controls, UINT browseSource,
                                         UINT browseDestination, Labels labels, std::vector<DialogControl> extraRow = {});

    // Writes the table into the destination; with bReplace the file there is replaced once the new one
    // is whole, in a work file beside it that then takes its place, so the old file stays whole until
    // then. FALSE when the export failed (told) or the file could not be replaced (told).
    BOOL ExportToDestination(BOOL bReplace);

protected:
    CDBExportDlg(UINT nIDTemplate, LPCTSTR section, Controls controls, CWnd* pParent);

    // Enter, Escape and the close box do nothing: only Exit ends the dialog.
    void OnOK() override {}
    void OnCancel() override {}
    void OnExit();

    // Fills the table list from the source, opened with db and closed again: every user table but
    // Custom; Fittest becomes the table when it is there. A source that does not open shows why.
    void FillTableList(CDaoDatabase& db);
    // The table list's selected item; the table as it was when none is selected.
    CString SelectedTable();
    // The file name of the destination with every ".mdb" (any case) replaced by the extension.
    static CString ReplaceMdb(const CString& destination, LPCTSTR extension);
    // Reads the source, table (as shown, perhaps typed) and destination fields and refuses, with its message, an empty table,
    // destination, source or sheet (when one is given), a missing source and a destination that is the
    // source itself, and a destination that may not be replaced (told by HoldDestinationForReplacing).
    BOOL ReadAndCheckFields(const CString* sheet);
    // The destination held so that no program opens it while it is replaced (nothing held for a file
    // that is not there); nullopt, with the refusal told naming the file and its holder, while another
    // program has it open or it cannot be written.
    std::optional<std::unique_ptr<CEngineFileLock>> HoldDestinationForReplacing();
    // Asks before a destination is replaced: IDOK or IDCANCEL. Nothing is deleted here.
    int AskOverwrite(LPCTSTR text, LPCTSTR caption);
    // The export statement run into the file at path; FALSE after a failure (told).
    virtual BOOL ExportInto(const CString& path) = 0;
    // SELECT * INTO [target] IN 'path' 'isam' FROM [table], every name and the path kept one name and one path.
    CString ExportStatement(const CString& target, const CString& path, LPCTSTR isam) const;
    void WriteSetting(LPCTSTR key, const CString& value) const;
    DECLARE_MESSAGE_MAP()

    CString m_strSource;
    CString m_strTable;
    CString m_strDestination;

private:
    LPCTSTR m_section;
    Controls m_controls;
};
