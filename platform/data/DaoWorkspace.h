#pragma once
// File-level operations of the engine in the shape of CDaoWorkspace.
#include "platform/base/String.h"
#include "platform/data/DaoDatabase.h"

class CDaoWorkspace {
public:
    // Writes a compacted copy of the source into a new destination file, flushed to the disk. The
    // source must not be open by a connection of this process. Throws CDaoException.
    static void CompactDatabase(LPCTSTR source, LPCTSTR destination, LPCTSTR locale = dbLangGeneral, int options = 0);
    // Checks the file's integrity; throws CDaoException when it is damaged.
    static void RepairDatabase(LPCTSTR name);
    // Puts a file in the place of another of the same folder in one step; refused while the target is open.
    static void ReplaceDatabase(LPCTSTR source, LPCTSTR target);
};
