#pragma once
// The catalogue's list of tables (SQLTables): one row per table.
#include "platform/data/Afxdb.h"

class CTableInfoSet : public CRecordset {
public:
    explicit CTableInfoSet(CDatabase* pDatabase);

    // Each argument may be null (all). FALSE when the driver has no table catalogue; throws CDBException.
    BOOL Open(LPCSTR pszTableQualifier = nullptr, LPCSTR pszTableOwner = nullptr, LPCSTR pszTableName = nullptr,
              LPCSTR pszTableType = nullptr, UINT nOpenType = forwardOnly);
    void DoFieldExchange(CFieldExchange* pFX) override;

    CString m_strTableQualifier;
    CString m_strTableOwner;
    CString m_strTableName;
    CString m_strTableType;
    CString m_strRemarks;

private:
    using CRecordset::Open;  // a catalogue set is opened on the catalogue only
};
