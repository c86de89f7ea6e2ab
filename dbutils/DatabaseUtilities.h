#pragma once
// CDatabaseUtilities: file-level operations on database files, made on the stack for one or two calls:
// compacting a file in place, testing whether a file opens, copying a file to a new database, emptying
// tables and listing the user tables. It works on the files directly, never through the shared connection.
#include <functional>
#include <vector>

#include "platform/base/String.h"

class CException;
class CWnd;

class CDatabaseUtilities {
public:
    CDatabaseUtilities() = default;

    // 1 when the file was compacted in place; a crash at any moment leaves the old or the new file whole.
    // Refused while any program has the file open.
    BOOL CompactDatabase(CString path);
    // 1 when the file is sound or was repaired: a damaged file is replaced by a new one holding every
    // row that can still be read, the damaged one kept beside it; the user is told what was recovered.
    // A file that is missing or no database at all is left to the compaction, which reports it.
    BOOL RepairDatabase(CString path);
    // 1 when the engine can open and close the file.
    BOOL CanOpenDatabase(CString path);
    // Empty when a quick check of every page finds the file sound; else the engine's account of the
    // damage, naming the file.
    CString FindDamage(CString path);
    // The refusal of a file that cannot be used: the path, "could not be opened." with its likely
    // reasons and what the engine found (when given), captioned "Error: Cannot open file". FALSE.
    static BOOL ShowCannotOpen(CWnd* pOwner, const CString& path, const CString& damage);
    // 1 when a quick check finds the existing file damaged; the refusal is then shown. A file that is
    // written into (made active, or given rows by a utility) is checked this one way.
    BOOL RefuseDamaged(CWnd* pOwner, CString path);
    // Compacts the file when a write was committed to it since its last compaction here (or it is not
    // the file compacted last, or cannot be asked: the compaction then tells why), and notes the file
    // as the compaction left it, also as found intact; a file left as it was stays as it is. 0 when the
    // compaction failed.
    BOOL CompactWhenChanged(CString path);
    // 1 when the destination holds a copy of the source (emptied unless keepData). Engine errors reach the caller.
    BOOL CopyDatabaseFile(CString source, CString destination, BOOL keepData);
    // 1 when every user table was emptied. Engine errors reach the caller.
    BOOL DeleteAllRecords(CString path);
    // 1 when the table was emptied. Engine errors reach the caller.
    BOOL DeleteTableRecords(CString path, CString table);
    // The user tables in the engine's order, without Daily. Engine errors reach the caller.
    std::vector<CString> GetTableNames(CString path);

    // The copy that the copy routines share, after the caller's checks and overwrite question: the
    // source goes into a work file beside the destination, prepare works on it there, and only then
    // does it take the destination's place, so the destination is the finished copy or untouched. A
    // destination that another program has open is refused as a file that cannot be removed. Failures
    // of the copy show their text followed by copyErrorSuffix in a stop box captioned errorCaption.
    static BOOL CopyIntoPlace(const CString& source, const CString& destination, const CString& copyErrorSuffix,
                              const CString& errorCaption, const std::function<BOOL(const CString& work)>& prepare);

    // The path with the extension of its file name (from the last "." of the name on) replaced by
    // the given one; a name without "." gets it appended.
    static CString ChangeExtension(const CString& path, const CString& extension);
    // The Open dialog for a file with the default extension and filter, starting in the start-up
    // folder; a name that does not exist yet may be typed. Empty when cancelled.
    static CString ChooseFile(CWnd* pParent, LPCTSTR defaultExtension, LPCTSTR filter);
    // ChooseFile for a database file (".mdb").
    static CString ChooseMdbFile(CWnd* pParent);
    // The database file chooser for one of two paths, refusing the other's file: TRUE with the chosen
    // file in path; FALSE when cancelled (path unchanged) or refused (path emptied, after "Source and
    // Destination database CANNOT be same.").
    static BOOL ChooseOtherFile(CWnd* pParent, const CString& other, CString& path);
    // The paths of a merge or a split: an empty source or destination is refused (the destination's
    // text given); the destination gets the extension "mdb", and only then is it compared with the
    // source, so that it cannot become the source: a destination that is the source is refused and
    // emptied. Each refusal shows its message and gives FALSE.
    static BOOL CheckPaths(const CString& source, CString& destination, const CString& noDestination);
    // Runs the statements in turn on the source file, with the destination open beside it. An engine
    // error is shown with "\r\nFile <source> cannot be <verb>\r\n" after its text: FALSE then.
    static BOOL ExecuteOnSource(const CString& source, const CString& destination,
                                const std::vector<CString>& statements, const CString& verb);
    // For a move: where (a "WHERE ..." clause, or empty for every row) becomes the clause that takes the
    // rows of the table in the source that meet it now, by their identities, so that a copy and then a
    // delete by it take the same rows whatever another program adds or changes between the two. An
    // engine error is shown as ExecuteOnSource shows it: FALSE then, where unchanged.
    static BOOL SelectRowsNow(const CString& source, const CString& table, CString& where, const CString& verb);
    // The text of an engine error; the exception is deleted.
    static CString TakeErrorText(CException* e);
    // The user tables of the open database, in the engine's order.
    static std::vector<CString> ListUserTables(class CDaoDatabase& db);
    // "DELETE * FROM" the table of the open database, its name kept one name. Engine errors reach the caller.
    static void EmptyTable(class CDaoDatabase& db, const CString& table);
    // The paths name one file: equal without regard to case, or leading to the same file once they are
    // resolved (relative parts, "..", links).
    static BOOL SameFile(const CString& first, const CString& second);
    // The path with the extension "mdb" unless its name ends in "mdb" already (in any case): a name
    // without "." gets ".mdb" appended, any other extension is replaced.
    static CString ForceMdbExtension(const CString& path);
    // The path with the text inserted before the last "." of its file name; unchanged when the name has none.
    static CString InsertBeforeExtension(const CString& path, const CString& text);
    // "[name]" with a "]" of the name doubled, so that a name read from a file or typed stays one name.
    static CString BracketName(const CString& name);
    // The values without repeats (equal without regard to case, as a list box's FindStringExact
    // matches), each where it first stands: the value lists of a large table fill in O(n log n).
    static std::vector<CString> DistinctNoCase(const std::vector<CString>& values);

private:
    // CompactDatabase; with mark, the new file is marked as written (MarkWrittenFile) before it takes
    // the database's place, and the mark is given there.
    BOOL Compact(const CString& path, CString* mark);

    std::vector<CString> m_tableNames;
};
