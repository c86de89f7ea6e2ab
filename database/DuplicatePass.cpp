#include "database/DuplicatePass.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>

#include "core/IniFunctions.h"
#include "database/DataManager.h"
#include "database/ManagerText.h"

const TY_DUPS_TABLE PEOPLE_DUPS = {
    .nIndex = 0,
    .required = {"FIRSTNAME", "LASTNAME", "IDNUMBER"},
    .commas = {"FIRSTNAME", "LASTNAME", "IDNUMBER"},
    .compared = {"FIRSTNAME", "LASTNAME", "IDNUMBER"},
    .comparedWhenSet = {"COMPANY", "LOCATION", "PEOPNOTE", "CUSTOM1LABEL", "CUSTOM1DATA", "CUSTOM2LABEL",
                        "CUSTOM2DATA", "CUSTOM3LABEL", "CUSTOM3DATA", "CUSTOM4LABEL", "CUSTOM4DATA"},
    .repositioned = {"FIRSTNAME", "LASTNAME", "IDNUMBER", "COMPANY", "LOCATION", "PEOPNOTE", "CUSTOM1LABEL",
                     "CUSTOM1DATA", "CUSTOM2LABEL", "CUSTOM2DATA", "CUSTOM3LABEL", "CUSTOM3DATA", "CUSTOM4LABEL",
                     "CUSTOM4DATA"},
};

const TY_DUPS_TABLE FITTEST_DUPS = {
    .nIndex = 1,
    .required = {"FIRSTNAME", "LASTNAME", "IDNUMBER"},
    .commas = {"FIRSTNAME", "LASTNAME", "IDNUMBER", "DESCRIPT", "PROTOCOL"},
    .compared = {"LASTNAME", "FIRSTNAME", "IDNUMBER", "TESTDATE", "DESCRIPT", "TESTTIME", "PROTOCOL"},
    .bUniqueWhenKeyEmpty = TRUE,
    .repositioned = {"LASTNAME", "FIRSTNAME", "IDNUMBER", "TESTDATE", "DESCRIPT", "TESTTIME", "PROTOCOL"},
};

const TY_DUPS_TABLE PROTOCOL_DUPS = {
    .nIndex = 2,
    .compared = {"PROTOCOL"},
    .szKeyMissing = "A protocol has no name.",
    .repositioned = {"PROTOCOL"},
    .bProgressBar = FALSE,
};

const TY_DUPS_TABLE RESPIRAT_DUPS = {
    .nIndex = 3,
    .required = {"DESCRIPT", "MANUFACTUR", "MASKSTYLE", "MODEL"},
    .commas = {"DESCRIPT", "MANUFACTUR", "MODEL", "MASKSTYLE"},
    .compared = {"DESCRIPT", "MANUFACTUR", "MODEL", "MASKSTYLE"},
    .comparedWhenSet = {"FFPASSLEV"},
    .repositioned = {"DESCRIPT", "MANUFACTUR", "MODEL", "MASKSTYLE"},
    .bProgressBar = FALSE,
};

namespace {

using Fields = std::vector<CFieldExchange::Field>;

const CFieldExchange::Field* FindField(const Fields& fields, const char* name)
{
    for (const CFieldExchange::Field& field : fields)
        if (field.name.CompareNoCase(name) == 0) return &field;
    return nullptr;
}

CString* TextOf(const Fields& fields, const char* name)
{
    const CFieldExchange::Field* field = FindField(fields, name);
    return field && field->kind == CFieldExchange::Kind::Text ? static_cast<CString*>(field->member) : nullptr;
}

// A field's value as the set holds it; a date as its seconds, an unset date as empty.
std::string ValueText(const CFieldExchange::Field& field)
{
    if (field.kind == CFieldExchange::Kind::Date) {
        const CTime& time = *static_cast<CTime*>(field.member);
        return time.GetTime() ? std::to_string(time.GetTime()) : std::string();
    }
    return static_cast<CString*>(field.member)->str();
}

// The named fields, found once for the walk; null where the set has no such field.
using FieldRefs = std::vector<const CFieldExchange::Field*>;
FieldRefs FindFields(const Fields& fields, const std::vector<const char*>& names)
{
    FieldRefs refs;
    for (const char* name : names) refs.push_back(FindField(fields, name));
    return refs;
}

// The values of the fields joined by a separator no text holds; empty is FALSE when one is empty.
std::string JoinValues(const FieldRefs& refs, bool* pAllSet = nullptr)
{
    std::string key;
    for (const CFieldExchange::Field* field : refs) {
        const std::string value = field ? ValueText(*field) : std::string();
        if (value.empty() && pAllSet) *pAllSet = false;
        key += value;
        key += '\x1f';
    }
    return key;
}

std::string WholeRow(const Fields& fields)
{
    std::string row;
    for (const CFieldExchange::Field& field : fields) {
        row += ValueText(field);
        row += '\x1f';
    }
    return row;
}

BOOL IsNoRowError(const CDBException* e) { return e->m_nRetCode == AFX_SQL_ERROR_NO_ROWS_AFFECTED; }

// Deletes the row the set stands on with the identical copies the driver takes along; writes nothing back.
void DeleteWithIdenticalCopies(CRecordset& set)
{
    try {
        set.Delete();
    } catch (CDBException* e) {
        if (!IsMultipleRowsError(e)) throw;
        e->Delete();
    }
}

}  // namespace

// One row of the walk as it was read, and what the walk has done with it. Its texts are the index's.
struct CDuplicatePass::TY_ROW {
    std::string_view compared;           // its values of the compared columns
    std::string_view whenSet;            // its values of the columns compared when set, each ended by \x1f
    std::string_view repositioned;       // its values of the columns the kept copy is found by
    size_t whole = 0;                    // a hash of the whole row
    bool keyEmpty = false;               // one of its compared values is empty
    bool unique = false;                 // it has no copies whatever the table holds
    bool gone = false;                   // deleted together with another row
    bool kept = false;                   // the copy kept after a deletion: not examined again

    // The other row is found by this row's count: equal on the compared columns, and on each column
    // compared when set that this row has a value in.
    bool Finds(const TY_ROW& other) const
    {
        std::string_view mine = whenSet, theirs = other.whenSet;
        while (!mine.empty()) {
            const size_t myEnd = mine.find('\x1f'), theirEnd = theirs.find('\x1f');
            if (myEnd > 0 && mine.substr(0, myEnd) != theirs.substr(0, theirEnd)) return false;
            mine.remove_prefix(myEnd + 1);
            theirs.remove_prefix(theirEnd + 1);
        }
        return true;
    }
};

// The texts of the rows, in blocks that never move, so that the rows can point into them.
class CTextStore {
public:
    std::string_view Add(const std::string& text)
    {
        if (text.empty()) return {};
        if (m_blocks.empty() || m_used + text.size() > m_size) {
            m_size = std::max(kBlock, text.size());
            m_blocks.push_back(std::make_unique<char[]>(m_size));
            m_used = 0;
        }
        char* at = m_blocks.back().get() + m_used;
        std::memcpy(at, text.data(), text.size());
        m_used += text.size();
        return {at, text.size()};
    }

private:
    static constexpr size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = 0;
    size_t m_size = 0;
};

// The rows of the walk, grouped by their values of the compared columns, of the repositioning columns
// and by their whole row. The rows of a group are chained in the walk's order; the groups are made
// when the index is first asked, once every row is in.
class CDuplicatePass::CRowIndex {
public:
    struct Texts {
        std::string compared, whenSet, repositioned;
        size_t whole = 0;
        bool keyEmpty = false, unique = false;
    };

    void Add(const Texts& texts)
    {
        TY_ROW row;
        row.compared = m_texts.Add(texts.compared);
        row.whenSet = m_texts.Add(texts.whenSet);
        row.repositioned = texts.repositioned == texts.compared ? row.compared : m_texts.Add(texts.repositioned);
        row.whole = texts.whole;
        row.keyEmpty = texts.keyEmpty;
        row.unique = texts.unique;
        m_rows.push_back(row);
        m_byCompared.Clear();
    }

    TY_ROW& operator[](int index) { return m_rows[static_cast<size_t>(index)]; }
    int Size() const { return static_cast<int>(m_rows.size()); }

    // The live rows the count of the row finds, itself included; *pFuller is set when one of them is
    // not identical to it (a fuller row, or one that differs only in columns not compared).
    int Copies(int index, bool* pFuller)
    {
        const TY_ROW& row = m_rows[static_cast<size_t>(index)];
        *pFuller = false;
        if (row.unique) return 1;
        MakeGroups();
        int copies = 0;
        for (int other = m_byCompared.First(index); other >= 0; other = m_byCompared.Next(other)) {
            const TY_ROW& candidate = m_rows[static_cast<size_t>(other)];
            if (candidate.gone || !row.Finds(candidate)) continue;
            ++copies;
            *pFuller = *pFuller || candidate.whole != row.whole;
        }
        return copies;
    }

    void Remove(int index) { m_rows[static_cast<size_t>(index)].gone = true; }

    // The live rows identical to the row, other than itself.
    std::vector<int> IdenticalTo(int index)
    {
        MakeGroups();
        std::vector<int> identical;
        for (int other = m_byWhole.First(index); other >= 0; other = m_byWhole.Next(other))
            if (other != index && !m_rows[static_cast<size_t>(other)].gone) identical.push_back(other);
        return identical;
    }

    // The first live row after the index that equals it on the repositioning columns; -1 when none.
    int NextEqual(int index)
    {
        MakeGroups();
        for (int other = m_byPosition.First(index); other >= 0; other = m_byPosition.Next(other))
            if (other > index && !m_rows[static_cast<size_t>(other)].gone) return other;
        return -1;
    }

private:
    // Rows with equal keys, each group chained in the rows' order.
    class CGroups {
    public:
        bool IsEmpty() const { return m_first.empty(); }
        void Clear()
        {
            m_first.clear();
            m_next.clear();
        }
        int First(int index) const { return m_first[static_cast<size_t>(index)]; }
        int Next(int index) const { return m_next[static_cast<size_t>(index)]; }
        template <class Key>
        void Make(size_t rows, const Key& key)
        {
            std::vector<int> order(rows);
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
            m_first.assign(rows, -1);
            m_next.assign(rows, -1);
            for (size_t i = 0; i < rows; ++i) {
                const int row = order[i];
                const bool sameAsBefore = i > 0 && !(key(order[i - 1]) < key(row));
                m_first[static_cast<size_t>(row)] = sameAsBefore ? m_first[static_cast<size_t>(order[i - 1])] : row;
                if (sameAsBefore) m_next[static_cast<size_t>(order[i - 1])] = row;
            }
        }

    private:
        std::vector<int> m_first, m_next;
    };

    void MakeGroups()
    {
        if (!m_byCompared.IsEmpty() || m_rows.empty()) return;
        const auto row = [this](int index) -> const TY_ROW& { return m_rows[static_cast<size_t>(index)]; };
        m_byCompared.Make(m_rows.size(), [&](int i) { return row(i).compared; });
        m_byPosition.Make(m_rows.size(), [&](int i) { return row(i).repositioned; });
        m_byWhole.Make(m_rows.size(), [&](int i) { return row(i).whole; });
    }

    CTextStore m_texts;
    std::vector<TY_ROW> m_rows;
    CGroups m_byCompared, m_byPosition, m_byWhole;
};

// The index's entry of the row the set stands on, made from the set's bound members.
class CDuplicatePass::CRowReader {
public:
    CRowReader(CRecordset& set, const TY_DUPS_TABLE& table)
        : m_table(table),
          m_fields(GetBoundFields(set)),
          m_compared(FindFields(m_fields, table.compared)),
          m_whenSet(FindFields(m_fields, table.comparedWhenSet)),
          m_repositioned(FindFields(m_fields, table.repositioned))
    {
    }

    CRowIndex::Texts Read() const
    {
        CRowIndex::Texts row;
        bool allSet = true;
        row.compared = JoinValues(m_compared, &allSet);
        row.keyEmpty = !allSet;
        row.unique = m_table.bUniqueWhenKeyEmpty && row.keyEmpty;
        row.whenSet = JoinValues(m_whenSet);
        row.repositioned = JoinValues(m_repositioned);
        row.whole = std::hash<std::string>()(WholeRow(m_fields));
        return row;
    }

private:
    const TY_DUPS_TABLE& m_table;
    const Fields m_fields;
    const FieldRefs m_compared, m_whenSet, m_repositioned;
};

CDuplicatePass::Result CDuplicatePass::Run(CRecordset& set,
                                           const std::function<std::unique_ptr<CRecordset>()>& makeScratch)
{
    m_nDeleted = m_nIncomplete = 0;
    m_strError.Empty();
    m_progress = TY_DELDUPS_PROGRESS();
    m_progress.nTotal[m_table.nIndex] = 0;
    m_progress.nDeleted[m_table.nIndex] = 0;
    m_display.UpdateCounts(m_progress);
    CRowIndex rows;
    if (!m_table.required.empty() && !CleanUp(set, rows)) return CleanupFailed;
    if (m_table.bProgressBar) {
        m_progress.nPosition = 0;
        m_display.InitProgress(m_progress);
        m_display.SetProgress(m_progress);
    }
    return Walk(set, rows, makeScratch);
}

void CDuplicatePass::ShowDeleted()
{
    m_progress.nDeleted[m_table.nIndex] = m_nDeleted;
    m_display.UpdateCounts(m_progress);
}

// Removes the rows that lack a required value and strips the commas; then reads the table again, so
// that the walk sees the rows as they are now. A row that the driver already changed or deleted
// together with an identical one is passed over.
BOOL CDuplicatePass::CleanUp(CRecordset& set, CRowIndex& rows)
{
    try {
        if (set.IsEOF() && set.IsBOF()) return TRUE;
        const Fields fields = GetBoundFields(set);
        std::vector<CString*> commas, required;
        for (const char* name : m_table.commas)
            if (CString* text = TextOf(fields, name)) commas.push_back(text);
        for (const char* name : m_table.required)
            if (CString* text = TextOf(fields, name)) required.push_back(text);
        const CRowReader reader(set, m_table);
        long before = 0;
        bool changed = false;
        for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
            rows.Add(reader.Read());
            m_progress.nTotal[m_table.nIndex] = ++before;
            m_display.UpdateCounts(m_progress);
            bool incomplete = false;
            for (const CString* text : required) incomplete = incomplete || text->IsEmpty();
            if (!set.CanUpdate()) {
                if (m_onWriteProtected) m_onWriteProtected();
                continue;
            }
            try {
                if (incomplete) {
                    changed = true;
                    set.Delete();
                    continue;
                }
                bool hasComma = false;
                for (CString* text : commas) hasComma = hasComma || text->Find(',') >= 0;
                if (!hasComma) continue;
                changed = true;
                set.Edit();
                for (CString* text : commas) text->Remove(',');
                set.Update();
            } catch (CDBException* e) {
                if (!IsMultipleRowsError(e) && !IsNoRowError(e)) throw;
                e->Delete();
            }
        }
        if (!changed) return TRUE;
        rows = CRowIndex();
        set.Requery();
        long after = 0;
        for (; !set.IsEOF(); set.MoveNext()) ++after;
        if (after) set.MoveFirst();
        m_nIncomplete = static_cast<int>(before - after);
        m_nDeleted = m_nIncomplete;
        m_progress.nTotal[m_table.nIndex] = static_cast<int>(after);
        ShowDeleted();
        return TRUE;
    } catch (CDBException* e) {
        m_strError = e->m_strError;
        e->Delete();
        return FALSE;
    }
}

namespace {
// The deletions of a walk go into the file in transactions of many rows each: a deletion and the
// write-back of its copy are never apart, and a kill loses at most the batch under way, whole.
class CDeletionBatch {
public:
    CDeletionBatch(CDatabase& database, int& deleted) : m_database(database), m_deleted(deleted) {}
    ~CDeletionBatch()
    {
        if (!m_open) return;
        try {
            m_database.Rollback();
        } catch (CDBException* e) {
            e->Delete();
        }
        m_deleted = m_committed;
    }
    void Begin()
    {
        if (m_open) return;
        m_database.BeginTrans();
        m_open = true;
    }
    void Deleted()
    {
        if (++m_rows >= kRowsPerBatch) Commit();
    }
    void Commit()
    {
        if (m_open) m_database.CommitTrans();
        m_open = false;
        m_rows = 0;
        m_committed = m_deleted;
    }

private:
    static constexpr int kRowsPerBatch = 500;
    CDatabase& m_database;
    int& m_deleted;
    int m_committed = m_deleted;
    int m_rows = 0;
    bool m_open = false;
};
}  // namespace

CDuplicatePass::Result CDuplicatePass::Walk(CRecordset& set, CRowIndex& rows,
                                            const std::function<std::unique_ptr<CRecordset>()>& makeScratch)
{
    bool readding = false;
    CDeletionBatch batch(*set.m_pDatabase, m_nDeleted);
    auto end = [&](Result result) {
        batch.Commit();
        return result;
    };
    try {
        if (set.IsEOF() && set.IsBOF()) return Done;
        const CTime deadline = CTime::GetCurrentTime() + CTimeSpan(m_display.GetTimeLimit());
        if (rows.Size() == 0) {
            const CRowReader reader(set, m_table);
            for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) rows.Add(reader.Read());
        }
        // The set stands only on the rows the walk deletes: the index knows the others.
        set.MoveFirst();
        long at = 0;
        std::unique_ptr<CRecordset> saved;
        for (int index = 0;;) {
            PumpPendingMessages();
            if (m_display.IsAborted()) return end(Aborted);
            if (!m_table.bProgressBar) {
                m_progress.nTotal[m_table.nIndex] = index + 1;
                m_display.UpdateCounts(m_progress);
            }
            TY_ROW& row = rows[index];
            if (!row.gone && row.keyEmpty && m_table.szKeyMissing) {
                m_strError = m_table.szKeyMissing;
                return end(Failed);
            }
            bool fuller = false;
            if (!row.gone && !row.kept && rows.Copies(index, &fuller) > 1) {
                if (index != at) set.Move(index - at);
                at = index;
                if (!saved) saved = makeScratch();
                CopyBoundMembers(set, *saved);
                batch.Begin();
                auto removeFromIndex = [&](int gone) {
                    rows.Remove(gone);
                    ++m_nDeleted;
                };
                if (fuller) {
                    // A fuller copy stays: the row goes with every identical copy of it.
                    DeleteWithIdenticalCopies(set);
                    for (int other : rows.IdenticalTo(index)) removeFromIndex(other);
                    removeFromIndex(index);
                } else if (DeleteKeepingOneCopy(set, *saved, &readding)) {
                    // The driver took the identical copies with the row; the row stands for the one written back.
                    for (int other : rows.IdenticalTo(index)) removeFromIndex(other);
                } else {
                    removeFromIndex(index);
                }
                if (rows[index].gone)
                    if (int next = rows.NextEqual(index); next >= 0) rows[next].kept = true;
                batch.Deleted();
                ShowDeleted();
            }
            if (++index == rows.Size()) break;
            if (CTime::GetCurrentTime() > deadline) return end(TimedOut);
            if (m_table.bProgressBar) {
                ++m_progress.nPosition;
                m_display.SetProgress(m_progress);
            }
        }
        if (m_table.bProgressBar) {
            m_progress.nPosition = 0;
            m_display.SetProgress(m_progress);
        }
        return end(Done);
    } catch (CDBException* e) {
        m_strError = e->m_strError;
        e->Delete();
        return readding ? ReaddFailed : Failed;
    }
}
