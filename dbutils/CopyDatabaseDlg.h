#pragma once
// CCopyDatabaseDlg: makes a database file as a copy of another. Made without a window it provides
// CopyDatabase, the routine that makes a new database with empty data tables from an existing one
// (Create New Database and the merge use it).
#include <functional>

#include "platform/ui/Afxwin.h"

class CDaoDatabase;

class CCopyDatabaseDlg : public CDialog {
public:
    enum { IDD = 194 };
    explicit CCopyDatabaseDlg(CWnd* pParent = nullptr);

    // 1 when the destination is a copy of the source with Fittest, People, Respirat and Daily emptied;
    // every refusal and failure has shown its message. Needs no window.
    BOOL CopyDatabase(CString source, CString destination);

private:
    // Refuses an empty source or destination and two equal paths, with their messages.
    static BOOL CheckPaths(const CString& source, const CString& destination);
    // Copies the source into a work file beside the destination and lets emptyTables work on it there;
    // only a complete copy takes the destination's place, so an existing destination stays whole
    // until then and nothing is left behind on failure.
    static BOOL MakeCopy(const CString& source, const CString& destination,
                         const std::function<void(CDaoDatabase&)>& emptyTables);
};
