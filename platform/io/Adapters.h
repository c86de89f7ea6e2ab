#pragma once
// The network adapters with their gateways, in the order of the routing table, as the IP helper's
// adapter list gives them; and the instrument address and port that the environment may impose.
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

struct IP_ADDRESS_STRING {
    char String[16];
};

struct IP_ADDR_STRING {
    IP_ADDR_STRING* Next;
    IP_ADDRESS_STRING IpAddress;
    IP_ADDRESS_STRING IpMask;
    DWORD Context;
};

struct IP_ADAPTER_INFO {
    IP_ADAPTER_INFO* Next;
    DWORD ComboIndex;
    char AdapterName[260];
    char Description[132];
    DWORD Index;
    IP_ADDR_STRING GatewayList;
};

constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_NO_DATA = 232;

// Fills the caller's buffer with the adapter list. ERROR_BUFFER_OVERFLOW with the size needed in
// *size when the buffer is too small; ERROR_NO_DATA when there is no adapter.
DWORD GetAdaptersInfo(IP_ADAPTER_INFO* adapterInfo, ULONG* size);

namespace tav::io {
// The routing table read by GetAdaptersInfo (default /proc/net/route); tests give their own.
void SetRouteTablePath(LPCTSTR path);
}  // namespace tav::io
