/*
 * Sets derived record sets up as snapshots of the table they name and binds their texts.
 */
#include "database/NameListSet.h"

CNameListSet::CNameListSet(CDatabase* pDatabase, const char* table, int fields) : CRecordset(pDatabase), m_table(table)
{
    m_nFields = fields;
    m_nDefaultType = snapshot;
}

CString CNameListSet::GetDefaultSQL() { return CString("[") + m_table + "]"; }

void CNameListSet::ExchangeTexts(CFieldExchange* pFX, std::initializer_list<std::pair<const char*, CString*>> texts)
{
    for (const auto& [name, member] : texts) RFX_Text(pFX, name, *member, 255, SQL_VARCHAR, 0);
    // Runs after the exchange, which fills the members with the stored text.
    for (const auto& [name, member] : texts) member->MakeUpper();
}
