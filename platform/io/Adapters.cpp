/*
 * Builds the adapter list from the kernel's routing table, a text file. ReadAdapters reduces the
 * routes to one Adapter per interface, and GetAdaptersInfo lays these out as a linked list in the
 * caller's buffer. The table is read anew on each call, so the size told by one call can be
 * outdated by the next.
 */
#include "platform/io/Adapters.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>

namespace {
constexpr unsigned kRouteGateway = 0x2;

std::string& RouteTablePath()
{
    static std::string path = "/proc/net/route";
    return path;
}

struct Adapter {
    std::string name;
    std::string gateway = "0.0.0.0";
    bool hasGateway = false;
};

std::string DottedAddress(unsigned long value)
{
    // The table prints the address word as it lies in memory, so the value goes into s_addr
    // without htonl, which on a little-endian machine would reverse the four numbers.
    in_addr address{};
    address.s_addr = static_cast<in_addr_t>(value);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// Interfaces in order of their first route; each with its first gateway.
std::vector<Adapter> ReadAdapters()
{
    std::vector<Adapter> adapters;
    std::ifstream table(RouteTablePath());
    std::string line;
    std::getline(table, line);  // column heads
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags;
        if (!(fields >> name >> destination >> gateway >> flags))
            continue;
        Adapter* adapter = nullptr;
        // Searched again for each line, because emplace_back may move the vector's elements and
        // leave older pointers dangling.
        for (Adapter& known : adapters)
            if (known.name == name)
                adapter = &known;
        if (adapter == nullptr)
            adapter = &adapters.emplace_back(Adapter{name});
        const unsigned long gatewayValue = std::strtoul(gateway.c_str(), nullptr, 16);
        // Takes the interface's first route with the gateway bit and a non-zero gateway: flags
        // 0003 pass, 0001 do not.
        if (!adapter->hasGateway && (std::strtoul(flags.c_str(), nullptr, 16) & kRouteGateway) && gatewayValue != 0) {
            adapter->gateway = DottedAddress(gatewayValue);
            adapter->hasGateway = true;
        }
    }
    return adapters;
}

void Copy(char* target, size_t size, const std::string& text)
{
    std::snprintf(target, size, "%s", text.c_str());
}
}  // namespace

DWORD GetAdaptersInfo(IP_ADAPTER_INFO* adapterInfo, ULONG* size)
{
    if (size == nullptr)
        return 87;  // ERROR_INVALID_PARAMETER
    const std::vector<Adapter> adapters = ReadAdapters();
    // A table that cannot be opened yields no lines and ends here too.
    if (adapters.empty())
        return ERROR_NO_DATA;
    const ULONG needed = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
    if (adapterInfo == nullptr || *size < needed) {
        *size = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    for (size_t i = 0; i < adapters.size(); ++i) {
        IP_ADAPTER_INFO& info = adapterInfo[i];
        std::memset(&info, 0, sizeof info);
        // The links point into the caller's buffer, so copying that buffer elsewhere would leave
        // them aimed at the old one.
        info.Next = i + 1 < adapters.size() ? &adapterInfo[i + 1] : nullptr;
        info.ComboIndex = info.Index = static_cast<DWORD>(i + 1);
        Copy(info.AdapterName, sizeof info.AdapterName, adapters[i].name);
        Copy(info.Description, sizeof info.Description, adapters[i].name);
        Copy(info.GatewayList.IpAddress.String, sizeof info.GatewayList.IpAddress.String, adapters[i].gateway);
        Copy(info.GatewayList.IpMask.String, sizeof info.GatewayList.IpMask.String, "255.255.255.255");
    }
    return 0;
}

namespace tav::io {
void SetRouteTablePath(LPCTSTR path) { RouteTablePath() = path ? path : "/proc/net/route"; }

}  // namespace tav::io
