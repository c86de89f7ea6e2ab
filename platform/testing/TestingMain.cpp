// The main of GUI test programs: a toolkit application (offscreen in CI), the layer's set-up, UI
// driver failures reported as failures of the running test, and a driver that expects nothing
// under the tests' own, so that a dialog or box no test expects fails at once instead of waiting.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/testing/UiDriver.h"
#include "platform/ui/UiHooks.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    tav::ui::InitToolkit();
    ::testing::InitGoogleTest(&argc, argv);
    tav::testing::UiDriver::SetFailureHandler([](const std::string& message) { ADD_FAILURE() << "UI driver: " << message; });
    tav::testing::UiDriver expectsNothing;
    return RUN_ALL_TESTS();
}
