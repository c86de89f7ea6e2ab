#pragma once
// The record set of the Daily table: one daily check of the instrument. One member per column, in column order.
#include "platform/data/Afxdb.h"

class CDailyCheckDbSet : public CRecordset {
public:
    explicit CDailyCheckDbSet(CDatabase* pDatabase = nullptr);
    ~CDailyCheckDbSet() override = default;

    CString GetDefaultConnect() override;
    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    CString m_SERIALNO;
    CTime m_DATE;
    CString m_PARTICLE;
    CString m_ZERO;
    CString m_MAXFF;
    CString m_AMBIENT;
    CString m_SAMPLE;
    CString m_MINFF;
    CString m_DBINFO;
    CString m_FUTURE1;
    CString m_FUTURE2;
    CString m_N95VANT;
};
