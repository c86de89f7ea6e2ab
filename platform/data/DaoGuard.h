#pragma once
// The DAO faces report the engine's and the file system's errors as CDaoException, thrown by pointer.
#include <filesystem>

#include "platform/data/DaoException.h"
#include "platform/data/EngineDatabase.h"

template <class F>
auto DaoGuard(F&& step)
{
    try {
        return step();
    } catch (const CEngineError& e) {
        throw new CDaoException(e.what());
    } catch (const std::filesystem::filesystem_error& e) {
        throw new CDaoException(e.what());
    }
}
