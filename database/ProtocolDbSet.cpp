/*
 * Binds each CRecordset column of the protocol table to one CString member, so a row is read and
 * written as text. The constructor sets the column count and the record set type, the two
 * GetDefault methods supply the data source and the table, and DoFieldExchange passes the member
 * list on for the transfer. The count and the list have to change together.
 */
#include "database/ProtocolDbSet.h"

#include "core/Constants.h"
#include "database/DbSetExchange.h"

CProtocolDbSet::CProtocolDbSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Must equal the number of entries in the list of DoFieldExchange: 4 leading columns, 12
    // exercises of 3 columns (36), PERIOD, 3 N columns, 12 MASKSMP columns and ENDONEXFFFAIL, so 4
    // + 36 + 1 + 3 + 12 + 1 = 57.
    m_nFields = 57;
    m_nDefaultType = snapshot;
}

CString CProtocolDbSet::GetDefaultConnect() { return "ODBC;DSN=TavolenData"; }

// A bare table name instead of a SELECT: CRecordset builds the statement from it and the bound
// columns.
CString CProtocolDbSet::GetDefaultSQL() { return CString("[") + PROTOCOL_TABLE + "]"; }

void CProtocolDbSet::DoFieldExchange(CFieldExchange* pFX)
{
    // Built once and shared by every record set, which works because the entries are pointers to
    // members and *this supplies the object. They carry no column names, so keep them in the order
    // in which Protocol() in TableDefs.cpp lists the columns.
    static const std::vector<TY_BOUND_MEMBER<CProtocolDbSet>> members = {
        {&CProtocolDbSet::m_PROTOCOL},
        {&CProtocolDbSet::m_AMBPURGE},
        {&CProtocolDbSet::m_AMBSAMPLE},
        {&CProtocolDbSet::m_MASKPURGE},
        {&CProtocolDbSet::m_EXERCISE1},
        {&CProtocolDbSet::m_MASKSAMP1},
        {&CProtocolDbSet::m_EXCLUDE1},
        {&CProtocolDbSet::m_EXERCISE2},
        {&CProtocolDbSet::m_MASKSAMP2},
        {&CProtocolDbSet::m_EXCLUDE2},
        {&CProtocolDbSet::m_EXERCISE3},
        {&CProtocolDbSet::m_MASKSAMP3},
        {&CProtocolDbSet::m_EXCLUDE3},
        {&CProtocolDbSet::m_EXERCISE4},
        {&CProtocolDbSet::m_MASKSAMP4},
        {&CProtocolDbSet::m_EXCLUDE4},
        {&CProtocolDbSet::m_EXERCISE5},
        {&CProtocolDbSet::m_MASKSAMP5},
        {&CProtocolDbSet::m_EXCLUDE5},
        {&CProtocolDbSet::m_EXERCISE6},
        {&CProtocolDbSet::m_MASKSAMP6},
        {&CProtocolDbSet::m_EXCLUDE6},
        {&CProtocolDbSet::m_EXERCISE7},
        {&CProtocolDbSet::m_MASKSAMP7},
        {&CProtocolDbSet::m_EXCLUDE7},
        {&CProtocolDbSet::m_EXERCISE8},
        {&CProtocolDbSet::m_MASKSAMP8},
        {&CProtocolDbSet::m_EXCLUDE8},
        {&CProtocolDbSet::m_EXERCISE9},
        {&CProtocolDbSet::m_MASKSAMP9},
        {&CProtocolDbSet::m_EXCLUDE9},
        {&CProtocolDbSet::m_EXERCISE10},
        {&CProtocolDbSet::m_MASKSAMP10},
        {&CProtocolDbSet::m_EXCLUDE10},
        {&CProtocolDbSet::m_EXERCISE11},
        {&CProtocolDbSet::m_MASKSAMP11},
        {&CProtocolDbSet::m_EXCLUDE11},
        {&CProtocolDbSet::m_EXERCISE12},
        {&CProtocolDbSet::m_MASKSAMP12},
        {&CProtocolDbSet::m_EXCLUDE12},
        {&CProtocolDbSet::m_PERIOD},
        {&CProtocolDbSet::m_AMBPURGEN},
        {&CProtocolDbSet::m_AMBSAMPLEN},
        {&CProtocolDbSet::m_MASKPURGEN},
        {&CProtocolDbSet::m_MASKSMP1N},
        {&CProtocolDbSet::m_MASKSMP2N},
        {&CProtocolDbSet::m_MASKSMP3N},
        {&CProtocolDbSet::m_MASKSMP4N},
        {&CProtocolDbSet::m_MASKSMP5N},
        {&CProtocolDbSet::m_MASKSMP6N},
        {&CProtocolDbSet::m_MASKSMP7N},
        {&CProtocolDbSet::m_MASKSMP8N},
        {&CProtocolDbSet::m_MASKSMP9N},
        {&CProtocolDbSet::m_MASKSMP10N},
        {&CProtocolDbSet::m_MASKSMP11N},
        {&CProtocolDbSet::m_MASKSMP12N},
        {&CProtocolDbSet::m_ENDONEXFFFAIL},
    };
    ExchangeTableColumns(pFX, *this, PROTOCOL_TABLE, members);
}
