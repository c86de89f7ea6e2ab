#pragma once
// CReportHost: what the Report dialog, the report wizard, the report grid and the report view take
// from the main frame beyond the managers, options and current records of CDataManagerHost: the query
// manager, the report dialog object, the language file, the UI mode and toolbars, the report data
// source, the card record and the rebuilding of the frame's objects. The INI files come through
// CAppHost. The frame registers itself as the database host; without a report host there is none.
#include "database/DataManagerHost.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CQueryManager;
class CReportDlg;
class CSheetOdbcDataSource;
struct TY_FTCARD;

class CReportHost : public virtual CDataManagerHost {
public:
    virtual CQueryManager* GetQueryManager() = 0;
    // The long-lived report dialog object, whose loaded report the wizard steps read.
    virtual CReportDlg* GetReportDlg() = 0;

    // The language file of the single fit-test report; read from [SelLangIni] FileName1 when none is set.
    virtual CString GetLanguageFileName() = 0;
    virtual void SetLanguageFileName(const CString& fileName) = 0;

    // The UI mode (1 normal, 2 report view) and the command a closing report view sends.
    virtual void SetMode(int nMode) = 0;
    virtual void SetReportCommand(UINT nCommand) = 0;
    // Mode 1 with the main toolbar shown again.
    virtual void RestoreToolbar() = 0;
    // The report grid's own data source, opened on the active database (the shared connection is
    // closed first); null after a database error. Closing it deletes it.
    virtual CSheetOdbcDataSource* GetReportDatabase() = 0;
    virtual void CloseReportDatabase() = 0;
    // The report view's toolbars: none, or the record toolbar with Back and Forward, whose update
    // handlers read the two flags.
    virtual void HideToolbar() = 0;
    virtual void ShowRecordToolbar() = 0;
    virtual void SetBackEnabled(BOOL bEnabled) = 0;
    virtual void SetForwardEnabled(BOOL bEnabled) = 0;
    // The command a closing report view sends.
    virtual UINT GetReportCommand() = 0;
    // The fit-test card record, which lives as long as the frame.
    virtual TY_FTCARD* GetCard() = 0;
    // Rebuilds the frame's long-lived objects after another database became active.
    virtual int InitFrameObjects() = 0;

    // The registered database host; none when it is not a report host.
    static CReportHost* Get();
};
