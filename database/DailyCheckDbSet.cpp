/*
 * Ties the twelve members of a daily check to the columns of DAILY_TABLE, with snapshot as the
 * default type; eleven are texts and one is a date.
 */
#include "database/DailyCheckDbSet.h"

#include "core/Constants.h"
#include "database/DbSetExchange.h"

CDailyCheckDbSet::CDailyCheckDbSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Has to match the twelve entries listed in DoFieldExchange.
    m_nFields = 12;
    m_nDefaultType = snapshot;
}

CString CDailyCheckDbSet::GetDefaultConnect() { return "ODBC;DSN=TavolenData"; }

CString CDailyCheckDbSet::GetDefaultSQL() { return CString("[") + DAILY_TABLE + "]"; }

void CDailyCheckDbSet::DoFieldExchange(CFieldExchange* pFX)
{
    // An entry's first slot takes a CString member and its second a CTime member, so the date's
    // entry leaves the first null. Keep the entries in column order.
    static const std::vector<TY_BOUND_MEMBER<CDailyCheckDbSet>> members = {
        {&CDailyCheckDbSet::m_SERIALNO},
        {nullptr, &CDailyCheckDbSet::m_DATE},
        {&CDailyCheckDbSet::m_PARTICLE},
        {&CDailyCheckDbSet::m_ZERO},
        {&CDailyCheckDbSet::m_MAXFF},
        {&CDailyCheckDbSet::m_AMBIENT},
        {&CDailyCheckDbSet::m_SAMPLE},
        {&CDailyCheckDbSet::m_MINFF},
        {&CDailyCheckDbSet::m_DBINFO},
        {&CDailyCheckDbSet::m_FUTURE1},
        {&CDailyCheckDbSet::m_FUTURE2},
        {&CDailyCheckDbSet::m_N95VANT},
    };
    ExchangeTableColumns(pFX, *this, DAILY_TABLE, members);
}
