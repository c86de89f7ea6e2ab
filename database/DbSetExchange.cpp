/*
 * Caches each table's bracketed column names.
 */
#include "database/DbSetExchange.h"

#include <map>
#include <mutex>

const std::vector<CString>& GetBracketedColumnNames(const CString& table)
{
    static std::mutex mutex;
    static std::map<CString, std::vector<CString>> names;
    std::lock_guard lock(mutex);
    auto [it, added] = names.try_emplace(table);
    if (added)
        for (const TY_COLUMN_DEF& def : GetColumnDefs(table)) it->second.push_back("[" + def.name + "]");
    // The reference stays valid after the lock ends: map nodes never move and filled entries are
    // not changed.
    return it->second;
}
