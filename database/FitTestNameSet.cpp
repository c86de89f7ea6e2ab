#include "database/FitTestNameSet.h"

#include "core/Constants.h"

CFitTestNameSet::CFitTestNameSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 6;
    m_nDefaultType = snapshot;
}

CString CFitTestNameSet::GetDefaultSQL() { return CString("[") + FITTEST_TABLE + "]"; }

void CFitTestNameSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Date(pFX, "[TESTDATE]", m_TESTDATE);
    CString* texts[] = {&m_LASTNAME, &m_FIRSTNAME, &m_IDNUMBER, &m_DESCRIPT, &m_TESTTIME};
    const char* names[] = {"[LASTNAME]", "[FIRSTNAME]", "[IDNUMBER]", "[DESCRIPT]", "[TESTTIME]"};
    for (size_t i = 0; i < 5; ++i) RFX_Text(pFX, names[i], *texts[i], 255, SQL_VARCHAR, 0);
    for (CString* text : texts) text->MakeUpper();  // as every record set of the tables shows its texts
}
