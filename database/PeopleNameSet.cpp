#include "database/PeopleNameSet.h"

#include "core/Constants.h"

CPeopleNameSet::CPeopleNameSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 3;
    m_nDefaultType = snapshot;
}

CString CPeopleNameSet::GetDefaultSQL() { return CString("[") + PEOPLE_TABLE + "]"; }

void CPeopleNameSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    CString* texts[] = {&m_LASTNAME, &m_FIRSTNAME, &m_IDNUMBER};
    const char* names[] = {"[LASTNAME]", "[FIRSTNAME]", "[IDNUMBER]"};
    for (size_t i = 0; i < 3; ++i) RFX_Text(pFX, names[i], *texts[i], 255, SQL_VARCHAR, 0);
    for (CString* text : texts) text->MakeUpper();  // as every record set of the tables shows its texts
}
