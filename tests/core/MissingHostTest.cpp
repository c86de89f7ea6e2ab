// A subsystem that asks for a host nobody registered is told so loudly: a debug build stops, a release
// build says which host is missing on standard error and goes on with the working folder's INI.
#include <gtest/gtest.h>

#include "core/AppHost.h"
#include "core/Constants.h"
#include "core/FrameHost.h"
#include "database/DataManagerHost.h"
#include "fittest/FitTestHost.h"
#include "reports/ReportHost.h"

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

// The stand-ins of the frame's data, fit-test and report sides hold no records and no managers, print
// nothing and pick nothing.
TEST(MissingHost, ReleaseBuildNamesTheMissingDataManagerHost)
{
    testing::internal::CaptureStderr();
    CDataManagerHost& host = CDataManagerHost::Get();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no data manager host (CDataManagerHost) is registered"), std::string::npos) << said;
    EXPECT_EQ(host.GetCurFitTest(), nullptr);
    EXPECT_EQ(host.GetFitTestManager(), nullptr);
    EXPECT_EQ(host.GetFitTestOptions(), nullptr);
    EXPECT_EQ(host.GetDatabase(), nullptr);
}

TEST(MissingHost, ReleaseBuildNamesTheMissingFitTestHost)
{
    testing::internal::CaptureStderr();
    CFitTestHost& host = CFitTestHost::Get();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no fit-test host (CFitTestHost) is registered"), std::string::npos) << said;
    CString key = "stale";
    EXPECT_FALSE(host.SearchRecord("People", key));
    EXPECT_EQ(key, "");
    EXPECT_EQ(host.GetInstrument(), nullptr);
    EXPECT_EQ(host.GetReportPrinterName(), "");
}

TEST(MissingHost, ReleaseBuildNamesTheMissingReportHost)
{
    testing::internal::CaptureStderr();
    CReportHost& host = CReportHost::Get();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no report host (CReportHost) is registered"), std::string::npos) << said;
    EXPECT_EQ(host.GetReportDlg(), nullptr);
    EXPECT_EQ(host.GetQueryManager(), nullptr);
    EXPECT_EQ(host.GetReportDatabase(), nullptr);
    EXPECT_EQ(host.GetCard(), nullptr);
}
#else
TEST(MissingHostDeathTest, DebugBuildStopsNamingTheMissingHost)
{
    EXPECT_DEATH(CAppHost::Get(), "no application host \\(CAppHost\\) is registered");
    EXPECT_DEATH(CFrameHost::Get(), "no frame host \\(CFrameHost\\) is registered");
    EXPECT_DEATH(CDataManagerHost::Get(), "no data manager host \\(CDataManagerHost\\) is registered");
    EXPECT_DEATH(CFitTestHost::Get(), "no fit-test host \\(CFitTestHost\\) is registered");
    EXPECT_DEATH(CReportHost::Get(), "no report host \\(CReportHost\\) is registered");
}
#endif
