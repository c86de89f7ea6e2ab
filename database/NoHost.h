#pragma once
// The stand-ins a release build goes on with when no frame registered (core/MissingHost.h), one layer
// per host interface: no database, no records, no managers, the default labels. Each host's stand-in
// derives from the one below it, so that every answer is written once.
#include "core/Constants.h"
#include "database/DataManagerHost.h"

template <class THost>
class TNoDatabaseHost : public THost {
public:
    CDatabase* GetDatabase() override { return nullptr; }
    int CloseDatabase() override { return 1; }
    CString GetActiveDbPath() override { return ""; }
    int SetActiveDatabase(CString) override { return 0; }
    CString FormatDate(const CTime& time) override { return time.Format("%m/%d/%Y"); }
    CString GetDateFormatText() override { return "mm/dd/yyyy"; }
    CString FormatCalendarDate(int year, int month, int day) override
    {
        CString text;
        text.Format("%02d/%02d/%d", month, day, year);
        return text;
    }
    CString GetCustomName(int number) override
    {
        const char* defaults[] = {CUSTOM1_DEFAULT, CUSTOM2_DEFAULT, CUSTOM3_DEFAULT, CUSTOM4_DEFAULT};
        return number >= 1 && number <= 4 ? defaults[number - 1] : "";
    }
};

template <class THost>
class TNoDataManagerHost : public TNoDatabaseHost<THost> {
public:
    TY_FITTEST* GetCurFitTest() override { return nullptr; }
    TY_PERSON* GetCurPerson() override { return nullptr; }
    TY_RESPIRATOR* GetCurRespirator() override { return nullptr; }
    TY_PROTOCOL* GetCurProtocol() override { return nullptr; }
    TY_DAILYCHECK* GetCurDailyCheck() override { return nullptr; }
    CPeopleDataManager* GetPeopleManager() const override { return nullptr; }
    CRespDataManager* GetRespManager() const override { return nullptr; }
    CProtocolDataManager* GetProtocolManager() const override { return nullptr; }
    CFitTestDataManager* GetFitTestManager() const override { return nullptr; }
    CFitTestOptions* GetFitTestOptions() const override { return nullptr; }
    int GetMode() override { return 1; }
    void SetMode(int) override {}
    BOOL IsAccessoryAttached() override { return FALSE; }
    CTime ParseDate(const CString&) override { return CTime(); }
    CDeleteDupsDisplay* GetDeleteDupsDisplay() override { return nullptr; }
};
