#pragma once
// The record set of the Respirat table: one respirator. One member per column, in column order.
#include "platform/data/Afxdb.h"

class CRespDbSet : public CRecordset {
public:
    explicit CRespDbSet(CDatabase* pDatabase = nullptr);
    ~CRespDbSet() override = default;

    CString GetDefaultConnect() override;
    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    CString m_MANUFACTUR;
    CString m_MODEL;
    CString m_MASKSTYLE;
    CString m_APPROVAL;
    CString m_FFPASSLEV;
    CString m_DESCRIPT;
    CString m_DBINFO;
    CString m_FUTURE1;
    CString m_FUTURE2;
    CString m_CLASS;
};
