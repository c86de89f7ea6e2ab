#pragma once
// File-level operations of the engine in the shape of CDaoWorkspace.
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/String.h"
#include "platform/data/DaoDatabase.h"

class CEngineFileLock;

// What a repair did: nothing to a sound file; else where the damaged file was kept and how many
// rows of each table the new file holds.
struct CDaoRepairReport {
    BOOL m_bRepaired = FALSE;
    CString m_strDamagedFile;
    std::vector<std::pair<CString, long>> m_rows;
};

class CDaoWorkspace {
public:
    // Writes a compacted copy of the source into a new (or empty) destination file, flushed to the
    // disk. Refused while any connection, in any process, has the source open. Throws CDaoException.
    static void CompactDatabase(LPCTSTR source, LPCTSTR destination, LPCTSTR locale = dbLangGeneral, int options = 0);
    // Copies a database file byte for byte into the destination (made or emptied) as one whole state
    // of the source, flushed to the disk. Throws CDaoException.
    static void CopyDatabase(LPCTSTR source, LPCTSTR destination);
    // Checks the file and, when it is damaged, puts a new file of the same schema with every row that
    // can still be read in its place and keeps the damaged file beside it. Refused while the file is
    // open anywhere. Throws CDaoException when the file cannot be repaired; it then stays as it was.
    static CDaoRepairReport RepairDatabase(LPCTSTR name);
    // Reads every page of the file quickly; throws CDaoException naming the damage when it is damaged
    // or no database.
    static void CheckDatabase(LPCTSTR name);
    // Puts a file in the place of another of the same folder in one step; refused while the target
    // is open anywhere.
    static void ReplaceDatabase(LPCTSTR source, LPCTSTR target);
    // Keeps the file for this process alone, so that the steps of one piece of work (compact, then
    // replace) see no other program's writes between them. Refused (CDaoException) while it is open
    // anywhere. With workFile set, a missing file is made and the file emptied.
    static std::unique_ptr<CEngineFileLock> LockDatabase(LPCTSTR name, BOOL workFile = FALSE);
    // LockDatabase for a file that is about to be deleted or replaced: nullptr, with the refusal's text
    // (naming the file and what holds it) in refusal, while another program has it open or it cannot be
    // written; nullptr with refusal empty for a missing file.
    static std::unique_ptr<CEngineFileLock> HoldForReplacing(LPCTSTR name, CString& refusal);
    // The name of the work file of a kind ("compact", "copy", "repair") for a file: beside it, one
    // per file and kind, so that the next work of that kind reuses what an interrupted one left.
    static CString WorkFileName(LPCTSTR name, LPCTSTR kind);
};
