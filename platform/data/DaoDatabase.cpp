/*
 * Wraps one engine connection that exists only while the database is open. Open and Create replace
 * it; the other calls reach it through Engine, which throws when there is none, and run the
 * engine's work inside DaoGuard so that its errors come out as CDaoException.
 */
#include "platform/data/DaoDatabase.h"

#include "platform/data/DaoGuard.h"
#include "platform/data/EngineDatabase.h"

CDaoDatabase::CDaoDatabase() = default;
CDaoDatabase::~CDaoDatabase() = default;

void CDaoDatabase::Create(LPCTSTR name, LPCTSTR, int)
{
    // The old connection goes first, so when the engine fails to create the new one the object is
    // left closed.
    Close();
    m_engine = DaoGuard([&] { return std::make_unique<CEngineDatabase>(name, CEngineDatabase::Mode::Create); });
}

void CDaoDatabase::Open(LPCTSTR name, BOOL, BOOL readOnly, LPCTSTR)
{
    Close();
    auto mode = readOnly ? CEngineDatabase::Mode::OpenReadOnly : CEngineDatabase::Mode::Open;
    m_engine = DaoGuard([&] { return std::make_unique<CEngineDatabase>(name, mode); });
}

void CDaoDatabase::Close() { m_engine.reset(); }

CString CDaoDatabase::GetName() const { return m_engine ? m_engine->GetPath() : CString(); }

CEngineDatabase& CDaoDatabase::Engine()
{
    if (!m_engine) throw new CDaoException("The database is not open.", 3420);
    return *m_engine;
}

void CDaoDatabase::Execute(LPCTSTR sql, int)
{
    CEngineDatabase& engine = Engine();
    // When the statement throws, the count of the last successful one stays.
    m_lRecordsAffected = DaoGuard([&] { return engine.Execute(sql); });
}

short CDaoDatabase::GetTableDefCount()
{
    CEngineDatabase& engine = Engine();
    return DaoGuard([&] { return static_cast<short>(engine.TableNames().size()); });
}

void CDaoDatabase::GetTableDefInfo(int index, CDaoTableDefInfo& info, DWORD)
{
    CEngineDatabase& engine = Engine();
    // The list is read anew at each call, so an index holds only while no table is added or
    // dropped.
    std::vector<CString> names = DaoGuard([&] { return engine.TableNames(); });
    if (index < 0 || index >= static_cast<int>(names.size())) throw new CDaoException("Item not found in this collection.", 3265);
    info.m_strName = names[static_cast<size_t>(index)];
    info.m_lAttributes = 0;
}

CDbChangeStamp CDaoDatabase::GetChangeStamp()
{
    CEngineDatabase& engine = Engine();
    return DaoGuard([&] { return engine.ChangeStamp(); });
}
