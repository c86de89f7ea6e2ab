#pragma once
// The catalogue's list of columns (SQLColumns): one row per column of a table, in the table's order.
#include "platform/data/Afxdb.h"

class CColumnInfoSet : public CRecordset {
public:
    explicit CColumnInfoSet(CDatabase* pDatabase);

    // Each argument may be null (all). FALSE when the driver has no column catalogue; throws CDBException.
    BOOL Open(LPCSTR pszTableQualifier = nullptr, LPCSTR pszTableOwner = nullptr, LPCSTR pszTableName = nullptr,
              LPCSTR pszColumnName = nullptr, UINT nOpenType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    CString m_strTableQualifier;
    CString m_strTableOwner;
    CString m_strTableName;
    CString m_strColumnName;
    int m_nDataType = 0;
    CString m_strTypeName;
    long m_nPrecision = 0;
    long m_nLength = 0;
    int m_nScale = 0;
    int m_nRadix = 0;
    int m_nNullable = 0;
    CString m_strRemarks;

private:
    using CRecordset::Open;  // a catalogue set is opened on the catalogue only
};
