#pragma once
// The record set of the Custom table: the four custom field labels. One member per column, in column order.
#include "platform/data/Afxdb.h"

class CCustomDbSet : public CRecordset {
public:
    explicit CCustomDbSet(CDatabase* pDatabase = nullptr);
    ~CCustomDbSet() override = default;

    CString GetDefaultConnect() override;
    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    CString m_CUSTOM1LABEL;
    CString m_CUSTOM2LABEL;
    CString m_CUSTOM3LABEL;
    CString m_CUSTOM4LABEL;
};
