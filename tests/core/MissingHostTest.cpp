// A subsystem that asks for a host nobody registered is told so loudly: a debug build stops, a release
// build says which host is missing on standard error and goes on with the working folder's INI.
#include <gtest/gtest.h>

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FrameHost.h"

#ifdef NDEBUG
TEST(MissingHost, ReleaseBuildNamesTheMissingHostAndUsesTheWorkingFolder)
{
    testing::internal::CaptureStderr();
    const CString ini = CAppHost::Get().GetIniPath();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no application host (CAppHost) is registered"), std::string::npos) << said;
    EXPECT_EQ(ini, CString(".") + INI_FILE_NAME);
}

// The frame's stand-in rebuilds nothing and has no font: the callers go on without them.
TEST(MissingHost, ReleaseBuildNamesTheMissingFrame)
{
    testing::internal::CaptureStderr();
    CFrameHost& frame = CFrameHost::Get();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no frame host (CFrameHost) is registered"), std::string::npos) << said;
    EXPECT_EQ(frame.GetBoldFont(20), nullptr);
    EXPECT_EQ(frame.InitFrameObjects(), 0);
}
#else
TEST(MissingHostDeathTest, DebugBuildStopsNamingTheMissingHost)
{
    EXPECT_DEATH(CAppHost::Get(), "no application host \\(CAppHost\\) is registered");
    EXPECT_DEATH(CFrameHost::Get(), "no frame host \\(CFrameHost\\) is registered");
}
#endif
