/*
 * Binds TESTDATE first, as TESTDATE_COLUMN relies on, then five texts; the 6 given to the base
 * must equal the number of columns exchanged here.
 */
#include "database/FitTestNameSet.h"

#include "core/Constants.h"

CFitTestNameSet::CFitTestNameSet(CDatabase* pDatabase) : CNameListSet(pDatabase, FITTEST_TABLE, 6) {}

void CFitTestNameSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Date(pFX, "[TESTDATE]", m_TESTDATE);
    ExchangeTexts(pFX, {{"[LASTNAME]", &m_LASTNAME}, {"[FIRSTNAME]", &m_FIRSTNAME}, {"[IDNUMBER]", &m_IDNUMBER},
                        {"[DESCRIPT]", &m_DESCRIPT}, {"[TESTTIME]", &m_TESTTIME}});
}
