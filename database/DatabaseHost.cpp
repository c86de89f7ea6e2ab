/*
 * Keeps one process-wide host pointer, which it does not own, and turns dates into display text
 * through the object's own virtual formatters.
 */
#include "database/DatabaseHost.h"

#include "core/MissingHost.h"
#include "database/NoHost.h"
#include "platform/data/DbDate.h"

namespace {

CDatabaseHost* g_host = nullptr;

}  // namespace

CString CDatabaseHost::FormatStoredDate(const CString& stored)
{
    // The parsed fields go straight to the formatter, with no CTime between, so no time-zone
    // conversion can shift the day.
    if (const std::optional<TIMESTAMP_STRUCT> date = ReadDbDate(stored.str()))
        return FormatCalendarDate(date->year, date->month, date->day);
    return stored;
}

CString CDatabaseHost::FormatReadDate(const CTime& time, const CString& stored)
{
    return time.GetTime() == 0 ? stored : FormatDate(time);
}

CDatabaseHost& CDatabaseHost::Get()
{
    return RegisteredHostOr<TNoDatabaseHost<CDatabaseHost>>(g_host, "database host (CDatabaseHost)");
}

void CDatabaseHost::Set(CDatabaseHost* host) { g_host = host; }

CDatabaseHost* CDatabaseHost::Registered() { return g_host; }
