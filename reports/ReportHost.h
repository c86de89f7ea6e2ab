#pragma once
// CReportHost: what the Report dialog, the report wizard, the report grid and the report view take
// from the main frame beyond the managers, options, current records and UI mode of CDataManagerHost
// and the toolbar of CInstrumentHost: the query manager, the report dialog object, the language file,
// the command a closing report view sends, the report data source and the card record. The INI files
// come through CAppHost, the rebuilding after a database change through CFrameHost. The frame
// registers itself as the database host.
#include "instrument/InstrumentHost.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CQueryManager;
class CReportDlg;
class CSheetOdbcDataSource;
struct TY_FTCARD;

class CReportHost : public virtual CInstrumentHost {
public:
    virtual CQueryManager* GetQueryManager() = 0;
    // The long-lived report dialog object, whose loaded report the wizard steps read.
    virtual CReportDlg* GetReportDlg() = 0;

    // The language file of the single fit-test report; read from [SelLangIni] FileName1 when none is set.
    virtual CString GetLanguageFileName() = 0;
    virtual void SetLanguageFileName(const CString& fileName) = 0;

    // The command a closing report view sends.
    virtual void SetReportCommand(UINT nCommand) = 0;
    // The report grid's own data source, opened on the active database (the shared connection is
    // closed first); null after a database error. Closing it deletes it.
    virtual CSheetOdbcDataSource* GetReportDatabase() = 0;
    virtual void CloseReportDatabase() = 0;
    virtual UINT GetReportCommand() = 0;
    // The fit-test card record, which lives as long as the frame.
    virtual TY_FTCARD* GetCard() = 0;

    // The registered database host; see ReportMissingHost for none, or one that is no report host.
    static CReportHost& Get();
};
