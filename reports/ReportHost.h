#pragma once
// CReportHost: what the Report dialog and the report wizard take from the main frame: the query
// manager, the data managers and global options, the report dialog object, the language file, the UI
// mode and toolbar, the report data source and the rebuilding of the frame's objects. The shared
// connection and the active database come through CDatabaseHost, the INI files through CAppHost. The
// main frame registers itself when it is made; without one there is no report host.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CFitTestDataManager;
class CFitTestOptions;
class CPeopleDataManager;
class CProtocolDataManager;
class CQueryManager;
class CReportDlg;
class CRespDataManager;

class CReportHost {
public:
    virtual ~CReportHost() = default;

    virtual CQueryManager* GetQueryManager() = 0;
    // The long-lived report dialog object, whose loaded report the wizard steps read.
    virtual CReportDlg* GetReportDlg() = 0;
    virtual CPeopleDataManager* GetPeopleManager() const = 0;
    virtual CRespDataManager* GetRespManager() const = 0;
    virtual CProtocolDataManager* GetProtocolManager() const = 0;
    virtual CFitTestDataManager* GetFitTestManager() const = 0;
    virtual CFitTestOptions* GetFitTestOptions() const = 0;

    // The language file of the single fit-test report; read from [SelLangIni] FileName1 when none is set.
    virtual CString GetLanguageFileName() = 0;
    virtual void SetLanguageFileName(const CString& fileName) = 0;

    // The UI mode (1 normal, 2 report view) and the command a closing report view sends.
    virtual void SetMode(int nMode) = 0;
    virtual void SetReportCommand(UINT nCommand) = 0;
    // Mode 1 with the main toolbar shown again.
    virtual void RestoreToolbar() = 0;
    virtual void CloseReportDatabase() = 0;
    // Rebuilds the frame's long-lived objects after another database became active.
    virtual int InitFrameObjects() = 0;

    // The registered frame; null when there is none.
    static CReportHost* Get();
    static void Set(CReportHost* host);
};
