#include "database/FitTestDataManager.h"

#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "database/DuplicatePass.h"
#include "database/FitTestNameSet.h"
#include "database/SqlText.h"
#include "database/TableDefs.h"
#include "platform/data/DbDate.h"
#include "platform/data/EngineRangeRead.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace {
constexpr char kWriteProtected[] = "Fit Test Table is Write Protected.";
constexpr char kNameListError[] = "BOOL CFitTestDataManager::BuildNameList() failed\r\n%s";

struct TY_EXERCISE_COLUMNS {
    CString CFitTestDbSet::*name;
    CString CFitTestDbSet::*maskSample;
    CString CFitTestDbSet::*exclude;
    CString CFitTestDbSet::*fitFactor;
    CString CFitTestDbSet::*pass;
};
#define EXERCISE_COLUMNS(n)                                                                                        \
    {&CFitTestDbSet::m_EXERCISE##n, &CFitTestDbSet::m_MASKSAMP##n, &CFitTestDbSet::m_EXCLUDE##n,                  \
     &CFitTestDbSet::m_FITFACT##n, &CFitTestDbSet::m_PASS##n}
const TY_EXERCISE_COLUMNS kExercises[STORED_EXERCISES] = {
    EXERCISE_COLUMNS(1), EXERCISE_COLUMNS(2), EXERCISE_COLUMNS(3),  EXERCISE_COLUMNS(4),
    EXERCISE_COLUMNS(5), EXERCISE_COLUMNS(6), EXERCISE_COLUMNS(7),  EXERCISE_COLUMNS(8),
    EXERCISE_COLUMNS(9), EXERCISE_COLUMNS(10), EXERCISE_COLUMNS(11), EXERCISE_COLUMNS(12)};
#undef EXERCISE_COLUMNS

// The texts of the record (person included) beside the record set's members.
template <class F>
void ForEachText(TY_FITTEST& r, CFitTestDbSet& s, F f)
{
    f(r.TESTTIME, s.m_TESTTIME);
    f(r.OPERATOR, s.m_OPERATOR);
    f(r.MANUFACTUR, s.m_MANUFACTUR);
    f(r.MODEL, s.m_MODEL);
    f(r.MASKSTYLE, s.m_MASKSTYLE);
    f(r.MASKSIZE, s.m_MASKSIZE);
    f(r.APPROVAL, s.m_APPROVAL);
    f(r.DESCRIPT, s.m_DESCRIPT);
    f(r.PROTOCOL, s.m_PROTOCOL);
    f(r.SERIALNO, s.m_SERIALNO);
    ForEachPersonColumn(r.Person, s, f);
}

// The whole numbers of the record beside the record set's members.
template <class F>
void ForEachNumber(TY_FITTEST& r, CFitTestDbSet& s, F f)
{
    f(r.FFPASSLEV, s.m_FFPASSLEV);
    f(r.AMBPURGE, s.m_AMBPURGE);
    f(r.AMBSAMPLE, s.m_AMBSAMPLE);
    f(r.MASKPURGE, s.m_MASKPURGE);
    f(r.AVGAMBIENT, s.m_AVGAMBIENT);
    f(r.OVERALLFF, s.m_OVERALLFF);
}

// The order walked backwards.
CString Reversed(CString sort)
{
    sort.Replace(" DESC", " ASC");
    return sort;
}

CString DateLiteral(const CTime& date)
{
    const CString mdy = FormatDateMDY(date);
    return mdy.IsEmpty() ? mdy : "#" + mdy + "#";
}

}  // namespace

CFitTestDataManager::CFitTestDataManager()
    : CDataManager({"Fittest", "TESTDATE DESC,LASTNAME DESC,FIRSTNAME DESC,IDNUMBER DESC",
                    "void CFitTestDataManager::OpenDatabase()() failed\r\n%s",
                    "void CFitTestDataManager::CloseDatabase()() failed\r\n%s",
                    "vector<CString> CFitTestDataManager::GetDataForColumn(CString colStr) failed\r\n%s"})
{
}

void CFitTestDataManager::CopyRecordToEntry()
{
    RefreshLinks();
    TY_FITTEST& r = *m_pCurFitTest;
    CFitTestDbSet& s = *m_pSet;
    r.TESTDATE = s.m_TESTDATE;
    r.DUEDATE = s.m_DUEDATE;
    m_strStoredDueDate.Empty();
    if (s.m_DUEDATE.GetTime() == 0) s.GetFieldValue("DUEDATE", m_strStoredDueDate);
    s.GetFieldValue("TESTDATE", m_strStoredTestDate);
    ForEachText(r, s, [](CString& field, CString& member) { field = member; });
    ForEachNumber(r, s, [](int& field, CString& member) { field = static_cast<int>(TextToNumber(member)); });
    r.PERIOD = static_cast<std::uint8_t>(TextToNumber(s.m_PERIOD));
    for (int i = 0; i < STORED_EXERCISES; ++i) {
        TY_EXERCISE& x = r.Exercise[i];
        x.EXERCISE = s.*kExercises[i].name;
        x.MASKSAMP = static_cast<int>(TextToNumber(s.*kExercises[i].maskSample));
        x.EXCLUDE = (s.*kExercises[i].exclude) == "X";
        x.FITFACT = static_cast<float>(TextToNumber(s.*kExercises[i].fitFactor));
        x.PASS = IsFlagSet(s.*kExercises[i].pass);
    }
    r.OVERALLPAS = IsFlagSet(s.m_OVERALLPAS);
    r.CLASS = IsFlagSet(s.m_CLASS);
    r.VANTOR = IsFlagSet(s.m_VANTOR);
    r.nRowIdentity = s.GetRowIdentity();
    m_strStoredRow.Empty();
    if (r.nRowIdentity) m_strStoredRow.Format("%s = %lld", ROW_IDENTITY_COLUMN, r.nRowIdentity);
}

void CFitTestDataManager::CopyEntryToRecord() { WriteEntry(*m_pCurFitTest, *m_pSet); }

void CFitTestDataManager::WriteEntry(TY_FITTEST r, CFitTestDbSet& s)
{
    s.m_TESTDATE = r.TESTDATE;
    s.m_DUEDATE = r.DUEDATE;
    ForEachText(r, s, [](CString& field, CString& member) { member = field; });
    ForEachNumber(r, s, [](int& field, CString& member) { member = NumberText(static_cast<unsigned>(field)); });
    s.m_PERIOD = NumberText(r.PERIOD);
    for (int i = 0; i < STORED_EXERCISES; ++i) {
        const TY_EXERCISE& x = r.Exercise[i];
        s.*kExercises[i].name = x.EXERCISE;
        if (x.EXERCISE.IsEmpty()) {
            s.*kExercises[i].maskSample = s.*kExercises[i].exclude = s.*kExercises[i].fitFactor = s.*kExercises[i].pass = "";
            continue;
        }
        s.*kExercises[i].maskSample = NumberText(static_cast<unsigned>(x.MASKSAMP));
        if (x.EXCLUDE) {
            s.*kExercises[i].exclude = "X";
            s.*kExercises[i].fitFactor = "Excl.";
            s.*kExercises[i].pass = "X";
        } else {
            s.*kExercises[i].exclude = "";
            s.*kExercises[i].fitFactor = NumberText(static_cast<unsigned>(static_cast<long long>(x.FITFACT)));
            s.*kExercises[i].pass = FlagText(x.PASS);
        }
    }
    s.m_OVERALLPAS = FlagText(r.OVERALLPAS);
    s.m_CLASS = FlagText(r.CLASS);
    s.m_VANTOR = FlagText(Host().GetMode() == 0 ? Host().IsAccessoryAttached() : r.VANTOR);
}

void CFitTestDataManager::CopyRecord(CFitTestDbSet* pTo) { CopyBoundMembers(*m_pSet, *pTo); }

void CFitTestDataManager::InitializeDatabase()
{
    RefreshLinks();
    m_ReadParts.clear();
    m_DateStarts.clear();
    m_AllDateStarts.clear();
    m_bDateStartsCounted = FALSE;
    m_nListedRows = -1;
    OpenDatabase();
    if (RowsPresent()) {
        // A list of every test grows with the table: it is read when first asked for.
        m_bNameListRead = FALSE;
        if (m_pCurFitTest->Person.LASTNAME.IsEmpty()) LoadFirstRow(IdentifiedQuery(CString()), m_texts.sort);
    }
    CloseDatabase();
}

std::vector<CString> CFitTestDataManager::GetNameList()
{
    if (!m_bNameListRead) {
        m_bNameListRead = TRUE;
        if (!BuildNameList()) AfxMessageBox(" BuildNameList() failed");
    }
    return m_NameList;
}

BOOL CFitTestDataManager::BuildNameList()
{
    m_NameList.clear();
    m_StoredDates.clear();
    m_ListedKeys.clear();
    return ReadNameRows(0, INT_MAX, [this](const CString& entry, const TY_LISTED_KEY& key) {
        m_NameList.push_back(entry);
        // The first row of an entry is the one it loads.
        m_ListedKeys.emplace(entry, key);
    });
}

int CFitTestDataManager::GetNameListSize()
{
    int rows = 0;
    m_nListedRows = -1;
    if (ReadQuery(CString("SELECT COUNT(*) FROM ") + m_texts.table, [&](const CString& n) { rows = atoi(n); }))
        m_nListedRows = rows;
    return rows;
}

std::vector<CString> CFitTestDataManager::GetNameListEntries(int first, int count)
{
    // The parts a list box shows at once (and the one it read before), kept with their keys.
    constexpr size_t kPartsKept = 2;
    std::vector<CString> entries;
    TY_READ_PART part{first, {}};
    ReadNameRows(first, count, [&](const CString& entry, const TY_LISTED_KEY& key) {
        entries.push_back(entry);
        part.rows.emplace_back(entry, key);
    });
    m_ReadParts.push_back(std::move(part));
    if (m_ReadParts.size() > kPartsKept) m_ReadParts.pop_front();
    return entries;
}

BOOL CFitTestDataManager::ReadQuery(const CString& sql, const std::function<void(const CString& first)>& take)
{
    return RunOnSharedConnection(
        [&] {
            CRecordset set(m_pDatabase);
            set.Open(CRecordset::snapshot, sql, CRecordset::readOnly);
            CString text;
            for (; !set.IsEOF(); set.MoveNext()) {
                set.GetFieldValue(static_cast<short>(0), text);
                take(text);
            }
            set.Close();
        },
        kNameListError);
}

BOOL CFitTestDataManager::CountRows(const CString& condition, long& count)
{
    return ReadQuery(CString("SELECT COUNT(*) FROM ") + m_texts.table + " WHERE " + condition,
                     [&](const CString& n) { count = atol(n); });
}

int CFitTestDataManager::FindNameListEntry(const CString& entry)
{
    // Split without reading the date: a text that is no entry shows no box.
    TY_FITTEST key;
    CString date;
    SplitNameListEntry(entry, &key, date);
    const CString& last = key.Person.LASTNAME;
    const CString& first = key.Person.FIRSTNAME;
    const CString& id = key.Person.IDNUMBER;
    if (last.IsEmpty() || first.IsEmpty() || id.IsEmpty() || date.IsEmpty()) return -1;
    const CString l = SqlText(last).c_str(), f = SqlText(first).c_str(), i = SqlText(id).c_str();
    const CString table = m_texts.table;
    const CString person = "(LASTNAME = '" + l + "') AND (FIRSTNAME = '" + f + "') AND (IDNUMBER = '" + i + "')";
    // The person's stored dates listed as the entry's, latest first: the list shows the latest first.
    std::vector<CString> dates;
    if (!ReadQuery("SELECT DISTINCT TESTDATE FROM " + table + " WHERE " + person + " ORDER BY TESTDATE DESC",
                   [&](const CString& stored) {
                       if (Host().FormatStoredDate(stored) == date) dates.push_back(stored);
                   }))
        return -1;
    for (const CString& stored : dates) {
        // In the list's order (test date, last name, first name, ID, each descending) the rows of later
        // dates, the date's rows before the key's, then the key's rows, among which the entry is.
        const CString d = SqlText(stored).c_str();
        long later = 0, before = 0, rows = 0;
        const CString sameDate = "(TESTDATE = '" + d + "')";
        const CString earlierKey = "((LASTNAME > '" + l + "') OR ((LASTNAME = '" + l + "') AND ((FIRSTNAME > '" + f +
                                   "') OR ((FIRSTNAME = '" + f + "') AND (IDNUMBER > '" + i + "')))))";
        if (!CountRows("(TESTDATE > '" + d + "')", later) || !CountRows(sameDate + " AND " + earlierKey, before) ||
            !CountRows(sameDate + " AND " + person, rows))
            return -1;
        NoteDateStart(static_cast<int>(later), stored);
        int found = -1, place = static_cast<int>(later + before);
        ReadNameRows(place, static_cast<int>(rows), [&](const CString& listed, const TY_LISTED_KEY&) {
            if (found == -1 && listed.CompareNoCase(entry) == 0) found = place;
            ++place;
        });
        if (found != -1) return found;
    }
    return -1;
}

const CFitTestDataManager::TY_LISTED_KEY* CFitTestDataManager::ReadKeyAt(int row, const CString& entry) const
{
    for (auto part = m_ReadParts.rbegin(); part != m_ReadParts.rend(); ++part) {
        if (row < part->first || row - part->first >= static_cast<int>(part->rows.size())) continue;
        const auto& [listed, key] = part->rows[static_cast<size_t>(row - part->first)];
        return listed == entry ? &key : nullptr;
    }
    return nullptr;
}

BOOL CFitTestDataManager::ReadNameRows(int first, int count, const TakeNameRow& take)
{
    // Where a row read begins a test date, the place is kept to read from later.
    int place = first;
    CString before;  // the stored date of the row before
    const TakeNameRow note = [&](const CString& entry, const TY_LISTED_KEY& key) {
        if (place > first && key.testDate.GetTime() != 0 && key.storedDate != before) NoteDateStart(place, key.storedDate);
        before = key.storedDate;
        ++place;
        take(entry, key);
    };
    return RunOnSharedConnection([&] { ReadNamePlaces(first, count, note); }, kNameListError);
}

void CFitTestDataManager::ReadNamePlaces(int first, int count, const TakeNameRow& take)
{
    const int end = first + std::min(count, INT_MAX - first);
    // A part that ends within the list counted last is that many rows from its last row.
    const int passedFromEnd = end <= m_nListedRows ? m_nListedRows - end : INT_MAX;
    const auto passed = [first](const TY_DATE_START* start) { return start ? std::abs(first - start->place) : first; };
    if (!m_bDateStartsCounted &&
        std::min(passed(NearestDateStart(first)), passedFromEnd) > kRowsPassedBeforeCounting)
        CountDateStarts();
    const TY_DATE_START* nearest = NearestDateStart(first);
    if (passedFromEnd < passed(nearest)) {
        ReadNameRunBackwards(CString(), passedFromEnd, end - first, take);
        return;
    }
    if (!nearest) {
        ReadNameRun(CString(), m_texts.sort, first, count, take);
        return;
    }
    // A copy: the rows read note date starts of their own.
    const TY_DATE_START start = *nearest;
    const CString date = "'" + SqlText(start.storedDate) + "'";
    const int from = start.place;
    if (first < from) {
        // The rows of later dates, the nearest to the date's first.
        const int rowsBefore = std::min(end, from) - first;
        ReadNameRunBackwards("TESTDATE > " + date, from - first - rowsBefore, rowsBefore, take);
    }
    const int onward = std::max(first, from);
    if (onward >= end) return;
    const int read = ReadNameRun("TESTDATE <= " + date, m_texts.sort, onward - from, end - onward, take);
    // Rows without a date follow the dated ones: they are read from the list's first row.
    if (onward + read < end) ReadNameRun(CString(), m_texts.sort, onward + read, end - onward - read, take);
}

void CFitTestDataManager::ReadNameRunBackwards(const CString& filter, int skip, int count, const TakeNameRow& take)
{
    std::vector<std::pair<CString, TY_LISTED_KEY>> rows;
    ReadNameRun(filter, Reversed(m_texts.sort), skip, count,
                [&](const CString& entry, const TY_LISTED_KEY& key) { rows.emplace_back(entry, key); });
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) take(row->first, row->second);
}

int CFitTestDataManager::ReadNameRun(const CString& filter, const CString& sort, int skip, int count, const TakeNameRow& take)
{
    CFitTestNameSet names(m_pDatabase);
    names.m_strFilter = filter;
    names.m_strSort = sort;
    names.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
    if (skip > 0 && !names.IsEOF()) names.Move(skip);
    CTime shownDate;
    CString shown;  // the date shown, kept while the rows have the same one
    CString stored;
    int n = 0;
    for (; n < count && !names.IsEOF(); ++n, names.MoveNext()) {
        if (shown.IsEmpty() || names.m_TESTDATE != shownDate) {
            shownDate = names.m_TESTDATE;
            shown = Host().FormatDate(shownDate);
        }
        // A test date that is no date (another tool wrote it) is listed as it stands, none as empty.
        names.GetFieldValue(CFitTestNameSet::TESTDATE_COLUMN, stored);
        const BOOL noDate = names.m_TESTDATE.GetTime() == 0;
        if (noDate && !stored.IsEmpty()) m_StoredDates.insert(stored);
        take(FormatNameListEntry(names.m_LASTNAME, names.m_FIRSTNAME, names.m_IDNUMBER, noDate ? stored : shown,
                                 names.m_DESCRIPT, names.m_TESTTIME),
             ListedKey(names, stored));
    }
    names.Close();
    return n;
}

void CFitTestDataManager::NoteDateStart(int place, const CString& storedDate)
{
    constexpr size_t kDateStartsKept = 8;
    for (const TY_DATE_START& start : m_DateStarts)
        if (start.place == place) return;
    m_DateStarts.push_back({place, storedDate});
    if (m_DateStarts.size() > kDateStartsKept) m_DateStarts.pop_front();
}

const CFitTestDataManager::TY_DATE_START* CFitTestDataManager::NearestDateStart(int first) const
{
    const TY_DATE_START* nearest = nullptr;
    int passed = first;  // from the list's first row
    auto consider = [&](const TY_DATE_START& start) {
        if (std::abs(first - start.place) < passed) {
            passed = std::abs(first - start.place);
            nearest = &start;
        }
    };
    for (const TY_DATE_START& start : m_DateStarts) consider(start);
    // Of every date's start: the last at or before first, and the one after it.
    const auto after = std::upper_bound(m_AllDateStarts.begin(), m_AllDateStarts.end(), first,
                                        [](int place, const TY_DATE_START& start) { return place < start.place; });
    if (after != m_AllDateStarts.end()) consider(*after);
    if (after != m_AllDateStarts.begin()) consider(*std::prev(after));
    return nearest;
}

void CFitTestDataManager::CountDateStarts()
{
    m_bDateStartsCounted = TRUE;
    CRecordset dates(m_pDatabase);
    dates.Open(CRecordset::snapshot,
               CString("SELECT TESTDATE, COUNT(*) FROM ") + m_texts.table +
                   " WHERE TESTDATE IS NOT NULL GROUP BY TESTDATE ORDER BY TESTDATE DESC",
               CRecordset::readOnly);
    int place = 0;
    CString stored, rows;
    for (; !dates.IsEOF(); dates.MoveNext()) {
        dates.GetFieldValue(static_cast<short>(0), stored);
        dates.GetFieldValue(static_cast<short>(1), rows);
        m_AllDateStarts.push_back({place, stored});
        place += atoi(rows);
    }
    dates.Close();
}

CFitTestDataManager::TY_LISTED_KEY CFitTestDataManager::ListedKey(const CFitTestNameSet& row, const CString& storedDate)
{
    return {row.m_LASTNAME, row.m_FIRSTNAME, row.m_IDNUMBER, row.m_TESTDATE, storedDate, row.m_DESCRIPT, row.m_TESTTIME};
}

CString CFitTestDataManager::FormatNameListEntry(const CString& lastName, const CString& firstName, const CString& id,
                                                 const CString& date, const CString& description,
                                                 const CString& testTime)
{
    return lastName + ", " + firstName + ", " + id + ", " + date + ", " + description + ", " + testTime;
}

void CFitTestDataManager::ParseNameListEntry(CString entry, TY_FITTEST* p, CString* pStoredDate)
{
    if (const auto listed = m_ListedKeys.find(entry); listed != m_ListedKeys.end()) {
        const TY_LISTED_KEY& key = listed->second;
        p->Person.LASTNAME = key.lastName;
        p->Person.FIRSTNAME = key.firstName;
        p->Person.IDNUMBER = key.id;
        p->TESTDATE = key.testDate;
        p->DESCRIPT = key.description;
        p->TESTTIME = key.testTime;
        if (pStoredDate) *pStoredDate = key.storedDate;
        return;
    }
    CString date;
    SplitNameListEntry(entry, p, date);
    const BOOL noDate = date.IsEmpty() || m_StoredDates.count(date) != 0;
    p->TESTDATE = noDate ? CTime() : Host().ParseDate(date);
    if (pStoredDate) *pStoredDate = noDate ? date : CString();
}

void CFitTestDataManager::SplitNameListEntry(CString entry, TY_FITTEST* p, CString& date) const
{
    p->Person.LASTNAME = CutAtComma(entry);
    entry.TrimLeft();
    p->Person.FIRSTNAME = CutAtComma(entry);
    entry.TrimLeft();
    p->Person.IDNUMBER = CutAtComma(entry).Trim();
    entry.Trim();
    date = CutDateAtComma(entry);
    entry.Trim();
    p->DESCRIPT = CutAtComma(entry).Trim();
    entry.Trim();
    p->TESTTIME = entry;
}

// A date listed as its stored text may hold commas of its own: the longest stored text that the entry
// goes on with is its date.
CString CFitTestDataManager::CutDateAtComma(CString& rest) const
{
    CString stored;
    for (const CString& text : m_StoredDates)
        if (text.GetLength() > stored.GetLength() && rest.Left(text.GetLength() + 1) == text + ",") stored = text;
    if (stored.IsEmpty()) return CutAtComma(rest).Trim();
    rest = rest.Mid(stored.GetLength() + 1);
    return stored;
}

TY_FITTEST* CFitTestDataManager::GetFitTestForListEntry(int row, const CString& entry, CString& storedDate)
{
    RefreshLinks();
    // The key of the row at the entry's place, while that row gives the entry: as the list read it, or
    // read again when the list read the place no more.
    std::optional<TY_LISTED_KEY> listedKey;
    if (const TY_LISTED_KEY* read = ReadKeyAt(row, entry))
        listedKey = *read;
    else
        ReadNameRows(row, 1, [&](const CString& listed, const TY_LISTED_KEY& key) {
            if (listed == entry) listedKey = key;
        });
    if (listedKey) {
        listedKey->sameKeyBefore = SameKeyRowsBefore(row, *listedKey);
        m_ListedKeys.insert_or_assign(entry, *listedKey);
    }
    TY_FITTEST key;
    ParseNameListEntry(entry, &key, &storedDate);
    OpenDatabase();
    TY_FITTEST* found = FindEntry(entry, key, storedDate);
    CloseDatabase();
    return found;
}

BOOL CFitTestDataManager::SameListedKey(const TY_LISTED_KEY& a, const TY_LISTED_KEY& b)
{
    return a.lastName == b.lastName && a.firstName == b.firstName && a.id == b.id && a.storedDate == b.storedDate &&
           a.description == b.description && a.testTime == b.testTime;
}

int CFitTestDataManager::SameKeyRowsBefore(int row, const TY_LISTED_KEY& key)
{
    int before = 0;
    BOOL samePerson = TRUE;
    for (int place = row - 1; place >= 0 && samePerson; --place) {
        samePerson = FALSE;
        ReadNameRows(place, 1, [&](const CString&, const TY_LISTED_KEY& listed) {
            samePerson = listed.storedDate == key.storedDate && listed.lastName == key.lastName &&
                         listed.firstName == key.firstName && listed.id == key.id;
            if (SameListedKey(listed, key)) ++before;
        });
    }
    return before;
}

TY_FITTEST* CFitTestDataManager::GetFitTestData(CString lastName, CString firstName, CString id,
                                                const CString& dateLiteral, CString description, CString testTime)
{
    RefreshLinks();
    if (lastName.IsEmpty() || firstName.IsEmpty() || id.IsEmpty()) return nullptr;
    CString sql;
    sql.Format("(LASTNAME = '%s') AND (FIRSTNAME = '%s') AND (IDNUMBER = '%s')",
               SqlText(lastName).c_str(), SqlText(firstName).c_str(), SqlText(id).c_str());
    CString more;
    if (!dateLiteral.IsEmpty()) {
        more.Format(" AND (TESTDATE = %s)", dateLiteral.c_str());
        sql += more;
        if (!description.IsEmpty() || !testTime.IsEmpty()) sql += " AND (" + SqlTextEquals("DESCRIPT", description) + ")";
        if (!testTime.IsEmpty()) {
            more.Format(" AND (TESTTIME = '%s')", SqlText(testTime).c_str());
            sql += more;
        }
    } else if (!description.IsEmpty()) {
        more.Format(" AND (DESCRIPT = '%s')", SqlText(description).c_str());
        sql += more;
    }
    return LoadFirstRow(IdentifiedQuery(sql));
}

TY_FITTEST* CFitTestDataManager::FindListedRow(const TY_LISTED_KEY& key)
{
    RefreshLinks();
    // Every part of the key, the row's test date by its stored text: the list shows an empty part and a
    // NULL one alike, so either is the listed row.
    const std::pair<const char*, const CString*> parts[] = {
        {"LASTNAME", &key.lastName},   {"FIRSTNAME", &key.firstName},  {"IDNUMBER", &key.id},
        {"TESTDATE", &key.storedDate}, {"DESCRIPT", &key.description}, {"TESTTIME", &key.testTime}};
    CString where;
    for (const auto& [column, value] : parts) where += (where.IsEmpty() ? "" : " AND ") + SqlTextEquals(column, *value);
    return LoadFirstRow(IdentifiedQuery(where), key.sameKeyBefore ? m_texts.sort : "", key.sameKeyBefore);
}

CString CFitTestDataManager::IdentifiedQuery(const CString& condition)
{
    const CString all = CString("SELECT ") + ROW_IDENTITY_COLUMN + ", * FROM Fittest";
    return condition.IsEmpty() ? all : all + " WHERE (" + condition + ")";
}

TY_FITTEST* CFitTestDataManager::FindByIdentity(long long identity)
{
    CString condition;
    condition.Format("%s = %lld", ROW_IDENTITY_COLUMN, identity);
    return LoadFirstRow(IdentifiedQuery(condition));
}

TY_FITTEST* CFitTestDataManager::FindOwnRow(const TY_FITTEST& test)
{
    return test.nRowIdentity ? FindByIdentity(test.nRowIdentity) : FindByKey(test);
}

TY_FITTEST* CFitTestDataManager::LoadFirstRow(const CString& sql, const CString& sort, int skip)
{
    try {
        OpenQuery(sql, sort);
        if (m_pSet->IsEOF()) return nullptr;
        if (skip > 0) {
            m_pSet->Move(skip);
            if (m_pSet->IsEOF()) m_pSet->MoveFirst();
        }
        CopyRecordToEntry();
        return m_pCurFitTest;
    } catch (CDBException* e) {
        ShowDbErrorBox("TY_FITTEST* CFitTestDataManager::GetFitTestData(TY_FITTEST *p, CTime testDate, CString respirator) failed\r\n%s", e);
        return nullptr;
    }
}

TY_FITTEST* CFitTestDataManager::FindByKey(const TY_FITTEST& key, const CString& storedDate)
{
    const CString date = storedDate.IsEmpty() ? DateLiteral(key.TESTDATE) : "'" + CString(SqlText(storedDate)) + "'";
    return GetFitTestData(key.Person.LASTNAME, key.Person.FIRSTNAME, key.Person.IDNUMBER, date, key.DESCRIPT,
                          key.TESTTIME);
}

TY_FITTEST* CFitTestDataManager::FindEntry(const CString& entry, const TY_FITTEST& key, const CString& storedDate)
{
    const auto listed = m_ListedKeys.find(entry);
    return listed != m_ListedKeys.end() ? FindListedRow(listed->second) : FindByKey(key, storedDate);
}

TY_FITTEST* CFitTestDataManager::GetFitTestForPerson(const TY_PERSON* pPerson, const CTime& testDate,
                                                     const CString& respirator, const CString& testTime)
{
    RefreshLinks();
    if (!pPerson) return nullptr;
    OpenDatabase();
    TY_FITTEST* found = GetFitTestData(pPerson->LASTNAME, pPerson->FIRSTNAME, pPerson->IDNUMBER,
                                       DateLiteral(testDate), respirator, testTime);
    CloseDatabase();
    return found;
}

BOOL CFitTestDataManager::AddNewEntry()
{
    RefreshLinks();
    return RunOperation({"Add new fittest record failed\r\n%s"}, [this] {
        return AddRow({}, [this] { CopyEntryToRecord(); },
                      [this] { m_pCurFitTest->nRowIdentity = m_pSet->GetAddedRowIdentity(); });
    });
}

BOOL CFitTestDataManager::UpdateCurrentEntry(TY_FITTEST* p, const CString& oldEntry)
{
    if (!p) return FALSE;
    RefreshLinks();
    TY_FITTEST scratch;
    CopyFitTestEntry(&scratch, *p);
    // A test added or loaded is found by its row's identity; the key finds only a test that is neither.
    const long long identity = p->nRowIdentity;
    CString storedDate;
    if (!identity && !oldEntry.IsEmpty()) ParseNameListEntry(oldEntry, p, &storedDate);
    return RunOperation({"BOOL CFitTestDataManager::UpdateCurrentEntry(TY_FITTEST *p) failed\r\n%s"}, [&] {
        if (!(identity ? FindByIdentity(identity) : FindEntry(oldEntry, *p, storedDate))) return Refuse({});
        CopyFitTestEntry(p, scratch);
        return EditRow({kWriteProtected}, [this] { CopyEntryToRecord(); });
    });
}

BOOL CFitTestDataManager::Delete(TY_FITTEST* p)
{
    if (!p) return FALSE;
    return DeleteFoundRow(
        "BOOL CFitTestDataManager::Delete() failed\r\n%s", [&] { return FindOwnRow(*p) != nullptr; }, {},
        [] { return TRUE; });
}

BOOL CFitTestDataManager::FindEntryRow(const TY_FITTEST& entry)
{
    // The rows of a key come in the order of an index, not in the order they were stored: the entry's
    // own row is the one that holds exactly what the entry writes. Finding the key loads its first row
    // into the current test, which may be the entry itself; callers give the entry back afterwards.
    if (entry.nRowIdentity) return FindByIdentity(entry.nRowIdentity) != nullptr;
    CFitTestDbSet expected(nullptr);
    WriteEntry(entry, expected);
    if (!FindByKey(entry)) return FALSE;
    for (; !m_pSet->IsEOF(); m_pSet->MoveNext())
        if (SameBoundMembers(*m_pSet, expected)) return TRUE;
    return FALSE;
}

BOOL CFitTestDataManager::DeleteNewest(TY_FITTEST* p)
{
    if (!p) return FALSE;
    const TY_FITTEST entry = *p;
    const BOOL deleted = DeleteFoundRow(
        "BOOL CFitTestDataManager::Delete() failed\r\n%s", [&] { return FindEntryRow(entry); }, {},
        [] { return TRUE; });
    *p = entry;
    return deleted;
}

BOOL CFitTestDataManager::LoadStoredEntry(const TY_FITTEST& entry)
{
    RefreshLinks();
    const TY_FITTEST given = entry;
    OpenDatabase();
    const BOOL found = FindEntryRow(given);
    if (found)
        CopyRecordToEntry();
    else
        *m_pCurFitTest = given;
    CloseDatabase();
    return found;
}

namespace {
constexpr char kPrintCopyTable[] = "MSysFittestPrint";
}

CString CFitTestDataManager::PrintCopyQuery() { return CString("SELECT * FROM ") + kPrintCopyTable; }

BOOL CFitTestDataManager::ChangePrintCopies(BOOL bStore)
{
    RefreshLinks();
    try {
        m_pDatabase = Host().GetDatabase();
        if (!m_pDatabase) return FALSE;
        RunInTransaction(*m_pDatabase, [&] {
            try {
                m_pDatabase->ExecuteSQL(CString("DELETE * FROM ") + kPrintCopyTable);
            } catch (CDBException* e) {
                // No copy was ever stored in this file.
                e->Delete();
                if (!bStore) return;
                m_pDatabase->ExecuteSQL(BuildCreateTableSql(FITTEST_TABLE, kPrintCopyTable));
            }
            if (!bStore) return;
            OpenQuery(PrintCopyQuery(), "");
            m_pSet->AddNew();
            CopyEntryToRecord();
            m_pSet->Update();
            m_pSet->Close();
        });
        CloseDatabase();
        return TRUE;
    } catch (CDBException* e) {
        CloseDatabase();
        ShowDbErrorBox(bStore ? "Add new fittest record failed\r\n%s" : "BOOL CFitTestDataManager::Delete() failed\r\n%s", e);
        return FALSE;
    }
}

BOOL CFitTestDataManager::StorePrintCopy() { return ChangePrintCopies(TRUE); }

BOOL CFitTestDataManager::RemovePrintCopies() { return ChangePrintCopies(FALSE); }

std::vector<CString> CFitTestDataManager::GetDataForColumn(const CString& colStr)
{
    return ColumnValues(colStr);
}

std::vector<std::unique_ptr<CFitTestDbSet>> CFitTestDataManager::GetAllRecords(std::vector<TY_STORED_DATES>* pStoredDates)
{
    RefreshLinks();
    if (pStoredDates) pStoredDates->clear();
    return RunOperation({"vector<CFitTestDbSet*> CFitTestDataManager::GetAllRecords() failed\r\n%s"}, [&] {
        return CloseAndReturn(CopyAllRows([&] {
            if (!pStoredDates) return;
            TY_STORED_DATES& dates = pStoredDates->emplace_back();
            m_pSet->GetFieldValue("TESTDATE", dates.testDate);
            m_pSet->GetFieldValue("DUEDATE", dates.dueDate);
        }));
    });
}

BOOL CFitTestDataManager::RenameCustomFields(const std::vector<CString>& names)
{
    return RenameCustomLabels(names, kWriteProtected, "Fit Test Table could not be Updated.",
                              "CFitTestDataManager::RenameCustomFields failed\r\n%s\r\nThe database may have duplicate "
                              "records, run database utility Delete Duplicates.");
}

namespace {
// The order of the past-due analysis; the row id orders rows equal in every column as a walk of the
// index of that order meets them.
constexpr char kPastDueOrder[] = "LASTNAME ASC,FIRSTNAME ASC,IDNUMBER ASC, DESCRIPT ASC, TESTDATE DESC, DUEDATE DESC, rowid";
// Heads whose rows are read by one statement.
constexpr size_t kHeadsPerRead = 2000;

long long Packed(const TIMESTAMP_STRUCT& t)
{
    return ((((t.year * 100LL + t.month) * 100 + t.day) * 100 + t.hour) * 100 + t.minute) * 100 + t.second;
}

long long Packed(const CTime& time)
{
    TIMESTAMP_STRUCT t{};
    t.year = static_cast<SQLSMALLINT>(time.GetYear());
    t.month = static_cast<SQLUSMALLINT>(time.GetMonth());
    t.day = static_cast<SQLUSMALLINT>(time.GetDay());
    t.hour = static_cast<SQLUSMALLINT>(time.GetHour());
    t.minute = static_cast<SQLUSMALLINT>(time.GetMinute());
    t.second = static_cast<SQLUSMALLINT>(time.GetSecond());
    return Packed(t);
}

CTime Unpacked(long long packed)
{
    const auto part = [&](long long unit, long long size) { return static_cast<int>(packed / unit % size); };
    return CTime(static_cast<int>(packed / 10000000000LL), part(100000000LL, 100), part(1000000LL, 100),
                 part(10000, 100), part(100, 100), part(1, 100));
}

long RowId(std::string_view text)
{
    long id = 0;
    std::from_chars(text.data(), text.data() + text.size(), id);
    return id;
}

using GroupKey = std::array<std::string_view, 4>;

// Whether a key's text is compared as it is, ignoring the case of its letters: a short text of ASCII
// characters without a comma.
bool PlainText(std::string_view text)
{
    constexpr size_t kMemberLength = 255;
    if (text.size() > kMemberLength) return false;
    // Eight characters at a time: a high bit set, or a byte that is a comma.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL, kCommas = kOnes * ',';
    const auto odd = [](std::uint64_t eight) {
        const std::uint64_t commas = eight ^ kCommas;
        return ((eight | ((commas - kOnes) & ~commas)) & kHigh) != 0;
    };
    size_t at = 0;
    for (std::uint64_t eight; at + 8 <= text.size(); at += 8) {
        std::memcpy(&eight, text.data() + at, 8);
        if (odd(eight)) return false;
    }
    std::uint64_t rest = 0;  // the bytes past the text are zero: no comma, no high bit
    if (at < text.size()) std::memcpy(&rest, text.data() + at, text.size() - at);
    return !odd(rest);
}

bool PlainKey(const GroupKey& key)
{
    return PlainText(key[0]) && PlainText(key[1]) && PlainText(key[2]) && PlainText(key[3]);
}

bool SameIgnoringCase(const GroupKey& a, const GroupKey& b)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (size_t i = 0; i < 4; ++i)
        if (!std::equal(a[i].begin(), a[i].end(), b[i].begin(), b[i].end(),
                        [&](char x, char y) { return upper(x) == upper(y); }))
            return false;
    return true;
}
}  // namespace

int CFitTestDataManager::AnalyzePastDueStatus(const CTime& from, const CTime& to) { return AnalyzePastDue(from, to, true); }

int CFitTestDataManager::CountPastDueStatus(const CTime& from, const CTime& to) { return AnalyzePastDue(from, to, false); }

int CFitTestDataManager::AnalyzePastDue(const CTime& fromTime, const CTime& toTime, bool entries)
{
    // The window holds its first and last days whole, whatever the times of day it is given.
    const CTime from(fromTime.GetYear(), fromTime.GetMonth(), fromTime.GetDay(), 0, 0, 0);
    const CTime to(toTime.GetYear(), toTime.GetMonth(), toTime.GetDay(), 23, 59, 59);
    m_PastDueList.clear();
    m_PastDueRows.clear();
    RefreshLinks();
    try {
        OpenDatabase();
        if (RowsPresent()) {
            m_pSet->Close();  // it told that there are rows; it would hold the file while the walk reads beside
            // A due date more than two days (any shift of the clocks) outside the range is outside it,
            // one more than two days inside it is inside; those between are compared as times.
            const CTimeSpan twoDays(2, 0, 0, 0);
            const long long low = Packed(from - twoDays), high = Packed(to + twoDays);
            const CDbChangeStamp stamp = m_pDatabase->GetChangeStamp();  // taken first, so that a later write shows
            if (!m_keptHeads || m_keptHeads->stamp != stamp || low < m_keptHeads->low || m_keptHeads->high < high) {
                const CTimeSpan month(31, 0, 0, 0);
                m_keptHeads.reset();
                m_keptHeads = ReadGroupHeads(stamp, Packed(from - twoDays - month), Packed(to + twoDays + month));
            }
            const long long insideLow = Packed(from + twoDays), insideHigh = Packed(to - twoDays);
            const auto listed = [&](const TY_GROUP_HEAD& head) {
                if (head.due == kDueNoDate) return true;
                if (head.due == kDueAsParsed) {
                    const long long time = m_keptHeads->parsedDue.at(head.id);
                    return from.GetTime() <= time && time <= to.GetTime();
                }
                if (head.due < low || high < head.due) return false;
                if (insideLow <= head.due && head.due <= insideHigh) return true;
                const CTime due = Unpacked(head.due);
                return !(due < from || to < due);
            };
            size_t kept = 0;
            for (const std::vector<TY_GROUP_HEAD>& heads : m_keptHeads->heads) kept += heads.size();
            m_PastDueRows.reserve(kept);
            for (const std::vector<TY_GROUP_HEAD>& heads : m_keptHeads->heads)
                for (const TY_GROUP_HEAD& head : heads)
                    if (listed(head)) m_PastDueRows.push_back(head.id);
            if (entries) {
                // The entries read before an error stay listed.
                std::vector<std::optional<TY_PASTDUE_ENTRY>> read;
                const auto append = [&] {
                    for (std::optional<TY_PASTDUE_ENTRY>& entry : read)
                        if (entry) m_PastDueList.push_back(std::move(*entry));
                };
                try {
                    ReadEntriesOf(m_PastDueRows, read);
                } catch (CDBException*) {
                    append();
                    throw;
                }
                append();
            }
            if (m_pDatabase->GetChangeStamp() != stamp) m_keptHeads.reset();
        }
        CloseDatabase();
        return static_cast<int>(entries ? m_PastDueList.size() : m_PastDueRows.size());
    } catch (CDBException* e) {
        m_keptHeads.reset();
        CloseDatabase();
        ShowDbErrorBox("void CFitTestDataManager::AnalyzePastDueStatus() failed\r\n%s", e);
        return -1;
    }
}

// A walk of rows in the name-list order, or of a range of it: the first row of each group (last name,
// first name, ID and description, joined, in capitals as the record sets give them) is its head, the
// newest test, the latest due date first. The rows are stepped as the engine reads them; only a
// group's first row is copied.
class CFitTestDataManager::CHeadWalk {
public:
    CHeadWalk(CDatabaseHost& host, long long low, long long high) : m_host(host), m_low(low), m_high(high)
    {
        // The key's texts as the record set's members hold them.
        for (const char* name : {"LASTNAME", "FIRSTNAME", "IDNUMBER", "DESCRIPT"})
            for (const CFieldExchange::Field& field : GetBoundFields(m_probe))
                if (field.name == name) m_fields.push_back(field);
    }
    // A row of rowid, the key's four texts and the due date.
    template <class Row>
    void Step(const Row& row)
    {
        const GroupKey key{row.View(1), row.View(2), row.View(3), row.View(4)};
        const bool plain = PlainKey(key);
        if (m_rows++ && Same(key, plain, HeadKey(), m_headPlain)) return;
        for (size_t i = 0; i < 4; ++i) m_head[i].assign(key[i]);
        m_headPlain = plain;
        Take(RowId(row.View(0)), row.View(5));
        if (m_rows > 1) return;
        m_first = m_head;
        m_firstKept = !m_heads.empty();
    }
    bool Empty() const { return m_rows == 0; }
    // Whether this walk's first row belongs to the last group of a walk before it.
    bool GoesOn(const CHeadWalk& before) const
    {
        if (!m_rows || !before.m_rows) return false;
        return Same(FirstKey(), PlainKey(FirstKey()), before.HeadKey(), before.m_headPlain);
    }
    // Hands the heads on; the first row's is left out when the walk goes on the group of the one before.
    void AppendTo(TY_KEPT_HEADS& kept, bool goesOn)
    {
        if (goesOn && m_firstKept) {
            m_parsedDue.erase(m_heads.front().id);
            m_heads.erase(m_heads.begin());
        }
        kept.heads.push_back(std::move(m_heads));
        kept.parsedDue.merge(m_parsedDue);
    }

private:
    GroupKey HeadKey() const { return {m_head[0], m_head[1], m_head[2], m_head[3]}; }
    GroupKey FirstKey() const { return {m_first[0], m_first[1], m_first[2], m_first[3]}; }
    // Two rows' keys are one group's when equal joined and in capitals. Keys of plain texts compared as
    // they are, ignoring case, give the same; others are joined as the members hold them.
    bool Same(const GroupKey& a, bool aPlain, const GroupKey& b, bool bPlain) const
    {
        return aPlain && bPlain ? SameIgnoringCase(a, b) : Joined(a) == Joined(b);
    }
    CString Joined(const GroupKey& texts) const
    {
        CString key;
        for (size_t i = 0; i < 4; ++i) key += (i ? ", " : "") + ValueOf(m_fields[i], CString(texts[i]), m_host);
        return key;
    }
    void Take(long id, std::string_view due)
    {
        const std::optional<TIMESTAMP_STRUCT> d = ReadDbDate(due);
        if (d && d->year > 1970 && d->year < 3000) {
            const long long packed = Packed(*d);
            if (m_low <= packed && packed <= m_high) m_heads.push_back({id, packed});
            return;
        }
        const long long time = AfxParseDbDate(CString(due)).GetTime();
        // A due date that is no date (another tool wrote it) is shown as it stands, never left out.
        if (time == 0 && !due.empty()) {
            m_heads.push_back({id, kDueNoDate});
            return;
        }
        m_heads.push_back({id, kDueAsParsed});
        m_parsedDue[id] = time;
    }

    CDatabaseHost& m_host;
    long long m_low, m_high;
    CFitTestDbSet m_probe{nullptr};
    std::vector<CFieldExchange::Field> m_fields;
    std::array<std::string, 4> m_head, m_first;
    bool m_headPlain = false;
    long long m_rows = 0;
    bool m_firstKept = false;
    std::vector<TY_GROUP_HEAD> m_heads;
    std::unordered_map<long, long long> m_parsedDue;
};

// Where an index gives the name-list order, its ranges of last names are walked at once on
// connections of their own, and joined in order; the same walk again, or a single one, when another
// program wrote meanwhile.
CFitTestDataManager::TY_KEPT_HEADS CFitTestDataManager::ReadGroupHeads(const CDbChangeStamp& stamp, long long low,
                                                                       long long high)
{
    const std::string select = std::string("SELECT rowid, LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, DUEDATE FROM ") +
                               std::string(m_texts.table);
    const std::string order = std::string(" ORDER BY ") + kPastDueOrder;
    TY_KEPT_HEADS kept{stamp, low, high, {}, {}};
    try {
        CEngineDatabase& engine = m_pDatabase->GetEngine();
        const auto ranged = [&](const std::string& where) { return select + " WHERE " + where + order; };
        const std::vector<CEngineRangeRead::Range> ranges = CEngineRangeRead::Split(
            "LASTNAME", CEngineRangeRead::Borders(engine, std::string(m_texts.table), "LASTNAME"), ranged);
        if (ranges.size() > 2 && engine.OrderServedByIndex(ranges[2].sql))
            for (int attempt = 0; attempt < 2; ++attempt) {
                std::vector<std::unique_ptr<CHeadWalk>> walks;
                for (size_t i = 0; i < ranges.size(); ++i) walks.push_back(std::make_unique<CHeadWalk>(Host(), low, high));
                if (!CEngineRangeRead::Read(engine, ranges, [&](size_t i, const CEngineFields& row) { walks[i]->Step(row); }))
                    continue;
                const CHeadWalk* before = nullptr;  // the last range that had rows
                for (const std::unique_ptr<CHeadWalk>& walk : walks) {
                    walk->AppendTo(kept, before && walk->GoesOn(*before));
                    if (!walk->Empty()) before = walk.get();
                }
                return kept;
            }
    } catch (const CEngineError& e) {
        throw new CDBException(AFX_SQL_ERROR, e.what(), e.State());
    }
    CHeadWalk walk(Host(), low, high);
    m_pDatabase->ReadRows(select + order, {}, [&](const CEngineRow& row) { walk.Step(row); });
    walk.AppendTo(kept, false);
    return kept;
}

std::vector<std::optional<TY_PASTDUE_ENTRY>> CFitTestDataManager::ReadPastDueEntries(const std::vector<long>& rows)
{
    RefreshLinks();
    m_pDatabase = Host().GetDatabase();
    try {
        std::vector<std::optional<TY_PASTDUE_ENTRY>> entries;
        ReadEntriesOf(rows, entries);
        Host().CloseDatabase();
        return entries;
    } catch (CDBException*) {
        Host().CloseDatabase();
        throw;
    }
}

void CFitTestDataManager::ReadEntriesOf(const std::vector<long>& rows, std::vector<std::optional<TY_PASTDUE_ENTRY>>& entries)
{
    static const char* const kTexts[] = {"TESTTIME", "DESCRIPT", "OVERALLPAS", "FIRSTNAME", "LASTNAME",
                                         "IDNUMBER", "COMPANY",  "LOCATION"};
    CFitTestDbSet probe(nullptr);
    std::vector<CFieldExchange::Field> fields;
    for (const char* name : kTexts)
        for (const CFieldExchange::Field& field : GetBoundFields(probe))
            if (field.name == name) fields.push_back(field);
    CDatabaseHost& host = Host();
    std::unordered_map<long, size_t> place;
    for (size_t i = 0; i < rows.size(); ++i) place.emplace(rows[i], i);
    std::string columns = "SELECT rowid, TESTDATE, DUEDATE";
    for (const char* name : kTexts) columns += std::string(", ") + name;
    columns += std::string(" FROM ") + m_texts.table + " WHERE rowid IN (";
    // Each read gives its rows in the file's order; the entries stand in the order of the rows asked for.
    entries.assign(rows.size(), std::nullopt);
    CString text[std::size(kTexts)];
    for (size_t at = 0; at < rows.size(); at += kHeadsPerRead) {
        std::string sql = columns;
        for (size_t i = at; i < std::min(rows.size(), at + kHeadsPerRead); ++i)
            sql += (i > at ? "," : "") + std::to_string(rows[i]);
        m_pDatabase->ReadRows(sql + ")", {}, [&](const CEngineRow& row) {
            const auto found = place.find(RowId(row.View(0)));
            if (found == place.end()) return;
            for (size_t j = 0; j < fields.size(); ++j) text[j] = ValueOf(fields[j], CString(row.View(3 + j)), host);
            const CString dueDate(row.View(2));
            TY_PASTDUE_ENTRY& entry = entries[found->second].emplace();
            entry.TESTDATE = AfxParseDbDate(CString(row.View(1)));
            entry.TESTTIME = text[0];
            entry.DUEDATE = host.FormatReadDate(AfxParseDbDate(dueDate), dueDate);
            entry.DESCRIPT = text[1];
            entry.bPassed = IsFlagSet(text[2]);
            entry.FIRSTNAME = text[3];
            entry.LASTNAME = text[4];
            entry.IDNUMBER = text[5];
            entry.COMPANY = text[6];
            entry.LOCATION = text[7];
        });
    }
}

void CFitTestDataManager::ClearCurrentEntry()
{
    RefreshLinks();
    TY_FITTEST& r = *m_pCurFitTest;
    const TY_EXERCISE lastSlot = r.Exercise[STORED_EXERCISES];
    r = TY_FITTEST();
    r.Exercise[STORED_EXERCISES] = lastSlot;
}

BOOL CFitTestDataManager::DeleteDuplicates()
{
    return RunDuplicatePass(FITTEST_DUPS, {"BOOL CFitTestDataManager::DeleteDuplicates() failed\r\n%s",
                                           "Removing punctuation from Fittest table failed\r\n%s",
                                           "Fittest Table is write protected.",
                                           "BOOL CFitTestDataManager::AddDeletedEntry(TY_FITTEST *p) failed\r\n%s",
                                           "Error in Fittest Data Manager"});
}
