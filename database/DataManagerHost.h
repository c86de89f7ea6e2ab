#pragma once
// CDataManagerHost: what the People, Respirat, Protocol and Fittest managers need of the main frame
// beyond the shared connection, date format and INI of CDatabaseHost: the current records they fill,
// the UI mode with the instrument's accessory flag, and the reading of a display date. The main frame
// implements it and registers itself as the database host.
#include "database/DatabaseHost.h"
#include "platform/base/WinTypes.h"

class CDeleteDupsDisplay;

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

    // 0 while an instrument operation runs, 1 normal, 2 report view.
    virtual int GetMode() = 0;
    // The instrument state's N95-accessory flag; FALSE while no instrument state exists.
    virtual BOOL IsAccessoryAttached() = 0;
    // A date in the display format read back (CFitTestOptions::ParseDate: a bad text gives time 0
    // after its message).
    virtual CTime ParseDate(const CString& text) = 0;

    // The Delete Duplicates window that the table passes report to; none while it is not open.
    virtual CDeleteDupsDisplay* GetDeleteDupsDisplay() { return nullptr; }

    // The registered database host; none when it does not hold current records.
    static CDataManagerHost* Get();
};
