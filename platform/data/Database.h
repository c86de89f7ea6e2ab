#pragma once
// An ODBC connection in the shape of the class library's CDatabase.
#include "platform/base/String.h"
#include "platform/data/DBException.h"
#include "platform/data/Sql.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CEngineDatabase;
class CEngineRow;
class CRecordset;
using CEngineValue = std::optional<std::string>;

// Which file a connection has open, and how many transactions any connection of any process has
// committed to it: a later stamp of the same file with one commit more means that exactly one write
// happened in between.
struct CDbChangeStamp {
    unsigned long long file = 0;  // the file's identity: another file put in its place differs
    unsigned long commits = 0;
    bool operator==(const CDbChangeStamp&) const = default;
    bool IsNextOf(const CDbChangeStamp& before) const { return file == before.file && commits == before.commits + 1; }
};

class CDatabase {
public:
    enum DbOpenOptions { openExclusive = 0x1, openReadOnly = 0x2, useCursorLib = 0x4, noOdbcDialog = 0x8,
                         forceOdbcDialog = 0x10 };

    CDatabase() = default;
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // A data-source name, or a connect string ("ODBC;DSN=...", "DBQ=..."). Throws CDBException.
    virtual BOOL Open(LPCTSTR dsn, BOOL exclusive = FALSE, BOOL readOnly = FALSE, LPCTSTR connect = _T("ODBC;"),
                      BOOL useCursorLibrary = TRUE);
    virtual BOOL OpenEx(LPCTSTR connect, DWORD options = 0);
    virtual void Close();
    BOOL IsOpen() const { return m_hdbc != nullptr; }

    const CString& GetConnect() const { return m_strConnect; }
    CString GetDatabaseName() const;
    BOOL CanUpdate() const;
    BOOL CanTransact() const { return IsOpen(); }

    void ExecuteSQL(LPCTSTR sql);
    BOOL BeginTrans();
    BOOL CommitTrans();
    BOOL Rollback();

    // The stamp of the open file now. Throws CDBException when closed or when the file cannot be read.
    CDbChangeStamp GetChangeStamp() const;

    // The engine of the open connection, for the record sets. Throws CDBException when closed.
    CEngineDatabase& GetEngine() const;
    // Runs a statement of the engine's own SQL that only reads, giving each row as the engine holds it
    // (valid during the call), without a copy of its fields. Throws CDBException.
    void ReadRows(const std::string& sql, const std::vector<CEngineValue>& params,
                  const std::function<void(const CEngineRow&)>& take) const;

    HENV m_henv = nullptr;
    HDBC m_hdbc = nullptr;

    // Record sets open on this connection; closing the connection closes them.
    void AddRecordset(CRecordset* recordset) { m_recordsets.insert(recordset); }
    void RemoveRecordset(CRecordset* recordset) { m_recordsets.erase(recordset); }

protected:
    CString m_strConnect;

private:
    void Free();
    std::set<CRecordset*> m_recordsets;
};
