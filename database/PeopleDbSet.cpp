/*
 * Ties the People table to the CString members of its record set: the constructor sets the field
 * count and snapshot type, and DoFieldExchange moves each column to or from its member.
 */
#include "database/PeopleDbSet.h"

#include "core/Constants.h"
#include "database/DbSetExchange.h"

CPeopleDbSet::CPeopleDbSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Must equal the number of members bound in DoFieldExchange; a column added there needs this
    // count raised with it.
    m_nFields = 14;
    m_nDefaultType = snapshot;
}

CString CPeopleDbSet::GetDefaultConnect() { return "ODBC;DSN=TavolenData"; }

CString CPeopleDbSet::GetDefaultSQL() { return CString("[") + PEOPLE_TABLE + "]"; }

void CPeopleDbSet::DoFieldExchange(CFieldExchange* pFX)
{
    // Built once and shared by all sets, since it holds pointers to members, not addresses within
    // one object.
    static const std::vector<TY_BOUND_MEMBER<CPeopleDbSet>> members = {
        {&CPeopleDbSet::m_FIRSTNAME},
        {&CPeopleDbSet::m_LASTNAME},
        {&CPeopleDbSet::m_IDNUMBER},
        {&CPeopleDbSet::m_COMPANY},
        {&CPeopleDbSet::m_LOCATION},
        {&CPeopleDbSet::m_PEOPNOTE},
        {&CPeopleDbSet::m_CUSTOM1LABEL},
        {&CPeopleDbSet::m_CUSTOM1DATA},
        {&CPeopleDbSet::m_CUSTOM2LABEL},
        {&CPeopleDbSet::m_CUSTOM2DATA},
        {&CPeopleDbSet::m_CUSTOM3LABEL},
        {&CPeopleDbSet::m_CUSTOM3DATA},
        {&CPeopleDbSet::m_CUSTOM4LABEL},
        {&CPeopleDbSet::m_CUSTOM4DATA},
    };
    ExchangeTableColumns(pFX, *this, PEOPLE_TABLE, members);
}
