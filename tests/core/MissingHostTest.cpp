// A subsystem that asks for a host nobody registered is told so loudly: a debug build stops, a release
// build says which host is missing on standard error and goes on with the working folder's INI.
#include <gtest/gtest.h>

#include "core/AppHost.h"
#include "core/Constants.h"

#ifdef NDEBUG
TEST(MissingHost, ReleaseBuildNamesTheMissingHostAndUsesTheWorkingFolder)
{
    testing::internal::CaptureStderr();
    const CString ini = CAppHost::Get().GetIniPath();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no application host (CAppHost) is registered"), std::string::npos) << said;
    EXPECT_EQ(ini, CString(".") + INI_FILE_NAME);
}
#else
TEST(MissingHostDeathTest, DebugBuildStopsNamingTheMissingHost)
{
    EXPECT_DEATH(CAppHost::Get(), "no application host \\(CAppHost\\) is registered");
}
#endif
