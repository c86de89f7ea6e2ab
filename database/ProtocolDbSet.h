/*
 * Holds the current row of an ODBC record set as text. CRecordset calls DoFieldExchange for
 * reading as well as for writing, so the members are both the result of a fetch and the source of
 * a save. A new column needs a member here, an entry in DoFieldExchange and a higher m_nFields.
 */
#pragma once
// The record set of the Protocol table: one exercise protocol. One member per column, in column order.
#include "platform/data/Afxdb.h"

class CProtocolDbSet : public CRecordset {
public:
    explicit CProtocolDbSet(CDatabase* pDatabase = nullptr);
    ~CProtocolDbSet() override = default;

    CString GetDefaultConnect() override;
    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    CString m_PROTOCOL;
    // Times and flags are text here, while TY_PROTOCOL keeps them as int and BOOL, so they need
    // converting on the way.
    CString m_AMBPURGE;
    CString m_AMBSAMPLE;
    CString m_MASKPURGE;
    CString m_EXERCISE1;
    CString m_MASKSAMP1;
    CString m_EXCLUDE1;
    CString m_EXERCISE2;
    CString m_MASKSAMP2;
    CString m_EXCLUDE2;
    CString m_EXERCISE3;
    CString m_MASKSAMP3;
    CString m_EXCLUDE3;
    CString m_EXERCISE4;
    CString m_MASKSAMP4;
    CString m_EXCLUDE4;
    CString m_EXERCISE5;
    CString m_MASKSAMP5;
    CString m_EXCLUDE5;
    CString m_EXERCISE6;
    CString m_MASKSAMP6;
    CString m_EXCLUDE6;
    CString m_EXERCISE7;
    CString m_MASKSAMP7;
    CString m_EXCLUDE7;
    CString m_EXERCISE8;
    CString m_MASKSAMP8;
    CString m_EXCLUDE8;
    CString m_EXERCISE9;
    CString m_MASKSAMP9;
    CString m_EXCLUDE9;
    CString m_EXERCISE10;
    CString m_MASKSAMP10;
    CString m_EXCLUDE10;
    CString m_EXERCISE11;
    CString m_MASKSAMP11;
    CString m_EXCLUDE11;
    CString m_EXERCISE12;
    CString m_MASKSAMP12;
    CString m_EXCLUDE12;
    CString m_PERIOD;
    CString m_AMBPURGEN;
    CString m_AMBSAMPLEN;
    CString m_MASKPURGEN;
    // The number stands before the N, as in the format MASKSMP%dN of TableDefs.cpp.
    CString m_MASKSMP1N;
    CString m_MASKSMP2N;
    CString m_MASKSMP3N;
    CString m_MASKSMP4N;
    CString m_MASKSMP5N;
    CString m_MASKSMP6N;
    CString m_MASKSMP7N;
    CString m_MASKSMP8N;
    CString m_MASKSMP9N;
    CString m_MASKSMP10N;
    CString m_MASKSMP11N;
    CString m_MASKSMP12N;
    CString m_ENDONEXFFFAIL;
};
