#pragma once
// The columns of the People table that the people's name list shows, in the order of the index that
// serves the list's sort: a record set that reads three fields of each row instead of all of them.
#include "database/NameListSet.h"

class CPeopleNameSet : public CNameListSet {
public:
    explicit CPeopleNameSet(CDatabase* pDatabase = nullptr);

    void DoFieldExchange(CFieldExchange* pFX) override;

    CString m_LASTNAME;
    CString m_FIRSTNAME;
    CString m_IDNUMBER;
};
