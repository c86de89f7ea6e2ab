/*
 * Reads the list of tables that an ODBC driver reports as an ordinary recordset: Open hands the
 * SQLTables call to OpenCatalog, and DoFieldExchange binds the columns of each result row to the
 * members.
 */
#include "database/TableInfoSet.h"

#include "database/CatalogText.h"

// Must equal the number of RFX calls in DoFieldExchange, since the recordset sizes its field
// bookkeeping from it.
CTableInfoSet::CTableInfoSet(CDatabase* pDatabase) : CRecordset(pDatabase) { m_nFields = 5; }

BOOL CTableInfoSet::Open(LPCSTR pszTableQualifier, LPCSTR pszTableOwner, LPCSTR pszTableName, LPCSTR pszTableType,
                         UINT nOpenType)
{
    return OpenCatalog(SQL_API_SQLTABLES, nOpenType, [&](HSTMT hstmt) {
        return SQLTables(hstmt, CatalogText(pszTableQualifier), CatalogLength(pszTableQualifier),
                         CatalogText(pszTableOwner), CatalogLength(pszTableOwner), CatalogText(pszTableName),
                         CatalogLength(pszTableName), CatalogText(pszTableType), CatalogLength(pszTableType));
    });
}

void CTableInfoSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "TABLE_QUALIFIER", m_strTableQualifier);
    RFX_Text(pFX, "TABLE_OWNER", m_strTableOwner);
    RFX_Text(pFX, "TABLE_NAME", m_strTableName);
    RFX_Text(pFX, "TABLE_TYPE", m_strTableType);
    RFX_Text(pFX, "REMARKS", m_strRemarks);
}
