#include "database/DuplicatePass.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/IniFunctions.h"
#include "database/DataManager.h"
#include "database/ManagerText.h"
#include "platform/base/Tick.h"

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

// A test's results, and what else tells one test from another: two tests of one key and minute with
// other results, another mask size, operator or instrument are two tests.
#define FITTEST_RESULTS                                                                                          \
    "MASKSIZE", "OPERATOR", "SERIALNO", "FITFACT1", "PASS1", "FITFACT2", "PASS2", "FITFACT3", "PASS3", "FITFACT4", "PASS4", "FITFACT5", "PASS5",     \
        "FITFACT6", "PASS6", "FITFACT7", "PASS7", "FITFACT8", "PASS8", "FITFACT9", "PASS9", "FITFACT10", "PASS10", \
        "FITFACT11", "PASS11", "FITFACT12", "PASS12", "AVGAMBIENT", "OVERALLFF", "OVERALLPAS"

const TY_DUPS_TABLE FITTEST_DUPS = {
    .nIndex = 1,
    .required = {"FIRSTNAME", "LASTNAME", "IDNUMBER"},
    .commas = {"FIRSTNAME", "LASTNAME", "IDNUMBER", "DESCRIPT", "PROTOCOL"},
    .compared = {"LASTNAME", "FIRSTNAME", "IDNUMBER", "TESTDATE", "DESCRIPT", "TESTTIME", "PROTOCOL"},
    .results = {FITTEST_RESULTS},
    .bUniqueWhenKeyEmpty = TRUE,
    .repositioned = {"LASTNAME", "FIRSTNAME", "IDNUMBER", "TESTDATE", "DESCRIPT", "TESTTIME", "PROTOCOL", FITTEST_RESULTS},
};
#undef FITTEST_RESULTS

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
void AppendValue(std::string& to, const CFieldExchange::Field& field)
{
    if (field.kind == CFieldExchange::Kind::Date) {
        const CTime& time = *static_cast<CTime*>(field.member);
        if (time.GetTime()) to += std::to_string(time.GetTime());
        return;
    }
    to += static_cast<CString*>(field.member)->str();
}

std::string ValueText(const CFieldExchange::Field& field)
{
    std::string value;
    AppendValue(value, field);
    return value;
}

// The places of the named fields among the bound fields; -1 where the set has no such field.
using Places = std::vector<int>;
Places FindPlaces(const Fields& fields, const std::vector<const char*>& names)
{
    Places places;
    for (const char* name : names) {
        const CFieldExchange::Field* field = FindField(fields, name);
        places.push_back(field ? static_cast<int>(field - fields.data()) : -1);
    }
    return places;
}

Places Joined(Places first, const Places& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The values of the fields at the places, each ended by a separator no text holds; *pAllSet is false
// when one is empty.
std::string JoinValues(const Fields& fields, const Places& places, bool* pAllSet = nullptr)
{
    std::string key;
    for (int place : places) {
        const size_t before = key.size();
        if (place >= 0) AppendValue(key, fields[static_cast<size_t>(place)]);
        if (key.size() == before && pAllSet) *pAllSet = false;
        key += '\x1f';
    }
    return key;
}

BOOL IsNoRowError(const CDBException* e) { return e->m_nRetCode == AFX_SQL_ERROR_NO_ROWS_AFFECTED; }

// Deletes the row the set stands on with the copies the driver takes along (those stored exactly
// alike); writes nothing back. Gives the rows deleted.
int DeleteWithIdenticalCopies(CRecordset& set)
{
    try {
        set.Delete();
    } catch (CDBException* e) {
        if (!IsMultipleRowsError(e)) throw;
        e->Delete();
    }
    return set.GetRowsAffected();
}

// The same for a copy that an earlier deletion may have taken along: none deleted then.
int DeleteCopyIfLeft(CRecordset& set)
{
    try {
        return DeleteWithIdenticalCopies(set);
    } catch (CDBException* e) {
        if (!IsNoRowError(e)) throw;
        e->Delete();
        return 0;
    }
}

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
    void Make(const std::vector<uint64_t>& keys)
    {
        const size_t rows = keys.size();
        std::vector<int> order(rows);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
        m_first.assign(rows, -1);
        m_next.assign(rows, -1);
        for (size_t i = 0; i < rows; ++i) {
            const size_t row = static_cast<size_t>(order[i]);
            const size_t before = i > 0 ? static_cast<size_t>(order[i - 1]) : 0;
            const bool sameAsBefore = i > 0 && keys[before] == keys[row];
            m_first[row] = sameAsBefore ? m_first[before] : static_cast<int>(row);
            if (sameAsBefore) m_next[before] = static_cast<int>(row);
        }
    }

private:
    std::vector<int> m_first, m_next;
};

// While it lives, the set's moves load only the bound members that the clean-up and the index read.
class CNarrowFetch {
public:
    CNarrowFetch(CRecordset& set, const TY_DUPS_TABLE& table) : m_set(set)
    {
        const Fields fields = GetBoundFields(set);
        std::vector<void*> members;
        for (const auto* names :
             {&table.required, &table.commas, &table.compared, &table.comparedWhenSet, &table.results, &table.repositioned})
            for (const char* name : *names)
                if (const CFieldExchange::Field* field = FindField(fields, name)) members.push_back(field->member);
        set.FetchOnly(members);
    }
    ~CNarrowFetch() { m_set.FetchOnly(); }
    CNarrowFetch(const CNarrowFetch&) = delete;
    CNarrowFetch& operator=(const CNarrowFetch&) = delete;

private:
    CRecordset& m_set;
};

}  // namespace

// Reads the rows of the set: the index's entry of the row the set stands on, from its bound members,
// and any row again by its position, for the exact comparison of rows whose hashes are equal.
class CDuplicatePass::CRowReader {
public:
    // All bound values of a row, as the set holds them.
    using Values = std::vector<std::string>;
    struct Entry {
        uint64_t compared = 0, repositioned = 0;
        bool keyEmpty = false, unique = false;
    };

    CRowReader(CRecordset& set, const TY_DUPS_TABLE& table, const Hash& hash,
               const std::function<std::unique_ptr<CRecordset>()>& makeScratch)
        : m_set(set),
          m_table(table),
          m_hash(hash),
          m_makeScratch(makeScratch),
          m_fields(GetBoundFields(set)),
          m_key(FindPlaces(m_fields, table.compared)),
          m_results(FindPlaces(m_fields, table.results)),
          m_compared(Joined(m_key, m_results)),
          m_whenSet(FindPlaces(m_fields, table.comparedWhenSet)),
          m_repositioned(FindPlaces(m_fields, table.repositioned))
    {
    }

    // The kept copy is found by the compared columns themselves: one hash and one grouping serve both.
    bool RepositionsByCompared() const { return m_repositioned == m_compared; }

    Entry Read() const
    {
        Entry row;
        bool allSet = true;
        row.compared = m_hash(JoinValues(m_fields, m_key, &allSet) + JoinValues(m_fields, m_results));
        row.keyEmpty = !allSet;
        row.unique = m_table.bUniqueWhenKeyEmpty && row.keyEmpty;
        row.repositioned = RepositionsByCompared() ? row.compared : m_hash(JoinValues(m_fields, m_repositioned));
        return row;
    }

    Values ReadAgain(int index)
    {
        if (!m_scratch) {
            m_scratch = m_makeScratch();
            m_scratchFields = GetBoundFields(*m_scratch);
        }
        m_set.FetchRow(index, *m_scratch);
        Values values;
        values.reserve(m_scratchFields.size());
        for (const CFieldExchange::Field& field : m_scratchFields) values.push_back(ValueText(field));
        return values;
    }

    // The other row is found by the row's count: equal on the compared columns, and on each column
    // compared when set that the row has a value in.
    bool Finds(const Values& mine, const Values& theirs) const
    {
        if (!SameAt(mine, theirs, m_compared)) return false;
        for (int place : m_whenSet)
            if (!At(mine, place).empty() && At(mine, place) != At(theirs, place)) return false;
        return true;
    }
    bool SamePosition(const Values& a, const Values& b) const { return SameAt(a, b, m_repositioned); }
    bool SameStored(int index, int other) const { return m_set.SameStoredRow(index, other); }

private:
    static const std::string& At(const Values& values, int place)
    {
        static const std::string none;
        return place < 0 ? none : values[static_cast<size_t>(place)];
    }
    static bool SameAt(const Values& a, const Values& b, const Places& places)
    {
        for (int place : places)
            if (At(a, place) != At(b, place)) return false;
        return true;
    }

    CRecordset& m_set;
    const TY_DUPS_TABLE& m_table;
    const Hash& m_hash;
    const std::function<std::unique_ptr<CRecordset>()>& m_makeScratch;
    const Fields m_fields;
    const Places m_key, m_results;  // a row lacking a value of the key has no copies where the table says so
    const Places m_compared, m_whenSet, m_repositioned;
    std::unique_ptr<CRecordset> m_scratch;  // holds a row read again
    Fields m_scratchFields;
};

// The rows of the walk: of each a hash of its values of the compared columns and one of the
// repositioning columns, and what the walk has done with it. Rows with equal hashes are grouped,
// each group chained in the walk's order, when the index is first asked, once every row is in; the
// rows of a group are then read again and compared exactly, so that two rows that only share a hash
// are never taken for copies.
class CDuplicatePass::CRowIndex {
public:
    using Values = CRowReader::Values;
    struct Copies {
        int nFound = 1;               // the live rows the row's count finds, itself included
        bool bFuller = false;         // one of them is not identical to it
        std::vector<int> identical;   // the live rows identical to it, other than itself
    };

    explicit CRowIndex(CRowReader& reader) : m_reader(reader) {}

    void Add(const CRowReader::Entry& entry)
    {
        m_compared.push_back(entry.compared);
        if (!m_reader.RepositionsByCompared()) m_repositioned.push_back(entry.repositioned);
        m_flags.push_back(static_cast<uint8_t>((entry.keyEmpty ? kKeyEmpty : 0) | (entry.unique ? kUnique : 0)));
        m_byCompared.Clear();
    }
    void Clear()
    {
        m_compared.clear();
        m_repositioned.clear();
        m_flags.clear();
        m_byCompared.Clear();
        m_byPosition.Clear();
    }

    int Size() const { return static_cast<int>(m_flags.size()); }
    bool IsGone(int index) const { return Has(index, kGone); }
    bool IsKept(int index) const { return Has(index, kKept); }
    bool IsKeyEmpty(int index) const { return Has(index, kKeyEmpty); }
    // Deleted together with another row.
    void Remove(int index) { m_flags[static_cast<size_t>(index)] |= kGone; }
    // The copy kept after a deletion: not examined again.
    void Keep(int index) { m_flags[static_cast<size_t>(index)] |= kKept; }

    Copies CopiesOf(int index)
    {
        Copies copies;
        if (Has(index, kUnique)) return copies;
        MakeGroups();
        bool othersLive = false;
        for (int other = m_byCompared.First(index); other >= 0 && !othersLive; other = m_byCompared.Next(other))
            othersLive = other != index && !IsGone(other);
        if (!othersLive) return copies;
        m_read.clear();
        copies.nFound = 0;
        for (int other = m_byCompared.First(index); other >= 0; other = m_byCompared.Next(other)) {
            if (IsGone(other)) continue;
            if (other == index) {
                ++copies.nFound;
                continue;
            }
            // A row stored as this one is identical to it: neither is read into members.
            const bool stored = m_reader.SameStored(index, other);
            if (!stored && !m_reader.Finds(Exact(index), Exact(other))) continue;
            ++copies.nFound;
            if (stored || Exact(other) == Exact(index))
                copies.identical.push_back(other);
            else
                copies.bFuller = true;
        }
        return copies;
    }

    // The first live row, in the walk's order, other than the index that equals it on the repositioning
    // columns; -1 when none.
    int FirstEqual(int index)
    {
        MakeGroups();
        const CGroups& groups = m_reader.RepositionsByCompared() ? m_byCompared : m_byPosition;
        for (int other = groups.First(index); other >= 0; other = groups.Next(other))
            if (other != index && !IsGone(other) && m_reader.SamePosition(Exact(index), Exact(other))) return other;
        return -1;
    }

private:
    enum : uint8_t { kKeyEmpty = 1, kUnique = 2, kGone = 4, kKept = 8 };
    bool Has(int index, uint8_t flag) const { return m_flags[static_cast<size_t>(index)] & flag; }

    void MakeGroups()
    {
        if (!m_byCompared.IsEmpty() || m_flags.empty()) return;
        m_byCompared.Make(m_compared);
        if (!m_reader.RepositionsByCompared()) m_byPosition.Make(m_repositioned);
    }

    // The row's values read again; the rows read for one row's examination are kept for it.
    const Values& Exact(int index)
    {
        auto found = m_read.find(index);
        if (found == m_read.end()) found = m_read.emplace(index, m_reader.ReadAgain(index)).first;
        return found->second;
    }

    CRowReader& m_reader;
    std::vector<uint64_t> m_compared, m_repositioned;
    std::vector<uint8_t> m_flags;
    CGroups m_byCompared, m_byPosition;
    std::unordered_map<int, Values> m_read;
};

CDuplicatePass::Result CDuplicatePass::Run(CRecordset& set,
                                           const std::function<std::unique_ptr<CRecordset>()>& makeScratch)
{
    const Result result = CleanUpAndWalk(set, makeScratch);
    m_display.ShowReported();  // the last counts, whatever the display's rate
    return result;
}

CDuplicatePass::Result CDuplicatePass::CleanUpAndWalk(CRecordset& set,
                                                      const std::function<std::unique_ptr<CRecordset>()>& makeScratch)
{
    m_nDeleted = m_nIncomplete = 0;
    m_strError.Empty();
    m_progress = TY_DELDUPS_PROGRESS();
    m_progress.nTotal[m_table.nIndex] = 0;
    m_progress.nDeleted[m_table.nIndex] = 0;
    m_display.UpdateCounts(m_progress);
    CRowReader reader(set, m_table, m_hash, makeScratch);
    CRowIndex rows(reader);
    const CNarrowFetch narrow(set, m_table);
    set.KeepRowsInFile();  // the walk's first deletion keeps the snapshot
    if (!m_table.required.empty() && !CleanUp(set, reader, rows)) return CleanupFailed;
    if (m_table.bProgressBar) {
        m_progress.nPosition = 0;
        m_display.InitProgress(m_progress);
        m_display.SetProgress(m_progress);
    }
    return Walk(set, reader, rows);
}

void CDuplicatePass::ShowDeleted()
{
    m_progress.nDeleted[m_table.nIndex] = m_nDeleted;
    m_display.UpdateCounts(m_progress);
}

// Removes the rows that lack a required value and strips the commas; then reads the table again, so
// that the walk sees the rows as they are now. A row that the driver already changed or deleted
// together with an identical one is passed over.
BOOL CDuplicatePass::CleanUp(CRecordset& set, const CRowReader& reader, CRowIndex& rows)
{
    try {
        if (set.IsEOF() && set.IsBOF()) return TRUE;
        const Fields fields = GetBoundFields(set);
        std::vector<CString*> commas, required;
        for (const char* name : m_table.commas)
            if (CString* text = TextOf(fields, name)) commas.push_back(text);
        for (const char* name : m_table.required)
            if (CString* text = TextOf(fields, name)) required.push_back(text);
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
        rows.Clear();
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
// Lets the window's messages through at the first row and then whenever some time has passed since
// the last time: often enough that Abort and the window answer at once, rarely enough to cost nothing.
class CMessagePump {
public:
    void Pump()
    {
        const DWORD now = GetTickCount();
        if (m_bPumped && now - m_dwLast < kIntervalMs) return;
        PumpPendingMessages();
        m_dwLast = now;
        m_bPumped = true;
    }

private:
    static constexpr DWORD kIntervalMs = 50;
    DWORD m_dwLast = 0;
    bool m_bPumped = false;
};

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

CDuplicatePass::Result CDuplicatePass::Walk(CRecordset& set, const CRowReader& reader, CRowIndex& rows)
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
        if (rows.Size() == 0)
            for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) rows.Add(reader.Read());
        // The set stands only on the rows the walk deletes; their write-back reads them whole.
        set.MoveFirst();
        long at = 0;
        CMessagePump messages;
        for (int index = 0;;) {
            messages.Pump();
            if (m_display.IsAborted()) return end(Aborted);
            if (!m_table.bProgressBar) {
                m_progress.nTotal[m_table.nIndex] = index + 1;
                m_display.UpdateCounts(m_progress);
            }
            if (!rows.IsGone(index) && rows.IsKeyEmpty(index) && m_table.szKeyMissing) {
                m_strError = m_table.szKeyMissing;
                return end(Failed);
            }
            const bool examined = !rows.IsGone(index) && !rows.IsKept(index);
            if (const CRowIndex::Copies copies = examined ? rows.CopiesOf(index) : CRowIndex::Copies(); copies.nFound > 1) {
                auto standOn = [&](int row) {
                    if (row != at) set.Move(row - at);
                    at = row;
                };
                standOn(index);
                batch.Begin();
                const int taken = DeleteWithIdenticalCopies(set);
                if (taken == 1 && !copies.bFuller) {
                    // The driver took the row alone: the walk meets its copies again.
                    rows.Remove(index);
                    ++m_nDeleted;
                } else {
                    // The row goes with every identical copy of it. The driver takes along those stored
                    // exactly alike; the others (NULL for an empty text, a letter's case that the set
                    // upper-cases and the engine's collation tells apart) are deleted here.
                    int deleted = taken;
                    if (taken <= static_cast<int>(copies.identical.size()))
                        for (int other : copies.identical) {
                            standOn(other);
                            deleted += DeleteCopyIfLeft(set);
                        }
                    for (int other : copies.identical) rows.Remove(other);
                    if (copies.bFuller) {
                        rows.Remove(index);  // a fuller copy stays
                    } else {
                        // The row stands for the one written back, read again from the snapshot.
                        WriteBack(set, [&] { set.FetchRow(index, set); }, &readding);
                        --deleted;
                    }
                    m_nDeleted += deleted;
                }
                // The walk goes on from the first row equal to the deleted one, which is kept: when it
                // lies behind, it was kept by an earlier deletion, and the rows ahead are examined.
                if (rows.IsGone(index))
                    if (int first = rows.FirstEqual(index); first > index) rows.Keep(first);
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
