/*
 * Creates database files and lists their tables through an engine that lives only for the one
 * call, so no connection stays behind.
 */
#include "platform/data/AdoxCatalog.h"

#include "platform/data/AdoConnection.h"
#include "platform/data/ComGuard.h"
#include "platform/data/DataSourceRegistry.h"
#include "platform/data/EngineDatabase.h"

void CAdoxCatalog::Create(const CString& connect)
{
    // Constructing the engine in Create mode makes the file; the object ends here at once, before
    // the caller opens the file itself.
    ComGuard([&] { CEngineDatabase created(CAdoConnection::DataSource(connect), CEngineDatabase::Mode::Create); });
}

std::vector<CAdoxCatalog::Table> CAdoxCatalog::Tables(const CString& connect)
{
    return ComGuard([&] {
        CString dsn;
        CEngineDatabase db(CDataSourceRegistry::ResolveFile(connect, dsn), CEngineDatabase::Mode::OpenReadOnly);
        std::vector<Table> tables;
        for (const CString& name : db.AllTableNames())
            tables.push_back({name, CString(CEngineDatabase::IsSystemTable(name) ? "SYSTEM TABLE" : "TABLE")});
        return tables;
    });
}
