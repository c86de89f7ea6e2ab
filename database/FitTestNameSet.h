#pragma once
// The columns of the Fittest table that the fit-test name list shows, in the order of the index that
// serves the list's sort: a record set that reads six fields of each row instead of all of them.
#include "database/NameListSet.h"

class CFitTestNameSet : public CNameListSet {
public:
    explicit CFitTestNameSet(CDatabase* pDatabase = nullptr);

    // The column of TESTDATE among the set's fields, for its value as stored.
    static constexpr short TESTDATE_COLUMN = 0;

    void DoFieldExchange(CFieldExchange* pFX) override;

    CTime m_TESTDATE;
    CString m_LASTNAME;
    CString m_FIRSTNAME;
    CString m_IDNUMBER;
    CString m_DESCRIPT;
    CString m_TESTTIME;
};
