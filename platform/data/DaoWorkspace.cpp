#include "platform/data/DaoWorkspace.h"

#include "platform/data/EngineDatabase.h"

void CDaoWorkspace::CompactDatabase(LPCTSTR source, LPCTSTR destination, LPCTSTR, int)
{
    try {
        CEngineDatabase::CompactFile(source, destination);
    } catch (const CEngineError& e) {
        throw new CDaoException(e.what());
    }
}

void CDaoWorkspace::RepairDatabase(LPCTSTR name)
{
    try {
        CEngineDatabase::CheckFile(name);
    } catch (const CEngineError& e) {
        throw new CDaoException(e.what());
    }
}

void CDaoWorkspace::ReplaceDatabase(LPCTSTR source, LPCTSTR target)
{
    try {
        CEngineDatabase::ReplaceFile(source, target);
    } catch (const CEngineError& e) {
        throw new CDaoException(e.what());
    }
}
