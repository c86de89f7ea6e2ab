#include "database/DataManagerHost.h"

CDataManagerHost* CDataManagerHost::Get() { return dynamic_cast<CDataManagerHost*>(&CDatabaseHost::Get()); }
