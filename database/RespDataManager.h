#pragma once
// CRespDataManager: the access path to the Respirat table: the description list of the respirator
// step, look-up, add, update and delete by description, column values and copies of all rows.
// Every successful look-up makes the found row the main frame's current respirator.
#include <memory>
#include <vector>

#include "database/DataManager.h"
#include "database/RespDbSet.h"
#include "database/RespiratorRecord.h"

class CRespDataManager : public CDataManager<CRespDbSet> {
public:
    CRespDataManager();

    void Refresh();
    BOOL Initialize();
    std::vector<CString> GetNameList() const { return m_NameList; }
    BOOL GetSQLData(CString description);
    BOOL GetRespDataOnDesc(const CString& respDesc, CRespDbSet* pRS);
    BOOL AddNewEntry(TY_RESPIRATOR* p);
    BOOL UpdateCurrentEntry(TY_RESPIRATOR* p, const CString& oldDescription);
    BOOL Delete(TY_RESPIRATOR* p);
    std::vector<CString> GetDataForColumn(const CString& colStr);
    // Removes the duplicate rows of the table (the Delete Duplicates window must be open); FALSE when
    // the pass stopped.
    BOOL DeleteDuplicates();
    // Detached copies of every row in description order; the caller owns them.
    std::vector<std::unique_ptr<CRespDbSet>> GetAllRecords();

private:
    void FetchCurrentRespirator() { m_pCurRespirator = Host().GetCurRespirator(); }
    void RecordToStruct();
    void StructToRecord();
    // Copies DESCRIPT, MANUFACTUR, MODEL, MASKSTYLE, APPROVAL, FFPASSLEV and CLASS of the record into
    // the current respirator.
    void SetCurrentEntry(const TY_RESPIRATOR& from);
    // Copies DESCRIPT, MANUFACTUR, MODEL, MASKSTYLE, APPROVAL, FFPASSLEV and CLASS of the current row.
    void CopyRecord(CRespDbSet* pTo);

    std::vector<CString> m_NameList;
    TY_RESPIRATOR* m_pCurRespirator = nullptr;
};
