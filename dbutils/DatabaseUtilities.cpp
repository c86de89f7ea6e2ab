/*
 * Copies, compacts, repairs, empties and checks database files, and holds the path, file-choice
 * and SQL helpers that go with this. Work that replaces a file follows one path: lock it, build
 * the new content in a work file beside it, then swap that in, so the old file stays whole until
 * the new one is complete. Two stamps kept in the ini file let an unchanged database skip another
 * compaction or damage check. The methods that replace files report failures in a message box and
 * return FALSE, while the ones that empty or list tables let the engine's exception reach their
 * caller.
 */
#include "dbutils/DatabaseUtilities.h"

#include <algorithm>
#include <set>

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/IniFunctions.h"
#include "platform/base/Profile.h"
#include "platform/base/File.h"
#include "platform/base/Files.h"
#include "platform/base/SysError.h"
#include "platform/data/Afxdao.h"
#include "platform/data/Afxdb.h"
#include "platform/data/EngineFileLock.h"
#include "platform/ui/Afxwin.h"

namespace {

const char kCopyErrorCaption[] = "Database Utilities Error in Copy Database Operation";
// The last database file found intact, by its stamp.
const char kCheckSection[] = "DatabaseCheck";
const char kCheckedKey[] = "IntactFile";
// The last database file compacted, by its identity and its count of committed writes.
const char kCompactedKey[] = "CompactedFile";

// Ends the life of the exception as well as reading it, so call it once per caught exception and
// do not touch the pointer afterwards.
CString TextOf(CException* e)
{
    char text[1024] = {};
    e->GetErrorMessage(text, sizeof text);
    e->Delete();
    return text;
}

// The condition that takes the rows of these identities (in ascending order): the longest runs as
// ranges, a bounded number of them, and the other identities as one list; none when there are none.
CString IdentityCondition(const std::vector<long long>& rows)
{
    // An empty IN list is not valid SQL, so no rows becomes a condition that is false for every
    // row, and the statement built on it still runs.
    if (rows.empty()) return "1 = 0";
    struct Run {
        size_t first, count;
    };
    std::vector<Run> runs;
    // Needs ascending input, since a run grows only while each identity is one above the last. For
    // 4, 5, 6, 9 it gives {0, 3} and {3, 1}, as index of the first and count.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (runs.empty() || rows[i] != rows[i - 1] + 1) runs.push_back({i, 0});
        ++runs.back().count;
    }
    constexpr size_t kMostRanges = 64;  // each range is one more OR in the statement's expression
    // Longest first, so that the limited number of ranges is spent where it shortens the statement
    // most. Equal runs keep their ascending order.
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.count > b.count; });
    CString condition, list;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        // Runs of one or two are no shorter as a range, so they go to the list, as does each run
        // after the 64th.
        if (i < kMostRanges && run.count > 2) {
            CString range;
            range.Format("%s%s BETWEEN %lld AND %lld", condition.IsEmpty() ? "" : " OR ", ROW_IDENTITY_COLUMN,
                         rows[run.first], rows[run.first + run.count - 1]);
            condition += range;
            continue;
        }
        for (size_t at = run.first; at < run.first + run.count; ++at) {
            CString row;
            row.Format("%s%lld", list.IsEmpty() ? "" : ", ", rows[at]);
            list += row;
        }
    }
    // Identities 4, 5, 6, 9, 12 end as a BETWEEN for 4 to 6, then OR, then IN (9, 12). The result
    // has no outer parentheses, so a caller joining it to another condition with AND must add
    // them.
    if (!list.IsEmpty()) condition += (condition.IsEmpty() ? "" : " OR ") + CString(ROW_IDENTITY_COLUMN) + " IN (" + list + ")";
    return condition;
}

// "identity:commits" of the file; empty when it cannot be read.
CString ChangeStampText(const CString& path)
{
    try {
        CDaoDatabase db;
        db.Open(path, FALSE, FALSE, "");
        const CDbChangeStamp stamp = db.GetChangeStamp();
        CString text;
        text.Format("%llu:%lu", stamp.file, stamp.commits);
        return text;
    } catch (CDaoException* e) {
        e->Delete();
        return CString();
    }
}

// Notes the file of that stamp as found intact; nothing for an empty stamp.
void NoteIntact(const CString& stamp)
{
    // There is one key for all databases, so noting a file forgets the one noted before it.
    if (!stamp.IsEmpty()) WritePrivateProfileString(kCheckSection, kCheckedKey, stamp, CAppHost::Get().GetIniPath());
}

}  // namespace

std::vector<CString> CDatabaseUtilities::ListUserTables(CDaoDatabase& db)
{
    std::vector<CString> names;
    CDaoTableDefInfo info;
    for (int i = 0; i < db.GetTableDefCount(); ++i) {
        db.GetTableDefInfo(i, info, AFX_DAO_PRIMARY_INFO);
        if ((info.m_lAttributes & dbSystemObject) == 0) names.push_back(info.m_strName);
    }
    return names;
}

// The name goes in raw, since it is bracketed here. A failed delete throws, and the caller has to
// be ready for that.
void CDatabaseUtilities::EmptyTable(CDaoDatabase& db, const CString& table)
{
    db.Execute("DELETE * FROM " + BracketName(table), dbFailOnError);
}

BOOL CDatabaseUtilities::CompactDatabase(CString path)
{
    return Compact(path, nullptr);
}

// On success the database has been replaced by its compacted form, and mark, when given, receives
// the mark written into the new file. On FALSE the user has already been told why.
BOOL CDatabaseUtilities::Compact(const CString& path, CString* mark)
{
    CWaitCursor wait;
    if (!PathFileExists(path)) {
        AfxMessageBox("Source database not found.");
        return FALSE;
    }
    const CString temp = CDaoWorkspace::WorkFileName(path, "compact");
    std::unique_ptr<CEngineFileLock> hold;  // no other program opens the file until it is replaced
    try {
        hold = CDaoWorkspace::LockDatabase(path);
        // Comes after the lock: once the lock is held, a work file lying there can only be a
        // leftover and not one in use by another compaction.
        DeleteFile(temp);  // left by a compaction that was cut short
        CDaoDatabase db;
        // A database that cannot be opened for writing fails here, before any compacting is done.
        db.Open(path, FALSE, FALSE, "");
        db.Close();
        CDaoWorkspace::CompactDatabase(path, temp, dbLangGeneral, 0);
        // The mark is put in while the file is still the work file, so it arrives in place
        // together with the data.
        if (mark) *mark = MarkWrittenFile(temp);
    } catch (CDaoException* e) {
        // Without the lock the work file may belong to whoever does hold it, so it is left alone.
        if (hold) DeleteFile(temp);
        CString text;
        text.Format("Could not compact database:%s ", path.c_str());
        AfxMessageBox(text + TextOf(e));
        return FALSE;
    }
    try {
        CDaoWorkspace::ReplaceDatabase(temp, path);
    } catch (CDaoException* e) {
        // The compacted data stays in the temporary file beside the database.
        tav::ui::ShowMessageBox(nullptr, TextOf(e) + "\r\nError in Copy Database Operation dest to src", kCopyErrorCaption,
                                MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

BOOL CDatabaseUtilities::CompactWhenChanged(CString path)
{
    const CString ini = CAppHost::Get().GetIniPath();
    const CString stamp = ChangeStampText(path);
    // A missing key also reads as empty, so an unreadable stamp must be ruled out first or it
    // would pass for a match and skip the compaction.
    if (!stamp.IsEmpty() && GetProfileText(kCheckSection, kCompactedKey, "", 512, ini) == stamp) return TRUE;
    CString mark;
    if (!Compact(path, &mark)) return FALSE;
    // The stamp is read again because the compacted file is a new one: storing the stamp taken at
    // the start would make the next call compact once more.
    WritePrivateProfileString(kCheckSection, kCompactedKey, ChangeStampText(path), ini);
    // The new file is the engine's own, written whole from every row: intact as it stands until anyone
    // writes it, which changes its mark.
    NoteIntact(MarkedFileStamp(path, mark));
    return TRUE;
}

// FALSE means only that a repair was tried and failed. TRUE also covers a sound file, a missing
// one and one that cannot be opened.
BOOL CDatabaseUtilities::RepairDatabase(CString path)
{
    CWaitCursor wait;
    if (!PathFileExists(path) || !CanOpenDatabase(path)) return TRUE;  // the compaction that follows tells the user
    CDaoRepairReport report;
    try {
        report = CDaoWorkspace::RepairDatabase(path);
    } catch (CDaoException* e) {
        CString text;
        text.Format("Could not repair database:%s ", path.c_str());
        AfxMessageBox(text + TextOf(e));
        return FALSE;
    }
    if (report.m_bRepaired) {
        CString text = "The database was damaged and has been repaired.\r\nRows recovered:\r\n";
        for (const auto& [table, rows] : report.m_rows) {
            CString line;
            line.Format("%s: %ld\r\n", table.c_str(), rows);
            text += line;
        }
        AfxMessageBox(text + "The damaged file was kept as " + report.m_strDamagedFile + ".");
    }
    return TRUE;
}

// Builds the new destination in a work file, lets prepare change it there, and swaps it in only if
// prepare returns TRUE. Whatever fails before the swap leaves an existing destination as it was.
// Both locks are held until the function returns, so they cover the swap too.
BOOL CDatabaseUtilities::CopyIntoPlace(const CString& source, const CString& destination, const CString& copyErrorSuffix,
                                       const CString& errorCaption, const std::function<BOOL(const CString& work)>& prepare)
{
    std::unique_ptr<CEngineFileLock> destinationHold;
    if (PathFileExists(destination)) {
        try {
            destinationHold = CDaoWorkspace::LockDatabase(destination);
        } catch (CDaoException* e) {
            // Told as the engine tells it ("file already in use"), as a repair or compaction of it would be.
            const BOOL inUse = e->m_errorInfo.m_lErrorCode == 3045;
            AfxMessageBox(TextOf(e) + "\r\nFile " + destination + " cannot be removed\r\n");
            // Set after the message box, because showing one can itself change the last error.
            if (inUse) SetLastError(ERROR_SHARING_VIOLATION);  // for the caller's box of the last error
            return FALSE;
        }
    }
    const CString work = CDaoWorkspace::WorkFileName(destination, "copy");
    std::unique_ptr<CEngineFileLock> workHold;
    try {
        workHold = CDaoWorkspace::LockDatabase(work, TRUE);
        CDaoWorkspace::CopyDatabase(source, work);
    } catch (CDaoException* e) {
        // Only the holder of the lock may delete the work file, as in Compact.
        if (workHold) DeleteFile(work);
        tav::ui::ShowMessageBox(nullptr, TextOf(e) + copyErrorSuffix, errorCaption, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    BOOL made = FALSE;
    try {
        made = prepare(work);
    } catch (...) {
        // prepare may throw, as DeleteAllRecords does. The work file is removed and the exception
        // goes on to the caller, with no message shown here.
        DeleteFile(work);
        throw;
    }
    if (made) {
        try {
            CDaoWorkspace::ReplaceDatabase(work, destination);
        } catch (CDaoException* e) {
            AfxMessageBox(TextOf(e) + "\r\nFile " + destination + " cannot be removed\r\n");
            made = FALSE;
        }
    }
    // Unlike a failed swap in Compact, nothing needs keeping here, since the source still has the
    // data.
    if (!made) DeleteFile(work);
    return made;
}

// Tests by really opening the file, shared and for writing, and tells the user nothing. It does
// not read the tables through; FindDamage does the full check.
BOOL CDatabaseUtilities::CanOpenDatabase(CString path)
{
    CWaitCursor wait;
    if (path.IsEmpty()) return FALSE;
    try {
        CDaoDatabase db;
        db.Open(path, FALSE, FALSE, "");
        db.Close();
        return TRUE;
    } catch (CDaoException* e) {
        e->Delete();
        return FALSE;
    }
}

// A file found intact is not read again while it stays as it was: the check reads the whole file,
// a second or more at a million tests. A file is noted once its times have settled (so that any later
// write changes them), its stamp taken before the check, so that a write during the check is seen as
// a change; a compaction notes the file it wrote (see CompactWhenChanged).
CString CDatabaseUtilities::FindDamage(CString path)
{
    CWaitCursor wait;
    const CString stamp = FileStamp(path);
    if (!stamp.IsEmpty() && GetProfileText(kCheckSection, kCheckedKey, "", 512, CAppHost::Get().GetIniPath()) == stamp)
        return CString();
    const CString settled = SettledFileStamp(path);
    try {
        CDaoWorkspace::CheckDatabase(path);
    } catch (CDaoException* e) {
        return TextOf(e);
    }
    // An empty stamp notes nothing, so such a file is simply checked in full again next time.
    NoteIntact(settled);
    return CString();
}

// The constant FALSE lets a caller show the message and fail in one return statement.
BOOL CDatabaseUtilities::ShowCannotOpen(CWnd* pOwner, const CString& path, const CString& damage)
{
    tav::ui::ShowMessageBox(pOwner,
                            path + "\r\ncould not be opened.\r\n- You may not have read/write access rights to the folder.\r\n"
                                   "- The file or folder may be set as read-only.\r\n"
                                   "- The file may not be a Microsoft Access format database.\r\n- The file may be corrupt." +
                                (damage.IsEmpty() ? CString() : "\r\n\r\n" + damage),
                            "Error: Cannot open file", MB_OK | MB_ICONERROR);
    return FALSE;
}

// TRUE means the file is damaged and the user has been told. A missing file gives FALSE, so the
// caller still has to deal with that case.
BOOL CDatabaseUtilities::RefuseDamaged(CWnd* pOwner, CString path)
{
    const CString damage = PathFileExists(path) ? FindDamage(path) : CString();
    if (damage.IsEmpty()) return FALSE;
    ShowCannotOpen(pOwner, path, damage);
    return TRUE;
}

BOOL CDatabaseUtilities::CopyDatabaseFile(CString source, CString destination, BOOL keepData)
{
    CWaitCursor wait;
    if (source.IsEmpty()) {
        AfxMessageBox("Specify a source database");
        return FALSE;
    }
    if (destination.IsEmpty()) {
        AfxMessageBox("Specify a destination file");
        return FALSE;
    }
    if (!PathFileExists(source)) {
        AfxMessageBox("Source database not found.");
        return FALSE;
    }
    if (PathFileExists(destination) &&
        tav::ui::ShowMessageBox(nullptr, "Destination file already exists. Overwrite it?", "Overwrite existing file?",
                                MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return FALSE;
    // With keepData the emptying is skipped. Otherwise the tables are emptied in the work file, so
    // neither the source nor the old destination loses rows if that fails halfway. An engine error
    // while emptying passes through to the caller.
    return CopyIntoPlace(source, destination, "\r\nError in Copy Database Operation src to dest", kCopyErrorCaption,
                         [&](const CString& work) { return keepData || DeleteAllRecords(work); });
}

// Empties the tables one after another with no transaction around them, so an exception leaves the
// earlier ones empty. Afterwards m_tableNames holds all user tables, including DAILY_TABLE, which
// GetTableNames leaves out.
BOOL CDatabaseUtilities::DeleteAllRecords(CString path)
{
    CWaitCursor wait;
    if (path.IsEmpty()) return FALSE;
    CDaoDatabase db;
    db.Open(path, FALSE, FALSE, "");
    m_tableNames = ListUserTables(db);
    for (const CString& table : m_tableNames) EmptyTable(db, table);
    db.Close();
    return TRUE;
}

BOOL CDatabaseUtilities::DeleteTableRecords(CString path, CString table)
{
    CWaitCursor wait;
    if (path.IsEmpty() || table.IsEmpty()) return FALSE;
    CDaoDatabase db;
    db.Open(path, FALSE, FALSE, "");
    EmptyTable(db, table);
    db.Close();
    return TRUE;
}

// Refills m_tableNames and returns it. An empty path gives an empty list, and a failed open throws
// with the member already cleared.
std::vector<CString> CDatabaseUtilities::GetTableNames(CString path)
{
    CWaitCursor wait;
    m_tableNames.clear();
    if (path.IsEmpty()) return m_tableNames;
    CDaoDatabase db;
    db.Open(path, FALSE, FALSE, "");
    for (const CString& table : ListUserTables(db))
        if (table != DAILY_TABLE) m_tableNames.push_back(table);
    db.Close();
    return m_tableNames;
}

// A closing bracket inside the name is doubled so that it does not end the quoting: a]b becomes
// [a]]b].
CString CDatabaseUtilities::BracketName(const CString& name)
{
    CString inner = name;
    inner.Replace("]", "]]");
    return "[" + inner + "]";
}

// The text comparison comes first and also settles paths to files that do not exist yet.
// IsSameFile then catches one file reached by two different paths.
BOOL CDatabaseUtilities::SameFile(const CString& first, const CString& second)
{
    return first.CompareNoCase(second) == 0 || IsSameFile(first, second);
}

CString CDatabaseUtilities::ChangeExtension(const CString& path, const CString& extension)
{
    const int nameStart = path.ReverseFind('/') + 1;
    // A dot counts only within the file name. In /a.b/data the name starts at 5 and the dot is at
    // 2, so the extension is added at the end and the folder name is not cut.
    const int dot = path.ReverseFind('.');
    return (dot >= nameStart ? path.Left(dot) : path) + "." + extension;
}

CString CDatabaseUtilities::ForceMdbExtension(const CString& path)
{
    return path.Right(3).CompareNoCase("mdb") == 0 ? path : ChangeExtension(path, "mdb");
}

// With _old, /d/fit.mdb becomes /d/fit_old.mdb. A name without a dot comes back unchanged.
CString CDatabaseUtilities::InsertBeforeExtension(const CString& path, const CString& text)
{
    const int dot = path.ReverseFind('.');
    if (dot < path.ReverseFind('/') + 1) return path;
    return path.Left(dot) + text + path.Mid(dot);
}

// Cancelling leaves path as it was, while choosing the other side's file empties it, so after
// FALSE a caller should show path again.
BOOL CDatabaseUtilities::ChooseOtherFile(CWnd* pParent, const CString& other, CString& path)
{
    const CString chosen = ChooseMdbFile(pParent);
    if (chosen.IsEmpty()) return FALSE;
    if (SameFile(chosen, other)) {
        AfxMessageBox("Source and Destination database CANNOT be same.");
        path.Empty();
        return FALSE;
    }
    path = chosen;
    return TRUE;
}

BOOL CDatabaseUtilities::CheckPaths(const CString& source, CString& destination, const CString& noDestination)
{
    if (source.IsEmpty()) {
        AfxMessageBox("Specify a source database");
        return FALSE;
    }
    if (destination.IsEmpty()) {
        AfxMessageBox(noDestination);
        return FALSE;
    }
    // Done before the comparison, which must see the final name: with source data.mdb, a
    // destination typed as data.txt turns into data.mdb and is refused.
    destination = ForceMdbExtension(destination);
    if (SameFile(source, destination)) {
        AfxMessageBox("Source and Destination database CANNOT be same.");
        destination.Empty();
        return FALSE;
    }
    return TRUE;
}

// Runs the statements in order and stops at the first failure. No transaction joins them, so those
// already run are not undone here.
BOOL CDatabaseUtilities::ExecuteOnSource(const CString& source, const CString& destination,
                                         const std::vector<CString>& statements, const CString& verb)
{
    try {
        CDaoDatabase sourceDb, destinationDb;
        sourceDb.Open(source, FALSE, FALSE, "");
        // No statement is run on this connection. Opening it first means that a destination that
        // cannot be opened stops the work before the source is changed.
        destinationDb.Open(destination, FALSE, FALSE, "");
        for (const CString& statement : statements) sourceDb.Execute(statement, dbFailOnError);
        return TRUE;
    } catch (CDaoException* e) {
        AfxMessageBox(TextOf(e) + "\r\nFile " + source + " cannot be " + verb + "\r\n");
        return FALSE;
    }
}

// Replaces the condition in where by the identities of the rows it matches now. Statements that
// use it afterwards all act on the same rows, even when an earlier one changes what the original
// condition would match. where comes in as a whole WHERE clause or empty, and table goes into the
// SQL as given, so it must already be bracketed if it needs it. On failure where is unchanged.
BOOL CDatabaseUtilities::SelectRowsNow(const CString& source, const CString& table, CString& where,
                                        const CString& verb)
{
    std::vector<long long> rows;
    try {
        CDatabase db;
        db.OpenEx("DBQ=" + source, CDatabase::noOdbcDialog);
        CRecordset set(&db);
        // The ascending order is what IdentityCondition relies on to find runs.
        set.Open(CRecordset::snapshot,
                 CString("SELECT ") + ROW_IDENTITY_COLUMN + " FROM " + table + " " + where + " ORDER BY " +
                     ROW_IDENTITY_COLUMN,
                 CRecordset::readOnly);
        CString identity;
        for (; !set.IsEOF(); set.MoveNext()) {
            set.GetFieldValue(static_cast<short>(0), identity);
            rows.push_back(std::atoll(identity));
        }
        set.Close();
    } catch (CDBException* e) {
        AfxMessageBox(TextOf(e) + "\r\nFile " + source + " cannot be " + verb + "\r\n");
        return FALSE;
    }
    where = "WHERE " + IdentityCondition(rows);
    return TRUE;
}

CString CDatabaseUtilities::TakeErrorText(CException* e) { return TextOf(e); }

CString CDatabaseUtilities::ChooseMdbFile(CWnd* pParent)
{
    return ChooseFile(pParent, ".mdb", "Access Files (*.mdb)|*.mdb|All Files (*.*)|*.*||");
}

CString CDatabaseUtilities::ChooseFile(CWnd* pParent, LPCTSTR defaultExtension, LPCTSTR filter)
{
    CFileDialog dialog(TRUE, defaultExtension, nullptr, OFN_HIDEREADONLY, filter, pParent);
    // The dialog keeps only a pointer to this text, so the string has to live until DoModal
    // returns.
    const CString startDir = CAppHost::Get().GetStartDir();
    dialog.m_ofn.lpstrInitialDir = startDir;
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

// Keeps the first spelling of each value and the order of first appearance: Bob, BOB, al gives
// Bob, al.
std::vector<CString> CDatabaseUtilities::DistinctNoCase(const std::vector<CString>& values)
{
    auto lessNoCase = [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; };
    std::set<CString, decltype(lessNoCase)> seen(lessNoCase);
    std::vector<CString> distinct;
    for (const CString& value : values)
        if (seen.insert(value).second) distinct.push_back(value);
    return distinct;
}
