/*
 * Holds a tagged value whose text or date is owned by the private pointers and exposed through raw
 * ones.
 */
#pragma once
// A field value of any type, as GetFieldValue gives it.
#include <memory>

#include "platform/base/String.h"
#include "platform/data/Sql.h"

enum { DBVT_NULL, DBVT_BOOL, DBVT_UCHAR, DBVT_SHORT, DBVT_LONG, DBVT_SINGLE, DBVT_DOUBLE, DBVT_DATE, DBVT_STRING,
       DBVT_BINARY };

class CDBVariant {
public:
    CDBVariant() = default;
    CDBVariant(const CDBVariant&) = delete;
    CDBVariant& operator=(const CDBVariant&) = delete;

    void Clear();
    void SetString(const CString& text);
    void SetDate(const TIMESTAMP_STRUCT& date);

    DWORD m_dwType = DBVT_NULL;
    BOOL m_boolVal = FALSE;
    unsigned char m_chVal = 0;
    short m_iVal = 0;
    long m_lVal = 0;
    float m_fltVal = 0;
    double m_dblVal = 0;
    // Both raw pointers are borrowed from the owners below: they go stale at the next Clear or
    // setter and must not be deleted.
    CString* m_pstring = nullptr;
    TIMESTAMP_STRUCT* m_pdate = nullptr;

private:
    std::unique_ptr<CString> m_string;
    std::unique_ptr<TIMESTAMP_STRUCT> m_date;
};
