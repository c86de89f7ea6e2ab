#pragma once
// The mark that every open connection of the engine puts on its database file, seen by every
// process: a shared advisory lock (flock) on the file, which the kernel drops when the process ends.
// Work that rewrites or replaces a file takes the exclusive side, which is refused while any
// connection, in this or another process, has the file open. A process keeps one descriptor per file
// for the lock and never opens another one beside it, because closing any descriptor of a file would
// drop the engine's own byte-range locks on it.
#include <memory>
#include <string>

#include "platform/base/String.h"

class CEngineFileLock {
public:
    // A connection's mark. A file that is not a regular one (a folder, a pipe, a device) is refused
    // at once with CEngineError. Waits while another process works on the file exclusively, and takes the
    // file as it is after that work (a replaced file is opened anew). With create set, the file is
    // made and must not exist. Throws CEngineError.
    static std::unique_ptr<CEngineFileLock> Share(const CString& path, bool create = false);
    // Exclusive use; nullptr while a connection anywhere has the file open. A file that cannot be
    // written (no write bits, whoever the process is, or no right to write it) is refused with
    // CEngineError, so that it is never rewritten nor replaced. Work of this process
    // may nest exclusive uses and open connections of its own inside one. With createEmpty set a
    // missing file is made and the file is emptied together with a journal left beside it (a work
    // file of our own); otherwise a missing file throws CEngineError.
    static std::unique_ptr<CEngineFileLock> Exclusive(const CString& path, bool createEmpty = false);

    ~CEngineFileLock();
    CEngineFileLock(const CEngineFileLock&) = delete;
    CEngineFileLock& operator=(const CEngineFileLock&) = delete;

    // The file's one descriptor in this process (read-only unless the file was made here).
    int Descriptor() const;

    // The refusal of work that would rewrite, replace or delete a file that a connection holds: names
    // the file and, as far as the machine tells, what holds it ("Tavolen3 (process 1234)", "this
    // program", or "another program" when the holder cannot be named).
    static std::string InUseText(const std::string& path);

private:
    CEngineFileLock(std::string key, bool exclusive) : m_key(std::move(key)), m_exclusive(exclusive) {}
    std::string m_key;
    bool m_exclusive;
};
