/*
 * Moves respirators between the table, the record set m_pSet and the main frame's current
 * respirator, to which m_pCurRespirator points. Look-up, add, update and delete all go through
 * GetSQLData, which leaves the found row in m_pSet and also copies it over the current respirator.
 * Code that still needs the earlier values has to keep them before a look-up. After a saved change
 * Initialize reads the name list again.
 */
#include "database/RespDataManager.h"

#include <utility>

#include "database/KeptRecord.h"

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
    // One pairing serves both directions, as the function passed in decides which side is
    // assigned. CLASS is left out because it is a BOOL in the record and text in the row, so the
    // callers convert it with IsFlagSet or FlagText.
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
                    "void CRespDataManager::CloseDatabase()() failed\r\n%s",
                    "vector<CString> CRespDataManager::GetDataForColumn(CString colStr) failed\r\n%s"})
{
}

// Needs m_pCurRespirator fetched and m_pSet on a row.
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

void CRespDataManager::SetCurrentEntry(const TY_RESPIRATOR& from)
{
    TY_RESPIRATOR& current = *m_pCurRespirator;
    current.DESCRIPT = from.DESCRIPT;
    current.MANUFACTUR = from.MANUFACTUR;
    current.MODEL = from.MODEL;
    current.MASKSTYLE = from.MASKSTYLE;
    current.APPROVAL = from.APPROVAL;
    current.FFPASSLEV = from.FFPASSLEV;
    current.CLASS = from.CLASS;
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
        // Cleared before the query, so that a failure cannot leave names from an earlier read in
        // the list.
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
    // Comes first because RecordToStruct and the reset below write through this pointer.
    FetchCurrentRespirator();
    OpenDatabase();
    if (Initialize()) {
        // An empty table resets the current respirator to its defaults; a failed read leaves it
        // untouched.
        if (m_nRecordCount) RecordToStruct();
        else *m_pCurRespirator = TY_RESPIRATOR();
    }
    CloseDatabase();
}

BOOL CRespDataManager::GetSQLData(CString description)
{
    FetchCurrentRespirator();
    // Reset ahead of the early return, so an empty description leaves a count of 0 and not that of
    // the previous look-up.
    m_nMatchCount = 0;
    if (description.IsEmpty()) return FALSE;
    CString sql;
    sql.Format("SELECT * FROM %s WHERE (DESCRIPT = '%s')", m_texts.table, SqlText(description).c_str());
    return FindRows(sql, [this] { RecordToStruct(); }, "void CRespDataManager::GetSQLData() failed\r\n%s");
}

BOOL CRespDataManager::GetRespDataOnDesc(const CString& respDesc, CRespDbSet* pRS)
{
    if (!pRS) return FALSE;
    return RunOperation({"BOOL CRespDataManager::GetRespDataOnDesc(CString respDesc, CRespDbSet *pRS) failed\r\n%s"}, [&] {
        BOOL found = GetSQLData(respDesc);
        // The copy has to be taken before the close, while m_pSet still holds the row. With no
        // match *pRS stays as it was, but a match also replaces the current respirator.
        if (found) CopyRecord(pRS);
        return CloseAndReturn(found);
    });
}

BOOL CRespDataManager::AddNewEntry(TY_RESPIRATOR* p)
{
    if (!p) return FALSE;
    return RunOperation({"BOOL CRespDataManager::AddNewEntry(TY_RESPIRATOR *p) failed\r\n%s"}, [&] {
        // The description alone decides whether the respirator counts as a duplicate; the other
        // items are not compared.
        if (GetSQLData(p->DESCRIPT)) return Refuse({kDuplicateRespirator, kDuplicateCaption});
        return AddRow(
            {kWriteProtected},
            [&] {
                // Filled straight from *p, not through StructToRecord, so a saved add does not
                // need the new values in the current respirator.
                ForEachText(*p, *m_pSet, [](CString& field, CString& member) { member = field; });
                m_pSet->m_CLASS = FlagText(p->CLASS);
            },
            [this] { Initialize(); });
    });
}

BOOL CRespDataManager::UpdateCurrentEntry(TY_RESPIRATOR* p, const CString& oldDescription)
{
    if (!p || oldDescription.IsEmpty()) return FALSE;
    const TY_RESPIRATOR record = *p;  // p is often the current respirator, which the look-ups overwrite
    // The look-ups load the rows they find into the current respirator: a refused update leaves it as it was.
    return PutBackUnlessSaved(*Host().GetCurRespirator(), [&] {
        return RunOperation({"BOOL CRespDataManager::UpdateCurrentEntry()    failed\r\n%s"}, [&] {
            // The result is not used here; IsKeyTaken judges the look-up. It is told whether old
            // and new description are equal apart from case, since the row found may then be the
            // very one being updated: "Mask A" to "MASK A" is no clash with another row.
            GetSQLData(record.DESCRIPT);
            if (IsKeyTaken(record.DESCRIPT.CompareNoCase(oldDescription) == 0))
                return Refuse({kDuplicateRespirator, kDuplicateCaption});
            // The second look-up puts m_pSet on the row to be edited, as the first one searched
            // for the new description.
            if (!GetSQLData(oldDescription)) {
                CloseDatabase();
                AfxMessageBox("Respirator not found in database.");
                return FALSE;
            }
            // Has to follow the look-up, which has just loaded the old row into the current
            // respirator. StructToRecord then writes these new values into the row.
            SetCurrentEntry(record);
            return EditRow({kWriteProtected}, [this] { StructToRecord(); }, [this] { Initialize(); });
        });
    });
}

BOOL CRespDataManager::Delete(TY_RESPIRATOR* p)
{
    if (!p) return FALSE;
    return DeleteFoundRow(
        "BOOL CRespDataManager::Delete() failed\r\n%s", [&] { return GetSQLData(p->DESCRIPT); },
        {"Respirator name not found"}, [this] {
            // The deleted respirator should not stay current, so a remaining row is loaded in its
            // place. When the table is empty, nothing is loaded.
            Initialize();
            if (m_nRecordCount) RecordToStruct();
            return TRUE;
        });
}

std::vector<CString> CRespDataManager::GetDataForColumn(const CString& colStr)
{
    return ColumnValues(colStr);
}

std::vector<std::unique_ptr<CRespDbSet>> CRespDataManager::GetAllRecords()
{
    return RunOperation({"vector<CRespDbSet*> CRespDataManager::GetAllRecords() failed\r\n%s"}, [this] {
        std::vector<std::unique_ptr<CRespDbSet>> copies;
        ForEachRow([&] {
            // No database is passed, as the copy only carries values. CopyRecord fills seven
            // members; m_DBINFO, m_FUTURE1 and m_FUTURE2 stay empty in it.
            copies.push_back(std::make_unique<CRespDbSet>(nullptr));
            CopyRecord(copies.back().get());
        });
        // Moved because a vector of unique_ptr cannot be copied.
        return CloseAndReturn(std::move(copies));
    });
}

BOOL CRespDataManager::DeleteDuplicates()
{
    return RunDuplicatePass(RESPIRAT_DUPS, {"BOOL CRespDataManager::DeleteDuplicates() failed\r\n%s",
                                            "Removing punctuation from Respirator table failed\r\n%s", kWriteProtected,
                                            "BOOL CRespDataManager::AddDeletedEntry(TY_RESPIRATOR *p) failed\r\n%s",
                                            "Error in Respirator Data Manager"});
}
