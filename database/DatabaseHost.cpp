#include "database/DatabaseHost.h"

#include "core/Constants.h"
#include "core/MissingHost.h"
#include "platform/data/DbDate.h"

namespace {

// What a release build goes on with when no frame registered: no database, the default labels.
class CNoDatabaseHost : public CDatabaseHost {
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

CDatabaseHost* g_host = nullptr;

}  // namespace

CString CDatabaseHost::FormatStoredDate(const CString& stored)
{
    if (const std::optional<TIMESTAMP_STRUCT> date = ReadDbDate(stored.str()))
        return FormatCalendarDate(date->year, date->month, date->day);
    return FormatDate(CTime());
}

CDatabaseHost& CDatabaseHost::Get()
{
    return RegisteredHostOr<CNoDatabaseHost>(g_host, "database host (CDatabaseHost)");
}

void CDatabaseHost::Set(CDatabaseHost* host) { g_host = host; }

CDatabaseHost* CDatabaseHost::Registered() { return g_host; }
