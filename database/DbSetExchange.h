#pragma once
// The field exchange that the six record sets share: every column of the table's definition, in
// order, under its bracketed name (dates as CTime, texts of at most 255 characters), each text member
// upper-cased as it is exchanged (a member that a narrow fetch passes over keeps what it holds).
#include <vector>

#include "database/TableDefs.h"
#include "platform/data/Afxdb.h"

// One bound member of a record set: a text or a date.
template <class T>
struct TY_BOUND_MEMBER {
    CString T::*text = nullptr;
    CTime T::*date = nullptr;
};

// "[NAME]" of each column of the table, built once.
const std::vector<CString>& GetBracketedColumnNames(const CString& table);

template <class T>
void ExchangeTableColumns(CFieldExchange* pFX, T& set, const CString& table, const std::vector<TY_BOUND_MEMBER<T>>& members)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    const std::vector<CString>& names = GetBracketedColumnNames(table);
    for (size_t i = 0; i < members.size() && i < names.size(); ++i) {
        if (members[i].date) {
            RFX_Date(pFX, names[i], set.*members[i].date);
        } else {
            RFX_Text(pFX, names[i], set.*members[i].text, 255, SQL_VARCHAR, 0);
            if (pFX->ValueExchanged()) (set.*members[i].text).MakeUpper();  // while the text is at hand
        }
    }
    for (size_t i = names.size(); i < members.size(); ++i)
        if (members[i].text) (set.*members[i].text).MakeUpper();
}
