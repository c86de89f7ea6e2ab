#pragma once
// CDataManagerHost: what the data managers and every dialog above them need of the main frame beyond
// the shared connection and date format of CDatabaseHost: the current records, the managers of the
// tables with the global options, the UI mode (read and set) with the instrument's accessory flag,
// and the reading of a display date. The hosts of the instrument, fit-test and report dialogs extend it. The main frame
// implements it and registers itself as the database host.
#include "database/DatabaseHost.h"
#include "platform/base/WinTypes.h"

class CDeleteDupsDisplay;
class CFitTestDataManager;
class CFitTestOptions;
class CPeopleDataManager;
class CProtocolDataManager;
class CRespDataManager;

struct TY_DAILYCHECK;
struct TY_FITTEST;
struct TY_PERSON;
struct TY_PROTOCOL;
struct TY_RESPIRATOR;

class CDataManagerHost : public CDatabaseHost {
public:
    virtual TY_FITTEST* GetCurFitTest() = 0;
    virtual TY_PERSON* GetCurPerson() = 0;
    virtual TY_RESPIRATOR* GetCurRespirator() = 0;
    virtual TY_PROTOCOL* GetCurProtocol() = 0;
    // The daily-check record being built.
    virtual TY_DAILYCHECK* GetCurDailyCheck() = 0;

    // The managers of the four tables and the global options; none before the frame made them.
    virtual CPeopleDataManager* GetPeopleManager() const = 0;
    virtual CRespDataManager* GetRespManager() const = 0;
    virtual CProtocolDataManager* GetProtocolManager() const = 0;
    virtual CFitTestDataManager* GetFitTestManager() const = 0;
    virtual CFitTestOptions* GetFitTestOptions() const = 0;

    // The UI mode: 0 while an instrument operation runs, 1 normal, 2 report view.
    virtual int GetMode() = 0;
    virtual void SetMode(int nMode) = 0;
    // The instrument state's N95-accessory flag; FALSE while no instrument state exists.
    virtual BOOL IsAccessoryAttached() = 0;
    // A date in the display format read back (CFitTestOptions::ParseDate: a bad text gives time 0
    // after its message).
    virtual CTime ParseDate(const CString& text) = 0;

    // The Delete Duplicates window that the table passes report to; none while it is not open.
    virtual CDeleteDupsDisplay* GetDeleteDupsDisplay() = 0;

    // The registered database host; see ReportMissingHost for none, or one without current records.
    static CDataManagerHost& Get();
};
