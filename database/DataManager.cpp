#include "database/DataManager.h"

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
