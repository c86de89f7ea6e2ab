#include "database/PeopleDataManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "database/KeptRecord.h"
#include "database/SqlText.h"

namespace {
constexpr char kErrorCaption[] = "Error in People Data Manager";
constexpr char kDuplicateCaption[] = "Duplicate Data Error";
const CString kDuplicatePerson = CString("The First Name, Last Name, and ID Number of this person\r\n") +
                                 "are identical to a person that is already in the database.\r\n" +
                                 "Change one or more of these data items to create a unique person";
constexpr char kWriteProtected[] = "People Table is write protected.";
constexpr char kNotFound[] = "CPeopleDataManagerGetSQLData failed";
constexpr char kBuildFailed[] = "BOOL CPeopleDataManager::BuildNameList() failed\r\n%s";

bool IsBeforeInTheBox(const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }

void PutInTheBoxsOrder(std::vector<CString>& entries) { std::stable_sort(entries.begin(), entries.end(), IsBeforeInTheBox); }

// Where a name read in the index's order (by last name, first name, ID, ASCII letters in either case
// alike) leaves every entry still to come in the box: at or after its last name up to its first letter
// outside ASCII. (The entry goes on after the last name with ", ", which a later last name that begins
// with this one and goes on with a blank, an apostrophe or another sign before the comma precedes.)
CString BoundOfEntriesToCome(std::string_view storedLast)
{
    const size_t ascii = std::find_if(storedLast.begin(), storedLast.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
                         storedLast.begin();
    CString bound(storedLast.substr(0, ascii));
    return bound.MakeUpper();
}

// Reads the people's keys in the name index's order, gives their entries to the reader in the box's
// order and puts their keys in `list`.
void ReadNames(CEngineDatabase& connection, CPeopleNameSet& names, CPeopleNameList& list, CListFill::Reader& reader)
{
    const std::vector<CFieldExchange::Field> fields = GetBoundFields(names);
    const std::string sql = "SELECT [LASTNAME], [FIRSTNAME], [IDNUMBER] FROM [People] ORDER BY [LASTNAME], [FIRSTNAME], [IDNUMBER]";
    CListOrder order(reader, &IsBeforeInTheBox, &PutInTheBoxsOrder, false);
    connection.ReadKept(sql, {}, [&](const CEngineRow& row) {
        auto stored = [&row](size_t i) { return row.IsNull(i) ? std::string_view() : row.View(i); };
        for (size_t i = 0; i < fields.size(); ++i) {
            CFieldExchange::Assign(fields[i], row.IsNull(i), stored(i));
            static_cast<CString*>(fields[i].member)->MakeUpper();
        }
        order.GiveBefore(BoundOfEntriesToCome(stored(0)));
        order.Add(CPeopleDataManager::MakeNameListEntry(names.m_LASTNAME, names.m_FIRSTNAME, names.m_IDNUMBER));
        list.Append({names.m_LASTNAME, names.m_FIRSTNAME, names.m_IDNUMBER});
    });
    order.End();
    list.Sort();
}

// Drops the blank the entry puts after a comma; a name's own leading blanks stay part of its key.
void DropSeparatorBlank(CString& rest)
{
    if (!rest.IsEmpty() && rest[0] == ' ') rest = rest.Mid(1);
}
}  // namespace

CPeopleDataManager::CPeopleDataManager()
    : CDataManager({"People", "LASTNAME,FIRSTNAME,IDNUMBER", "void CPeopleDataManager::OpenDatabase()() failed\r\n%s",
                    "void CPeopleDataManager::CloseDatabase()() failed\r\n%s",
                    "vector<CString> CPeopleDataManager::GetDataForColumn(CString colStr) failed\r\n%s"})
{
}

void CPeopleDataManager::CopyRecordToEntry()
{
    ForEachPersonColumn(*m_pCurPerson, *m_pSet, [](CString& field, CString& member) { field = member; });
}

void CPeopleDataManager::CopyEntryToRecord()
{
    ForEachPersonColumn(*m_pCurPerson, *m_pSet, [](CString& field, CString& member) { member = field; });
}

void CPeopleDataManager::Initialize()
{
    FetchCurrentPerson();
    m_bNameListChecked = FALSE;
    RunOnTable([this] {
        if (m_nRecordCount && m_pSet && m_pSet->IsOpen() && !m_pSet->IsEOF()) CopyRecordToEntry();
    });
}

BOOL CPeopleDataManager::KeptNameListIsCurrent()
{
    // A file put in its place has another identity.
    if (!m_nameListStamp || *m_nameListStamp != m_pDatabase->GetChangeStamp()) return FALSE;
    m_nRecordCount = m_NameList.GetCount();
    return TRUE;
}

std::shared_ptr<CListFill> CPeopleDataManager::ReadNameList()
{
    if (m_bNameListChecked) return nullptr;
    m_bNameListChecked = TRUE;  // but while a read runs: the list is checked at its end
    std::shared_ptr<CListFill> fill;
    RunOnTable([&] {
        if (KeptNameListIsCurrent()) return;
        const CDbChangeStamp stamp = m_pDatabase->GetChangeStamp();  // taken first, so that a later write shows
        // The read's set takes each row's key in its members, on the read's thread; the read owns the set.
        auto names = std::make_shared<CPeopleNameSet>(nullptr);
        auto list = std::make_shared<CPeopleNameList>();
        try {
            fill = std::make_shared<CListFill>(m_pDatabase->GetEngine().GetPath(), [names, list](CEngineDatabase& connection,
                                                                                                   CListFill::Reader& reader) {
                ReadNames(connection, *names, *list, reader);
            });
        } catch (const CEngineError& e) {
            ShowDbErrorBox(kBuildFailed, new CDBException(AFX_SQL_ERROR, e.what(), e.State()));
            return;
        }
        m_bNameListChecked = FALSE;
        fill->SetEnded([this, list, stamp](const CListFill& ended) { KeepReadNameList(ended, std::move(*list), stamp); });
    });
    return fill;
}

void CPeopleDataManager::KeepReadNameList(const CListFill& ended, CPeopleNameList&& list, const CDbChangeStamp& stamp)
{
    if (!ended.Error().IsEmpty()) {
        ShowDbErrorBox(kBuildFailed, new CDBException(AFX_SQL_ERROR, ended.Error()));
        return;
    }
    if (m_bNameListChecked) return;  // the list was read again, or followed a write, meanwhile
    m_bNameListChecked = TRUE;
    m_NameList = std::move(list);
    m_nRecordCount = m_NameList.GetCount();
    if (m_nRecordCount) m_nameListStamp = stamp;
    else m_nameListStamp.reset();
}

const CPeopleNameList& CPeopleDataManager::CheckedNameList()
{
    if (m_bNameListChecked) return m_NameList;
    m_bNameListChecked = TRUE;
    RunOnTable([this] {
        if (!KeptNameListIsCurrent()) ReloadNameList();
    });
    return m_NameList;
}

void CPeopleDataManager::RunOnTable(const std::function<void()>& work)
{
    try {
        OpenDatabase();
        work();
        CloseDatabase();
    } catch (CDBException* e) {
        CloseDatabase();
        const CString message = CString("Could not open database: ") + e->m_strError;
        e->Delete();
        ShowErrorBox(message, kErrorCaption);
    }
}

BOOL CPeopleDataManager::BuildNameList(CPeopleNameSet& names, const CDbChangeStamp& stamp)
{
    try {
        m_nameListStamp.reset();
        m_nRecordCount = 0;
        if (names.IsEOF()) return FALSE;
        for (; !names.IsEOF(); names.MoveNext(), ++m_nRecordCount)
            m_NameList.Append({names.m_LASTNAME, names.m_FIRSTNAME, names.m_IDNUMBER});
        m_NameList.Sort();
        m_nameListStamp = stamp;
        return TRUE;
    } catch (CDBException* e) {
        ShowDbErrorBox(kBuildFailed, e);
        return FALSE;
    }
}

BOOL CPeopleDataManager::ReloadNameList()
{
    const CDbChangeStamp stamp = m_pDatabase->GetChangeStamp();  // taken first, so that a later write shows
    {
        // The people counted in the name index first, so that the list is given its room at once.
        CRecordset count(m_pDatabase);
        count.Open(CRecordset::snapshot, CString("SELECT COUNT(*) FROM [") + m_texts.table + "]", CRecordset::readOnly);
        CString rows;
        count.GetFieldValue(static_cast<short>(0), rows);
        count.Close();
        m_NameList.Clear();
        m_NameList.Reserve(static_cast<size_t>(std::max(std::atol(rows.c_str()), 0L)));
    }
    CPeopleNameSet names(m_pDatabase);
    names.m_strSort = m_texts.sort;
    names.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
    const BOOL built = BuildNameList(names, stamp);
    names.Close();
    return built;
}

BOOL CPeopleDataManager::FollowWrite(const CDbChangeStamp& before, const std::optional<TY_NAME_KEY>& removed,
                                     const TY_NAME_KEY& inserted)
{
    if (!m_bNameListChecked) return TRUE;  // the list is checked against the file when next asked for
    if (m_nameListStamp == before) {
        const CDbChangeStamp after = m_pDatabase->GetChangeStamp();
        if (after.IsNextOf(before) && (!removed || m_NameList.Remove(*removed))) {
            m_NameList.Insert(inserted);
            m_nameListStamp = after;
            return TRUE;
        }
    }
    return ReloadNameList();
}

CPeopleDataManager::TY_NAME_KEY CPeopleDataManager::NameKeyOf(const TY_PERSON& person)
{
    TY_NAME_KEY key{person.LASTNAME, person.FIRSTNAME, person.IDNUMBER};
    for (CString* text : {&key.LASTNAME, &key.FIRSTNAME, &key.IDNUMBER}) text->MakeUpper();  // as the set reads them
    return key;
}

CString CPeopleDataManager::MakeNameListEntry(const CString& a, const CString& b, const CString& c)
{
    return CString(CPeopleNameList::MakeEntry(a.str(), b.str(), c.str()));
}

void CPeopleDataManager::ParseNameListEntry(CString entry, TY_PERSON* p)
{
    p->LASTNAME = CutAtComma(entry);
    DropSeparatorBlank(entry);
    p->FIRSTNAME = CutAtComma(entry);
    DropSeparatorBlank(entry);
    p->IDNUMBER = entry;
}

BOOL CPeopleDataManager::GetSQLData(CString lastName, CString firstName, CString idNumber)
{
    FetchCurrentPerson();
    m_nMatchCount = 0;
    // A key with an empty part (stored by another tool, or a first name alone) is found like any other.
    const CString sql = "SELECT * FROM People WHERE ((" + SqlTextEquals("LASTNAME", lastName) + ") AND (" +
                        SqlTextEquals("FIRSTNAME", firstName) + ") AND (" + SqlTextEquals("IDNUMBER", idNumber) + "))";
    return FindRows(sql, [this] { CopyRecordToEntry(); }, "BOOL CPeopleDataManager::GetSQLData() failed\r\n%s");
}

BOOL CPeopleDataManager::LoadPerson(TY_PERSON* p)
{
    if (!p) return FALSE;
    OpenDatabase();
    BOOL found = GetSQLData(p->LASTNAME, p->FIRSTNAME, p->IDNUMBER);
    if (found) *p = *m_pCurPerson;
    CloseDatabase();
    return found;
}

BOOL CPeopleDataManager::AddNewEntry(TY_PERSON* p)
{
    if (!p) return FALSE;
    return RunOperation({"BOOL CPeopleDataManager::AddNewEntry(TY_PERSON *p) failed\r\n%s"}, [&] {
        if (GetSQLData(p->LASTNAME, p->FIRSTNAME, p->IDNUMBER)) return Refuse({kDuplicatePerson, kDuplicateCaption});
        *m_pCurPerson = *p;
        const CDbChangeStamp before = m_pDatabase->GetChangeStamp();
        return AddRow({kWriteProtected}, [this] { CopyEntryToRecord(); },
                      [&] { FollowWrite(before, std::nullopt, NameKeyOf(*p)); });
    });
}

BOOL CPeopleDataManager::UpdateCurrentEntry(TY_PERSON* p, const CString& oldEntry)
{
    if (!p || oldEntry.IsEmpty()) return FALSE;
    const TY_PERSON record = *p;  // p is often the current person, which the look-ups overwrite
    // The look-ups load the rows they find into the current person: a refused update leaves it as it was.
    return PutBackUnlessSaved(*Host().GetCurPerson(), [&] {
        return RunOperation({"BOOL UpdateCurrentEntry(TY_PERSON *p) failed\r\n%s", kErrorCaption}, [&] {
            TY_PERSON old;
            ParseNameListEntry(oldEntry, &old);
            const BOOL sameKey = record.LASTNAME.CompareNoCase(old.LASTNAME) == 0 &&
                                 record.FIRSTNAME.CompareNoCase(old.FIRSTNAME) == 0 &&
                                 record.IDNUMBER.CompareNoCase(old.IDNUMBER) == 0;
            GetSQLData(record.LASTNAME, record.FIRSTNAME, record.IDNUMBER);
            if (IsKeyTaken(sameKey)) return Refuse({kDuplicatePerson, kDuplicateCaption});
            if (!GetSQLData(old.LASTNAME, old.FIRSTNAME, old.IDNUMBER)) return Refuse({kNotFound});
            *m_pCurPerson = record;
            const CDbChangeStamp before = m_pDatabase->GetChangeStamp();
            return EditRow({kWriteProtected, kErrorCaption}, [this] { CopyEntryToRecord(); }, [&] {
                if (!FollowWrite(before, NameKeyOf(old), NameKeyOf(record)))
                    ShowErrorBox("Build Name List failed for People Database.", kErrorCaption);
            });
        });
    });
}

BOOL CPeopleDataManager::Delete(TY_PERSON* p)
{
    if (!p) return FALSE;
    return DeleteFoundRow(
        "BOOL CPeopleDataManager::Delete() failed\r\n%s",
        [&] { return GetSQLData(p->LASTNAME, p->FIRSTNAME, p->IDNUMBER); }, {kNotFound},
        [this] { return ReloadNameList(); });
}

std::vector<CString> CPeopleDataManager::GetDataForColumn(const CString& colStr)
{
    return ColumnValues(colStr);
}

std::vector<TY_PERSON> CPeopleDataManager::GetAllRecords()
{
    FetchCurrentPerson();
    return RunOperation({"vector<TY_PERSON*> CPeopleDataManager::GetAllRecords() failed\r\n%s"}, [this] {
        std::vector<TY_PERSON> records;
        ForEachRow([&] {
            CopyRecordToEntry();
            records.push_back(*m_pCurPerson);
        });
        return CloseAndReturn(std::move(records));
    });
}

BOOL CPeopleDataManager::RenameCustomFields(const std::vector<CString>& names)
{
    return RenameCustomLabels(names, kWriteProtected, "People database could not be updated.",
                              "CPeopleDataManager::RenameCustomFields failed\r\n%s\r\nThe database may have duplicate "
                              "records, run database utility Delete Duplicates.");
}

BOOL CPeopleDataManager::DeleteDuplicates()
{
    return RunDuplicatePass(PEOPLE_DUPS, {"BOOL CPeopleDataManager::DeleteDuplicates() failed\r\n%s",
                                          "Removing punctuation from people table failed\r\n%s", kWriteProtected,
                                          "BOOL CPeopleDataManager::AddDeletedEntry(TY_PERSON *p) failed\r\n%s",
                                          kErrorCaption});
}
