/*
 * Reads the address and port overrides from the environment; a port with trailing characters, such
 * as "8080x", or outside 1 to 65535 yields the default.
 */
#include "instrument/InstrumentAddress.h"

#include <cstdlib>

CString InstrumentAddressOverride()
{
    const char* text = std::getenv("TAVOLEN_AMBRIX_ADDRESS");
    return CString(text ? text : "").Trim();
}

UINT InstrumentPort(UINT defaultPort)
{
    const char* text = std::getenv("TAVOLEN_AMBRIX_PORT");
    if (text == nullptr || *text == '\0')
        return defaultPort;
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    return (*end == '\0' && port > 0 && port < 65536) ? static_cast<UINT>(port) : defaultPort;
}
