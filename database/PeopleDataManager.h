#pragma once
// CPeopleDataManager: the access path to the People table: the name list of the person step, look-up,
// add, update and delete by the key (last name, first name, ID), column values, copies of all rows
// and the renaming of the custom labels. Every successful look-up makes the found row the main
// frame's current person.
#include <vector>

#include "database/DataManager.h"
#include "database/PeopleDbSet.h"
#include "database/PersonRecord.h"

class CPeopleDataManager : public CDataManager<CPeopleDbSet> {
public:
    CPeopleDataManager();

    void Initialize();
    BOOL BuildNameList();
    std::vector<CString> GetNameList() const { return m_NameList; }
    static CString MakeNameListEntry(const CString& a, const CString& b, const CString& c);
    static void ParseNameListEntry(CString entry, TY_PERSON* p);
    BOOL GetSQLData(CString lastName, CString firstName, CString idNumber);
    BOOL LoadPerson(TY_PERSON* p);
    BOOL AddNewEntry(TY_PERSON* p);
    BOOL UpdateCurrentEntry(TY_PERSON* p, const CString& oldEntry);
    BOOL Delete(TY_PERSON* p);
    std::vector<CString> GetDataForColumn(const CString& colStr);
    // Every row in name order, as values the caller owns.
    std::vector<TY_PERSON> GetAllRecords();
    BOOL RenameCustomFields(const std::vector<CString>& names);

private:
    void FetchCurrentPerson() { m_pCurPerson = Host().GetCurPerson(); }
    void CopyRecordToEntry();
    void CopyEntryToRecord();
    // Reopens the set on the whole table and rebuilds the name list.
    BOOL ReloadNameList();

    std::vector<CString> m_NameList;
    TY_PERSON* m_pCurPerson = nullptr;
};
