#pragma once
// What the record sets of the name lists share: a snapshot of the few columns of one table that a
// name list shows, its texts in capitals as every record set of the tables shows them.
#include <initializer_list>
#include <utility>

#include "platform/data/Afxdb.h"

class CNameListSet : public CRecordset {
public:
    CString GetDefaultSQL() override;

protected:
    CNameListSet(CDatabase* pDatabase, const char* table, int fields);
    // Exchanges each text column with its member, the member then in capitals.
    static void ExchangeTexts(CFieldExchange* pFX, std::initializer_list<std::pair<const char*, CString*>> texts);

private:
    const char* m_table;
};
