#pragma once
// The columns of the People table that the people's name list shows, in the order of the index that
// serves the list's sort: a record set that reads three fields of each row instead of all of them.
#include "platform/data/Afxdb.h"

class CPeopleNameSet : public CRecordset {
public:
    explicit CPeopleNameSet(CDatabase* pDatabase = nullptr);

    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    CString m_LASTNAME;
    CString m_FIRSTNAME;
    CString m_IDNUMBER;
};
