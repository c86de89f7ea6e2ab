/*
 * Looks up, adds, changes and deletes protocols by name, converting between the table's text
 * columns and the numbers and flags of TY_PROTOCOL. A row found by FindProtocol is copied to the
 * current protocol; a write goes the other way, from the current protocol to the record set. The
 * name list is read again after an add, update or delete. Look-ups therefore change shared state,
 * and the order of searching, setting the current entry and writing matters.
 */
#include "database/ProtocolDataManager.h"

#include "core/AppHost.h"
#include "core/FatalError.h"
#include "core/IniFunctions.h"
#include "platform/base/Profile.h"

namespace {
constexpr char kDuplicateCaption[] = "Duplicate Data Error";
const CString kDuplicateName =
    CString("The name of this protocol is identical to a protocol that is already in the database.\r\n") +
    "Change the name to create a unique protcol.\r\n";
constexpr char kWriteProtected[] = "Protocol Table is write protected.";

// The members of exercise n (slot n-1) of the record set.
struct TY_EXERCISE_COLUMNS {
    CString CProtocolDbSet::*name;
    CString CProtocolDbSet::*maskSample;
    CString CProtocolDbSet::*exclude;
    CString CProtocolDbSet::*n95MaskSample;
};
// EXERCISE_COLUMNS(3) names m_EXERCISE3, m_MASKSAMP3, m_EXCLUDE3 and m_MASKSMP3N, and must stand
// third in the array, because the copy loops use index 2 for exercise 3.
#define EXERCISE_COLUMNS(n) {&CProtocolDbSet::m_EXERCISE##n, &CProtocolDbSet::m_MASKSAMP##n, &CProtocolDbSet::m_EXCLUDE##n, &CProtocolDbSet::m_MASKSMP##n##N}
const TY_EXERCISE_COLUMNS kExercises[12] = {EXERCISE_COLUMNS(1), EXERCISE_COLUMNS(2), EXERCISE_COLUMNS(3),
                                            EXERCISE_COLUMNS(4), EXERCISE_COLUMNS(5), EXERCISE_COLUMNS(6),
                                            EXERCISE_COLUMNS(7), EXERCISE_COLUMNS(8), EXERCISE_COLUMNS(9),
                                            EXERCISE_COLUMNS(10), EXERCISE_COLUMNS(11), EXERCISE_COLUMNS(12)};
#undef EXERCISE_COLUMNS
}  // namespace

CProtocolDataManager::CProtocolDataManager()
    : CDataManager({"Protocol", "PROTOCOL", "void CProtocolDataManager::OpenDatabase()() failed\r\n%s",
                    "void CProtocolDataManager::CloseDatabase()() failed\r\n%s",
                    "vector<CString> CProtocolDataManager::GetDataForColumn(CString colStr) failed\r\n%s"})
{
}

void CProtocolDataManager::CopyRecordToProtocol(TY_PROTOCOL* pTo)
{
    CProtocolDbSet& s = *m_pSet;
    pTo->PROTOCOL = s.m_PROTOCOL;
    pTo->AMBPURGE = static_cast<int>(TextToNumber(s.m_AMBPURGE));
    pTo->AMBSAMPLE = static_cast<int>(TextToNumber(s.m_AMBSAMPLE));
    pTo->MASKPURGE = static_cast<int>(TextToNumber(s.m_MASKPURGE));
    for (int i = 0; i < 12; ++i) {
        pTo->EXERCISE[i] = s.*kExercises[i].name;
        pTo->MASKSAMP[i] = static_cast<int>(TextToNumber(s.*kExercises[i].maskSample));
        // Only the text "X" marks an exercise as excluded; an empty column or other text gives 0.
        pTo->EXCLUDE[i] = (s.*kExercises[i].exclude) == "X";
        pTo->MASKSMPN[i] = static_cast<int>(TextToNumber(s.*kExercises[i].n95MaskSample));
    }
    pTo->PERIOD = static_cast<std::uint8_t>(TextToNumber(s.m_PERIOD));
    pTo->AMBPURGEN = static_cast<int>(TextToNumber(s.m_AMBPURGEN));
    pTo->AMBSAMPLEN = static_cast<int>(TextToNumber(s.m_AMBSAMPLEN));
    pTo->MASKPURGEN = static_cast<int>(TextToNumber(s.m_MASKPURGEN));
    pTo->ENDONEXFFFAIL = IsFlagSet(s.m_ENDONEXFFFAIL);
}

void CProtocolDataManager::CopyEntryToRecord()
{
    CProtocolDbSet& s = *m_pSet;
    // The values come from the current protocol, not from a parameter, so SetCurrentEntry has to
    // run before this in an add or update.
    const TY_PROTOCOL& p = *m_pCurProtocol;
    s.m_PROTOCOL = p.PROTOCOL;
    s.m_AMBPURGE = NumberText(static_cast<unsigned>(p.AMBPURGE));
    s.m_AMBSAMPLE = NumberText(static_cast<unsigned>(p.AMBSAMPLE));
    s.m_MASKPURGE = NumberText(static_cast<unsigned>(p.MASKPURGE));
    for (int i = 0; i < 12; ++i) {
        s.*kExercises[i].name = p.EXERCISE[i];
        s.*kExercises[i].maskSample = NumberText(static_cast<unsigned>(p.MASKSAMP[i]));
        // Tests for exactly 1, the value CopyRecordToProtocol stores for "X"; the Y/N flag below
        // is tested the same way.
        s.*kExercises[i].exclude = p.EXCLUDE[i] == 1 ? "X" : "";
        s.*kExercises[i].n95MaskSample = NumberText(static_cast<unsigned>(p.MASKSMPN[i]));
    }
    s.m_PERIOD = NumberText(p.PERIOD);
    s.m_AMBPURGEN = NumberText(static_cast<unsigned>(p.AMBPURGEN));
    s.m_AMBSAMPLEN = NumberText(static_cast<unsigned>(p.AMBSAMPLEN));
    s.m_MASKPURGEN = NumberText(static_cast<unsigned>(p.MASKPURGEN));
    s.m_ENDONEXFFFAIL = p.ENDONEXFFFAIL == 1 ? "Y" : "N";
}

BOOL CProtocolDataManager::FindProtocol(const CString& name)
{
    FetchCurrentRecord();
    // Reset before the test for an empty name, so that such a search does not leave the count of
    // the one before.
    m_nMatchCount = 0;
    if (name.IsEmpty()) return FALSE;
    CString sql;
    sql.Format("SELECT * FROM Protocol WHERE (PROTOCOL = '%s')", SqlText(name).c_str());
    // The row found goes to CopyRecordToEntry, so a look-up also replaces the current protocol.
    return FindRows(sql, [this] { CopyRecordToEntry(); },
                    "BOOL CProtocolDataManager::FindProtocol(CString name) failed\r\n%s");
}

void CProtocolDataManager::Initialize()
{
    FetchCurrentRecord();
    OpenDatabase();
    BuildNameList();
    // The row the set stands on becomes the current protocol; with no row, a default one replaces
    // whatever was there before.
    if (m_nRecordCount && m_pSet->IsOpen() && !m_pSet->IsEOF()) CopyRecordToEntry();
    else *m_pCurProtocol = TY_PROTOCOL();
    const CString ini = CAppHost::Get().GetIniPath();
    char name[256] = {};
    GetPrivateProfileString("FitTestProtocol", "PROTO_NAME", "", name, sizeof name, ini);
    // Written only when the ini file gives no name, so a stored choice is kept even if it differs
    // from the current protocol.
    if (!name[0]) WriteProfileText("FitTestProtocol", "PROTO_NAME", m_pCurProtocol->PROTOCOL, ini);
    CloseDatabase();
}

BOOL CProtocolDataManager::BuildNameList()
{
    try {
        // Cleared before the query, so an empty table leaves an empty list instead of the earlier
        // names. FALSE covers both an empty table and a database error.
        m_NameList.clear();
        OpenQuery(TableQuery());
        if (m_pSet->IsEOF()) return FALSE;
        ForEachRow([&] { m_NameList.push_back(m_pSet->m_PROTOCOL); });
        return TRUE;
    } catch (CDBException* e) {
        ShowDbErrorBox("BOOL CProtocolDataManager::BuildNameList() failed\r\n%s", e);
        return FALSE;
    }
}

void CProtocolDataManager::GetProtocolData(const CString& protocolName)
{
    RunOperation({"void CProtocolDataManager::GetProtocolData(CString protocolName) failed\r\n%s"}, [&] {
        // When the name is not found, the first row of the table query becomes the current
        // protocol instead. With a record count of 0 neither query runs.
        if (m_nRecordCount && !FindProtocol(protocolName)) {
            OpenQuery(TableQuery());
            if (!m_pSet->IsEOF()) CopyRecordToEntry();
        }
        CloseDatabase();
    });
}

BOOL CProtocolDataManager::LoadProtocol(const CString& name, TY_PROTOCOL* pOut)
{
    if (name.IsEmpty() || !pOut) return FALSE;
    OpenDatabase();
    BOOL found = FindProtocol(name);
    // Copied before CloseDatabase, because the values are read from the record set's members. When
    // the name is not found, pOut is left as it was.
    if (found) CopyRecordToProtocol(pOut);
    CloseDatabase();
    return found;
}

BOOL CProtocolDataManager::AddNewEntry(TY_PROTOCOL* p)
{
    if (!p) return FALSE;
    return RunOperation({"BOOL CProtocolDataManager::AddNewEntry(TY_PROTOCOL *p) failed\r\n%s"}, [&] {
        if (FindProtocol(p->PROTOCOL)) return Refuse({kDuplicateName, kDuplicateCaption});
        return AddRow(
            {kWriteProtected},
            [&] {
                // Has to come first: CopyEntryToRecord reads the current protocol, not p.
                SetCurrentEntry(*p);
                CopyEntryToRecord();
            },
            [this] { BuildNameList(); });
    });
}

BOOL CProtocolDataManager::UpdateCurrentEntry(TY_PROTOCOL* p, const CString& oldName)
{
    if (!p || oldName.IsEmpty()) return FALSE;
    // The look-ups below can overwrite the current protocol. If p points to it, the new values
    // would be lost without this copy.
    CopyProtocol(*p, &m_workRecord);
    return RunOperation({"BOOL CProtocolDataManager::UpdateCurrentEntry(TY_PROTOCOL *p) failed\r\n%s"}, [&] {
        FindProtocol(m_workRecord.PROTOCOL);
        // Changing "Quick" to "QUICK" passes TRUE here, as the names differ only in case and a
        // match may be the very row being edited.
        if (IsKeyTaken(m_workRecord.PROTOCOL.CompareNoCase(oldName) == 0))
            return Refuse({kDuplicateName, kDuplicateCaption});
        // Searches again by the old name, so that the set stands on the row to edit and not on the
        // result of the search for the new name.
        if (!FindProtocol(oldName)) return Refuse({});
        // Follows both look-ups, since a row found by either would replace these values.
        SetCurrentEntry(m_workRecord);
        return EditRow({kWriteProtected}, [this] { CopyEntryToRecord(); }, [this] { BuildNameList(); });
    });
}

BOOL CProtocolDataManager::Delete(TY_PROTOCOL* p)
{
    if (!p) return FALSE;
    return DeleteFoundRow(
        "BOOL CProtocolDataManager::Delete() \r\n%s", [&] { return FindProtocol(p->PROTOCOL); },
        {"Protocol not found in database."}, [this] {
            // Here the count only tells whether rows remain: 1 with twenty left, 0 with none. TRUE
            // is returned either way, so deleting the last protocol still succeeds.
            m_nRecordCount = BuildNameList() ? 1 : 0;
            return TRUE;
        });
}

std::vector<CString> CProtocolDataManager::GetDataForColumn(const CString& colStr)
{
    return ColumnValues(colStr);
}

std::vector<std::unique_ptr<CProtocolDbSet>> CProtocolDataManager::GetAllRecords()
{
    return RunOperation({"vector<CProtocolDbSet*> CProtocolDataManager::GetAllRecords() failed\r\n%s"}, [this] {
        BuildNameList();
        // BuildNameList has opened the table query by now. The argument is evaluated before the
        // call, so the rows are copied before CloseAndReturn starts.
        return CloseAndReturn(CopyAllRows());
    });
}

void CProtocolDataManager::CheckExerciseNumber(UINT exercise, int line) const
{
    // Exercises count from 1 and the slots from 0. The number is unsigned, so without this check 0
    // would wrap to a huge index in exercise - 1.
    if (exercise >= 1 && exercise <= 12) return;
    CString message;
    message.Format("Invalid Exercise Number %u\nError occured at line %d in file %s", exercise, line, "ProtocolDataManager");
    (new CFatalError())->ReportAndExit(1, message);
}

CString CProtocolDataManager::GetExerciseName(UINT exercise) const
{
    // The line passed is the accessor's own, so the message tells which of them got the bad
    // number.
    CheckExerciseNumber(exercise, __LINE__);
    return Current().EXERCISE[exercise - 1];
}

BOOL CProtocolDataManager::IsExerciseExcluded(UINT exercise) const
{
    CheckExerciseNumber(exercise, __LINE__);
    // Exercise 12 reads slot 11, the last one.
    return Current().EXCLUDE[exercise - 1];
}

BOOL CProtocolDataManager::DeleteDuplicates()
{
    return RunDuplicatePass(PROTOCOL_DUPS, {"BOOL CProtocolDataManager::DeleteDuplicates() failed\r\n%s", "", "",
                                            "BOOL CProtocolDataManager::AddDeletedEntry(TY_PROTOCOL *p) failed\r\n%s",
                                            "Error in Protocol Data Manager"});
}
