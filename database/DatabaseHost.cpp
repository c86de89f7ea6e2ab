#include "database/DatabaseHost.h"

#include "core/Constants.h"

namespace {

class CNoDatabaseHost : public CDatabaseHost {
public:
    CDatabase* GetDatabase() override { return nullptr; }
    int CloseDatabase() override { return 1; }
    CString FormatDate(const CTime& time) override { return time.Format("%m/%d/%Y"); }
    CString GetCustomName(int number) override
    {
        const char* defaults[] = {CUSTOM1_DEFAULT, CUSTOM2_DEFAULT, CUSTOM3_DEFAULT, CUSTOM4_DEFAULT};
        return number >= 1 && number <= 4 ? defaults[number - 1] : "";
    }
    CString GetIniPath() override { return CString(".") + INI_FILE_NAME; }
};

CDatabaseHost* g_host = nullptr;

}  // namespace

CDatabaseHost& CDatabaseHost::Get()
{
    static CNoDatabaseHost none;
    return g_host ? *g_host : none;
}

void CDatabaseHost::Set(CDatabaseHost* host) { g_host = host; }
