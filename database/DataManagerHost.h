#pragma once
// CDataManagerHost: what the data managers need of the main frame: the shared connection, the
// current records they fill, the UI mode with the instrument's accessory flag, the date formatting
// of the options and the main INI. The main frame implements it and registers itself; the managers
// reach it only through Get().
#include "platform/base/String.h"
#include "platform/base/Time.h"
#include "platform/base/WinTypes.h"

class CDatabase;
struct TY_FITTEST;
struct TY_PERSON;
struct TY_PROTOCOL;
struct TY_RESPIRATOR;

class CDataManagerHost {
public:
    virtual ~CDataManagerHost() = default;

    // The shared connection, opened when it is closed; none when it cannot be opened.
    virtual CDatabase* GetDatabase() = 0;
    virtual void CloseDatabase() = 0;

    virtual TY_FITTEST* GetCurFitTest() = 0;
    virtual TY_PERSON* GetCurPerson() = 0;
    virtual TY_RESPIRATOR* GetCurRespirator() = 0;
    virtual TY_PROTOCOL* GetCurProtocol() = 0;

    // 0 while an instrument operation runs, 1 normal, 2 report view.
    virtual int GetMode() const = 0;
    // The instrument state's N95-accessory flag; FALSE while no instrument state exists.
    virtual BOOL IsAccessoryAttached() const = 0;

    // The options' display format of a date, and its reading (a bad text gives time 0 after a message).
    virtual CString FormatDate(const CTime& time) const = 0;
    virtual CTime ParseDate(const CString& text) const = 0;

    virtual CString GetMainIniPath() const = 0;

    static CDataManagerHost* Get();
    static void Set(CDataManagerHost* pHost);
};
