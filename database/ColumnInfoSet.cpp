/*
 * Reads the column catalogue as a recordset: Open runs SQLColumns through OpenCatalog, and
 * DoFieldExchange ties the result columns to the members.
 */
#include "database/ColumnInfoSet.h"

#include "database/CatalogText.h"

// The count must equal the number of RFX calls in DoFieldExchange, twelve from TABLE_QUALIFIER to
// REMARKS, so a change to one needs a change to the other.
CColumnInfoSet::CColumnInfoSet(CDatabase* pDatabase) : CRecordset(pDatabase) { m_nFields = 12; }

BOOL CColumnInfoSet::Open(LPCSTR pszTableQualifier, LPCSTR pszTableOwner, LPCSTR pszTableName, LPCSTR pszColumnName,
                          UINT nOpenType)
{
    return OpenCatalog(SQL_API_SQLCOLUMNS, nOpenType, [&](HSTMT hstmt) {
        return SQLColumns(hstmt, CatalogText(pszTableQualifier), CatalogLength(pszTableQualifier),
                          CatalogText(pszTableOwner), CatalogLength(pszTableOwner), CatalogText(pszTableName),
                          CatalogLength(pszTableName), CatalogText(pszColumnName), CatalogLength(pszColumnName));
    });
}

void CColumnInfoSet::DoFieldExchange(CFieldExchange* pFX)
{
    // Must come before the RFX calls, as it marks the fields that follow as result columns and not
    // parameters.
    pFX->SetFieldType(CFieldExchange::outputColumn);
    // The calls follow the order in which SQLColumns returns its columns, so they must not be
    // rearranged.
    RFX_Text(pFX, "TABLE_QUALIFIER", m_strTableQualifier);
    RFX_Text(pFX, "TABLE_OWNER", m_strTableOwner);
    RFX_Text(pFX, "TABLE_NAME", m_strTableName);
    RFX_Text(pFX, "COLUMN_NAME", m_strColumnName);
    RFX_Int(pFX, "DATA_TYPE", m_nDataType);
    RFX_Text(pFX, "TYPE_NAME", m_strTypeName);
    RFX_Long(pFX, "PRECISION", m_nPrecision);
    RFX_Long(pFX, "LENGTH", m_nLength);
    RFX_Int(pFX, "SCALE", m_nScale);
    RFX_Int(pFX, "RADIX", m_nRadix);
    RFX_Int(pFX, "NULLABLE", m_nNullable);
    RFX_Text(pFX, "REMARKS", m_strRemarks);
}
