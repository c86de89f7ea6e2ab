#pragma once
// A folder of dBase III files spoken to as one database: FILE.DBF is the table FILE (base names of
// at most 8 characters). The files are read into a scratch file of the engine when the connection
// opens, so statements across files, and into other databases ("IN 'path'"), run as on any other
// database. The dBase files themselves are only read.
#include <memory>

#include "platform/base/String.h"
#include "platform/data/EngineDatabase.h"

class CDbaseFolder {
public:
    // Throws CEngineError when the folder is missing or one of its tables cannot be read.
    explicit CDbaseFolder(const CString& folder);
    // Removes the scratch file; the engine must be closed by then.
    ~CDbaseFolder();
    CDbaseFolder(const CDbaseFolder&) = delete;
    CDbaseFolder& operator=(const CDbaseFolder&) = delete;

    // The engine over the scratch file, for the connection to own (and close before this object).
    std::unique_ptr<CEngineDatabase> TakeEngine() { return std::move(m_engine); }

    // Whether a connect string names the dBase driver; its folder then is DefaultDir.
    static bool IsDbaseConnect(const CString& connect, CString& folder);

private:
    CString m_scratch;
    std::unique_ptr<CEngineDatabase> m_engine;
};
