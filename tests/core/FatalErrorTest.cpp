#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/FatalError.h"
#include "platform/base/Time.h"
#include "platform/ui/Afxwin.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {
using tav::test::ReadFile;

[[noreturn]] void FailFatally(const char* message)
{
    // Every box is answered; the second one must show the message itself.
    tav::ui::SetMessageBoxHook([message](const tav::ui::MessageBoxRequest& box) {
        if (box.text != message)
            std::_Exit(99);
        return IDOK;
    });
    CTime::SetClock([] { return CTime(2010, 3, 5, 14, 30, 7).GetTime(); });
    CFatalError* error = new CFatalError();
    error->ReportAndExit(1, message);
}
}  // namespace

// Two fatal errors in two runs leave two entries with no line break between them, and each run ends
// with a failure status.
TEST(FatalErrorDeathTest, AppendsToDebugLogAndEndsWithFailure)
{
    TempFolder folder;
    const fs::path dir = folder.Path();
    const fs::path before = fs::current_path();
    fs::current_path(dir);

    EXPECT_EXIT(FailFatally("Exercise number out of range"), ::testing::ExitedWithCode(EXIT_FAILURE), "");
    EXPECT_EXIT(FailFatally("Second"), ::testing::ExitedWithCode(EXIT_FAILURE), "");
    EXPECT_EQ(ReadFile(dir / "DEBUG.LOG"),
              "14:30:07 on 03/05/2010Exercise number out of range14:30:07 on 03/05/2010Second");

    fs::current_path(before);
}
