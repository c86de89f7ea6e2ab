/*
 * Ties the four label members to the columns of CUSTOM_TABLE and makes snapshot the default type.
 */
#include "database/CustomDbSet.h"

#include "core/Constants.h"
#include "database/DbSetExchange.h"

CCustomDbSet::CCustomDbSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Must equal the number of entries in the list in DoFieldExchange; a new column changes both.
    m_nFields = 4;
    m_nDefaultType = snapshot;
}

CString CCustomDbSet::GetDefaultConnect() { return "ODBC;DSN=TavolenData"; }

CString CCustomDbSet::GetDefaultSQL() { return CString("[") + CUSTOM_TABLE + "]"; }

void CCustomDbSet::DoFieldExchange(CFieldExchange* pFX)
{
    // Built once and shared by all sets, since it holds member pointers; *this supplies the
    // object.
    static const std::vector<TY_BOUND_MEMBER<CCustomDbSet>> members = {
        {&CCustomDbSet::m_CUSTOM1LABEL},
        {&CCustomDbSet::m_CUSTOM2LABEL},
        {&CCustomDbSet::m_CUSTOM3LABEL},
        {&CCustomDbSet::m_CUSTOM4LABEL},
    };
    ExchangeTableColumns(pFX, *this, CUSTOM_TABLE, members);
}
