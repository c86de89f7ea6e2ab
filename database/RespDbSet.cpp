/*
 * Binds the ten text columns of the respirator table to the members of a CRecordset, which uses
 * them for reading and writing a row.
 */
#include "database/RespDbSet.h"

#include "core/Constants.h"
#include "database/DbSetExchange.h"

CRespDbSet::CRespDbSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Equals the number of entries in DoFieldExchange; change both together.
    m_nFields = 10;
    m_nDefaultType = snapshot;
}

CString CRespDbSet::GetDefaultConnect() { return "ODBC;DSN=TavolenData"; }

CString CRespDbSet::GetDefaultSQL() { return CString("[") + RESPIRATOR_TABLE + "]"; }

void CRespDbSet::DoFieldExchange(CFieldExchange* pFX)
{
    // Same order as Respirat() in TableDefs.cpp, since the entries carry no column names.
    static const std::vector<TY_BOUND_MEMBER<CRespDbSet>> members = {
        {&CRespDbSet::m_MANUFACTUR},
        {&CRespDbSet::m_MODEL},
        {&CRespDbSet::m_MASKSTYLE},
        {&CRespDbSet::m_APPROVAL},
        {&CRespDbSet::m_FFPASSLEV},
        {&CRespDbSet::m_DESCRIPT},
        {&CRespDbSet::m_DBINFO},
        {&CRespDbSet::m_FUTURE1},
        {&CRespDbSet::m_FUTURE2},
        {&CRespDbSet::m_CLASS},
    };
    ExchangeTableColumns(pFX, *this, RESPIRATOR_TABLE, members);
}
