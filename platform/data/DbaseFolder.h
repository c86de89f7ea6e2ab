#pragma once
// A folder of dBase III files spoken to as one database: FILE.DBF is the table FILE (base names of
// at most 8 characters). Each file is a table of a scratch file of the engine whose rows are read
// from the file, a row at a time, as a statement reaches them, so statements across files, and into
// other databases ("IN 'path'"), run as on any other database, and a file of any size takes no more
// memory than a row. A file is read only when a statement names it: its header when the first one
// does, a damaged header or row is reported by the statement that reaches it, and files no statement
// names are never read. The dBase files themselves are only read.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/String.h"
#include "platform/data/EngineDatabase.h"

class CDbaseFolder {
public:
    // Throws CEngineError when the folder is missing.
    explicit CDbaseFolder(const CString& folder);
    // Removes the scratch file; the engine must be closed by then.
    ~CDbaseFolder();
    CDbaseFolder(const CDbaseFolder&) = delete;
    CDbaseFolder& operator=(const CDbaseFolder&) = delete;

    // The engine over the scratch file, for the connection to own (and close before this object).
    std::unique_ptr<CEngineDatabase> TakeEngine() { return std::move(m_engine); }

    // What the statements so far gave cause to note of the files they read (CDbaseFile::Reader::Notes),
    // file by file.
    std::vector<std::string> Notes() const;

    // Whether a connect string names the dBase driver; its folder then is DefaultDir.
    static bool IsDbaseConnect(const CString& connect, CString& folder);

    // A file of the folder as its table sees it.
    struct File;

private:
    CString m_scratch;
    std::vector<File> m_files;  // outlives the engine, which reads them
    std::unique_ptr<CEngineDatabase> m_engine;
};
