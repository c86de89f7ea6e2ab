// The main of GUI test programs: a toolkit application (offscreen in CI, or on an X server of its
// own with --display-hands, see DisplayHands.h), the layer's set-up, UI driver failures reported as
// failures of the running test, and a driver that expects nothing under the tests' own, so that a
// dialog or box no test expects fails at once instead of waiting. Each test runs as a program of its
// own, and ends as one: the application's loop takes what the test left queued.
#include <QApplication>
#include <gtest/gtest.h>
#include <string>

#include "platform/testing/DisplayHands.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/UiHooks.h"

namespace {
// Every test skips, with the reason the display hands cannot run.
class NoDisplay : public ::testing::Environment {
public:
    explicit NoDisplay(std::string why) : m_why(std::move(why)) {}
    void SetUp() override { GTEST_SKIP() << "no display server for the display hands: " << m_why; }

private:
    std::string m_why;
};

// A main window that a test closed posted the application's quit, as at a program's end; taken by a
// later test's loop, it would end that loop and every loop after it as soon as they start. The
// application's loop runs once after each test, as the program's would, until the queue it found is
// taken, that quit with it.
class EndOfRun : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        bool taken = false;
        QMetaObject::invokeMethod(
            qApp,
            [&taken] {
                taken = true;
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
        while (!taken)
            QCoreApplication::exec();
    }
};
}  // namespace

int main(int argc, char** argv)
{
    const auto display = tav::testing::TakeDisplayHandsOptions(argc, argv);
    std::string unavailable = display ? tav::testing::StartDisplay(*display) : std::string();
    int result = 0;
    {
        QApplication application(argc, argv);
        if (display && unavailable.empty())
            unavailable = tav::testing::OpenDisplayHands(display->pace);
        tav::ui::InitToolkit();
        ::testing::InitGoogleTest(&argc, argv);
        if (!unavailable.empty())
            ::testing::AddGlobalTestEnvironment(new NoDisplay(unavailable));
        tav::testing::UiDriver::SetFailureHandler([](const std::string& message) { ADD_FAILURE() << "UI driver: " << message; });
        ::testing::UnitTest::GetInstance()->listeners().Append(new EndOfRun);
        tav::testing::UiDriver expectsNothing;
        result = RUN_ALL_TESTS();
    }
    // The server goes after the application, whose connection would break.
    tav::testing::StopDisplay();
    return result;
}
