/*
 * Prints each host name once, under a lock so that concurrent callers neither damage the set nor
 * print twice, then aborts in debug builds.
 */
#include "core/MissingHost.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

void ReportMissingHost(const char* hostName)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!reported.insert(hostName).second)
        return;
    std::fprintf(stderr, "Tavolen: no %s is registered; the application's top must register one.\n", hostName);
#ifndef NDEBUG
    std::abort();
#endif
}
