#pragma once
// CPeopleDataManager: the access path to the People table: the name list of the person step, look-up,
// add, update and delete by the key (last name, first name, ID), column values, copies of all rows
// and the renaming of the custom labels. Every successful look-up makes the found row the main
// frame's current person.
#include <optional>
#include <set>
#include <vector>

#include "database/DataManager.h"
#include "database/PeopleDbSet.h"
#include "database/PeopleNameSet.h"
#include "database/PersonRecord.h"

class CPeopleDataManager : public CDataManager<CPeopleDbSet> {
public:
    CPeopleDataManager();

    // The current person and the name list, which is read again only when the file was written since
    // the list showed it.
    void Initialize();
    std::vector<CString> GetNameList() const;
    // One write of this manager as the name list followed it: the entry taken out (empty for a new
    // person) and the entry put in, and the file as the list showed it before and after.
    struct TY_NAME_LIST_EDIT {
        CDbChangeStamp before, after;
        CString removed, inserted;
    };
    // The file as the name list shows it; none when the list was not built.
    std::optional<CDbChangeStamp> GetNameListStamp() const { return m_nameListStamp; }
    // What brings a copy of the name list taken at `copied` to the list as it stands: the last write's
    // edit, when the list followed that one write since; none when the copy is to be taken whole.
    const TY_NAME_LIST_EDIT* GetNameListEdit(const std::optional<CDbChangeStamp>& copied) const;
    static CString MakeNameListEntry(const CString& a, const CString& b, const CString& c);
    static void ParseNameListEntry(CString entry, TY_PERSON* p);
    BOOL GetSQLData(CString lastName, CString firstName, CString idNumber);
    BOOL LoadPerson(TY_PERSON* p);
    BOOL AddNewEntry(TY_PERSON* p);
    BOOL UpdateCurrentEntry(TY_PERSON* p, const CString& oldEntry);
    BOOL Delete(TY_PERSON* p);
    std::vector<CString> GetDataForColumn(const CString& colStr);
    // Removes the duplicate rows of the table (the Delete Duplicates window must be open); FALSE when
    // the pass stopped.
    BOOL DeleteDuplicates();
    // Every row in name order, as values the caller owns.
    std::vector<TY_PERSON> GetAllRecords();
    BOOL RenameCustomFields(const std::vector<CString>& names);

private:
    void FetchCurrentPerson() { m_pCurPerson = Host().GetCurPerson(); }
    void CopyRecordToEntry();
    void CopyEntryToRecord();
    // The name list from the set of the names just opened, in the table's name order, and the number
    // of rows in m_nRecordCount; `stamp` is the file as it was before the set was opened.
    BOOL BuildNameList(CPeopleNameSet& names, const CDbChangeStamp& stamp);
    // Rebuilds the name list from the three columns it shows.
    BOOL ReloadNameList();
    // A name-list key in the table's name order: last name, first name, ID, each compared without
    // regard to the case of ASCII letters.
    struct TY_NAME_KEY {
        CString LASTNAME, FIRSTNAME, IDNUMBER;
    };
    struct TY_NAME_ORDER {
        bool operator()(const TY_NAME_KEY& a, const TY_NAME_KEY& b) const;
    };
    static TY_NAME_KEY NameKeyOf(const TY_PERSON& person);
    static CString EntryOf(const TY_NAME_KEY& key) { return MakeNameListEntry(key.LASTNAME, key.FIRSTNAME, key.IDNUMBER); }

    // After a write of this manager that began at `before`: when it was the only change to the file
    // since the name list was built, the list follows it (the key `removed`, when given, taken out,
    // `inserted` put in) and the edit is kept for GetNameListEdit; otherwise, or when the list does not
    // hold `removed`, the list is rebuilt. FALSE when the rebuild failed.
    BOOL FollowWrite(const CDbChangeStamp& before, const std::optional<TY_NAME_KEY>& removed, const TY_NAME_KEY& inserted);

    std::multiset<TY_NAME_KEY, TY_NAME_ORDER> m_NameList;
    std::optional<CDbChangeStamp> m_nameListStamp;  // the file as the name list shows it
    std::optional<TY_NAME_LIST_EDIT> m_lastEdit;    // the write the list followed last, since it was built
    TY_PERSON* m_pCurPerson = nullptr;
};
