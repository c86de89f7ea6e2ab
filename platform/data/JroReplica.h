#pragma once
// A JRO replica: the replication state of one database file. A file is made the design master
// ("central") of a new replica set; full replicas ("local") are made of it; a design master imports
// the changes (inserts, updates, deletes) made in a replica of its own set.
//
// A replicable file keeps its state in the system tables MSysReplica (type, set and replica ids,
// retention) and MSysTombstone (rows deleted, until they were sent), and in three columns of each
// user table: s_GUID (the row's identity across the set), s_Generation (0 = changed since the last
// exchange) and s_Lineage. Triggers keep them as rows are written, by any program.
#include "platform/base/String.h"
#include "platform/data/ComError.h"

class CJroReplica {
public:
    enum { jrRepTypeNotReplicable = 0, jrRepTypeDesignMaster = 1, jrRepTypeFull = 2, jrRepTypePartial = 3 };
    enum { jrSyncTypeExport = 1, jrSyncTypeImport = 2, jrSyncTypeImpExp = 3 };
    enum { jrSyncModeIndirect = 1, jrSyncModeDirect = 2 };

    // The file this object works on, from a Jet connect string; empty for none.
    void SetActiveConnection(const CString& connect);
    void ClearActiveConnection() { m_strPath.Empty(); }

    long GetReplicaType() const;
    // The replica set's id ("{...}"); empty for a file that is not replicable.
    CString GetDesignMasterId() const;
    // Makes the file named by the connect string the design master of a new replica set.
    void MakeReplicable(const CString& connect, BOOL columnTracking);
    void SetRetentionPeriod(long days);
    // Makes a full replica of this design master (or replica) at a path where no file is yet.
    void CreateReplica(const CString& replicaName, const CString& description, long replicaType, long visibility,
                       long priority, long updatability);
    // Brings the target's changes into this file (import), in one transaction over both files.
    void Synchronize(const CString& target, long syncType, long syncMode);

private:
    const CString& Path() const;
    CString m_strPath;
};
