#include "platform/data/AdoxCatalog.h"

#include "platform/data/AdoConnection.h"
#include "platform/data/DataSourceRegistry.h"
#include "platform/data/EngineDatabase.h"

void CAdoxCatalog::Create(const CString& connect)
{
    try {
        CEngineDatabase created(CAdoConnection::DataSource(connect), CEngineDatabase::Mode::Create);
    } catch (const CEngineError& e) {
        throw _com_error(e.what());
    }
}

std::vector<CAdoxCatalog::Table> CAdoxCatalog::Tables(const CString& connect)
{
    try {
        CString dsn;
        CEngineDatabase db(CDataSourceRegistry::ResolveFile(connect, dsn), CEngineDatabase::Mode::OpenReadOnly);
        std::vector<Table> tables;
        for (const CString& name : db.AllTableNames())
            tables.push_back({name, CEngineDatabase::IsSystemTable(name) ? "SYSTEM TABLE" : "TABLE"});
        return tables;
    } catch (const CEngineError& e) {
        throw _com_error(e.what());
    }
}
