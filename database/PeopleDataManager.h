#pragma once
// CPeopleDataManager: the access path to the People table: the name list of the person step, look-up,
// add, update and delete by the key (last name, first name, ID), column values, copies of all rows
// and the renaming of the custom labels. Every successful look-up makes the found row the main
// frame's current person.
#include <functional>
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
    // After a write of this manager that began at `before`: when it was the only change to the file
    // since the name list was built, `change` applies it to the list (FALSE when the list does not
    // hold what it should); otherwise, or then, the list is rebuilt. FALSE when the rebuild failed.
    BOOL FollowWrite(const CDbChangeStamp& before, const std::function<bool()>& change);

    // A name-list key in the table's name order: last name, first name, ID, each compared without
    // regard to the case of ASCII letters.
    struct TY_NAME_KEY {
        CString LASTNAME, FIRSTNAME, IDNUMBER;
    };
    struct TY_NAME_ORDER {
        bool operator()(const TY_NAME_KEY& a, const TY_NAME_KEY& b) const;
    };
    static TY_NAME_KEY NameKeyOf(const TY_PERSON& person);

    std::multiset<TY_NAME_KEY, TY_NAME_ORDER> m_NameList;
    std::optional<CDbChangeStamp> m_nameListStamp;  // the file as the name list shows it
    TY_PERSON* m_pCurPerson = nullptr;
};
