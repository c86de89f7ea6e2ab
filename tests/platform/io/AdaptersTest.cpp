// The adapter list from a routing table, and the address and port the environment imposes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/io/Adapters.h"

namespace {
// Writes a table in the layout of the Linux routing file and makes the adapter code read it. The
// process ID in the name keeps parallel test runs apart. The temporary stream closes at the end of
// its statement, so the file is complete before its path is set. The caller removes it.
std::string WriteRoutes(const std::string& body)
{
    const std::string path = "/tmp/tav_routes_" + std::to_string(::getpid());
    std::ofstream(path) << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n" << body;
    tav::io::SetRouteTablePath(path.c_str());
    return path;
}

// Addresses in the table are hexadecimal with the last octet first: 0101A8C0 read backwards is C0
// A8 01 01, or 192.168.1.1. The two eth0 rows make one adapter, so four rows give three entries.
TEST(AdaptersTest, ListsAdaptersInOrderWithTheirFirstGateway)
{
    // eth0: default via 192.168.1.1; usb0: default via 169.254.10.1; lo: no gateway.
    const std::string path = WriteRoutes(
        "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
        "usb0\t00000000\t010AFEA9\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"
        "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n");
    ULONG size = 0;
    // The call without a buffer only reports the size needed.
    EXPECT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW);
    ASSERT_EQ(size, 3 * sizeof(IP_ADAPTER_INFO));
    std::vector<IP_ADAPTER_INFO> list(3);
    ASSERT_EQ(GetAdaptersInfo(list.data(), &size), 0u);
    std::vector<std::string> gateways;
    for (const IP_ADAPTER_INFO* a = list.data(); a; a = a->Next)
        gateways.push_back(std::string(a->AdapterName) + "=" + a->GatewayList.IpAddress.String);
    EXPECT_EQ(gateways, (std::vector<std::string>{"eth0=192.168.1.1", "usb0=169.254.10.1", "lo=0.0.0.0"}));
    std::remove(path.c_str());
}

TEST(AdaptersTest, NoTableMeansNoData)
{
    tav::io::SetRouteTablePath("/nonexistent/route");
    ULONG size = 640;
    IP_ADAPTER_INFO one;
    EXPECT_EQ(GetAdaptersInfo(&one, &size), ERROR_NO_DATA);
    // The path outlives the test, so the override is taken back.
    tav::io::SetRouteTablePath(nullptr);
}
}  // namespace
