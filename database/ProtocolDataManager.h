#pragma once
// CProtocolDataManager: the access path of the fit-test side to the Protocol table: the name list,
// look-up, add, update and delete by name, column values, copies of all rows, and the accessors of
// the current protocol. Every successful look-up makes the found row the main frame's current
// protocol; the accessors point into that record.
#include <cstdint>
#include <memory>
#include <vector>

#include "database/DataManager.h"
#include "database/ProtocolDbSet.h"
#include "database/ProtocolRecord.h"

class CProtocolDataManager : public CDataManager<CProtocolDbSet> {
public:
    CProtocolDataManager();

    void Initialize();
    BOOL BuildNameList();
    std::vector<CString> GetNameList() const { return m_NameList; }
    void GetProtocolData(const CString& protocolName);
    BOOL LoadProtocol(const CString& name, TY_PROTOCOL* pOut);
    BOOL AddNewEntry(TY_PROTOCOL* p);
    // Rewrites the row of the old name with *p (renaming allowed). Refused, it leaves every row as it
    // was; the current record may then hold the row its look-ups found, as after a refused AddNewEntry.
    BOOL UpdateCurrentEntry(TY_PROTOCOL* p, const CString& oldName);
    BOOL Delete(TY_PROTOCOL* p);
    std::vector<CString> GetDataForColumn(const CString& colStr);
    // Removes the duplicate rows of the table (the Delete Duplicates window must be open); FALSE when
    // the pass stopped.
    BOOL DeleteDuplicates();
    // Detached copies of every row in name order; the caller owns them.
    std::vector<std::unique_ptr<CProtocolDbSet>> GetAllRecords();

    CString GetProtocolName() const { return Current().PROTOCOL; }
    // Exercise numbers count from 1; a number outside 1..12 ends the program.
    CString GetExerciseName(UINT exercise) const;
    CString* GetExerciseNames() const { return Current().EXERCISE; }
    BOOL IsExerciseExcluded(UINT exercise) const;
    BOOL* GetExcludeFlags() const { return Current().EXCLUDE; }
    int* GetMaskSampleTimes() const { return Current().MASKSAMP; }
    int* GetN95MaskSampleTimes() const { return Current().MASKSMPN; }
    int GetAmbientPurgeTime() const { return Current().AMBPURGE; }
    int GetAmbientSampleTime() const { return Current().AMBSAMPLE; }
    int GetMaskPurgeTime() const { return Current().MASKPURGE; }
    int GetN95AmbientPurgeTime() const { return Current().AMBPURGEN; }
    int GetN95AmbientSampleTime() const { return Current().AMBSAMPLEN; }
    int GetN95MaskPurgeTime() const { return Current().MASKPURGEN; }
    std::uint8_t GetRetestPeriod() const { return Current().PERIOD; }
    BOOL GetEndOnExerciseFail() const { return Current().ENDONEXFFFAIL; }

private:
    TY_PROTOCOL& Current() const { return *Host().GetCurProtocol(); }
    void FetchCurrentRecord() { m_pCurProtocol = Host().GetCurProtocol(); }
    BOOL FindProtocol(const CString& name);
    void CopyRecordToEntry() { CopyRecordToProtocol(m_pCurProtocol); }
    void CopyEntryToRecord();
    void CopyRecordToProtocol(TY_PROTOCOL* pTo);
    void SetCurrentEntry(const TY_PROTOCOL& from) { CopyProtocol(from, m_pCurProtocol); }
    void CheckExerciseNumber(UINT exercise, int line) const;

    std::vector<CString> m_NameList;
    TY_PROTOCOL* m_pCurProtocol = nullptr;
    TY_PROTOCOL m_workRecord;
};
