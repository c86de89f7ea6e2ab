/*
 * Gives ADO-style calls one database engine to work on. Open picks between two routes, a dBase
 * folder that hands over its engine or a database file opened directly, and the later calls use
 * m_engine without asking which it was; a null m_engine means closed. Engine errors raised inside
 * ComGuard leave as _com_error.
 */
#include "platform/data/AdoConnection.h"

#include "platform/data/ComGuard.h"
#include "platform/data/DataSourceRegistry.h"
#include "platform/data/DbaseFolder.h"
#include "platform/data/EngineDatabase.h"

CAdoConnection::CAdoConnection() = default;

CAdoConnection::~CAdoConnection() { Close(); }

CString CAdoConnection::DataSource(const CString& connect)
{
    auto attributes = CDataSourceRegistry::ParseConnectString(connect);
    return attributes.count("DATA SOURCE") ? attributes["DATA SOURCE"] : CString();
}

void CAdoConnection::Open(const CString& connect)
{
    // The former database is given up first, so a failed open leaves the connection closed instead
    // of going back to it.
    Close();
    ComGuard([&] {
        CString folder;
        if (CDbaseFolder::IsDbaseConnect(connect, folder)) {
            m_dbase = std::make_unique<CDbaseFolder>(folder);
            m_engine = m_dbase->TakeEngine();
            return;
        }
        CString dsn;
        m_engine = std::make_unique<CEngineDatabase>(CDataSourceRegistry::ResolveFile(connect, dsn),
                                                     CEngineDatabase::Mode::Open);
    });
}

void CAdoConnection::Close()
{
    // Uncommitted work is undone, also when a second Open or the destructor leads here.
    if (m_engine && m_engine->InTransaction()) m_engine->Rollback();
    m_engine.reset();  // before the folder, which removes its scratch file
    m_dbase.reset();
}

CEngineDatabase& CAdoConnection::Engine()
{
    if (!m_engine) throw _com_error("Operation is not allowed when the object is closed.");
    return *m_engine;
}

std::vector<CString> CAdoConnection::Notes() const
{
    std::vector<CString> notes;
    if (m_dbase)
        for (const std::string& note : m_dbase->Notes()) notes.push_back(note.c_str());
    return notes;
}

long CAdoConnection::Execute(const CString& sql)
{
    return ComGuard([&] { return static_cast<long>(Engine().Execute(sql)); });
}

void CAdoConnection::BeginTrans()
{
    ComGuard([&] { Engine().BeginTrans(); });
}

void CAdoConnection::CommitTrans()
{
    ComGuard([&] { Engine().CommitTrans(); });
}

void CAdoConnection::RollbackTrans()
{
    // On a closed connection this does nothing, while BeginTrans and CommitTrans throw through
    // Engine().
    if (m_engine) ComGuard([&] { m_engine->Rollback(); });
}
