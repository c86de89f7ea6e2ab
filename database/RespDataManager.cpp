#include "database/RespDataManager.h"

namespace {
constexpr char kDuplicateCaption[] = "Duplicate Data Error";
const CString kDuplicateRespirator =
    CString("The Manufacturer, Model, Style, Fit Factor Pass Level and Description\r\nof this respirator is identical to a "
            "respirator that is already in the database.\r\n") +
    "Change one or more of these data items.\r\n";
constexpr char kWriteProtected[] = "Respirator Table is write protected.";

// The six texts of the record beside the record set's members.
template <class F>
void ForEachText(TY_RESPIRATOR& r, CRespDbSet& s, F f)
{
    f(r.MANUFACTUR, s.m_MANUFACTUR);
    f(r.MODEL, s.m_MODEL);
    f(r.MASKSTYLE, s.m_MASKSTYLE);
    f(r.APPROVAL, s.m_APPROVAL);
    f(r.FFPASSLEV, s.m_FFPASSLEV);
    f(r.DESCRIPT, s.m_DESCRIPT);
}
}  // namespace

CRespDataManager::CRespDataManager()
    : CDataManager({"Respirat", "DESCRIPT", "void CRespDataManager::OpenDatabase()() failed\r\n%s",
                    "void CRespDataManager::CloseDatabase()() failed\r\n%s"})
{
}

void CRespDataManager::RecordToStruct()
{
    ForEachText(*m_pCurRespirator, *m_pSet, [](CString& field, CString& member) { field = member; });
    m_pCurRespirator->CLASS = IsFlagSet(m_pSet->m_CLASS);
}

void CRespDataManager::StructToRecord()
{
    ForEachText(*m_pCurRespirator, *m_pSet, [](CString& field, CString& member) { member = field; });
    m_pSet->m_CLASS = FlagText(m_pCurRespirator->CLASS);
}

void CRespDataManager::CopyRecord(CRespDbSet* pTo)
{
    pTo->m_DESCRIPT = m_pSet->m_DESCRIPT;
    pTo->m_MANUFACTUR = m_pSet->m_MANUFACTUR;
    pTo->m_MODEL = m_pSet->m_MODEL;
    pTo->m_MASKSTYLE = m_pSet->m_MASKSTYLE;
    pTo->m_APPROVAL = m_pSet->m_APPROVAL;
    pTo->m_FFPASSLEV = m_pSet->m_FFPASSLEV;
    pTo->m_CLASS = m_pSet->m_CLASS;
}

BOOL CRespDataManager::Initialize()
{
    try {
        m_NameList.clear();
        OpenQuery(TableQuery());
        m_nRecordCount = m_pSet->GetRecordCount();
        if (m_nRecordCount) ForEachRow([&] { m_NameList.push_back(m_pSet->m_DESCRIPT); });
        return TRUE;
    } catch (CDBException* e) {
        ShowDbErrorBox("void CRespDataManager::Initialize()\r\n%s", e);
        return FALSE;
    }
}

void CRespDataManager::Refresh()
{
    FetchCurrentRespirator();
    OpenDatabase();
    if (Initialize()) {
        if (m_nRecordCount) RecordToStruct();
        else *m_pCurRespirator = TY_RESPIRATOR();
    }
    CloseDatabase();
}

BOOL CRespDataManager::GetSQLData(CString description)
{
    FetchCurrentRespirator();
    m_nMatchCount = 0;
    if (description.IsEmpty()) return FALSE;
    try {
        CString sql;
        sql.Format("SELECT * FROM %s WHERE (DESCRIPT = '%s')", m_texts.table, SqlText(description).c_str());
        OpenQuery(sql);
        if (m_pSet->IsEOF()) return FALSE;
        m_nMatchCount = CountRows();
        RecordToStruct();
        return TRUE;
    } catch (CDBException* e) {
        ShowDbErrorBox("void CRespDataManager::GetSQLData() failed\r\n%s", e);
        return FALSE;
    }
}

BOOL CRespDataManager::GetRespDataOnDesc(const CString& respDesc, CRespDbSet* pRS)
{
    if (!pRS) return FALSE;
    try {
        OpenDatabase();
        BOOL found = GetSQLData(respDesc);
        if (found) CopyRecord(pRS);
        CloseDatabase();
        return found;
    } catch (CDBException* e) {
        CloseDatabase();
        ShowDbErrorBox("BOOL CRespDataManager::GetRespDataOnDesc(CString respDesc, CRespDbSet *pRS) failed\r\n%s", e);
        return FALSE;
    }
}

BOOL CRespDataManager::AddNewEntry(TY_RESPIRATOR* p)
{
    if (!p) return FALSE;
    try {
        OpenDatabase();
        if (GetSQLData(p->DESCRIPT)) {
            ShowErrorBox(kDuplicateRespirator, kDuplicateCaption);
            CloseDatabase();
            return FALSE;
        }
        if (!m_pSet->CanUpdate()) {
            AfxMessageBox(kWriteProtected);
            CloseDatabase();
            return FALSE;
        }
        m_pSet->AddNew();
        ForEachText(*p, *m_pSet, [](CString& field, CString& member) { member = field; });
        m_pSet->m_CLASS = FlagText(p->CLASS);
        if (!m_pSet->Update()) {
            CloseDatabase();
            return FALSE;
        }
        Initialize();
        CloseDatabase();
        return TRUE;
    } catch (CDBException* e) {
        CloseDatabase();
        ShowDbErrorBox("BOOL CRespDataManager::AddNewEntry(TY_RESPIRATOR *p) failed\r\n%s", e);
        return FALSE;
    }
}

BOOL CRespDataManager::UpdateCurrentEntry(TY_RESPIRATOR* p, const CString& oldDescription)
{
    if (!p || oldDescription.IsEmpty()) return FALSE;
    try {
        const TY_RESPIRATOR record = *p;  // p is often the current respirator, which the look-ups overwrite
        OpenDatabase();
        GetSQLData(record.DESCRIPT);
        const BOOL sameDescription = record.DESCRIPT.CompareNoCase(oldDescription) == 0;
        if ((!sameDescription && m_nMatchCount > 0) || m_nMatchCount > 1) {
            ShowErrorBox(kDuplicateRespirator, kDuplicateCaption);
            CloseDatabase();
            return FALSE;
        }
        if (!GetSQLData(oldDescription)) {
            CloseDatabase();
            AfxMessageBox("Respirator not found in database.");
            return FALSE;
        }
        TY_RESPIRATOR& current = *m_pCurRespirator;
        current.DESCRIPT = record.DESCRIPT;
        current.MANUFACTUR = record.MANUFACTUR;
        current.MODEL = record.MODEL;
        current.MASKSTYLE = record.MASKSTYLE;
        current.APPROVAL = record.APPROVAL;
        current.FFPASSLEV = record.FFPASSLEV;
        current.CLASS = record.CLASS;
        if (!m_pSet->CanUpdate()) {
            AfxMessageBox(kWriteProtected);
            CloseDatabase();
            return FALSE;
        }
        m_pSet->Edit();
        StructToRecord();
        if (!m_pSet->Update()) {
            CloseDatabase();
            return FALSE;
        }
        Initialize();
        CloseDatabase();
        return TRUE;
    } catch (CDBException* e) {
        CloseDatabase();
        ShowDbErrorBox("BOOL CRespDataManager::UpdateCurrentEntry()    failed\r\n%s", e);
        return FALSE;
    }
}

BOOL CRespDataManager::Delete(TY_RESPIRATOR* p)
{
    if (!p) return FALSE;
    try {
        OpenDatabase();
        if (!GetSQLData(p->DESCRIPT)) {
            AfxMessageBox("Respirator name not found");
            CloseDatabase();
            return FALSE;
        }
        DeleteCurrentRow();
        Initialize();
        if (m_nRecordCount) RecordToStruct();
        CloseDatabase();
        return TRUE;
    } catch (CDBException* e) {
        CloseDatabase();
        ShowDbErrorBox("BOOL CRespDataManager::Delete() failed\r\n%s", e);
        return FALSE;
    }
}

std::vector<CString> CRespDataManager::GetDataForColumn(const CString& colStr)
{
    return ColumnValues(colStr, "vector<CString> CRespDataManager::GetDataForColumn(CString colStr) failed\r\n%s");
}

std::vector<std::unique_ptr<CRespDbSet>> CRespDataManager::GetAllRecords()
{
    std::vector<std::unique_ptr<CRespDbSet>> copies;
    try {
        OpenDatabase();
        ForEachRow([&] {
            copies.push_back(std::make_unique<CRespDbSet>(nullptr));
            CopyRecord(copies.back().get());
        });
        CloseDatabase();
    } catch (CDBException* e) {
        CloseDatabase();
        ShowDbErrorBox("vector<CRespDbSet*> CRespDataManager::GetAllRecords() failed\r\n%s", e);
        copies.clear();
    }
    return copies;
}
