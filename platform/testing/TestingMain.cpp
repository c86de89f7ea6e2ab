// The main of GUI test programs: a toolkit application (offscreen in CI), the layer's set-up, and
// UI driver failures reported as failures of the running test.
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
    return RUN_ALL_TESTS();
}
