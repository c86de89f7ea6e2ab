#include "fittest/FitTestHost.h"

CFitTestHost* CFitTestHost::Get() { return dynamic_cast<CFitTestHost*>(&CDatabaseHost::Get()); }
