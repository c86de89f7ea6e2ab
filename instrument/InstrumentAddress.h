#pragma once
// Where the newer models are reached when the environment says so (the simulator, a test bench):
// TAVOLEN_AMBRIX_ADDRESS replaces the detected instrument address, TAVOLEN_AMBRIX_PORT the port.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// The address of TAVOLEN_AMBRIX_ADDRESS; empty if unset.
CString InstrumentAddressOverride();
// TAVOLEN_AMBRIX_PORT when set to a valid port, else the given port.
UINT InstrumentPort(UINT defaultPort);
