/*
 * Tests that environment variables replace the instrument's address and port, and that an unusable
 * port text leaves the caller's default.
 */
#include "instrument/InstrumentAddress.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {
TEST(InstrumentAddressTest, EnvironmentOverridesAddressAndPort)
{
    ::unsetenv("TAVOLEN_AMBRIX_ADDRESS");
    ::unsetenv("TAVOLEN_AMBRIX_PORT");
    EXPECT_TRUE(InstrumentAddressOverride().IsEmpty());
    EXPECT_EQ(InstrumentPort(3602), 3602u);
    ::setenv("TAVOLEN_AMBRIX_ADDRESS", " 127.0.0.1 ", 1);
    // The blanks set around the address are trimmed off.
    EXPECT_EQ(InstrumentAddressOverride(), "127.0.0.1");
    // Zero, a number above 65535 and digits with a trailing letter all give back the passed 3602.
    for (const auto& [text, port] : std::vector<std::pair<const char*, UINT>>{{"4000", 4000}, {"0", 3602}, {"70000", 3602}, {"12x", 3602}}) {
        ::setenv("TAVOLEN_AMBRIX_PORT", text, 1);
        EXPECT_EQ(InstrumentPort(3602), port) << text;
    }
    ::unsetenv("TAVOLEN_AMBRIX_ADDRESS");
    ::unsetenv("TAVOLEN_AMBRIX_PORT");
}
}  // namespace
