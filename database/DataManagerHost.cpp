/*
 * Looks up the registered database host afresh on each call.
 */
#include "database/DataManagerHost.h"

#include "core/MissingHost.h"
#include "database/NoHost.h"

CDataManagerHost& CDataManagerHost::Get()
{
    // The cast yields null both for no host and for one of another type.
    return RegisteredHostOr<TNoDataManagerHost<CDataManagerHost>>(
        dynamic_cast<CDataManagerHost*>(CDatabaseHost::Registered()), "data manager host (CDataManagerHost)");
}
