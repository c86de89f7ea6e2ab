#pragma once
// An ADO connection over one connect string: a Jet file ("Provider=Microsoft.Jet.OLEDB.4.0; Data
// Source=path") or a folder of dBase files (the dBase driver's string with DefaultDir). Every failure
// throws _com_error with the provider's description.
#include <memory>
#include <vector>

#include "platform/base/String.h"
#include "platform/data/ComError.h"

class CDbaseFolder;
class CEngineDatabase;

class CAdoConnection {
public:
    CAdoConnection();
    ~CAdoConnection();
    CAdoConnection(const CAdoConnection&) = delete;
    CAdoConnection& operator=(const CAdoConnection&) = delete;

    // Opens the file or folder the string names; never creates a file.
    void Open(const CString& connect);
    void Close();
    BOOL IsOpen() const { return m_engine != nullptr; }

    // Runs one statement that returns no records (adExecuteNoRecords); the records affected.
    long Execute(const CString& sql);
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // The provider's warnings of the statements run so far: for a folder of dBase files, what their
    // reads gave cause to note (values read as empty, rows left unread), each naming its file.
    std::vector<CString> Notes() const;

    // The file a Jet connect string names ("Data Source=").
    static CString DataSource(const CString& connect);

    // The open engine; throws _com_error when the connection is closed.
    CEngineDatabase& Engine();

private:
    std::unique_ptr<CDbaseFolder> m_dbase;
    std::unique_ptr<CEngineDatabase> m_engine;
};
