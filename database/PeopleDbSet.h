#pragma once
// The record set of the People table: one tested person. One member per column, in column order.
#include "platform/data/Afxdb.h"

class CPeopleDbSet : public CRecordset {
public:
    explicit CPeopleDbSet(CDatabase* pDatabase = nullptr);
    ~CPeopleDbSet() override = default;

    CString GetDefaultConnect() override;
    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    CString m_FIRSTNAME;
    CString m_LASTNAME;
    CString m_IDNUMBER;
    CString m_COMPANY;
    CString m_LOCATION;
    CString m_PEOPNOTE;
    CString m_CUSTOM1LABEL;
    CString m_CUSTOM1DATA;
    CString m_CUSTOM2LABEL;
    CString m_CUSTOM2DATA;
    CString m_CUSTOM3LABEL;
    CString m_CUSTOM3DATA;
    CString m_CUSTOM4LABEL;
    CString m_CUSTOM4DATA;
};
