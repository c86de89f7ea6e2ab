#include "database/DataManager.h"

#include <algorithm>
#include <set>

namespace {
bool IsAsciiText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
}  // namespace

bool IsInListOrder(const CString& a, const CString& b)
{
    const int noCase = a.CompareNoCase(b);
    return noCase != 0 ? noCase < 0 : a < b;
}

void PutInListOrder(std::vector<CString>& values)
{
    if (!std::is_sorted(values.begin(), values.end(), IsInListOrder)) std::sort(values.begin(), values.end(), IsInListOrder);
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The engine orders the column by its case-blind collation, which folds ASCII letters only: ASCII texts,
// in capitals, come in the list's order, each once but where a value cut to the column's width equals
// the one before. A text with other letters stands in the list after the ASCII texts that begin as it
// does, as the engine puts it, but in another order among texts like it (a letter in either case is one
// value): it waits until a text read stands after it in the list. A letter whose capital is ASCII puts
// its text among those before it: from there on the values are put in order at the end, with the rest.
void ReadDistinctTexts(CEngineDatabase& connection, const std::string& sql, const CFieldExchange::Field& field,
                       CListFill::Reader& reader)
{
    CString& member = *static_cast<CString*>(field.member);
    CListOrder order(reader, &IsInListOrder, &PutInListOrder, true);
    connection.ReadKept(sql, {}, [&](const CEngineRow& row) {
        const std::string_view stored = row.IsNull(0) ? std::string_view() : row.View(0);
        CFieldExchange::Assign(field, row.IsNull(0), stored);
        member.MakeUpper();
        const bool ascii = IsAsciiText(stored);
        order.Add(member);
        if (ascii) order.GiveUpTo(member);
    });
    order.End();
}

// The engine orders the column by its case-blind collation, which folds ASCII letters only: of the values
// stored as ASCII texts, those equal without regard to case are one value, and the capitals of those
// read stand in ascending order. A value stored with other letters may equal, without regard to case,
// one stored with other letters read before it that is not the one just before (a letter outside ASCII
// never equals an ASCII one).
void ReadEachValueOnce(CEngineDatabase& connection, const std::string& sql, const CFieldExchange::Field& field,
                       CListFill::Reader& reader, TY_VALUES_READ& read)
{
    CString& member = *static_cast<CString*>(field.member);
    auto noCaseLess = [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; };
    std::set<CString, decltype(noCaseLess)> wideRead(noCaseLess);
    CString before;
    connection.ReadKept(sql, {}, [&](const CEngineRow& row) {
        const std::string_view stored = row.IsNull(0) ? std::string_view() : row.View(0);
        CFieldExchange::Assign(field, row.IsNull(0), stored);
        member.MakeUpper();
        bool repeats = member.IsEmpty() || member.CompareNoCase(before) == 0;
        if (!IsAsciiText(stored)) {
            read.wide = true;
            repeats = repeats || wideRead.count(member) > 0;
            wideRead.insert(member);
        }
        before = member;
        if (!repeats) reader.Append(member);
    });
}

std::vector<CFieldExchange::Field> GetBoundFields(CRecordset& set)
{
    CFieldExchange fx(CFieldExchange::Name, &set);
    fx.m_fields.reserve(set.m_nFields);
    set.DoFieldExchange(&fx);
    return fx.m_fields;
}

void CopyBoundMembers(CRecordset& from, CRecordset& to)
{
    std::vector<CFieldExchange::Field> source = GetBoundFields(from);
    std::vector<CFieldExchange::Field> target = GetBoundFields(to);
    for (size_t i = 0; i < source.size() && i < target.size(); ++i) {
        if (source[i].kind == CFieldExchange::Kind::Date)
            *static_cast<CTime*>(target[i].member) = *static_cast<CTime*>(source[i].member);
        else
            *static_cast<CString*>(target[i].member) = *static_cast<CString*>(source[i].member);
    }
}

bool SameBoundMembers(CRecordset& a, CRecordset& b)
{
    std::vector<CFieldExchange::Field> left = GetBoundFields(a);
    std::vector<CFieldExchange::Field> right = GetBoundFields(b);
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i) {
        const bool same = left[i].kind == CFieldExchange::Kind::Date
                              ? *static_cast<CTime*>(left[i].member) == *static_cast<CTime*>(right[i].member)
                              : *static_cast<CString*>(left[i].member) == *static_cast<CString*>(right[i].member);
        if (!same)
            return false;
    }
    return true;
}

void RunInTransaction(CDatabase& database, const std::function<void()>& step)
{
    database.BeginTrans();
    try {
        step();
    } catch (CDBException*) {
        database.Rollback();
        throw;
    }
    database.CommitTrans();
}

BOOL DeleteKeepingOneCopy(CRecordset& set, CRecordset& saved, bool* pReadding)
{
    try {
        set.Delete();
        return FALSE;
    } catch (CDBException* e) {
        if (!IsMultipleRowsError(e)) throw;
        e->Delete();
    }
    WriteBack(set, [&] { CopyBoundMembers(saved, set); }, pReadding);
    return TRUE;
}

void ForgetRowsBeforeAdding(CRecordset& set)
{
    set.m_strFilter = "1 = 0";
    set.Requery();
}

void WriteBack(CRecordset& set, const std::function<void()>& fill, bool* pReadding)
{
    if (pReadding) *pReadding = true;
    set.AddNew();
    fill();
    set.Update();
    if (pReadding) *pReadding = false;
}
