/*
 * Binds three People columns as output texts, last name first; the base constructor's 3 matches
 * the columns bound.
 */
#include "database/PeopleNameSet.h"

#include "core/Constants.h"

CPeopleNameSet::CPeopleNameSet(CDatabase* pDatabase) : CNameListSet(pDatabase, PEOPLE_TABLE, 3) {}

void CPeopleNameSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    ExchangeTexts(pFX, {{"[LASTNAME]", &m_LASTNAME}, {"[FIRSTNAME]", &m_FIRSTNAME}, {"[IDNUMBER]", &m_IDNUMBER}});
}
