#pragma once
// Field exchange in the class library's shape: a record set's DoFieldExchange calls one RFX_ function
// per bound column, and the record set runs it to read a row, to collect values and to bind names.
#include <vector>

#include "platform/base/String.h"
#include "platform/base/Time.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/Sql.h"

class CRecordset;

class CFieldExchange {
public:
    enum FieldType { noFieldType = -1, outputColumn = 0, param = 1 };
    enum Operation { Name, Fetch, Collect, SetFieldNull, MarkForUpdate };
    enum class Kind { Text, Long, Int, Single, Double, Bool, Byte, Date };

    // One bound field: its column name (without brackets) and the member that holds it.
    struct Field {
        CString name;
        Kind kind;
        void* member;
        int maxLength;
    };

    CFieldExchange(Operation operation, CRecordset* recordset) : m_nOperation(operation), m_prs(recordset) {}
    void SetFieldType(UINT fieldType) { m_nFieldType = fieldType; }

    // Called by the RFX_ functions.
    void Exchange(LPCTSTR name, Kind kind, void* member, int maxLength = 0);
    // The field just exchanged was not passed over by a narrow fetch: what a set does to its members on
    // every exchange is due for it.
    bool ValueExchanged() const { return m_bValueExchanged; }

    static CEngineValue ValueOf(const Field& field);
    static void Assign(const Field& field, const CEngineValue& value);
    static void Assign(const Field& field, bool null, std::string_view text);

    Operation m_nOperation;
    UINT m_nFieldType = outputColumn;
    CRecordset* m_prs;
    std::vector<Field> m_fields;        // Name: the fields found
    std::vector<CEngineValue> m_values; // Collect: their values
    const CEngineRow* m_pRow = nullptr; // Fetch: the row
    const std::vector<int>* m_pColumns = nullptr;  // Fetch: column of each field in the row, -1: not fetched

private:
    size_t m_nField = 0;
    bool m_bValueExchanged = false;
};

void RFX_Text(CFieldExchange* pFX, LPCTSTR name, CString& value, int maxLength = 255, int columnType = SQL_VARCHAR,
              short scale = 0);
void RFX_Long(CFieldExchange* pFX, LPCTSTR name, long& value);
void RFX_Int(CFieldExchange* pFX, LPCTSTR name, int& value);
void RFX_Single(CFieldExchange* pFX, LPCTSTR name, float& value);
void RFX_Double(CFieldExchange* pFX, LPCTSTR name, double& value);
void RFX_Bool(CFieldExchange* pFX, LPCTSTR name, BOOL& value);
void RFX_Byte(CFieldExchange* pFX, LPCTSTR name, BYTE& value);
void RFX_Date(CFieldExchange* pFX, LPCTSTR name, CTime& value);

// Dates are stored as text "YYYY-MM-DD HH:MM:SS" in local wall-clock time.
CString AfxFormatDbDate(const CTime& time);
CTime AfxParseDbDate(const CString& text);
