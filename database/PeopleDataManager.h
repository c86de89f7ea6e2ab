#pragma once
// CPeopleDataManager: the access path to the People table: the name list of the person step, look-up,
// add, update and delete by the key (last name, first name, ID), column values, copies of all rows
// and the renaming of the custom labels. Every successful look-up makes the found row the main
// frame's current person.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "database/DataManager.h"
#include "database/PeopleDbSet.h"
#include "database/PeopleNameList.h"
#include "database/PeopleNameSet.h"
#include "database/PersonRecord.h"

class CPeopleDataManager : public CDataManager<CPeopleDbSet> {
public:
    CPeopleDataManager();

    // The current person (the first row in name order) and whether the table holds rows. The name list
    // (in the order the person step's sorted box shows it) is checked when it is next asked for: read
    // again only when the file was written since the list showed it, so that a start that shows no
    // list reads none.
    void Initialize();
    std::vector<CString> GetNameList() { return CheckedNameList().GetEntries(0, m_NameList.GetCount()); }
    // The name list's number of entries, entries first .. first + count - 1 (fewer at the end), and the
    // place of the first entry of a text (case ignored; -1 when none), read from the list in place.
    int GetNameListSize() { return CheckedNameList().GetCount(); }
    std::vector<CString> GetNameListEntries(int first, int count) { return CheckedNameList().GetEntries(first, count); }
    int FindNameListEntry(const CString& entry) { return CheckedNameList().Find(entry); }
    // The name list for a box that shows it while it is read: none when the list kept is the file's
    // (the box reads that one, as GetNameListEntries gives it). Otherwise the list is read in the box's
    // order on a read-only connection of its own, in a thread of its own, and kept, with the file's
    // change stamp taken before the read, at the read's end.
    std::shared_ptr<CListFill> ReadNameList();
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
    // Whether the name list kept is the file's as it stands (with the table open).
    BOOL KeptNameListIsCurrent();
    // The list read by ReadNameList taken as the name list, unless the list was checked meanwhile.
    void KeepReadNameList(const CListFill& ended, CPeopleNameList&& list, const CDbChangeStamp& stamp);
    // The name list, read again first when the file was written since it was read or followed (once
    // after each Initialize).
    const CPeopleNameList& CheckedNameList();
    // Runs the work with the table open (OpenDatabase), closed afterwards; a database error shows the
    // box of Initialize.
    void RunOnTable(const std::function<void()>& work);
    using TY_NAME_KEY = CPeopleNameList::TY_KEY;
    static TY_NAME_KEY NameKeyOf(const TY_PERSON& person);

    // After a write of this manager that began at `before`: nothing while the list was not asked for
    // since Initialize; when the write was the only change to the file since the name list was built,
    // the list follows it (the key `removed`, when given, taken out,
    // `inserted` put in); otherwise, or when the list does not hold `removed` once, the list is rebuilt.
    // FALSE when the rebuild failed.
    BOOL FollowWrite(const CDbChangeStamp& before, const std::optional<TY_NAME_KEY>& removed, const TY_NAME_KEY& inserted);

    CPeopleNameList m_NameList;
    std::optional<CDbChangeStamp> m_nameListStamp;  // the file as the name list shows it
    BOOL m_bNameListChecked = FALSE;                // against the file since the last Initialize
    TY_PERSON* m_pCurPerson = nullptr;
};
