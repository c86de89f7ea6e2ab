#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/UiDriver.h"
#include "tools/migrex/MigrexApp.h"

namespace {

const char kUsage[] = "No Arguments Specified\r\nThe Syntax for Running this Application:\r\nAPP_NAME -p SYNC for "
                      "Synchronization\r\nAPP_NAME -p CONV for Conversion\r\nAPP_NAME -p COPY for Copying.";
const char kFormat[] = "command line format must be '-p function'";

TEST(MigrexApp, CommandLineChoosesTheFunctionWord)
{
    struct Case {
        const char* commandLine;
        const char* function;
        const char* message;
    };
    for (const Case& c : {Case{"-p conv", "CONV", ""}, Case{"-p CONVERT", "CONV", ""}, Case{"-p SYNC", "SYNC", ""},
                          Case{"-p COPY", "COPY", ""}, Case{"-p ALL", "ALL", ""}, Case{"-pCONV", "ONV", kFormat},
                          Case{"-p XY", "XY", kFormat}, Case{"-P CONV", "", ""}, Case{"", "", kUsage},
                          Case{"-p", "", kFormat}}) {
        CString message;
        EXPECT_EQ(CMigrexApp::ParseFunction(c.commandLine, message), c.function) << c.commandLine;
        EXPECT_EQ(message, c.message) << c.commandLine;
    }
}

// Each word opens its dialog after the message it brings; the run always ends the program.
TEST(MigrexApp, StartUpFindsItsFilesBesideTheExecutableAndOpensTheChosenDialog)
{
    struct Case {
        const char* commandLine;
        const char* first;
        UINT dialog;
    };
    for (const Case& c : {Case{"-p CONV", nullptr, 103}, Case{"-p sync", nullptr, 102}, Case{"-pCONV", kFormat, 1041},
                          Case{"", "No Arguments Specified", 1041}}) {
        CMigrexApp app;
        app.SetCommandLine(c.commandLine);
        tav::testing::UiDriver driver;
        if (c.first) driver.OnMessage(c.first, IDOK);
        driver.OnDialog(c.dialog).Click(1040);  // Exit
        EXPECT_FALSE(app.InitInstance());
        EXPECT_TRUE(driver.Unused().empty()) << c.commandLine;
        const std::string dir = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
        EXPECT_EQ(app.m_strAppDir, dir.c_str());
        EXPECT_EQ(app.m_strIniPath, (dir + "Tavolen.ini").c_str());
        EXPECT_EQ(app.m_strDefaultDb, (dir + "Tavolen3Data.mdb").c_str());
    }
}

}  // namespace
