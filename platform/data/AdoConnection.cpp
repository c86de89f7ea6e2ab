#include "platform/data/AdoConnection.h"

#include "platform/data/DataSourceRegistry.h"
#include "platform/data/DbaseFolder.h"
#include "platform/data/EngineDatabase.h"

namespace {
template <typename F>
auto Guard(F&& f)
{
    try {
        return f();
    } catch (const CEngineError& e) {
        throw _com_error(e.what());
    }
}
}  // namespace

CAdoConnection::CAdoConnection() = default;

CAdoConnection::~CAdoConnection() { Close(); }

CString CAdoConnection::DataSource(const CString& connect)
{
    auto attributes = CDataSourceRegistry::ParseConnectString(connect);
    return attributes.count("DATA SOURCE") ? attributes["DATA SOURCE"] : CString();
}

void CAdoConnection::Open(const CString& connect)
{
    Close();
    Guard([&] {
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
    if (m_engine && m_engine->InTransaction()) m_engine->Rollback();
    m_engine.reset();  // before the folder, which removes its scratch file
    m_dbase.reset();
}

long CAdoConnection::Execute(const CString& sql)
{
    if (!m_engine) throw _com_error("Operation is not allowed when the object is closed.");
    return Guard([&] { return static_cast<long>(m_engine->Execute(sql)); });
}

void CAdoConnection::BeginTrans()
{
    if (!m_engine) throw _com_error("Operation is not allowed when the object is closed.");
    Guard([&] { m_engine->BeginTrans(); });
}

void CAdoConnection::CommitTrans()
{
    if (!m_engine) throw _com_error("Operation is not allowed when the object is closed.");
    Guard([&] { m_engine->CommitTrans(); });
}

void CAdoConnection::RollbackTrans()
{
    if (m_engine) Guard([&] { m_engine->Rollback(); });
}
